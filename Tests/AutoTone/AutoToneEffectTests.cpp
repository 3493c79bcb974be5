// The colour effect as a real plug-in instance on a clip: a changed active flag refreshes its controls.

#include "AnalysisFixture.h"

#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"

#include <gtest/gtest.h>

namespace {

using namespace ML::SemanticAutoTone;

// Reads the refresh count from the plug-in, so a test sees whether a notification got as far as
// the effect instance.
class AutoToneEffect : public analysisfixtures::AnalysisFixture
{
protected:
    // Looks the function up by name and calls it at once. Tests compare two readings, so the
    // starting count does not matter.
    int32_t Refreshes() const { return Call<int32_t (*)()>("AFX_SevrinParamsUIUpdateCount")(); }
};

// Refreshes are counted per entry in the list: {active, button, active} gives 2, so duplicates are
// not merged, and the button alone gives 0.
TEST_F(AutoToneEffect, EachChangedActiveFlagRefreshesTheControls)
{
    auto& clip = MakeClip();
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    const auto active = sevrin.Param(ML::kSevrinFilter_AutoToneActiveParamIndex);
    const auto button = sevrin.Param(ML::kSevrinFilter_BasicCorrectionAutoButtonIndex);

    struct Case
    {
        BE::ComponentParamList params;
        int32_t refreshes;
    };
    const Case cases[] = {
        {{}, 0},
        {{button}, 0},
        {{button, active}, 1},
        {{active, button, active}, 2},
    };
    for (const auto& entry : cases)
    {
        const int32_t before = Refreshes();
        NotifyAutoToneActiveChanged(sevrin.mComponent, entry.params);
        EXPECT_EQ(Refreshes() - before, entry.refreshes) << entry.params.size() << " changed";
    }
    // The active flag of another effect is not this effect's.
    const int32_t before = Refreshes();
    // The parameter is the colour effect's, but the component is the clip's motion effect, so
    // nothing is refreshed.
    NotifyAutoToneActiveChanged(clip.mMotion.mComponent, {active});
    EXPECT_EQ(Refreshes(), before);
    // A null component is an error once there is a changed parameter to compare; with an empty
    // list, as in the next call, it is accepted.
    EXPECT_THROW(NotifyAutoToneActiveChanged({}, {active}), zumcore::config::NullPtrException);
    NotifyAutoToneActiveChanged({}, {});
}

// Writes without an analyzer or provider, straight from parameters to keyframes to the plug-in.
TEST_F(AutoToneEffect, ResultGoesIntoThePluginsParameters)
{
    auto& clip = MakeClip();
    const auto sevrin = clip.AddEffect(ML::kMatchnameSevrin);
    MLUtils::AutoToneParams params;
    params.mSaturation = 40.0f;
    params.mBlacks = -30.0f;
    WriteAutoToneKeyframes(sevrin.mComponent, BE::Ref<BE::IExecutor>(clip.mItem), MakeAutoToneKeyframes(params));

    const auto valueOf = [&](uint32_t inIndex) {
        MF::Keyframe<double> keyframe;
        sevrin.Param(inIndex)->GetStaticValue(keyframe);
        return keyframe.GetValue();
    };
    // With the intensity slider set to 50, corrections land halfway to neutral: 100 + (40 - 100) /
    // 2 = 70, and blacks -30 / 2 = -15.
    EXPECT_DOUBLE_EQ(valueOf(ML::kSevrinFilter_AutoToneSaturationParamIndex), 70.0);
    EXPECT_DOUBLE_EQ(valueOf(ML::kSevrinFilter_AutoToneBlacksParamIndex), -15.0);
    EXPECT_DOUBLE_EQ(valueOf(ML::kSevrinFilter_BasicCorrectionAutoIntensitySliderParamIndex), 50.0);
    // The flag is a bool parameter, so the double reader above cannot be used for it.
    MF::Keyframe<bool> activeValue;
    sevrin.Param(ML::kSevrinFilter_AutoToneActiveParamIndex)->GetStaticValue(activeValue);
    EXPECT_TRUE(activeValue.GetValue());
    EXPECT_EQ(clip.mProject->GetUndoName(), u"Auto Color Adjustment");
    PumpMain();
}

} // namespace
