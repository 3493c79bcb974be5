// Whether an effect can be skipped, and whether it keeps opaque pixels opaque, answered from the values of real
// parameters in a project: Motion, Opacity and Procamp by their values, every other effect by its plug-in's flags.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Support/EffectOnClip.h"
#include "Support/Keyframes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using VantrelTest::Key;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using Point = MF::PointValue;

// Each test asks a filter two questions: IsIdentity at one given time, and
// PreservesFullyOpaquePixels, which takes no time and so answers for the whole animation. Effect()
// builds a module, a component with the given specs and an instance attached to the clip. A case
// then edits the parameters through Set or Animate before it asks. SetUp has to start the host and
// place the clip before Effect() can be used, and mFilters holds each instance until TearDown lets
// go of it ahead of the host.
const std::filesystem::path kPlugin = VANTREL_TEST_DIALOG_EFFECT;
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr const char* kOtherName = "FX.Test Other";
// Frame 250 at 25 frames a second is 10 seconds, well past the end of the clip, which has 100
// frames or 4 seconds.
const TickTime kLater(250, k25);
const TickTime kMuchLater(TickTime(zummediatypes::kTicksPerSecond * 3600 * 50));

/// The defaults at which each effect changes nothing.
std::vector<BE::ParamSpec> MotionSpecs()
{
    // The order has to follow the host's parameter indexes, since the tests reach the parameters
    // by those, and the literal picks the type: Rotation is a float and Anti-flicker a double.
    std::vector<BE::ParamSpec> specs = {
        BE::ParamSpec::Of(u"Position", Point{0.5, 0.5}),
        BE::ParamSpec::Of(u"Scale", 100.0f),
        BE::ParamSpec::Of(u"Scale Width", 100.0f),
        BE::ParamSpec::Of(u"Uniform Scale", true),
        BE::ParamSpec::Of(u"Rotation", 0.0f),
        BE::ParamSpec::Of(u"Anchor Point", Point{0.5, 0.5}),
        BE::ParamSpec::Of(u"Anti-flicker", 0.0),
    };
    // Fills the list up to the host's count for Motion; a list one shorter is refused, as the end
    // of the Motion test shows.
    while (specs.size() < ML::kMotionFilter_NumOfParameters)
        specs.push_back(BE::ParamSpec::Of(u"Pin", 0.0));
    return specs;
}
std::vector<BE::ParamSpec> OpacitySpecs()
{
    // Blend mode 18 is the value at which Opacity can count as identity; the Opacity test uses 17
    // as the one that cannot.
    return {BE::ParamSpec::Of(u"Opacity", 100.0f), BE::ParamSpec::Of(u"Blend Mode", int32_t{18})};
}
std::vector<BE::ParamSpec> ProcampSpecs()
{
    // Brightness and Hue are neutral at 0, Contrast and Saturation at 100.
    return {BE::ParamSpec::Of(u"Brightness", 0.0f), BE::ParamSpec::Of(u"Contrast", 100.0f),
            BE::ParamSpec::Of(u"Hue", 0.0f), BE::ParamSpec::Of(u"Saturation", 100.0f),
            BE::ParamSpec::Of(u"Split Screen", false)};
}

/// Effects with the host's match names, made from one plug-in file, each put on a 1920 x 1080 clip filling a
/// 1920 x 1080 sequence.
class Identity : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only leaves the helper, so the wrapper is needed to stop
        // SetUp as well.
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-identity", kPlugin, "identity"));
        mLibrary.WriteEffects(
            {ML::kMatchnameMotion.c_str(), ML::kMatchnameOpacity.c_str(), ML::kMatchnameProcamp.c_str(), kOtherName},
            "Effect");
        // The plug-in keeps its settings in static variables, so flags set by an earlier test have
        // to be cleared before a module asks for them.
        Call<void (*)(uint32_t)>("TestReset")(0);
        ASSERT_NO_FATAL_FAILURE(PlaceClip(
            u"Identity", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, TickTime(100, k25))),
            {kWidth, kHeight, k25, {1, 1}, {}, {}}, {.mDuration = TickTime(100, k25)}));
    }

    void TearDown() override
    {
        // The instances go first, as they must not outlive the host they run in.
        mFilters.clear();
        StopEffectHost();
    }

    /// An instance of the effect of that match name on the clip; outParams receives the parameters of a new
    /// component of inSpecs.
    InterfaceRef<ML::FXVideoFilter> Effect(const std::string& inMatchName, const std::vector<BE::ParamSpec>& inSpecs,
                                           BE::ComponentParamVector& outParams)
    {
        const InterfaceRef<ML::FXVideoFilterModule> module = mModuleStart.CreateModule(mLibraryPath, inMatchName);
        // A function that returns a value cannot use ASSERT, so a failed module is reported here
        // and an empty reference goes back to the caller.
        EXPECT_TRUE(module) << inMatchName;
        if (!module)
            return {};
        // AddEffect fills outParams, which Attach then needs, so the two cannot change places.
        mOnClip.AddEffect(inMatchName, u"Effect", inSpecs, outParams);
        InterfaceRef<ML::FXVideoFilter> filter = mOnClip.Attach(module, outParams);
        mFilters.push_back(filter);
        return filter;
    }

public:
    // Edits the test's cases make.

    /// Keyframes on one parameter, set at once.
    template <class T>
    void Animate(const BE::Ref<BE::IComponentParam>& inParam, std::vector<std::pair<TickTime, T>> inKeys)
    {
        // T is named at each call, because it cannot be deduced from a braced list of keys. All
        // keys go into one compound action, so the parameter is never seen half animated between
        // separate steps.
        BE::Ref<BE::IComponentParamEditor> editor(inParam);
        auto animate = BE::CreateCompoundAction();
        for (const auto& [time, value] : inKeys)
            animate->AddAction(editor->CreateSetKeyframeAction(Key(time, value), true));
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(animate), true);
    }
    /// A value that does not vary.
    template <class T>
    void Set(const BE::Ref<BE::IComponentParam>& inParam, T inValue)
    {
        // T comes from the argument, so the literal must have the parameter's own type: 100.5f for
        // a float, 0.0001 for a double.
        BE::Ref<BE::IComponentParamEditor> editor(inParam);
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence),
                                     editor->CreateSetKeyframeAction(Key(TickTime(), inValue), false), true);
    }

protected:
    std::vector<InterfaceRef<ML::FXVideoFilter>> mFilters;
};

using Params = BE::ComponentParamVector;

TEST_F(Identity, MotionIsIdentityAtItsDefaultsAndCoversTheFrameUnlessShrunkOrRotated)
{
    enum : uint32_t
    {
        kPosition = ML::kMotionFilter_PositionIndex,
        // With uniform scale on, this one value serves both axes and the width's value does not
        // affect coverage.
        kScale = ML::kMotionFilter_ScaleHeightIndex,
        kScaleWidth = ML::kMotionFilter_ScaleWidthIndex,
        kUniform = ML::kMotionFilter_ScaleUniformIndex,
        kRotation = ML::kMotionFilter_RotationIndex,
        kAnchor = ML::kMotionFilter_AnchorIndex,
        // A value of 3/262144, about 0.0000114, still counts as none, while 0.0001 ends the
        // identity. Neither makes the layer uncover the frame.
        kAntiFlicker = ML::kMotionFilter_AntiFlickerFilterIndex,
    };
    struct Case
    {
        const char* mName;
        // The edit works through an Identity reference, which is why Set and Animate are public: a
        // derived test class may not call protected members through a reference to its base.
        std::function<void(Identity&, const Params&)> mEdit;
        bool mIdentity;
        bool mCovers;
    };
    // Identity is asked at time zero, coverage for all times. At a constant 99 percent the layer
    // is 1900.8 pixels wide and leaves 9.6 bare on either side, so both answers are false.
    const Case cases[] = {
        {"defaults", [](Identity&, const Params&) {}, true, true},
        {"larger", [](Identity& t, const Params& p) { t.Set(p[kScale], 100.5f); }, false, true},
        {"smaller", [](Identity& t, const Params& p) { t.Set(p[kScale], 99.0f); }, false, false},
        {"shrinking for a while",
         [](Identity& t, const Params& p) {
             // Time zero has full scale, hence identity; the dip to 99 at 10 seconds alone is
             // enough to lose coverage.
             t.Animate<float>(p[kScale], {{TickTime(), 100.0f}, {kLater, 99.0f}, {kLater + kLater, 100.0f}});
         },
         true, false},
        // Each keyframe time is tested with the values all parameters have there.
        {"moved and grown together",
         [](Identity& t, const Params& p) {
             // At 101 percent the layer is 1939.2 pixels wide, 9.6 more than needed on either
             // side, so a move by one pixel uncovers nothing.
             t.Animate<Point>(p[kPosition], {{TickTime(), Point{0.5, 0.5}}, {kLater, Point{0.5 + 1.0 / kWidth, 0.5}}});
             t.Animate<float>(p[kScale], {{TickTime(), 100.0f}, {kLater, 101.0f}});
         },
         true, true},
        // Keyframes at different times are walked in time order, not side by side by their number: when the
        // move comes first, the layer is still at full scale then.
        {"moved before it grows",
         [](Identity& t, const Params& p) {
             t.Animate<Point>(p[kPosition], {{TickTime(), Point{0.5, 0.5}}, {kLater, Point{0.5 + 1.0 / kWidth, 0.5}}});
             t.Animate<float>(p[kScale], {{TickTime(), 100.0f}, {kLater + kLater, 101.0f}});
         },
         true, false},
        {"a width of half, uniform", [](Identity& t, const Params& p) { t.Set(p[kScaleWidth], 50.0f); }, false, true},
        {"a width of half, not uniform",
         [](Identity& t, const Params& p) {
             // Half the width is 960 pixels, which now counts because the uniform switch is off.
             t.Set(p[kScaleWidth], 50.0f);
             t.Set(p[kUniform], false);
         },
         false, false},
        {"moved a pixel",
         [](Identity& t, const Params& p) {
             // At full scale there is nothing to spare, so one pixel to the right bares the
             // leftmost column.
             t.Set(p[kPosition], Point{0.5 + 1.0 / kWidth, 0.5});
         },
         false, false},
        {"turned later",
         [](Identity& t, const Params& p) {
             t.Animate<float>(p[kRotation], {{TickTime(), 0.0f}, {kLater, 5.0f}});
         },
         true, false},
        {"anchor moved",
         [](Identity& t, const Params& p) {
             // The anchor is the layer point that sits at Position. With the quarter point at the
             // middle of the frame, the layer starts at 960 - 480 = 480 and leaves the left part
             // bare.
             t.Set(p[kAnchor], Point{0.25, 0.5});
         },
         false, false},
        {"slight anti-flicker", [](Identity& t, const Params& p) { t.Set(p[kAntiFlicker], 3.0 / 262144.0); }, true,
         true},
        {"anti-flicker", [](Identity& t, const Params& p) { t.Set(p[kAntiFlicker], 0.0001); }, false, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        // New parameters for each case, so that no edit carries over into the next.
        Params params;
        const InterfaceRef<ML::FXVideoFilter> motion = Effect(ML::kMatchnameMotion.c_str(), MotionSpecs(), params);
        ASSERT_TRUE(motion);
        testCase.mEdit(*this, params);
        EXPECT_EQ(motion->IsIdentity(TickTime(), params), testCase.mIdentity);
        EXPECT_EQ(motion->PreservesFullyOpaquePixels(params), testCase.mCovers);
    }

    // Parameters of other types, or too few, are no Motion the host knows.
    std::vector<BE::ParamSpec> specs = MotionSpecs();
    // The value is still zero, but as a double instead of a float; the type alone makes the host
    // refuse both answers.
    specs[kRotation] = BE::ParamSpec::Of(u"Rotation", 0.0);
    Params params;
    const InterfaceRef<ML::FXVideoFilter> other = Effect(ML::kMatchnameMotion.c_str(), specs, params);
    EXPECT_FALSE(other->IsIdentity(TickTime(), params));
    EXPECT_FALSE(other->PreservesFullyOpaquePixels(params));
    Params fewer;
    specs = MotionSpecs();
    specs.pop_back();
    const InterfaceRef<ML::FXVideoFilter> short_ = Effect(ML::kMatchnameMotion.c_str(), specs, fewer);
    EXPECT_FALSE(short_->IsIdentity(TickTime(), fewer));
    EXPECT_FALSE(short_->PreservesFullyOpaquePixels(fewer));
}

// Opacity has to be full and the blend mode has to be 18, each with the expected type.
TEST_F(Identity, OpacityAtFullIsIdentityAndKeepsOpaquePixelsOnlyWhileFullAtAllTimes)
{
    Params params;
    const InterfaceRef<ML::FXVideoFilter> opacity = Effect(ML::kMatchnameOpacity.c_str(), OpacitySpecs(), params);
    ASSERT_TRUE(opacity);
    EXPECT_TRUE(opacity->IsIdentity(TickTime(), params));
    EXPECT_TRUE(opacity->PreservesFullyOpaquePixels(params));

    // One keyframe below full, fifty hours on: identity where it is full, but not opaque for all time.
    Animate<float>(params[0], {{TickTime(), 100.0f}, {kMuchLater, 99.0f}});
    EXPECT_TRUE(opacity->IsIdentity(TickTime(), params));
    EXPECT_FALSE(opacity->IsIdentity(kMuchLater, params));
    // The low keyframe lies far outside the clip's 4 seconds and still counts, so the answer comes
    // from the keyframes and not from the clip's range.
    EXPECT_FALSE(opacity->PreservesFullyOpaquePixels(params));

    struct Case
    {
        const char* mName;
        std::vector<BE::ParamSpec> mSpecs;
    };
    // Each entry breaks one condition and keeps the others. Comparisons with a value that is not a
    // number are false, so a check such as "below 100" would let it pass as full.
    const Case cases[] = {
        {"another blend mode", {BE::ParamSpec::Of(u"Opacity", 100.0f), BE::ParamSpec::Of(u"Blend Mode", int32_t{17})}},
        {"not a number",
         {BE::ParamSpec::Of(u"Opacity", std::numeric_limits<float>::quiet_NaN()),
          BE::ParamSpec::Of(u"Blend Mode", int32_t{18})}},
        {"a blend mode of another type",
         {BE::ParamSpec::Of(u"Opacity", 100.0f), BE::ParamSpec::Of(u"Blend Mode", 18.0)}},
        {"one parameter", {BE::ParamSpec::Of(u"Opacity", 100.0f)}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        Params other;
        const InterfaceRef<ML::FXVideoFilter> filter = Effect(ML::kMatchnameOpacity.c_str(), testCase.mSpecs, other);
        EXPECT_FALSE(filter->IsIdentity(TickTime(), other));
        EXPECT_FALSE(filter->PreservesFullyOpaquePixels(other));
    }
}

// Unlike Motion, a Procamp parameter of the wrong type does not spoil the identity, whatever its
// value; a missing parameter does.
TEST_F(Identity, ProcampIsIdentityAtNeutralValuesAndWhenItsTypesAreUnexpected)
{
    // Starts from the neutral set and swaps one entry, so each case differs in a single parameter.
    const auto with = [](uint32_t inIndex, BE::ParamSpec inSpec) {
        std::vector<BE::ParamSpec> specs = ProcampSpecs();
        specs[inIndex] = std::move(inSpec);
        return specs;
    };
    std::vector<BE::ParamSpec> fewer = ProcampSpecs();
    fewer.pop_back();
    struct Case
    {
        const char* mName;
        std::vector<BE::ParamSpec> mSpecs;
        bool mIdentity;
    };
    const Case cases[] = {
        {"neutral", ProcampSpecs(), true},
        {"brighter", with(ML::kProcampFilter_BrightnessIndex, BE::ParamSpec::Of(u"Brightness", 5.0f)), false},
        {"less saturated", with(ML::kProcampFilter_SaturationIndex, BE::ParamSpec::Of(u"Saturation", 99.0f)), false},
        {"split", with(ML::kProcampFilter_SplitIndex, BE::ParamSpec::Of(u"Split Screen", true)), false},
        {"brightness of another type",
         with(ML::kProcampFilter_BrightnessIndex, BE::ParamSpec::Of(u"Brightness", int32_t{5})), true},
        {"split of another type", with(ML::kProcampFilter_SplitIndex, BE::ParamSpec::Of(u"Split Screen", 1.0f)), true},
        {"too few", fewer, false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mName);
        Params params;
        const InterfaceRef<ML::FXVideoFilter> procamp = Effect(ML::kMatchnameProcamp.c_str(), testCase.mSpecs, params);
        ASSERT_TRUE(procamp);
        EXPECT_EQ(procamp->IsIdentity(TickTime(), params), testCase.mIdentity);
    }
}

TEST_F(Identity, AnyOtherEffectIsNeverIdentityAndKeepsOpaquePixelsAsItsPluginSays)
{
    const auto setFlags2 = Call<void (*)(uint32_t)>("TestSetGlobalOutFlags2");
    ASSERT_NE(setFlags2, nullptr);
    for (const bool preserves : {false, true})
    {
        SCOPED_TRACE(preserves);
        // The flags must be set before Effect() makes its module, because the plug-in hands them
        // out in its global setup command.
        setFlags2(preserves ? KX_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS : 0);
        Params params;
        // Opacity's values under another name count for nothing.
        const InterfaceRef<ML::FXVideoFilter> other = Effect(kOtherName, OpacitySpecs(), params);
        ASSERT_TRUE(other);
        // At these same values the Opacity effect is identity, so the match name decides before
        // any value does.
        EXPECT_FALSE(other->IsIdentity(TickTime(), params));
        EXPECT_EQ(other->PreservesFullyOpaquePixels(params), preserves);
    }
}

} // namespace
