#pragma once
// One auto tone analysis of a clip on a timeline or a source clip: asks the registered provider for the
// corrections, relays its progress into the colour effect and writes the result there as one undo step.
//
// Once started, an analysis runs to its end and writes its result even when nobody waits for it any more.

#include "API/Inc/Filter/AnalysisProviders.h"
#include "API/Inc/Support/Future.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace ML::SemanticAutoTone {

/// The code of an analysis that could not start.
inline constexpr int32_t kAutoToneStartFailure = int32_t(0xA00F000F);

class SemanticAutoToneAnalyzer : public std::enable_shared_from_this<SemanticAutoToneAnalyzer>
{
public:
    /// inProgressCallback, when set, hears every fraction the provider reports, also those out of range.
    explicit SemanticAutoToneAnalyzer(std::function<void(float)> inProgressCallback);
    virtual ~SemanticAutoToneAnalyzer();

    SemanticAutoToneAnalyzer(const SemanticAutoToneAnalyzer&) = delete;
    SemanticAutoToneAnalyzer& operator=(const SemanticAutoToneAnalyzer&) = delete;

    /// Analyses inTarget for inComponent; a track item is analysed whole, so inTime reaches the provider only for
    /// a master clip. The future fails when no provider is registered, the target cannot run edits, or the
    /// provider or the writers fail. Throws std::bad_weak_ptr when no shared pointer owns the analyzer, and
    /// passes on what the provider call throws. [any thread]
    zumcore::async::Future<AutoToneKeyframes>
    StartAnalysis(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, const AutoToneTarget& inTarget,
                  std::optional<zummediatypes::TickTime> inTime);

private:
    /// Writes the result and the finished progress, and traces the time the analysis took. [provider's executor]
    AutoToneKeyframes OnAnalysisComplete(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                         const zumcore::classref::InterfaceRef<BE::IExecutor>& inExecutor,
                                         const AutoToneKeyframes& inKeyframes);
    void RelayProgress(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                       const zumcore::classref::InterfaceRef<BE::IExecutor>& inExecutor, float inProgress);

    const std::function<void(float)> mProgressCallback;
    /// Platform clock at the last start, in 100 ns ticks.
    std::atomic<int64_t> mStartTicks{0};
};

} // namespace ML::SemanticAutoTone
