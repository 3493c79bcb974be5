#pragma once
// Background analysis as the renderer and the application drive it: start and stop watching a track item's
// analysis effects, and tell the module of parameter changes on a source clip's effects.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <vector>

namespace ML {

/// Gives each analysis effect of the track item its tracker, or refreshes the one it has. An empty reference
/// does nothing. [main thread]
VANTREL_EXPORT void StartMonitoringTrackItemForBackgroundAnalysisIfNeeded(
    const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
/// Drops the trackers of the track item's effects. [main thread]
VANTREL_EXPORT void StopMonitoringTrackItemForBackgroundAnalysisIfNeeded(
    const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
/// Parameters of an effect of a source clip changed at inTime; a press of the colour effect's auto button
/// starts an auto tone analysis of the clip. [main thread]
VANTREL_EXPORT void
NotifyComponentParamsChanged(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip,
                             zummediatypes::TickTime inTime,
                             const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                             const std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>>& inParams);

} // namespace ML
