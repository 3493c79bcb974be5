/*
 * Connects effects to their trackers and the module's life to the tracker manager's. Monitoring a
 * track item copies its component list under the read lock, then offers each component to
 * StartMonitoringComponent, which builds the tracker that fits the match name and gives it to the
 * manager. Initialize must have run first, as without a manager monitoring does nothing. Parameter
 * changes on a master clip bypass the trackers: there a press of the auto button starts an
 * analyzer directly.
 */
#include "Src/BackgroundAnalysis/BackgroundAnalysis.h"

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "Platform/Frames/ColorSpaceUtils.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeTracker.h"
#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalyzer.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneTracker.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"

namespace ML::BackgroundAnalysis {

using zumcore::classref::InterfaceRef;

void Initialize()
{
    // A start-up after a shut-down finds no manager: it gets a new one rather than none.
    GetOrCreateTrackerManager()->Start();
    // Installed only after the manager has started, so a call that comes in through this function
    // finds a manager to add trackers to.
    SetFilterAnalysisFxn(&StartMonitoringTrackItemForBackgroundAnalysisIfNeeded);
}

void Shutdown()
{
    // The reverse of the start-up: first the function goes, so that it brings in no new track
    // items, then the manager is stopped, and only then is it released.
    ResetFilterAnalysisFxn();
    if (const std::shared_ptr<TrackerManager> manager = GetTrackerManager())
        manager->Stop();
    ReleaseTrackerManager();
}

bool IsBackgroundAnalysisComponent(const InterfaceRef<BE::IComponent>& inComponent)
{
    if (!inComponent)
        return false;
    const zumcore::utility::ImmutableString matchName = inComponent->GetMatchName();
    return matchName == kMatchnameAutoReframe || matchName == kMatchnameSevrin;
}

std::vector<InterfaceRef<BE::IComponent>> GetTrackItemComponents(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    std::vector<InterfaceRef<BE::IComponent>> components;
    // The lock ends with this function. The callers loop over the returned references without it,
    // and a later change of the chain does not disturb their loop.
    BE::ScopedReadLock readLock("ML::BackgroundAnalysis::GetTrackItemComponents");
    const InterfaceRef<BE::IComponentChain> chain = BE::TrackItemUtils::GetComponentChain(inTrackItem);
    if (!chain)
        return components;
    const size_t count = chain->GetComponentCount();
    components.reserve(count);
    for (size_t index = 0; index < count; ++index)
        components.push_back(chain->GetComponent(index));
    return components;
}

void StartMonitoringComponent(const InterfaceRef<BE::IComponent>& inComponent)
{
    // Made before the component is tested, hence the guard against null here. It is used only for
    // the match names below.
    const InterfaceRef<FXVideoFilter> filter{inComponent ? inComponent->GetVideoFilter() : nullptr};
    if (!IsBackgroundAnalysisComponent(inComponent))
        return;
    // The shared pointer keeps the manager alive to the end of this call, even if a shut-down
    // releases it meanwhile.
    const std::shared_ptr<TrackerManager> manager = GetTrackerManager();
    if (!manager)
        return;
    // An analysis effect without its instance fails here: only the instance knows its track item.
    const zumcore::utility::ImmutableString matchName = inComponent->GetMatchName();
    // Stays null for a Sevrin effect while semantic auto tone is switched off, although
    // IsBackgroundAnalysisComponent accepts that effect; nothing is added then.
    std::shared_ptr<TrackItemTracker> tracker;
    InterfaceRef<BE::ITrackItem> trackItem;
    if (matchName == kMatchnameAutoReframe)
    {
        trackItem = filter->GetTrackItem();
        tracker = std::make_shared<AutoReframe::AutoReframeTracker>(
            trackItem, InterfaceRef<zumcore::classref::UnknownBase>(filter), inComponent);
    }
    else if (matchName == kMatchnameSevrin && MF::ColorSpaceUtils::IsSemanticAutoToneEnabled())
    {
        trackItem = filter->GetTrackItem();
        tracker = std::make_shared<SemanticAutoTone::SemanticAutoToneTracker>(
            trackItem, InterfaceRef<zumcore::classref::UnknownBase>(filter), inComponent);
    }
    // A tracker that cannot start, or one for a component that has one, is simply dropped.
    if (tracker)
        static_cast<void>(manager->AddTracker(trackItem, inComponent, std::move(tracker)));
}

} // namespace ML::BackgroundAnalysis

namespace ML {

using zumcore::classref::InterfaceRef;

void StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    if (!inTrackItem)
        return;
    for (const auto& component : BackgroundAnalysis::GetTrackItemComponents(inTrackItem))
        BackgroundAnalysis::StartMonitoringComponent(component);
}

void StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    if (!inTrackItem)
        return;
    // Goes through the whole chain without sorting out the analysis effects first, so removal is
    // also requested for components that were given no tracker.
    for (const auto& component : BackgroundAnalysis::GetTrackItemComponents(inTrackItem))
    {
        // Fetched anew for each component: once the manager has been released, the rest of the
        // loop does nothing.
        if (const auto manager = BackgroundAnalysis::GetTrackerManager())
            manager->RemoveAnalyzerForTrackItem(inTrackItem, component);
    }
}

// The master clip's counterpart of SemanticAutoToneTracker::OnComponentParamsChanged, without
// tracker, job or job ID. The active flag notification at the end is sent whether or not an
// analysis was started.
void NotifyComponentParamsChanged(const InterfaceRef<BE::IMasterClip>& inMasterClip, zummediatypes::TickTime inTime,
                                  const InterfaceRef<BE::IComponent>& inComponent,
                                  const std::vector<InterfaceRef<BE::IComponentParam>>& inParams)
{
    const BE::ComponentParamList params(inParams.begin(), inParams.end());
    if (inComponent && inComponent->GetMatchName() == kMatchnameSevrin &&
        SemanticAutoTone::IsAutoButtonActivated(inComponent, params))
    {
        // Must be owned by a shared pointer, because StartAnalysis takes one to itself. Without a
        // callback the progress goes to the effect alone.
        auto analyzer = std::make_shared<SemanticAutoTone::SemanticAutoToneAnalyzer>(nullptr);
        // A master clip is not the first alternative of the target, so StartAnalysis passes inTime
        // on to the provider instead of dropping it.
        const auto result =
            analyzer->StartAnalysis(inComponent, SemanticAutoTone::AutoToneTarget(inMasterClip), inTime);
        // Nobody waits for the analysis: its future keeps the analyzer until it has written its result.
        result.KeepAlive(analyzer);
    }
    SemanticAutoTone::NotifyAutoToneActiveChanged(inComponent, params);
}

} // namespace ML
