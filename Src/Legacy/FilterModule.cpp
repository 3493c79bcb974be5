#include "Src/Legacy/FilterModule.h"

#include "Platform/Base/Errors.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Src/Legacy/Filter.h"
#include "Src/Legacy/FilterRecord.h"
#include "Src/Legacy/LegacyPlugins.h"

#include <boost/nowide/utf/convert.hpp>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

constexpr char kModuleID[] = "Talvio Video Filter";
constexpr std::string_view kTypeNameKey = "$$$/MLFoundation/VideoFilterTypeName/TalvioPro=Talvio Pro Filter";

/// A plug-in that keeps answering with new formats would never end the list; no real one has this many.
constexpr int32_t kMaxPixelFormats = 64;

} // namespace

std::shared_ptr<TalvioVideoFilterModule> TalvioVideoFilterModule::Create()
{
    return zumcore::classref::MakeShared<TalvioVideoFilterModule>();
}

void* TalvioVideoFilterModule::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (inIID == zumcore::classref::InterfaceID<TalvioVideoFilterModule>())
        return this;
    return zumcore::classref::AnswerInterfaces<IPluginModule, IVideoFilterModule, IFilterModule>(this, inIID);
}

std::string TalvioVideoFilterModule::GetModuleID()
{
    return kModuleID;
}

int32_t TalvioVideoFilterModule::WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable)
{
    static_cast<void>(ioKey);
    outCacheable = CallPlugin(kLegacyFilter_CacheQuery, nullptr) != kLegacyFilterCache_DoNotCache;
    return kLegacyModuleResult_Completed;
}

int32_t TalvioVideoFilterModule::ReadCache(zumcore::utility::RegistryKey& ioKey)
{
    static_cast<void>(ioKey);
    return kLegacyModuleResult_Completed;
}

int32_t TalvioVideoFilterModule::CreateFilter(InterfaceRef<BE::IVideoFilter>& outFilter)
{
    outFilter = TalvioVideoFilter::Create(InterfaceRef<TalvioVideoFilterModule>(GetWeakReference()));
    return kLegacyModuleResult_Completed;
}

uint32_t TalvioVideoFilterModule::GetFilterType()
{
    return kFilterType_Legacy;
}

FilterInfo TalvioVideoFilterModule::GetFilterInfo()
{
    FilterInfo info = PluginVideoFilterModule::GetFilterInfo();
    const std::u16string typeName = zumcore::config::Localizer::Get(kTypeNameKey);
    info.mTypeName = boost::nowide::utf::convert_string<char>(typeName.data(), typeName.data() + typeName.size());
    return info;
}

int32_t TalvioVideoFilterModule::CallPlugin(uint16_t inSelector, LegacyFilterRecord* ioRecord)
{
    // The pixel-format question is answered in the marker field, so its asker stamps it.
    if (inSelector != kLegacyFilter_PixelFormats && ioRecord)
        StampRecordMarker(*ioRecord);
    const InterfaceRef<IVideoFilterPlugin> plugin(GetPluginImpl());
    if (!plugin)
        return -1;
    const ScSetCurrentPluginModule current(GetMatchName(), InterfaceRef<UnknownBase>(GetWeakReference()),
                                           static_cast<int16_t>(inSelector));
    // The plug-in is handed the address of a variable that holds the record's address.
    LegacyFilterRecord* record = ioRecord;
    return plugin->CallEntryPoint(inSelector, &record);
}

uint32_t TalvioVideoFilterModule::GetAspectFlags(LegacyFilterRecord* ioRecord)
{
    if (const uint32_t known = mAspectFlags.load(std::memory_order_acquire); known != 0)
        return known;
    // A failed call answers -1, which is kept like any other answer.
    const uint32_t answer = static_cast<uint32_t>(CallPlugin(kLegacyFilter_PixelAspectQuery, ioRecord));
    mAspectFlags.store(answer, std::memory_order_release);
    return answer;
}

void TalvioVideoFilterModule::GetPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats,
                                              LegacyFilterRecord* ioRecord)
{
    {
        std::lock_guard lock(mPixelFormatsMutex);
        if (mPixelFormatsKnown)
        {
            ioFormats = mPixelFormats;
            return;
        }
    }
    ZUM_CONTRACT(ioRecord != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    std::vector<zummediatypes::PixelFormat> formats = AskPixelFormats(*ioRecord);
    ioFormats.insert(ioFormats.end(), formats.begin(), formats.end());
    // Concurrent first queries may each ask; the list stored last stays, and every list is the plug-in's own.
    std::lock_guard lock(mPixelFormatsMutex);
    mPixelFormats = std::move(formats);
    mPixelFormatsKnown = true;
}

std::vector<zummediatypes::PixelFormat> TalvioVideoFilterModule::AskPixelFormats(LegacyFilterRecord& ioRecord)
{
    std::vector<zummediatypes::PixelFormat> formats;
    for (int32_t index = 0; index < kMaxPixelFormats; ++index)
    {
        VANTREL_RECORD_SET(ioRecord, formatIndex, index);
        // Stamped before each question: a plug-in that answers 0 without writing a format has named none.
        StampRecordMarker(ioRecord);
        const int32_t result = CallPlugin(kLegacyFilter_PixelFormats, &ioRecord);
        const uint32_t answer = VANTREL_RECORD_GET(ioRecord, marker);
        if (result != 0 || answer == kLegacyFilterRecordMarker)
            break;
        formats.push_back(MF::SDKToBEPixelFormat(answer));
    }
    if (formats.empty())
        formats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
    return formats;
}

} // namespace ML
