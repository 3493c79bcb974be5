// The utility suite's clip, time and track queries.

#include "API/Inc/Filter/LayerID.h"
#include "Platform/Base/Errors.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"
#include "Src/FXSupport/Suites/UtilitySuiteLookups.h"

#include <algorithm>

namespace ML {

using namespace UtilitySuite;

namespace {

using Effect = FXEffectReference;

// Only the two interlaced orders have a code of their own; any other value, progressive or
// unknown, is reported as KX_Field_FRAME.
int32_t ToSDKFieldType(zummediatypes::FieldType inFieldType)
{
    switch (inFieldType)
    {
    case zummediatypes::kFieldType_UpperFirst: return KX_Field_UPPER;
    case zummediatypes::kFieldType_LowerFirst: return KX_Field_LOWER;
    default: return KX_Field_FRAME;
    }
}

/// The clip item that lies under the time on the track a layer parameter names. A lookup that names no track
/// leaves it empty with outHasTrack false.
Ref<BE::ITrackItem> SourceTrackItem(const Effect& inEffect, int32_t inLayerParam, TickTime inTime, bool& outHasTrack)
{
    auto track = GetSourceTrack(inEffect, inLayerParam, inTime);
    // Set before the early return, so a caller can tell a missing track from a track that has no
    // clip at this time, since both give an empty item.
    outHasTrack = static_cast<bool>(track);
    if (!track)
        return {};
    auto item = track->GetTrackItem(BE::kTrackItemLookup_Clips, inTime);
    // An item of any other type counts as none, so callers may convert a non-empty result to
    // IClipTrackItem without testing it again.
    return item && item->GetType() == BE::kTrackItemType_Clip ? item : Ref<BE::ITrackItem>();
}

/// The master clip on the track at the time, else that of the effect's own clip item (none throws).
Ref<BE::IMasterClip> MasterClipOnTrackOrOwn(const Effect& inEffect, int32_t inTrackID, TickTime inTime)
{
    // The time matters only to this lookup. The fallback below takes the effect's own clip
    // wherever that time falls.
    if (auto masterClip = FindMasterClip(inEffect, inTrackID, inTime))
        return masterClip;
    return inEffect.GetClipTrackItem()->GetChildClip()->GetMasterClip();
}

/// The media whose timecode the effect's own clip shows: its proxy while proxies play.
Ref<BE::IMedia> TimecodeMedia(const Ref<BE::IMasterClip>& inMasterClip)
{
    // With proxies on but none attached to this clip, control falls through to the full media, so
    // the flag alone doesn't decide which media is used.
    if (BE::ProxyUtils::GetProxyFlag())
        if (auto proxy = BE::MasterClipUtils::GetProxyMedia(inMasterClip, 0))
            return proxy;
    return BE::MasterClipUtils::GetMedia(inMasterClip, 0);
}

/// Slots 3 and 5: the effect's clip length in frames; inSpan gives a clip item's length.
template <class Span>
KX_Err ClipLength(const Effect& inEffect, int32_t* outFrames, Span&& inSpan)
{
    // A master clip is looked for first, and inSpan isn't called on this path, so both slots give
    // the same length for an effect on a master clip.
    if (auto masterClip = inEffect.GetMasterClip())
    {
        auto video = GetVideoClip(masterClip);
        // A master clip without video leaves outFrames as the caller set it, and the call still
        // succeeds.
        if (video)
            *outFrames = ToFrames(Ref<BE::IClip>(video)->GetDuration(), GetMasterClipFrameRate(masterClip));
        return KX_Err_NONE;
    }
    auto item = inEffect.GetTrackItem();
    // The conversion doubles as a type test. It is empty for an item that isn't a clip item, and
    // the length is then the item's duration counted at the sequence's frame rate.
    if (Ref<BE::IClipTrackItem> clipItem{item})
    {
        // The span is counted at the clip's own video rate, not the sequence's: 2 seconds of a 24
        // fps clip are 48 frames even in a 30 fps sequence.
        auto clip = clipItem->GetChildClip()->GetClip();
        *outFrames = ToFrames(inSpan(clipItem, clip), Ref<BE::IVideoClip>(clip)->GetFrameRate());
        return KX_Err_NONE;
    }
    *outFrames = ToFrames(item->GetDuration(), inEffect.GetSequence()->GetFrameRate());
    return KX_Err_NONE;
}

/// Slots 4 and 6: the effect's clip start in frames; 0 on a master clip or another kind of item.
template <class Start>
void ClipStart(const Effect& inEffect, int32_t* outFrames, Start&& inStart)
{
    *outFrames = 0;
    // A clip start exists only for a clip placed on a track, so the 0 written above is the answer
    // for a master clip.
    if (inEffect.GetMasterClip())
        return;
    if (auto item = inEffect.GetClipTrackItem())
    {
        // Uses the same rate as ClipLength, so that start and length can be added together as
        // frames of one clip.
        auto clip = item->GetChildClip()->GetClip();
        *outFrames = ToFrames(inStart(item, clip), Ref<BE::IVideoClip>(clip)->GetFrameRate());
    }
}

/// The video clip of the effect's own clip; empty throws.
Ref<BE::IVideoClip> OwnVideoClip(const Effect& inEffect)
{
    // The conversion is empty when the effect's clip isn't a video clip. Present throws in that
    // case, which lets callers dereference the result within a single expression.
    Ref<BE::IVideoClip> video(GetOwnClip(inEffect).mClip);
    Present(video);
    return video;
}

/// The sequence that holds the effect's track item; empty without either.
Ref<BE::ISequence> ItemSequence(const Effect& inEffect)
{
    // Asks the track item, not the effect, for its sequence, so an effect without a track item
    // gets an empty result.
    auto item = inEffect.GetTrackItem();
    return item ? item->GetSequence() : Ref<BE::ISequence>();
}

/// Writes false to a flag result before anything can fail, as these three always did.
void ClearFlag(uint8_t* outFlag)
{
    // This runs ahead of HostCall and its Required check, so a null pointer has to be tolerated
    // here.
    if (outFlag)
        *outFlag = 0;
}

} // namespace

KX_Err FXKOTA_GetFilterInstanceID(KX_ProgressInfo inEffectRef, uint32_t* outID)
{
    return HostCall("ML::FXKOTA_GetFilterInstanceID", inEffectRef, Required(outID),
                    [&](Effect& effect) { *outID = static_cast<uint32_t>(effect.GetFilterInstanceID()); });
}

KX_Err FXKOTA_GetContainingTimelineID(KX_ProgressInfo inEffectRef, uint32_t* outID)
{
    return HostCall("ML::FXKOTA_GetContainingTimelineID", inEffectRef, Required(outID),
                    [&](Effect& effect) { *outID = static_cast<uint32_t>(effect.GetContainingTimelineID()); });
}

KX_Err FXKOTA_GetClipSpeed(KX_ProgressInfo inEffectRef, double* outSpeed)
{
    return HostCall("ML::FXKOTA_GetClipSpeed", inEffectRef, Required(outSpeed),
                    [&](Effect& effect) { *outSpeed = effect.GetClipSpeed(); });
}

KX_Err FXKOTA_GetClipDuration(KX_ProgressInfo inEffectRef, int32_t* outFrames)
{
    // Passes the clip's own duration as the span and ignores the track item; ClipLength picks the
    // frame rate and handles effects that aren't on a clip item.
    return HostCall("ML::FXKOTA_GetClipDuration", inEffectRef, Required(outFrames), [&](Effect& effect) {
        return ClipLength(effect, outFrames,
                          [](const auto&, const Ref<BE::IClip>& inClip) { return inClip->GetDuration(); });
    });
}

KX_Err FXKOTA_GetUnscaledClipDuration(KX_ProgressInfo inEffectRef, int32_t* outFrames)
{
    // Measures the stretch between the effective in and out points, cut down to the range the
    // content covers. For example, an effective range of -1 s to 12 s over content ending at 10 s
    // becomes 0 to 10 s, which is 250 frames at 25 fps.
    return HostCall("ML::FXKOTA_GetUnscaledClipDuration", inEffectRef, Required(outFrames), [&](Effect& effect) {
        return ClipLength(effect, outFrames, [](const Ref<BE::IClipTrackItem>& inItem, const Ref<BE::IClip>& inClip) {
            const TickTime in = std::max(CalculateClipEffectiveInPoint(inItem), TickTime());
            // A clip without content throws here, before its end is looked up.
            Present(inClip->GetContent());
            // The end of the content is read from the master clip's clip of the same media type,
            // because the out point of the clip on the track reflects that clip's own trimming.
            const TickTime contentEnd = inClip->GetMasterClip()->GetClip(inClip->GetMediaType())->GetOutPoint();
            const TickTime out = std::min(CalculateClipEffectiveOutPoint(inItem), contentEnd);
            return out - in;
        });
    });
}

KX_Err FXKOTA_GetClipStart(KX_ProgressInfo inEffectRef, int32_t* outFrames)
{
    return HostCall("ML::FXKOTA_GetClipStart", inEffectRef, Required(outFrames), [&](Effect& effect) {
        ClipStart(effect, outFrames, [](const auto&, const Ref<BE::IClip>& inClip) { return inClip->GetInPoint(); });
    });
}

KX_Err FXKOTA_GetUnscaledClipStart(KX_ProgressInfo inEffectRef, int32_t* outFrames)
{
    return HostCall("ML::FXKOTA_GetUnscaledClipStart", inEffectRef, Required(outFrames), [&](Effect& effect) {
        // The effective in point is passed on as it is; only the unscaled duration query raises it
        // to zero.
        ClipStart(effect, outFrames, [](const Ref<BE::IClipTrackItem>& inItem, const auto&) {
            return CalculateClipEffectiveInPoint(inItem);
        });
    });
}

KX_Err FXKOTA_GetTrackItemStart(KX_ProgressInfo inEffectRef, int32_t* outFrames)
{
    return HostCall("ML::FXKOTA_GetTrackItemStart", inEffectRef, Required(outFrames), [&](Effect& effect) -> KX_Err {
        // A master clip has no place on a timeline, so its start is reported as 0 without looking
        // for a track item or a sequence.
        if (effect.GetMasterClip())
        {
            *outFrames = 0;
            return KX_Err_NONE;
        }
        auto item = effect.GetTrackItem();
        const TickTime start = item->GetStart();
        auto sequence = effect.GetSequence();
        // The effect's own sequence is preferred, and the one holding the track item is the
        // fallback. Only when both are empty does the call assert and fail, with outFrames left
        // unwritten.
        if (!sequence)
            sequence = item->GetSequence();
        if (!sequence)
        {
            zumcore::debug::DoSimpleAssert("Attempt to call FXKOTA_GetTrackItemStart to get the duration, but no "
                                           "valid sequence was found.",
                                           "ML::FXKOTA_GetTrackItemStart", __FILE__, __LINE__);
            return KX_Err_BAD_ARGUMENT;
        }
        // The start is a position in the sequence, so it is counted at the video track group's
        // rate, unlike ClipStart, which uses the clip's. An item starting at 10 s in a 25 fps
        // sequence gives 250 even if its clip runs at 50 fps.
        Ref<BE::IVideoTrackGroup> group(sequence->GetTrackGroup(BE::kMediaType_Video));
        *outFrames = ToFrames(start, group->GetFrameRate());
        return KX_Err_NONE;
    });
}

KX_Err FXKOTA_GetMediaFieldType(KX_ProgressInfo inEffectRef, int32_t* outFieldType)
{
    return HostCall("ML::FXKOTA_GetMediaFieldType", inEffectRef, Required(outFieldType),
                    [&](Effect& effect) { *outFieldType = ToSDKFieldType(OwnVideoClip(effect)->GetFieldType()); });
}

KX_Err FXKOTA_GetMediaFrameRate(KX_ProgressInfo inEffectRef, int64_t* outFrameRate)
{
    // Rates leave this suite as ticks per frame, so a larger number means a slower rate. The value
    // is read from the video clip the effect sits on.
    return HostCall("ML::FXKOTA_GetMediaFrameRate", inEffectRef, Required(outFrameRate),
                    [&](Effect& effect) { *outFrameRate = OwnVideoClip(effect)->GetFrameRate().GetTicksPerFrame(); });
}

KX_Err FXKOTA_GetOriginalClipFrameRate(KX_ProgressInfo inEffectRef, int64_t* outFrameRate)
{
    // Reads the rate from the master clip, where FXKOTA_GetMediaFrameRate reads it from the
    // effect's own video clip.
    return HostCall("ML::FXKOTA_GetOriginalClipFrameRate", inEffectRef, Required(outFrameRate), [&](Effect& effect) {
        *outFrameRate = GetMasterClipFrameRate(GetOwnClip(effect).mMasterClip).GetTicksPerFrame();
    });
}

KX_Err FXKOTA_GetMediaTimecode(KX_ProgressInfo inEffectRef, uint32_t* outFrames, uint32_t* outFormat)
{
    // The 1 asks for the timecode at the clip's in point. Checking of both result pointers is left
    // to the called function.
    return FXKOTA_GetMediaTimecode2(inEffectRef, 1, outFrames, outFormat);
}

KX_Err FXKOTA_GetMediaTimecode2(KX_ProgressInfo inEffectRef, uint8_t inAtClipInPoint, uint32_t* outFrames,
                                uint32_t* outFormat)
{
    return HostCall("ML::FXKOTA_GetMediaTimecode2", inEffectRef, Required(outFrames, outFormat), [&](Effect& effect) {
        const OwnClip own = GetOwnClip(effect);
        auto media = TimecodeMedia(own.mMasterClip);
        // The display format is written before the media is checked, so a clip without usable
        // media still reports its format while outFrames stays untouched.
        if (own.mMasterClip)
            *outFormat = TimeDisplayFormatCode(own.mMasterClip);
        if (!media)
            return;
        Ref<BE::IVideoStream> stream(media->GetMediaStream(MF::kMediaType_Video));
        // Without media info or a video stream there is no rate to count frames at, so the call
        // ends without an error and without a frame number.
        if (!media->GetMediaInfo() || !stream)
            return;
        TickTime t = BE::MediaUtils::GetStartTime(media);
        // The shift applies only to a clip on a track, when the caller asks for it and the in
        // point is past zero. With an in point of zero the head item's distance isn't subtracted
        // either.
        if (own.mItem && inAtClipInPoint && own.mClip->GetInPoint() > TickTime())
        {
            t += own.mClip->GetInPoint();
            // Takes off the distance from the head item's start to this item's start, which is
            // zero when there is no head. With media starting at 3600 s, an in point of 5 s, the
            // head at 10 s and this item at 12 s, the result is 3600 + 5 - 2 = 3603 s.
            auto head = own.mItem->GetHeadTrackItem();
            t -= Ref<BE::ITrackItem>(own.mItem)->GetStart() -
                 (head ? head->GetStart() : Ref<BE::ITrackItem>(own.mItem)->GetStart());
        }
        // The floor at zero comes before the start offset is added, so the offset applies in full
        // to a time that is never negative.
        t = std::max(t, TickTime());
        const BE::MasterClipDetails details = BE::GetMasterClipDetails(own.mMasterClip);
        // The offset is optional and is added only when set. The sum is then counted at the rate
        // of the chosen media's stream, which is the proxy's when TimecodeMedia returned one.
        if (details.mStartOffset)
            t += *details.mStartOffset;
        *outFrames = static_cast<uint32_t>(ToFrames(t, stream->GetFrameRate()));
    });
}

KX_Err FXKOTA_GetSourceTrackMediaTimecode(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inApplyTransform,
                                          uint8_t inAddMediaStart, uint32_t* outFrames)
{
    return HostCall(
        "ML::FXKOTA_GetSourceTrackMediaTimecode", inEffectRef, Required(outFrames), [&](Effect& effect) -> KX_Err {
            // Both the track lookup and the clip lookup use this one sequence time, so they
            // describe the same moment.
            const TickTime time = CurrentSequenceTime(effect);
            auto track = GetSourceTrack(effect, inLayerParam, time);
            // A missing track throws, while a track with no clip at this time returns
            // KX_Err_BAD_ARGUMENT below.
            Present(track);
            auto item = track->GetTrackItem(BE::kTrackItemLookup_Clips, time);
            if (!item || item->GetType() != BE::kTrackItemType_Clip)
                return KX_Err_BAD_ARGUMENT;
            auto child = Ref<BE::IClipTrackItem>(item)->GetChildClip();
            Present(child);
            auto masterClip = child->GetMasterClip();
            auto clip = child->GetClip();
            auto media = BE::MasterClipUtils::GetMedia(masterClip, 0);
            auto nested = BE::MasterClipUtils::GetSequence(masterClip);
            // A master clip may stand for media or for a nested sequence; one of them is needed to
            // supply a frame rate.
            if (!media && !nested)
                return KX_Err_BAD_ARGUMENT;
            // The conditional keeps a nested sequence, which may have no media, from being
            // dereferenced here; its stream is simply empty.
            Ref<BE::IVideoStream> stream(media ? media->GetMediaStream(MF::kMediaType_Video) : Ref<BE::IMediaStream>());
            // This is only a starting value: each path that goes on replaces it, first choice
            // being the video stream's rate, then the nested sequence's. Media without a video
            // stream and without a nested sequence is refused.
            FrameRate rate(kNoFrameRate);
            if (stream)
                rate = stream->GetFrameRate();
            else if (nested)
                rate = nested->GetFrameRate();
            else
                return KX_Err_BAD_ARGUMENT;
            // Turns sequence time into an offset from the item's start: at 12 s, an item that
            // starts at 10 s gives 2 s.
            TickTime t = time - item->GetStart();
            // MapTime is given the offset within the item, so the subtraction has to come first.
            // The media start is added afterwards, so that it isn't mapped as well.
            if (inApplyTransform)
                t = BE::ClipUtils::MapTime(clip, t);
            // A nested sequence without media has no media start to add, so the request is ignored
            // for it.
            if (inAddMediaStart && media)
                t += BE::MediaUtils::GetStartTime(media);
            *outFrames = static_cast<uint32_t>(ToFrames(t, rate));
            return KX_Err_NONE;
        });
}

KX_Err FXKOTA_GetSourceTrackMediaTimecode2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inApplyTransform,
                                           uint8_t inAddMediaStart, int64_t inTime, uint32_t* outFrames)
{
    return HostCall("ML::FXKOTA_GetSourceTrackMediaTimecode2", inEffectRef, Required(outFrames),
                    [&](Effect& effect) -> KX_Err {
                        SourceMediaTime media;
                        // The fixed false is the sound timecode choice, which
                        // FXKOTA_GetSourceTrackCurrentMediaTimeInfo leaves to its caller. Here the
                        // time comes from the caller, not from the effect's current position.
                        const KX_Err result = GetSourceMediaTime(effect, inLayerParam, inApplyTransform != 0,
                                                                 inAddMediaStart != 0, false, TickTime(inTime), media);
                        // The frame number is written only on success; on an error result the
                        // caller's value is left alone.
                        if (result == KX_Err_NONE)
                            *outFrames = static_cast<uint32_t>(ToFrames(media.mTime, media.mRate));
                        return result;
                    });
}

KX_Err FXKOTA_GetSourceTrackCurrentMediaTimeInfo(KX_ProgressInfo inEffectRef, int32_t inLayerParam,
                                                 uint8_t inUseSoundTimecode, int64_t inTime, int64_t* outMediaTime,
                                                 int64_t* outFrameRate, uint32_t* outFormat)
{
    return HostCall("ML::FXKOTA_GetSourceTrackCurrentMediaTimeInfo", inEffectRef,
                    Required(outMediaTime, outFrameRate, outFormat), [&](Effect& effect) -> KX_Err {
                        SourceMediaTime media;
                        // Uses the same lookup as FXKOTA_GetSourceTrackMediaTimecode2, but with
                        // the transform and the media start always applied.
                        const KX_Err result = GetSourceMediaTime(effect, inLayerParam, true, true,
                                                                 inUseSoundTimecode != 0, TickTime(inTime), media);
                        // The three results are written together, and only on success. Time and
                        // rate go out as ticks, so the caller can do its own conversion to frames
                        // without losing precision.
                        if (result == KX_Err_NONE)
                        {
                            *outMediaTime = media.mTime.GetTicks();
                            *outFrameRate = media.mRate.GetTicksPerFrame();
                            *outFormat = media.mFormat;
                        }
                        return result;
                    });
}

KX_Err FXKOTA_GetSequenceTime(KX_ProgressInfo inEffectRef, int64_t* outTime)
{
    // The result is in ticks, not frames, so it can be passed back as the inTime of the other
    // queries.
    return HostCall("ML::FXKOTA_GetSequenceTime", inEffectRef, Required(outTime),
                    [&](Effect& effect) { *outTime = CurrentSequenceTime(effect).GetTicks(); });
}

KX_Err FXKOTA_GetSoundTimecode(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, uint32_t* outFrames)
{
    return HostCall("ML::FXKOTA_GetSoundTimecode", inEffectRef, Required(outFrames), [&](Effect& effect) {
        // When the track has no master clip at this time, the answer comes from the effect's own
        // clip instead of an error.
        auto masterClip = MasterClipOnTrackOrOwn(effect, inTrackID, TickTime(inTime));
        const BE::MasterClipDetails details = BE::GetMasterClipDetails(masterClip);
        // A clip without logging information counts as sound timecode zero, so the call succeeds
        // with frame 0.
        const TickTime t = details.mLoggingInfo ? details.mLoggingInfo->mSoundTimecode : TickTime();
        *outFrames = static_cast<uint32_t>(ToFrames(t, GetMasterClipFrameRate(masterClip)));
    });
}

KX_Err FXKOTA_GetOriginalClipFrameRateForSourceTrack(KX_ProgressInfo inEffectRef, int32_t inTrackID,
                                                     int64_t* outFrameRate)
{
    return HostCall("ML::FXKOTA_GetOriginalClipFrameRateForSourceTrack", inEffectRef, Required(outFrameRate),
                    [&](Effect& effect) {
                        // The effect's current time counts from the start of its track item, so
                        // that start is added to get sequence time: 2 s into an item at 10 s looks
                        // up the track at 12 s.
                        const TickTime time = effect.GetCurrentTime() + effect.GetTrackItem()->GetStart();
                        auto masterClip = MasterClipOnTrackOrOwn(effect, inTrackID, time);
                        *outFrameRate = GetMasterClipFrameRate(masterClip).GetTicksPerFrame();
                    });
}

KX_Err FXKOTA_GetVideoFrameRateOrAudioSampleRate(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                                 int64_t* outRate, uint8_t* outAudio)
{
    return HostCall("ML::FXKOTA_GetVideoFrameRateOrAudioSampleRate", inEffectRef, Required(outRate, outAudio),
                    [&](Effect& effect) -> KX_Err {
                        auto masterClip = FindMasterClip(effect, inTrackID, TickTime(inTime));
                        // There is no fallback to the effect's own clip here, unlike in the two
                        // queries above: an empty lookup is an error and neither result is
                        // written.
                        if (!masterClip)
                            return KX_Err_BAD_ARGUMENT;
                        // The flag is filled in by the rate lookup through its reference argument.
                        // The caller's copy is cleared first, so it already holds 0 if that lookup
                        // throws.
                        bool audio = false;
                        *outAudio = 0;
                        // Video and audio rates both go out through GetTicksPerFrame, so the
                        // caller needs outAudio to know which kind it received.
                        const FrameRate rate = VideoFrameRateOrAudioSampleRate(masterClip, audio);
                        *outAudio = audio ? 1 : 0;
                        *outRate = rate.GetTicksPerFrame();
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_GetFrameOrSampleRate(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, int64_t* outRate)
{
    // The called function requires both result pointers, so a local takes the audio flag, which is
    // then dropped.
    uint8_t audio = 0;
    return FXKOTA_GetVideoFrameRateOrAudioSampleRate(inEffectRef, inTrackID, inTime, outRate, &audio);
}

namespace {

// Answers from the clip item under the time on the layer's source track: nothing written without a track, 516
// when the track has no clip item there.
template <class Answer>
KX_Err WithSourceTrackItem(Effect& inEffect, int32_t inLayerParam, int64_t inTime, Answer&& inAnswer)
{
    bool hasTrack = false;
    auto item = SourceTrackItem(inEffect, inLayerParam, TickTime(inTime), hasTrack);
    // Succeeding without a track means that callers of these queries should set their result
    // beforehand if they need to recognise this case.
    if (!hasTrack)
        return KX_Err_NONE;
    if (!item)
        return KX_Err_BAD_ARGUMENT;
    // The answer runs only with a non-empty clip item, so the callbacks below use it without
    // checking.
    inAnswer(item);
    return KX_Err_NONE;
}

} // namespace

KX_Err FXKOTA_GetSourceTrackMediaActualStartTime(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                                 int64_t* outStart)
{
    return HostCall(
        "ML::FXKOTA_GetSourceTrackMediaActualStartTime", inEffectRef, Required(outStart), [&](Effect& effect) {
            // The value is the item's start on its track, in ticks, and not a time within the
            // media.
            return WithSourceTrackItem(effect, inLayerParam, inTime,
                                       [&](const auto& inItem) { *outStart = inItem->GetStart().GetTicks(); });
        });
}

KX_Err FXKOTA_GetSourceTrackCurrentClipDuration(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                                int64_t* outDuration)
{
    return HostCall(
        "ML::FXKOTA_GetSourceTrackCurrentClipDuration", inEffectRef, Required(outDuration), [&](Effect& effect) {
            // This is the length of the item on the track, in ticks, whereas
            // FXKOTA_GetClipDuration answers in frames.
            return WithSourceTrackItem(effect, inLayerParam, inTime,
                                       [&](const auto& inItem) { *outDuration = inItem->GetDuration().GetTicks(); });
        });
}

KX_Err FXKOTA_IsSourceTrackMediaTrimmed(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                        uint8_t* outTrimmed)
{
    return HostCall("ML::FXKOTA_IsSourceTrackMediaTrimmed", inEffectRef, Required(outTrimmed), [&](Effect& effect) {
        return WithSourceTrackItem(effect, inLayerParam, inTime, [&](const auto& inItem) {
            // Only the in point is compared with zero, so a clip shortened just at its end reports
            // 0. The conversion relies on WithSourceTrackItem having passed on a clip item.
            auto clip = Ref<BE::IClipTrackItem>(inItem)->GetChildClip()->GetClip();
            *outTrimmed = clip->GetInPoint() > TickTime() ? 1 : 0;
        });
    });
}

// The time argument isn't consulted, because the answer concerns the effect's own clip and not
// whatever lies on a track at some moment.
KX_Err FXKOTA_IsMediaTrimmed(KX_ProgressInfo inEffectRef, int64_t, uint8_t* outTrimmed)
{
    return HostCall("ML::FXKOTA_IsMediaTrimmed", inEffectRef, Required(outTrimmed), [&](Effect& effect) {
        const OwnClip own = GetOwnClip(effect);
        // The flag is written only if there is media, proxy or full, and the effect's clip is on a
        // track. Otherwise the caller's value stays and the call still succeeds.
        if (TimecodeMedia(own.mMasterClip) && own.mItem)
            *outTrimmed = own.mClip->GetInPoint() > TickTime() ? 1 : 0;
    });
}

KX_Err FXKOTA_IsTrackEmpty(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime, uint8_t* outEmpty)
{
    return HostCall("ML::FXKOTA_IsTrackEmpty", inEffectRef, Required(outEmpty), [&](Effect& effect) {
        auto track = GetSourceTrack(effect, inLayerParam, TickTime(inTime));
        // A missing track gives an empty item and so counts as empty instead of failing. An item
        // of type 0 counts as empty too.
        auto item = track ? track->GetTrackItem(BE::kTrackItemLookup_Clips, TickTime(inTime)) : Ref<BE::ITrackItem>();
        *outEmpty = !item || item->GetType() == BE::TrackItemType(0) ? 1 : 0;
    });
}

KX_Err FXKOTA_DoesTrackExist(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t* outExists)
{
    // The layer parameter's value is itself used as the track ID, so no time is needed, and a
    // track without clips still exists.
    return HostCall("ML::FXKOTA_DoesTrackExist", inEffectRef, Required(outExists), [&](Effect& effect) {
        *outExists = GetTrackByID(effect, LayerParamValue(effect, inLayerParam)) ? 1 : 0;
    });
}

KX_Err FXKOTA_GetTrackIndexFromID(KX_ProgressInfo inEffectRef, int32_t inTrackID, uint32_t* outIndex, uint8_t* outAudio)
{
    return HostCall("ML::FXKOTA_GetTrackIndexFromID", inEffectRef, Required(outIndex, outAudio),
                    [&](Effect& effect) -> KX_Err {
                        Ref<BE::ITrack> track(GetTrackByID(effect, inTrackID));
                        if (!track)
                            return KX_Err_BAD_ARGUMENT;
                        // Stays 0 when the track belongs to no group, since the loop then doesn't
                        // run.
                        size_t index = 0;
                        auto group = track->GetTrackGroup();
                        // The position is found by comparing object identity within the track's
                        // own group, so the third track of a group gives 2. The index counts
                        // within that group only, and the audio flag, taken from the ID itself,
                        // tells the caller which kind of track it refers to.
                        for (size_t i = 0; group && i < group->GetTrackCount(); ++i)
                            if (group->GetTrack(i).GetObject() == track.GetObject())
                                index = i;
                        *outIndex = static_cast<uint32_t>(index);
                        *outAudio = IsAVLayerIDAudio(static_cast<uint32_t>(inTrackID)) ? 1 : 0;
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_IsTrackItemEffectAppliedToSynthetic(KX_ProgressInfo inEffectRef, uint8_t* outSynthetic)
{
    // Clearing ahead of HostCall means the flag reads 0 even when the call fails before the lambda
    // runs.
    ClearFlag(outSynthetic);
    return HostCall(
        "ML::FXKOTA_IsTrackItemEffectAppliedToSynthetic", inEffectRef, Required(outSynthetic), [&](Effect& effect) {
            // An effect on a master clip keeps the cleared 0; only the media behind a clip on a
            // track is tested.
            if (effect.GetMasterClip())
                return;
            // Tests the full media directly, without the proxy choice that TimecodeMedia makes.
            auto masterClip = effect.GetClipTrackItem()->GetChildClip()->GetMasterClip();
            *outSynthetic = BE::MediaUtils::IsSynthetic(BE::MasterClipUtils::GetMedia(masterClip, 0)) ? 1 : 0;
        });
}

namespace {

/// Slots 55 and 57: a test of the master clip the effect sits on or whose clip item it is on.
template <size_t N, class Test>
KX_Err OwnMasterClipTest(const char (&inName)[N], KX_ProgressInfo inEffectRef, uint8_t* outResult, Test inTest)
{
    ClearFlag(outResult);
    return HostCall(inName, inEffectRef, Required(outResult), [&](Effect& effect) {
        // The effect's own master clip wins, and the one behind its clip item is the second
        // choice. With neither, inTest isn't called and the flag keeps the 0 written above.
        auto masterClip = effect.GetMasterClip();
        if (!masterClip)
            if (auto item = effect.GetClipTrackItem())
                masterClip = item->GetChildClip()->GetMasterClip();
        if (masterClip)
            *outResult = inTest(masterClip) ? 1 : 0;
    });
}

} // namespace

KX_Err FXKOTA_IsOnAdjustmentLayer(KX_ProgressInfo inEffectRef, uint8_t* outAdjustment)
{
    return OwnMasterClipTest("ML::FXKOTA_IsOnAdjustmentLayer", inEffectRef, outAdjustment, &IsAdjustmentLayer);
}

KX_Err FXKOTA_IsOnTransparentVideo(KX_ProgressInfo inEffectRef, uint8_t* outTransparent)
{
    return OwnMasterClipTest("ML::FXKOTA_IsOnTransparentVideo", inEffectRef, outTransparent, &IsTransparentVideo);
}

KX_Err FXKOTA_GetSequenceZeroPoint(KX_ProgressInfo inEffectRef, int64_t* outZeroPoint)
{
    return HostCall("ML::FXKOTA_GetSequenceZeroPoint", inEffectRef, Required(outZeroPoint),
                    [&](Effect& effect) -> KX_Err {
                        // The sequence is reached through the track item, so an effect that has
                        // none gets KX_Err_BAD_ARGUMENT and outZeroPoint is left unwritten.
                        auto sequence = ItemSequence(effect);
                        if (!sequence)
                            return KX_Err_BAD_ARGUMENT;
                        *outZeroPoint = BE::SequenceUtils::GetZeroPoint(sequence).GetTicks();
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_GetSequenceDuration(KX_ProgressInfo inEffectRef, int64_t* outDuration)
{
    return HostCall("ML::FXKOTA_GetSequenceDuration", inEffectRef, Required(outDuration),
                    [&](Effect& effect) -> KX_Err {
                        // Follows the same route and failure rule as the zero point query; the
                        // duration is that of the whole sequence, in ticks, not of the item.
                        auto sequence = ItemSequence(effect);
                        if (!sequence)
                            return KX_Err_BAD_ARGUMENT;
                        *outDuration = sequence->GetDuration().GetTicks();
                        return KX_Err_NONE;
                    });
}

} // namespace ML
