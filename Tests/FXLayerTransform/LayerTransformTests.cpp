// The transform of Motion, the graphic group and sub-groups rebuilt from their parameters, the matrices between an
// effect's layer and its sequence, and a plug-in from disk converting points through the event callbacks and the
// graphic animation suite.

#include "FXLayerTransform/Plugins/GraphicProbe.h"
#include "GraphicsFixture.h"
#include "Support/CapturedLog.h"

#include "API/Inc/Plugin/EffectExtras.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/System/Library.h"
#include "Src/Effect/RelativeTransformData.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/FXSupport/FXMatrix3.h"
#include "Src/FXSupport/Suites/GraphicAnimationSuites.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/PinnedParams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

// The ids differ from one another and from 0, because layer 0 with the group flag asks
// EvaluateLayerTransform for the root group. ProbedEffect nests layer 1 in sub-group 3, and
// sub-group 3 in sub-group 4.
constexpr uint32_t kLayer = 1;
constexpr uint32_t kInner = 3;
constexpr uint32_t kOuter = 4;
constexpr uint32_t kRootGroup = 9;
// One pixel in 16.16 fixed point: 5 * kOne is 5.0, while a bare 5 in a KX_FixedPoint is 5/65536 of
// a pixel.
constexpr int32_t kOne = 65536;

/// An effect on a graphic's track item, as a call of the effect sees its block.
class LayerEffect : public ::testing::Test
{
protected:
    // Runs once per test suite, so the derived ProbedEffect repeats it together with its teardown.
    // A failed Initialize returns from here before the factory is registered.
    static void SetUpTestSuite()
    {
        ASSERT_GE(KRXWrapper::Initialize(), 0);
        BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
            zumcore::classref::MakeShared<ML::GraphicsTransformOperatorFactory>()));
    }
    static void TearDownTestSuite()
    {
        // Undoes the setup in reverse: the registration is emptied while the runtime is still
        // initialised.
        BE::RegisterGraphicsTransformOperatorFactory({});
        KRXWrapper::Terminate();
    }

    // The default ratio gives TEST_F the constructor without arguments that it needs, and lets
    // ProbedEffect pass its own. Layer and frame start with equal rectangles, so conversions
    // between source and frame change nothing until a test alters one of them. The current time is
    // zero, which is also where the tests put their keys.
    explicit LayerEffect(zummediatypes::PixelAspectRatio inRatio = {1, 1}) : mGraphic({.mPixelAspectRatio = inRatio})
    {
        mEffect.SetTrackItem(mGraphic.Item());
        mEffect.SetLayerRect({0, 0, 1920, 1080});
        mEffect.SetFrameRect({0, 0, 1920, 1080});
        mEffect.SetCurrentTime(TickTime(), TickTime());
    }

    // Evaluates afresh on every call, so a test can add a component and call it again to see the
    // change. A result kept from an earlier call does not follow.
    ML::FXLayerTransform Motion() const { return ML::EvaluateLayerTransform(mEffect, false, 0); }

    // Must stay ahead of mEffect: members are destroyed in reverse order, so the reference goes
    // before the graphic whose item it was given.
    Graphic mGraphic;
    ML::FXEffectReference mEffect;
};

TEST_F(LayerEffect, MotionIsReadWithItsRotationNormalisedAndItsAntiFlickerClamped)
{
    EXPECT_EQ(Motion().mAnchor, (PointT<double>{0.5, 0.5})) << "no Motion: the defaults";
    EXPECT_EQ(Motion().mScale, (PointT<double>{1.0, 1.0}));

    LayerValues values;
    values.mPosition = {0.25, 0.75};
    values.mAnchor = {0.1, 0.2};
    values.mVScale = 80.0f;
    // Differs from the height on purpose. The scale lock is still on here, so the 40 must be
    // ignored and both axes come out as 80 / 100 = 0.8.
    values.mHScale = 40.0f;
    // Negative angles are brought into the positive turn: -90 + 360 = 270.
    values.mRotation = -90.0f;
    auto first = mGraphic.AddMotion(values);
    // The key lies above the range, so 1.7 has to come back as 1.0; the second Motion tests the
    // lower end, where -0.2 becomes 0.0.
    graphicsfixtures::Animate<double>(first, ML::kMotionFilter_AntiFlickerFilterIndex, {{TickTime(), 1.7}});
    ML::FXLayerTransform motion = Motion();
    EXPECT_EQ(motion.mPosition, values.mPosition);
    EXPECT_EQ(motion.mAnchor, values.mAnchor);
    EXPECT_DOUBLE_EQ(motion.mScale.y, 0.8);
    EXPECT_DOUBLE_EQ(motion.mScale.x, 0.8) << "uniform scale follows the height";
    EXPECT_EQ(motion.mRotation, 270.0f);
    EXPECT_EQ(motion.mAntiFlicker, 1.0f);

    // With the lock off the width counts for itself, 40 / 100 = 0.4.
    values.mScaleLock = false;
    // More than one whole turn is removed: 725 - 2 * 360 = 5.
    values.mRotation = 725.0f;
    // The first Motion stays on the item, so the values read next also show which of the two is
    // used.
    auto later = mGraphic.AddMotion(values);
    graphicsfixtures::Animate<double>(later, ML::kMotionFilter_AntiFlickerFilterIndex, {{TickTime(), -0.2}});
    motion = Motion();
    EXPECT_DOUBLE_EQ(motion.mScale.x, 0.4) << "the later Motion wins";
    EXPECT_FLOAT_EQ(motion.mRotation, 5.0f);
    EXPECT_EQ(motion.mAntiFlicker, 0.0f);
}

TEST_F(LayerEffect, GroupsAreFoundByKindAndSubGroupsByTheLayerTheyRender)
{
    LayerValues values;
    values.mRotation = 45.0f;
    // The two groups get different rotations, 45 and 60, so that each result below tells which
    // group it was read from.
    mGraphic.AddGroup(kRootGroup, false, values);
    values.mRotation = 60.0f;
    auto sub = mGraphic.AddGroup(kInner, true, values);
    // The evaluation matches a sub-group by the layer index held in its filter, so the index has
    // to be set on top of the id given to AddGroup.
    sub->GetVideoFilter()->SetGraphicsLayerIndex(kInner);

    EXPECT_EQ(ML::EvaluateLayerTransform(mEffect, true, 0).mRotation, 45.0f);
    EXPECT_EQ(ML::EvaluateLayerTransform(mEffect, true, 0).mAntiFlicker, 0.0f);
    EXPECT_EQ(ML::EvaluateLayerTransform(mEffect, true, kInner).mRotation, 60.0f);
    // No match yields the default rotation of 0; it does not fall back to the root group's 45.
    EXPECT_EQ(ML::EvaluateLayerTransform(mEffect, true, kOuter).mRotation, 0.0f) << "another layer's sub-group";
    // Groups are not mistaken for Motion: with two groups and no Motion on the item, the defaults
    // are returned.
    EXPECT_EQ(Motion().mRotation, 0.0f);

    // The component and its filter stay in place; the disabled state alone makes the lookup pass
    // over the sub-group.
    BE::SetGraphicsLayerState(sub, {.mLayerID = kInner, .mDisabled = true});
    EXPECT_EQ(ML::EvaluateLayerTransform(mEffect, true, kInner).mRotation, 0.0f) << "switched off";
}

TEST_F(LayerEffect, OnAMasterClipTheTrackItemItIsShownThroughAddsItsComponents)
{
    // Taken from the graphic's own item, so the clip and the item that later shows it belong
    // together.
    const BE::Ref<BE::IMasterClip> masterClip =
        InterfaceRef<BE::IClipTrackItem>(mGraphic.Item())->GetChildClip()->GetMasterClip();
    auto specs = graphicsfixtures::DefaultParams(
        graphicsfixtures::GraphicsPlugins::Get().Describe(std::string(ML::kMatchnameMotion.View())));
    graphicsfixtures::SetDefault(specs, ML::kMotionFilter_RotationIndex, 10.0f);
    auto own =
        BE::AddComponent(InterfaceRef<BE::IComponentOwner>(masterClip), ML::kMatchnameMotion.View(), u"Motion", specs);
    // The filter is a separate step after AddComponent. A Motion without one makes the evaluation
    // throw instead of being skipped.
    own->SetVideoFilter(
        graphicsfixtures::GraphicsPlugins::Get().CreateFilter(std::string(ML::kMatchnameMotion.View())));
    LayerValues shown;
    shown.mRotation = 20.0f;
    mGraphic.AddMotion(shown);

    // A fresh reference with a master clip and no track item, unlike mEffect, so that the first
    // reading can come from the clip's own Motion alone.
    ML::FXEffectReference effect;
    effect.SetMasterClip(masterClip);
    EXPECT_EQ(ML::EvaluateLayerTransform(effect, false, 0).mRotation, 10.0f);
    // The item's components are added behind the clip's, and the last Motion replaces the earlier
    // one: the result is 20, not 10 + 20.
    effect.SetTransformTrackItem(mGraphic.Item());
    EXPECT_EQ(ML::EvaluateLayerTransform(effect, false, 0).mRotation, 20.0f) << "the item's Motion comes later";
}

TEST_F(LayerEffect, TheTwoMatricesAreIdentityWithoutMotionAndEachOthersInverse)
{
    KX_FloatMatrix3 toComp, toLayer;
    // Nothing has been added to the item yet, so the conversion must return the point exactly,
    // without a tolerance.
    ASSERT_TRUE(ML::GetLayerToCompMatrix(mEffect, toComp, false, false, 0));
    ASSERT_TRUE(ML::GetCompToLayerMatrix(mEffect, toLayer, false, false, 0));
    PointT<double> point{123.25, 456.5};
    ML::LayerToSequencePointOnly(toComp, point);
    EXPECT_EQ(point, (PointT<double>{123.25, 456.5}));

    LayerValues values;
    values.mPosition = {0.6, 0.4};
    values.mAnchor = {0.3, 0.7};
    values.mVScale = 80.0f;
    values.mHScale = 120.0f;
    values.mScaleLock = false;
    values.mRotation = 33.0f;
    mGraphic.AddMotion(values);
    // A layer ratio other than 1:1 makes the layerPAR flag matter; the two matrices must stay
    // inverse with the ratio applied and without it.
    mEffect.SetLayerPixelAspectRatio({2, 1});
    for (bool layerPAR : {false, true})
    {
        ASSERT_TRUE(ML::GetLayerToCompMatrix(mEffect, toComp, layerPAR, false, 0));
        ASSERT_TRUE(ML::GetCompToLayerMatrix(mEffect, toLayer, layerPAR, false, 0));
        // The product is written into the second argument, so toComp is what gets compared with
        // the identity. The next pass fills both matrices again.
        ML::ConcatMatrix3(toLayer, toComp);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(toComp.mat[row][column], row == column ? 1.0 : 0.0, 1e-9) << row << column;
    }
    point = {123.25, 456.5};
    // The order is the reverse of the names in the matrix test above: from sequence to layer, then
    // back. Points go through fixed point, hence a tolerance of 3 / 65536, about 0.00005, against
    // 1e-9 for the matrices.
    ML::SequenceToLayerPoint(mEffect, point, false, false);
    ML::LayerToSequencePoint(mEffect, point, false, false);
    EXPECT_NEAR(point.x, 123.25, 3.0 / kOne) << "within a step of 16.16 for each conversion";
    EXPECT_NEAR(point.y, 456.5, 3.0 / kOne);
}

TEST_F(LayerEffect, AZeroScaleHasNoInverseAndLeavesPointsWhereTheyAre)
{
    LayerValues values;
    // The scale lock is on by default, so a height of 0 makes the width 0 as well and the matrix
    // cannot be inverted.
    values.mVScale = 0.0f;
    mGraphic.AddMotion(values);
    KX_FloatMatrix3 toLayer;
    // False reports the missing inverse, yet the output is still written: it holds the identity,
    // so a caller that ignores the result leaves points unmoved.
    EXPECT_FALSE(ML::GetCompToLayerMatrix(mEffect, toLayer, true, false, 0));
    // A comparison of bytes is stricter than one of values: an entry of -0.0 would fail it.
    const KX_FloatMatrix3 identity = ML::IdentityMatrix3();
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit
    EXPECT_EQ(std::memcmp(&toLayer, &identity, sizeof identity), 0);

    KX_FixedPoint point{5 * kOne, 7 * kOne};
    // A missing inverse is no error for the callbacks. They return KX_Err_NONE and leave the point
    // alone; the matrix callback reports the case through exists.
    EXPECT_EQ(ML::CB_comp_to_layer(mEffect.AsProgressInfo(), 0, 0, 0, &point), KX_Err_NONE);
    EXPECT_EQ(point.x, 5 * kOne);
    // Starts at a value the callback would not give, so the 0 below proves that it was written.
    int32_t exists = -1;
    EXPECT_EQ(ML::CB_get_comp2layer_xform(mEffect.AsProgressInfo(), 0, 0, 0, &exists, &toLayer), KX_Err_NONE);
    EXPECT_EQ(exists, 0);
    EXPECT_EQ(ML::FXKOTA_GetSequenceToTrack(mEffect.AsProgressInfo(), &point), KX_Err_NONE);
    EXPECT_EQ(point.x, 5 * kOne);
}

TEST_F(LayerEffect, CallbacksAnswerBadArgumentsWithTheirCodes)
{
    // Readable memory of the right size that was never constructed as an effect reference. The
    // callbacks have to recognise this and answer KX_Err_BAD_ARGUMENT, whereas a null reference
    // gives KX_Err_GENERIC and a report.
    std::vector<unsigned char> stray(sizeof(ML::FXEffectReference), 0);
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    KX_FixedPoint point{};
    KX_FloatMatrix3 matrix;
    int32_t exists = 0;
    const KX_ProgressInfo ref = mEffect.AsProgressInfo();
    EXPECT_EQ(ML::CB_layer_to_comp(strayRef, 0, 0, 0, &point), KX_Err_BAD_ARGUMENT);
    {
        CapturedLog log;
        // The null reference raises an assertion, which this empty sink swallows. The previous
        // sink is put back before the ASSERT below, since a failing ASSERT leaves the test at
        // once.
        const auto assertions = zumcore::logging::SetAssertionSink([](const zumcore::logging::AssertionReport&) {});
        EXPECT_EQ(ML::CB_layer_to_comp(nullptr, 0, 0, 0, &point), KX_Err_GENERIC);
        zumcore::logging::SetAssertionSink(assertions);
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(log.Reports()[0].mPlace, "ML::CB_layer_to_comp");
    }
    EXPECT_EQ(ML::CB_layer_to_comp(ref, 0, 0, 0, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::CB_get_comp2layer_xform(ref, 0, 0, 0, nullptr, &matrix), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::CB_get_comp2layer_xform(ref, 0, 0, 0, &exists, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::CB_source_to_frame(ref, 0, nullptr), KX_Err_BAD_ARGUMENT);
    // The reference is valid here, so the code stands for the call itself and not for its
    // arguments.
    EXPECT_EQ(ML::CB_info_get_port(ref), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(ML::FXKOTA_GetTrackToSequence(strayRef, &point), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetReferenceID(ref, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_RelativeRotate(ref, nullptr), KX_Err_BAD_ARGUMENT);

    // Half-way points round away from zero into 16.16; a layer without extent converts nothing.
    mEffect.SetFrameRect({10, 0, 1920, 1080});
    // The layer is now twice the frame's size, so coordinates are halved. In raw 16.16 steps x is
    // 5 / 2 = 2.5, rounded to 3, plus the frame's offset of 10 pixels; y is -2.5, rounded to -3.
    mEffect.SetLayerRect({0, 0, 3840, 2160});
    point = {5, -5};
    EXPECT_EQ(ML::CB_source_to_frame(ref, 0, &point), KX_Err_NONE);
    EXPECT_EQ(point.x, 10 * kOne + 3);
    EXPECT_EQ(point.y, -3);
    // With no extent there is no ratio to convert by. The call still succeeds, and x stays 5: not
    // even the frame's offset is taken off.
    mEffect.SetLayerRect({0, 0, 0, 0});
    point = {5, -5};
    EXPECT_EQ(ML::CB_frame_to_source(ref, 0, &point), KX_Err_NONE);
    EXPECT_EQ(point.x, 5);
}

// Motion at a rotation, on any owner's chain.
BE::Ref<BE::IComponent> AddTurningMotion(const BE::Ref<BE::IComponentOwner>& inOwner, float inRotation)
{
    // The rotation is set as a default in the parameter list before the component is built from
    // it, so no key is needed.
    auto specs = graphicsfixtures::DefaultParams(
        graphicsfixtures::GraphicsPlugins::Get().Describe(std::string(ML::kMatchnameMotion.View())));
    graphicsfixtures::SetDefault(specs, ML::kMotionFilter_RotationIndex, inRotation);
    auto motion = BE::AddComponent(inOwner, ML::kMatchnameMotion.View(), u"Motion", specs);
    motion->SetVideoFilter(
        graphicsfixtures::GraphicsPlugins::Get().CreateFilter(std::string(ML::kMatchnameMotion.View())));
    return motion;
}

TEST_F(LayerEffect, AnItemOfAGlimmerSequenceTurnsWithTheItemThatNestsIt)
{
    const TickTime tenSeconds(10 * zummediatypes::kTicksPerSecond);
    const auto shot = BE::CreateMasterClip(
        mGraphic.Project(), u"Shot",
        BE::CreateMedia(BE::VideoMediaInfo(u"shot.mov", 1920, 1080,
                                           zummediatypes::FrameRate{zummediatypes::kTicksPerSecond / 25}, tenSeconds)));
    struct Case
    {
        zumcore::utility::ImmutableString mFlavor;
        float mRotation;
    };
    // Both Motions exist in both cases, 10 on the inner item and 30 on the nesting one. With the
    // Glimmer flavor the nesting item's 30 is used in place of 10, not added to it; without it the
    // inner item's own 10 stands.
    for (const Case& c : {Case{BE::kPropertyKey_GlimmerEnabled, 30.0f}, Case{{}, 10.0f}})
    {
        BE::SequenceFormat format;
        format.mFlavor = c.mFlavor;
        BE::SequenceBuilder inner(mGraphic.Project(), u"Inner", format);
        inner.AddVideoTracks(1);
        const auto item = inner.AddClip(0, shot, {.mDuration = tenSeconds});
        AddTurningMotion(BE::Ref<BE::IComponentOwner>(item), 10.0f);
        // Built second, because the outer track holds a clip of the inner sequence's master clip.
        BE::SequenceBuilder outer(mGraphic.Project(), u"Outer", BE::SequenceFormat{});
        outer.AddVideoTracks(1);
        const auto nesting = outer.AddClip(0, inner.GetSequence()->GetMasterClip(), {.mDuration = tenSeconds});
        AddTurningMotion(BE::Ref<BE::IComponentOwner>(nesting), 30.0f);

        ML::FXEffectReference effect;
        // The reference is told about the inner item alone; the nesting item has to be found from
        // the sequence that the inner one lies in.
        effect.SetTrackItem(item);
        EXPECT_EQ(ML::EvaluateLayerTransform(effect, false, 0).mRotation, c.mRotation) << c.mFlavor.View();
    }
}

TEST_F(LayerEffect, AnEffectWithoutItsFilterFailsTheConversionsRatherThanBeingPassedOver)
{
    auto specs = graphicsfixtures::DefaultParams(
        graphicsfixtures::GraphicsPlugins::Get().Describe(std::string(ML::kMatchnameMotion.View())));
    // The same steps as AddTurningMotion but without SetVideoFilter, which leaves the component
    // with no filter.
    BE::AddComponent(mGraphic.Owner(), ML::kMatchnameMotion.View(), u"Motion", specs);
    EXPECT_THROW(Motion(), zumcore::config::NullPtrException);

    // The point conversions fail inside the matrix callbacks they go through.
    KX_FixedPoint point{5 * kOne, 7 * kOne};
    CapturedLog log;
    // The exception seen above does not leave a callback: it turns into KX_Err_GENERIC and one
    // report. The point callback hands the code on without reporting again, so two calls make two
    // reports, each naming the matrix callback, and the point keeps its value.
    EXPECT_EQ(ML::CB_comp_to_layer(mEffect.AsProgressInfo(), 0, 0, 0, &point), KX_Err_GENERIC);
    EXPECT_EQ(ML::CB_layer_to_comp(mEffect.AsProgressInfo(), 0, 0, 0, &point), KX_Err_GENERIC);
    const auto reports = log.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].mPlace, "ML::CB_get_comp2layer_xform");
    EXPECT_EQ(reports[1].mPlace, "ML::CB_get_layer2comp_xform");
    EXPECT_EQ(point.x, 5 * kOne);
}

/// The graphic of the probe: Motion, the root group, and a text layer in two nested sub-groups, on pixels
/// twice as wide as high.
class ProbedEffect : public LayerEffect
{
protected:
    // The base builds the graphic on 2:1 pixels; the effect's layer gets the same ratio
    // separately, further down. Motion, root group and both sub-groups each have a value off its
    // default, so leaving one out would change the matrices.
    ProbedEffect() : LayerEffect({2, 1})
    {
        LayerValues motion;
        motion.mPosition = {0.55, 0.45};
        motion.mVScale = motion.mHScale = 80.0f;
        motion.mRotation = 20.0f;
        mGraphic.AddMotion(motion);
        LayerValues root;
        root.mVScale = root.mHScale = 90.0f;
        mGraphic.AddGroup(kRootGroup, false, root);
        LayerValues inner, outer;
        // The one rotation inside the sub-groups. The probe test relies on it when it expects 15
        // for the layer.
        inner.mRotation = 15.0f;
        inner.mPosition = {0.4, 0.5};
        outer.mVScale = outer.mHScale = 70.0f;
        outer.mAnchor = {0.6, 0.3};
        // The filter's layer index equals the group's id, which is how a sub-group is found for a
        // layer.
        for (auto [id, values] : {std::pair{kInner, inner}, std::pair{kOuter, outer}})
            mGraphic.AddGroup(id, true, values)->GetVideoFilter()->SetGraphicsLayerIndex(id);
        mGraphic.AddText(kLayer, graphicsfixtures::TextOf(u"Probe"), {});
        mGraphic.PutInGroup(kLayer, kInner);
        mGraphic.PutInGroup(kInner, kOuter);
        mTransform = ML::GraphicsFilterUtils::GetGraphicsTransform(mGraphic.Item(), false);
        mEffect.SetGraphicsLayerIndex(kLayer);
        mEffect.SetGraphicsTransform(InterfaceRef<zumcore::classref::UnknownBase>(mTransform));
        // An arbitrary mark that must come back unchanged as the probe's reference id.
        mEffect.SetGraphicAnimationValue(77);
        mEffect.SetLayerPixelAspectRatio({2, 1});
        // The handler keeps a copy of each request in the order of arrival. It captures this, so
        // it must not be called after the fixture is gone.
        mEffect.SetRelativeTransformHandler(std::make_shared<ML::RelativeTransformHandler>(
            [this](const ML::RelativeTransformData& inData) { mRelative.push_back(inData); }));
    }

    InterfaceRef<BE::IGraphicsTransform> mTransform;
    std::vector<ML::RelativeTransformData> mRelative;
};

TEST_F(ProbedEffect, APlugInFromDiskConvertsPointsThereAndBackWithinRounding)
{
    ASSERT_TRUE(mTransform);
    ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
    // Has to outlive every use of entry, probeOf and probe, which all point into the loaded
    // library.
    zumcore::system::Library library = zumcore::system::Library::Open(VANTREL_TEST_GRAPHIC_PROBE);
    ASSERT_TRUE(library.IsOpen()) << library.ErrorText();
    auto entry = reinterpret_cast<KX_EffectEntryPoint>(library.Symbol(KX_EFFECT_ENTRY_POINT_NAME));
    auto probeOf = reinterpret_cast<GraphicProbe* (*)()>(library.Symbol("graphic_probe"));
    ASSERT_TRUE(entry && probeOf);
    // The plug-in's own record, shared with the test: inputs are written here before the call, and
    // results are read from it afterwards.
    GraphicProbe& probe = *probeOf();
    // These fractions are exact in binary, so the casts lose nothing, for example 310.25 * 65536 =
    // 20332544. Any difference after the round trip comes from the conversions.
    probe.layer_point = {int32_t(310.25 * kOne), int32_t(-42.5 * kOne)};
    probe.source_point = {int32_t(17.75 * kOne), int32_t(900.5 * kOne)};
    probe.sequence_point = {int32_t(1500.125 * kOne), int32_t(333.0 * kOne)};
    probe.params_time = 0;
    probe.relative[0] = 3.0f;
    probe.relative[1] = 4.0f;

    ML::FXInData inData;
    inData.SetEffectRef(&mEffect);
    KX_EventExtra event{};
    ML::InstallEventCallbacks(mEffect.AsProgressInfo(), event.callbacks);
    KX_OutData outData{};
    // This single event makes the plug-in run all its conversions and suite calls; everything
    // below just reads what it left in probe and mRelative.
    ASSERT_EQ(entry(KX_Cmd_EVENT, inData.GetInData(), &outData, nullptr, nullptr, &event), KX_Err_NONE);

    EXPECT_EQ(probe.layer_to_comp_result, KX_Err_NONE);
    EXPECT_NE(probe.comp_point.x, probe.layer_point.x) << "Motion moves the point";
    EXPECT_EQ(probe.comp_to_layer_result, KX_Err_NONE);
    // Counted in raw steps, so 2 means 2 / 65536 of a pixel.
    EXPECT_LE(std::abs(probe.layer_point_back.x - probe.layer_point.x), 2);
    EXPECT_LE(std::abs(probe.layer_point_back.y - probe.layer_point.y), 2);
    EXPECT_EQ(probe.exists, 1);
    // Layer and frame rectangles are equal, so the factor is 1 and exact equality can be asked
    // for.
    EXPECT_EQ(probe.frame_point.x, probe.source_point.x) << "the layer fills the frame";
    EXPECT_EQ(probe.source_point_back.y, probe.source_point.y);
    EXPECT_EQ(probe.info_result, KX_Err_NOT_IMPLEMENTED);

    ASSERT_EQ(probe.acquire_result, 0);
    EXPECT_EQ(probe.to_track_result, KX_Err_NONE);
    EXPECT_EQ(probe.to_sequence_result, KX_Err_NONE);
    EXPECT_NE(probe.track_point.x, probe.sequence_point.x);
    // Four matrices each way, each product truncated once.
    EXPECT_LE(std::abs(probe.sequence_point_back.x - probe.sequence_point.x), 4);
    EXPECT_LE(std::abs(probe.sequence_point_back.y - probe.sequence_point.y), 4);

    EXPECT_EQ(probe.params_result, KX_Err_NONE);
    BE::GraphicsParams expected{};
    // The same layer and time are evaluated directly, as the reference for what the suite
    // returned. The probe stores floats, so the expected doubles are narrowed before an exact
    // comparison.
    ML::GraphicsFilterUtils::GetParamsAtTimeWithPinning(kLayer, mTransform, TickTime(), expected, true);
    EXPECT_EQ(probe.position[0], static_cast<float>(expected.position.x)) << "the layer through its groups";
    EXPECT_EQ(probe.position[1], static_cast<float>(expected.position.y));
    EXPECT_EQ(probe.scale[0], static_cast<float>(expected.scaleX));
    EXPECT_EQ(probe.rotation, expected.rotation);
    // A fixed number beside the computed one: the inner sub-group's 15, without Motion's 20, so
    // these parameters stop at the groups.
    EXPECT_FLOAT_EQ(probe.rotation, 15.0f);
    EXPECT_EQ(probe.reference_id, 77u);

    EXPECT_EQ(probe.translate_result, KX_Err_NONE);
    // One entry for each relative call, in calling order. The size is asserted first because the
    // entries are then indexed.
    ASSERT_EQ(mRelative.size(), 3u);
    EXPECT_EQ(mRelative[0].GetId(), ML::kRelativeTransform_Translate);
    EXPECT_EQ(mRelative[1].GetId(), ML::kRelativeTransform_Scale);
    EXPECT_EQ(mRelative[1].GetFlags(), GRAPHIC_PROBE_SCALE_FLAGS);
    EXPECT_EQ(mRelative[2].GetId(), ML::kRelativeTransform_Rotate);
    // The union is 0 exactly when both are 0, so the scale request alone carries flags.
    EXPECT_EQ(mRelative[0].GetFlags() | mRelative[2].GetFlags(), 0u);
    float angle = 0.0f;
    mRelative[2].GetAngle(angle);
    // The angle is the first of the two values placed in probe.relative.
    EXPECT_EQ(angle, 3.0f);
}

TEST_F(ProbedEffect, SequenceToTrackUndoesTrackToSequenceThroughTheSubGroups)
{
    // The origin, a point with a fraction and a negative coordinate, and the far corner of a 1920
    // by 1080 frame.
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{100.5, -7.25}, std::pair{1919.0, 1079.0}})
    {
        KX_FixedPoint point{int32_t(x * kOne), int32_t(y * kOne)};
        const KX_FixedPoint start = point;
        // Both calls work in place, so the second receives the rounded result of the first; the
        // tolerance of 4 raw steps covers both.
        ASSERT_EQ(ML::FXKOTA_GetTrackToSequence(mEffect.AsProgressInfo(), &point), KX_Err_NONE);
        ASSERT_EQ(ML::FXKOTA_GetSequenceToTrack(mEffect.AsProgressInfo(), &point), KX_Err_NONE);
        EXPECT_LE(std::abs(point.x - start.x), 4) << x;
        EXPECT_LE(std::abs(point.y - start.y), 4) << y;
    }
    // Without a graphics transform only Motion and the root group take part.
    mEffect.SetGraphicsTransform({});
    float position[2] = {0.1f, 0.2f}, anchor[2] = {}, scale[2] = {1, 1}, rotation = 0.0f;
    const int64_t time = 0;
    EXPECT_EQ(ML::FXKOTA_GetTransformedParams(mEffect.AsProgressInfo(), &time, 1, position, anchor, scale, &rotation),
              KX_Err_NONE);
    EXPECT_EQ(position[0], 0.1f) << "nothing to pass through";
}

} // namespace
