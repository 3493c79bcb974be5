#include "Src/Module/FXVideoFilterFactory.h"

#include "API/Inc/Support/DebugFlag.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Core/Trace.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Src/Module/FXEntryPoint.h"

#include <boost/nowide/utf/convert.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::utility::WideString;

namespace {

constexpr std::string_view kLoadPluginsCategory = "Vantrel.LoadPlugins";
constexpr int32_t kMissingEntryTraceLevel = 5;
constexpr std::string_view kEffectPrefix = "FX.";

std::string_view WithoutEffectPrefix(std::string_view inMatchName)
{
    return inMatchName.starts_with(kEffectPrefix) ? inMatchName.substr(kEffectPrefix.size()) : inMatchName;
}

std::string ToUTF8(const WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

/// Whether the missing-entry trace is on; asked again only after the trace settings changed.
bool MissingEntryTraceEnabled()
{
    static std::atomic<uint64_t> sCached{0}; // change count + 1 in the high half, the answer in bit 0
    const uint64_t change = uint64_t(zumcore::debug::TraceChangeCount()) + 1;
    const uint64_t cached = sCached.load(std::memory_order_relaxed);
    if ((cached >> 32) == change)
        return (cached & 1) != 0;
    const bool enabled = zumcore::debug::TraceEnabled(kLoadPluginsCategory, kMissingEntryTraceLevel);
    sCached.store(change << 32 | uint64_t(enabled), std::memory_order_relaxed);
    return enabled;
}

} // namespace

std::shared_ptr<FXVideoFilterFactory> FXVideoFilterFactory::Create()
{
    std::shared_ptr<FXVideoFilterFactory> factory(new FXVideoFilterFactory());
    std::weak_ptr<FXVideoFilterFactory> weak = factory;
    InstallFXModuleFinder([weak](int32_t inModuleIndex) -> FXEffectModuleRef {
        const std::shared_ptr<FXVideoFilterFactory> self = weak.lock();
        return self ? FXEffectModuleRef(self->FindModuleByIndex(inModuleIndex)) : FXEffectModuleRef();
    });
    return factory;
}

InterfaceRef<FXVideoFilterFactory> FXVideoFilterFactory::Instance()
{
    InterfaceRef<FXVideoFilterFactory> instance(
        zumcore::classref::CreateClassInstanceRef(kFXVideoFilterFactoryClassID));
    ZUM_CONTRACT(instance != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    return instance;
}

FXVideoFilterFactory::~FXVideoFilterFactory()
{
    for (const ModulePtr& module : mModules)
    {
        try
        {
            module->GlobalSetdown();
        }
        catch (...)
        {
            zumcore::logging::LogException(
                std::current_exception(),
                zumcore::utility::StringValue("ML::FXVideoFilterFactory::~FXVideoFilterFactory"));
        }
    }
}

void* FXVideoFilterFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<IPluginModuleFactory, FXVideoFilterFactory>(this, inIID);
}

InterfaceRef<IPluginModule> FXVideoFilterFactory::CreateModule(InterfaceRef<IPlugin> inPlugin,
                                                               InterfaceRef<ITaRL> inTaRL, uint32_t inCreationKind)
{
    // Made from the loader's cache: the first instance starts it.
    return InterfaceRef<IPluginModule>(MakeModule(inPlugin, std::move(inTaRL), 0, inCreationKind));
}

InterfaceRef<IPluginModule>
FXVideoFilterFactory::LoadPlugins(InterfaceRef<IPlugin> inPlugin,
                                  const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                                  uint32_t& outStatus)
{
    outStatus = kPluginLoadStatus_Skip;
    if (TLM::GetApplicationType() == TLM::kApplicationType_Companion)
        return {};
    if (inIndex < 0 || static_cast<size_t>(inIndex) >= inTaRLs.size() || !inTaRLs[size_t(inIndex)])
        zumcore::config::DoThrowNullPtrException("ML::ITaRL");
    const InterfaceRef<ITaRL>& list = inTaRLs[size_t(inIndex)];
    if (list->IsEmpty() || list->GetKind() != kTaRLKind_Effect)
        return {};
    ZUM_CONTRACT(inPlugin != 0); // NOLINT(modernize-use-nullptr): the contract reports this text

    if (!FindFXEntryPoint(*inPlugin, list))
    {
        if (MissingEntryTraceEnabled())
            zumcore::debug::Trace(kLoadPluginsCategory, kMissingEntryTraceLevel,
                                  ToUTF8(FXEntryPointName(list)) +
                                      " entry point not found: " + ToUTF8(inPlugin->GetTitle()) +
                                      "may be related to plugins with missing architectures mac x86_64/arm64 for "
                                      "example\n");
        return {};
    }

    // In the list during set-up, so that the suites the plug-in calls find its module by index.
    ModulePtr module = MakeModule(inPlugin, list, uint32_t(inIndex), kPluginCreation_Loader);
    bool accepted = false;
    try
    {
        accepted = AcceptModule(*module);
    }
    catch (...)
    {
        Remove(module);
        throw;
    }
    Remove(module);
    if (!accepted)
        return {}; // the last owner stops the plug-in

    outStatus = static_cast<size_t>(inIndex) + 1 < inTaRLs.size() ? kPluginLoadStatus_Next : kPluginLoadStatus_Done;
    Append(module);
    return InterfaceRef<IPluginModule>(module);
}

bool FXVideoFilterFactory::AcceptModule(FXPluginVideoFilterModule& inModule)
{
    const bool knownPluginsRun =
        GetDebugFlag(zumcore::debug::DebugDatabase::Instance(), PluginSupport::kCreateKnownPluginsJSONSetting, false);
    if (!knownPluginsRun)
        return inModule.SetupFilter();
    // A run that only records what each plug-in declares lists every plug-in, started or not.
    zumcore::threads::ScopedLock lock(inModule.GetModuleLock(), "FXVideoFilterModule::SetupFilter");
    inModule.GlobalSetup();
    return true;
}

void FXVideoFilterFactory::AddModule(InterfaceRef<IPluginModule> inModule)
{
    // LoadPlugins and CreateModule keep their modules already.
    static_cast<void>(inModule);
}

void FXVideoFilterFactory::TerminateModules()
{
    // Listed while they terminate, so that the suites a plug-in calls at set-down still find its module.
    for (const ModulePtr& module : Snapshot())
        module->Terminate();
    // A terminated module has lost its parameter definitions: were it still found, a later start-up's scan would
    // add modules behind it and instances would be made from the old one, without parameters.
    std::unique_lock lock(mMutex);
    mModules.clear();
    mByIndex.clear();
    mByMatchName.clear();
}

FXVideoFilterFactory::ModulePtr FXVideoFilterFactory::MakeModule(const InterfaceRef<IPlugin>& inPlugin,
                                                                 InterfaceRef<ITaRL> inTaRL, uint32_t inTaRLIndex,
                                                                 uint32_t inCreationKind)
{
    ModulePtr module = FXPluginVideoFilterModule::Create();
    module->Init(inPlugin, std::move(inTaRL), inTaRLIndex, &inCreationKind);
    // Listed only once initialised: a module whose initialisation throws is never found.
    Append(module);
    return module;
}

void FXVideoFilterFactory::Append(const ModulePtr& inModule)
{
    std::unique_lock lock(mMutex);
    mModules.push_back(inModule);
    mByIndex[inModule->GetModuleIndex()].push_back(inModule);
    mByMatchName[std::string(WithoutEffectPrefix(inModule->PluginVideoFilterModule::GetMatchName().View()))].push_back(
        inModule);
}

void FXVideoFilterFactory::Remove(const ModulePtr& inModule)
{
    std::unique_lock lock(mMutex);
    // The module being removed is the last one appended, so each list's last entry of it goes.
    const auto eraseLast = [&](auto& ioMap, const auto& inKey) {
        const auto found = ioMap.find(inKey);
        if (found == ioMap.end())
            return;
        auto& entries = found->second;
        const auto last = std::find(entries.rbegin(), entries.rend(), inModule);
        if (last != entries.rend())
            entries.erase(std::next(last).base());
        if (entries.empty())
            ioMap.erase(found);
    };
    eraseLast(mByIndex, inModule->GetModuleIndex());
    eraseLast(mByMatchName, WithoutEffectPrefix(inModule->PluginVideoFilterModule::GetMatchName().View()));
    const auto last = std::find(mModules.rbegin(), mModules.rend(), inModule);
    if (last != mModules.rend())
        mModules.erase(std::next(last).base());
}

std::vector<FXVideoFilterFactory::ModulePtr> FXVideoFilterFactory::Snapshot() const
{
    std::shared_lock lock(mMutex);
    return mModules;
}

InterfaceRef<FXVideoFilterModule> FXVideoFilterFactory::FindModuleByIndex(int32_t inModuleIndex) const
{
    std::shared_lock lock(mMutex);
    const auto found = mByIndex.find(inModuleIndex);
    if (found == mByIndex.end())
        return {};
    for (const ModulePtr& module : found->second)
        if (module->IsAvailable())
            return InterfaceRef<FXVideoFilterModule>(module);
    return {};
}

InterfaceRef<IVideoFilterModule>
FXVideoFilterFactory::FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName) const
{
    std::shared_lock lock(mMutex);
    const auto found = mByMatchName.find(WithoutEffectPrefix(inMatchName.View()));
    if (found == mByMatchName.end())
        return {};
    for (const ModulePtr& module : found->second)
        if (module->IsAvailable())
            return InterfaceRef<IVideoFilterModule>(module);
    return {};
}

void FXVideoFilterFactory::GetVideoFilterModules(std::vector<InterfaceRef<IVideoFilterModule>>& ioModules) const
{
    for (const ModulePtr& module : Snapshot())
        if (module->IsAvailable() && module->GetTransitionInputParam() == 0)
            ioModules.emplace_back(module);
}

void FXVideoFilterFactory::GetVideoTransitionModules(std::vector<InterfaceRef<IVideoTransitionModule>>& ioModules) const
{
    for (const ModulePtr& module : Snapshot())
        if (module->IsAvailable() && module->GetTransitionInputParam() != 0)
            ioModules.emplace_back(InterfaceRef<IVideoTransitionModule>(InterfaceRef<IPluginModule>(module)));
}

} // namespace ML
