/*
 * Runs one auto tone analysis for a track item and hands its keyframes to a result callback on the
 * job's executor. Start launches the analyzer and attaches the delivery, and Cancel acts on the
 * continuation that Start stored through KeepContinuation.
 */
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalysisJob.h"

#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalyzer.h"

namespace ML::SemanticAutoTone {

SemanticAutoToneAnalysisJob::SemanticAutoToneAnalysisJob(
    zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
    zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
    std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor,
    zumcore::classref::InterfaceRef<BE::IComponent> inComponent, std::function<void(float)> inProgressCallback,
    std::function<void(AutoToneKeyframes)> inResultCallback)
    : AnalysisJob(std::move(inSequence), std::move(inTrackItem), std::move(inExecutor)),
      mProgressCallback(std::move(inProgressCallback)), mResultCallback(std::move(inResultCallback)),
      mComponent(std::move(inComponent))
{}

SemanticAutoToneAnalysisJob::~SemanticAutoToneAnalysisJob() = default;

void SemanticAutoToneAnalysisJob::Start()
{
    const AutoToneTarget target(mTrackItem);
    auto analyzer = std::make_shared<SemanticAutoToneAnalyzer>(mProgressCallback);
    const auto analysis = analyzer->StartAnalysis(mComponent, target, std::nullopt);
    // Requires the job to be owned by a shared_ptr already; shared_from_this throws otherwise.
    auto self = std::static_pointer_cast<SemanticAutoToneAnalysisJob>(shared_from_this());
    // The lambda owns the job and the analyzer, so both live until the delivery is released, even
    // if the caller lets go of the job.
    auto delivery = analysis.OnSuccessWithExecutor(
        mExecutor, [self = std::move(self), analyzer = std::move(analyzer)](const AutoToneKeyframes& inKeyframes) {
            // Asked again at delivery, because a cancellation may come after the analysis has
            // finished.
            if (!self->IsCancelled() && self->mResultCallback)
                self->mResultCallback(inKeyframes);
        });
    KeepContinuation(std::move(delivery), "ML::SemanticAutoTone::SemanticAutoToneAnalysisJob::Start");
}

void SemanticAutoToneAnalysisJob::Cancel()
{
    CancelContinuation("ML::SemanticAutoTone::SemanticAutoToneAnalysisJob::Cancel");
}

} // namespace ML::SemanticAutoTone
