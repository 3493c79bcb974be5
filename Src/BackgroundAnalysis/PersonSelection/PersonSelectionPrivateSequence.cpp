// The private copy of the sequence that the person-selection encoder reads: only the tracked item, framed to
// its clip, without the effects that come before the selection effect's output.

#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionTrackItemTracker.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"

#include <stdexcept>

namespace ML::PersonSelection {

namespace {

using zumcore::classref::InterfaceRef;

// Passed to BE::ExecuteAction with the localized text below when the copy's frame is set; the
// chain trim runs its action without a name.
constexpr char16_t kApplyFrameRectActionName[] = u"RW.SequenceAction.ApplySequenceFrameRect";
constexpr const char* kApplyFrameRectText = "$$$/Talvio/RW/ApplySequenceFrameRect=Apply Sequence Frame Rect";

// Asks any object for its component chain. An object that owns no components gives an empty chain,
// which TrimPrivateComponentChain takes as nothing to trim.
InterfaceRef<BE::IComponentChain> ChainOf(const InterfaceRef<zumcore::classref::UnknownBase>& inOwner)
{
    const InterfaceRef<BE::IComponentOwner> owner(inOwner);
    return owner ? owner->GetComponentChain() : InterfaceRef<BE::IComponentChain>();
}

} // namespace

// Clones, frames and trims under one upgrade lock, and publishes the copy through StorePrivateCopy
// as the last step. The tracker lock is taken only inside that hold, by GetTrackedComponent and
// StorePrivateCopy, which keeps the order of project lock before tracker lock.
void PersonSelectionTrackItemTracker::UpdatePrivateSequence()
{
    BE::ScopedUpgradeLock upgradeLock("ML::PersonSelection::PersonSelectionTrackItemTracker::UpdatePrivateSequence");
    const BE::UpgradeValidator validator;

    const InterfaceRef<BE::ISequence> sequence = mTrackItem->GetSequence();
    InterfaceRef<BE::ISequence> copy = BE::SequenceUtils::CloneSequence(validator, sequence, {mTrackItem});
    if (!copy)
    {
        // Without a clone the stored sequence becomes empty, while the null item leaves the stored
        // item and its encodings alone. OnEncoderInputChanged drops the encodings itself
        // afterwards.
        StorePrivateCopy(std::move(copy), nullptr);
        return;
    }

    // The copy's item is looked up by the original's track index among the video tracks. Only
    // mTrackItem was handed to the clone, so the first item found is taken as its copy.
    const std::vector<InterfaceRef<BE::ITrackItem>> items = BE::TrackGroupUtils::GetTrackGroupClipTrackItems(
        BE::SequenceUtils::GetSequenceTrackGroup(copy, BE::kMediaType_Video), mTrackItem->GetTrackIndex(), false);
    if (items.empty())
    {
        StorePrivateCopy(std::move(copy), nullptr);
        throw std::out_of_range("invalid vector subscript");
    }
    const InterfaceRef<BE::IClipTrackItem> item(items.front());

    // Both chains are needed: the tracked component belongs to the original chain, so its position
    // is found there and then applied to the copy's chain.
    const InterfaceRef<BE::IComponentChain> sourceChain =
        ChainOf(InterfaceRef<zumcore::classref::UnknownBase>(mTrackItem));
    const InterfaceRef<BE::IComponentChain> privateChain =
        ChainOf(InterfaceRef<zumcore::classref::UnknownBase>(items.front()));

    const InterfaceRef<BE::IVideoSegments> footage(BE::TrackItemUtils::GetClip(mTrackItem));
    if (footage)
    {
        // The frame comes from the original item's clip: a clip frame of {0, 0, 1920, 1080} makes
        // the copy's sequence 1920 by 1080. An item whose clip has no video segments keeps the
        // frame the clone came with.
        const zumcore::geom::RectT<int32_t> frame = footage->GetFrameRect();
        ApplySequenceFrameRect(copy, double(frame.right), double(frame.bottom));
    }

    // A track item runs no edits of its own; its copy's edits go through the copy's sequence.
    InterfaceRef<BE::IExecutor> executor(items.front());
    if (!executor)
        executor = InterfaceRef<BE::IExecutor>(copy);
    // Trimming comes before the store, so that no reader can fetch a copy that still holds the
    // effects to be taken out.
    TrimPrivateComponentChain(validator, executor, GetTrackedComponent(), sourceChain, privateChain);

    StorePrivateCopy(std::move(copy), &item);
}

void PersonSelectionTrackItemTracker::ApplySequenceFrameRect(const InterfaceRef<BE::ISequence>& inSequence,
                                                             double inWidth, double inHeight)
{
    BE::ScopedUpgradeLock upgradeLock("ML::PersonSelection::PersonSelectionTrackItemTracker::ApplySequenceFrameRect");
    const InterfaceRef<BE::ICompoundAction> compound = BE::CreateCompoundAction();
    const zumcore::geom::RectT<int32_t> frame{0, 0, zumcore::utility::FloatToInt<int32_t>(inWidth),
                                              zumcore::utility::FloatToInt<int32_t>(inHeight)};
    const InterfaceRef<BE::ISequenceActions> actions(inSequence);
    compound->AddAction(actions->CreateSetFrameRectAction(frame));
    BE::ExecuteAction(InterfaceRef<BE::IExecutor>(inSequence), InterfaceRef<BE::IAction>(compound),
                      kApplyFrameRectActionName, zumcore::config::Localizer::GetWide(kApplyFrameRectText),
                      BE::UpgradeValidator());
}

// Works by position: the private chain must still have the source chain's order. With the tracked
// component at 3 and the first removable position 2, through is 4 and the components at 2 and 3
// go. With the tracked component at 1, through is 2, nothing lies in the range and no edit is run.
void PersonSelectionTrackItemTracker::TrimPrivateComponentChain(const BE::UpgradeValidator& inValidator,
                                                                const InterfaceRef<BE::IExecutor>& inPrivateItem,
                                                                const InterfaceRef<BE::IComponent>& inTrackedComponent,
                                                                const InterfaceRef<BE::IComponentChain>& inSourceChain,
                                                                const InterfaceRef<BE::IComponentChain>& inPrivateChain)
{
    if (!inPrivateItem || !inSourceChain || !inPrivateChain)
        return;
    const InterfaceRef<BE::ICompoundAction> compound = BE::CreateCompoundAction();
    const int32_t tracked =
        InterfaceRef<BE::IComponentChainActions>(inSourceChain)->GetComponentIndex(inTrackedComponent);
    // A tracked component that is not in the source chain gives no position to cut at, so the
    // private chain keeps all its effects.
    if (tracked < 0)
        return;
    const size_t firstRemovable = InterfaceRef<BE::IComponentChainActions>(inPrivateChain)->GetFirstRemovablePosition();
    const size_t through = size_t(tracked) + 1;
    if (firstRemovable < through)
        compound->AddAction(CreateRemoveComponentsAction(inPrivateChain, firstRemovable, through));
    if (!compound->IsEmpty())
        inPrivateItem->ExecuteAction(InterfaceRef<BE::IAction>(compound), nullptr, inValidator, false);
}

InterfaceRef<BE::IAction>
PersonSelectionTrackItemTracker::CreateRemoveComponentsAction(const InterfaceRef<BE::IComponentChain>& inChain,
                                                              size_t inFrom, size_t inTo)
{
    const InterfaceRef<BE::ICompoundAction> compound = BE::CreateCompoundAction();
    const InterfaceRef<BE::IComponentChainActions> actions(inChain);
    // Each component is fetched while the action is being built, before anything is removed, so
    // the positions do not shift under the loop. inTo must not exceed the chain's component count.
    for (size_t i = inFrom; i < inTo; ++i)
        compound->AddAction(actions->CreateRemoveComponentAction(inChain->GetComponent(i)));
    return InterfaceRef<BE::IAction>(compound);
}

} // namespace ML::PersonSelection
