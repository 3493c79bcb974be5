#include "Src/Module/GPUVideoFilterFactory.h"

#include "Platform/AppSupport/BetaFeature.h"
#include "Platform/Base/Errors.h"
#include "Src/Module/GPUVideoFilterModule.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;

namespace {

using namespace zumappsupport::feature;

// Registered for as long as the module is loaded, so that the application lists them from its start.
// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const BetaFeature kMultiPathMaskingSupport(
    "ML.MultiPathMaskingSupport", kFeatureStage_Preview,
    "$$$/Pellmarc/MediaLayer/Vantrel/BetaFeature/MultiPathMaskingSupport/Title=Multi-Path Support in Masking Suite",
    "$$$/Pellmarc/MediaLayer/Vantrel/BetaFeature/MultiPathMaskingSupport/Desc=Adds support to add multple paths to "
    "single mask component.",
    "ZUMGENAI-101", kVisibility_AllClientApps, kEnablementChanges_Allowed, kDefaultEnablement_Off);

// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const BetaFeature kColorFilterLoading(
    "NewColorExperience.EnablefilterLoading", kFeatureStage_Beta,
    "$$$/Pellmarc/MediaLayer/Vantrel/BetaFeature/ColorFilter/Title= Color Filter Support",
    "$$$/Pellmarc/MediaLayer/Vantrel/BetaFeature/ColorFilter/Desc=Adds support to load color filters.", "ZUMCO-1004",
    kVisibility_AllClientApps, kEnablementChanges_Allowed, kDefaultEnablement_Off);

} // namespace

void GPUVideoFilterFactoryBase::GetModules(std::vector<ModuleRef>& outModules) const
{
    std::lock_guard lock(mMutex);
    outModules = mModules;
}

void GPUVideoFilterFactoryBase::Append(ModuleRef inModule)
{
    std::lock_guard lock(mMutex);
    mModules.push_back(std::move(inModule));
}

std::shared_ptr<GPUVideoFilterModule> GPUVideoFilterFactoryBase::MakeModule(InterfaceRef<IPlugin> inPlugin,
                                                                            InterfaceRef<ITaRL> inTaRL)
{
    return GPUVideoFilterModule::Create(std::move(inPlugin), std::move(inTaRL));
}

InterfaceRef<IPluginModule> GPUVideoFilterFactoryBase::MakePluginModule(InterfaceRef<IPlugin> inPlugin,
                                                                        InterfaceRef<ITaRL> inTaRL)
{
    return InterfaceRef<IPluginModule>(MakeModule(std::move(inPlugin), std::move(inTaRL)));
}

InterfaceRef<ITaRL> GPUVideoFilterFactoryBase::ListAt(const InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex)
{
    return inIndex >= 0 && static_cast<size_t>(inIndex) < inTaRLs.size() ? inTaRLs[static_cast<size_t>(inIndex)]
                                                                         : InterfaceRef<ITaRL>();
}

InterfaceRef<IPluginModule> GPUVideoFilterFactory::LoadPlugins(InterfaceRef<IPlugin> inPlugin,
                                                               const InterfaceRefVector<ITaRL>& inTaRLs,
                                                               int32_t inIndex, uint32_t& outStatus)
{
    const std::shared_ptr<GPUVideoFilterModule> module = MakeModule(std::move(inPlugin), ListAt(inTaRLs, inIndex));
    module->SetIndex(inIndex);
    // The filter answers on the loader's index, not the module's own: the module stays at the index it serves.
    int32_t index = inIndex;
    if (module->LoadModule(kGPUFilter_Startup, &index) < 0)
    {
        outStatus = kPluginLoadStatus_Skip;
        return {}; // its last owner shuts the filter down
    }
    outStatus = index == inIndex ? kPluginLoadStatus_Done : kPluginLoadStatus_Next;
    return InterfaceRef<IPluginModule>(module);
}

InterfaceRef<IPluginModule> FXGPUVideoFilterFactory::LoadPlugins(InterfaceRef<IPlugin> inPlugin,
                                                                 const InterfaceRefVector<ITaRL>& inTaRLs,
                                                                 int32_t inIndex, uint32_t& outStatus)
{
    const InterfaceRef<ITaRL> list = ListAt(inTaRLs, inIndex);
    if (!list || !list.GetObject())
        zumcore::config::DoThrowNullPtrException("ML::ITaRL");
    outStatus = kPluginLoadStatus_Done;
    // Every effect's list is offered here; only a file that exports the GPU entry has a GPU filter to start
    // later. A module for any other would fail at its first start and make the cold and the cached runs differ.
    if (!inPlugin || !inPlugin->GetEntryPoint(GPUVideoFilterModule::kEntryPointName))
        return {};
    const std::shared_ptr<GPUVideoFilterModule> module = MakeModule(std::move(inPlugin), list);
    module->SetInfoMatchName(list->GetMatchName());
    return InterfaceRef<IPluginModule>(module);
}

} // namespace ML
