#include "Platform/PluginLoader/PluginLoader.h"

#include "API/Inc/Support/DebugFlag.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/ReplaceableSink.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/JsonStore.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/Sidecar.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/System/Files.h"
#include "Platform/System/Thread.h"

#include <boost/smart_ptr/make_shared_object.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace ML {

using nlohmann::json;
using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;
using zumcore::utility::Guid;
using zumcore::utility::RegistryKey;

namespace {

constexpr int kCacheFormat = 1;
constexpr const char* kCacheFileName = "plugin-cache.json";

// Keys of the cache file.
constexpr const char* kFilesKey = "files";
constexpr const char* kLibraryStampKey = "library";
constexpr const char* kSidecarStampKey = "sidecar";
constexpr const char* kFactoriesKey = "factories";
constexpr const char* kDeclinedKey = "declined";
constexpr const char* kRescanKey = "rescan";
constexpr const char* kModulesKey = "modules";
constexpr const char* kIndexKey = "index";
constexpr const char* kFailedKey = "failed";
constexpr const char* kValuesKey = "key";

/// Bounds a walk whose factory keeps asking for the next index.
constexpr int32_t kMaxOffersPerFactory = 1024;

// ---------------------------------------------------------------------------------------------------------------
// Registration and the report sink

std::mutex sRegistrationMutex;
std::vector<RegisteredPluginModuleFactory> sFactories;
zumcore::utility::ReplaceableSink<PluginLoaderReportSink> sReportSink;

void PrintLine(std::string_view inLine)
{
    std::cerr << inLine << '\n';
}

void Report(const std::string& inLine)
{
    sReportSink.Deliver(PrintLine, std::string_view(inLine));
}

// ---------------------------------------------------------------------------------------------------------------
// Cached values

/// Size and modification time: a file whose stamp differs from the cached one changed since.
std::optional<json> StampOf(const std::optional<zumcore::system::FileStatus>& inStatus)
{
    if (!inStatus)
        return std::nullopt;
    return json::array({inStatus->mSize, int64_t(inStatus->mLastWrite.time_since_epoch().count())});
}

/// The file's stamp; outMissing tells whether the file is not there at all.
std::optional<json> StampOf(const std::filesystem::path& inFile, bool& outMissing)
{
    std::error_code error;
    const std::optional<zumcore::system::FileStatus> status = zumcore::system::GetFileStatus(inFile, error);
    outMissing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
    return StampOf(status);
}

/// Whether the object holds inValue under inKey.
bool HoldsValue(const json& inObject, const char* inKey, const json& inValue)
{
    const auto found = inObject.find(inKey);
    return found != inObject.end() && *found == inValue;
}

json KeyToJson(const RegistryKey& inKey)
{
    json values = json::object();
    for (const auto& [name, value] : inKey.GetValues())
        std::visit([&values, &name = name](const auto& inValue) { values[name] = inValue; }, value);
    return values;
}

std::optional<RegistryKey> KeyFromJson(const json& inValues)
{
    if (!inValues.is_object())
        return std::nullopt;
    RegistryKey key;
    for (const auto& [name, value] : inValues.items())
    {
        if (value.is_boolean())
            key.SetBooleanValue(name, value.get<bool>());
        else if (value.is_string())
            key.SetStringValue(name, value.get<std::string>());
        else if (value.is_number_unsigned() && value.get<uint64_t>() <= UINT32_MAX)
            key.SetUInt32Value(name, value.get<uint32_t>());
        else
            return std::nullopt;
    }
    return key;
}

/// One module that a factory made of a file, as the cache keeps it.
struct CachedModule
{
    int32_t mIndex = 0;
    bool mFailed = false; ///< its WriteCache failed: a later start makes nothing for it
    RegistryKey mKey;
};

/// What one factory made of one file.
struct FactoryRecord
{
    enum class Kind
    {
        kDeclined, ///< nothing: nothing is made and nothing loaded at a later start
        kModules,  ///< these modules, made again from the cache at a later start
        kRescan,   ///< a module asked not to be cached: the file is offered again at every start
    };
    Kind mKind = Kind::kDeclined;
    std::vector<CachedModule> mModules;
};

json RecordToJson(const FactoryRecord& inRecord)
{
    switch (inRecord.mKind)
    {
    case FactoryRecord::Kind::kDeclined: return json{{kDeclinedKey, true}};
    case FactoryRecord::Kind::kRescan: return json{{kRescanKey, true}};
    case FactoryRecord::Kind::kModules: break;
    }
    json modules = json::array();
    for (const CachedModule& module : inRecord.mModules)
    {
        if (module.mFailed)
            modules.push_back(json{{kIndexKey, module.mIndex}, {kFailedKey, true}});
        else
            modules.push_back(json{{kIndexKey, module.mIndex}, {kValuesKey, KeyToJson(module.mKey)}});
    }
    return json{{kModulesKey, std::move(modules)}};
}

/// Nothing when the record does not read as one: the factory is then offered the file again.
std::optional<FactoryRecord> ReadRecord(const json& inRecord)
{
    if (!inRecord.is_object())
        return std::nullopt;
    FactoryRecord record;
    if (inRecord.value(kDeclinedKey, false))
        return record;
    if (inRecord.value(kRescanKey, false))
    {
        record.mKind = FactoryRecord::Kind::kRescan;
        return record;
    }
    const auto modules = inRecord.find(kModulesKey);
    if (modules == inRecord.end() || !modules->is_array())
        return std::nullopt;
    record.mKind = FactoryRecord::Kind::kModules;
    for (const json& entry : *modules)
    {
        if (!entry.is_object())
            return std::nullopt;
        const auto index = entry.find(kIndexKey);
        if (index == entry.end() || !index->is_number_integer() || index->get<int64_t>() < 0 ||
            index->get<int64_t>() >= kMaxOffersPerFactory)
            return std::nullopt;
        CachedModule module;
        module.mIndex = index->get<int32_t>();
        module.mFailed = entry.value(kFailedKey, false);
        if (!module.mFailed)
        {
            const auto values = entry.find(kValuesKey);
            std::optional<RegistryKey> key = values == entry.end() ? std::nullopt : KeyFromJson(*values);
            if (!key)
                return std::nullopt;
            module.mKey = std::move(*key);
        }
        record.mModules.push_back(std::move(module));
    }
    return record;
}

std::optional<FactoryRecord> RecordFromJson(const json& inRecord)
{
    try
    {
        return ReadRecord(inRecord);
    }
    catch (const json::exception&)
    {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One file

struct FileScan
{
    std::filesystem::path mLibrary;
    std::filesystem::path mSidecar;
    const json* mCached = nullptr; ///< the cache's record of the file, if any
    std::optional<json> mRecord;   ///< the record to store, when it changed
};

class FileScanner
{
public:
    /// With inListKnownPlugins, every module handed over also writes its record in the store of known plug-ins.
    /// inFactoryKeys holds each factory's identifier as the cache file writes it.
    FileScanner(FileScan& ioFile, const std::vector<RegisteredPluginModuleFactory>& inFactories,
                const std::vector<std::string>& inFactoryKeys, PluginScanReport& ioReport, bool inListKnownPlugins)
        : mFile(ioFile), mFactories(inFactories), mFactoryKeys(inFactoryKeys), mReport(ioReport),
          mListKnownPlugins(inListKnownPlugins)
    {}

    /// Reads the file's property lists and takes its stamps; false when the file is skipped.
    bool Prepare()
    {
        bool libraryMissing = false;
        mLibraryStamp = StampOf(mFile.mLibrary, libraryMissing);
        if (libraryMissing)
            return Skip("its library is missing");
        mPlugin = PluginImpl::Create(mFile.mLibrary);
        if (mPlugin->LoadTaRLs() < 0)
            return Skip(mPlugin->GetTaRLError());
        mLists = mPlugin->GetTaRLs();
        // The stamp of the very file the lists came from, taken when it was opened: one that changes while it
        // is read reads as changed at the next start.
        mSidecarStamp = StampOf(mPlugin->GetTaRLFileStatus());
        return true;
    }

    /// Tells whether the cache's record of the prepared file still describes it. The match names of a file
    /// that changed go to ioStaleNames.
    void Judge(std::vector<zumcore::utility::ImmutableString>& ioStaleNames)
    {
        mFresh = mFile.mCached && mFile.mCached->is_object() && mLibraryStamp && mSidecarStamp &&
                 HoldsValue(*mFile.mCached, kLibraryStampKey, *mLibraryStamp) &&
                 HoldsValue(*mFile.mCached, kSidecarStampKey, *mSidecarStamp);
        // The effect types cached under a changed file's match names may describe an older build of it.
        if (!mFresh)
            for (const InterfaceRef<ITaRL>& list : mLists)
                if (list && !list->IsEmpty())
                    ioStaleNames.push_back(list->GetMatchName());
    }

    /// Hands each factory the modules it makes of the file, from the cache or from a walk over the lists.
    void Run()
    {
        const json* cachedFactories = nullptr;
        if (mFresh)
            if (const auto found = mFile.mCached->find(kFactoriesKey);
                found != mFile.mCached->end() && found->is_object())
                cachedFactories = &*found;
        if (!HandMetaPlugins())
            return;
        // What each factory made of the file, written to the cache only when any of it changed.
        std::vector<std::pair<const std::string*, FactoryRecord>> records;
        bool changed = !mFresh;
        for (size_t f = 0; f < mFactories.size(); ++f)
        {
            const RegisteredPluginModuleFactory& factory = mFactories[f];
            const std::string& id = mFactoryKeys[f];
            std::optional<FactoryRecord> cached;
            if (cachedFactories)
                if (const auto found = cachedFactories->find(id); found != cachedFactories->end())
                    cached = RecordFromJson(*found);
            if (mLists.empty())
            {
                // The file offers nothing, so no factory is asked and nothing is loaded.
                records.emplace_back(&id, FactoryRecord());
                continue;
            }
            bool restored = false;
            try
            {
                restored = cached && Restore(factory, *cached);
            }
            catch (...)
            {
                // A factory that fails to take its modules is asked again at the next start, not now.
                ReportFactoryFailure(factory);
                changed = true;
                continue;
            }
            if (restored)
            {
                records.emplace_back(&id, std::move(*cached));
                continue;
            }
            changed = true;
            if (!EnsureLoaded())
                return;
            if (std::optional<FactoryRecord> walked = Walk(factory))
                records.emplace_back(&id, std::move(*walked));
        }
        if (!changed || !mLibraryStamp || !mSidecarStamp)
            return;
        json factories = json::object();
        for (const auto& [id, record] : records)
            factories[*id] = RecordToJson(record);
        mFile.mRecord =
            json{{kLibraryStampKey, *mLibraryStamp}, {kSidecarStampKey, *mSidecarStamp}, {kFactoriesKey, factories}};
    }

    FileScan& File() { return mFile; }

private:
    bool Skip(const std::string& inReason)
    {
        ++mReport.mFilesSkipped;
        Report("Skipping plug-in " + mFile.mLibrary.string() + ": " + inReason);
        return false;
    }

    void ReportFactoryFailure(const RegisteredPluginModuleFactory& inFactory)
    {
        Report("Plug-in " + mFile.mLibrary.string() + ": module factory " + inFactory.mID.ToString() +
               " failed: " + zumcore::config::DescribeException(std::current_exception()));
    }

    bool EnsureLoaded()
    {
        if (mLoaded)
            return true;
        if (!mPlugin->Load())
            return Skip("its library cannot be loaded: " + mPlugin->GetLoadError());
        mLoaded = true;
        ++mReport.mLibrariesLoaded;
        return true;
    }

    /// Hands each plug-in of a meta-plug-in library to the handler of its type. Their modules hold the library's
    /// entries, which no cache keeps, so the library is loaded at every scan. False when it cannot be loaded.
    bool HandMetaPlugins()
    {
        std::vector<std::pair<uint32_t, TaRLMetaPlugin>> plugins;
        for (size_t i = 0; i < mLists.size(); ++i)
            if (TaRLMetaPlugin plugin; mLists[i] && mLists[i]->GetMetaPlugin(plugin))
                plugins.emplace_back(uint32_t(i), std::move(plugin));
        if (plugins.empty())
            return true;
        if (!EnsureLoaded())
            return false;
        const auto module = boost::make_shared<MetaPluginModule>(InterfaceRef<IPlugin>(mPlugin));
        for (const auto& [index, plugin] : plugins)
        {
            TLMPGetPluginParam request;
            request.mPropertyListIndex = index;
            request.mEntryArgument = plugin.mArgument;
            request.mEntryPoint = mPlugin->GetEntryPoint(plugin.mEntryPointName);
            const std::string where = "Plug-in " + mFile.mLibrary.string() + ", property list " + std::to_string(index);
            if (!request.mEntryPoint)
            {
                Report(where + ": names an entry point the library does not export");
                continue;
            }
            try
            {
                if (MetaPluginLoader::HandMetaPlugin(plugin.mType, module, request))
                    ++mReport.mModulesAdded;
                else
                    Report(where + ": no handler for plug-in type " + std::to_string(plugin.mType));
            }
            catch (...)
            {
                Report(where + ": the handler failed: " + zumcore::config::DescribeException(std::current_exception()));
            }
        }
        return true;
    }

    InterfaceRef<ITaRL> ListAt(int32_t inIndex) const
    {
        return inIndex >= 0 && size_t(inIndex) < mLists.size() ? mLists[size_t(inIndex)] : InterfaceRef<ITaRL>();
    }

    /// Makes the factory's modules again from the cache and hands them over; false, with nothing handed
    /// over, when the record asks for a new walk or a module cannot be made again.
    bool Restore(const RegisteredPluginModuleFactory& inFactory, const FactoryRecord& inRecord)
    {
        if (inRecord.mKind == FactoryRecord::Kind::kRescan)
            return false;
        std::vector<InterfaceRef<IPluginModule>> modules;
        std::vector<int32_t> indexes; ///< the property list of each module
        try
        {
            for (const CachedModule& cached : inRecord.mModules)
            {
                if (cached.mFailed)
                    continue;
                const InterfaceRef<IPlugin> plugin(mPlugin);
                bool created = false;
                InterfaceRef<IPluginModule> module =
                    inFactory.mFactory->CreateModuleFromCache(plugin, ListAt(cached.mIndex), cached.mKey, created);
                if (!created)
                {
                    module = inFactory.mFactory->CreateModule(plugin, ListAt(cached.mIndex), kPluginCreation_Loader);
                    RegistryKey key = cached.mKey;
                    if (module && module->ReadCache(key) < 0)
                        module.Reset();
                }
                if (!module)
                    return false;
                modules.push_back(std::move(module));
                indexes.push_back(cached.mIndex);
            }
        }
        catch (...)
        {
            return false;
        }
        for (size_t i = 0; i < modules.size(); ++i)
        {
            inFactory.mFactory->AddModule(modules[i]);
            RecordKnownPlugin(inFactory, modules[i], indexes[i]);
        }
        mReport.mModulesAdded += uint32_t(modules.size());
        mReport.mModulesRestored += uint32_t(modules.size());
        return true;
    }

    /// Offers the file's lists to the factory, hands over what it makes and writes each module's cache.
    /// Nothing when the factory failed: it is then offered the file again at the next start.
    std::optional<FactoryRecord> Walk(const RegisteredPluginModuleFactory& inFactory)
    {
        FactoryRecord record;
        bool rescan = false;
        try
        {
            if (inFactory.mID == kFXGPUVideoFilterFactoryID)
            {
                for (size_t i = 0; i < mLists.size(); ++i)
                    if (mLists[i] && mLists[i]->GetKind() == kTaRLKind_Effect)
                        Offer(inFactory, int32_t(i), record, rescan);
            }
            else
            {
                for (int32_t index = 0; index < kMaxOffersPerFactory; ++index)
                {
                    const uint32_t status = Offer(inFactory, index, record, rescan);
                    if (status == kPluginLoadStatus_Next)
                        continue;
                    if (status == kPluginLoadStatus_Skip && size_t(index) + 1 < mLists.size())
                        continue;
                    break;
                }
            }
        }
        catch (...)
        {
            ReportFactoryFailure(inFactory);
            return std::nullopt;
        }
        if (rescan)
            record.mKind = FactoryRecord::Kind::kRescan;
        else if (!record.mModules.empty())
            record.mKind = FactoryRecord::Kind::kModules;
        return record;
    }

    uint32_t Offer(const RegisteredPluginModuleFactory& inFactory, int32_t inIndex, FactoryRecord& ioRecord,
                   bool& ioRescan)
    {
        uint32_t status = kPluginLoadStatus_Skip;
        InterfaceRef<IPluginModule> module =
            inFactory.mFactory->LoadPlugins(InterfaceRef<IPlugin>(mPlugin), mLists, inIndex, status);
        if (!module)
            return status;
        inFactory.mFactory->AddModule(module);
        ++mReport.mModulesAdded;

        CachedModule cached;
        cached.mIndex = inIndex;
        bool cacheable = false;
        int32_t written = zumcore::config::kResult_GeneralFailure;
        try
        {
            written = module->WriteCache(cached.mKey, cacheable);
        }
        catch (...)
        {}
        if (written < 0)
            cached.mFailed = true;
        else if (!cacheable)
            ioRescan = true;
        ioRecord.mModules.push_back(std::move(cached));
        RecordKnownPlugin(inFactory, module, inIndex);
        return status;
    }

    /// In a run that lists the known plug-ins, lets a module that keeps such a record write it; what the module
    /// makes of it is its own affair.
    void RecordKnownPlugin(const RegisteredPluginModuleFactory& inFactory, InterfaceRef<IPluginModule> inModule,
                           int32_t inIndex)
    {
        if (!mListKnownPlugins)
            return;
        try
        {
            if (const InterfaceRef<IPluginJSONSerializeable> serializeable{std::move(inModule)})
            {
                bool written = false;
                serializeable->WriteJSON(mPlugin->GetFullPath(), inFactory.mID, ListAt(inIndex), written);
            }
        }
        catch (...)
        {
            ReportFactoryFailure(inFactory);
        }
    }

    FileScan& mFile;
    const std::vector<RegisteredPluginModuleFactory>& mFactories;
    const std::vector<std::string>& mFactoryKeys;
    PluginScanReport& mReport;
    InterfaceRef<PluginImpl> mPlugin;
    InterfaceRefVector<ITaRL> mLists;
    std::optional<json> mLibraryStamp;
    std::optional<json> mSidecarStamp;
    bool mListKnownPlugins = false;
    bool mFresh = false;
    bool mLoaded = false;
};

// ---------------------------------------------------------------------------------------------------------------
// Folders

bool CanList(const std::filesystem::path& inFolder)
{
    std::error_code error;
    const std::filesystem::directory_iterator probe(inFolder, error);
    return !error;
}

std::vector<FileScan> FindPluginFiles(const std::vector<std::filesystem::path>& inFolders, uint32_t& outUnreadable)
{
    std::set<std::filesystem::path> sidecars;
    for (const std::filesystem::path& folder : inFolders)
    {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, error).lexically_normal();
        // Sub-folders that cannot be read are passed over, but the walk would pass over the folder itself too.
        if (error || !std::filesystem::is_directory(absolute, error) || !CanList(absolute))
        {
            Report("Plug-in folder " + folder.string() + " cannot be read");
            ++outUnreadable;
            continue;
        }
        for (auto entry = std::filesystem::recursive_directory_iterator(
                 absolute, std::filesystem::directory_options::skip_permission_denied, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
        {
            const std::string& path = entry->path().native();
            const std::string_view name = std::string_view(path).substr(path.find_last_of('/') + 1);
            if (name.size() > kSidecarSuffix.size() && name.ends_with(kSidecarSuffix) && entry->is_regular_file(error))
                sidecars.insert(entry->path());
        }
    }
    std::vector<FileScan> files;
    files.reserve(sidecars.size());
    for (const std::filesystem::path& sidecar : sidecars)
        files.push_back(FileScan{LibraryPathFor(sidecar), sidecar, nullptr, std::nullopt});
    return files;
}

/// Reads the cache file on a thread of its own, from construction until Get. [the scanning thread]
class CacheReader
{
public:
    explicit CacheReader(std::filesystem::path inFile) : mFile(std::move(inFile))
    {
        try
        {
            mThread = zumcore::system::StartThread([this] { Read(); });
        }
        catch (const std::system_error&)
        {
            Read(); // no thread to spare: the scan reads it itself
        }
    }

    /// The cache's document, an empty object when there is none; rethrows what failed to read it.
    const json& Get()
    {
        if (mThread.Joinable())
            mThread.Join();
        if (mError)
            std::rethrow_exception(mError);
        return mDocument;
    }

private:
    void Read() noexcept
    {
        try
        {
            mDocument = detail::ReadJsonStore(mFile, kCacheFormat);
        }
        catch (...)
        {
            mError = std::current_exception();
        }
    }

    const std::filesystem::path mFile;
    json mDocument;
    std::exception_ptr mError;
    zumcore::system::Thread mThread; ///< last: joined before the members it writes go
};

void StoreRecords(const std::vector<FileScan>& inFiles)
{
    const bool anyChanged =
        std::any_of(inFiles.begin(), inFiles.end(), [](const FileScan& inFile) { return inFile.mRecord.has_value(); });
    if (!anyChanged)
        return;
    std::string error;
    const bool stored = detail::UpdateJsonStore(
        PluginSupport::GetStateFolder() / kCacheFileName, kCacheFormat,
        [&](json& ioDocument) {
            json& files = ioDocument[kFilesKey];
            if (!files.is_object())
                files = json::object();
            for (const FileScan& file : inFiles)
                if (file.mRecord)
                    files[file.mLibrary.string()] = *file.mRecord;
            // Records of files that are gone would otherwise stay for ever.
            for (auto entry = files.begin(); entry != files.end();)
            {
                std::error_code ignored;
                if (std::filesystem::exists(entry.key(), ignored))
                    ++entry;
                else
                    entry = files.erase(entry);
            }
        },
        nullptr, &error);
    if (!stored)
        Report("The plug-in cache cannot be written: " + error);
}

} // namespace

void RegisterPluginModuleFactory(const Guid& inFactoryID, InterfaceRef<IPluginModuleFactory> inFactory)
{
    std::lock_guard lock(sRegistrationMutex);
    const auto found =
        std::find_if(sFactories.begin(), sFactories.end(),
                     [&](const RegisteredPluginModuleFactory& inEntry) { return inEntry.mID == inFactoryID; });
    if (!inFactory)
    {
        if (found != sFactories.end())
            sFactories.erase(found);
        return;
    }
    if (found != sFactories.end())
        found->mFactory = std::move(inFactory);
    else
        sFactories.push_back({inFactoryID, std::move(inFactory)});
}

std::vector<RegisteredPluginModuleFactory> GetPluginModuleFactories()
{
    std::lock_guard lock(sRegistrationMutex);
    return sFactories;
}

PluginLoaderReportSink SetPluginLoaderReportSink(PluginLoaderReportSink inSink)
{
    return sReportSink.Replace(std::move(inSink));
}

PluginScanReport ScanPluginFolders(const std::vector<std::filesystem::path>& inFolders)
{
    const std::vector<RegisteredPluginModuleFactory> factories = GetPluginModuleFactories();
    std::vector<std::string> factoryKeys;
    factoryKeys.reserve(factories.size());
    for (const RegisteredPluginModuleFactory& factory : factories)
        factoryKeys.push_back(factory.mID.ToString());
    // The cache, with a record for every file, is parsed while the folders are walked and the property lists
    // read, which at start-up take as long; only the decisions below need it.
    CacheReader cacheReader(PluginSupport::GetStateFolder() / kCacheFileName);
    PluginScanReport report;
    std::vector<FileScan> files = FindPluginFiles(inFolders, report.mFoldersUnreadable);

    const bool listKnownPlugins =
        GetDebugFlag(zumcore::debug::DebugDatabase::Instance(), PluginSupport::kCreateKnownPluginsJSONSetting, false);
    report.mFiles = uint32_t(files.size());
    std::vector<FileScanner> scanners;
    std::vector<FileScanner*> ready;
    scanners.reserve(files.size());
    for (FileScan& file : files)
        if (scanners.emplace_back(file, factories, factoryKeys, report, listKnownPlugins).Prepare())
            ready.push_back(&scanners.back());

    const json& cache = cacheReader.Get();
    // Found in place: the cache holds a record for every file, too much to copy at each start.
    const auto cachedFilesEntry = cache.find(kFilesKey);
    const json* const cachedFiles =
        cachedFilesEntry != cache.end() && cachedFilesEntry->is_object() ? &*cachedFilesEntry : nullptr;
    std::vector<zumcore::utility::ImmutableString> staleNames;
    for (FileScanner* scanner : ready)
    {
        FileScan& file = scanner->File();
        if (cachedFiles)
            if (const auto found = cachedFiles->find(file.mLibrary.string()); found != cachedFiles->end())
                file.mCached = &*found;
        scanner->Judge(staleNames);
    }
    // Before any factory runs, since a module may build and store its effect types while it is set up.
    RemoveFromRegistry(staleNames);
    for (FileScanner* scanner : ready)
    {
        scanner->Run();
    }
    StoreRecords(files);
    return report;
}

void TerminatePluginModuleFactories()
{
    for (const RegisteredPluginModuleFactory& factory : GetPluginModuleFactories())
        factory.mFactory->TerminateModules();
}

} // namespace ML
