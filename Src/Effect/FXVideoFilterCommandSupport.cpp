#include "Src/Effect/FXVideoFilterCommandSupport.h"

#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"

namespace ML {

using zumcore::classref::InterfaceRef;

void ExecuteCollected(const InterfaceRef<BE::IExecutor>& inOwner, const MultiCompoundAction& inActions, bool inNotify,
                      const char* inLockName, const BE::UndoStepName* inUndoName)
{
    InterfaceRef<BE::ICompoundAction> combined = inActions.GetCombinedCompoundAction();
    if (!combined || combined->IsEmpty())
        return;
    InterfaceRef<BE::IAction> action(std::move(combined));
    const BE::UpgradeMutex& upgrade = BE::GetBackendUpgradeLock();
    upgrade.Lock(inLockName);
    try
    {
        inOwner->ExecuteAction(std::move(action), inUndoName, {}, inNotify);
    }
    catch (...)
    {
        upgrade.Unlock();
        throw;
    }
    upgrade.Unlock();
}

} // namespace ML
