#pragma once
// Real effect plug-ins copied into a scratch folder with property lists of the test's own, a module that calls
// them, and every report the calls make caught in one place.

#include "Platform/Base/Logging.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/PluginSupport/SDKErrors.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Src/Module/FXEntryPoint.h"
#include "Src/Module/FXModuleCall.h"
#include "Support/PluginReports.h"
#include "Support/ScratchFolder.h"

#include "Script.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ModuleTest {

using zumcore::classref::InterfaceRef;

inline const std::filesystem::path kScripted = VANTREL_TEST_PLUGIN_SCRIPTED;
inline const std::filesystem::path kMainOnly = VANTREL_TEST_PLUGIN_MAINONLY;
inline const std::filesystem::path kNullWrite = VANTREL_TEST_PLUGIN_NULLWRITE;
inline const std::filesystem::path kDivideByZero = VANTREL_TEST_PLUGIN_DIVIDEBYZERO;
inline const std::filesystem::path kThrows = VANTREL_TEST_PLUGIN_THROWS;

inline constexpr const char* kMatchName = "FX.Test Effect";
inline constexpr const char16_t* kTitle = u"Test Effect";

/// Whether the library at inPath is loaded into this process.
inline bool IsLoaded(const std::filesystem::path& inPath)
{
    void* handle = ::dlopen(inPath.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

/// The effect module as the call path sees it: its entry point, names, lock and object.
class TestModule final : public zumcore::classref::Unknown, public ML::IFXCallTarget
{
public:
    void* QueryInterface(const zumcore::utility::Guid&) override { return nullptr; }

    ML::FXEntryPointLease AcquireEntryPoint() override { return mEntryPoint.Acquire(); }
    zumcore::utility::ImmutableString GetMatchName() const override { return mMatchName; }
    zumcore::utility::WideString GetTitle() const override { return zumcore::utility::WideString(kTitle); }
    zumcore::threads::RecursiveMutex& GetModuleLock() override { return mLock; }
    zumcore::classref::UnknownBase& GetModuleObject() override { return *this; }

    ML::FXPluginEntryPoint mEntryPoint;
    zumcore::utility::ImmutableString mMatchName{kMatchName};
    zumcore::threads::RecursiveMutex mLock;
};

/// Everything the calls reported, in order of kind.
struct Reports
{
    std::mutex mMutex;
    std::vector<MF::ErrorReportEntry> mErrors;
    std::vector<ML::CrashedPluginRecord> mCrashRecords;
    std::vector<ML::PluginCrashDialog> mDialogs;
    std::vector<ML::SDKErrors::SDKMessage> mMessages;
    std::vector<zumcore::utility::exceptions::GuardedFaultReport> mFaults;
    std::vector<zumcore::logging::ExceptionReport> mExceptions;
};

class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-module"));
        mRoot = mScratch.mRoot;
        mReportSinks.emplace(Record(&Reports::mErrors), Record(&Reports::mCrashRecords), Record(&Reports::mDialogs),
                             Record(&Reports::mFaults), Record(&Reports::mExceptions));
        mPreviousMessageSink = ML::SDKErrors::SetSink(Record(&Reports::mMessages));
    }

    void TearDown() override
    {
        ML::SDKErrors::SetSink(std::move(mPreviousMessageSink));
        mReportSinks.reset();
        mScratch.Close();
    }

    /// Copies the library in as name.so beside a property list with the entry point name and flags; an entry
    /// point name of null leaves the key out.
    std::filesystem::path AddPlugin(const std::string& inName, const std::filesystem::path& inLibrary,
                                    const char* inEntryPoint = "EffectMain", uint32_t inFlags = 0)
    {
        const std::filesystem::path library = mRoot / "plugins" / (inName + ".so");
        std::filesystem::copy_file(inLibrary, library, std::filesystem::copy_options::overwrite_existing);
        std::string list = std::string(R"({"kind": "eFKT", "matchName": ")") + kMatchName +
                           R"(", "title": "Test Effect", "version": 1, "apiVersion": 13, "flags": )" +
                           std::to_string(inFlags);
        if (inEntryPoint)
            list += std::string(R"(, "entryPoint": ")") + inEntryPoint + "\"";
        std::ofstream(mRoot / "plugins" / (inName + ".tarl.json")) << "[" << list << "}]";
        return library;
    }

    /// A module whose entry point is resolved from the plug-in file.
    std::shared_ptr<TestModule> LoadModule(const std::filesystem::path& inLibrary)
    {
        auto module = zumcore::classref::MakeShared<TestModule>();
        mPlugin = ML::PluginImpl::Create(inLibrary);
        const auto lists = mPlugin->GetTaRLs();
        EXPECT_EQ(lists.size(), 1u);
        mTaRL = lists.empty() ? InterfaceRef<ML::ITaRL>() : lists.front();
        module->mEntryPoint.Resolve(InterfaceRef<ML::IPlugin>(mPlugin), mTaRL);
        return module;
    }

    std::shared_ptr<TestModule> LoadPlugin(const std::string& inName, const std::filesystem::path& inLibrary,
                                           const char* inEntryPoint = "EffectMain")
    {
        return LoadModule(AddPlugin(inName, inLibrary, inEntryPoint));
    }

    void ClearReports()
    {
        std::lock_guard lock(mReports.mMutex);
        mReports.mErrors.clear();
        mReports.mCrashRecords.clear();
        mReports.mDialogs.clear();
        mReports.mMessages.clear();
        mReports.mFaults.clear();
        mReports.mExceptions.clear();
    }

    std::filesystem::path mRoot;
    InterfaceRef<ML::PluginImpl> mPlugin;
    InterfaceRef<ML::ITaRL> mTaRL;
    Reports mReports;

private:
    /// A sink that appends what it is given to inList of mReports.
    template <class Entry>
    std::function<void(const Entry&)> Record(std::vector<Entry> Reports::*inList)
    {
        return [this, inList](const Entry& inEntry) {
            std::lock_guard lock(mReports.mMutex);
            (mReports.*inList).push_back(inEntry);
        };
    }

    VantrelTest::ScratchFolder mScratch;
    std::optional<VantrelTest::PluginReports> mReportSinks;
    ML::SDKErrors::Sink mPreviousMessageSink;
};

} // namespace ModuleTest
