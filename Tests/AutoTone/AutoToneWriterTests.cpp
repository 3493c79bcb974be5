// Writing auto tone results into the colour effect: blending, the one undo step, progress without undo, the
// analytics record and the auto-button check.

#include "AutoTone/AutoToneFixture.h"

#include "Platform/Project/BackendLock.h"
#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace ML::SemanticAutoTone;
using test::StaticValue;
using zumcore::classref::InterfaceRef;

// Checks the auto tone writers by running them on the project's colour effect and reading back the
// parameters, the stored analytics record and the undo stack. SampleParams gives one set of
// analysed values, MakeAutoToneKeyframes wraps them for the writer, and ExecutorOf supplies the
// executor that commits the step. The writers that take an action only add to it, so those tests
// execute the action themselves before they read anything. The single write should be blended and
// undoable, while progress must leave no undo entry.
MLUtils::AutoToneParams SampleParams()
{
    MLUtils::AutoToneParams params;
    params.mTemperature = 20.0f;
    params.mTint = -8.0f;
    params.mExposure = 1.5f;
    params.mContrast = 12.0f;
    params.mHighlights = -40.0f;
    params.mShadows = 30.0f;
    params.mWhites = 6.0f;
    params.mBlacks = -30.0f;
    params.mSaturation = 40.0f;
    return params;
}

// Asks the track item for its executor interface. What runs through it with undo lands on the undo
// stack of the project that holds the item, which is where the tests look.
InterfaceRef<BE::IExecutor> ExecutorOf(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    return InterfaceRef<BE::IExecutor>(inTrackItem);
}

class AutoToneWriters : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each one starts from neutral values and an
    // empty undo stack.
    test::SevrinProject mProject;
};

TEST_F(AutoToneWriters, ResultIsOneUndoStepOfBlendedValues)
{
    WriteAutoToneKeyframes(mProject.component, ExecutorOf(mProject.trackItem), MakeAutoToneKeyframes(SampleParams()));

    // Half-way from the neutral value: 0 for offsets, 100 for saturation.
    struct Expected
    {
        uint32_t index;
        double value;
    };
    // Saturation 40 becomes 100 + (40 - 100) * 0.5 = 70, and exposure 1.5 becomes 0 + 1.5 * 0.5 =
    // 0.75. SampleParams holds nothing for the intensity slider; the write itself moves it from
    // 100 to 50.
    const Expected expected[] = {
        {ML::kSevrinFilter_AutoToneTemperatureParamIndex, 10.0},
        {ML::kSevrinFilter_AutoToneTintParamIndex, -4.0},
        {ML::kSevrinFilter_AutoToneExposureParamIndex, 0.75},
        {ML::kSevrinFilter_AutoToneContrastParamIndex, 6.0},
        {ML::kSevrinFilter_AutoToneHighlightsParamIndex, -20.0},
        {ML::kSevrinFilter_AutoToneShadowsParamIndex, 15.0},
        {ML::kSevrinFilter_AutoToneWhitesParamIndex, 3.0},
        {ML::kSevrinFilter_AutoToneBlacksParamIndex, -15.0},
        {ML::kSevrinFilter_AutoToneSaturationParamIndex, 70.0},
        {ML::kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex, 50.0},
    };
    for (const auto& entry : expected)
        EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, entry.index), entry.value) << "param " << entry.index;
    EXPECT_TRUE(StaticValue<bool>(mProject.component, ML::kSevrinFilter_AutoToneActiveParamIndex));

    // The record keeps the values as analysed.
    const auto record = test::StoredAnalytics(mProject.component);
    EXPECT_DOUBLE_EQ(record.mSaturation, 40.0);
    EXPECT_DOUBLE_EQ(record.mTemperature, 20.0);
    EXPECT_DOUBLE_EQ(record.mBlacks, -30.0);
    EXPECT_DOUBLE_EQ(record.mHighlights, -40.0);
    EXPECT_TRUE(record.mAnalyzed);
    // No record existed before this write, so 1 alone does not tell whether the count is set or
    // raised; the test with an earlier record settles that.
    EXPECT_EQ(record.mApplyCount, 1);

    EXPECT_EQ(mProject.project->GetUndoName(), u"Auto Color Adjustment");
    // One undo has to take back the values, the active flag and the record together. If any of
    // them had been committed as a step of its own, CanUndo would still be true on the next line.
    ASSERT_TRUE(mProject.project->Undo());
    EXPECT_FALSE(mProject.project->CanUndo());
    for (const auto& entry : expected)
    {
        // Saturation and the intensity slider rest at 100, the other listed parameters at 0.
        const double before = entry.index == ML::kSevrinFilter_AutoToneSaturationParamIndex ||
                                      entry.index == ML::kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex
                                  ? 100.0
                                  : 0.0;
        EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, entry.index), before) << "param " << entry.index;
    }
    EXPECT_FALSE(StaticValue<bool>(mProject.component, ML::kSevrinFilter_AutoToneActiveParamIndex));
    // Undo brings back an empty blob, not a serialised default record, so an effect that was never
    // analysed is recognised by size 0.
    EXPECT_EQ(
        StaticValue<MF::BinaryData>(mProject.component, ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex).GetSize(),
        0u);
}

TEST_F(AutoToneWriters, WrittenValueReplacesKeyframes)
{
    const auto param = mProject.component->GetParam(ML::kSevrinFilter_AutoToneTintParamIndex);
    const InterfaceRef<BE::IComponentParamEditor> editor(param);
    auto setup = BE::CreateCompoundAction();
    setup->AddAction(editor->CreateSetTimeVaryingAction(true));
    // Three keyframes whose values equal their frame numbers, 0, 10 and 40. The -4 expected at the
    // end is half of the analysed -8 and matches none of them, so it can come only from the write.
    for (int64_t frame : {0, 10, 40})
    {
        MF::Keyframe<double> keyframe;
        keyframe.SetTime(frame * test::SevrinProject::kFrame);
        keyframe.SetValue(double(frame));
        setup->AddAction(editor->CreateSetKeyframeAction(keyframe, true));
    }
    BE::ExecuteActionWithoutUndo(ExecutorOf(mProject.trackItem), InterfaceRef<BE::IAction>(setup), true);
    ASSERT_EQ(param->GetKeyframeCount(), 3u);

    WriteAutoToneKeyframes(mProject.component, ExecutorOf(mProject.trackItem), MakeAutoToneKeyframes(SampleParams()));

    // The write must also turn time variation off, since the result is one static value for the
    // whole clip.
    EXPECT_EQ(param->GetKeyframeCount(), 0u);
    EXPECT_FALSE(param->IsTimeVarying());
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneTintParamIndex), -4.0);
}

TEST_F(AutoToneWriters, ParameterOfAnotherTypeIsSkippedAndTheRestWritten)
{
    // The tint as a float and the active flag as a double: neither can hold what the writer has for it.
    auto params = test::SevrinParams();
    params[ML::kSevrinFilter_AutoToneTintParamIndex] = BE::ParamSpec::Of(u"Tint", 0.0f);
    params[ML::kSevrinFilter_AutoToneActiveParamIndex] = BE::ParamSpec::Of(u"Auto Tone Active", 0.0);
    const auto odd = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(mProject.trackItem),
                                      ML::kMatchnameSevrin.c_str(), u"Sevrin", params);

    WriteAutoToneKeyframes(odd, ExecutorOf(mProject.trackItem), MakeAutoToneKeyframes(SampleParams()));

    // A type mismatch is neither converted nor treated as an error: both parameters keep their
    // starting 0, while saturation still goes from 100 to 70 and the step is still committed under
    // its name.
    EXPECT_EQ(StaticValue<float>(odd, ML::kSevrinFilter_AutoToneTintParamIndex), 0.0f);
    EXPECT_DOUBLE_EQ(StaticValue<double>(odd, ML::kSevrinFilter_AutoToneActiveParamIndex), 0.0);
    EXPECT_DOUBLE_EQ(StaticValue<double>(odd, ML::kSevrinFilter_AutoToneSaturationParamIndex), 70.0);
    EXPECT_EQ(mProject.project->GetUndoName(), u"Auto Color Adjustment");

    // The exported writers skip the same way.
    auto action = BE::CreateCompoundAction();
    // Four calls that must add nothing: a bool for a double parameter, a double for a float
    // parameter, the index 99, and a null component.
    WriteSevrinBoolParamKeyframe(odd, true, ML::kSevrinFilter_AutoToneActiveParamIndex, action);
    WriteSevrinDoubleParamKeyframe(odd, 1.0, ML::kSevrinFilter_AutoToneTintParamIndex, action);
    WriteSevrinDoubleParamKeyframe(odd, 1.0, 99, action);
    WriteSevrinDoubleParamKeyframe({}, 1.0, ML::kSevrinFilter_AutoToneTintParamIndex, action);
    EXPECT_TRUE(action->IsEmpty());
    // The counter-check: a bool for a bool parameter does add to the same action, so the emptiness
    // above comes from the refusals.
    WriteSevrinBoolParamKeyframe(mProject.component, true, ML::kSevrinFilter_BasicCorrectionAutoButtonIndex, action);
    EXPECT_FALSE(action->IsEmpty());
}

TEST_F(AutoToneWriters, WithoutExecutorNothingChanges)
{
    // A null executor makes the write end quietly, without a throw: saturation keeps its neutral
    // 100 and no undo step appears.
    WriteAutoToneKeyframes(mProject.component, {}, MakeAutoToneKeyframes(SampleParams()));
    EXPECT_DOUBLE_EQ(StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneSaturationParamIndex), 100.0);
    EXPECT_FALSE(mProject.project->CanUndo());
}

TEST_F(AutoToneWriters, MissingAnalyticsParameterFailsTheWholeStep)
{
    auto params = test::SevrinParams();
    // Cuts the list just before the analytics parameter. The lower indexes keep their places, so
    // the slider can still be read below.
    params.resize(ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex);
    const auto shortEffect = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(mProject.trackItem),
                                              ML::kMatchnameSevrin.c_str(), u"Sevrin", params);

    // Unlike a parameter of the wrong type, a missing analytics parameter is an error that reaches
    // the caller. The slider still at 100 shows that no part of the step was committed before the
    // throw.
    EXPECT_THROW(
        WriteAutoToneKeyframes(shortEffect, ExecutorOf(mProject.trackItem), MakeAutoToneKeyframes(SampleParams())),
        zumcore::config::NullPtrException);
    EXPECT_DOUBLE_EQ(StaticValue<double>(shortEffect, ML::kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex),
                     100.0);
    EXPECT_FALSE(mProject.project->CanUndo());
    // The upgrade lock was given back.
    EXPECT_FALSE(BE::GetBackendUpgradeLock().IsHeld());
}

TEST_F(AutoToneWriters, AnalyticsRecordKeepsWhatItDoesNotSet)
{
    BE::Analytics::AutoToneAnalyticsData earlier;
    earlier.mApplyCount = 7;
    earlier.mTint = 3.0;
    const auto json = BE::Analytics::GetSerializedJSON(earlier);
    auto seed = BE::CreateCompoundAction();
    // The record is stored as raw UTF-16 bytes. size() counts code units, so it is multiplied by
    // sizeof(char16_t) to give the length in bytes.
    WriteSevrinParamKeyframe<MF::BinaryData>(mProject.component,
                                             MF::BinaryData(json.data(), json.size() * sizeof(char16_t)),
                                             ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex, seed);
    BE::ExecuteActionWithoutUndo(ExecutorOf(mProject.trackItem), InterfaceRef<BE::IAction>(seed), true);

    auto action = BE::CreateCompoundAction();
    UpdateAutoToneAnalyticsData(mProject.component, MakeAutoToneKeyframes(SampleParams()), action);
    BE::ExecuteActionWithoutUndo(ExecutorOf(mProject.trackItem), InterfaceRef<BE::IAction>(action), true);

    const auto record = test::StoredAnalytics(mProject.component);
    // The record takes the analysed -8 in place of the earlier 3, not the blended -4. The apply
    // count goes from 7 to 1, not to 8: it is set, not raised.
    EXPECT_DOUBLE_EQ(record.mTint, -8.0);
    EXPECT_EQ(record.mApplyCount, 1);
    EXPECT_TRUE(record.mAnalyzed);
    // UTF-16 text without terminator: an even count of bytes, the last one no zero code unit.
    const auto bytes =
        StaticValue<MF::BinaryData>(mProject.component, ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex);
    ASSERT_EQ(bytes.GetSize() % 2, 0u);
    // The closing brace is the code unit 0x007D, stored low byte first as 7D 00. The final zero is
    // therefore the high byte of the brace and no terminator.
    EXPECT_EQ(bytes.GetData()[bytes.GetSize() - 2], '}');
    EXPECT_EQ(bytes.GetData()[bytes.GetSize() - 1], 0);
}

TEST_F(AutoToneWriters, ProgressInRangeIsWrittenWithoutUndo)
{
    struct Case
    {
        float progress;
        bool written;
    };
    // The literal 1.0000001f is the next float above 1, about 1.00000012. It passes, so the upper
    // bound allows for rounding, while 1.01 and -0.01 are refused, as are NaN and infinity.
    const Case cases[] = {
        {0.5f, true},   {1.0000001f, true},
        {0.0f, true},   {-0.01f, false},
        {1.01f, false}, {std::numeric_limits<float>::quiet_NaN(), false},
        {-1.0f, false}, {std::numeric_limits<float>::infinity(), false},
    };
    for (const auto& entry : cases)
    {
        // A value outside the accepted range, so finding it again means that nothing was written.
        // It is put back in each round, or the value of an earlier round would pass for a write.
        constexpr double kUnset = -7.0;
        auto reset = BE::CreateCompoundAction();
        WriteSevrinParamKeyframe<double>(mProject.component, kUnset, ML::kSevrinFilter_AutoToneProgressParamIndex,
                                         reset);
        BE::ExecuteActionWithoutUndo(ExecutorOf(mProject.trackItem), InterfaceRef<BE::IAction>(reset), true);

        SetAutoToneProgress(mProject.component, ExecutorOf(mProject.trackItem), entry.progress);
        const double stored = StaticValue<double>(mProject.component, ML::kSevrinFilter_AutoToneProgressParamIndex);
        EXPECT_EQ(stored != kUnset, entry.written) << entry.progress;
        if (entry.written)
        {
            // What is accepted is stored as it came: 1.0000001f is not clamped to 1.
            EXPECT_DOUBLE_EQ(stored, double(entry.progress));
        }
    }
    EXPECT_FALSE(mProject.project->CanUndo());
}

TEST_F(AutoToneWriters, AutoButtonCountsOnlyWhenPressed)
{
    const auto button = mProject.component->GetParam(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex);
    const auto other = mProject.component->GetParam(ML::kSevrinFilter_AutoToneTintParamIndex);
    // Same index as the button above, but owned by the master clip's component.
    const auto foreignButton = mProject.masterComponent->GetParam(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex);
    auto press = [&](const InterfaceRef<BE::IComponent>& inComponent, bool inValue) {
        auto action = BE::CreateCompoundAction();
        WriteSevrinBoolParamKeyframe(inComponent, inValue, ML::kSevrinFilter_BasicCorrectionAutoButtonIndex, action);
        BE::ExecuteActionWithoutUndo(ExecutorOf(mProject.trackItem), InterfaceRef<BE::IAction>(action), true);
    };

    press(mProject.component, false);
    press(mProject.masterComponent, true);
    // Being in the change list is not enough while the stored value is false. In the next check
    // the listed button is pressed, but it belongs to another component and does not count.
    EXPECT_FALSE(IsAutoButtonActivated(mProject.component, {other, button}));
    EXPECT_FALSE(IsAutoButtonActivated(mProject.component, {other, foreignButton}));
    press(mProject.component, true);
    EXPECT_TRUE(IsAutoButtonActivated(mProject.component, {other, button}));
    // The button is still pressed here, but the change list does not name it. Both conditions have
    // to hold.
    EXPECT_FALSE(IsAutoButtonActivated(mProject.component, {other}));
    EXPECT_FALSE(IsAutoButtonActivated({}, {button}));
    // The read lock must not stay held after any of these calls, the one with a null component
    // included.
    EXPECT_FALSE(BE::GetBackendReadLock().IsHeld());
}

} // namespace
