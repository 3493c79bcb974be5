/*
 * Checks how a parameter definition from a plug-in is normalised, copied, updated and gathered
 * into a list. The tests build a KX_ParamDef with the fixture's Definition, alter the fields they
 * are about, hand it to an FXParameter or FXParameterList, and read the stored record back. Two
 * ways of counting meet in the list: AddParam gives the input layer index 0, while GetParameter
 * calls it -1, so what is added at n is read at n - 1. Ownership is checked by comparing pointers,
 * by destroying the source before reading the copy, and by the live counts of ML::Memory.
 */
#include "ParamFixture.h"

#include "Src/FXSupport/Parameters/FXParameter.h"

#include <gtest/gtest.h>

#include <boost/numeric/conversion/cast.hpp>

#include <cstring>

using namespace FXParameterTests;
using ML::FXParameter;
using ML::FXParameterList;

namespace {

TEST(FXParameterDefinition, StoredCopyIsNormalised)
{
    KX_ParamDef slider = Definition(KX_Param_SLIDER, "");
    // The name fills its whole field; the stored one is cut to 31 characters and terminated, so
    // the string_view below can find its end.
    std::memset(slider.name, 'n', sizeof(slider.name)); // no terminator
    std::strcpy(slider.u.slider.value_text, "scratch");
    std::strcpy(slider.u.slider.description, "scratch");
    const FXParameter stored(slider, nullptr);
    EXPECT_EQ(std::string_view(stored.GetParamDef().name), std::string(31, 'n'));
    EXPECT_EQ(stored.GetParamDef().u.slider.value_text[0], 0);
    EXPECT_EQ(stored.GetParamDef().u.slider.description[0], 0);

    struct Case
    {
        const char* mName;
        int32_t mType;
        uint32_t mUIFlags;
        uint32_t mFlags;
        uint32_t mStoredFlags;
        uint32_t mHostFlags;
    };
    // Flags are compared whole, so a case also fails on a flag it does not list. The plain angle
    // is the baseline for the supervised one: the host flag there comes from
    // KX_ParamFlag_SUPERVISE, not from the type.
    const Case cases[] = {
        {"no time variation asked in the UI flags", KX_Param_SLIDER, KX_ParamUIFlag_NO_TIME_VARY, 0,
         KX_ParamFlag_CANNOT_TIME_VARY, ML::kFXHostFlag_SendParamChanges},
        {"no data never varies", KX_Param_NO_DATA, 0, 0, KX_ParamFlag_CANNOT_TIME_VARY, 0},
        {"popups never interpolate", KX_Param_POPUP, 0, 0, KX_ParamFlag_CANNOT_INTERPOLATE, 0},
        {"supervised", KX_Param_ANGLE, 0, KX_ParamFlag_SUPERVISE, KX_ParamFlag_SUPERVISE,
         ML::kFXHostFlag_SendParamChanges},
        {"plain", KX_Param_ANGLE, 0, 0, 0, 0},
    };
    for (const Case& test : cases)
    {
        KX_ParamDef definition = Definition(static_cast<KX_ParamType>(test.mType), "P");
        definition.ui_flags = test.mUIFlags;
        definition.flags = test.mFlags;
        const FXParameter param(definition, nullptr);
        EXPECT_EQ(param.GetParamDef().flags, test.mStoredFlags) << test.mName;
        EXPECT_EQ(param.GetHostFlags(), test.mHostFlags) << test.mName;
    }
}

TEST(FXParameterDefinition, PopupDefaultsAreClampedToTheChoices)
{
    struct Case
    {
        int16_t mChoices;
        int16_t mDefault;
        int16_t mStored;
    };
    // With three choices, 0 is raised to 1, 9 is lowered to 3 and 2 stays. With no choices the
    // range is empty and the lower bound wins, giving 1 rather than 0.
    for (const Case& test : {Case{3, 0, 1}, Case{3, 9, 3}, Case{0, 0, 1}, Case{3, 2, 2}})
    {
        KX_ParamDef popup = Definition(KX_Param_POPUP, "Mode");
        popup.u.popup.num_choices = test.mChoices;
        popup.u.popup.default_value = test.mDefault;
        EXPECT_EQ(FXParameter(popup, nullptr).GetParamDef().u.popup.default_value, test.mStored)
            << test.mChoices << " " << test.mDefault;
    }
}

TEST(FXParameterDefinition, UnsupportedTypesAreKeptAndMarked)
{
    for (int32_t type : {8, 12, 17, -1})
    {
        KX_ParamDef definition = Definition(KX_Param_SLIDER, "X");
        definition.param_type = type;
        FXParameter param(definition, nullptr);
        EXPECT_TRUE(param.HasUnsupportedType()) << type;
        KX_ParamDef copy{};
        // Being marked and being refused are separate: all four types are marked as unsupported,
        // yet type 12 still copies with result 0.
        EXPECT_EQ(param.CopyParamDef(definition, copy), type == 12 ? 0 : KX_Err_UNRECOGNIZED_PARAM_TYPE) << type;
    }
}

TEST(FXParameterDefinition, CopiesOwnTheirTextsAndHandles)
{
    // Taken before the inner scope opens and compared after it closes, when every parameter in it
    // is gone. A text or handle left without an owner would keep the count higher.
    const size_t pointers = ML::Memory::GetLivePtrCount();
    const size_t handles = ML::Memory::GetLiveHandleCount();
    {
        char label[] = "Invert";
        KX_ParamDef checkbox = Definition(KX_Param_CHECKBOX, "Flip");
        checkbox.u.checkbox.label = label;
        auto source = std::make_unique<FXParameter>(checkbox, nullptr);
        EXPECT_NE(source->GetParamDef().u.checkbox.label, label);
        const FXParameter copy(*source);
        EXPECT_NE(copy.GetParamDef().u.checkbox.label, source->GetParamDef().u.checkbox.label);
        // The source goes first, so a label merely shared with it would be dangling when the next
        // line reads it.
        source.reset();
        EXPECT_STREQ(copy.GetParamDef().u.checkbox.label, "Invert");

        auto arbData = MakeArbData();
        KX_ParamDef arbitrary = Definition(KX_Param_ARBITRARY_DATA, "Curve");
        arbitrary.u.arbitrary.default_handle = HandleArbData::MakeHandle("default");
        arbitrary.u.arbitrary.value_handle = HandleArbData::MakeHandle("value");
        auto module = std::make_unique<FXParameter>(arbitrary, arbData);
        // The default handle is taken over; the value handle stays the plug-in's.
        EXPECT_EQ(module->GetParamDef().u.arbitrary.default_handle, arbitrary.u.arbitrary.default_handle);
        EXPECT_NE(module->GetParamDef().u.arbitrary.value_handle, arbitrary.u.arbitrary.value_handle);
        // The parameter made its own copy of the value, so the plug-in's handle is freed here. The
        // default handle must not be: the parameter owns it now.
        TlDisposeHandle(reinterpret_cast<TlHandle>(arbitrary.u.arbitrary.value_handle));

        const FXParameter instance(*module);
        // A copy's handles are its own, so it does not depend on the module's list outliving it.
        EXPECT_NE(instance.GetParamDef().u.arbitrary.default_handle, arbitrary.u.arbitrary.default_handle);
        EXPECT_NE(instance.GetParamDef().u.arbitrary.value_handle, module->GetParamDef().u.arbitrary.value_handle);
        // With the module's parameter gone, the bytes flattened below can only come from the
        // handle the instance owns.
        module.reset();
        MF::BinaryData flat;
        arbData->Flatten(instance.GetParamDef().u.arbitrary.default_handle, flat);
        EXPECT_EQ(flat, Bytes("default"));

        // When the plug-in makes no copy, the copy has no handle rather than the source's.
        Blender(arbData).mCopyFails = true;
        const FXParameter failed(instance); // NOLINT(performance-unnecessary-copy-initialization): the copy is the test
        EXPECT_EQ(failed.GetParamDef().u.arbitrary.value_handle, nullptr);
    }
    EXPECT_EQ(ML::Memory::GetLivePtrCount(), pointers);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
}

TEST(FXParameterDefinition, UpdatesMarkOnlyWhatChanged)
{
    KX_ParamDef slider = Definition(KX_Param_FLOAT_SLIDER, "Gain", 4);
    slider.u.float_slider.slider_max = 1.0f;
    FXParameter param(slider, nullptr);

    ML::FXParamUIChanges changes;
    param.SetParamDef(slider, changes);
    EXPECT_EQ(changes, ML::FXParamUIChanges{});

    KX_ParamDef renamed = slider;
    std::memset(renamed.name, 'g', sizeof(renamed.name)); // no terminator: read within the field
    param.SetParamDef(renamed, changes);
    EXPECT_EQ(changes, ML::FXParamUIChanges{.mName = true});
    EXPECT_EQ(std::string_view(param.GetParamDef().name), std::string(31, 'g'));
    // The stored name is one cut to fit and the given one has no terminator, yet they match, so
    // that cut does not count as a change.
    EXPECT_TRUE(param.MatchesParamDef(renamed));

    // Starting from the stored record keeps the name equal, so mName must stay unset in the
    // result.
    KX_ParamDef update = param.GetParamDef();
    update.ui_flags = KX_ParamUIFlag_DISABLED | KX_ParamUIFlag_INVISIBLE;
    update.u.float_slider.slider_max = 2.0f;
    // No value field is altered here; mValue is reported because of this bit in the ID, whereas
    // the other changes are found by comparing fields.
    update.id |= KX_ParamChange_VALUE;
    // Cleared so that mName from the rename cannot reach the comparison below, which covers the
    // whole struct.
    changes = {};
    param.SetParamDef(update, changes);
    EXPECT_EQ(changes,
              (ML::FXParamUIChanges{.mEnabled = true, .mVisibility = true, .mSliderRange = true, .mValue = true}));
    EXPECT_FALSE(param.IsEnabled());
    EXPECT_FALSE(param.IsVisible());
    EXPECT_EQ(param.GetParamDef().u.float_slider.slider_max, 2.0f);
}

TEST(FXParameterDefinition, ValueBecomesTheDefaultOnlyWhenAsked)
{
    KX_ParamDef point = Definition(KX_Param_POINT, "Center");
    point.u.point.x_value = 3 * kOne;
    point.u.point.x_default = 50 * kOne;
    FXParameter plain(point, nullptr);
    // Without the flag the call does nothing: the default stays at 50 although the value is 3.
    plain.ApplyValueAsDefault();
    EXPECT_EQ(plain.GetParamDef().u.point.x_default, 50 * kOne);

    point.flags = KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT;
    FXParameter asked(point, nullptr);
    asked.ApplyValueAsDefault();
    EXPECT_EQ(asked.GetParamDef().u.point.x_default, 3 * kOne); // copied as it is, pixels into percent
}

TEST(FXParameterList, AddsTheInputLayerAndNumbersParameters)
{
    FXParameterList list;
    list.AddInputLayer();
    // The input layer is in the list but is not counted as a parameter.
    EXPECT_EQ(list.GetNumParams(), 0);
    auto input = list.GetParameter(-1);
    ASSERT_TRUE(input);
    EXPECT_STREQ(input->GetParamDef().name, "Input Layer");
    EXPECT_EQ(static_cast<uint32_t>(input->GetParamDef().u.layer.default_value), ML::kFXLayer_None);

    KX_ParamDef first = Definition(KX_Param_SLIDER, "First");
    ASSERT_EQ(list.AddParam(FXParameterList::kAppendIndex, &first, nullptr, 0), 0);
    KX_ParamDef third = Definition(KX_Param_ANGLE, "Third");
    // The first parameter took index 1, so adding at 3 leaves index 2 open. The count runs to the
    // highest index and includes the gap, hence 3 with only two parameters present.
    ASSERT_EQ(list.AddParam(3, &third, nullptr, 0), 0);
    // The stored ID is the index; the plug-in's record keeps its 0.
    EXPECT_EQ(third.id, 0);
    EXPECT_EQ(list.GetParamID(2), 3);
    EXPECT_EQ(list.GetNumParams(), 3);
    EXPECT_FALSE(list.GetParameter(1)); // the gap
    EXPECT_TRUE(list.HasMissingParams());
    EXPECT_FALSE(list.GetParameter(3));
    // The gap has no parameter to ask, and the answer is the same 17 that the input layer gives.
    EXPECT_EQ(list.GetParamControlKind(1), 17);
    EXPECT_EQ(list.GetParamControlKind(2), 3);
    EXPECT_EQ(list.GetParamControlKind(-1), 17); // the input layer is no host parameter

    // Fills the gap at entry 1. An ID the plug-in chose itself, 22, is kept instead of being
    // replaced by the index.
    KX_ParamDef second = Definition(KX_Param_SLIDER, "Second", 22);
    ASSERT_EQ(list.AddParam(2, &second, nullptr, 0), 0);
    EXPECT_FALSE(list.HasMissingParams());
    EXPECT_EQ(list.GetParamID(1), 22);

    // Indexes the list cannot honour are refused and change nothing.
    for (int32_t index : {-2, 0, FXParameterList::kMaxParamIndex + 1, INT32_MAX})
    {
        KX_ParamDef refused = Definition(KX_Param_SLIDER, "Refused");
        EXPECT_EQ(list.AddParam(index, &refused, nullptr, 0), KX_Err_INDEX_OUT_OF_RANGE) << index;
    }
    EXPECT_EQ(list.GetNumParams(), 3);
    EXPECT_STREQ(list.GetParameter(-1)->GetParamDef().name, "Input Layer");

    KX_ParamDef unsupported = Definition(KX_Param_SLIDER, "Eight");
    unsupported.param_type = 8;
    unsupported.flags = KX_ParamFlag_SUPERVISE;
    EXPECT_FALSE(list.HasUnrecognizedParamType());
    // An unsupported type is still added with result 0; the list only remembers that it holds one.
    ASSERT_EQ(list.AddParam(FXParameterList::kAppendIndex, &unsupported, nullptr, 0), 0);
    EXPECT_TRUE(list.HasUnrecognizedParamType());
    EXPECT_EQ(list.GetAccumulatedFlags(), ML::kFXHostFlag_SendParamChanges);
}

TEST(FXParameterList, SettlesLayerDefaults)
{
    constexpr int32_t kTransitionInput = 2;
    struct Case
    {
        int32_t mIndex;
        uint32_t mDefault;
        int64_t mHint;
        uint32_t mSettled;
    };
    // A default of 0 means no layer unless the hint asks for the own one, and kFXLayer_None given
    // as a default settles to the own layer. Other numbers count the input layer, so 3 becomes 2.
    // At the transition input's index the default is overruled: the same 3 gives
    // kFXLayer_TransitionInput.
    const Case cases[] = {
        {1, 0, 0, ML::kFXLayer_None},
        {1, 0, KX_LAYER_HINT_OWN_LAYER, ML::kFXLayer_Own},
        {1, ML::kFXLayer_None, 0, ML::kFXLayer_Own},
        {1, 3, 0, 2},
        {kTransitionInput, 3, 0, ML::kFXLayer_TransitionInput},
    };
    for (const Case& test : cases)
    {
        FXParameterList list;
        list.AddInputLayer();
        KX_ParamDef layer = Definition(KX_Param_LAYER, "Layer");
        layer.u.layer.default_value = static_cast<int32_t>(test.mDefault);
        layer.u.layer.layer_hint = static_cast<int32_t>(test.mHint);
        ASSERT_EQ(list.AddParam(test.mIndex, &layer, nullptr, kTransitionInput), 0);
        // The settled default is written back into the plug-in's record as well as into the stored
        // copy, so both are checked.
        EXPECT_EQ(static_cast<uint32_t>(layer.u.layer.default_value), test.mSettled) << test.mIndex;
        EXPECT_EQ(static_cast<uint32_t>(list.GetParameter(test.mIndex - 1)->GetParamDef().u.layer.default_value),
                  test.mSettled);
        // The parameter at the transition input's index is hidden from the user interface; the
        // others stay visible.
        EXPECT_EQ(list.IsParamVisible(test.mIndex - 1), test.mIndex != kTransitionInput);
    }

    FXParameterList list;
    KX_ParamDef broken = Definition(KX_Param_LAYER, "Layer");
    // Too large for the narrower type the hint is converted to, so the checked conversion throws
    // instead of cutting the hint down to 0.
    broken.u.layer.layer_hint = int64_t{1} << 40;
    EXPECT_THROW(list.AddParam(1, &broken, nullptr, 0), boost::numeric::positive_overflow);
    EXPECT_EQ(broken.id, 0);
}

TEST(FXParameterList, GroupTypesGoOnGroupStartsOnly)
{
    FXParameterList list;
    list.AddInputLayer();
    EXPECT_EQ(list.SetGroupParamType(-1, 5), KX_Err_BAD_ARGUMENT); // the input layer
    KX_ParamDef start = Definition(KX_Param_GROUP_START, "Group");
    list.AddParam(FXParameterList::kAppendIndex, &start, nullptr, 0);
    // Here -1 names the entry added last, which is why the same call was refused while the input
    // layer was the only one. The type is translated on the way in: 21 reads back as 24, while 3
    // below stays 3.
    EXPECT_EQ(list.SetGroupParamType(-1, 21), 0);
    EXPECT_EQ(list.GetGroupParamType(0), 24u);
    // 2 - 1 is entry 1 counted with the input layer, which is the group start that the getter
    // calls 0.
    EXPECT_EQ(list.SetGroupParamType(2, 3), 0); // n names entry n - 1
    EXPECT_EQ(list.GetGroupParamType(0), 3u);
    KX_ParamDef end = Definition(KX_Param_GROUP_END, "End");
    list.AddParam(FXParameterList::kAppendIndex, &end, nullptr, 0);
    // The last entry is now the group end, so the call that worked before is refused.
    EXPECT_EQ(list.SetGroupParamType(-1, 3), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(list.SetGroupParamType(0, 3), KX_Err_BAD_ARGUMENT);
    // The list holds three entries, 0 to 2 with the input layer, and 4 names entry 3, just past
    // the end.
    EXPECT_EQ(list.SetGroupParamType(4, 3), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(list.GetGroupParamType(5), 17u);
}

TEST(FXParameterList, CopyIsDeep)
{
    auto arbData = MakeArbData();
    FXParameterList module;
    module.AddInputLayer();
    char choices[] = "One|Two";
    KX_ParamDef popup = Definition(KX_Param_POPUP, "Mode");
    popup.u.popup.choices = choices;
    popup.u.popup.num_choices = 2;
    module.AddParam(FXParameterList::kAppendIndex, &popup, nullptr, 0);
    KX_ParamDef arbitrary = Definition(KX_Param_ARBITRARY_DATA, "Curve");
    // The list takes this handle over with the parameter, so the test does not dispose of it.
    arbitrary.u.arbitrary.default_handle = HandleArbData::MakeHandle("default");
    module.AddParam(FXParameterList::kAppendIndex, &arbitrary, arbData, 0);

    const FXParameterList instance(module);
    EXPECT_EQ(instance.GetNumParams(), 2);
    EXPECT_NE(instance.GetParameter(0), module.GetParameter(0));
    EXPECT_NE(instance.GetParameter(0)->GetParamDef().u.popup.choices,
              module.GetParameter(0)->GetParamDef().u.popup.choices);
    EXPECT_STREQ(instance.GetParameter(0)->GetParamDef().u.popup.choices, "One|Two");
    // The handler object is shared between the lists, not cloned. This getter counts the input
    // layer as AddParam does, so 2 is the curve and 1 the popup, which was added without a
    // handler.
    EXPECT_EQ(instance.GetParamArbData(2), arbData);
    EXPECT_FALSE(instance.GetParamArbData(1));
}

} // namespace
