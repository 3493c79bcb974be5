#include "Platform/PluginSupport/SuiteRegistry.h"

#include "Platform/PluginSupport/SDKString.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace ML::LindellSupport {

namespace {

class SuiteTable
{
public:
    SuiteTable() { mSuites[kTlSDKStringSuite][kTlSDKStringSuiteVersion1].mTable = SDKString::GetSuite1(); }

    void Register(std::string_view inName, int32_t inVersion, const void* inTable)
    {
        std::lock_guard lock(mMutex);
        mSuites[std::string(inName)][inVersion].mTable = inTable;
    }

    const void* Acquire(std::string_view inName, int32_t inVersion)
    {
        std::lock_guard lock(mMutex);
        Entry* entry = Find(inName, inVersion);
        if (!entry)
            return nullptr;
        ++entry->mOutstanding;
        return entry->mTable;
    }

    bool Release(std::string_view inName, int32_t inVersion)
    {
        std::lock_guard lock(mMutex);
        Entry* entry = Find(inName, inVersion);
        if (!entry || entry->mOutstanding == 0)
            return false;
        --entry->mOutstanding;
        return true;
    }

    int32_t Outstanding(std::string_view inName, int32_t inVersion)
    {
        std::lock_guard lock(mMutex);
        Entry* entry = Find(inName, inVersion);
        return entry ? entry->mOutstanding : 0;
    }

private:
    struct Entry
    {
        const void* mTable = nullptr;
        int32_t mOutstanding = 0;
    };

    Entry* Find(std::string_view inName, int32_t inVersion)
    {
        auto name = mSuites.find(inName);
        if (name == mSuites.end())
            return nullptr;
        auto version = name->second.find(inVersion);
        return version == name->second.end() ? nullptr : &version->second;
    }

    std::mutex mMutex;
    std::map<std::string, std::map<int32_t, Entry>, std::less<>> mSuites;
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
        // The name is copied before the table is locked, so that a bad address faults outside the lock.
        const std::string name(inName);
        const void* table = Suites().Acquire(name, inVersion);
        *outSuite = table;
        return table ? kLDErr_None : kLDErr_SuiteUnavailable;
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
        const std::string name(inName);
        return Suites().Release(name, inVersion) ? kLDErr_None : kLDErr_SuiteUnavailable;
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
        return Suites().Outstanding(inName, inVersion);
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace ML::LindellSupport
