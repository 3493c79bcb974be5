#pragma once
// The tracker of an effect that asks for person selections. It runs no analysis of its own: it holds the
// encoder and decoder results for its track item, and a private copy of the sequence that holds only that item,
// with the effects up to and including its own taken out, so that the encoder sees the clip as the effect
// receives it. Whatever changes what the encoder would see (a parameter or an effect of the listened part of
// the chain) rebuilds the copy and drops the encoder results.
//
// Locks: the project lock (upgrade for the rebuild, read for the walks) comes before the tracker lock, and the
// tracker lock before the caches' own mutexes. The private copy and the encoder cache change together under the
// tracker lock, so that a reader never pairs a new copy with results of the old one.

#include "Platform/Project/Media.h"
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionStamps.h"
#include "Src/BackgroundAnalysis/TrackItemTracker.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace ML {
class FXVideoFilter;
}

namespace ML::PersonSelection {

class PersonSelectionTrackItemTracker final : public BackgroundAnalysis::TrackItemTracker
{
public:
    using EncoderResults = std::vector<std::pair<zummediatypes::TickTime, EncoderStampRef>>;

    PersonSelectionTrackItemTracker(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                                    const zumcore::classref::InterfaceRef<FXVideoFilter>& inEffectInstance,
                                    zumcore::classref::InterfaceRef<BE::IComponent> inComponent);
    ~PersonSelectionTrackItemTracker() override;

    bool StartTracking() override;
    void Refresh() override;
    bool ShouldTrackWithoutProxyProject() override { return true; }
    std::shared_ptr<BackgroundAnalysis::AnalysisJob> CreateAnalysisJob(zumcore::utility::Guid& ioJobID,
                                                                       const ReadLockHolder& inReadLock) override;
    bool UpdateStateFromComponentParams(const BE::ComponentParamList& inParams, bool& ioForce) override;
    /// Drops the encoder results, whatever inForce says; the decoder results only expire.
    void RestartAnalysis(bool inForce) override;
    zumcore::utility::Guid LoadStateHash() override { return {}; }
    void SaveStateHash(const BE::UpgradeValidator& inValidator, const zumcore::utility::Guid& inHash) override;
    void OnComponentChainStructureChanged(
        const zumcore::classref::InterfaceRef<BE::IComponentChain>& inChain,
        const std::vector<BE::ComponentChainStructureChangedMessage::Change>& inChanges) override;
    void OnComponentParamsChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                  const BE::ComponentParamList& inParams) override;
    void OnComponentChanged(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent) override;
    /// Listens at the stations of the components after the tracked one: only they change what it receives.
    void RegisterListeners() override;

    /// The cached encoding of inTime, refreshed; false when there is none. [any thread]
    bool FindEncoderStamp(zummediatypes::TickTime inTime, EncoderStampRef& outStamp);
    /// Caches an encoding unless one is cached for that time. [any thread]
    bool InsertEncoderStamp(zummediatypes::TickTime inTime, EncoderStampRef inStamp);
    /// The cached selection of inTime, refreshed; false when there is none. [any thread]
    bool FindDecoderStamp(zummediatypes::TickTime inTime, DecoderStampRef& outStamp);
    /// Caches a selection, replacing one cached for that time. [any thread]
    void InsertDecoderStamp(zummediatypes::TickTime inTime, DecoderStampRef inStamp);

    /// The item of the private copy; empty before the copy was first built. [any thread]
    zumcore::classref::InterfaceRef<BE::IClipTrackItem> GetPrivateClipTrackItem();
    /// The private copy as the encoder reads it: its item, and the pictures of the copy (the item's own when
    /// it answers for them, else the copy's sequence, which holds only the item).
    struct PrivateFootage
    {
        zumcore::classref::InterfaceRef<BE::IClipTrackItem> mItem;
        zumcore::classref::InterfaceRef<BE::IVideoSegments> mFootage;
    };
    /// The copy, with the encodings cached for inTimes (null where none is), read in one piece so that they
    /// belong together. [any thread]
    PrivateFootage FindEncoderStamps(const std::vector<zummediatypes::TickTime>& inTimes,
                                     std::vector<EncoderStampRef>& outStamps);
    /// Caches encodings made from inSource; false, caching nothing, when the copy was replaced since.
    /// [any thread]
    bool InsertEncoderStampsFrom(const zumcore::classref::InterfaceRef<BE::IClipTrackItem>& inSource,
                                 const EncoderResults& inStamps);
    /// Caches a selection made from encodings of inSource; false, caching nothing, when the copy was replaced
    /// since. [any thread]
    bool InsertDecoderStampFrom(const zumcore::classref::InterfaceRef<BE::IClipTrackItem>& inSource,
                                zummediatypes::TickTime inTime, DecoderStampRef inStamp);

    /// Whether inComponent's filter is the effect instance. Takes the read lock. [any thread]
    bool ComponentHostsEffect(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    /// Takes the first component of the chain that hosts the effect instance as the tracked one; keeps the old
    /// one when none does. Takes the read lock. [any thread]
    void FindPersonSelectionComponent();

    /// Builds the private copy anew. Takes the upgrade lock; throws std::out_of_range when the copy lacks the
    /// item. [host thread]
    void UpdatePrivateSequence();
    /// Gives inSequence the frame {0, 0, inWidth, inHeight}, truncated, in one action. [under the upgrade lock]
    static void ApplySequenceFrameRect(const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence, double inWidth,
                                       double inHeight);
    /// Takes out of the private chain the components from its first removable position through the tracked
    /// component's position in the source chain. [under the upgrade lock]
    static void TrimPrivateComponentChain(const BE::UpgradeValidator& inValidator,
                                          const zumcore::classref::InterfaceRef<BE::IExecutor>& inPrivateItem,
                                          const zumcore::classref::InterfaceRef<BE::IComponent>& inTrackedComponent,
                                          const zumcore::classref::InterfaceRef<BE::IComponentChain>& inSourceChain,
                                          const zumcore::classref::InterfaceRef<BE::IComponentChain>& inPrivateChain);
    /// One action that removes the components at [inFrom, inTo) of inChain.
    static zumcore::classref::InterfaceRef<BE::IAction>
    CreateRemoveComponentsAction(const zumcore::classref::InterfaceRef<BE::IComponentChain>& inChain, size_t inFrom,
                                 size_t inTo);

private:
    struct ObjectHash
    {
        size_t operator()(const zumcore::classref::InterfaceRef<BE::IComponent>& inRef) const
        {
            return std::hash<const void*>()(inRef.GetObject());
        }
    };
    struct ObjectEqual
    {
        bool operator()(const zumcore::classref::InterfaceRef<BE::IComponent>& inA,
                        const zumcore::classref::InterfaceRef<BE::IComponent>& inB) const
        {
            return inA.GetObject() == inB.GetObject();
        }
    };
    using ComponentSet = std::unordered_set<zumcore::classref::InterfaceRef<BE::IComponent>, ObjectHash, ObjectEqual>;

    zumcore::classref::InterfaceRef<BE::IComponent> GetTrackedComponent();
    /// Whether inComponent is the tracked component, or the one the tracker was made for.
    bool IsOwnComponent(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    /// Registers at inComponent's station and adds it to the listened set; false when it was in it already.
    bool ListenTo(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    /// Unregisters and forgets inComponent; false when it was not listened to.
    bool StopListeningTo(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
    /// Stores a rebuilt copy and drops the encodings of the one it replaces, in one hold of the tracker lock.
    void StorePrivateCopy(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                          const zumcore::classref::InterfaceRef<BE::IClipTrackItem>* inItem);
    /// Rebuilds the copy, then drops the encodings: the order keeps a request from caching results of the
    /// copy that is being replaced.
    void OnEncoderInputChanged();

    const std::shared_ptr<EncoderStampCache> mEncoderCache;
    const std::shared_ptr<DecoderStampCache> mDecoderCache;
    // Guarded by the tracker lock.
    zumcore::classref::InterfaceRef<BE::ISequence> mPrivateSequence;
    zumcore::classref::InterfaceRef<BE::IClipTrackItem> mPrivateClipTrackItem;
    zumcore::classref::InterfaceRef<BE::IComponent> mTrackedComponent;
    ComponentSet mListenedComponents;
};

} // namespace ML::PersonSelection
