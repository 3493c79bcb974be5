#pragma once
// A keyframe for a test to set on a parameter: a time and a value, with the interpolation keyframes start with.

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/MediaTime.h"

namespace VantrelTest {

template <class T>
MF::Keyframe<T> Key(zummediatypes::TickTime inTime, T inValue)
{
    MF::Keyframe<T> key;
    key.SetTime(inTime.GetTicks());
    key.SetValue(inValue);
    return key;
}

} // namespace VantrelTest
