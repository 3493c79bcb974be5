/*
 * Turns a tracker's times and handle bytes into keyframes and posts them to the user-interface
 * thread as messages. Both entry points run inside HostCall and follow one path: find the instance
 * and the parameter, convert all of the input, then post a single message, so refused input posts
 * nothing. One conversion from value and scale to ticks serves both the two keyframes of a
 * complete call and the packed records of a progress call.
 */
#include "Src/FXSupport/Suites/TrackingSuite.h"

#include "Platform/Core/Messaging.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/FilterMessages.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/LockedHandle.h"

#include <boost/smart_ptr/make_shared.hpp>

#include <cstring>
#include <limits>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

/// The instance and the target parameter of a tracking call, or the code that refuses it.
struct TrackingTarget
{
    // Has to be tested before the references are used: mInstance is null after
    // KX_Err_BAD_ARGUMENT, and after KX_Err_UNRECOGNIZED_PARAM_TYPE mParam is null or of the wrong
    // type.
    KX_Err mResult = KX_Err_NONE;
    InterfaceRef<FXVideoFilter> mInstance;
    InterfaceRef<BE::IComponentParam> mParam;
};

// The instance is checked first, so one that is gone gives KX_Err_BAD_ARGUMENT even when the index
// is wrong too. Plug-ins count the input layer as 0, so their index 3 is component parameter 2.
TrackingTarget FindTarget(const FXEffectReference& inEffect, uint32_t inParamIndex)
{
    TrackingTarget target;
    target.mInstance = FindEffectInstance(inEffect);
    if (!target.mInstance)
    {
        target.mResult = KX_Err_BAD_ARGUMENT;
        return target;
    }
    // Index 0 is the input layer, which has no parameter: it wraps to an index past the end.
    target.mParam = inEffect.GetComponentParam(inParamIndex - 1);
    if (!target.mParam || target.mParam->GetValueType() != MF::kParamValueType_BinaryData)
        target.mResult = KX_Err_UNRECOGNIZED_PARAM_TYPE;
    return target;
}

/// A keyframe at inTicks holding the bytes, interpolation fields zero.
BinaryKeyframe MakeKeyframe(int64_t inTicks, const uint8_t* inData, size_t inSize)
{
    BinaryKeyframe keyframe;
    keyframe.SetTime(inTicks);
    keyframe.SetValue(MF::BinaryData(inData, inSize));
    return keyframe;
}

/// The keyframe of a complete call: the handle's bytes at its time, or time 0 and no bytes without a handle.
std::optional<BinaryKeyframe> CompleteKeyframe(const KX_TrackingTime* inTime, KX_Handle inValue)
{
    // Tested before the time, so a call without a value succeeds even when its time pointer is
    // null.
    if (!inValue)
        return BinaryKeyframe();
    if (!inTime)
        return std::nullopt;
    const std::optional<int64_t> ticks = TrackingTimeToTicks(*inTime);
    if (!ticks)
        return std::nullopt;
    // Stays alive until the returned keyframe has been built from the bytes.
    const LockedHandle bytes(inValue);
    return MakeKeyframe(*ticks, bytes.GetData(), bytes.GetSize());
}

} // namespace

// Walks packed records, each a header followed at once by header.size bytes. If the header took 24
// bytes, 60 bytes could hold one record with 12 bytes of data and one with none: 24 + 12 + 24.
// Empty input gives an empty vector, which is a success, unlike the empty optional.
std::optional<BinaryKeyframeVector> ParseProgressRecords(const uint8_t* inData, size_t inSize)
{
    BinaryKeyframeVector keyframes;
    size_t offset = 0;
    while (offset < inSize)
    {
        // Every length is compared with what is left, so that no sum can wrap.
        if (inSize - offset < sizeof(KX_TrackingRecordHeader))
            return std::nullopt;
        KX_TrackingRecordHeader header;
        // Copied out, not read through a cast: after a record of odd size the next header can
        // start at an unaligned address.
        std::memcpy(&header, inData + offset, sizeof header);
        offset += sizeof header;
        // The offset is at most inSize here, so the subtraction cannot wrap. A size of 0 is
        // accepted and gives a keyframe without bytes.
        if (header.size > inSize - offset)
            return std::nullopt;
        const std::optional<int64_t> ticks = TrackingTimeToTicks(KX_TrackingTime{header.time_value, header.time_scale});
        if (!ticks)
            return std::nullopt;
        // The size was just bounded by the bytes that are left, so the cast to size_t loses
        // nothing.
        keyframes.push_back(MakeKeyframe(*ticks, inData + offset, static_cast<size_t>(header.size)));
        offset += static_cast<size_t>(header.size);
    }
    return keyframes;
}

namespace {

// Needs a target whose mResult is KX_Err_NONE, since it reads the station name from mInstance
// without a check.
bool Post(const TrackingTarget& inTarget, const zumcore::messaging::Message& inMessage)
{
    return zumcore::messaging::PostMessageToUIThread(std::string(inTarget.mInstance->GetStationName().View()),
                                                     inMessage, false);
}

} // namespace

std::optional<int64_t> TrackingTimeToTicks(const KX_TrackingTime& inTime)
{
    // Comes before the test for a zero value, so 0 / 0 is refused while 0 / 30 gives 0.
    if (inTime.scale == 0)
        return std::nullopt;
    if (inTime.value == 0)
        return 0;
    // Exact in 128 bits: a double quotient would lose ticks on long times.
    const __int128 ticks = static_cast<__int128>(inTime.value) * zummediatypes::kTicksPerSecond / inTime.scale;
    // Tested on the wide value, because narrowing first would hide the overflow.
    if (ticks > std::numeric_limits<int64_t>::max() || ticks < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return static_cast<int64_t>(ticks);
}

KX_Err FXKOTA_TrackingComplete(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, const KX_TrackingTime* inFirstTime,
                               KX_Handle inFirstValue, const KX_TrackingTime* inSecondTime, KX_Handle inSecondValue)
{
    return HostCall("ML::FXKOTA_TrackingComplete", inEffectRef, [&](FXEffectReference& effect) {
        const TrackingTarget target = FindTarget(effect, inParamIndex);
        if (target.mResult != KX_Err_NONE)
            return target.mResult;
        std::optional<BinaryKeyframe> first = CompleteKeyframe(inFirstTime, inFirstValue);
        std::optional<BinaryKeyframe> second = CompleteKeyframe(inSecondTime, inSecondValue);
        // One time that cannot be converted refuses the pair, so a lone keyframe is not posted.
        if (!first || !second)
            return KX_Err(KX_Err_BAD_ARGUMENT);
        const TrackingCompleteMessage message(effect.GetSequence(), target.mParam, *first, *second);
        Post(target, message);
        return KX_Err(KX_Err_NONE);
    });
}

KX_Err FXKOTA_TrackingProgress(KX_ProgressInfo inEffectRef, uint32_t inParamIndex, KX_Handle inRecords,
                               KX_Boolean inFlag)
{
    // A tracker reports an empty step without a handle; nothing else is looked at then.
    if (!inRecords)
        return KX_Err_NONE;
    return HostCall("ML::FXKOTA_TrackingProgress", inEffectRef, [&](FXEffectReference& effect) {
        const TrackingTarget target = FindTarget(effect, inParamIndex);
        if (target.mResult != KX_Err_NONE)
            return target.mResult;
        std::optional<BinaryKeyframeVector> keyframes;
        {
            // The inner scope releases the handle's bytes before the message is built and posted.
            const LockedHandle records(inRecords);
            keyframes = ParseProgressRecords(records.GetData(), records.GetSize());
        }
        if (!keyframes)
            return KX_Err(KX_Err_BAD_ARGUMENT);
        // Moving the vector into a shared object avoids a copy and lets the message keep the
        // keyframes after this call's locals are gone.
        const TrackingProgressMessage message(effect.GetSequence(), target.mParam,
                                              boost::make_shared<const BinaryKeyframeVector>(std::move(*keyframes)),
                                              inFlag != 0);
        Post(target, message);
        return KX_Err(KX_Err_NONE);
    });
}

const KX_TrackingSuite1 kTrackingSuite1 = {
    &FXKOTA_TrackingComplete,
    &FXKOTA_TrackingProgress,
};

} // namespace ML
