#include "Src/Module/PluginVideoFilterModule.h"

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Base/Errors.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/CommonDirs.h"
#include "Platform/Project/Media.h"

#include <boost/nowide/utf/convert.hpp>

namespace ML {

using zumcore::classref::InterfaceRef;

namespace {

std::string ToUTF8(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

} // namespace

bool IsPathOutsideAllUserPluginsDir(std::string_view inPath)
{
    const std::string folder = zumcore::filesupport::commondirs::AllUserPluginsDir().string();
    return !folder.empty() && !inPath.starts_with(folder);
}

void PluginVideoFilterModule::Init(const InterfaceRef<IPlugin>& inPlugin, InterfaceRef<ITaRL> inTaRL)
{
    ZUM_CONTRACT(inPlugin != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    using PluginImplRef = InterfaceRef<PluginImpl>;
    ZUM_CONTRACT(PluginImplRef(inPlugin) != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    mPlugin = PluginImplRef(inPlugin);
    mTaRL = std::move(inTaRL);
    // One source answers all four, so that a property list never mixes with the file's own names.
    if (HasTaRL())
    {
        mTitle = mTaRL->GetTitle();
        mMatchName = mTaRL->GetMatchName();
        mCategory = mTaRL->GetCategory();
        mVersion = mTaRL->GetVersion();
    }
    else
    {
        mTitle = mPlugin->GetTitle();
        mMatchName = mPlugin->GetMatchName();
        mCategory = mPlugin->GetCategory();
        mVersion = mPlugin->GetVersion();
    }
}

BE::MediaType PluginVideoFilterModule::GetMediaType()
{
    return MF::kMediaType_Video;
}

FilterInfo PluginVideoFilterModule::GetFilterInfo()
{
    FilterInfo info;
    info.mMatchName = GetMatchName();
    if (HasTaRL())
        info.mPath = ToUTF8(mTaRL->GetFilePath());
    if (info.mPath.empty() && mPlugin)
        info.mPath = ToUTF8(mPlugin->GetFullPath());
    info.mTitle = ToUTF8(GetTitle());
    info.mCategory = ToUTF8(GetCategory());
    info.mVersion = std::to_string(static_cast<uint32_t>(GetVersion()));
    info.mIsOutsideAllUserPluginsDir = IsPathOutsideAllUserPluginsDir(info.mPath);
    info.mIsSourceSettingsEffect = IsSourceSettingsEffect();
    return info;
}

void PluginVideoFilterModule::GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    ioFormats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
}

EffectTypeVector PluginVideoFilterModule::GetEffectTypes()
{
    if (!mEffectTypesReady.load(std::memory_order_acquire))
    {
        std::lock_guard lock(mEffectTypesMutex);
        if (!mEffectTypesReady.load(std::memory_order_relaxed))
        {
            if (!ReadFromRegistry(GetMatchName(), mEffectTypes))
                BuildEffectTypes();
            mEffectTypesReady.store(true, std::memory_order_release);
        }
    }
    return mEffectTypes;
}

void PluginVideoFilterModule::BuildEffectTypes()
{
    InterfaceRef<IVideoFilterFactory> factory(zumcore::classref::CreateClassInstanceRef(kVideoFilterFactoryClassID));
    if (!factory)
        zumcore::config::DoThrowNullPtrException("ML::IVideoFilterFactory");
    std::vector<zummediatypes::PixelFormat> formats;
    factory->GetSupportedPixelFormats(
        InterfaceRef<IVideoFilterModule>(InterfaceRef<zumcore::classref::UnknownBase>(GetSharedFromThis())), formats);
    EffectTypeVector types;
    AddPixelFormatEffects(formats, types);
    WriteToRegistry(GetMatchName(), types);
    mEffectTypes = std::move(types);
}

void* PluginVideoFilterModule::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<IVideoFilterModule, IFilterModule>(this, inIID);
}

} // namespace ML
