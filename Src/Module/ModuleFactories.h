#pragma once
// The process-wide plug-in module factories and the classes the module makes known to the class factory.
// A factory lives while the plug-in loader (or anyone else) holds it; its slot only finds it again, so that
// every caller shares the instance the loader knows.

#include "API/Inc/Support/InterfaceRef.h"

#include <memory>
#include <mutex>

namespace ML {

class FXGPUVideoFilterFactory;
class FXVideoFilterFactory;
class GPUVideoFilterFactory;
class TalvioVideoFilterFactory;

/// Finds the current instance of one factory class, or makes one when none is alive. Never keeps it alive.
template <class Factory>
class FactoryInstanceSlot
{
public:
    /// The live instance, else a new one from inCreate. [any thread]
    template <class Create>
    std::shared_ptr<Factory> Acquire(Create&& inCreate)
    {
        std::lock_guard lock(mMutex);
        std::shared_ptr<Factory> instance = mInstance.lock();
        if (!instance)
        {
            instance = inCreate();
            mInstance = instance;
        }
        return instance;
    }

private:
    std::recursive_mutex mMutex;
    std::weak_ptr<Factory> mInstance;
};

/// The process's effect plug-in module factory, made when none is alive. [any thread]
zumcore::classref::InterfaceRef<FXVideoFilterFactory> AcquireFXVideoFilterFactory();

/// The process's legacy filter module factory, made when none is alive. [any thread]
zumcore::classref::InterfaceRef<TalvioVideoFilterFactory> AcquireTalvioVideoFilterFactory();

/// The process's GPU filter module factory, made when none is alive. [any thread]
zumcore::classref::InterfaceRef<GPUVideoFilterFactory> AcquireGPUVideoFilterFactory();

/// The process's module factory of GPU filters described by effect property lists, made when none is alive.
/// [any thread]
zumcore::classref::InterfaceRef<FXGPUVideoFilterFactory> AcquireFXGPUVideoFilterFactory();

/// Registers the module's classes with the class factory, in their fixed order. [start-up, under the module lock]
void RegisterModuleClasses();

/// Registers each plug-in module factory with the plug-in loader, in their fixed order. [start-up, under the
/// module lock]
void RegisterPluginModuleFactories();

} // namespace ML
