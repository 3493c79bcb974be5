/*
 * Accepts legacy transition libraries, keeps their modules and turns a module into a transition.
 * The loader's path runs through LoadPlugins or CreateModule, which both build the module in
 * MakeModule, and then AddModule, which puts it in the list. Lookups walk a copy of that list
 * taken by Snapshot and then turn to the effect factory, so callers see legacy transitions and
 * effect-based ones through one interface. CreateTransition tells the two kinds apart again by
 * asking the module which interface it answers.
 */
#include "Src/Legacy/TransitionFactory.h"

#include "Platform/AppSupport/Application.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/EffectAvailability.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Legacy/LegacyPlugins.h"
#include "Src/Legacy/TransitionInstance.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"

#include <mutex>
#include <string_view>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

constexpr std::string_view kEffectPrefix = "FX.";
// The empty u"" literal joins with the narrow macro text and makes the whole name a char16_t
// string.
constexpr char16_t kTransitionEntryName[] = u"" kLegacyTransitionEntryPointName;

// A function-local static is built on first use, under the language's own guard, so the slot does
// not depend on the initialisation order of other files.
FactoryInstanceSlot<VideoTransitionFactory>& FactorySlot()
{
    static FactoryInstanceSlot<VideoTransitionFactory> sSlot;
    return sSlot;
}

/// A match name without one leading "FX.".
std::string_view WithoutEffectPrefix(std::string_view inMatchName)
{
    // Just one prefix goes: "FX.Wipe" becomes "Wipe", "FX.FX.Wipe" becomes "FX.Wipe", and "Wipe"
    // stays as it is. The result points into the caller's characters, which must outlive it.
    return inMatchName.starts_with(kEffectPrefix) ? inMatchName.substr(kEffectPrefix.size()) : inMatchName;
}

InterfaceRef<VideoTransitionModule> MakeModule(InterfaceRef<IPlugin> inPlugin, InterfaceRef<ITaRL> inTaRL)
{
    // Copied, not moved, because inPlugin is still needed for the interface test and, if that
    // fails, is handed to the wrapper that replaces this reference.
    InterfaceRef<IPlugin> plugin = inPlugin;
    // A library found on disk is wrapped; the plug-in object of a meta-plug-in entry already answers.
    if (!InterfaceRef<IVideoTransitionPlugin>(inPlugin))
        plugin = InterfaceRef<IPlugin>(LegacyVideoTransitionPlugin::Create(std::move(inPlugin)));
    InterfaceRef<VideoTransitionModule> module = VideoTransitionModule::Create();
    if (!module)
        zumcore::config::DoThrowNullPtrException("ML::VideoTransitionModule");
    module->Init(plugin, std::move(inTaRL));
    return module;
}

} // namespace

InterfaceRef<VideoTransitionFactory> AcquireVideoTransitionFactory()
{
    return InterfaceRef<VideoTransitionFactory>(FactorySlot().Acquire([] { return VideoTransitionFactory::Create(); }));
}

void CreateVideoTransitionFactoryObject(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject =
        InterfaceRef<UnknownBase>(std::shared_ptr<UnknownBase>(AcquireVideoTransitionFactory().GetSharedObject()));
}

std::shared_ptr<VideoTransitionFactory> VideoTransitionFactory::Create()
{
    return zumcore::classref::MakeShared<VideoTransitionFactory>();
}

InterfaceRef<VideoTransitionFactory> VideoTransitionFactory::Instance()
{
    InterfaceRef<VideoTransitionFactory> instance(
        zumcore::classref::CreateClassInstanceRef(kVideoTransitionFactoryClassGuid));
    ZUM_CONTRACT(instance != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    return instance;
}

void* VideoTransitionFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<IPluginModuleFactory, VideoTransitionFactory, IVideoTransitionFactory>(
        this, inIID);
}

// Unlike LoadPlugins, this does not look for the transition entry; the plug-in is taken as given.
InterfaceRef<IPluginModule> VideoTransitionFactory::CreateModule(InterfaceRef<IPlugin> inPlugin,
                                                                 InterfaceRef<ITaRL> inTaRL, uint32_t inCreationKind)
{
    static_cast<void>(inCreationKind);
    return InterfaceRef<IPluginModule>(MakeModule(std::move(inPlugin), std::move(inTaRL)));
}

InterfaceRef<IPluginModule>
VideoTransitionFactory::LoadPlugins(InterfaceRef<IPlugin> inPlugin,
                                    const zumcore::classref::InterfaceRefVector<ITaRL>& inTaRLs, int32_t inIndex,
                                    uint32_t& outStatus)
{
    static_cast<void>(inIndex);
    // Set before the first return, so a refusal or an exception leaves Skip behind. Done is
    // written only after the module has been made.
    outStatus = kPluginLoadStatus_Skip;
    if (TLM::GetApplicationType() == TLM::kApplicationType_Companion)
        return {};
    if (!inPlugin)
        zumcore::config::DoThrowNullPtrException("ML::IPlugin");
    // Only asked to decide: the plug-in object looks the entry up again on its first call.
    if (!inPlugin->GetEntryPoint(kTransitionEntryName))
        return {};
    // One module serves the whole library, whichever list was offered.
    InterfaceRef<VideoTransitionModule> module =
        MakeModule(std::move(inPlugin), inTaRLs.empty() ? InterfaceRef<ITaRL>() : inTaRLs.front());
    outStatus = kPluginLoadStatus_Done;
    return InterfaceRef<IPluginModule>(module);
}

void VideoTransitionFactory::AddModule(InterfaceRef<IPluginModule> inModule)
{
    // A module of another kind is not kept: an empty entry would make every later lookup fail.
    InterfaceRef<VideoTransitionModule> module(std::move(inModule));
    // The conversion above gives an empty reference for null as well as for a foreign module, so
    // both end here.
    if (!module)
        return;
    // Taken after the conversion, which calls into the module, so that the lock covers the list
    // alone.
    std::unique_lock lock(mMutex);
    mModules.push_back(std::move(module));
}

void VideoTransitionFactory::TerminateModules() {}

// The copied references keep the modules alive while a caller walks them without the lock. A
// module added meanwhile shows up in the next snapshot.
std::vector<InterfaceRef<VideoTransitionModule>> VideoTransitionFactory::Snapshot() const
{
    std::shared_lock lock(mMutex);
    return mModules;
}

void VideoTransitionFactory::GetVideoTransitionModules(std::vector<ModuleRef>& ioModules)
{
    // Appends to what the caller already has in the list, legacy modules first.
    for (const InterfaceRef<VideoTransitionModule>& module : Snapshot())
        ioModules.push_back(ModuleRef(module));
    FXVideoFilterFactory::Instance()->GetVideoTransitionModules(ioModules);
}

IVideoTransitionFactory::ModuleRef
VideoTransitionFactory::FindModuleByMatchName(const zumcore::utility::ImmutableString& inMatchName)
{
    // Both sides lose their prefix, so "FX.Wipe" finds a module named "Wipe" and the reverse. With
    // duplicates the one added first wins, and legacy modules win over effects. The effect factory
    // gets the name unstripped.
    const std::string_view wanted = WithoutEffectPrefix(inMatchName.View());
    for (const InterfaceRef<VideoTransitionModule>& module : Snapshot())
    {
        if (!module)
            zumcore::config::DoThrowNullPtrException("ML::VideoTransitionModule");
        const zumcore::utility::ImmutableString name = module->GetMatchName();
        if (WithoutEffectPrefix(name.View()) == wanted)
            return ModuleRef(module);
    }
    // An effect plug-in that registered a transition input is a transition too; any other is not.
    return ModuleRef(FXVideoFilterFactory::Instance()->FindModuleByMatchName(inMatchName));
}

IVideoTransitionFactory::TransitionRef
VideoTransitionFactory::CreateTransitionByMatchName(const zumcore::utility::ImmutableString& inMatchName)
{
    return CreateTransition(FindModuleByMatchName(inMatchName));
}

IVideoTransitionFactory::TransitionRef VideoTransitionFactory::CreateTransition(ModuleRef inModule)
{
    if (!inModule)
        return {};
    // The check sits here so that creation by match name passes through it too.
    if (!IsEffectEnabled(inModule->GetMatchName()))
        return {};
    // Built from a copy, since inModule is needed again for the effect test below if this one
    // fails.
    if (InterfaceRef<VideoTransitionModule> legacy(inModule); legacy)
        return TransitionRef(VideoTransition::Create(std::move(legacy)));
    if (InterfaceRef<FXVideoFilterModule> effect(std::move(inModule)); effect)
        return TransitionRef(FXVideoFilter::CreateAndInitialize(effect));
    return {};
}

void VideoTransitionFactory::GetSupportedPixelFormats(ModuleRef inModule,
                                                      std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    if (!inModule)
        return;
    // The formats come from a transition made just for this question and released on return. It is
    // created directly, without the enabled check of CreateTransition.
    const InterfaceRef<VideoTransition> transition =
        VideoTransition::Create(InterfaceRef<VideoTransitionModule>(inModule));
    InterfaceRef<BE::IVideoTransition>(transition)->GetSupportedPixelFormats(ioFormats);
}

void HandleTransitionMetaPlugin(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest)
{
    AddMetaPluginModule<VideoTransitionPlugin, VideoTransitionFactory>(std::move(inModule), inRequest);
}

} // namespace ML
