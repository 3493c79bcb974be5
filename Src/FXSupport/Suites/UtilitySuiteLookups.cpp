/*
 * Turns what a plug-in passes in, a layer parameter or a track ID and a time, into project
 * objects. GetLayerParamTrack reads a track ID from the parameter, GetTrackByID finds the track,
 * FindItem the clip item at the time and FindMasterClip the master clip behind it;
 * GetSourceMediaTime starts from the same steps and then maps the time into the media. A metadata
 * effect on an adjustment layer or transparent video is sent on to the clip that FindLayerBelow
 * finds. Nothing but constants is kept between calls, so they can come in any order.
 */
#include "Src/FXSupport/Suites/UtilitySuiteLookups.h"

#include "API/Inc/Filter/LayerID.h"
#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/FXSupport/FXEffectModule.h"

#include <array>

namespace ML::UtilitySuite {

namespace {

// Pairs a time display type of the project (mType) with the code a plug-in gets for it (mCode).
struct DisplayCode
{
    int32_t mType;
    uint32_t mCode;
};

// Several types may share a code: 23.976 and 24 both give the code for 24. The size must match the
// number of entries, since missing ones would become zero pairs that a type code of 0 could match.
constexpr std::array<DisplayCode, 12> kDisplayCodes{{
    {BE::kTimeDisplay_24, kKX_TimeDisplay_24},
    {BE::kTimeDisplay_23976, kKX_TimeDisplay_24},
    {BE::kTimeDisplay_25, kKX_TimeDisplay_25},
    {BE::kTimeDisplay_30, kKX_TimeDisplay_30},
    {BE::kTimeDisplay_30Drop, kKX_TimeDisplay_30Drop},
    {BE::kTimeDisplay_30NonDrop, kKX_TimeDisplay_30Drop},
    {BE::kTimeDisplay_50, kKX_TimeDisplay_50},
    {BE::kTimeDisplay_60, kKX_TimeDisplay_60},
    {BE::kTimeDisplay_60Drop, kKX_TimeDisplay_60Drop},
    {BE::kTimeDisplay_60NonDrop, kKX_TimeDisplay_60Drop},
    {BE::kTimeDisplay_Feet, kKX_TimeDisplay_Feet},
    {BE::kTimeDisplay_Frames, kKX_TimeDisplay_Other},
}};

// An effect may know its sequence directly or just through its track item, so both are tried; with
// neither the result is empty.
Ref<BE::ISequence> SequenceOf(const FXEffectReference& inEffect)
{
    if (auto sequence = inEffect.GetSequence())
        return sequence;
    auto item = inEffect.GetTrackItem();
    return item ? item->GetSequence() : Ref<BE::ISequence>();
}

// Hands back the item unchanged unless its master clip is multicam. The item of the angle lies in
// the nested sequence, so its start is a time there and not on the outer sequence.
Ref<BE::IClipTrackItem> ResolveMulticam(const Ref<BE::IClipTrackItem>& inItem, TickTime inTime)
{
    if (!inItem)
        return inItem;
    auto child = inItem->GetChildClip();
    if (!child || !BE::MasterClipUtils::IsMulticam(child->GetMasterClip()))
        return inItem;
    return Ref<BE::IClipTrackItem>(BE::Utils::GetNestedTrackItemIfMulticam(Ref<BE::ITrackItem>(inItem), inTime));
}

} // namespace

// The four-character code TRNV, read as a big-endian number.
const zumcore::utility::WideString& TransparentVideoPath()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // for callers.
    static const zumcore::utility::WideString sPath(u"1414680150");
    return sPath;
}

bool IsMetadataEffect(const FXEffectReference& inEffect)
{
    // An effect whose module is not found counts as not being the metadata effect. The ML:: below
    // is needed because the bare name would find this function first.
    auto module = FindFXModuleByIndex(inEffect.GetModuleID());
    return module && ML::IsMetadataEffect(module->GetMatchName());
}

bool IsAdjustmentLayer(const Ref<BE::IMasterClip>& inMasterClip)
{
    return BE::MasterClipUtils::IsAdjustmentLayer(inMasterClip);
}

bool IsTransparentVideo(const Ref<BE::IMasterClip>& inMasterClip)
{
    return BE::MasterClipUtils::GetMediaFilePath(inMasterClip) == TransparentVideoPath();
}

bool ShowsLayerBelow(const Ref<BE::IMasterClip>& inMasterClip)
{
    return IsAdjustmentLayer(inMasterClip) || IsTransparentVideo(inMasterClip);
}

uint32_t TimeDisplayFormatCode(const Ref<BE::IMasterClip>& inMasterClip)
{
    const int32_t type = BE::MasterClipUtils::GetTimeDisplay(inMasterClip).GetTypeCode();
    // A type missing from the table falls through to the code for other displays, so a new project
    // type gives a valid code without a change here.
    for (const DisplayCode& entry : kDisplayCodes)
        if (entry.mType == type)
            return entry.mCode;
    return kKX_TimeDisplay_Other;
}

OwnClip GetOwnClip(const FXEffectReference& inEffect)
{
    OwnClip own;
    own.mMasterClip = inEffect.GetMasterClip();
    // For an effect on a master clip mItem stays empty, so a caller must test it before use.
    if (own.mMasterClip)
    {
        own.mClip = Ref<BE::IClip>(GetVideoClip(own.mMasterClip));
        return own;
    }
    own.mItem = inEffect.GetClipTrackItem();
    auto child = own.mItem->GetChildClip();
    own.mClip = child->GetClip();
    own.mMasterClip = child->GetMasterClip();
    return own;
}

TickTime CurrentSequenceTime(const FXEffectReference& inEffect)
{
    // The effect's current time counts from the start of its clip: 2 s into a clip that starts at
    // 10 s gives 12 s.
    return inEffect.GetCurrentTime() + Ref<BE::ITrackItem>(inEffect.GetClipTrackItem())->GetStart();
}

int32_t LayerParamValue(const FXEffectReference& inEffect, int32_t inLayerParam)
{
    // Layer values are unsigned on the plug-in's side; the no-layer value -1 comes back as -1.
    MF::Keyframe<unsigned int> value;
    // Parameters count from 1 for the plug-in and from 0 here. Index 0 would wrap to the largest
    // unsigned value, which is why GetLayerParamTrack turns it away first. The value is read at
    // the effect's current time, even when the caller asks about another time.
    inEffect.GetComponentParam(static_cast<uint32_t>(inLayerParam - 1))->GetValue(inEffect.GetCurrentTime(), 0, value);
    return static_cast<int32_t>(value.GetValue());
}

LayerTrack GetLayerParamTrack(const FXEffectReference& inEffect, int32_t inLayerParam, TickTime inTime)
{
    LayerTrack track;
    if (inLayerParam == 0)
        return track;
    track.mTrackID = LayerParamValue(inEffect, inLayerParam);
    track.mValid = true;
    // Just an effect on a track item whose parameter says -1 can need the layer below; a real
    // track ID goes out as it is.
    if (track.mTrackID != kOwnClipTrackID || inEffect.GetMasterClip())
        return track;
    auto masterClip = BE::TrackItemUtils::GetMasterClip(Ref<BE::ITrackItem>(inEffect.GetClipTrackItem()));
    if (IsMetadataEffect(inEffect) && masterClip && ShowsLayerBelow(masterClip))
    {
        const LayerBelow below = FindLayerBelow(inEffect, inTime);
        // With nothing found below, the ID stays -1 and the track still counts as valid.
        if (below.mFound)
            track.mTrackID = below.mTrackID;
    }
    return track;
}

Ref<BE::IClipTrack> GetTrackByID(const FXEffectReference& inEffect, int32_t inTrackID)
{
    auto sequence = SequenceOf(inEffect);
    if (!sequence)
        return {};
    BE::MediaType type = BE::kMediaType_Video;
    uint32_t id = static_cast<uint32_t>(inTrackID);
    // For other effects the number is taken as a video track ID as it stands.
    if (IsMetadataEffect(inEffect))
        id = ConvertAVLayerIDToTrackID(id, type);
    return BE::SequenceUtils::GetClipTrackFromTrackID(sequence, type, static_cast<int32_t>(id));
}

Ref<BE::IClipTrack> GetSourceTrack(const FXEffectReference& inEffect, int32_t inLayerParam, TickTime inTime)
{
    const LayerTrack track = GetLayerParamTrack(inEffect, inLayerParam, inTime);
    // Callers such as FXKOTA_GetSourceTrackClipName2 take an empty result as the cue to use the
    // effect's own clip.
    return track.mValid ? GetTrackByID(inEffect, track.mTrackID) : Ref<BE::IClipTrack>();
}

Ref<BE::IClipTrackItem> FindItem(const FXEffectReference& inEffect, int32_t inTrackID, TickTime inTime,
                                 bool inKeepMulticam)
{
    Ref<BE::IClipTrackItem> item;
    if (inTrackID != kOwnClipTrackID)
    {
        if (auto track = GetTrackByID(inEffect, inTrackID))
            item = Ref<BE::IClipTrackItem>(track->GetTrackItem(BE::kTrackItemLookup_Clips, inTime));
    }
    else
    {
        item = inEffect.GetClipTrackItem();
        if (!item)
            return item;
        auto masterClip = BE::TrackItemUtils::GetMasterClip(Ref<BE::ITrackItem>(item));
        if (masterClip && ShowsLayerBelow(masterClip) && IsMetadataEffect(inEffect))
            item = FindLayerBelow(inEffect, inTime).mItem;
    }
    // Done last, so that a multicam clip found below an adjustment layer is resolved as well.
    return inKeepMulticam ? item : ResolveMulticam(item, inTime);
}

Ref<BE::IMasterClip> FindMasterClip(const FXEffectReference& inEffect, int32_t inTrackID, TickTime inTime)
{
    if (inTrackID == kOwnClipTrackID)
        if (auto own = inEffect.GetMasterClip())
            return own;
    return BE::TrackItemUtils::GetMasterClip(Ref<BE::ITrackItem>(FindItem(inEffect, inTrackID, inTime, false)));
}

LayerBelow FindLayerBelow(const FXEffectReference& inEffect, TickTime inTime)
{
    LayerBelow below;
    auto sequence = inEffect.GetSequence();
    auto group = sequence ? sequence->GetTrackGroup(BE::kMediaType_Video) : Ref<BE::ITrackGroup>();
    auto ownItem = inEffect.GetTrackItem();
    if (!group || group->GetTrackCount() == 0 || !ownItem)
        return below;
    // Counts down from the effect's own track to track 0. The test comes before the decrement, so
    // the unsigned index works at the bottom: an own index of 2 visits 2, 1 and 0.
    for (size_t index = ownItem->GetTrackIndex() + 1; index-- > 0;)
    {
        auto track = group->GetTrack(index);
        if (!track || BE::TrackUtils::IsHidden(track))
            continue;
        Ref<BE::IClipTrackItem> item(
            BE::TrackItemUtils::GetTrackItemAtTime(sequence, BE::kMediaType_Video, index, inTime));
        if (!item || BE::TrackItemUtils::IsDisabled(Ref<BE::ITrackItem>(item)))
            continue;
        auto child = item->GetChildClip();
        auto masterClip = child ? child->GetMasterClip() : Ref<BE::IMasterClip>();
        // This also passes over the effect's own clip when that is an adjustment layer or
        // transparent video.
        if (!masterClip || ShowsLayerBelow(masterClip))
            continue;
        // Track, item and master clip come from the same pass and so belong together. The item is
        // not resolved for multicam here; FindItem does that.
        below.mTrackID = track->GetID();
        below.mItem = item;
        below.mMasterClip = masterClip;
        below.mFound = true;
        break;
    }
    return below;
}

KX_Err GetSourceMediaTime(const FXEffectReference& inEffect, int32_t inLayerParam, bool inApplyTimeTransform,
                          bool inAddMediaStart, bool inUseSoundTimecode, TickTime inTime, SourceMediaTime& outTime)
{
    const LayerTrack track = GetLayerParamTrack(inEffect, inLayerParam, inTime);
    auto masterClip = inEffect.GetMasterClip();
    Ref<BE::IClipTrackItem> itemA;
    Ref<BE::IClipTrackItem> itemB;
    // For an effect on a master clip both items stay empty, and inTime is then used as the time in
    // that clip without mapping.
    if (!masterClip)
    {
        if (track.mValid)
        {
            // The two lookups differ just in multicam handling: itemA is the item on the outer
            // sequence, itemB the angle that shows. For other clips both are the same item.
            itemA = FindItem(inEffect, track.mTrackID, inTime, true);
            itemB = FindItem(inEffect, track.mTrackID, inTime, false);
        }
        masterClip = BE::TrackItemUtils::GetMasterClip(Ref<BE::ITrackItem>(itemB));
    }
    auto media = BE::MasterClipUtils::GetMedia(masterClip, 0);
    if (!media && !BE::MasterClipUtils::GetSequence(masterClip))
        return KX_Err_BAD_ARGUMENT;

    TickTime t = inTime;
    if (itemB)
    {
        const Ref<BE::ITrackItem> a(itemA);
        const Ref<BE::ITrackItem> b(itemB);
        // From here t counts from the start of the outer item: 12 s on an item that starts at 10 s
        // gives 2 s. Without the time transform it stays so.
        t = inTime - a->GetStart();
        if (inApplyTimeTransform)
        {
            // A multicam item plays its angle's item through its own timing first.
            const bool resolved = a.GetObject() != b.GetObject();
            if (resolved)
                t = BE::ClipUtils::MapTime(itemA->GetChildClip()->GetClip(), t);
            // MapTime has given a time on the nested sequence, so the angle's start there must
            // come off before its own clip maps it. If 2 s maps to 7 s and the angle starts at 4
            // s, its clip is asked for 3 s.
            if (resolved)
                t -= b->GetStart();
            t = BE::ClipUtils::MapTime(itemB->GetChildClip()->GetClip(), t);
        }
    }
    // A nested sequence has no media, so no start is added for it.
    if (media && inAddMediaStart)
    {
        TickTime start = BE::MediaUtils::GetStartTime(media);
        const BE::MasterClipDetails details = BE::GetMasterClipDetails(masterClip);
        // Clips without logging info keep the start time of the media even when the sound timecode
        // is asked for.
        if (inUseSoundTimecode && details.mLoggingInfo)
            start = details.mLoggingInfo->mSoundTimecode;
        t += start;
    }
    bool audio = false;
    // outTime is written here and not before, so on KX_Err_BAD_ARGUMENT the caller's value is
    // untouched.
    outTime.mTime = t;
    outTime.mRate = VideoFrameRateOrAudioSampleRate(masterClip, audio);
    outTime.mFormat = TimeDisplayFormatCode(masterClip);
    return KX_Err_NONE;
}

FrameRate VideoFrameRateOrAudioSampleRate(const Ref<BE::IMasterClip>& inMasterClip, bool& outAudio)
{
    outAudio = false;
    // Video is asked first, so a clip with both picture and sound gives its frame rate and leaves
    // outAudio false.
    if (inMasterClip->HasMedia(BE::kMediaType_Video))
        return GetMasterClipFrameRate(inMasterClip);
    if (inMasterClip->HasMedia(BE::kMediaType_Audio))
    {
        outAudio = true;
        return BE::AudioClipUtils::GetContentFrameRate(
            Ref<BE::IAudioClip>(inMasterClip->GetClip(BE::kMediaType_Audio)));
    }
    return FrameRate(kNoFrameRate);
}

int32_t ToFrames(TickTime inTime, FrameRate inRate)
{
    if (inRate.GetTicksPerFrame() == kNoFrameRate)
        return 0;
    return inTime.ToFrame32(inRate);
}

} // namespace ML::UtilitySuite
