/*
 * Keeps a single lookup function behind a mutex; one function swaps it, the other copies and calls
 * it.
 */
#include "Src/FXSupport/FXEffectModule.h"

#include "Platform/Base/Errors.h"

#include <mutex>

namespace ML {

namespace {

struct FinderSlot
{
    std::mutex mMutex;
    FXModuleFinder mFinder;
};

FinderSlot& Slot()
{
    static FinderSlot sSlot;
    return sSlot;
}

} // namespace

FXModuleFinder InstallFXModuleFinder(FXModuleFinder inFinder)
{
    std::lock_guard lock(Slot().mMutex);
    Slot().mFinder.swap(inFinder);
    return inFinder;
}

FXEffectModuleRef FindFXModuleByIndex(int32_t inModuleIndex)
{
    FXModuleFinder finder;
    {
        // The copy lets the finder run without the lock; a finder that came back to this slot
        // would otherwise deadlock.
        std::lock_guard lock(Slot().mMutex);
        finder = Slot().mFinder;
    }
    const bool instance = static_cast<bool>(finder);
    ZUM_CONTRACT(instance != 0);
    return finder(inModuleIndex);
}

} // namespace ML
