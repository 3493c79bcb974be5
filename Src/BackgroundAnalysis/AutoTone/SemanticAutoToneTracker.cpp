/*
 * Ties a track item's colour effect to the base tracker's job handling, with the auto button as
 * the only trigger. A parameter change comes in through OnComponentParamsChanged, which asks
 * UpdateStateFromComponentParams about the button and restarts the analysis if it was pressed.
 * CreateAnalysisJob supplies the job, whose callbacks report back to the tracker under the job's
 * ID. The overrides for deciding by state hash are left without effect.
 */
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneTracker.h"

#include "Platform/Base/Errors.h"
#include "Platform/Core/Localizer.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/BackgroundAnalysis/AutoTone/SemanticAutoToneAnalysisJob.h"

#include <cstring>
#include <mutex>

namespace ML::SemanticAutoTone {

using zumcore::classref::InterfaceRef;
using zumcore::utility::Guid;

SemanticAutoToneTracker::SemanticAutoToneTracker(InterfaceRef<BE::ITrackItem> inTrackItem,
                                                 const InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                                                 const InterfaceRef<BE::IComponent>& inComponent)
    : TrackItemTracker(std::move(inTrackItem), inEffectInstance, inComponent, kMatchnameSevrin,
                       zumcore::config::Localizer::GetWide(kSevrinColorAutoColorLocID))
{}

SemanticAutoToneTracker::~SemanticAutoToneTracker() = default;

void SemanticAutoToneTracker::Refresh() {}

bool SemanticAutoToneTracker::ShouldTrackWithoutProxyProject()
{
    return false;
}

std::shared_ptr<BackgroundAnalysis::AnalysisJob>
SemanticAutoToneTracker::CreateAnalysisJob(Guid& ioJobID, const ReadLockHolder& /*inReadLock*/)
{
    // Whatever ID comes in is replaced, so each job has its own. The callbacks capture a copy,
    // because the reference belongs to the caller and may be gone when they run.
    ioJobID = Guid::CreateUnique();
    const Guid jobID = ioJobID;
    // Weak, so that a job does not keep its tracker alive. A callback that comes after the tracker
    // has gone finds nothing to lock and reports nothing.
    const std::weak_ptr<SemanticAutoToneTracker> weakSelf =
        std::static_pointer_cast<SemanticAutoToneTracker>(shared_from_this());
    auto progress = [weakSelf, jobID](float inProgress) {
        if (auto tracker = weakSelf.lock())
            tracker->ReportAnalysisProgress(jobID, inProgress);
    };
    // The analysis has written the values already; the tracker only learns that
    // the job is done.
    auto result = [weakSelf, jobID](const AutoToneKeyframes&) {
        if (auto tracker = weakSelf.lock())
            tracker->ReportAnalysisComplete(jobID);
    };
    // Tested before the track item is used for its sequence. The caller's job ID has already been
    // replaced when this throws.
    if (!mTrackItem)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<BE::ITrackItem>());
    auto sequence = mTrackItem->GetSequence();
    return std::make_shared<SemanticAutoToneAnalysisJob>(std::move(sequence), mTrackItem, mAnalysisExecutor, mComponent,
                                                         std::move(progress), std::move(result));
}

bool SemanticAutoToneTracker::UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce)
{
    // Held until the return, so the component is fetched and its button examined under one read
    // lock.
    BE::ScopedReadLock lock;
    const auto component = mComponent;
    if (!component)
        return false;
    // The press is looked for on the tracker's own component. Without one, ioForce keeps the value
    // the caller gave it.
    if (!IsAutoButtonActivated(component, inParams))
        return false;
    ioForce = true;
    return true;
}

bool SemanticAutoToneTracker::ShouldAnalyze(const ReadLockHolder&, const TrackerLockHolder&)
{
    // Refuses every time, which leaves RestartAnalysis from the button as the way this class
    // starts an analysis.
    return false;
}

// The hash stays the base's seed alone: only the button starts an analysis.
void SemanticAutoToneTracker::GenerateStateHash(zumcore::utility::Murmur3MixerState&, const ReadLockHolder&) {}

Guid SemanticAutoToneTracker::LoadStateHash()
{
    // The same default value on every load, since SaveStateHash discards what it is given.
    return Guid();
}

void SemanticAutoToneTracker::SaveStateHash(const BE::UpgradeValidator&, const Guid&) {}

void SemanticAutoToneTracker::OnComponentParamsChanged(const InterfaceRef<BE::IComponent>& inComponent,
                                                       const BE::ComponentParamList& inParams)
{
    if (!inComponent)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<BE::IComponent>());
    // A change in another effect of the track item must not restart this analysis, so the name is
    // tested before the button.
    if (inComponent->GetMatchName() == kMatchnameSevrin)
    {
        bool force = true;
        if (UpdateStateFromComponentParams(inParams, force))
            RestartAnalysis(force);
    }
    NotifyAutoToneActiveChanged(inComponent, inParams);
}

void SemanticAutoToneTracker::OnComponentChanged(const InterfaceRef<BE::IComponent>&) {}

} // namespace ML::SemanticAutoTone
