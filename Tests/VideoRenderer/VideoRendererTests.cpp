#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Platform/VideoRenderer/VideoRenderer.h"

#include <boost/smart_ptr/make_shared_object.hpp>
#include <gtest/gtest.h>

#include <set>

using namespace zumcore;
using classref::InterfaceRef;

TEST(VideoRenderer, StartsAndStopsRepeatedly)
{
    EXPECT_EQ(ML::VideoRenderer::Initialize(), 0);
    EXPECT_EQ(ML::VideoRenderer::Initialize(), 0);
    EXPECT_EQ(ML::VideoRenderer::Shutdown(), 0);
    EXPECT_EQ(ML::VideoRenderer::Shutdown(), 0);
}

TEST(VideoRenderer, AnalysisFunctionIsKeptUntilReset)
{
    int calls = 0;
    ML::SetFilterAnalysisFxn([&calls](const InterfaceRef<BE::ITrackItem>& inTrackItem) {
        EXPECT_TRUE(inTrackItem.IsEmpty());
        ++calls;
    });
    ML::FilterAnalysisFxn installed = ML::GetFilterAnalysisFxn();
    ASSERT_TRUE(installed);
    installed({});
    EXPECT_EQ(calls, 1);

    ML::ResetFilterAnalysisFxn();
    EXPECT_FALSE(ML::GetFilterAnalysisFxn());
    installed({});
    EXPECT_EQ(calls, 2) << "a copy taken before the reset still runs";
}

TEST(VideoRenderer, GraphicsCallbackIsSharedUntilReset)
{
    auto callback = boost::make_shared<ML::GraphicsTransformCallback>(
        [](const InterfaceRef<BE::ITrackItem>&) { return InterfaceRef<BE::IGraphicsTransform>(); });
    ML::SetGraphicsTransformCallback(callback);
    EXPECT_EQ(ML::GetGraphicsTransformCallback(), callback);

    ML::ResetGraphicsCallback();
    EXPECT_FALSE(ML::GetGraphicsTransformCallback());
    EXPECT_EQ(callback.use_count(), 1) << "the reset releases the renderer's share";

    ML::SetGraphicsTransformCallback(boost::make_shared<ML::GraphicsTransformCallback>());
    EXPECT_FALSE(ML::GetGraphicsTransformCallback()) << "an empty function counts as none";
}

TEST(VideoRenderer, MatchNamesAreDistinct)
{
    const utility::ImmutableString* names[] = {
        &ML::kMatchnameMotion,
        &ML::kMatchnameOpacity,
        &ML::kMatchnameText,
        &ML::kMatchnameShape,
        &ML::kMatchnameClip,
        &ML::kMatchnameGraphicGroup,
        &ML::kMatchnameGraphicSubGroup,
        &ML::kMatchnameCapsule,
        &ML::kMatchnameMask,
        &ML::kMatchnameProcamp,
        &ML::kMatchnameQuellor,
        &ML::kMatchnameSevrin,
        &ML::kMatchnameAutoReframe,
        &ML::kMatchnameSubjectSelectMask,
        &ML::kZatimMatchName,
        &ML::kMatchnameVRChromaLeaks,
        &ML::kMatchnameVRChromaticAberration,
        &ML::kMatchnameVRColorGradient,
        &ML::kMatchnameVRDenoise,
        &ML::kMatchnameVRDigitalGlitch,
        &ML::kMatchnameVRFractalNoise,
        &ML::kMatchnameVRGaussianBlur,
        &ML::kMatchnameVRGlow,
        &ML::kMatchnameVRGradientWipe,
        &ML::kMatchnameVRIrisWipe,
        &ML::kMatchnameVRLightLeaks,
        &ML::kMatchnameVRLightRays,
        &ML::kMatchnameVRMobius,
        &ML::kMatchnameVRProject2D,
        &ML::kMatchnameVRRandomBlocks,
        &ML::kMatchnameVRRotateSphere,
        &ML::kMatchnameVRSharpen,
        &ML::kMatchnameVRSphericalBlur,
        &ML::kMatchnameVRProjection,
    };
    std::set<std::string> texts;
    for (const utility::ImmutableString* name : names)
    {
        EXPECT_FALSE(name->IsEmpty());
        EXPECT_TRUE(texts.insert(name->ToString()).second) << name->c_str();
    }
    EXPECT_EQ(utility::ImmutableString(ML::kMatchnameMotion.View()), ML::kMatchnameMotion)
        << "a name built from the same text is the same match name";
}

TEST(VideoRenderer, MotionAndGroupsShareTheTransformLayout)
{
    struct Row
    {
        uint32_t mMotion, mGroup, mSubGroup, mExpected;
    };
    const Row rows[] = {
        {ML::kMotionFilter_PositionIndex, ML::kGraphicGroupFilter_PositionIndex,
         ML::kGraphicSubGroupFilter_PositionIndex, 0},
        {ML::kMotionFilter_ScaleHeightIndex, ML::kGraphicGroupFilter_VScaleIndex,
         ML::kGraphicSubGroupFilter_VScaleIndex, 1},
        {ML::kMotionFilter_ScaleWidthIndex, ML::kGraphicGroupFilter_HScaleIndex, ML::kGraphicSubGroupFilter_HScaleIndex,
         2},
        {ML::kMotionFilter_ScaleUniformIndex, ML::kGraphicGroupFilter_ScaleLockIndex,
         ML::kGraphicSubGroupFilter_ScaleLockIndex, 3},
        {ML::kMotionFilter_RotationIndex, ML::kGraphicGroupFilter_RotationIndex,
         ML::kGraphicSubGroupFilter_RotationIndex, 4},
        {ML::kMotionFilter_AnchorIndex, ML::kGraphicGroupFilter_AnchorIndex, ML::kGraphicSubGroupFilter_AnchorIndex, 5},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.mMotion, row.mExpected);
        EXPECT_EQ(row.mGroup, row.mExpected);
        EXPECT_EQ(row.mSubGroup, row.mExpected);
    }
    EXPECT_EQ(ML::kMotionFilter_AntiFlickerFilterIndex, 6u);
    EXPECT_EQ(ML::kGraphicGroupFilter_PinToLeftParamIndex, 7u);
    EXPECT_EQ(ML::kGraphicSubGroupFilter_PinToLeftParamIndex, 7u);
    EXPECT_LT(ML::kGraphicGroupFilter_PinParentRotationParamIndex, ML::kMotionFilter_NumOfParameters)
        << "Motion carries every parameter a group lookup reads";
}
