#include "Platform/PluginSupport/SuiteRegistry.h"

#include "Platform/PluginSupport/SDKString.h"

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ML::LindellSupport {

namespace {

// Entries are made by registration and never removed, so a thread may keep pointers to them: acquisitions
// find their entry in a small per-thread cache, checked by name and version, and take the lock only on a miss.
struct Entry
{
    Entry(std::string inName, int32_t inVersion) : mName(std::move(inName)), mVersion(inVersion) {}

    bool Is(const char* inName, int32_t inVersion) const
    {
        return mVersion == inVersion && std::strcmp(mName.c_str(), inName) == 0;
    }

    const std::string mName;
    const int32_t mVersion;
    std::atomic<const void*> mTable{nullptr};
    std::atomic<int32_t> mOutstanding{0};
};

constexpr size_t kThreadCacheSize = 4;

/// The entries a thread found last.
struct ThreadCache
{
    std::array<Entry*, kThreadCacheSize> mEntries{};
    size_t mNextSlot = 0;
};

// Initial-exec: the platform library is loaded with the process, and the lookup stays a plain offset.
__attribute__((tls_model("initial-exec"))) thread_local ThreadCache tCache;

class SuiteTable
{
public:
    SuiteTable() { Register(kTlSDKStringSuite, kTlSDKStringSuiteVersion1, SDKString::GetSuite1()); }

    void Register(std::string_view inName, int32_t inVersion, const void* inTable)
    {
        std::lock_guard lock(mMutex);
        auto& versions = mSuites[std::string(inName)];
        std::unique_ptr<Entry>& entry = versions[inVersion];
        if (!entry)
            entry = std::make_unique<Entry>(std::string(inName), inVersion);
        entry->mTable.store(inTable, std::memory_order_release);
    }

    /// The registered entry of the name and version; null when there is none.
    Entry* Find(const char* inName, int32_t inVersion)
    {
        ThreadCache& cache = tCache;
        for (Entry* cached : cache.mEntries)
        {
            if (cached && cached->Is(inName, inVersion))
                return cached;
        }
        // The name is copied before the table is locked, so that a bad address faults outside the lock.
        const std::string name(inName);
        Entry* entry = nullptr;
        {
            std::lock_guard lock(mMutex);
            auto found = mSuites.find(name);
            if (found != mSuites.end())
            {
                auto version = found->second.find(inVersion);
                if (version != found->second.end())
                    entry = version->second.get();
            }
        }
        if (entry)
        {
            cache.mEntries[cache.mNextSlot] = entry;
            cache.mNextSlot = (cache.mNextSlot + 1) % kThreadCacheSize;
        }
        return entry;
    }

private:
    std::mutex mMutex;
    std::map<std::string, std::map<int32_t, std::unique_ptr<Entry>>, std::less<>> mSuites;
};

SuiteTable& Suites()
{
    // Never destroyed: plug-ins may release suites while the process exits.
    static SuiteTable* sSuites = new SuiteTable;
    return *sSuites;
}

int32_t AcquireSuite(const char* inName, int32_t inVersion, const void** outSuite)
{
    if (!outSuite)
        return kLDErr_BadParameter;
    *outSuite = nullptr;
    if (!inName)
        return kLDErr_BadParameter;
    try
    {
        Entry* entry = Suites().Find(inName, inVersion);
        const void* table = entry ? entry->mTable.load(std::memory_order_acquire) : nullptr;
        if (!table)
            return kLDErr_SuiteUnavailable;
        entry->mOutstanding.fetch_add(1, std::memory_order_relaxed);
        *outSuite = table;
        return kLDErr_None;
    }
    catch (...)
    {
        return kLDErr_Failure;
    }
}

int32_t ReleaseSuite(const char* inName, int32_t inVersion)
{
    if (!inName)
        return kLDErr_BadParameter;
    try
    {
        Entry* entry = Suites().Find(inName, inVersion);
        if (!entry)
            return kLDErr_SuiteUnavailable;
        int32_t outstanding = entry->mOutstanding.load(std::memory_order_relaxed);
        do
        {
            if (outstanding == 0)
                return kLDErr_SuiteUnavailable;
        } while (!entry->mOutstanding.compare_exchange_weak(outstanding, outstanding - 1, std::memory_order_relaxed));
        return kLDErr_None;
    }
    catch (...)
    {
        return kLDErr_Failure;
    }
}

constexpr LDBasicSuite kBasicSuite = {&AcquireSuite, &ReleaseSuite};

} // namespace

int32_t RegisterSuite(const char* inName, int32_t inVersion, const void* inTable) noexcept
{
    if (!inName || !inTable)
        return kLDErr_BadParameter;
    try
    {
        Suites().Register(inName, inVersion, inTable);
        return kLDErr_None;
    }
    catch (...)
    {
        return kLDErr_Failure;
    }
}

const LDBasicSuite* SDKCallback_GetLDBasicSuite() noexcept
{
    return &kBasicSuite;
}

int32_t GetOutstandingAcquisitions(const char* inName, int32_t inVersion) noexcept
{
    if (!inName)
        return 0;
    try
    {
        const Entry* entry = Suites().Find(inName, inVersion);
        return entry ? entry->mOutstanding.load(std::memory_order_relaxed) : 0;
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace ML::LindellSupport
