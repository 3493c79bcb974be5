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

#include "Script.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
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
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-module-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        std::filesystem::create_directories(mRoot / "plugins");
        ML::PluginSupport::SetStateFolder(mRoot / "state");

        mPreviousErrorSink = MF::ErrorReport::Get().SetSink([this](const MF::ErrorReportEntry& inEntry) {
            std::lock_guard lock(mReports.mMutex);
            mReports.mErrors.push_back(inEntry);
        });
        mPreviousRecordSink = ML::SetCrashRecordSink([this](const ML::CrashedPluginRecord& inRecord) {
            std::lock_guard lock(mReports.mMutex);
            mReports.mCrashRecords.push_back(inRecord);
        });
        mPreviousDialogSink = ML::SetCrashDialogSink([this](const ML::PluginCrashDialog& inDialog) {
            std::lock_guard lock(mReports.mMutex);
            mReports.mDialogs.push_back(inDialog);
        });
        mPreviousMessageSink = ML::SDKErrors::SetSink([this](const ML::SDKErrors::SDKMessage& inMessage) {
            std::lock_guard lock(mReports.mMutex);
            mReports.mMessages.push_back(inMessage);
        });
        mPreviousFaultSink = zumcore::utility::exceptions::SetGuardedFaultSink(
            [this](const zumcore::utility::exceptions::GuardedFaultReport& inReport) {
                std::lock_guard lock(mReports.mMutex);
                mReports.mFaults.push_back(inReport);
            });
        mPreviousExceptionSink =
            zumcore::logging::SetExceptionSink([this](const zumcore::logging::ExceptionReport& inReport) {
                std::lock_guard lock(mReports.mMutex);
                mReports.mExceptions.push_back(inReport);
            });
    }

    void TearDown() override
    {
        MF::ErrorReport::Get().SetSink(std::move(mPreviousErrorSink));
        ML::SetCrashRecordSink(std::move(mPreviousRecordSink));
        ML::SetCrashDialogSink(std::move(mPreviousDialogSink));
        ML::SDKErrors::SetSink(std::move(mPreviousMessageSink));
        zumcore::utility::exceptions::SetGuardedFaultSink(std::move(mPreviousFaultSink));
        zumcore::logging::SetExceptionSink(std::move(mPreviousExceptionSink));
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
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
    MF::ErrorReport::Sink mPreviousErrorSink;
    ML::CrashRecordSink mPreviousRecordSink;
    ML::CrashDialogSink mPreviousDialogSink;
    ML::SDKErrors::Sink mPreviousMessageSink;
    zumcore::utility::exceptions::GuardedFaultSink mPreviousFaultSink;
    zumcore::logging::ExceptionSink mPreviousExceptionSink;
};

} // namespace ModuleTest
