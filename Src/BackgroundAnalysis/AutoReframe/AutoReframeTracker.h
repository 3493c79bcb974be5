#pragma once
// The tracker of a track item's Auto Reframe effect. On top of the common tracking it makes the reframing job
// with the effect's motion preset, writes finished results into the effect, keeps its state hash in the
// effect's hidden hash parameter, keeps Motion and Auto Reframe from being on together, and reacts to the
// effect's controls: Analyze forces a new analysis, a new preset restarts it, and the user's path, scale,
// offset and Adjust Framing rework Position.
//
// Locks: project lock first, then the tracker's own mutex, which guards only the preset values.

#include "API/Inc/Filter/AnalysisProviders.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"

#include <array>

namespace ML::AutoReframe {

/// The preset tuning values by preset index: slow, default, fast.
inline constexpr std::array<MotionPresetValues, 3> kMotionPresets = {{
    {{0.05f, 0.05f, 0.01f, 0.01f}},
    {{0.05f, 0.05f, 0.01f, 0.04f}},
    {{0.05f, 0.05f, 0.01f, 0.08f}},
}};
/// What a missing or unknown preset index selects.
inline constexpr int32_t kDefaultMotionPreset = 1;
/// What GetMotionPreset answers for an effect without the preset parameter.
inline constexpr int32_t kNoMotionPreset = -1;

/// The values of preset inPreset; an index outside the table selects the default preset. [any thread]
const MotionPresetValues& SelectMotionPreset(int32_t inPreset);

class AutoReframeTracker final : public BackgroundAnalysis::TrackItemTracker
{
public:
    /// Reads the effect's motion preset under the project's read lock. [host thread]
    AutoReframeTracker(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                       const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inEffectInstance,
                       zumcore::classref::InterfaceRef<BE::IComponent> inComponent);
    ~AutoReframeTracker() override;

    /// Switches Motion off when Auto Reframe is on, listens to Motion too, then starts as every tracker does.
    bool StartTracking() override;
    bool ShouldTrackWithoutProxyProject() override { return false; }
    std::shared_ptr<BackgroundAnalysis::AnalysisJob> CreateAnalysisJob(zumcore::utility::Guid& ioJobID,
                                                                       const ReadLockHolder& inReadLock) override;
    bool UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce) override;
    /// Adds the frame size and the preset values to the common inputs.
    void GenerateStateHash(zumcore::utility::Murmur3MixerState& ioState, const ReadLockHolder& inReadLock) override;
    /// The hash in the effect's hash parameter; the null Guid when none, or fewer than 16 bytes, is stored.
    zumcore::utility::Guid LoadStateHash() override;
    void SaveStateHash(const BE::UpgradeValidator& inValidator, const zumcore::utility::Guid& inHash) override;
    void OnComponentChainStructureChanged(
        const zumcore::classref::InterfaceRef<BE::IComponentChain>& inChain,
        const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges) override;
    void OnComponentChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent) override;

    /// Writes the results of job inJobID unless it is no longer the current one. [analysis executor]
    void OnAnalysisResults(const zumcore::utility::Guid& inJobID, const PositionKeyframes& inKeyframes, float inScale);
    /// The preset index of the effect; kNoMotionPreset without the parameter. [under the read lock]
    static int32_t GetMotionPreset(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                   const ReadLockHolder& inReadLock);

private:
    /// Copies Position into the user's path as one undoable step, run later on the analysis executor.
    void CopyPositionToUserPosition();

    zumcore::threads::RecursiveMutex mMutex;
    MotionPresetValues mPreset;
};

} // namespace ML::AutoReframe
