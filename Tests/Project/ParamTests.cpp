/*
 * Checks how component parameters interpolate between keyframes and how their editor changes them.
 * EffectFixture builds a project with one effect on one clip, and its Animate sets keyframes
 * without leaving undo steps, so the tests' own edits are the only ones that can be undone. Values
 * are read at times on, between and outside keyframes for numbers, colours, points and raw data.
 * The editor tests create actions first and run them through an executor, then check values, undo,
 * redo and change counts. The last test covers the packing of colours alone.
 */
#include "ProjectFixture.h"

#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Project/ColorParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProjectTests;
using BE::Ref;
using MF::PointValue;

namespace {

/// One effect with a parameter of each kind the tests need, on a clip of a one-track sequence.
struct EffectFixture : SmallProject
{
    // The builder lives only in this constructor; mSequence and mComponent keep what the tests
    // need afterwards.
    explicit EffectFixture(const std::vector<BE::ParamSpec>& inParams)
    {
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        mSequence = edit.GetSequence();
        mComponent = BE::AddComponent(edit.AddClip(0, mBeach, {.mDuration = Seconds(8)}), "FX.Test", u"Test", inParams);
    }

    Ref<BE::IComponentParam> Param(size_t inIndex) const { return mComponent->GetParam(inIndex); }

    /// Runs the keyframes into parameter inIndex as one step without undo.
    template <class T>
    void Animate(size_t inIndex, std::initializer_list<MF::Keyframe<T>> inKeys)
    {
        Ref<BE::IComponentParamEditor> editor(Param(inIndex));
        // One compound action gathers the keyframes, so they take effect in a single run.
        auto all = BE::CreateCompoundAction();
        for (const auto& key : inKeys)
            all->AddAction(editor->CreateSetKeyframeAction(key, true));
        BE::ExecuteActionWithoutUndo(Ref<BE::IExecutor>(mSequence), Ref<BE::IAction>(all), true);
    }

    Ref<BE::ISequence> mSequence;
    Ref<BE::IComponent> mComponent;
};

TEST(ComponentParam, InterpolatesLinearAndHoldSpans)
{
    EffectFixture effect({BE::ParamSpec::Of(u"Opacity", 0.0), BE::ParamSpec::Of<int32_t>(u"Count", 0),
                          BE::ParamSpec::Of(u"Enabled", false)});
    // Opacity at 1.5 is a quarter of the way from 10 to 20, so 12.5. The hold belongs to the
    // keyframe at 3, so it shapes the span after it and leaves the span before it linear.
    effect.Animate<double>(
        0, {Key(Seconds(1), 10.0), Key(Seconds(3), 20.0, BE::kKeyframeInterpolation_Hold), Key(Seconds(5), 0.0)});
    effect.Animate<int32_t>(1, {Key(Seconds(0), 0), Key(Seconds(4), 3)});
    effect.Animate<bool>(2, {Key(Seconds(0), false), Key(Seconds(2), true)});

    struct Case
    {
        double mSeconds;
        double mOpacity;
        int32_t mCount;
        bool mEnabled;
    };
    const Case cases[] = {
        {0.0, 10.0, 0, false}, // before the first keyframe: its value
        {1.5, 12.5, 1, false}, // 3 x 0.375 rounds to 1; bool holds
        {2.0, 15.0, 2, true},  // 3 x 0.5 rounds to 2
        {3.0, 20.0, 2, true},  // on a keyframe
        {4.5, 20.0, 3, true},  // hold span
        {9.0, 0.0, 3, true},   // after the last
    };
    for (const Case& test : cases)
    {
        EXPECT_DOUBLE_EQ(ValueAt<double>(effect.Param(0), Seconds(test.mSeconds)), test.mOpacity) << test.mSeconds;
        EXPECT_EQ(ValueAt<int32_t>(effect.Param(1), Seconds(test.mSeconds)), test.mCount) << test.mSeconds;
        EXPECT_EQ(ValueAt<bool>(effect.Param(2), Seconds(test.mSeconds)), test.mEnabled) << test.mSeconds;
    }

    // The value read between keyframes carries the timing of the one before, at the time asked for.
    MF::Keyframe<double> read;
    effect.Param(0)->GetValue(Seconds(4), 0, read);
    EXPECT_EQ(read.GetTime(), Seconds(4).GetTicks());
    EXPECT_EQ(read.GetInterpolationA(), BE::kKeyframeInterpolation_Hold);

    MF::KeyframeRange<double, MF::Keyframe<double>> range;
    // Both ends of the range count, so the keyframes at 3 and 5 are returned and the one at 1 is
    // not. The start value is interpolated, as no keyframe lies at 2.
    effect.Param(0)->GetKeyframes(Seconds(2), Seconds(5), range);
    ASSERT_EQ(range.GetKeyframes().size(), 2u);
    EXPECT_EQ(range.GetKeyframes()[0].GetTime(), Seconds(3).GetTicks());
    EXPECT_DOUBLE_EQ(range.GetStartValue(), 15.0);
    EXPECT_DOUBLE_EQ(range.GetEndValue(), 0.0);

    // The value type must match exactly: a double parameter is not converted to float, neither
    // when read nor when an action is created, so the throw comes before anything is run.
    MF::Keyframe<float> wrongType;
    EXPECT_THROW(effect.Param(0)->GetValue(Seconds(0), 0, wrongType), BE::exSerializeableTypeMismatch);
    EXPECT_THROW(Ref<BE::IComponentParamEditor>(effect.Param(0))->CreateSetKeyframeAction(wrongType, true),
                 BE::exSerializeableTypeMismatch);
}

TEST(ComponentParam, SixtyFourBitValuesBlendWithoutLosingBits)
{
    // A colour packs its channels into 64 bits; an opaque one lies above 2^63.
    const uint64_t opaque = BE::ConvertValueToColorParameter(255.0f, 12.0f, 0.0f, 255.0f);
    // Two below 2^64, where neighbouring doubles lie 2048 apart. Blending from high - 4 to high in
    // floating point could not reach high - 2.
    const uint64_t high = std::numeric_limits<uint64_t>::max() - 1;
    // The first parameter is not marked as a colour, so it is blended as one plain number. Two
    // equal keyframes must then give back exactly the same bits.
    EffectFixture effect({BE::ParamSpec::Of<uint64_t>(u"Color", 0), BE::ParamSpec::Of<uint64_t>(u"Count", 0)});
    effect.Animate<uint64_t>(0, {Key(Seconds(0), opaque), Key(Seconds(4), opaque)});
    effect.Animate<uint64_t>(1, {Key(Seconds(0), high - 4), Key(Seconds(4), high)});
    EXPECT_EQ(ValueAt<uint64_t>(effect.Param(0), Seconds(2)), opaque);
    EXPECT_EQ(ValueAt<uint64_t>(effect.Param(1), Seconds(2)), high - 2);
}

TEST(ComponentParam, ColoursBlendChannelByChannel)
{
    // From opaque red to half-transparent blue, each channel stored as byte x 257. A quarter of the way: alpha
    // 255 - 128 / 4 = 223 -> 0xDFDF; red 191.25 -> 49151.25 -> 0xBFFF; green stays 0; blue 63.75 -> 16383.75 ->
    // 0x4000. Blending the packed number instead spills red into green.
    const uint64_t red = BE::ConvertValueToColorParameter(255.0f, 255.0f, 0.0f, 0.0f);
    const uint64_t blue = BE::ConvertValueToColorParameter(127.0f, 0.0f, 0.0f, 255.0f);
    // The colour control kind is what selects blending by channel; the value type is the same as
    // that of a plain number.
    EffectFixture effect({BE::ParamSpec::Of<uint64_t>(u"Color", 0, BE::kParamControlKind_Color)});
    effect.Animate<uint64_t>(0, {Key(Seconds(0), red), Key(Seconds(4), blue)});
    EXPECT_EQ(ValueAt<uint64_t>(effect.Param(0), Seconds(1)), 0xDFDF'BFFF'0000'4000u);

    MF::KeyframeRange<uint64_t, MF::Keyframe<uint64_t>> range;
    // No keyframe lies between 1 and 3 seconds, yet the start and end values are still blended by
    // channel from the keyframes outside the range.
    effect.Param(0)->GetKeyframes(Seconds(1), Seconds(3), range);
    EXPECT_EQ(range.GetStartValue(), 0xDFDF'BFFF'0000'4000u);
    // Three quarters: alpha 159 -> 0x9F9F; red 63.75 -> 0x4000; blue 191.25 -> 0xBFFF.
    EXPECT_EQ(range.GetEndValue(), 0x9F9F'4000'0000'BFFFu);
}

TEST(ComponentParam, PointsFollowTheSpatialPath)
{
    EffectFixture effect({BE::ParamSpec::Of(u"Straight", PointValue{}, BE::kParamControlKind_Point),
                          BE::ParamSpec::Of(u"Smooth", PointValue{}, BE::kParamControlKind_Point),
                          BE::ParamSpec::Of(u"Curved", PointValue{}, BE::kParamControlKind_Point)});
    // Makes a keyframe without a spatial path, so the value moves on the straight line to the next
    // point.
    auto straight = [](TickTime inTime, PointValue inValue) {
        auto key = Key(inTime, inValue);
        key.SetSpatialKind(MF::kSpatialKind_None);
        return key;
    };
    effect.Animate<PointValue>(
        0, {straight(Seconds(0), {0, 0}), straight(Seconds(2), {1, 0}), straight(Seconds(4), {1, 1})});
    // New point keyframes are automatic Bezier keyframes.
    effect.Animate<PointValue>(
        1, {Key(Seconds(0), PointValue{0, 0}), Key(Seconds(2), PointValue{1, 0}), Key(Seconds(4), PointValue{1, 1})});
    auto curved = Key(Seconds(0), PointValue{0, 0});
    curved.SetSpatialFlags(0);
    // Tangents are offsets from their keyframe. The control points are therefore (0, 1) and (1,
    // 1), and the middle of the cubic has x = (0 + 3 x 0 + 3 x 1 + 1) / 8 = 0.5.
    curved.SetSpatialTangent(MF::kfDirection_Outgoing, {0, 1});
    auto end = Key(Seconds(2), PointValue{1, 0});
    end.SetSpatialFlags(0);
    end.SetSpatialTangent(MF::kfDirection_Incoming, {0, 1});
    effect.Animate<PointValue>(2, {curved, end});

    const PointValue halfStraight = ValueAt<PointValue>(effect.Param(0), Seconds(1));
    EXPECT_DOUBLE_EQ(halfStraight.x, 0.5);
    EXPECT_DOUBLE_EQ(halfStraight.y, 0.0);

    // The smooth path passes through its keyframes and bends between them: on the first span it dips below
    // the straight line, away from where the path turns next.
    EXPECT_EQ(ValueAt<PointValue>(effect.Param(1), Seconds(2)), (PointValue{1, 0}));
    const PointValue halfSmooth = ValueAt<PointValue>(effect.Param(1), Seconds(1));
    EXPECT_NEAR(halfSmooth.x, 0.5, 1e-12);
    // The middle of a cubic weights its four points 1, 3, 3, 1 over 8. With only the incoming
    // control point off the line, 1/6 below the keyframe, y is 3 x (-1/6) / 8 = -1/16.
    EXPECT_NEAR(halfSmooth.y, -1.0 / 16, 1e-12);

    // Both tangents point up by 1: the midpoint of the cubic is 3/4 of that above the chord.
    const PointValue halfCurved = ValueAt<PointValue>(effect.Param(2), Seconds(1));
    EXPECT_DOUBLE_EQ(halfCurved.x, 0.5);
    EXPECT_DOUBLE_EQ(halfCurved.y, 0.75);
}

/// Blends one-byte values as numbers, as an effect's own code would.
class ByteBlender final : public BE::IVideoFilterArbData
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IVideoFilterArbData>(this, inIID);
    }
    void Dispose(Handle) override {}
    void Copy(Handle, Handle*) override {}
    void Interpolate(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond, double inT,
                     MF::BinaryData& outValue) override
    {
        // Expects at least one byte in each input and uses only the first. The bytes are widened
        // to int before the subtraction, so a falling value gives a negative difference instead of
        // wrapping. Halfway from 10 to 30 is 10 + 20 x 0.5 = 20.
        const uint8_t blended = static_cast<uint8_t>(
            std::lround(inFirst.GetData()[0] + (inSecond.GetData()[0] - inFirst.GetData()[0]) * inT));
        outValue = MF::BinaryData(&blended, 1);
    }
    uint32_t Compare(const MF::BinaryData&, const MF::BinaryData&) override { return 0; }
    void Flatten(Handle, MF::BinaryData&) override {}
    Handle Unflatten(const MF::BinaryData&) override { return nullptr; }
    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetSharedFromThis() override
    {
        // Calls the base by name to avoid calling this override again, then goes from the base
        // reference to the wanted interface.
        return zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>(
            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>(UnknownBase::GetSharedFromThis()));
    }
};

TEST(ComponentParam, ArbitraryDataBlendsThroughTheEffectOrHolds)
{
    const uint8_t low = 10;
    const uint8_t high = 30;
    const uint8_t middle = 20;
    // Both parameters get the same keyframes. Only the first has a blender, so at 1 second it
    // gives 20, while the other keeps the earlier keyframe's 10.
    EffectFixture effect({BE::ParamSpec::Of(u"Blended", MF::BinaryData())
                              .WithArbData(Ref<BE::IVideoFilterArbData>(zumcore::classref::MakeShared<ByteBlender>())),
                          BE::ParamSpec::Of(u"Held", MF::BinaryData())});
    for (size_t index : {0u, 1u})
        effect.Animate<MF::BinaryData>(
            index, {Key(Seconds(0), MF::BinaryData(&low, 1)), Key(Seconds(2), MF::BinaryData(&high, 1))});
    EXPECT_EQ(ValueAt<MF::BinaryData>(effect.Param(0), Seconds(1)), MF::BinaryData(&middle, 1));
    EXPECT_EQ(ValueAt<MF::BinaryData>(effect.Param(1), Seconds(1)), MF::BinaryData(&low, 1));
}

TEST(ComponentParam, EditorActionsChangeNothingUntilRunAndNestAllOrNothing)
{
    EffectFixture effect({BE::ParamSpec::Of(u"Amount", 1.0).Range(0.0, 5.0)});
    auto param = effect.Param(0);
    Ref<BE::IComponentParamEditor> editor(param);
    Ref<BE::IExecutor> executor(param);

    auto inner = BE::CreateCompoundAction();
    EXPECT_TRUE(inner->IsEmpty());
    inner->AddAction(editor->CreateSetKeyframeAction(Key(Seconds(0), 2.0), false));
    auto outer = BE::CreateCompoundAction();
    // A compound action counts as empty when all it contains is empty as well, so adding an empty
    // one changes nothing.
    outer->AddAction(Ref<BE::IAction>(BE::CreateCompoundAction()));
    EXPECT_TRUE(outer->IsEmpty());
    outer->AddAction(Ref<BE::IAction>(inner));
    outer->AddAction(editor->CreateRangeAction(MF::ParamValue<double>(-1.0), MF::ParamValue<double>(9.0)));
    EXPECT_FALSE(outer->IsEmpty());
    // Creating and nesting the actions has not touched the parameter: it still has its initial 1.
    EXPECT_DOUBLE_EQ(ValueAt<double>(param, Seconds(0)), 1.0);

    // An action that fails undoes those before it in the compound action.
    struct Failing final : BE::IAction
    {
        void* QueryInterface(const zumcore::utility::Guid& inIID) override
        {
            return zumcore::classref::AnswerInterfaces<BE::IAction>(this, inIID);
        }
        void Do() override { throw std::runtime_error("refused"); }
        void Undo() override {}
    };
    auto failing = BE::CreateCompoundAction();
    // The outer action runs first and succeeds, then the failing one throws. The value is back at
    // 1 afterwards and no undo step is recorded. The outer action is run again below, so being
    // rolled back must not use it up.
    failing->AddAction(Ref<BE::IAction>(outer));
    failing->AddAction(Ref<BE::IAction>(zumcore::classref::MakeShared<Failing>()));
    EXPECT_THROW(BE::ExecuteAction(executor, Ref<BE::IAction>(failing), u"Test.Fail", u"Fail"), std::runtime_error);
    EXPECT_DOUBLE_EQ(ValueAt<double>(param, Seconds(0)), 1.0);
    EXPECT_FALSE(effect.mProject->CanUndo());

    BE::ExecuteAction(executor, Ref<BE::IAction>(outer), u"Test.Edit", u"Edit");
    MF::ParamValue<double> maximum;
    param->GetMaximum(maximum);
    EXPECT_DOUBLE_EQ(maximum.GetValue(), 9.0);
    EXPECT_DOUBLE_EQ(ValueAt<double>(param, Seconds(0)), 2.0);
    EXPECT_TRUE(effect.mProject->IsDirty());

    // A step without undo stays, and the redo steps go.
    ASSERT_TRUE(effect.mProject->Undo());
    // Undo also takes back the range action: the maximum returns from 9 to the 5 that the
    // parameter was created with.
    param->GetMaximum(maximum);
    EXPECT_DOUBLE_EQ(maximum.GetValue(), 5.0);
    const uint64_t changes = effect.mProject->GetChangeCount();
    // With false as the last argument the edit leaves the change count alone. It still drops the
    // redo step left by the undo above, since redoing that on top of the new value would not
    // restore a state that existed.
    BE::ExecuteActionWithoutUndo(executor, editor->CreateSetKeyframeAction(Key(Seconds(0), 3.0), false), false);
    EXPECT_EQ(effect.mProject->GetChangeCount(), changes);
    EXPECT_FALSE(effect.mProject->CanRedo());
    EXPECT_FALSE(effect.mProject->CanUndo());
    EXPECT_DOUBLE_EQ(ValueAt<double>(param, Seconds(0)), 3.0);

    // Slider ranges change at once.
    editor->SetSliderMaximum(MF::ParamValue<double>(2.5));
    MF::ParamValue<double> slider;
    param->GetSliderMaximum(slider);
    EXPECT_DOUBLE_EQ(slider.GetValue(), 2.5);
}

TEST(ComponentParam, EditorRemovesKeyframesAndSwitchesAnimation)
{
    EffectFixture effect({BE::ParamSpec::Of(u"Amount", 1.0f)});
    effect.Animate<float>(0, {Key(Seconds(0), 0.0f), Key(Seconds(2), 2.0f), Key(Seconds(4), 4.0f)});
    Ref<BE::IComponentParamEditor> editor(effect.Param(0));
    Ref<BE::IExecutor> executor(effect.Param(0));

    // The end of the range counts, so the keyframe at 2 goes. The value there stays 2, now as the
    // middle between 0 and 4, which is why the keyframe count is checked too.
    BE::ExecuteAction(executor, editor->CreateRemoveKeyframesAction(Seconds(1), Seconds(2)), u"Test.Remove", u"Remove");
    EXPECT_EQ(effect.Param(0)->GetKeyframeCount(), 2u);
    EXPECT_FLOAT_EQ(ValueAt<float>(effect.Param(0), Seconds(2)), 2.0f);
    // Without animation the parameter answers with the value it was created with, 1, at any time.
    // The keyframes are not lost: two undos bring back all three.
    BE::ExecuteAction(executor, editor->CreateSetTimeVaryingAction(false), u"Test.Static", u"Static");
    EXPECT_FLOAT_EQ(ValueAt<float>(effect.Param(0), Seconds(2)), 1.0f);
    ASSERT_TRUE(effect.mProject->Undo());
    ASSERT_TRUE(effect.mProject->Undo());
    EXPECT_EQ(effect.Param(0)->GetKeyframeCount(), 3u);
}

TEST(ColorParameter, RoundTripsBytesAndFractions)
{
    // Whole bytes must survive exactly. Red runs against alpha and green, and blue stays 0, so
    // swapped or overlapping channels would show.
    for (int byte = 0; byte <= 255; ++byte)
    {
        const float value = static_cast<float>(byte);
        float alpha, red, green, blue;
        BE::ConvertColorParameterToValue(BE::ConvertValueToColorParameter(value, 255.0f - value, value, 0.0f), alpha,
                                         red, green, blue);
        ASSERT_EQ(alpha, value);
        ASSERT_EQ(red, 255.0f - value);
        ASSERT_EQ(green, value);
        ASSERT_EQ(blue, 0.0f);
    }
    float alpha, red, green, blue;
    BE::ConvertColorParameterToValue(BE::ConvertValueToColorParameter(0.5f, 12.9f, -3.0f, 300.0f), alpha, red, green,
                                     blue);
    // A channel is stored in steps of 1/257, so rounding is off by at most half a step, 1/514.
    // 12.9 is stored as 3315 and comes back as about 12.899, which still truncates to 12.
    EXPECT_NEAR(alpha, 0.5f, 1.0f / 514);
    EXPECT_NEAR(red, 12.9f, 1.0f / 514);
    EXPECT_EQ(static_cast<int>(red), 12);
    // Values outside 0 to 255 are limited to the nearest end: -3 becomes 0 and 300 becomes 255.
    EXPECT_EQ(green, 0.0f);
    EXPECT_EQ(blue, 255.0f);
    // Not-a-number has no nearest end and is stored as 0, so the whole packed colour is 0 here.
    EXPECT_EQ(BE::ConvertValueToColorParameter(NAN, 0, 0, 0), 0u);
}

} // namespace
