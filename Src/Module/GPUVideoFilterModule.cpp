#include "Src/Module/GPUVideoFilterModule.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/PluginSupport/SDKString.h"
#include "Platform/Project/Media.h"
#include "Src/Module/PluginVideoFilterModule.h"

#include <boost/nowide/utf/convert.hpp>

#include <string_view>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

namespace {

constexpr int32_t kResult_GeneralFailure = int32_t(0xA00F0001u);
constexpr std::string_view kModuleIDPattern = "GPUVideoFilter.";
constexpr std::string_view kKeyIndex = "GPUVideoFilter.Index";
constexpr std::string_view kKeyInterfaceVersion = "GPUVideoFilter.InterfaceVersion";
constexpr std::string_view kKeyMatchName = "GPUVideoFilter.MatchName";
constexpr std::string_view kLoadModuleLockSite = "GPUVideoFilterModule::LoadModule";
constexpr const char* kTypeNameKey = "$$$/MLFoundation/VideoFilterTypeName/GPU=GPU Filter";

std::string ToUTF8(std::u16string_view inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

} // namespace

std::shared_ptr<GPUVideoFilterModule> GPUVideoFilterModule::Create(InterfaceRef<IPlugin> inPlugin,
                                                                   InterfaceRef<ITaRL> inTaRL)
{
    return zumcore::classref::MakeShared<GPUVideoFilterModule>(std::move(inPlugin), std::move(inTaRL));
}

GPUVideoFilterModule::GPUVideoFilterModule(InterfaceRef<IPlugin> inPlugin, InterfaceRef<ITaRL> inTaRL)
    : mPlugin(std::move(inPlugin))
{
    mInfo.interfaceVersion = kGPUFilterInfoInterfaceVersion;
    SetTaRL(std::move(inTaRL));
}

GPUVideoFilterModule::~GPUVideoFilterModule()
{
    try
    {
        int32_t index = mIndex;
        static_cast<void>(LoadModule(kGPUFilter_Shutdown, &index));
    }
    catch (...)
    {
        zumcore::logging::LogException(
            std::current_exception(), zumcore::utility::StringValue("ML::GPUVideoFilterModule::~GPUVideoFilterModule"));
    }
    // A module that was never started still holds the name its cache or property list gave it.
    static_cast<void>(SDKString::Deallocate(&mInfo.matchName));
}

void GPUVideoFilterModule::SetTaRL(InterfaceRef<ITaRL> inTaRL)
{
    mTaRL = std::move(inTaRL);
    // One source answers both, so that a property list never mixes with the file's own names.
    if (HasTaRL())
    {
        mTitle = mTaRL->GetTitle();
        mMatchName = mTaRL->GetMatchName();
    }
    else if (HasPlugin())
    {
        mTitle = mPlugin->GetTitle();
        mMatchName = mPlugin->GetMatchName();
    }
    else
    {
        mTitle.clear();
        mMatchName = ImmutableString();
    }
}

void GPUVideoFilterModule::SetInfoMatchName(const ImmutableString& inMatchName)
{
    // Allocating over a live name would lose it for good.
    static_cast<void>(SDKString::Deallocate(&mInfo.matchName));
    static_cast<void>(SDKString::Allocate(inMatchName, &mInfo.matchName));
}

bool GPUVideoFilterModule::HasInfoMatchName() const
{
    ImmutableString ignored;
    return SDKString::Find(&mInfo.matchName, ignored);
}

ImmutableString GPUVideoFilterModule::DeclaredMatchName() const
{
    return HasTaRL() ? mTaRL->GetMatchName() : mPlugin->GetMatchName();
}

int32_t GPUVideoFilterModule::LoadModule(uint32_t inState, int32_t* ioIndex)
{
    zumcore::threads::ScopedLock lock(mLock, kLoadModuleLockSite);
    if (mStarted == inState || !HasPlugin())
        return mStartResult;

    mStartResult = GPUVideoFilterEntry::kResult_EntryFailed;
    const auto entry = reinterpret_cast<GPUFilterEntryFunc>(mPlugin->GetEntryPoint(kEntryPointName));
    if (entry)
    {
        // Names the module in the crash record, should the filter crash. Outside the guard, so that a fault
        // never leaves it open.
        const ScSetCurrentPluginModule current(mMatchName,
                                               InterfaceRef<zumcore::classref::UnknownBase>(GetWeakReference()),
                                               static_cast<int16_t>(inState));
        mStartResult = GPUVideoFilterEntry::LoadFilter(entry, mPlugin->GetFullPath(), ioIndex, inState,
                                                       GetPluginSuitePtr(), &mFilter, &mInfo);
        // Also after a failure or a crash: a filter that was asked to start is asked to shut down.
        mStarted = inState;
    }

    if (mStarted == kGPUFilter_Startup)
    {
        if (!HasInfoMatchName())
            static_cast<void>(SDKString::Allocate(DeclaredMatchName(), &mInfo.matchName));
    }
    else
    {
        static_cast<void>(SDKString::Deallocate(&mInfo.matchName));
    }
    return mStartResult;
}

int32_t GPUVideoFilterModule::Start()
{
    int32_t index = mIndex;
    return LoadModule(kGPUFilter_Startup, &index);
}

const GPUFilterRec* GPUVideoFilterModule::GetGPUFilter()
{
    return Start() >= 0 ? &mFilter : nullptr;
}

void* GPUVideoFilterModule::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<IPluginModule, IPluginJSONSerializeable, IFilterModule,
                                               IVideoFilterModule, IGPUVideoFilterModule, GPUVideoFilterModule>(this,
                                                                                                                inIID);
}

std::string GPUVideoFilterModule::GetModuleID()
{
    return std::string(kModuleIDPattern) + std::to_string(static_cast<uint32_t>(mIndex));
}

int32_t GPUVideoFilterModule::WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable)
{
    if (Start() < 0)
        return kResult_GeneralFailure;
    if (const int32_t result = ioKey.SetUInt32Value(kKeyIndex, static_cast<uint32_t>(mIndex)); result < 0)
        return result;
    if (const int32_t result = ioKey.SetUInt32Value(kKeyInterfaceVersion, mInfo.interfaceVersion); result < 0)
        return result;
    ImmutableString matchName;
    if (!SDKString::Find(&mInfo.matchName, matchName))
        return kResult_GeneralFailure;
    if (const int32_t result = ioKey.SetStringValue(kKeyMatchName, matchName.View()); result < 0)
        return result;
    outCacheable = true;
    return 0;
}

int32_t GPUVideoFilterModule::ReadCache(zumcore::utility::RegistryKey& ioKey)
{
    uint32_t index = 0;
    if (const int32_t result = ioKey.GetUInt32Value(kKeyIndex, index); result < 0)
        return result;
    mIndex = static_cast<int32_t>(index);
    if (const int32_t result = ioKey.GetUInt32Value(kKeyInterfaceVersion, mInfo.interfaceVersion); result < 0)
        return result;
    std::string matchName;
    if (const int32_t result = ioKey.GetStringValue(kKeyMatchName, matchName); result < 0)
        return result;
    SetInfoMatchName(ImmutableString::Create(matchName));
    return 0;
}

int32_t GPUVideoFilterModule::WriteJSON(const WideString& inPluginPath, const zumcore::utility::Guid& inID,
                                        InterfaceRef<ITaRL> inTaRL, bool& outWritten)
{
    outWritten = true;
    ImmutableString matchName;
    if (!SDKString::Find(&mInfo.matchName, matchName))
        return kResult_GeneralFailure;
    PluginSupport::FXVideoModule::SerializedData data;
    data.mModuleID = GetModuleID();
    if (inTaRL)
        data.mPropertyListText = std::string(inTaRL->GetMatchName().View());
    data.mMatchName = std::string(matchName.View());
    data.mID = inID;
    PluginSupport::AddOrUpdateFXVideoFilter(inPluginPath, data);
    return 0;
}

int32_t GPUVideoFilterModule::ReadJSON(const WideString& inPluginPath, int32_t inIndex)
{
    const std::optional<PluginSupport::FXVideoModule> known = PluginSupport::FindFXVideoModule(inPluginPath);
    if (known && inIndex >= 0 && static_cast<size_t>(inIndex) < known->mFilters.size())
        SetInfoMatchName(ImmutableString::Create(known->mFilters[static_cast<size_t>(inIndex)].mMatchName));
    return 0;
}

BE::MediaType GPUVideoFilterModule::GetMediaType()
{
    return MF::kMediaType_Video;
}

FilterInfo GPUVideoFilterModule::GetFilterInfo()
{
    FilterInfo info;
    info.mMatchName = GetMatchName();
    if (HasTaRL())
        info.mPath = ToUTF8(mTaRL->GetFilePath());
    if (info.mPath.empty() && HasPlugin())
        info.mPath = ToUTF8(mPlugin->GetFullPath());
    info.mTitle = ToUTF8(GetTitle());
    info.mCategory = ToUTF8(GetCategory());
    info.mTypeName = ToUTF8(zumcore::config::Localizer::Get(kTypeNameKey));
    if (!HasTaRL() && !HasPlugin())
        zumcore::config::DoThrowNullPtrException("ML::IPlugin");
    info.mVersion = std::to_string(HasTaRL() ? mTaRL->GetVersion() : mPlugin->GetVersion());
    info.mIsOutsideAllUserPluginsDir = IsPathOutsideAllUserPluginsDir(info.mPath);
    return info;
}

int32_t GPUVideoFilterModule::CreateFilter(InterfaceRef<BE::IVideoFilter>& outFilter)
{
    static_cast<void>(outFilter);
    return kResult_GeneralFailure;
}

} // namespace ML
