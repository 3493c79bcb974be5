/*
 * Turns loaded plug-ins into legacy filter modules and keeps the list of modules that can be
 * looked up by match name. Making and listing are separate steps: LoadPlugins and CreateModule
 * only return a new module, and it can be found once it is passed to AddModule. The list is
 * guarded by a reader-writer lock, and lookups hand out references that share ownership with it.
 * The remaining functions answer interface queries and pass meta-plug-ins on to the common
 * registration.
 */
#include "Src/Legacy/FilterFactory.h"

#include "Platform/AppSupport/Application.h"
#include "Platform/Base/Errors.h"
#include "Platform/Core/ClassFactory.h"
#include "Src/Legacy/FilterModule.h"
#include "Src/Legacy/LegacyPlugins.h"

#include <mutex>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;

namespace {

/// The plug-in object a module calls: a meta-plug-in filter object as it is, any other plug-in wrapped.
InterfaceRef<IPlugin> ChoosePluginObject(InterfaceRef<IPlugin> inPlugin)
{
    // The conversion asks the object for the interface and gives an empty reference when it has
    // none, so this tests what the plug-in can do.
    if (InterfaceRef<IVideoFilterPlugin>(inPlugin))
        return inPlugin;
    return InterfaceRef<IPlugin>(LegacyTalvioVideoFilterPlugin::Create(std::move(inPlugin)));
}

// Shared by both ways of making a module. The module is initialised with its plug-in object and
// property list before anyone else sees it, and a failed creation throws instead of returning an
// empty reference.
InterfaceRef<IPluginModule> MakeModule(InterfaceRef<IPlugin> inPlugin, InterfaceRef<ITaRL> inTaRL)
{
    const InterfaceRef<IPlugin> plugin = ChoosePluginObject(std::move(inPlugin));
    std::shared_ptr<TalvioVideoFilterModule> module = TalvioVideoFilterModule::Create();
    if (!module)
        zumcore::config::DoThrowNullPtrException("ML::TalvioVideoFilterModule");
    module->Init(plugin, std::move(inTaRL));
    return InterfaceRef<IPluginModule>(std::move(module));
}

} // namespace

std::shared_ptr<TalvioVideoFilterFactory> TalvioVideoFilterFactory::Create()
{
    return zumcore::classref::MakeShared<TalvioVideoFilterFactory>();
}

// Goes through the class factory by class ID instead of calling Create, and the contract requires
// that an object came back.
InterfaceRef<TalvioVideoFilterFactory> TalvioVideoFilterFactory::Instance()
{
    InterfaceRef<TalvioVideoFilterFactory> instance(
        zumcore::classref::CreateClassInstanceRef(kTalvioVideoFilterFactoryClassID));
    ZUM_CONTRACT(instance != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    return instance;
}

void* TalvioVideoFilterFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<IPluginModuleFactory, TalvioVideoFilterFactory>(this, inIID);
}

// Makes a module without the application and entry-point checks of LoadPlugins. The creation kind
// has no influence on the result.
InterfaceRef<IPluginModule> TalvioVideoFilterFactory::CreateModule(InterfaceRef<IPlugin> inPlugin,
                                                                   InterfaceRef<ITaRL> inTaRL, uint32_t inCreationKind)
{
    static_cast<void>(inCreationKind);
    return MakeModule(std::move(inPlugin), std::move(inTaRL));
}

InterfaceRef<IPluginModule> TalvioVideoFilterFactory::LoadPlugins(InterfaceRef<IPlugin> inPlugin,
                                                                  const InterfaceRefVector<ITaRL>& inTaRLs,
                                                                  int32_t inIndex, uint32_t& outStatus)
{
    // Set first so that each early return, and an exception too, leaves the status at skip; it
    // changes to done only once the module exists.
    outStatus = kPluginLoadStatus_Skip;
    // That application loads no legacy filter.
    if (TLM::GetApplicationType() == TLM::kApplicationType_Companion)
        return {};
    if (!inPlugin)
        zumcore::config::DoThrowNullPtrException("ML::IPlugin");
    // The entry found here is not kept: the plug-in object looks it up again on first use.
    if (!inPlugin->GetEntryPoint(u"" kLegacyFilterEntryPointName))
        return {};
    // A negative index becomes a very large one, -1 turning into 4294967295, so the single range
    // check covers both ends. Outside the range the module is made with an empty property list.
    const auto index = static_cast<uint32_t>(inIndex);
    InterfaceRef<ITaRL> list = index < inTaRLs.size() ? inTaRLs[index] : InterfaceRef<ITaRL>();
    InterfaceRef<IPluginModule> module = MakeModule(std::move(inPlugin), std::move(list));
    outStatus = kPluginLoadStatus_Done;
    return module;
}

void TalvioVideoFilterFactory::AddModule(InterfaceRef<IPluginModule> inModule)
{
    // The conversion yields nothing for a module of another type, which is then ignored without an
    // error.
    InterfaceRef<TalvioVideoFilterModule> module(std::move(inModule));
    if (!module)
        return;
    // This pointer shares ownership with the module's shared object but points at the concrete
    // type. It is built before locking, so the exclusive lock covers only the insertion.
    std::shared_ptr<TalvioVideoFilterModule> shared(module.GetSharedObject(), module.Get());
    std::unique_lock lock(mMutex);
    mModules.push_back(std::move(shared));
}

InterfaceRef<IVideoFilterModule>
TalvioVideoFilterFactory::FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) const
{
    // Lookups may run side by side and wait only while AddModule inserts. If several modules have
    // the same match name, the one added first is returned.
    std::shared_lock lock(mMutex);
    for (const std::shared_ptr<TalvioVideoFilterModule>& module : mModules)
        if (module->GetMatchName() == inMatchName)
            return InterfaceRef<IVideoFilterModule>(std::shared_ptr<IVideoFilterModule>(module, module.get()));
    return {};
}

void TalvioVideoFilterFactory::GetVideoFilterModules(std::vector<InterfaceRef<IVideoFilterModule>>& ioModules) const
{
    // Modules are appended in the order they were added, and what the caller's vector already
    // holds stays. The references keep the modules alive after the lock is released.
    std::shared_lock lock(mMutex);
    for (const std::shared_ptr<TalvioVideoFilterModule>& module : mModules)
        ioModules.emplace_back(std::shared_ptr<IVideoFilterModule>(module, module.get()));
}

void* TalvioVideoFilterArbitraryData::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<BE::IVideoFilterArbData>(this, inIID);
}

// Builds an owning reference from the object's weak reference to itself, so the object must
// already be managed by a shared owner.
InterfaceRef<BE::IVideoFilterArbData> TalvioVideoFilterArbitraryData::GetSharedFromThis()
{
    return InterfaceRef<BE::IVideoFilterArbData>(GetWeakReference());
}

// The template arguments tie the request to this factory and to the filter plug-in class; the
// shared helper does the rest.
void HandleMetaPluginFilter(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest)
{
    AddMetaPluginModule<VideoFilterPlugin, TalvioVideoFilterFactory>(std::move(inModule), inRequest);
}

} // namespace ML
