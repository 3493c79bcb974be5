#include "Src/Module/ModuleFactories.h"

#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/VideoFilterFactory.h"

#include <array>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

FactoryInstanceSlot<FXVideoFilterFactory>& FXFactorySlot()
{
    static FactoryInstanceSlot<FXVideoFilterFactory> sSlot;
    return sSlot;
}

/// One class as the class factory knows it. The names are what callers in and outside the module ask for.
struct ModuleClass
{
    const char* mClassIDName;
    const char* mIdentifier;
    const char* mClassName;
    zumcore::classref::ClassCreator mCreator;
};

void CreateFXVideoFilterObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject = InterfaceRef<UnknownBase>(FXVideoFilter::Create().GetSharedObject());
}

void CreateFXVideoFilterFactoryObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject = InterfaceRef<UnknownBase>(std::shared_ptr<UnknownBase>(AcquireFXVideoFilterFactory().GetSharedObject()));
}

void CreateArbitraryDataObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject = InterfaceRef<UnknownBase>(CreateFXVideoFilterArbitraryData().GetSharedObject());
}

/// The classes, in registration order. The legacy filter, its factory and arbitrary data, and the transition
/// factory join the table with their classes.
const std::array<ModuleClass, 4>& ModuleClasses()
{
    static const std::array<ModuleClass, 4> sClasses = {{
        {kFXVideoFilterClassID, "1157FD41-AE54-4c9a-AF99-242798E91CBF", "FXVideoFilter", CreateFXVideoFilterObject},
        {kFXVideoFilterFactoryClassID, "D29F967F-BD87-4473-A63A-616C34FE48BB", "FXVideoFilterFactory",
         CreateFXVideoFilterFactoryObject},
        {kVideoFilterFactoryClassID, "34E537A8-0694-411f-B6DC-1377263DC87B", "VideoFilterFactory",
         CreateVideoFilterFactory},
        {kFXVideoFilterArbitraryDataClassIDName, "3AF1A1A7-424A-4347-95B5-1C25BAD69AD5", "FXVideoFilterArbitraryData",
         CreateArbitraryDataObject},
    }};
    return sClasses;
}

} // namespace

InterfaceRef<FXVideoFilterFactory> AcquireFXVideoFilterFactory()
{
    return InterfaceRef<FXVideoFilterFactory>(FXFactorySlot().Acquire([] { return FXVideoFilterFactory::Create(); }));
}

void RegisterModuleClasses()
{
    for (const ModuleClass& moduleClass : ModuleClasses())
    {
        static_cast<void>(zumcore::classref::ClassFactory::RegisterClass(
            zumcore::utility::Guid::FromString(moduleClass.mIdentifier), moduleClass.mClassIDName,
            moduleClass.mClassName, moduleClass.mCreator));
    }
}

void RegisterPluginModuleFactories()
{
    // Legacy transitions and filters register before effects, and GPU filters after, with their issues.
    RegisterPluginModuleFactory(FXVideoFilterFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireFXVideoFilterFactory()));
}

} // namespace ML
