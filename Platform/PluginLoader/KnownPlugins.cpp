#include "Platform/PluginLoader/KnownPlugins.h"

#include "Platform/PluginLoader/JsonStore.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <mutex>

namespace ML::PluginSupport {

using nlohmann::json;
using zumcore::utility::WideString;

namespace {

constexpr int kStoreFormat = 1;
constexpr const char* kStoreFileName = "known-plugins.json";

// Keys of the store file.
constexpr const char* kPluginsKey = "plugins";
constexpr const char* kModuleIDKey = "moduleID";
constexpr const char* kPropertyListTextKey = "propertyListText";
constexpr const char* kOutFlagsKey = "outFlags";
constexpr const char* kOutFlags2Key = "outFlags2";
constexpr const char* kMatchNameKey = "matchName";
constexpr const char* kTransitionEndKey = "transitionEndParam";
constexpr const char* kTransitionInputKey = "transitionInputParam";
constexpr const char* kTransitionStartKey = "transitionStartParam";
constexpr const char* kSourceSettingsKey = "sourceSettingsEffect";
constexpr const char* kIDKey = "id";

/// The store as this process last read or wrote it: read once for each state folder, on first use.
struct Cache
{
    std::filesystem::path mFile;
    json mDocument;
};

std::mutex gMutex;
std::optional<Cache> gCache;

json ToJson(const FXVideoModule::SerializedData& inData)
{
    return json{{kModuleIDKey, inData.mModuleID},
                {kPropertyListTextKey, inData.mPropertyListText},
                {kOutFlagsKey, inData.mOutFlags},
                {kOutFlags2Key, inData.mOutFlags2},
                {kMatchNameKey, inData.mMatchName},
                {kTransitionEndKey, inData.mTransitionEndParam},
                {kTransitionInputKey, inData.mTransitionInputParam},
                {kTransitionStartKey, inData.mTransitionStartParam},
                {kSourceSettingsKey, inData.mSourceSettingsEffect},
                {kIDKey, inData.mID.ToString()}};
}

/// Nothing when the entry does not read as a record.
std::optional<FXVideoModule::SerializedData> FromJson(const json& inEntry)
{
    try
    {
        FXVideoModule::SerializedData data;
        data.mModuleID = inEntry.at(kModuleIDKey).get<std::string>();
        data.mPropertyListText = inEntry.at(kPropertyListTextKey).get<std::string>();
        data.mOutFlags = inEntry.at(kOutFlagsKey).get<uint32_t>();
        data.mOutFlags2 = inEntry.at(kOutFlags2Key).get<uint32_t>();
        data.mMatchName = inEntry.at(kMatchNameKey).get<std::string>();
        data.mTransitionEndParam = inEntry.at(kTransitionEndKey).get<uint32_t>();
        data.mTransitionInputParam = inEntry.at(kTransitionInputKey).get<uint32_t>();
        data.mTransitionStartParam = inEntry.at(kTransitionStartKey).get<uint32_t>();
        data.mSourceSettingsEffect = inEntry.at(kSourceSettingsKey).get<uint32_t>();
        const std::optional<zumcore::utility::Guid> id =
            zumcore::utility::Guid::Parse(inEntry.at(kIDKey).get<std::string>());
        if (!id)
            return std::nullopt;
        data.mID = *id;
        return data;
    }
    catch (const json::exception&)
    {
        return std::nullopt;
    }
}

void Merge(json& ioDocument, const std::string& inPath, const FXVideoModule::SerializedData& inData)
{
    json& plugins = ioDocument[kPluginsKey];
    if (!plugins.is_object())
        plugins = json::object();
    json& modules = plugins[inPath];
    if (!modules.is_array())
        modules = json::array();
    const std::string id = inData.mID.ToString();
    for (json& entry : modules)
        if (entry.is_object() && entry.value(kModuleIDKey, json()) == inData.mModuleID &&
            entry.value(kIDKey, json()) == id)
        {
            entry = ToJson(inData);
            return;
        }
    modules.push_back(ToJson(inData));
}

std::filesystem::path StoreFile()
{
    return GetStateFolder() / kStoreFileName;
}

json& CachedDocument(const std::filesystem::path& inFile)
{
    if (!gCache || gCache->mFile != inFile)
        gCache = Cache{inFile, detail::ReadJsonStore(inFile, kStoreFormat)};
    return gCache->mDocument;
}

} // namespace

bool AddOrUpdateFXVideoFilter(const WideString& inPluginPath, const FXVideoModule::SerializedData& inData)
{
    const std::string path = MF::UTF16ToCodePageMultiByte(inPluginPath);
    const std::filesystem::path file = StoreFile();
    std::lock_guard lock(gMutex);
    json written;
    bool stored = false;
    try
    {
        stored = detail::UpdateJsonStore(
            file, kStoreFormat, [&](json& ioDocument) { Merge(ioDocument, path, inData); }, &written, nullptr);
    }
    catch (...)
    {
        // A store that cannot be written is still kept in this process.
    }
    if (stored)
        gCache = Cache{file, std::move(written)};
    else
        Merge(CachedDocument(file), path, inData);
    return stored;
}

std::optional<FXVideoModule> FindFXVideoModule(const WideString& inPluginPath)
{
    const std::string path = MF::UTF16ToCodePageMultiByte(inPluginPath);
    const std::filesystem::path file = StoreFile();
    std::lock_guard lock(gMutex);
    const json& document = CachedDocument(file);
    const auto plugins = document.find(kPluginsKey);
    if (plugins == document.end() || !plugins->is_object())
        return std::nullopt;
    const auto modules = plugins->find(path);
    if (modules == plugins->end() || !modules->is_array())
        return std::nullopt;
    FXVideoModule module;
    for (const json& entry : *modules)
        if (std::optional<FXVideoModule::SerializedData> data = FromJson(entry))
            module.mFilters.push_back(std::move(*data));
    if (module.mFilters.empty())
        return std::nullopt;
    return module;
}

} // namespace ML::PluginSupport
