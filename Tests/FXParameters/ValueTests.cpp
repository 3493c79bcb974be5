/*
 * Checks how parameter values travel from project keyframes into the records a plug-in receives,
 * and back. A fixture pairs a parameter list with project parameters in the same order; the tests
 * fill the list's records for one time, change and mark them as a plug-in would, and update from
 * them, which yields actions that alter the project once a collector runs them. Records are given
 * back through the list, and counts of live handles, blocks and pointers show whether anything is
 * left over. Points, failed fills, arbitrary data and replaced texts have tests of their own.
 */
#include "ParamFixture.h"

#include "Src/FXSupport/Parameters/FXParameterList.h"

#include "Platform/Project/ColorParameter.h"

#include <gtest/gtest.h>

#include <functional>

using namespace FXParameterTests;
using MF::PointValue;
using ML::FXParameterList;

namespace {

// Origin 10, -5 and size 200 by 100. A point at 0.25, 0.5 lands at 10 + 0.25 * 200 = 60 across and
// 0 + 0.5 * 100 = 50 down.
const ML::FXLayerRect kLayerRect{10, -5, 200, 100};

/// One parameter of every type with a value, declared by a plug-in and keyframed in the project, in the same
/// order on both sides.
struct ArbDataHolder
{
    Ref<BE::IVideoFilterArbData> mArbData = MakeArbData();
};

// Bases are built in the order they are listed, so mArbData exists before the ProjectEffect
// initializer hands it to WithArbData. With the two bases swapped, or with mArbData as a member of
// this struct, the spec would read it before it was constructed.
struct EveryType : ArbDataHolder, ProjectEffect
{
    // Project indexes, counted from 0. The specs, the list of types in the constructor and these
    // enumerators must keep one order, because a test finds a project value and its record by the
    // same index.
    enum HostIndex : size_t
    {
        kSlider,
        kFixed,
        kAngle,
        kCheckbox,
        kColor,
        kPoint,
        kPopup,
        kFloat,
        kTimecode,
        kArbitrary,
        kLayer,
        kButton,
        kCount
    };

    EveryType()
        : ProjectEffect({
              BE::ParamSpec::Of<int32_t>(u"Slider", 0),
              BE::ParamSpec::Of(u"Fixed", 0.0f),
              BE::ParamSpec::Of(u"Angle", 0.0f),
              BE::ParamSpec::Of(u"Checkbox", false),
              BE::ParamSpec::Of<uint64_t>(u"Color", 0, BE::kParamControlKind_Color),
              BE::ParamSpec::Of(u"Point", PointValue{}, BE::kParamControlKind_Point),
              BE::ParamSpec::Of<int32_t>(u"Popup", 0),
              BE::ParamSpec::Of(u"Float", 0.0),
              BE::ParamSpec::Of<int32_t>(u"Timecode", 0),
              BE::ParamSpec::Of(u"Arbitrary", MF::BinaryData()).WithArbData(mArbData),
              BE::ParamSpec::Of<uint32_t>(u"Layer", ML::kFXLayer_None, BE::kParamControlKind_Layer),
              BE::ParamSpec::Of(u"Button", false),
          })
    {
        // The input layer goes in first: it takes record 0 and moves the parameters one place up,
        // which Record allows for by adding 1.
        mList.AddInputLayer();
        for (KX_ParamType type : {KX_Param_SLIDER, KX_Param_FIXED_SLIDER, KX_Param_ANGLE, KX_Param_CHECKBOX,
                                  KX_Param_COLOR, KX_Param_POINT, KX_Param_POPUP, KX_Param_FLOAT_SLIDER,
                                  KX_Param_TIMECODE, KX_Param_ARBITRARY_DATA, KX_Param_LAYER, KX_Param_BUTTON})
        {
            KX_ParamDef definition = Definition(type, "P");
            if (type == KX_Param_POPUP)
                definition.u.popup.num_choices = 4;
            EXPECT_EQ(mList.AddParam(FXParameterList::kAppendIndex, &definition,
                                     type == KX_Param_ARBITRARY_DATA ? mArbData : nullptr, 0),
                      0);
        }
        // Keyframed values that the time of the tests, 2 s, lies halfway between.
        Animate<int32_t>(kSlider, 0, 10);
        Animate(kFixed, 1.0f, 2.0f);
        Animate(kAngle, 90.0f, 90.5f);
        // Both keyframes hold the same value here, as they do for the colour, point, popup,
        // arbitrary data and layer, so what the record should hold does not depend on how such a
        // type is interpolated.
        Animate(kCheckbox, true, true);
        const uint64_t color = BE::ConvertValueToColorParameter(0.5f, 12.9f, 0.0f, 255.0f);
        Animate(kColor, color, color);
        Animate(kPoint, PointValue{0.25, 0.5}, PointValue{0.25, 0.5});
        // The project counts choices from 0 and the record from 1: this 0 arrives as 1, and a 3
        // written by the plug-in goes back as 2.
        Animate<int32_t>(kPopup, 0, 0);
        Animate(kFloat, 2.0, 3.0);
        Animate<int32_t>(kTimecode, 40, 44);
        Animate(kArbitrary, Bytes("abc"), Bytes("abc"));
        // Nothing is animated for the button and the round trip has no case for it; there its
        // record is checked only for being present.
        Animate<uint32_t>(kLayer, 7, 7);
    }

    KX_ParamDef& Record(size_t inHostIndex) { return *mRecords[inHostIndex + 1]; }

    // Pair a successful fill with ReleaseParamDefs on the same array, which also gives back the
    // handle made for the arbitrary value.
    void Fill() { mList.FillInParamValues(kTime, mParams, kLayerRect, ML::FXLayerCheckout{}, mRecords.data()); }

    static inline const TickTime kTime = Seconds(2);
    FXParameterList mList;
    // One place for the input layer, one for each of the 12 parameters and one at the end that
    // stays null: 14 in all.
    std::vector<KX_ParamDef*> mRecords = std::vector<KX_ParamDef*>(kCount + 2, nullptr);
};

// The handle points to a pointer to the bytes, which carry no terminator, so the length has to
// come from the handle's size. The view borrows that memory and must not outlive the handle.
std::string_view HandleText(BE::IVideoFilterArbData::Handle inHandle)
{
    const auto handle = reinterpret_cast<TlHandle>(inHandle);
    return {*handle, static_cast<size_t>(TlGetHandleSize(handle))};
}

TEST(FXParameterValues, EveryTypeRoundTripsBetweenKeyframesAndRecords)
{
    EveryType effect;
    effect.Fill();
    ASSERT_EQ(effect.mRecords.back(), nullptr);
    for (size_t index = 0; index < EveryType::kCount + 1; ++index)
        ASSERT_NE(effect.mRecords[index], nullptr) << index;

    using Check = std::function<void(KX_ParamDef&)>;
    using Write = std::function<void(KX_ParamDef&)>;
    using Expect = std::function<void()>;
    struct Case
    {
        const char* mName;
        size_t mIndex;
        Check mRecordAtTwo;   // what the plug-in receives
        Write mPluginWrites;  // what it changes
        Expect mProjectAtTwo; // what the project holds afterwards
    };
    // The second argument is there for its type alone: 0 reads an int32_t, 0.0f a float. It has to
    // match the type the parameter was declared with.
    auto value = [&](size_t inIndex, auto inType) { return effect.ValueAt<decltype(inType)>(inIndex, Seconds(2)); };
    const Case cases[] = {
        {"slider", EveryType::kSlider, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.slider.value, 5); },
         [](KX_ParamDef& ioR) { ioR.u.slider.value = 7; }, [&] { EXPECT_EQ(value(EveryType::kSlider, 0), 7); }},
        {"fixed slider", EveryType::kFixed, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.fixed_slider.value, 3 * kOne / 2); },
         [](KX_ParamDef& ioR) { ioR.u.fixed_slider.value = -3 * kOne / 2; },
         [&] { EXPECT_EQ(value(EveryType::kFixed, 0.0f), -1.5f); }},
        {"angle", EveryType::kAngle, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.angle.value, 90 * kOne + kOne / 4); },
         [](KX_ParamDef& ioR) { ioR.u.angle.value = 45 * kOne + kOne / 2; },
         [&] { EXPECT_EQ(value(EveryType::kAngle, 0.0f), 45.5f); }},
        {"checkbox", EveryType::kCheckbox, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.checkbox.value, 1); },
         [](KX_ParamDef& ioR) { ioR.u.checkbox.value = 0; }, [&] { EXPECT_FALSE(value(EveryType::kCheckbox, false)); }},
        {"colour", EveryType::kColor,
         [](KX_ParamDef& inR) {
             // Channels are truncated, and the plug-in always sees an opaque colour.
             const KX_Pixel& pixel = inR.u.color.value;
             EXPECT_EQ((std::array<int, 4>{pixel.alpha, pixel.red, pixel.green, pixel.blue}),
                       (std::array<int, 4>{255, 12, 0, 255}));
         },
         [](KX_ParamDef& ioR) {
             // The alpha sent to the plug-in was 255 whatever the project held, but the alpha it
             // writes is kept: 10 reaches the project.
             ioR.u.color.value = KX_Pixel{10, 1, 2, 3};
         },
         [&] { EXPECT_EQ(value(EveryType::kColor, uint64_t{}), BE::ConvertValueToColorParameter(10, 1, 2, 3)); }},
        {"point", EveryType::kPoint,
         [](KX_ParamDef& inR) {
             // Fractions of the layer become pixels of the frame; the negative origin counts as 0.
             EXPECT_EQ(inR.u.point.x_value, 60 * kOne);
             EXPECT_EQ(inR.u.point.y_value, 50 * kOne);
         },
         [](KX_ParamDef&) {},
         [&] {
             // Written back as fractions of the in-data size, in 16.16: 60 / 200 is the nearest 1/65536.
             const PointValue point = value(EveryType::kPoint, PointValue{});
             // 60 / 200 = 0.3, and 0.3 * 65536 = 19660.8, which rounds to 19661; 50 / 100 is
             // exactly 0.5. The 60 includes the layer's origin of 10, so the x of 0.25 comes back
             // as about 0.3.
             EXPECT_EQ(point.x, 19661.0 / kOne);
             EXPECT_EQ(point.y, 0.5);
             // The conversion happens in the record itself: after an update x_value holds the
             // 16.16 fraction, no longer pixels.
             EXPECT_EQ(effect.Record(EveryType::kPoint).u.point.x_value, 19661);
         }},
        {"popup", EveryType::kPopup, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.popup.value, 1); },
         [](KX_ParamDef& ioR) { ioR.u.popup.value = 3; }, [&] { EXPECT_EQ(value(EveryType::kPopup, 0), 2); }},
        {"float slider", EveryType::kFloat, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.float_slider.value, 2.5); },
         [](KX_ParamDef& ioR) { ioR.u.float_slider.value = 0.125; },
         [&] { EXPECT_EQ(value(EveryType::kFloat, 0.0), 0.125); }},
        {"timecode", EveryType::kTimecode, [](KX_ParamDef& inR) { EXPECT_EQ(inR.u.timecode.value, 42); },
         [](KX_ParamDef& ioR) { ioR.u.timecode.value = 43; }, [&] { EXPECT_EQ(value(EveryType::kTimecode, 0), 43); }},
        {"arbitrary data", EveryType::kArbitrary,
         [](KX_ParamDef& inR) { EXPECT_EQ(HandleText(inR.u.arbitrary.value_handle), "abc"); },
         [](KX_ParamDef& ioR) { std::memcpy(*reinterpret_cast<TlHandle>(ioR.u.arbitrary.value_handle), "xyz", 3); },
         [&] { EXPECT_EQ(value(EveryType::kArbitrary, MF::BinaryData()), Bytes("xyz")); }},
        {"layer", EveryType::kLayer,
         [](KX_ParamDef& inR) {
             EXPECT_EQ(inR.u.layer.layer_value, 7u);
             EXPECT_EQ(inR.u.layer.data, nullptr);
         },
         [](KX_ParamDef& ioR) { ioR.u.layer.layer_value = ML::kFXLayer_Own; },
         [&] { EXPECT_EQ(value(EveryType::kLayer, uint32_t{}), ML::kFXLayer_Own); }},
    };

    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        KX_ParamDef& record = effect.Record(test.mIndex);
        EXPECT_EQ(record.id, 0);
        test.mRecordAtTwo(record);
        test.mPluginWrites(record);
        // In a filled record id starts at 0 and carries the change marks. An update passes over a
        // record without the value mark, however much its contents differ.
        record.id |= KX_ParamChange_VALUE;
    }
    EditCollector pending;
    effect.mList.UpdateParamValues(EveryType::kTime, effect.mParams, 200, 100, effect.mRecords.data(), pending);
    std::vector<uint32_t> marked;
    for (const Case& test : cases)
        marked.push_back(static_cast<uint32_t>(test.mIndex));
    // Indexes are the project's, in parameter order, and nothing has changed in the project yet:
    // the actions wait for Run.
    EXPECT_EQ(pending.mIndexes, marked);
    pending.Run(effect.Executor());
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.mName);
        test.mProjectAtTwo();
    }

    const size_t handlesBefore = ML::Memory::GetLiveHandleCount();
    effect.mList.ReleaseParamDefs(effect.mRecords.data());
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handlesBefore - 1); // the arbitrary value's handle
}

TEST(FXParameterValues, UnchangedOrUnmarkedValuesWriteNothing)
{
    EveryType effect;
    effect.Fill();
    // Marked but equal: an empty compound action still arrives, so the positions stay in step.
    effect.Record(EveryType::kSlider).id = KX_ParamChange_VALUE;
    // Changed but not marked: ignored.
    effect.Record(EveryType::kTimecode).u.timecode.value = 99;
    EditCollector pending;
    effect.mList.UpdateParamValues(EveryType::kTime, effect.mParams, 200, 100, effect.mRecords.data(), pending);
    // Fatal, because the next line reads the first action and would run past the end of an empty
    // list.
    ASSERT_EQ(pending.mIndexes, std::vector<uint32_t>{EveryType::kSlider});
    EXPECT_TRUE(Ref<BE::ICompoundAction>(pending.mActions[0])->IsEmpty());
    effect.mList.ReleaseParamDefs(effect.mRecords.data());
}

TEST(FXParameterValues, PointsNeedALayerSizeBothWays)
{
    EveryType effect;
    auto point = effect.mList.GetParameter(EveryType::kPoint);
    KX_ParamDef record{};
    // Without a layer size the fractions pass unscaled.
    point->HostValueToParamDef(EveryType::kTime, effect.mParams[EveryType::kPoint], {10, 10, 0, 100}, {}, &record);
    // A width of 0 turns scaling off for both axes, although the height is 100, and the origin of
    // 10, 10 is left out too: 0.25 becomes kOne / 4 and 0.5 becomes kOne / 2.
    EXPECT_EQ(record.u.point.x_value, kOne / 4);
    EXPECT_EQ(record.u.point.y_value, kOne / 2);

    // Without an in-data size nothing can be written back: the record stays, the project too.
    record.u.point.x_value = 77 * kOne;
    // One side of 0 is enough to hold back the whole point, not just its own axis.
    for (auto [width, height] : {std::pair{0u, 100u}, std::pair{200u, 0u}})
    {
        auto actions = BE::CreateCompoundAction();
        point->ParamDefToHostValue(EveryType::kTime, effect.mParams[EveryType::kPoint], &record, width, height, false,
                                   actions);
        EXPECT_TRUE(actions->IsEmpty());
        EXPECT_EQ(record.u.point.x_value, 77 * kOne);
    }
    point->ReleaseParamDefContents(&record);
}

TEST(FXParameterValues, FailedFillReleasesWhatItCheckedOut)
{
    EveryType effect;
    std::vector<Ref<BE::IComponentParam>> broken = effect.mParams;
    broken[EveryType::kLayer] = nullptr; // read for its layer value, after the arbitrary data's handle exists
    // Both counts are taken after the fixture and the copied vector exist, so a difference can
    // come only from the failed fill.
    const size_t handlesBefore = ML::Memory::GetLiveHandleCount();
    const int64_t blocksBefore = zumcore::allocator::MemoryRecycler::GetLiveBlockCount();
    EXPECT_THROW(effect.mList.FillInParamValues(EveryType::kTime, broken, kLayerRect, {}, effect.mRecords.data()),
                 zumcore::config::NullPtrException);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handlesBefore);
    EXPECT_EQ(zumcore::allocator::MemoryRecycler::GetLiveBlockCount(), blocksBefore);
    // The caller must not be left with pointers to records that the failed fill has already freed.
    for (KX_ParamDef* record : effect.mRecords)
        EXPECT_EQ(record, nullptr);

    // One component parameter short breaks the contract before anything is made.
    broken = effect.mParams;
    broken.pop_back();
    EXPECT_THROW(effect.mList.FillInParamValues(EveryType::kTime, broken, kLayerRect, {}, effect.mRecords.data()),
                 zumcore::config::InputContractException);
    EditCollector pending;
    // The array holds only null pointers here, so the expected exception depends on the number of
    // parameters being checked before a record is read.
    EXPECT_THROW(effect.mList.UpdateParamValues(EveryType::kTime, broken, 1, 1, effect.mRecords.data(), pending),
                 zumcore::config::InputContractException);
}

TEST(FXParameterValues, ArbitraryHandlesAreDisposedOnce)
{
    EveryType effect;
    auto arbitrary = effect.mList.GetParameter(EveryType::kArbitrary);
    KX_ParamDef record{};
    arbitrary->HostValueToParamDef(EveryType::kTime, effect.mParams[EveryType::kArbitrary], {}, {}, &record);
    ASSERT_NE(record.u.arbitrary.value_handle, nullptr);
    // A record checked in alone is not reached through a position in an array, so here id carries
    // the parameter's ID rather than change marks.
    record.id = arbitrary->GetParamID();
    // Checked in twice, as a careless plug-in may: the second finds nothing left to dispose.
    effect.mList.CheckinParamDef(&record);
    EXPECT_EQ(record.u.arbitrary.value_handle, nullptr);
    effect.mList.CheckinParamDef(&record);
    EXPECT_EQ(Blender(effect.mArbData).mDisposed, 1);
}

} // namespace

namespace {

TEST(FXParameterValues, PluginsReplaceChoicesAndLabelsSafely)
{
    ProjectEffect effect(
        {BE::ParamSpec::Of<int32_t>(u"Mode", 0).Range<int32_t>(0, 9), BE::ParamSpec::Of(u"Reset", false)});
    FXParameterList list;
    list.AddInputLayer();
    char choices[] = "One|Two";
    KX_ParamDef popup = Definition(KX_Param_POPUP, "Mode");
    popup.u.popup.choices = choices;
    popup.u.popup.num_choices = 2;
    list.AddParam(FXParameterList::kAppendIndex, &popup, nullptr, 0);
    char label[] = "Reset";
    KX_ParamDef button = Definition(KX_Param_BUTTON, "Reset");
    button.u.button.label = label;
    list.AddParam(FXParameterList::kAppendIndex, &button, nullptr, 0);
    // Taken once the list holds its first two texts, so the later comparisons count only what the
    // replacements add or leave behind.
    const size_t pointers = ML::Memory::GetLivePtrCount();

    // A record checked out earlier still points at the stored texts while the plug-in replaces them.
    auto mode = list.GetParameter(0);
    KX_ParamDef earlier{};
    mode->HostValueToParamDef(Seconds(0), effect.mParams[0], {}, {}, &earlier);
    earlier.id = mode->GetParamID();
    const char* oldChoices = earlier.u.popup.choices;

    // Input layer, popup, button and the closing null.
    std::vector<KX_ParamDef*> records(4);
    list.FillInParamValues(Seconds(0), effect.mParams, {}, {}, records.data());
    char newChoices[] = "One|Two|Three";
    records[1]->u.popup.choices = newChoices;
    records[1]->u.popup.num_choices = 3;
    records[1]->id = KX_ParamChange_VALUE;
    char newLabel[] = "Clear";
    records[2]->u.button.label = newLabel;
    records[2]->id = KX_ParamChange_VALUE;
    EditCollector pending;
    list.UpdateParamValues(Seconds(0), effect.mParams, 1, 1, records.data(), pending);
    list.ReleaseParamDefs(records.data());

    EXPECT_STREQ(mode->GetParamDef().u.popup.choices, "One|Two|Three");
    // The list keeps a text of its own: newChoices is a local array that the plug-in could change
    // or drop after the call.
    EXPECT_NE(mode->GetParamDef().u.popup.choices, newChoices);
    EXPECT_STREQ(list.GetParameter(1)->GetParamDef().u.button.label, "Clear");
    // The old label went with the last record of the button; the old choices are alive for the earlier record,
    // and go when it is checked in.
    EXPECT_STREQ(oldChoices, "One|Two");
    // Two new texts came and one old text went, so the count is 2 - 1 = 1 higher until the earlier
    // record lets go of the old choices.
    EXPECT_EQ(ML::Memory::GetLivePtrCount(), pointers + 1);
    list.CheckinParamDef(&earlier);
    EXPECT_EQ(ML::Memory::GetLivePtrCount(), pointers);

    // The new number of choices reaches the project as its range.
    KX_ParamDef update = mode->GetParamDef();
    update.u.popup.num_choices = 3;
    ML::FXParamUIChanges changes;
    // SetParamDef and UpdateParamUI count the input layer, GetParameter does not: the popup is 1
    // here and 0 there. With the button at 2, index 3 is the first out of range.
    ASSERT_EQ(list.SetParamDef(1, update, changes), 0);
    EXPECT_TRUE(changes.mPopupChoices);
    EXPECT_EQ(list.SetParamDef(3, update, changes), KX_Err_INDEX_OUT_OF_RANGE);
    EditCollector ranges;
    list.UpdateParamUI(1, effect.mParams[0], ranges);
    ASSERT_EQ(ranges.mIndexes, std::vector<uint32_t>{0});
    ranges.Run(effect.Executor());
    MF::ParamValue<int32_t> low, high, sliderHigh;
    effect.mParams[0]->GetMinimum(low);
    effect.mParams[0]->GetMaximum(high);
    effect.mParams[0]->GetSliderMaximum(sliderHigh);
    // Three choices are 0 to 2 in the project, so the declared range of 0 to 9 shrinks, and the
    // slider's upper end with it.
    EXPECT_EQ(std::pair(low.GetValue(), high.GetValue()), std::pair(0, 2));
    EXPECT_EQ(sliderHigh.GetValue(), 2);
    // Once the range matches, there is nothing more to edit.
    EditCollector again;
    list.UpdateParamUI(1, effect.mParams[0], again);
    EXPECT_TRUE(again.mIndexes.empty());
}

} // namespace
