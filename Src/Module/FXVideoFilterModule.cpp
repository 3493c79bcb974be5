#include "Src/Module/FXVideoFilterModule.h"

#include "Platform/Base/Errors.h"
#include "Platform/Core/AppStateManager.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/VideoRenderer/MatchNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ML {

namespace {

/// Plug-ins older than this effect API are not started.
constexpr uint16_t kMinimumAPIVersion = 13;
/// The one effect that samples in high quality even in draft renders.
constexpr std::string_view kHighQualitySamplingMatchName = "FX.ORVN Emboss";

constexpr uint32_t kCustomUIDirectManipulationByte = 4;
constexpr uint8_t kCustomUIDirectManipulationBit = 0x1;

constexpr int32_t kResult_Success = 0x20070000;

// Registry key names; stored caches depend on them.
constexpr std::string_view kKeyIndex = "FXVideoFilterModule.Index";
constexpr std::string_view kKeyFlags = "FXVFFlags";
constexpr std::string_view kKeyFlags2 = "FXVFFlags2";
constexpr std::string_view kKeyTransitionInput = "TransitionInputParam";
constexpr std::string_view kKeyTransitionStart = "TransitionStartParam";
constexpr std::string_view kKeyTransitionEnd = "TransitionEndParam";
constexpr std::string_view kKeySourceSettings = "IsSourceSettingsEffect";

std::atomic<int32_t> sNextModuleIndex{FXVideoFilterModule::kFirstModuleIndex};

/// A cleared out-data record carrying the module's global data.
KX_OutData OutDataWith(KX_Handle inGlobalData)
{
    KX_OutData outData{};
    outData.global_data = inGlobalData;
    return outData;
}

/// Runs each step in order until one gives a negative status; the last status.
template <class... Steps>
int32_t UntilFailure(Steps&&... inSteps)
{
    int32_t status = 0;
    static_cast<void>(((status = inSteps(), status >= 0) && ...));
    return status;
}

} // namespace

FXVideoFilterModule::~FXVideoFilterModule() = default;

void FXVideoFilterModule::Initialize(uint32_t inTaRLIndex, const uint32_t* inCreationKind)
{
    mModuleIndex = sNextModuleIndex.fetch_add(1, std::memory_order_relaxed);
    mTaRLIndex = inTaRLIndex;
    mCreationKind = inCreationKind ? *inCreationKind : 0;
}

bool FXVideoFilterModule::SetupFilter()
{
    zumcore::threads::ScopedLock lock(mModuleMutex, "FXVideoFilterModule::SetupFilter");
    if (mSetUp)
        return true;
    if (const KX_Err result = GlobalSetup(); result != KX_Err_NONE)
    {
        LogGlobalSetupFailure(result);
        GlobalSetdown();
        return false;
    }
    if (!RunParamsSetup())
    {
        // Half-made definitions must not reach an instance, fast exit or not; they go before the global data
        // they may point into.
        mParams.Clear();
        GlobalSetdown();
        return false;
    }
    return true;
}

bool FXVideoFilterModule::RunParamsSetup()
{
    mParams.AddInputLayer();
    KX_OutData outData = OutDataWith(mGlobalData);
    const KX_Err result =
        CallModule(*this, KX_Cmd_PARAMS_SETUP, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, true);
    mOutFlags |= mParams.GetAccumulatedFlags();
    return result == KX_Err_NONE && !mParams.HasUnrecognizedParamType() && !mParams.HasMissingParams();
}

void FXVideoFilterModule::RefreshInData()
{
    mEffectRef.SetModuleID(mModuleIndex);
    mInData.SetEffectRef(&mEffectRef);
}

KX_Err FXVideoFilterModule::GlobalSetup()
{
    if (static_cast<uint16_t>(GetAPIVersion()) < kMinimumAPIVersion || GetTaRLVersion() < 0)
        return KX_Err_API_VERSION_REFUSED;
    ResolveEntryPoint();
    RefreshInData();
    mInData.SetHighQualitySampling(GetMatchName().View() == kHighQualitySamplingMatchName);

    KX_OutData outData{};
    const KX_Err result =
        CallModule(*this, KX_Cmd_GLOBAL_SETUP, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, true);
    if (result != KX_Err_NONE)
        return result;
    if ((outData.out_flags & KX_OutFlag_REFUSED_MASK) != 0)
        return KX_Err_OUT_FLAGS_REFUSED;

    mOutFlags = outData.out_flags;
    mOutFlags2 = outData.out_flags2;
    mGlobalData = outData.global_data;
    mSetUp = true;
    mInData.SetGlobalData(mGlobalData);
    return KX_Err_NONE;
}

KX_Err FXVideoFilterModule::GlobalSetdown()
{
    KX_Err result = KX_Err_NONE;
    if (mSetUp)
    {
        // Arbitrary parameter data may point into the plug-in's global data, which the set-down frees.
        if (!zumcore::appstatemanager::IsFastExitEnabled())
            mParams.Clear();
        KX_OutData outData = OutDataWith(mGlobalData);
        result =
            CallModule(*this, KX_Cmd_GLOBAL_SETDOWN, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, true);
        mSetUp = false;
        mGlobalData = nullptr;
        mInData.SetGlobalData(nullptr);
    }
    ResetEntryPoint();
    return result;
}

void FXVideoFilterModule::Terminate()
{
    if (zumcore::appstatemanager::IsFastExitEnabled())
    {
        if (mCreationKind == kPluginCreation_Loader)
            GlobalSetdown();
    }
    else
    {
        mParams.Clear();
    }
}

std::string FXVideoFilterModule::GetModuleID()
{
    return "Morvell Video Filter." + std::to_string(static_cast<int32_t>(mTaRLIndex));
}

int32_t FXVideoFilterModule::WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable)
{
    const int32_t status =
        UntilFailure([&] { return ioKey.SetUInt32Value(kKeyIndex, mTaRLIndex); },
                     [&] { return ioKey.SetUInt32Value(kKeyFlags, mOutFlags); },
                     [&] { return ioKey.SetUInt32Value(kKeyFlags2, mOutFlags2); },
                     [&] { return ioKey.SetUInt32Value(kKeyTransitionInput, mTransitionInputParam); },
                     [&] { return ioKey.SetUInt32Value(kKeyTransitionStart, mTransitionStartParam); },
                     [&] { return ioKey.SetUInt32Value(kKeyTransitionEnd, mTransitionEndParam); },
                     [&] { return ioKey.SetBooleanValue(kKeySourceSettings, mSourceSettingsEffect); });
    if (status >= 0)
        outCacheable = !mCacheSettingGiven;
    return status;
}

int32_t FXVideoFilterModule::ReadCache(zumcore::utility::RegistryKey& ioKey)
{
    // The index is written, not read: the key always describes the list the module now comes from.
    return UntilFailure([&] { return ioKey.SetUInt32Value(kKeyIndex, mTaRLIndex); },
                        [&] { return ioKey.GetUInt32Value(kKeyFlags, mOutFlags); },
                        [&] { return ioKey.GetUInt32Value(kKeyFlags2, mOutFlags2); },
                        [&] { return ioKey.GetUInt32Value(kKeyTransitionInput, mTransitionInputParam); },
                        [&] { return ioKey.GetUInt32Value(kKeyTransitionStart, mTransitionStartParam); },
                        [&] { return ioKey.GetUInt32Value(kKeyTransitionEnd, mTransitionEndParam); },
                        [&] { return ioKey.GetBooleanValue(kKeySourceSettings, mSourceSettingsEffect); });
}

int32_t FXVideoFilterModule::WriteJSON(const zumcore::utility::WideString& inPluginPath,
                                       const zumcore::utility::Guid& inID,
                                       zumcore::classref::InterfaceRef<ITaRL> inTaRL, bool& outWritten)
{
    if (mCacheSettingGiven)
    {
        outWritten = false;
        return kResult_Success;
    }
    outWritten = true;
    PluginSupport::FXVideoModule::SerializedData data;
    data.mModuleID = GetModuleID();
    if (inTaRL)
        data.mPropertyListText = std::string(inTaRL->GetMatchName().View());
    data.mOutFlags = mOutFlags;
    data.mOutFlags2 = mOutFlags2;
    data.mTransitionEndParam = mTransitionEndParam;
    data.mTransitionInputParam = mTransitionInputParam;
    data.mTransitionStartParam = mTransitionStartParam;
    data.mSourceSettingsEffect = mSourceSettingsEffect ? 1 : 0;
    data.mID = inID;
    PluginSupport::AddOrUpdateFXVideoFilter(inPluginPath, data);
    return kResult_Success;
}

int32_t FXVideoFilterModule::ReadJSON(const zumcore::utility::WideString& inPluginPath, int32_t inIndex)
{
    const std::optional<PluginSupport::FXVideoModule> known = PluginSupport::FindFXVideoModule(inPluginPath);
    if (!known || inIndex < 0 || static_cast<size_t>(inIndex) >= known->mFilters.size())
        return 0;
    const PluginSupport::FXVideoModule::SerializedData& entry = known->mFilters[static_cast<size_t>(inIndex)];
    mOutFlags = entry.mOutFlags;
    mOutFlags2 = entry.mOutFlags2;
    mTransitionInputParam = entry.mTransitionInputParam;
    mTransitionStartParam = entry.mTransitionStartParam;
    mTransitionEndParam = entry.mTransitionEndParam;
    mSourceSettingsEffect = entry.mSourceSettingsEffect != 0;
    return 0;
}

KX_Err FXVideoFilterModule::ArbitraryCallback(KX_ArbitraryCall& ioCall)
{
    // An effect reference of its own, as arbitrary data is compared and copied from any thread while renders
    // use the module's.
    FXEffectReference effectRef(mEffectRef);
    effectRef.SetModuleID(mModuleIndex);
    FXInData inData(mInData);
    inData.SetEffectRef(&effectRef);
    return SendArbitraryCallback(*this, *inData.GetInData(), ioCall, false);
}

bool FXVideoFilterModule::IsGraphicsEffect() const
{
    const zumcore::utility::ImmutableString matchName = GetMatchName();
    return matchName == kMatchnameText || matchName == kMatchnameShape || matchName == kMatchnameGraphicSubGroup;
}

void FXVideoFilterModule::GetPluginSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) const
{
    std::lock_guard lock(mRegistrationMutex);
    ioFormats.insert(ioFormats.end(), mSupportedPixelFormats.begin(), mSupportedPixelFormats.end());
}

std::shared_ptr<FXParameterList> FXVideoFilterModule::CopyParameterList() const
{
    return std::make_shared<FXParameterList>(mParams);
}

FXVideoFilterModule::ArbDataRef FXVideoFilterModule::CreateArbitraryData(const KX_ParamDef& inDefinition)
{
    if (inDefinition.param_type != KX_Param_ARBITRARY_DATA)
        return {};
    ArbDataRef arbData = CreateFXVideoFilterArbitraryData();
    zumcore::classref::InterfaceRef<IFXVideoFilterArbitraryDataPrivate> setup(arbData);
    setup->SetFXFilterModule(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>(GetSharedFromThis()));
    setup->SetParamIDAndRefcon(inDefinition.u.arbitrary.arb_id, inDefinition.u.arbitrary.refcon);
    return arbData;
}

KX_Err FXVideoFilterModule::AppendParam(int32_t inIndex, KX_ParamDef* ioDefinition, FXParameter::ArbDataRef inArbData)
{
    return mParams.AddParam(inIndex, ioDefinition, std::move(inArbData), static_cast<int32_t>(mTransitionInputParam));
}

KX_Err FXVideoFilterModule::SetGroupParamType(int32_t inIndex, uint32_t inGroupType)
{
    return mParams.SetGroupParamType(inIndex, inGroupType);
}

void FXVideoFilterModule::AddSupportedPixelFormat(zummediatypes::PixelFormat inFormat)
{
    std::lock_guard lock(mRegistrationMutex);
    mSupportedPixelFormats.push_back(inFormat);
}

void FXVideoFilterModule::ClearSupportedPixelFormats()
{
    std::lock_guard lock(mRegistrationMutex);
    mSupportedPixelFormats.clear();
}

void FXVideoFilterModule::AddStreamLabel(const zumcore::utility::ImmutableString& inLabel)
{
    std::lock_guard lock(mRegistrationMutex);
    mStreamLabels.insert(inLabel);
}

void FXVideoFilterModule::ClearStreamLabels()
{
    std::lock_guard lock(mRegistrationMutex);
    mStreamLabels.clear();
}

std::set<zumcore::utility::ImmutableString> FXVideoFilterModule::GetStreamLabels() const
{
    std::lock_guard lock(mRegistrationMutex);
    return mStreamLabels;
}

void FXVideoFilterModule::AddClipNameDependency(uint32_t inDependency)
{
    std::lock_guard lock(mRegistrationMutex);
    mClipNameDependencies.push_back(inDependency);
}

std::vector<uint32_t> FXVideoFilterModule::GetClipNameDependencies() const
{
    std::lock_guard lock(mRegistrationMutex);
    return mClipNameDependencies;
}

void FXVideoFilterModule::AddSupportedBackgroundTransferMode(uint32_t inSupportedTransferMode,
                                                             zummediatypes::PixelFormat inFormat)
{
    ZUM_CONTRACT(inSupportedTransferMode <= KX_Xfer_NUM_MODES);
    std::lock_guard lock(mRegistrationMutex);
    mBackgroundTransferModes.push_back({inSupportedTransferMode, inFormat});
}

bool FXVideoFilterModule::BackgroundTransferModeIsSupported(uint32_t inRequestedTransferMode,
                                                            zummediatypes::PixelFormat inFormat) const
{
    ZUM_CONTRACT(inRequestedTransferMode <= KX_Xfer_NUM_MODES);
    std::lock_guard lock(mRegistrationMutex);
    return std::any_of(mBackgroundTransferModes.begin(), mBackgroundTransferModes.end(), [&](const auto& inEntry) {
        return inEntry.mMode == inRequestedTransferMode && inEntry.mFormat == inFormat;
    });
}

void FXVideoFilterModule::SetCustomUIInfo(const void* inUIInfo)
{
    ZUM_CONTRACT(inUIInfo != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    std::memcpy(mCustomUIInfo.data(), inUIInfo, mCustomUIInfo.size());
}

bool FXVideoFilterModule::SupportsCustomUIDirectManipulation() const
{
    return (mCustomUIInfo[kCustomUIDirectManipulationByte] & kCustomUIDirectManipulationBit) != 0;
}

void FXVideoFilterModule::SetTransitionParams(uint32_t inInput, uint32_t inStart, uint32_t inEnd)
{
    mTransitionInputParam = inInput;
    mTransitionStartParam = inStart;
    mTransitionEndParam = inEnd;
}

KX_Err FXVideoFilterModule::SetNoCacheOnLoad(bool inAvailable)
{
    mCacheSettingGiven = true;
    mAvailable.store(inAvailable, std::memory_order_release);
    return KX_Err_NONE;
}

bool FXVideoFilterModule::UsesParamGroupStartCollapsedFlag() const
{
    return (mOutFlags2 & KX_OutFlag2_USES_PARAM_GROUP_START_COLLAPSED_FLAG) != 0;
}

bool FXVideoFilterModule::PreservesFullyOpaquePixels() const
{
    return (mOutFlags2 & KX_OutFlag2_PRESERVES_FULLY_OPAQUE_PIXELS) != 0;
}

bool FXVideoFilterModule::DoNotCloneSequenceDataForRender() const
{
    return (mOutFlags2 & KX_OutFlag2_DO_NOT_CLONE_SEQUENCE_DATA_FOR_RENDER) != 0;
}

bool FXVideoFilterModule::SupportsGetFlattenedSequenceData() const
{
    return (mOutFlags2 & KX_OutFlag2_SUPPORTS_GET_FLATTENED_SEQUENCE_DATA) != 0;
}

} // namespace ML
