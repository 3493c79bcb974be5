// The fixture's effects must reach the project with the value types the analysis writers check; a writer that
// finds another type writes nothing, so a wrong type here would hide every result.

#include "AnalysisFixture.h"

#include "Platform/Project/Component.h"

#include <gtest/gtest.h>

using namespace analysisfixtures;

namespace {

class AnalysisFixtureTests : public AnalysisFixture
{};

// The result holds one type per parameter in index order, so comparing two of these vectors checks
// the number of parameters as well as their types.
std::vector<MF::ParamValueType> ValueTypes(const BE::IComponent& inComponent)
{
    std::vector<MF::ParamValueType> types;
    for (size_t i = 0; i < inComponent.GetParamCount(); ++i)
        types.push_back(inComponent.GetParam(i)->GetValueType());
    return types;
}

constexpr MF::ParamValueType kBool = MF::kParamValueType_Bool;
constexpr MF::ParamValueType kInt = MF::kParamValueType_Int32;
constexpr MF::ParamValueType kFloat = MF::kParamValueType_Float;
constexpr MF::ParamValueType kDouble = MF::kParamValueType_Double;
constexpr MF::ParamValueType kPoint = MF::kParamValueType_Point;
constexpr MF::ParamValueType kBinary = MF::kParamValueType_BinaryData;

} // namespace

TEST_F(AnalysisFixtureTests, EffectsCarryTheLayoutsAndValueTypesTheWritersExpect)
{
    Clip& clip = MakeClip();
    const Effect reframe = clip.AddEffect(ML::kMatchnameAutoReframe);
    const Effect sevrin = clip.AddEffect(ML::kMatchnameSevrin);

    // The length comes from the hash parameter's index, so the comparison below also requires that
    // parameter to be the effect's last. An index not assigned below keeps the enum's zero value,
    // so a parameter added to the layout needs its own line here.
    std::vector<MF::ParamValueType> reframeTypes(ML::kAutoReframeFilter_TrackItemParamsHashIndex + 1);
    reframeTypes[ML::kAutoReframeFilter_AnalyzeButtonIndex] = kBool;
    reframeTypes[ML::kAutoReframeFilter_MotionPresetIndex] = kInt;
    reframeTypes[ML::kAutoReframeFilter_AdjustFramingCheckboxIndex] = kBool;
    reframeTypes[ML::kAutoReframeFilter_PositionIndex] = kPoint;
    reframeTypes[ML::kAutoReframeFilter_ScaleHeightIndex] = kFloat;
    reframeTypes[ML::kAutoReframeFilter_ScaleUniformIndex] = kBool;
    reframeTypes[ML::kAutoReframeFilter_RotationIndex] = kFloat;
    reframeTypes[ML::kAutoReframeFilter_AnchorIndex] = kPoint;
    reframeTypes[ML::kAutoReframeFilter_GeneratedPositionIndex] = kPoint;
    reframeTypes[ML::kAutoReframeFilter_GeneratedScaleIndex] = kFloat;
    reframeTypes[ML::kAutoReframeFilter_UserPositionIndex] = kPoint;
    reframeTypes[ML::kAutoReframeFilter_UserScaleOverrideIndex] = kFloat;
    reframeTypes[ML::kAutoReframeFilter_UserStaticTransformIndex] = kPoint;
    reframeTypes[ML::kAutoReframeFilter_TrackItemParamsHashIndex] = kBinary;
    EXPECT_EQ(ValueTypes(*reframe.mComponent), reframeTypes);

    // Double is the fill value here and only the exceptions are assigned. A new parameter of
    // another type before the blacks parameter would shift the indices and has to be listed as
    // well.
    std::vector<MF::ParamValueType> sevrinTypes(ML::kSevrinFilter_AutoToneBlacksParamIndex + 1, kDouble);
    sevrinTypes[ML::kSevrinFilter_BasicCorrectionAutoButtonIndex] = kBool;
    sevrinTypes[ML::kSevrinFilter_AutoToneActiveParamIndex] = kBool;
    sevrinTypes[ML::kSevrinFilter_AutoToneAnalyticsDataParamIndex] = kBinary;
    EXPECT_EQ(ValueTypes(*sevrin.mComponent), sevrinTypes);

    // Motion is given by position, not by named index: seven parameters in exactly this order.
    EXPECT_EQ(ValueTypes(*clip.mMotion.mComponent),
              (std::vector{kPoint, kFloat, kFloat, kBool, kFloat, kPoint, kFloat}));
    // Loading and setting up the effects reported nothing.
    EXPECT_EQ(mErrors, 0);
    EXPECT_EQ(mCrashes, 0);
}

TEST_F(AnalysisFixtureTests, EffectsSitOnTheClipsChainBehindMotion)
{
    Clip& clip = MakeClip();
    const Effect reframe = clip.AddEffect(ML::kMatchnameAutoReframe);
    // One effect was added, so the chain holds two components: motion at index 0 and the effect
    // after it.
    const auto chain = clip.Owner()->GetComponentChain();
    ASSERT_EQ(chain->GetComponentCount(), 2u);
    // Objects are compared by address here and below. The chain, the component and the filter have
    // to lead back to the same instances the fixture holds, not to equal copies.
    EXPECT_EQ(chain->GetComponent(0).GetObject(), clip.mMotion.mComponent.GetObject());
    EXPECT_TRUE(clip.mMotion.mComponent->IsIntrinsic());
    EXPECT_EQ(chain->FindComponent(ML::kMatchnameAutoReframe).GetObject(), reframe.mComponent.GetObject());
    EXPECT_EQ(reframe.mComponent->GetVideoFilter().GetObject(), reframe.mFilter.GetObject());
    EXPECT_EQ(reframe.mFilter->GetTrackItem().GetObject(), clip.mItem.GetObject());

    // Written values are what the component reads back, in the parameter's own type.
    MF::Keyframe<MF::PointValue> point;
    // This test sets no position itself, so the centre point is what the effect holds once
    // AddEffect has returned. The typed keyframe matches the point type checked in the layout
    // test.
    reframe.Param(ML::kAutoReframeFilter_PositionIndex)->GetValue(TickTime(), 0, point);
    EXPECT_EQ(point.GetValue(), (MF::PointValue{0.5, 0.5}));
}

TEST_F(AnalysisFixtureTests, ProvidersAnswerOnlyWhenTheTestDoes)
{
    // The provider is made from its class ID alone and then asked for the face detection
    // interface, the way a caller that knows only the ID gets it. The assertion guards the calls
    // below against an empty reference.
    RegisterProviders();
    auto made = zumcore::classref::CreateClassInstanceRef(kTestFaceDetectionProviderClassID);
    InterfaceRef<ML::FaceDetection::IFaceDetectionAPIProvider> provider(made);
    ASSERT_TRUE(provider);
    // Both requests are left open on purpose, so that they can be ended out of order. Requests
    // count from 0 in call order: index 0 is the one at tick 1, index 1 the one at tick 2.
    auto first = provider->DetectFaces({}, TickTime(1));
    auto second = provider->DetectFaces({}, TickTime(2));
    EXPECT_FALSE(first.IsReady());
    // Answers the second request only. The first must stay pending, which shows that an answer
    // goes to its own request and not to the oldest one. The third number of the face is its
    // width, read back as 3.
    Providers().mFaceDetection.Answer(1, {{1.0f, 2.0f, 3.0f, 4.0f, 0.5f}});
    EXPECT_FALSE(first.IsReady());
    ASSERT_TRUE(second.IsReady());
    EXPECT_EQ(second.Get().at(0).mWidth, 3.0f);
    EXPECT_EQ(Providers().mFaceDetection.RequestAt(0).mTime, TickTime(1));
    // A dropped request ends its future with an exception, so a caller waiting on it wakes up
    // instead of waiting for an answer that will not come.
    Providers().mFaceDetection.Drop(0);
    EXPECT_TRUE(first.GetException());
}
