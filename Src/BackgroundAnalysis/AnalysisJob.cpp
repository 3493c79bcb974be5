#include "Src/BackgroundAnalysis/AnalysisJob.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <cstring>
#include <mutex>

namespace ML::BackgroundAnalysis {

namespace {

/// A random identifier: two jobs, of this run or another, never share one.
zumcore::utility::Guid CreateUniqueJobID()
{
    static std::mutex sMutex;
    static boost::uuids::random_generator sGenerator;
    boost::uuids::uuid uuid;
    {
        std::lock_guard lock(sMutex);
        uuid = sGenerator();
    }
    zumcore::utility::Guid id;
    static_assert(sizeof(id) == sizeof(uuid.data));
    std::memcpy(&id, uuid.data, sizeof(id));
    return id;
}

} // namespace

AnalysisJob::AnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                         zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                         std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor)
    : mJobID(CreateUniqueJobID()), mSequence(std::move(inSequence)), mTrackItem(std::move(inTrackItem)),
      mExecutor(std::move(inExecutor))
{}

AnalysisJob::~AnalysisJob() = default;

} // namespace ML::BackgroundAnalysis
