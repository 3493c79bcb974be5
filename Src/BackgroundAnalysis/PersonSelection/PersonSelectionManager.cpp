/*
 * Serves a plug-in's person selection requests in two calls that meet in the tracker's caches.
 * DoEncoding resolves the effect reference to its instance, track item and component, encodes the
 * frames around the request that are not cached yet, waits for those nearest to it and caches the
 * future of the selection made from them. DoDecoding only looks that future up, so it must follow
 * a DoEncoding for the same effect and time. Both key the selection by clip-relative time.
 */
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionManager.h"

#include "Platform/Base/Errors.h"
#include "Platform/MLFeatures/PersonSelection.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionTrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace ML::PersonSelectionManager {

namespace {

using PersonSelection::PersonSelectionTrackItemTracker;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using EncoderFuture = zumcore::async::Future<MLUtils::PersonSelectionEncoderParams>;

// The frames encoded around a request: from 10 before it to 9 after.
constexpr int64_t kEncoderFramesBefore = 10;
// 10 frames before, the requested frame and 9 after make 20.
constexpr size_t kEncoderSampleCount = 20;
// The frames a selection is made from: 2 either side.
constexpr int64_t kDecoderFramesBefore = 2;
// 2 + 1 + 2 frames. Offsets -2 to 2 must stay inside the encoder's -10 to 9, because DoEncoding
// picks the decoder's inputs from the frames it has encoded or found.
constexpr size_t kDecoderSampleCount = 5;

/// What a request works on: the effect instance, its track item and the component that hosts it.
struct Target
{
    InterfaceRef<FXVideoFilter> mInstance;
    InterfaceRef<BE::ITrackItem> mTrackItem;
    InterfaceRef<BE::IComponent> mComponent;

    // ResolveTarget can return a target that is filled only in part, so this must be tested before
    // any member is used.
    explicit operator bool() const { return mInstance && mTrackItem && mComponent; }
};

// Each step needs the one before it, so the first that finds nothing ends the search and leaves
// the later members empty.
Target ResolveTarget(KX_ProgressInfo inEffectRef)
{
    Target target;
    target.mInstance = GetFXVideoFilter(inEffectRef);
    if (!target.mInstance)
        return target;
    target.mTrackItem = target.mInstance->GetTrackItem();
    if (!target.mTrackItem)
        return target;
    target.mComponent = FindFilterComponent(target.mInstance, target.mTrackItem);
    return target;
}

std::shared_ptr<PersonSelectionTrackItemTracker> LookUpTracker(BackgroundAnalysis::TrackerManager& inManager,
                                                               const Target& inTarget)
{
    // The cast gives null for a tracker of another kind as well as for none, so callers treat both
    // as not found.
    return std::dynamic_pointer_cast<PersonSelectionTrackItemTracker>(
        inManager.GetTracker(inTarget.mTrackItem, inTarget.mComponent));
}

std::shared_ptr<PersonSelectionTrackItemTracker> FindOrCreateTracker(BackgroundAnalysis::TrackerManager& inManager,
                                                                     const Target& inTarget)
{
    // Two first requests for one effect must not both make a tracker.
    static std::mutex sCreationMutex;
    // One mutex for all effects. The lookup has to be repeated under it: the second of two
    // requests then finds the tracker the first has just added.
    std::lock_guard lock(sCreationMutex);
    if (std::shared_ptr<PersonSelectionTrackItemTracker> tracker = LookUpTracker(inManager, inTarget))
        return tracker;
    auto tracker =
        std::make_shared<PersonSelectionTrackItemTracker>(inTarget.mTrackItem, inTarget.mInstance, inTarget.mComponent);
    // This request uses its tracker even when the manager refuses to keep it.
    inManager.AddTracker(inTarget.mTrackItem, inTarget.mComponent, tracker);
    return tracker;
}

/// The request time on the clip's own timeline.
TickTime ClipRelativeTime(const InterfaceRef<BE::ITrackItem>& inTrackItem, long long inTime)
{
    // Covers both the clip lookup and the reading of its start. A request at 500 on a clip that
    // starts at 200 becomes 300.
    BE::ScopedReadLock readLock("ML::PersonSelectionManager::ClipRelativeTime");
    return TickTime(inTime) - BE::ClipTimeUtils::GetClipStart(BE::TrackItemUtils::GetClip(inTrackItem));
}

std::vector<TickTime> SampleTimesOf(const InterfaceRef<BE::ITrackItem>& inTrackItem, TickTime inTime, int64_t inBefore,
                                    size_t inCount)
{
    // Without a clip, or with one that is not a video clip, there is no frame rate to step by, and
    // the list is empty.
    const InterfaceRef<BE::IClip> clip = inTrackItem ? BE::TrackItemUtils::GetClip(inTrackItem) : nullptr;
    const InterfaceRef<BE::IVideoClip> videoClip(clip);
    if (!clip || !videoClip)
        return {};
    // The bounds are the clip's own start and length, which is why inTime must be clip-relative
    // already.
    return MakeSampleTimes(inTime, inBefore, inCount, zummediatypes::kTime_Zero, clip->GetDuration(),
                           BE::VideoClipUtils::GetFrameRate(videoClip));
}

} // namespace

InterfaceRef<FXVideoFilter> GetFXVideoFilter(KX_ProgressInfo inEffectRef)
{
    if (!inEffectRef || !FXEffectReference::IsValidEffectRef(inEffectRef))
        return {};
    const FXEffectReference& effect = FXEffectReference::FromProgressInfo(inEffectRef);
    // A render clone calls back with an ID of its own but shares its owner's filter instance ID; the owner is
    // the instance the project knows.
    const int32_t filterID = effect.GetFilterInstanceID();
    const int32_t id = filterID != 0 ? filterID : effect.GetCallbackInstanceID();
    return InterfaceRef<FXVideoFilter>(GetRefFromCallbackInstanceID(id));
}

InterfaceRef<BE::IComponent> FindFilterComponent(const InterfaceRef<FXVideoFilter>& inInstance,
                                                 const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    // Held during the whole walk, so the count taken at the start stays valid for the indices.
    BE::ScopedUpgradeLock upgradeLock("ML::PersonSelectionManager::FindFilterComponent");
    const InterfaceRef<BE::IComponentOwner> owner(inTrackItem);
    const InterfaceRef<BE::IComponentChain> chain = owner ? owner->GetComponentChain() : nullptr;
    for (size_t i = 0, count = chain ? chain->GetComponentCount() : 0; i < count; ++i)
    {
        InterfaceRef<BE::IComponent> component = chain->GetComponent(i);
        const InterfaceRef<BE::IVideoFilter> filter = component ? component->GetVideoFilter() : nullptr;
        // The two references have different interface types, so the underlying objects are
        // compared to tell whether they are the same instance.
        if (filter && filter.GetObject() == inInstance.GetObject())
            return component;
    }
    return {};
}

// Gives exactly inCount times, one frame apart, starting inBefore frames ahead of the centre.
// Times beyond a bound are moved onto it, not dropped, so entries can repeat. With the centre at
// frame 3, 10 before, 20 in all and a lower bound of 0, frames -7 to 12 become eight times 0, then
// 1 to 12.
std::vector<TickTime> MakeSampleTimes(TickTime inCentre, int64_t inBefore, size_t inCount, TickTime inLower,
                                      TickTime inUpper, zummediatypes::FrameRate inFrameRate)
{
    std::vector<TickTime> times;
    times.reserve(inCount);
    const TickTime first = inCentre.AddFrames(-inBefore, inFrameRate);
    // std::clamp requires that the upper bound is not below the lower one. The max ensures it, and
    // with reversed bounds each time becomes inLower.
    for (size_t i = 0; i < inCount; ++i)
        times.push_back(std::clamp(first.AddFrames(int64_t(i), inFrameRate), inLower, std::max(inLower, inUpper)));
    return times;
}

std::vector<TickTime> GetEncoderSampleTimes(const InterfaceRef<BE::ITrackItem>& inTrackItem, TickTime inTime)
{
    return SampleTimesOf(inTrackItem, inTime, kEncoderFramesBefore, kEncoderSampleCount);
}

std::vector<TickTime> GetDecoderSampleTimes(const InterfaceRef<BE::ITrackItem>& inTrackItem, TickTime inTime)
{
    return SampleTimesOf(inTrackItem, inTime, kDecoderFramesBefore, kDecoderSampleCount);
}

int DoEncoding(KX_ProgressInfo inEffectRef, long long inTime)
{
    const std::shared_ptr<BackgroundAnalysis::TrackerManager> manager = BackgroundAnalysis::GetTrackerManager();
    if (!manager)
        return KX_Err_GENERIC;
    // An effect that cannot be resolved is not reported as an error: the call ends with
    // KX_Err_NONE and nothing is encoded.
    const Target target = ResolveTarget(inEffectRef);
    if (!target)
        return KX_Err_NONE;
    const std::shared_ptr<PersonSelectionTrackItemTracker> tracker = FindOrCreateTracker(*manager, target);
    const TickTime time = ClipRelativeTime(target.mTrackItem, inTime);

    // The request keeps the futures it found or started, so that a cache cleared or expired meanwhile cannot
    // take its inputs away.
    const std::vector<TickTime> encoderTimes = GetEncoderSampleTimes(target.mTrackItem, time);
    std::vector<PersonSelection::EncoderStampRef> cached;
    // The stamps are read below by the index of their time, so cached has to come back with one
    // entry per encoder time, empty where nothing was found. The source ties the footage to the
    // item it belongs to; both later insertions name that item.
    const PersonSelectionTrackItemTracker::PrivateFootage source = tracker->FindEncoderStamps(encoderTimes, cached);
    std::map<TickTime, EncoderFuture> futures;
    std::vector<TickTime> missing;
    for (size_t i = 0; i < encoderTimes.size(); ++i)
    {
        // Near the ends of the clip the same time occurs more than once. The map keeps the first
        // future for a time and ignores the others.
        if (cached[i])
            futures.emplace(encoderTimes[i], cached[i]->GetFuture());
        else
            missing.push_back(encoderTimes[i]);
    }
    if (!missing.empty())
    {
        PersonSelectionTrackItemTracker::EncoderResults started;
        for (auto& [frameTime, future] :
             MLFeatureWrappers::PersonSelection::RunPersonSelectionEncoder(source.mFootage, missing))
        {
            // The map and the new stamp refer to the same encoding: one serves this request, the
            // other later requests through the tracker.
            futures.emplace(frameTime, future);
            started.emplace_back(frameTime, std::make_shared<PersonSelection::PersonSelectionEncoderStamp>(future));
        }
        tracker->InsertEncoderStampsFrom(source.mItem, started);
    }

    std::vector<EncoderFuture> waited;
    // Only these few encodings are waited for; the rest of the window may still be running and is
    // there for neighbouring requests. At clip time 0 the samples are frames 0, 0, 0, 1 and 2, so
    // the future of frame 0 goes in three times and the number of inputs stays 5.
    for (const TickTime sample : GetDecoderSampleTimes(target.mTrackItem, time))
    {
        if (const auto found = futures.find(sample); found != futures.end())
            waited.push_back(found->second);
    }
    const zumcore::async::Future<std::vector<MLUtils::PersonSelectionEncoderParams>> combined =
        zumcore::async::AllOf(std::move(waited));
    // The deadline is on the steady clock, so setting the system time neither lengthens nor
    // shortens the wait.
    zumcore::async::WaitForUntypedUntil(combined, std::chrono::steady_clock::now() + kResultWait, true);
    // Checked before Get, so that a failed encoding ends the request with an error code and no
    // selection is started from it.
    if (zumcore::config::ExtractResultFromException(combined.GetException()) < 0)
        return KX_Err_GENERIC;

    // The selection's future is cached before the call returns, so that the plug-in can ask for it at once; a
    // selection made from a copy that was replaced meanwhile is not cached, and the request fails.
    const zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> selection =
        MLFeatureWrappers::PersonSelection::RunPersonSelectionDecoder(combined.Get());
    if (!tracker->InsertDecoderStampFrom(source.mItem, time,
                                         std::make_shared<PersonSelection::PersonSelectionDecoderStamp>(selection)))
        return KX_Err_GENERIC;
    return KX_Err_NONE;
}

zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> DoDecoding(KX_ProgressInfo inEffectRef, long long inTime)
{
    const std::shared_ptr<BackgroundAnalysis::TrackerManager> manager = BackgroundAnalysis::GetTrackerManager();
    if (!manager)
        return {};
    const Target target = ResolveTarget(inEffectRef);
    if (!target)
        return {};
    // Looks up without creating: a new tracker would have no selection to offer. An effect that
    // was never encoded therefore gets an empty future.
    const std::shared_ptr<PersonSelectionTrackItemTracker> tracker = LookUpTracker(*manager, target);
    if (!tracker)
        return {};
    PersonSelection::DecoderStampRef stamp;
    // The time goes through the same conversion as in DoEncoding, as the selection was cached
    // under the clip-relative time.
    if (!tracker->FindDecoderStamp(ClipRelativeTime(target.mTrackItem, inTime), stamp))
        return {};
    // May still be pending, since the stamp is cached as soon as the selection is started; the
    // caller has to wait for it.
    return stamp->GetFuture();
}

} // namespace ML::PersonSelectionManager
