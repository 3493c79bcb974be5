#include "Src/BackgroundAnalysis/BackgroundAnalysis.h"

#include "API/Inc/Filter/BackgroundAnalysis.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"
#include "Src/BackgroundAnalysis/TrackerManager.h"
#include "Src/Effect/FXVideoFilter.h"

namespace ML::BackgroundAnalysis {

using zumcore::classref::InterfaceRef;

void Initialize()
{
    // A start-up after a shut-down finds no manager: it gets a new one rather than none.
    GetOrCreateTrackerManager()->Start();
    SetFilterAnalysisFxn(&StartMonitoringTrackItemForBackgroundAnalysisIfNeeded);
}

void Shutdown()
{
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
    const InterfaceRef<FXVideoFilter> filter{inComponent ? inComponent->GetVideoFilter() : nullptr};
    if (!IsBackgroundAnalysisComponent(inComponent))
        return;
    const std::shared_ptr<TrackerManager> manager = GetTrackerManager();
    if (!manager)
        return;
    // The trackers of the two analysis effects come with their features.
    static_cast<void>(filter);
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
    for (const auto& component : BackgroundAnalysis::GetTrackItemComponents(inTrackItem))
    {
        if (const auto manager = BackgroundAnalysis::GetTrackerManager())
            manager->RemoveAnalyzerForTrackItem(inTrackItem, component);
    }
}

void NotifyComponentParamsChanged(const InterfaceRef<BE::IMasterClip>&, zummediatypes::TickTime,
                                  const InterfaceRef<BE::IComponent>&,
                                  const std::vector<InterfaceRef<BE::IComponentParam>>&)
{
    // The auto tone feature answers the colour effect's auto button.
}

} // namespace ML
