#include "Src/BackgroundAnalysis/AnalysisJob.h"

namespace ML::BackgroundAnalysis {

AnalysisJob::AnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                         zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                         std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor)
    : mJobID(zumcore::utility::Guid::CreateUnique()), mSequence(std::move(inSequence)),
      mTrackItem(std::move(inTrackItem)), mExecutor(std::move(inExecutor))
{}

AnalysisJob::~AnalysisJob() = default;

} // namespace ML::BackgroundAnalysis
