#pragma once
// The auto tone analysis of a tracked track item. The analysis itself writes the result into the effect; the job
// only tells the tracker, on the tracker's executor, that it has. A cancelled job stays silent, but the analysis
// it started still writes.

#include "Src/BackgroundAnalysis/AnalysisJob.h"
#include "Src/BackgroundAnalysis/AutoTone/AutoToneWriters.h"

#include <functional>

namespace ML::SemanticAutoTone {

class SemanticAutoToneAnalysisJob : public BackgroundAnalysis::AnalysisJob
{
public:
    SemanticAutoToneAnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                                zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                                std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor,
                                zumcore::classref::InterfaceRef<BE::IComponent> inComponent,
                                std::function<void(float)> inProgressCallback,
                                std::function<void(AutoToneKeyframes)> inResultCallback);
    ~SemanticAutoToneAnalysisJob() override;

    /// Starts the analysis of the track item; throws std::bad_weak_ptr when no shared pointer owns the job.
    void Start() override;
    /// Keeps the result from reaching the tracker; the analysis goes on. [any thread]
    void Cancel() override;

private:
    const std::function<void(float)> mProgressCallback;
    const std::function<void(AutoToneKeyframes)> mResultCallback;
    const zumcore::classref::InterfaceRef<BE::IComponent> mComponent;
};

} // namespace ML::SemanticAutoTone
