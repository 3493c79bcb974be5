#pragma once
// The module of one GPU filter of a plug-in file. It starts the filter up and shuts it down, keeps the two
// records the filter fills, and remembers the filter's index and match name between runs. It renders nothing
// and makes no filter instances: the code that renders GPU filters reads its records.

#include "API/Inc/Filter/FilterModule.h"
#include "API/Inc/Filter/GPUVideoFilterModule.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/PluginLoader/PluginModule.h"

#include <memory>

namespace ML {

class GPUVideoFilterModule final : public IPluginModule,
                                   public IPluginJSONSerializeable,
                                   public IFilterModule,
                                   public IVideoFilterModule,
                                   public IGPUVideoFilterModule
{
public:
    /// The export every GPU filter file offers.
    // NOLINTNEXTLINE(cert-err58-cpp): built as the module loads, where only a failed allocation throws
    static inline const zumcore::utility::WideString kEntryPointName = u"" kGPUFilterEntryPointName;

    static constexpr zumcore::utility::Guid kIID{0xad1b8cdc, 0x7db8, 0x4f8f, 0x8f, 0x20, 0x09,
                                                 0x5e,       0x52,   0x57,   0x4d, 0x3c};

    /// A module for the plug-in and property list (either may be empty) at index 0, not started. Its last owner
    /// shuts the filter down when it was started. [any thread]
    static std::shared_ptr<GPUVideoFilterModule> Create(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                                                        zumcore::classref::InterfaceRef<ITaRL> inTaRL);

    GPUVideoFilterModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin,
                         zumcore::classref::InterfaceRef<ITaRL> inTaRL);
    ~GPUVideoFilterModule() override;

    /// Starts the filter (kGPUFilter_Startup) or shuts it down (kGPUFilter_Shutdown) unless it is in that state
    /// already; the filter may change *ioIndex. The result of the last call of the entry point: a failed start
    /// is not tried again. [any thread]
    int32_t LoadModule(uint32_t inState, int32_t* ioIndex);

    /// Sets the index the module serves. [the creating factory, before the module is handed out]
    void SetIndex(int32_t inIndex) { mIndex = inIndex; }
    /// Keeps inMatchName as the information record's match name, freeing the one it held. [the creating factory,
    /// before the module is handed out]
    void SetInfoMatchName(const zumcore::utility::ImmutableString& inMatchName);

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // IPluginModule
    std::string GetModuleID() override;
    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override;
    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override;

    // IPluginJSONSerializeable
    int32_t WriteJSON(const zumcore::utility::WideString& inPluginPath, const zumcore::utility::Guid& inID,
                      zumcore::classref::InterfaceRef<ITaRL> inTaRL, bool& outWritten) override;
    int32_t ReadJSON(const zumcore::utility::WideString& inPluginPath, int32_t inIndex) override;

    // IFilterModule
    BE::MediaType GetMediaType() override;
    const zumcore::utility::WideString& GetTitle() override { return mTitle; }
    const zumcore::utility::ImmutableString& GetMatchName() override { return mMatchName; }
    FilterInfo GetFilterInfo() override;

    // IVideoFilterModule: a GPU filter is rendered by the GPU path, never through a filter instance.
    int32_t CreateFilter(zumcore::classref::InterfaceRef<BE::IVideoFilter>& outFilter) override;
    zumcore::utility::WideString GetCategory() override { return {}; }
    /// Also for filters described by an effect's property list: both render alike.
    uint32_t GetFilterType() override { return kFilterType_GPU; }
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>&) override {}
    zumcore::classref::InterfaceRefVector<IEffectType> GetEffectTypes() override { return {}; }
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool IsSourceSettingsEffect() override { return false; }

    // IGPUVideoFilterModule
    const GPUFilterInfo* GetGPUFilterInfo() override { return &mInfo; }
    const GPUFilterRec* GetGPUFilter() override;

private:
    /// Takes the property list, which also names the module.
    void SetTaRL(zumcore::classref::InterfaceRef<ITaRL> inTaRL);
    bool HasTaRL() const { return mTaRL && mTaRL.GetObject(); }
    bool HasPlugin() const { return mPlugin && mPlugin.GetObject(); }
    bool HasInfoMatchName() const;
    /// The match name the property list or else the plug-in gives.
    zumcore::utility::ImmutableString DeclaredMatchName() const;
    int32_t Start();

    zumcore::threads::RecursiveMutex mLock; ///< serialises start-up and shut-down
    zumcore::classref::InterfaceRef<IPlugin> mPlugin;
    int32_t mIndex = 0;
    GPUFilterRec mFilter{};
    GPUFilterInfo mInfo{};
    uint32_t mStarted = kGPUFilter_Shutdown;
    int32_t mStartResult = 0;
    zumcore::classref::InterfaceRef<ITaRL> mTaRL;
    // The identity, from the property list when there is one, else from the plug-in file.
    zumcore::utility::WideString mTitle;
    zumcore::utility::ImmutableString mMatchName;
};

} // namespace ML
