/*
 * Answers questions about master clips, media, tracks and sequences by reading the project model,
 * and stores the few settings that go with them. Queries that cast a reference to the model's own
 * class, or test it first, fall back to a neutral answer when that fails; the functions that use
 * ImplOf instead need a reference of the model's own kind. Flags such as multicam and merged come
 * from a copy of the clip's MasterClipDetails, so a caller reading several of them should take one
 * copy. The proxy switch is the one piece of state held here.
 */
#include "Platform/Project/ClipDetails.h"

#include "Platform/Project/ModelObjects.h"

#include <array>
#include <atomic>
#include <string>

namespace BE {

namespace {

using detail::ImplOf;
using zummediatypes::TickTime;

// Relaxed access is enough for a lone switch, but it orders no other memory: seeing true here does
// not prove that other data written earlier by the same thread is visible.
std::atomic<bool> sUseProxies{false};

// Null for an empty reference or one whose object is another implementation; callers test for that
// instead of catching an exception.
std::shared_ptr<detail::MasterClipImpl> MasterClipOf(const Ref<IMasterClip>& inMasterClip)
{
    return std::dynamic_pointer_cast<detail::MasterClipImpl>(inMasterClip.GetSharedObject());
}

struct RateDisplay
{
    // Matched exactly, because neighbouring rates differ by only one part in a thousand:
    // 10584000000 selects the 24 display and 10594584000 the 23.976 one. A tolerance could confuse
    // them.
    int64_t mTicksPerFrame;
    TimeDisplayType mType;
};

// The display a clip takes from its video's rate until it is given one.
constexpr std::array<RateDisplay, 8> kRateDisplays{{
    {10584000000, kTimeDisplay_24},
    {10594584000, kTimeDisplay_23976},
    {10160640000, kTimeDisplay_25},
    {8467200000, kTimeDisplay_30},
    {8475667200, kTimeDisplay_30Drop},
    {5080320000, kTimeDisplay_50},
    {4233600000, kTimeDisplay_60},
    {4237833600, kTimeDisplay_60Drop},
}};

} // namespace

bool ClipProperties::FindText(std::string_view inKey, std::string& outText) const
{
    // The map's std::less<> comparator accepts a string_view directly, so the lookup builds no
    // temporary std::string.
    auto found = mTexts.find(inKey);
    if (found == mTexts.end())
        return false;
    outText = found->second;
    return true;
}

// The result says whether the key exists, not what it holds: a stored false returns true and sets
// outFlag to false.
bool ClipProperties::FindFlag(std::string_view inKey, bool& outFlag) const
{
    auto found = mFlags.find(inKey);
    if (found == mFlags.end())
        return false;
    outFlag = found->second;
    return true;
}

void SetMasterClipDetails(const Ref<IMasterClip>& inMasterClip, MasterClipDetails inDetails)
{
    // The whole record is replaced, so to change one field start from GetMasterClipDetails; fields
    // left at their defaults overwrite the stored ones.
    ImplOf<detail::MasterClipImpl>(inMasterClip)->SetDetails(std::move(inDetails));
}

MasterClipDetails GetMasterClipDetails(const Ref<IMasterClip>& inMasterClip)
{
    auto clip = MasterClipOf(inMasterClip);
    return clip ? clip->GetDetails() : MasterClipDetails();
}

bool IsMergedClip(const Ref<IMasterClip>& inMasterClip)
{
    return GetMasterClipDetails(inMasterClip).mMerged;
}

Ref<IMedia> CreateSyntheticMedia(uint32_t inFourCharCode, MediaInfo inInfo)
{
    const std::string code = std::to_string(inFourCharCode);
    // Copying char by char into the wide path is lossless because decimal digits are ASCII; code
    // 65 becomes the path "65". A path already in inInfo is overwritten.
    inInfo.mFilePath.assign(code.begin(), code.end());
    inInfo.mSynthetic = true;
    return CreateMedia(inInfo);
}

Ref<IMedia> MasterClipUtils::GetMedia(const Ref<IMasterClip>& inMasterClip, int32_t)
{
    return inMasterClip ? inMasterClip->GetMedia() : Ref<IMedia>();
}

// Does not consult the proxy switch; a caller that wants to honour it must also ask
// ProxyUtils::GetProxyFlag.
Ref<IMedia> MasterClipUtils::GetProxyMedia(const Ref<IMasterClip>& inMasterClip, int32_t)
{
    return GetMasterClipDetails(inMasterClip).mProxyMedia;
}

Ref<ISequence> MasterClipUtils::GetSequence(const Ref<IMasterClip>& inMasterClip)
{
    auto clip = MasterClipOf(inMasterClip);
    if (!clip)
        return {};
    auto sequence = clip->GetContentImpl()->LockSequence();
    return sequence ? Ref<ISequence>(sequence) : Ref<ISequence>();
}

// The clip's own type wins, then the video's rate. A clip with no video, or with a rate outside
// the table, is shown in frames: 8475667200 ticks gives 30 drop, 8475667201 gives frames.
zummediatypes::TimeDisplay MasterClipUtils::GetTimeDisplay(const Ref<IMasterClip>& inMasterClip)
{
    const int32_t own = GetMasterClipDetails(inMasterClip).mTimeDisplayType;
    if (own != kTimeDisplay_FromFrameRate)
        return zummediatypes::TimeDisplay(own);
    Ref<IVideoClip> video(inMasterClip ? inMasterClip->GetClip(kMediaType_Video) : Ref<IClip>());
    if (video)
    {
        const int64_t ticks = video->GetFrameRate().GetTicksPerFrame();
        for (const RateDisplay& entry : kRateDisplays)
            if (entry.mTicksPerFrame == ticks)
                return zummediatypes::TimeDisplay(entry.mType);
    }
    return zummediatypes::TimeDisplay(kTimeDisplay_Frames);
}

zumcore::utility::WideString MasterClipUtils::GetMediaFilePath(const Ref<IMasterClip>& inMasterClip)
{
    auto media = GetMedia(inMasterClip, 0);
    return media ? media->GetInfo().mFilePath : zumcore::utility::WideString();
}

bool MasterClipUtils::IsMulticam(const Ref<IMasterClip>& inMasterClip)
{
    return GetMasterClipDetails(inMasterClip).mMulticam;
}

bool MasterClipUtils::IsAdjustmentLayer(const Ref<IMasterClip>& inMasterClip)
{
    return GetMasterClipDetails(inMasterClip).mAdjustmentLayer;
}

bool MediaUtils::IsSynthetic(const Ref<IMedia>& inMedia)
{
    return inMedia && inMedia->GetInfo().mSynthetic;
}

int32_t MediaUtils::GetMediaState(const Ref<IMedia>& inMedia, int32_t)
{
    // The conditional applies to the whole && expression, so an empty reference reports online.
    return inMedia && inMedia->GetInfo().mOffline ? kMediaState_Offline : kMediaState_Online;
}

TickTime MediaUtils::GetStartTime(const Ref<IMedia>& inMedia)
{
    return inMedia ? inMedia->GetInfo().mStartTime : TickTime();
}

bool ProxyUtils::GetProxyFlag()
{
    return sUseProxies.load(std::memory_order_relaxed);
}

void ProxyUtils::SetProxyFlag(bool inUseProxies)
{
    sUseProxies.store(inUseProxies, std::memory_order_relaxed);
}

Ref<ITrackItem> Utils::GetNestedTrackItemIfMulticam(const Ref<ITrackItem>& inTrackItem, TickTime inTime)
{
    Ref<IClipTrackItem> clipItem(inTrackItem);
    auto child = clipItem ? clipItem->GetChildClip() : Ref<IChildClip>();
    auto masterClip = child ? child->GetMasterClip() : Ref<IMasterClip>();
    const MasterClipDetails details = GetMasterClipDetails(masterClip);
    // An empty item, one that is not a clip item, or one without a master clip yields default
    // details and leaves here. Past this point inTrackItem and child are both set, which the last
    // line relies on.
    if (!details.mMulticam)
        return inTrackItem;
    auto sequence = MasterClipUtils::GetSequence(masterClip);
    auto group = sequence ? sequence->GetTrackGroup(kMediaType_Video) : Ref<ITrackGroup>();
    auto angle = group ? group->GetTrack(details.mMulticamAngle) : Ref<ITrack>();
    if (!angle)
        return {};
    // MapTime wants time since the clip's start, so the item's start is subtracted first: an item
    // starting at 100 and asked about 130 passes 30, and the mapped result is a time in the nested
    // sequence.
    return angle->GetTrackItemAt(ClipUtils::MapTime(child->GetClip(), inTime - inTrackItem->GetStart()));
}

Ref<IClipTrack> SequenceUtils::GetClipTrackFromTrackID(const Ref<ISequence>& inSequence, MediaType inType,
                                                       int32_t inTrackID)
{
    auto group = inSequence ? inSequence->GetTrackGroup(inType) : Ref<ITrackGroup>();
    // Looks up by track ID, whereas GetTrackItemAtTime takes a track's index; the two must not be
    // interchanged.
    return group ? Ref<IClipTrack>(group->GetTrackByID(inTrackID)) : Ref<IClipTrack>();
}

TickTime SequenceUtils::GetZeroPoint(const Ref<ISequence>& inSequence)
{
    auto sequence = std::dynamic_pointer_cast<detail::SequenceImpl>(inSequence.GetSharedObject());
    return sequence ? sequence->GetFormat().mZeroPoint : TickTime();
}

Ref<ITrackItem> TrackItemUtils::GetTrackItemAtTime(const Ref<ISequence>& inSequence, MediaType inType,
                                                   size_t inTrackIndex, TickTime inTime)
{
    auto group = inSequence ? inSequence->GetTrackGroup(inType) : Ref<ITrackGroup>();
    auto track = group ? group->GetTrack(inTrackIndex) : Ref<ITrack>();
    return track ? track->GetTrackItemAt(inTime) : Ref<ITrackItem>();
}

bool TrackItemUtils::IsDisabled(const Ref<ITrackItem>& inTrackItem)
{
    auto item = std::dynamic_pointer_cast<detail::TrackItemImpl>(inTrackItem.GetSharedObject());
    return item && item->IsDisabled();
}

void TrackItemUtils::SetDisabled(const Ref<ITrackItem>& inTrackItem, bool inDisabled)
{
    ImplOf<detail::TrackItemImpl>(inTrackItem)->SetDisabled(inDisabled);
}

bool TrackUtils::IsHidden(const Ref<ITrack>& inTrack)
{
    auto track = std::dynamic_pointer_cast<detail::TrackImpl>(inTrack.GetSharedObject());
    return track && track->IsHidden();
}

void TrackUtils::SetHidden(const Ref<ITrack>& inTrack, bool inHidden)
{
    ImplOf<detail::TrackImpl>(inTrack)->SetHidden(inHidden);
}

zumcore::utility::WideString ChildClipUtils::GetName(const Ref<IChildClip>& inChildClip)
{
    auto child = ImplOf<detail::ChildClipImpl>(inChildClip);
    // An empty own name means the clip was not renamed, so an empty name cannot itself serve as an
    // override.
    if (!child->GetOwnName().empty())
        return child->GetOwnName();
    return child->GetMasterClip()->GetName();
}

TickTime ClipUtils::MapTime(const Ref<IClip>& inClip, TickTime inClipTime)
{
    return ImplOf<detail::ClipImpl>(inClip)->MapFromClipStart(inClipTime);
}

} // namespace BE
