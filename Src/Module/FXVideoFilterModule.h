#pragma once
// The module of one effect: one property list of an effect plug-in file. It starts the plug-in once (global and
// parameter set-up), keeps what the plug-in declared then and what it registers later through the host suites,
// hands instances copies of its parameters, stops the plug-in when it is no longer needed, and keeps its
// settings in the loader's caches. The file side (library, entry point, property list) is the concrete class's.

#include "API/Inc/Filter/FilterModule.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/PluginLoader/PluginModule.h"
#include "Src/FXSupport/FXEffectModule.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXModuleCall.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ML {

/// Highest background transfer mode of the effect API.
inline constexpr uint32_t KX_Xfer_NUM_MODES = 41;

/// The custom user-interface registration a plug-in hands the host, kept as the plug-in wrote it.
inline constexpr size_t kCustomUIInfoSize = 44;

class FXVideoFilterModule : public IPluginModule,
                            public IPluginJSONSerializeable,
                            public IFXVideoFilterModule,
                            public IFXEffectModule,
                            public IFXEffectModuleSetup,
                            public IFXCallTarget
{
public:
    static constexpr zumcore::utility::Guid kIID{0x47d408a2, 0xbc2c, 0x4750, 0x96, 0xe9, 0xae,
                                                 0x63,       0x31,   0x13,   0x49, 0x94};
    /// Module indexes start here, so that an index is never mistaken for a count or a parameter.
    static constexpr int32_t kFirstModuleIndex = 1000;

    /// Takes the next module index and the module's place in its file. [the creating factory, once]
    void Initialize(uint32_t inTaRLIndex, const uint32_t* inCreationKind);

    /// Starts the plug-in once: global set-up, then the input layer and parameter set-up. False, with the
    /// plug-in stopped again, when it refuses or fails; a later call tries again. [any thread]
    bool SetupFilter();
    /// Global set-up alone: 1024 for a plug-in too old, 1027 for refused out flags, else the plug-in's result.
    /// A refusal is logged by the caller. [under the module lock]
    KX_Err GlobalSetup();
    /// Stops the plug-in when it is set up and forgets the entry point; the plug-in's result, 0 when nothing
    /// was sent. [any thread; never from inside a call into this plug-in]
    KX_Err GlobalSetdown();
    /// The loader is finished with the module. At fast exit a scanned module is stopped; otherwise only the
    /// parameters go, and the stop follows with the last owner. [loader thread]
    void Terminate();

    // IPluginModule
    std::string GetModuleID() override;
    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override;
    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override;

    // IPluginJSONSerializeable
    int32_t WriteJSON(const zumcore::utility::WideString& inPluginPath, const zumcore::utility::Guid& inID,
                      zumcore::classref::InterfaceRef<ITaRL> inTaRL, bool& outWritten) override;
    int32_t ReadJSON(const zumcore::utility::WideString& inPluginPath, int32_t inIndex) override;

    // IFXVideoFilterModule
    KX_Err ArbitraryCallback(KX_ArbitraryCall& ioCall) override;

    // IFXEffectModule
    KX_Handle GetGlobalDataHandle() const override { return mGlobalData; }

    // IFXCallTarget
    zumcore::threads::RecursiveMutex& GetModuleLock() override { return mModuleMutex; }
    zumcore::classref::UnknownBase& GetModuleObject() override { return *this; }

    // The file side.
    virtual uint32_t GetTaRLFlags() = 0;
    virtual int32_t GetTaRLVersion() = 0;
    virtual uint32_t GetAPIVersion() = 0;
    /// Finds the entry point in the plug-in's library. [under the module lock]
    virtual void ResolveEntryPoint() = 0;
    virtual void ResetEntryPoint() = 0;
    // Answered by the file side for both the call path and the effect references.
    zumcore::utility::ImmutableString GetMatchName() const override = 0;

    uint32_t GetFilterType() const { return kFilterType_Effect; }
    /// Text, shape and graphic groups are drawn as graphics layers. [any thread]
    bool IsGraphicsEffect() const;
    /// Appends the formats the plug-in registered. [any thread]
    void GetPluginSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) const;

    /// A copy of the parameter definitions for one instance. [any thread]
    std::shared_ptr<FXParameterList> CopyParameterList() const;
    /// Adds a definition during parameter set-up; AddParam's result. [the set-up call]
    KX_Err AppendParam(int32_t inIndex, KX_ParamDef* ioDefinition, FXParameter::ArbDataRef inArbData) override;
    /// An arbitrary-data object that serves this module's parameter, for an arbitrary-data definition.
    ArbDataRef CreateArbitraryData(const KX_ParamDef& inDefinition) override;
    void SetCustomUIInfo(const KX_CustomUIInfo& inInfo) override { SetCustomUIInfo(static_cast<const void*>(&inInfo)); }
    int32_t GetTransitionInputParamIndex() const override { return static_cast<int32_t>(GetTransitionInputParam()); }
    bool GetCheckedOutFramesMatchRenderPixelFormat() const override { return GetMatchRenderPixelFormat(); }
    KX_Err SetGroupParamType(int32_t inIndex, uint32_t inGroupType);

    // Registrations of the host suites. [any thread]
    void AddSupportedPixelFormat(zummediatypes::PixelFormat inFormat);
    void ClearSupportedPixelFormats();
    void AddStreamLabel(const zumcore::utility::ImmutableString& inLabel);
    void ClearStreamLabels();
    std::set<zumcore::utility::ImmutableString> GetStreamLabels() const;
    void AddClipNameDependency(uint32_t inDependency);
    std::vector<uint32_t> GetClipNameDependencies() const;
    /// Modes above KX_Xfer_NUM_MODES break the input contract; duplicates are kept.
    void AddSupportedBackgroundTransferMode(uint32_t inSupportedTransferMode, zummediatypes::PixelFormat inFormat);
    bool BackgroundTransferModeIsSupported(uint32_t inRequestedTransferMode, zummediatypes::PixelFormat inFormat) const;
    /// Null breaks the input contract.
    void SetCustomUIInfo(const void* inUIInfo);
    bool SupportsCustomUIDirectManipulation() const;
    void SetTransitionParams(uint32_t inInput, uint32_t inStart, uint32_t inEnd);
    uint32_t GetTransitionInputParam() const { return mTransitionInputParam; }
    uint32_t GetTransitionStartParam() const { return mTransitionStartParam; }
    uint32_t GetTransitionEndParam() const { return mTransitionEndParam; }
    void SetMatchRenderPixelFormat(bool inMatch) { mMatchRenderPixelFormat.store(inMatch, std::memory_order_relaxed); }
    bool GetMatchRenderPixelFormat() const { return mMatchRenderPixelFormat.load(std::memory_order_relaxed); }
    /// The cache-on-load answer: false hides the module from the factory's lookups. Returns 0.
    KX_Err SetNoCacheOnLoad(bool inAvailable);
    bool IsAvailable() const { return mAvailable.load(std::memory_order_acquire); }
    void SetIsSourceSettingsEffect(bool inIsSourceSettings) { mSourceSettingsEffect = inIsSourceSettings; }
    bool IsSourceSettingsEffect() const { return mSourceSettingsEffect; }

    int32_t GetModuleIndex() const { return mModuleIndex; }
    bool IsSetUp() const { return mSetUp; }
    uint32_t GetOutFlags() const { return mOutFlags; }
    uint32_t GetOutFlags2() const { return mOutFlags2; }
    uint32_t GetCreationKind() const { return mCreationKind; }
    uint32_t GetTaRLIndex() const { return mTaRLIndex; }
    bool GetInDataSamplingFlag() const { return mInData.GetHighQualitySampling(); }
    bool UsesParamGroupStartCollapsedFlag() const;
    bool PreservesFullyOpaquePixels() const;
    bool DoNotCloneSequenceDataForRender() const;
    bool SupportsGetFlattenedSequenceData() const;
    /// The parameter list as set-up left it. [under the module lock or after set-up]
    const FXParameterList& GetParameterList() const { return mParams; }

protected:
    FXVideoFilterModule() = default;
    ~FXVideoFilterModule() override;

private:
    bool RunParamsSetup();
    /// Points the module's in-data at its effect reference, which names this module.
    void RefreshInData();

    zumcore::threads::RecursiveMutex mModuleMutex;
    int32_t mModuleIndex = 0;
    bool mSetUp = false;
    bool mCacheSettingGiven = false;
    std::atomic<bool> mAvailable{true}; ///< read by the factory's lookups on any thread
    FXInData mInData;
    FXEffectReference mEffectRef;
    uint32_t mOutFlags = 0;
    uint32_t mOutFlags2 = 0;
    KX_Handle mGlobalData = nullptr;
    FXParameterList mParams;
    std::array<uint8_t, kCustomUIInfoSize> mCustomUIInfo{};
    /// Set by a plug-in from any of its calls, renders included, while other renders check layers out.
    std::atomic<bool> mMatchRenderPixelFormat{false};
    uint32_t mTransitionInputParam = 0;
    uint32_t mTransitionStartParam = 0;
    uint32_t mTransitionEndParam = 0;
    bool mSourceSettingsEffect = false;
    uint32_t mTaRLIndex = 0;
    uint32_t mCreationKind = 0;

    /// Leaf lock of the registrations that suites change while renders read them.
    mutable std::mutex mRegistrationMutex;
    std::vector<zummediatypes::PixelFormat> mSupportedPixelFormats;
    std::set<zumcore::utility::ImmutableString> mStreamLabels;
    std::vector<uint32_t> mClipNameDependencies;
    struct TransferModeFormat
    {
        uint32_t mMode;
        zummediatypes::PixelFormat mFormat;
    };
    std::vector<TransferModeFormat> mBackgroundTransferModes;
};

} // namespace ML
