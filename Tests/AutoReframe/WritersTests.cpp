// What reframing writes into the effect: the scale in percent with the user's override, uniform scaling, a
// centred anchor, the generated path as frame positions, and the track item's mark, each set of writes one step
// that cannot be undone. A keyframed parameter is made static first.

#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"
#include "Tests/AutoReframe/ReframeProject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ReframeTest;
using ML::AutoReframe::PositionKeyframes;

TEST(AutoReframeWriters, WriteScaleStoresPercentWithTheUserOverride)
{
    struct Case
    {
        float mOverride;
        float mScaleHeight;
    };
    for (const Case c : {Case{100.0f, 177.78f}, Case{110.0f, 195.558f}})
    {
        ReframeProject project;
        project.Set(ML::kAutoReframeFilter_UserScaleOverrideIndex, c.mOverride);
        ML::AutoReframe::WriteScale(1.7778f, project.mItem);
        EXPECT_NEAR(project.Value<float>(ML::kAutoReframeFilter_GeneratedScaleIndex), 177.78f, 1e-3f);
        EXPECT_NEAR(project.Value<float>(ML::kAutoReframeFilter_ScaleHeightIndex), c.mScaleHeight, 1e-3f);
        EXPECT_TRUE(project.Value<bool>(ML::kAutoReframeFilter_ScaleUniformIndex));
        EXPECT_TRUE(project.Reframed());
        EXPECT_FALSE(project.mProject->CanUndo());
        EXPECT_FALSE(BE::GetBackendUpgradeLock().IsHeld());
    }
}

TEST(AutoReframeWriters, KeyframedScaleHeightBecomesStatic)
{
    ReframeProject project;
    project.Set(ML::kAutoReframeFilter_ScaleHeightIndex, 50.0f, 0, true);
    project.Set(ML::kAutoReframeFilter_ScaleHeightIndex, 80.0f, kSecond, true);
    ML::AutoReframe::WriteScale(2.0f, project.mItem);
    const BE::Ref<BE::IComponentParam> scale = project.Param(ML::kAutoReframeFilter_ScaleHeightIndex);
    EXPECT_FALSE(scale->IsTimeVarying());
    EXPECT_EQ(scale->GetKeyframeCount(), 0u);
    EXPECT_FLOAT_EQ(project.Value<float>(ML::kAutoReframeFilter_ScaleHeightIndex), 200.0f);
}

TEST(AutoReframeWriters, ResultsBecomeFramePositionsAndAScaleWithoutOverride)
{
    ReframeProject project;
    project.Set(ML::kAutoReframeFilter_UserScaleOverrideIndex, 110.0f);
    const PositionKeyframes offsets = {At(0, {0.0, 0.0}), At(1, {-0.1, 0.05})};
    ML::AutoReframe::WriteAutoReframeResults(offsets, 1.5f, project.mItem);

    const PositionKeyframes stored = project.Keyframes(ML::kAutoReframeFilter_GeneratedPositionIndex);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].GetTime(), 0);
    EXPECT_EQ(stored[0].GetValue(), (MF::PointValue{0.5, 0.5}));
    EXPECT_EQ(stored[1].GetTime(), kSecond);
    EXPECT_DOUBLE_EQ(stored[1].GetValue().x, 0.4);
    EXPECT_DOUBLE_EQ(stored[1].GetValue().y, 0.55);
    EXPECT_FLOAT_EQ(project.Value<float>(ML::kAutoReframeFilter_ScaleHeightIndex), 150.0f);
    EXPECT_EQ(project.Value<MF::PointValue>(ML::kAutoReframeFilter_AnchorIndex), (MF::PointValue{0.5, 0.5}));
    EXPECT_TRUE(project.Value<bool>(ML::kAutoReframeFilter_ScaleUniformIndex));
    EXPECT_TRUE(project.Reframed());

    // A later result replaces the path; an empty one leaves it animated with no keyframes.
    ML::AutoReframe::WriteAutoReframeResults({}, 1.5f, project.mItem);
    EXPECT_TRUE(project.Param(ML::kAutoReframeFilter_GeneratedPositionIndex)->IsTimeVarying());
    EXPECT_TRUE(project.Keyframes(ML::kAutoReframeFilter_GeneratedPositionIndex).empty());
    EXPECT_FALSE(project.mProject->CanUndo());
}

TEST(AutoReframeWriters, ItemWithoutTheEffectOnlyGetsItsMark)
{
    ReframeProject project({1920, 1080}, {1920, 1080}, false);
    ML::AutoReframe::WriteAutoReframeResults({At(0)}, 1.5f, project.mItem);
    EXPECT_TRUE(project.Reframed());
}

TEST(AutoReframeWriters, ParameterOfAnotherTypeIsLeftAlone)
{
    // An effect whose scale height holds a double: the float write is skipped, the others go on.
    ReframeProject project({1920, 1080}, {1920, 1080}, false);
    std::vector<BE::ParamSpec> specs = AutoReframeParams();
    specs[ML::kAutoReframeFilter_ScaleHeightIndex] = BE::ParamSpec::Of(u"Scale", 100.0);
    project.mComponent = BE::AddComponent(BE::Ref<BE::IComponentOwner>(project.mItem), ML::kMatchnameAutoReframe.View(),
                                          u"Auto Reframe", specs);
    ML::AutoReframe::WriteAutoReframeResults({}, 1.5f, project.mItem);
    EXPECT_DOUBLE_EQ(project.Value<double>(ML::kAutoReframeFilter_ScaleHeightIndex), 100.0);
    EXPECT_TRUE(project.Value<bool>(ML::kAutoReframeFilter_ScaleUniformIndex));
}

} // namespace
