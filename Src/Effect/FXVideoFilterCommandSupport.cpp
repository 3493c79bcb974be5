/*
 * Helpers for the commands of an effect instance. Two of them read a track item's clip and its
 * signed speed; the third turns collected edits into a single project action.
 */
#include "Src/Effect/FXVideoFilterCommandSupport.h"

#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/Project.h"

namespace ML {

using zumcore::classref::InterfaceRef;

double SignedClipSpeed(const InterfaceRef<BE::IClip>& inClip)
{
    if (!inClip)
        return 1.0;
    // A reversed clip at speed 2 gives -2.
    return inClip->IsReversed() ? -inClip->GetSpeed() : inClip->GetSpeed();
}

InterfaceRef<BE::IClip> ClipOfTrackItem(const InterfaceRef<BE::ITrackItem>& inItem)
{
    // Stays empty when the item is not a clip track item.
    const InterfaceRef<BE::IClipTrackItem> clipItem(inItem);
    if (!clipItem)
        return {};
    const InterfaceRef<BE::IChildClip> child = clipItem->GetChildClip();
    return child ? child->GetClip() : InterfaceRef<BE::IClip>();
}

void ExecuteCollected(const InterfaceRef<BE::IExecutor>& inOwner, const MultiCompoundAction& inActions, bool inNotify,
                      const char* inLockName, const BE::UndoStepName* inUndoName)
{
    InterfaceRef<BE::ICompoundAction> combined = inActions.GetCombinedCompoundAction();
    // Checked before the upgrade lock is taken, so a command without edits does not touch the
    // project.
    if (!combined || combined->IsEmpty())
        return;
    InterfaceRef<BE::IAction> action(std::move(combined));
    const BE::ScopedUpgradeLock upgrade(inLockName);
    inOwner->ExecuteAction(std::move(action), inUndoName, {}, inNotify);
}

} // namespace ML
