#pragma once
// Start-up and shut-down of background analysis, and the decision which component gets which tracker.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <vector>

namespace ML::BackgroundAnalysis {

/// Starts the tracker manager and installs the renderer's analysis function. [main thread, module start-up]
void Initialize();
/// Removes the analysis function, stops the manager and lets it go. [main thread, module shut-down]
void Shutdown();

bool IsBackgroundAnalysisComponent(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
/// The components of the track item's chain, in order; empty without a chain. [any thread]
std::vector<zumcore::classref::InterfaceRef<BE::IComponent>>
GetTrackItemComponents(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
/// Gives an analysis effect its tracker. [main thread]
void StartMonitoringComponent(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);

} // namespace ML::BackgroundAnalysis
