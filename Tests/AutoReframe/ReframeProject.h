/*
 * Builds a small real project in memory: media, master clip, sequence, one clip on its first video
 * track and, if asked, an effect component whose parameters come from AutoReframeParams. Tests
 * change parameters through Set, call the code under test with mItem, then look at the outcome
 * through Value, Keyframes and Reframed. All parameter access goes through mComponent, so a
 * project built without the effect has to be given a component before those accessors are used.
 * Edits leave no undo step, so a test can still check CanUndo afterwards.
 */
#pragma once
// A clip in a sequence with an Auto Reframe effect built straight into the project, with the controls at the
// places the effect has them: enough for the code that reads and writes the effect's parameters, which needs no
// effect instance.

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/BackendProperties.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"

#include <gtest/gtest.h>

#include <vector>

namespace ReframeTest {

using zummediatypes::TickTime;

// The rate is given as the length of one frame in ticks, a twenty-fifth of a second.
inline constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
inline constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;

/// The effect's parameters in their places, at the defaults the effect gives them.
inline std::vector<BE::ParamSpec> AutoReframeParams()
{
    const MF::PointValue centre{0.5, 0.5};
    // Sized by the hash's index, so that index must stay the highest one assigned below. An index
    // that gets no assignment keeps a default ParamSpec.
    std::vector<BE::ParamSpec> specs(ML::kAutoReframeFilter_TrackItemParamsHashIndex + 1);
    specs[ML::kAutoReframeFilter_AnalyzeButtonIndex] = BE::ParamSpec::Of(u"Analyze", false);
    specs[ML::kAutoReframeFilter_MotionPresetIndex] = BE::ParamSpec::Of(u"Motion Preset", int32_t{1});
    specs[ML::kAutoReframeFilter_AdjustFramingCheckboxIndex] = BE::ParamSpec::Of(u"Adjust Framing", false);
    specs[ML::kAutoReframeFilter_PositionIndex] = BE::ParamSpec::Of(u"Position", centre);
    // The literal's type becomes the parameter's type. With 100.0 instead of 100.0f this would
    // hold a double, and a float write would skip it.
    specs[ML::kAutoReframeFilter_ScaleHeightIndex] = BE::ParamSpec::Of(u"Scale", 100.0f);
    specs[ML::kAutoReframeFilter_ScaleUniformIndex] = BE::ParamSpec::Of(u"Uniform Scale", false);
    specs[ML::kAutoReframeFilter_RotationIndex] = BE::ParamSpec::Of(u"Rotation", 0.0f);
    // Off centre on purpose: a write that centres the anchor at {0.5, 0.5} then shows as a change.
    specs[ML::kAutoReframeFilter_AnchorIndex] = BE::ParamSpec::Of(u"Anchor Point", MF::PointValue{0.25, 0.25});
    specs[ML::kAutoReframeFilter_GeneratedPositionIndex] = BE::ParamSpec::Of(u"Generated Position", centre);
    specs[ML::kAutoReframeFilter_GeneratedScaleIndex] = BE::ParamSpec::Of(u"Generated Scale", 100.0f);
    specs[ML::kAutoReframeFilter_UserPositionIndex] = BE::ParamSpec::Of(u"User Position", centre);
    specs[ML::kAutoReframeFilter_UserScaleOverrideIndex] = BE::ParamSpec::Of(u"User Scale", 100.0f);
    specs[ML::kAutoReframeFilter_UserStaticTransformIndex] =
        BE::ParamSpec::Of(u"Static Transform", MF::PointValue{0.0, 0.0});
    specs[ML::kAutoReframeFilter_TrackItemParamsHashIndex] = BE::ParamSpec::Of(u"Hash", MF::BinaryData());
    return specs;
}

struct Size
{
    int32_t mWidth;
    int32_t mHeight;
};

/// A clip of inClip on a sequence of inFrame, with or without the effect.
class ReframeProject
{
public:
    explicit ReframeProject(Size inClip = {1920, 1080}, Size inFrame = {1920, 1080}, bool inWithEffect = true)
    {
        mProject = BE::CreateProject(u"Reframe");
        // The media lasts 10 seconds and the clip placed below takes 5 of them, so the clip never
        // runs past its source.
        mMasterClip =
            BE::CreateMasterClip(mProject, u"Clip",
                                 BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", inClip.mWidth, inClip.mHeight, k25,
                                                                    TickTime(10 * kSecond))));
        BE::SequenceBuilder edit(mProject, u"Edit", {inFrame.mWidth, inFrame.mHeight, k25, {1, 1}, {}, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, mMasterClip, {.mDuration = TickTime(5 * kSecond)});
        mSequence = edit.GetSequence();
        // Without the effect mComponent stays null, and Param, Value, Keyframes and Set must not
        // be called until a test assigns one.
        if (inWithEffect)
            mComponent = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), ML::kMatchnameAutoReframe.View(),
                                          u"Auto Reframe", AutoReframeParams());
    }

    BE::Ref<BE::IComponentParam> Param(uint32_t inIndex) const { return mComponent->GetParam(inIndex); }

    template <MF::ParamValueKind T>
    T Value(uint32_t inIndex) const
    {
        T value{};
        // EXPECT, since a fatal ASSERT cannot be used in a function that returns a value. After a
        // failed read the caller gets T{} and the log names the index.
        EXPECT_TRUE(ML::AutoReframe::ReadCurrentValue(Param(inIndex), value)) << inIndex;
        return value;
    }

    ML::AutoReframe::PositionKeyframes Keyframes(uint32_t inIndex) const
    {
        MF::KeyframeRange<MF::PointValue, ML::AutoReframe::PositionKeyframe> range;
        Param(inIndex)->GetKeyframes(ML::AutoReframe::kWholeRangeStart, ML::AutoReframe::kWholeRangeEnd, range);
        return range.GetKeyframes();
    }

    /// Sets a value at once, as the user's edit would; inAnimate makes it a keyframe.
    template <MF::ParamValueKind T>
    void Set(uint32_t inIndex, const T& inValue, int64_t inTime = 0, bool inAnimate = false)
    {
        MF::Keyframe<T> keyframe;
        keyframe.SetTime(inTime);
        keyframe.SetValue(inValue);
        // Run without undo, so that a CanUndo check later in a test sees only what the code under
        // test left behind.
        BE::ExecuteActionWithoutUndo(
            BE::Ref<BE::IExecutor>(mSequence),
            BE::Ref<BE::IComponentParamEditor>(Param(inIndex))->CreateSetKeyframeAction(keyframe, inAnimate), true);
    }

    // False both when the item has no properties and when the mark was never set.
    bool Reframed() const
    {
        const BE::Ref<BE::IProperties> properties(mItem);
        if (!properties)
            return false;
        BE::SerializeableValue<bool> value;
        return properties->GetProperty(BE::Intrinsics::kAutoReframeV2Property, value) && value.GetValue();
    }

    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mMasterClip;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::IComponent> mComponent;
};

/// A point keyframe of the path at inSeconds.
inline ML::AutoReframe::PositionKeyframe At(double inSeconds, MF::PointValue inValue = {})
{
    ML::AutoReframe::PositionKeyframe keyframe;
    // Seconds become ticks, with any fraction of a tick cut off: At(1) lands exactly on kSecond.
    keyframe.SetTime(static_cast<int64_t>(inSeconds * static_cast<double>(kSecond)));
    keyframe.SetValue(inValue);
    return keyframe;
}

} // namespace ReframeTest
