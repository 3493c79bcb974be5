#include "Src/Module/ModuleFactories.h"

#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/Legacy/Filter.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Legacy/TransitionFactory.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/GPUVideoFilterFactory.h"
#include "Src/Module/VideoFilterFactory.h"

#include <vector>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

FactoryInstanceSlot<FXVideoFilterFactory>& FXFactorySlot()
{
    static FactoryInstanceSlot<FXVideoFilterFactory> sSlot;
    return sSlot;
}

FactoryInstanceSlot<TalvioVideoFilterFactory>& TalvioFactorySlot()
{
    static FactoryInstanceSlot<TalvioVideoFilterFactory> sSlot;
    return sSlot;
}

FactoryInstanceSlot<GPUVideoFilterFactory>& GPUFactorySlot()
{
    static FactoryInstanceSlot<GPUVideoFilterFactory> sSlot;
    return sSlot;
}

FactoryInstanceSlot<FXGPUVideoFilterFactory>& FXGPUFactorySlot()
{
    static FactoryInstanceSlot<FXGPUVideoFilterFactory> sSlot;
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

void CreateTalvioVideoFilterObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject = InterfaceRef<UnknownBase>(std::shared_ptr<UnknownBase>(TalvioVideoFilter::CreateObject()));
}

void CreateTalvioVideoFilterFactoryObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject =
        InterfaceRef<UnknownBase>(std::shared_ptr<UnknownBase>(AcquireTalvioVideoFilterFactory().GetSharedObject()));
}

void CreateTalvioArbitraryDataObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject = InterfaceRef<UnknownBase>(
        std::shared_ptr<UnknownBase>(zumcore::classref::MakeShared<TalvioVideoFilterArbitraryData>()));
}

/// The classes, in registration order.
const std::vector<ModuleClass>& ModuleClasses()
{
    static const std::vector<ModuleClass> sClasses = {{
        {kFXVideoFilterClassID, "1157FD41-AE54-4c9a-AF99-242798E91CBF", "FXVideoFilter", CreateFXVideoFilterObject},
        {kFXVideoFilterFactoryClassID, "D29F967F-BD87-4473-A63A-616C34FE48BB", "FXVideoFilterFactory",
         CreateFXVideoFilterFactoryObject},
        {kTalvioVideoFilterClassID, "5F1640CD-B1AC-4100-9E54-CA1FFF2F0492", "TalvioVideoFilter",
         CreateTalvioVideoFilterObject},
        {kTalvioVideoFilterFactoryClassID, "EC532E96-F845-4e7e-B0C6-FCC0F3B36B17", "TalvioVideoFilterFactory",
         CreateTalvioVideoFilterFactoryObject},
        {kVideoFilterFactoryClassID, "34E537A8-0694-411f-B6DC-1377263DC87B", "VideoFilterFactory",
         CreateVideoFilterFactory},
        {kVideoTransitionFactoryClassID, "E051DEFB-E6DB-4085-B934-2673A966733C", "VideoTransitionFactory",
         CreateVideoTransitionFactoryObject},
        {kFXVideoFilterArbitraryDataClassIDName, "3AF1A1A7-424A-4347-95B5-1C25BAD69AD5", "FXVideoFilterArbitraryData",
         CreateArbitraryDataObject},
        {kTalvioVideoFilterArbitraryDataClassID, "9B8BD67E-4D42-4334-9A61-A538B34CFBF4",
         "TalvioVideoFilterArbitraryData", CreateTalvioArbitraryDataObject},
    }};
    return sClasses;
}

} // namespace

InterfaceRef<FXVideoFilterFactory> AcquireFXVideoFilterFactory()
{
    return InterfaceRef<FXVideoFilterFactory>(FXFactorySlot().Acquire([] { return FXVideoFilterFactory::Create(); }));
}

InterfaceRef<TalvioVideoFilterFactory> AcquireTalvioVideoFilterFactory()
{
    return InterfaceRef<TalvioVideoFilterFactory>(
        TalvioFactorySlot().Acquire([] { return TalvioVideoFilterFactory::Create(); }));
}

InterfaceRef<GPUVideoFilterFactory> AcquireGPUVideoFilterFactory()
{
    return InterfaceRef<GPUVideoFilterFactory>(
        GPUFactorySlot().Acquire([] { return zumcore::classref::MakeShared<GPUVideoFilterFactory>(); }));
}

InterfaceRef<FXGPUVideoFilterFactory> AcquireFXGPUVideoFilterFactory()
{
    return InterfaceRef<FXGPUVideoFilterFactory>(
        FXGPUFactorySlot().Acquire([] { return zumcore::classref::MakeShared<FXGPUVideoFilterFactory>(); }));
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
    RegisterPluginModuleFactory(VideoTransitionFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireVideoTransitionFactory()));
    RegisterPluginModuleFactory(TalvioVideoFilterFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireTalvioVideoFilterFactory()));
    RegisterPluginModuleFactory(FXVideoFilterFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireFXVideoFilterFactory()));
    RegisterPluginModuleFactory(GPUVideoFilterFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireGPUVideoFilterFactory()));
    RegisterPluginModuleFactory(FXGPUVideoFilterFactory::kIID,
                                InterfaceRef<IPluginModuleFactory>(AcquireFXGPUVideoFilterFactory()));
}

} // namespace ML
