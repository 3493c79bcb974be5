#pragma once
// The module of one effect of a plug-in file: the effect module joined with the plug-in file and its property
// list. It loads the library, finds the entry point and answers as a filter module.

#include "API/Inc/Filter/FXPluginModule.h"
#include "Src/Module/FXEntryPoint.h"
#include "Src/Module/FXTransitionModuleView.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/PluginVideoFilterModule.h"

namespace ML {

class FXPluginVideoFilterModule final : public FXVideoFilterModule,
                                        public PluginVideoFilterModule,
                                        public IFXPluginVideoFilterModule
{
public:
    /// A new module, not yet initialised. Its last owner stops the plug-in before the object goes. [any thread]
    static std::shared_ptr<FXPluginVideoFilterModule> Create();

    FXPluginVideoFilterModule() = default;
    ~FXPluginVideoFilterModule() override;

    /// Takes the module's place in its file and the file. [the creating factory, once]
    void Init(const zumcore::classref::InterfaceRef<IPlugin>& inPlugin, zumcore::classref::InterfaceRef<ITaRL> inTaRL,
              uint32_t inTaRLIndex, const uint32_t* inCreationKind);

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // Names, answered from the property list or the file.
    const zumcore::utility::ImmutableString& GetMatchName() override { return PluginVideoFilterModule::GetMatchName(); }
    zumcore::utility::ImmutableString GetMatchName() const override;
    const zumcore::utility::WideString& GetTitle() override { return PluginVideoFilterModule::GetTitle(); }
    zumcore::utility::WideString GetTitle() const override;
    zumcore::utility::WideString GetCategory() override { return PluginVideoFilterModule::GetCategory(); }

    // IVideoFilterModule
    /// A new effect instance; fails when the plug-in cannot be started. [main thread]
    int32_t CreateFilter(zumcore::classref::InterfaceRef<BE::IVideoFilter>& outFilter) override;
    uint32_t GetFilterType() override { return FXVideoFilterModule::GetFilterType(); }
    bool IsObsolete() override { return (GetOutFlags() & KX_OutFlag_OBSOLETE) != 0; }
    bool IsGraphicsEffect() override { return FXVideoFilterModule::IsGraphicsEffect(); }
    bool IsSourceSettingsEffect() override { return FXVideoFilterModule::IsSourceSettingsEffect(); }

    // IFilterModule
    FilterInfo GetFilterInfo() override;

    // IFXPluginVideoFilterModule
    bool IsGPUPortEnabled() override;

    // IFXEffectModule
    zumcore::classref::InterfaceRef<IPlugin> GetPlugin() const override;
    std::shared_ptr<VSB::Module> GetLoadedLibrary() const override;

    // IFXCallTarget
    FXEntryPointLease AcquireEntryPoint() override { return mEntryPoint.Acquire(); }

    // The file side of the effect module.
    uint32_t GetTaRLFlags() override;
    int32_t GetTaRLVersion() override;
    uint32_t GetAPIVersion() override;
    void ResolveEntryPoint() override;
    void ResetEntryPoint() override { mEntryPoint.Reset(); }
    /// The plug-in file's path; empty without one.
    zumcore::utility::WideString GetPluginPath() const;
    /// Loads the library; empty without a plug-in file or when it cannot be loaded. [any thread]
    std::shared_ptr<VSB::Module> LoadLibrary();
    void FreePlugin();
    /// The native handle of the loaded library; null when it cannot be loaded. [any thread]
    void* GetNativeModule();

private:
    FXPluginEntryPoint mEntryPoint;
    FXTransitionModuleView mTransitionView{*this};
};

} // namespace ML
