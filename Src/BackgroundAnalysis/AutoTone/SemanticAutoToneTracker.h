#pragma once
// Watches the Sevrin colour effect of a track item. Nothing is analysed on its own: a press of the effect's auto
// button starts an analysis, which writes its result into the effect; the tracker only follows its progress.
// No state hash is stored, so tracking never decides that the results are out of date.

#include "Src/BackgroundAnalysis/TrackItemTracker.h"

namespace ML::SemanticAutoTone {

class SemanticAutoToneTracker final : public BackgroundAnalysis::TrackItemTracker
{
public:
    SemanticAutoToneTracker(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                            const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                            const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    ~SemanticAutoToneTracker() override;

    void Refresh() override;
    bool ShouldTrackWithoutProxyProject() override;
    /// A job for the track item; throws NullPtrException without one, and std::bad_weak_ptr when no shared
    /// pointer owns the tracker.
    std::shared_ptr<BackgroundAnalysis::AnalysisJob> CreateAnalysisJob(zumcore::utility::Guid& ioJobID,
                                                                       const ReadLockHolder& inReadLock) override;
    /// True, with ioForce set, when the auto button was pressed. [takes the read lock]
    bool UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce) override;
    bool ShouldAnalyze(const ReadLockHolder& inReadLock, const TrackerLockHolder& inTrackerLock) override;
    void GenerateStateHash(zumcore::utility::Murmur3MixerState& ioState, const ReadLockHolder& inReadLock) override;
    zumcore::utility::Guid LoadStateHash() override;
    void SaveStateHash(const BE::UpgradeValidator& inValidator, const zumcore::utility::Guid& inHash) override;
    /// A press of the auto button restarts the analysis; a change of the active flag of any effect refreshes
    /// that effect's controls.
    void OnComponentParamsChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                  const BE::ComponentParamList& inParams) override;
    void OnComponentChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent) override;
};

} // namespace ML::SemanticAutoTone
