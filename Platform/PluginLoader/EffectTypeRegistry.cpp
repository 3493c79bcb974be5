#include "Platform/PluginLoader/EffectTypeRegistry.h"

#include "Platform/Base/Logging.h"
#include "Platform/PluginLoader/JsonStore.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

namespace ML {

using nlohmann::json;
using zumcore::classref::InterfaceRef;
using zumcore::utility::ImmutableString;
using zummediatypes::PixelFormat;

namespace {

constexpr int kRegistryFormat = 1;
constexpr const char* kRegistryFileName = "effect-types.json";
constexpr const char* kEffectTypesKey = "effectTypes";

class EffectType final : public IEffectType
{
public:
    explicit EffectType(PixelFormat inFormat) : mFormat(inFormat) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IEffectType>(this, inIID);
    }
    PixelFormat GetPixelFormat() const override { return mFormat; }

private:
    const PixelFormat mFormat;
};

using StoredTypes = std::map<std::string, std::vector<PixelFormat>, std::less<>>;

// Each stored list is an array of [code, traits] pairs. An entry that does not read so counts as absent.
std::optional<std::vector<PixelFormat>> FormatsFromJson(const json& inList)
{
    if (!inList.is_array())
        return std::nullopt;
    std::vector<PixelFormat> formats;
    for (const json& pair : inList)
    {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_unsigned())
            return std::nullopt;
        formats.emplace_back(pair[0].get<int32_t>(), pair[1].get<uint32_t>());
    }
    return formats;
}

json FormatsToJson(const std::vector<PixelFormat>& inFormats)
{
    json list = json::array();
    for (const PixelFormat& format : inFormats)
        list.push_back(json::array({format.GetCode(), format.GetTraits()}));
    return list;
}

StoredTypes TypesFromDocument(const json& inDocument)
{
    StoredTypes types;
    const auto entries = inDocument.find(kEffectTypesKey);
    if (entries == inDocument.end() || !entries->is_object())
        return types;
    for (const auto& [name, list] : entries->items())
        if (std::optional<std::vector<PixelFormat>> formats = FormatsFromJson(list))
            types.emplace(name, std::move(*formats));
    return types;
}

/// This process's view of the file: read once per state folder, then kept up to date by its own writes,
/// each of which merges with what other processes wrote meanwhile.
class Registry
{
public:
    std::optional<std::vector<PixelFormat>> Find(std::string_view inName)
    {
        std::lock_guard lock(mMutex);
        Refresh();
        const auto found = mTypes.find(inName);
        if (found == mTypes.end())
            return std::nullopt;
        return found->second;
    }

    bool Update(const zumcore::utility::StringValue& inPlace, const std::function<void(json& ioEntries)>& inChange,
                const std::function<void(StoredTypes& ioTypes)>& inLocalChange)
    {
        std::lock_guard lock(mMutex);
        Refresh();
        json written;
        std::string error;
        const bool stored = detail::UpdateJsonStore(
            mFolder / kRegistryFileName, kRegistryFormat,
            [&](json& ioDocument) {
                json& entries = ioDocument[kEffectTypesKey];
                if (!entries.is_object())
                    entries = json::object();
                inChange(entries);
            },
            &written, &error);
        if (stored)
        {
            mTypes = TypesFromDocument(written);
            return true;
        }
        inLocalChange(mTypes);
        zumcore::logging::LogException(std::make_exception_ptr(std::runtime_error(error)), inPlace);
        return false;
    }

private:
    void Refresh()
    {
        const std::filesystem::path folder = PluginSupport::GetStateFolder();
        if (mLoaded && folder == mFolder)
            return;
        mFolder = folder;
        mTypes = TypesFromDocument(detail::ReadJsonStore(mFolder / kRegistryFileName, kRegistryFormat));
        mLoaded = true;
    }

    std::mutex mMutex;
    bool mLoaded = false;
    std::filesystem::path mFolder;
    StoredTypes mTypes;
};

Registry& TheRegistry()
{
    static Registry sRegistry;
    return sRegistry;
}

} // namespace

InterfaceRef<IEffectType> CreateEffectType(PixelFormat inFormat)
{
    return InterfaceRef<IEffectType>(zumcore::classref::MakeShared<EffectType>(inFormat));
}

void AddPixelFormatEffects(const std::vector<PixelFormat>& inFormats, EffectTypeVector& ioTypes)
{
    for (const PixelFormat& format : inFormats)
    {
        const bool present = std::any_of(ioTypes.begin(), ioTypes.end(), [&](const InterfaceRef<IEffectType>& inType) {
            return inType && inType->GetPixelFormat() == format;
        });
        if (!present)
            ioTypes.push_back(CreateEffectType(format));
    }
}

bool ReadFromRegistry(const ImmutableString& inMatchName, EffectTypeVector& outTypes)
{
    const std::optional<std::vector<PixelFormat>> formats = TheRegistry().Find(inMatchName.View());
    if (!formats)
        return false;
    EffectTypeVector types;
    for (const PixelFormat& format : *formats)
        types.push_back(CreateEffectType(format));
    outTypes = std::move(types);
    return true;
}

bool WriteToRegistry(const ImmutableString& inMatchName, const EffectTypeVector& inTypes)
{
    std::vector<PixelFormat> formats;
    for (const InterfaceRef<IEffectType>& type : inTypes)
        if (type)
            formats.push_back(type->GetPixelFormat());
    const std::string name = inMatchName.ToString();
    return TheRegistry().Update(
        "ML::WriteToRegistry", [&](json& ioEntries) { ioEntries[name] = FormatsToJson(formats); },
        [&](StoredTypes& ioTypes) { ioTypes[name] = formats; });
}

void RemoveFromRegistry(const std::vector<ImmutableString>& inMatchNames)
{
    if (inMatchNames.empty())
        return;
    TheRegistry().Update(
        "ML::RemoveFromRegistry",
        [&](json& ioEntries) {
            for (const ImmutableString& name : inMatchNames)
                ioEntries.erase(name.ToString());
        },
        [&](StoredTypes& ioTypes) {
            for (const ImmutableString& name : inMatchNames)
                ioTypes.erase(std::string(name.View()));
        });
}

} // namespace ML
