#pragma once
// A small project shared by the project model's tests: one 10-second clip on a three-track sequence at 25 fps.

#include "Platform/Project/Component.h"
#include "Platform/Project/SequenceBuilder.h"

namespace ProjectTests {

using zummediatypes::FrameRate;
using zummediatypes::TickTime;

inline constexpr FrameRate kRate25{zummediatypes::kTicksPerSecond / 25};

inline TickTime Seconds(double inSeconds)
{
    return TickTime(static_cast<int64_t>(inSeconds * static_cast<double>(zummediatypes::kTicksPerSecond)));
}

inline TickTime Frames(int64_t inFrames)
{
    return TickTime(inFrames, kRate25);
}

struct SmallProject
{
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Demo");
    BE::Ref<BE::IMasterClip> mBeach = BE::CreateMasterClip(
        mProject, u"Beach", BE::CreateMedia(BE::VideoMediaInfo(u"/media/beach.mp4", 1920, 1080, kRate25, Seconds(10))));
};

/// The value of a parameter of type T at a time.
template <class T>
T ValueAt(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

template <class T>
MF::Keyframe<T> Key(TickTime inTime, const T& inValue, uint32_t inInterpolation = BE::kKeyframeInterpolation_Linear)
{
    MF::Keyframe<T> keyframe;
    keyframe.SetTime(inTime.GetTicks());
    keyframe.SetValue(inValue);
    keyframe.SetInterpolationA(inInterpolation);
    return keyframe;
}

} // namespace ProjectTests
