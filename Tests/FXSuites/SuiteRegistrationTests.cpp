/*
 * Tests how suites are registered and what a plug-in receives through them and through the utility
 * callbacks. Registrations go into a registry shared by the whole process and outlast each test,
 * so a test that replaces a real suite must put it back. One fixture runs a plug-in library from
 * disk and compares what it recorded in its probe with the host's own values. The platform data
 * tests call the callback directly, with and without a plug-in behind the effect reference.
 */
#include "FXSuites/Plugin/CallbackProbe.h"

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Base/Logging.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/LibraryModule.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/System/Library.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kHandleSuiteVersion = 2;

// Returns null if the suite is refused. The suite is released before its table is handed back, so
// the helper leaves no outstanding acquisition behind; the pointer remains usable because the
// registered table itself lives on.
const KX_HandleSuite2* AcquireHandleSuite()
{
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* table = nullptr;
    if (basic->AcquireSuite(kKXHandleSuite, kHandleSuiteVersion, &table) != kLDErr_None)
        return nullptr;
    basic->ReleaseSuite(kKXHandleSuite, kHandleSuiteVersion);
    return static_cast<const KX_HandleSuite2*>(table);
}

// Finds out by acquiring, then releases at once so that the count of outstanding acquisitions is
// unchanged.
bool IsRegistered(const char* inName, int32_t inVersion)
{
    const void* table = nullptr;
    if (ML::LindellSupport::SDKCallback_GetLDBasicSuite()->AcquireSuite(inName, inVersion, &table) != kLDErr_None)
        return false;
    ML::LindellSupport::SDKCallback_GetLDBasicSuite()->ReleaseSuite(inName, inVersion);
    return true;
}

TEST(SuiteRegistration, ARunStopsAtTheFirstRefusedRegistration)
{
    // Static because suite A stays registered after the test ends, and the registry would
    // otherwise hold a pointer into a dead stack frame.
    static const int kTable[] = {1};
    const ML::SuiteRegistration suites[] = {
        {"Vantrel Test Suite A", 1, kTable},
        {"Vantrel Test Suite B", 1, nullptr}, // the support library refuses a missing table
        {"Vantrel Test Suite C", 1, kTable},
    };
    // The code of the refused entry is passed on. A, registered before it, stays in place, and C
    // after it is never tried.
    EXPECT_EQ(ML::RegisterSuites(suites), kLDErr_BadParameter);
    EXPECT_TRUE(IsRegistered("Vantrel Test Suite A", 1));
    EXPECT_FALSE(IsRegistered("Vantrel Test Suite B", 1));
    EXPECT_FALSE(IsRegistered("Vantrel Test Suite C", 1));
    EXPECT_EQ(ML::RegisterSuites({}), 0);
}

TEST(SuiteRegistration, TheMasterPublishesTheHandleSuiteOnceAndNotAgain)
{
    ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
    const KX_HandleSuite2* suite = AcquireHandleSuite();
    ASSERT_NE(suite, nullptr);
    EXPECT_EQ(suite->host_new_handle, &ML::FX40CB_host_new_handle);
    EXPECT_EQ(suite->host_lock_handle, &ML::FX40CB_host_lock_handle);
    EXPECT_EQ(suite->host_unlock_handle, &ML::FX40CB_host_unlock_handle);
    EXPECT_EQ(suite->host_dispose_handle, &ML::FX40CB_host_dispose_handle);
    EXPECT_EQ(suite->host_get_handle_size, &ML::FX40CB_host_get_handle_size);
    EXPECT_EQ(suite->host_resize_handle, &ML::FX40CB_host_resize_handle);
    EXPECT_FALSE(IsRegistered(kKXHandleSuite, 1));
    EXPECT_FALSE(IsRegistered(kKXHandleSuite, 3));

    // Once it has succeeded the master registers nothing more: a table put in its place stays there.
    static const KX_HandleSuite2 kOther{};
    // Registering a name and version that already exist replaces the table. This one has only null
    // slots, so no plug-in may use the suite until the real table is back.
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kKXHandleSuite, kHandleSuiteVersion, &kOther), 0);
    EXPECT_EQ(ML::RegisterFXKOTASuites(), 0);
    EXPECT_EQ(AcquireHandleSuite(), &kOther);
    // Restores the real table for the tests that follow. The two checks before it are non-fatal,
    // so this line is reached even when they fail.
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kKXHandleSuite, kHandleSuiteVersion, suite), 0);
}

// A plug-in library from disk, driven the way the host drives one: an in-data record and its entry point.
class CallbackEffect : public ::testing::Test
{
protected:
    // Both steps must precede the plug-in's call: it acquires the handle suite and also reads an
    // entry of the multiply table.
    void SetUp() override
    {
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        ASSERT_EQ(ML::InitFX40Tables(), 0);
        mLibrary = zumcore::system::Library::Open(VANTREL_TEST_CALLBACK_EFFECT);
        ASSERT_TRUE(mLibrary.IsOpen()) << mLibrary.ErrorText();
        mEntry = reinterpret_cast<KX_EffectEntryPoint>(mLibrary.Symbol(KX_EFFECT_ENTRY_POINT_NAME));
        ASSERT_NE(mEntry, nullptr);
    }
    void TearDown() override { ML::DisposeFX40Tables(); }

    zumcore::system::Library mLibrary;
    KX_EffectEntryPoint mEntry = nullptr;
};

TEST_F(CallbackEffect, UsesTheHandleSuiteAndTheUtilityCallbacks)
{
    // Taken after the fixture has built the lookup tables, so their handles are part of the
    // baseline and only a handle the plug-in leaves behind changes the count.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    ML::FXInData inData;
    KX_OutData outData{};
    CallbackProbe probe{};
    // Makes unwritten fields visible: the signed integers read -1 and the double is a NaN, which
    // equals nothing. With zeros, a result code the plug-in never stored would look like success.
    std::memset(&probe, 0xFF, sizeof(probe));

    ASSERT_EQ(mEntry(KX_Cmd_GLOBAL_SETUP, inData.GetInData(), &outData, nullptr, nullptr, &probe), KX_Err_NONE);

    EXPECT_EQ(probe.acquire_result, kLDErr_None);
    EXPECT_EQ(probe.release_result, kLDErr_None);
    EXPECT_EQ(probe.size_after_new, 64);
    EXPECT_EQ(probe.resize_result, 0);
    EXPECT_EQ(probe.size_after_resize, 128);
    EXPECT_EQ(probe.first_byte_after_resize, 0x5A) << "a resize keeps the block's contents";
    EXPECT_EQ(probe.resize_null_result, KX_Err_BAD_ARGUMENT);
    // The plug-in created one handle, resized it and disposed of it, so the count must be back
    // where it began.
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kKXHandleSuite, kHandleSuiteVersion), 0);

    EXPECT_EQ(probe.host_id_result, KX_Err_NONE);
    EXPECT_EQ(probe.host_id, ML::kFX40HostID);
    EXPECT_EQ(probe.mult_result, KX_Err_NONE);
    // 128 * 255 = 32640; adding 127 and dividing by 255 gives 128.
    EXPECT_EQ(probe.mult_128_255, 128);
    EXPECT_EQ(probe.lookup_result, KX_Err_NONE);
    // The plug-in evaluated the function at 0.5, whose square is the 0.25 here; the result is
    // about 0.506.
    EXPECT_DOUBLE_EQ(probe.gaussian_at_half, 1.0 - (1.0 - std::exp(-2.378 * 0.25)) * 1.102);
    EXPECT_STREQ(probe.formatted, "42:ok:5.0");
}

// A module made from the plug-in file, as the effect plug-in module is.
class FileModule final : public ML::IFXEffectModule
{
public:
    explicit FileModule(zumcore::classref::InterfaceRef<ML::PluginImpl> inPlugin) : mPlugin(std::move(inPlugin)) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IFXEffectModule>(this, inIID);
    }
    KX_Handle GetGlobalDataHandle() const override { return nullptr; }
    zumcore::utility::ImmutableString GetMatchName() const override
    {
        return zumcore::utility::ImmutableString("FX.Test Callbacks");
    }
    zumcore::classref::InterfaceRef<ML::IPlugin> GetPlugin() const override
    {
        return zumcore::classref::InterfaceRef<ML::IPlugin>(mPlugin);
    }
    // Goes through the same plug-in object that GetPlugin returns, so path and library handle
    // describe one file.
    std::shared_ptr<VSB::Module> GetLoadedLibrary() const override { return mPlugin->Load(); }

private:
    zumcore::classref::InterfaceRef<ML::PluginImpl> mPlugin;
};

TEST(PlatformData, PathAndLibraryOfThePluginBehindTheReference)
{
    auto plugin = ML::PluginImpl::Create(VANTREL_TEST_CALLBACK_EFFECT);
    ML::FXEffectModuleRef module(zumcore::classref::MakeShared<FileModule>(plugin));
    ML::FXEffectReference effect;
    // Ties the module to the reference for as long as this object lives; the path and library
    // queries below find the plug-in through it.
    const ML::FXEffectReference::CallScope call(&effect, module);

    std::array<char, 4096> path;
    path.fill('#');
    ASSERT_EQ(ML::FX40CB_get_platform_data(effect.AsProgressInfo(), KX_PlatformData_PLUGIN_PATH, path.data()),
              KX_Err_NONE);
    EXPECT_EQ(std::string(path.data()), std::string(VANTREL_TEST_CALLBACK_EFFECT));
    // Refilled so that the second query cannot pass on the text left by the first.
    path.fill('#');
    ASSERT_EQ(ML::FX40CB_get_platform_data(effect.AsProgressInfo(), KX_PlatformData_PLUGIN_PATH_ALT, path.data()),
              KX_Err_NONE);
    EXPECT_EQ(std::string(path.data()), std::string(VANTREL_TEST_CALLBACK_EFFECT));

    void* handle = nullptr;
    ASSERT_EQ(ML::FX40CB_get_platform_data(effect.AsProgressInfo(), KX_PlatformData_LIBRARY_HANDLE, &handle),
              KX_Err_NONE);
    // Loading again must give the same native module as the one the callback reported.
    EXPECT_EQ(handle, plugin->Load()->GetNativeModule());
    EXPECT_NE(handle, nullptr);

    // Starts as its own address, which no window can have, so the comparison fails if the callback
    // writes nothing, even when the main window is null.
    void* window = &window;
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, KX_PlatformData_MAIN_WINDOW, &window), KX_Err_NONE);
    EXPECT_EQ(window, ML::GetMainWindow());
}

TEST(PlatformData, RefusesWhatItCannotAnswerAndWritesNothingWithoutAPlugin)
{
    // A factory that knows no module, and a reference outside any call.
    const ML::FXModuleFinder previous = ML::InstallFXModuleFinder([](int32_t) { return ML::FXEffectModuleRef(); });
    // No CallScope surrounds it, unlike in the test above, so it leads to no module.
    ML::FXEffectReference lonely;
    alignas(ML::FXEffectReference) std::array<unsigned char, sizeof(ML::FXEffectReference)> stray{};
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());

    std::array<char, 16> buffer;
    buffer.fill('#');
    // With no plug-in to describe, the callback reports success yet leaves the buffer alone. A
    // caller must therefore preset the buffer to tell an answer from silence.
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, KX_PlatformData_PLUGIN_PATH, buffer.data()), KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_get_platform_data(lonely.AsProgressInfo(), KX_PlatformData_PLUGIN_PATH, buffer.data()),
              KX_Err_NONE);
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, KX_PlatformData_LIBRARY_HANDLE, buffer.data()), KX_Err_NONE);
    EXPECT_EQ(buffer[0], '#');

    // Bad markers are an error, unlike a null or unattached reference, which counts as having no
    // plug-in.
    EXPECT_EQ(ML::FX40CB_get_platform_data(strayRef, KX_PlatformData_PLUGIN_PATH, buffer.data()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, 3, buffer.data()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, 5, buffer.data()), KX_Err_BAD_ARGUMENT);
    // A null output is refused even for a query that needs no reference.
    EXPECT_EQ(ML::FX40CB_get_platform_data(nullptr, KX_PlatformData_MAIN_WINDOW, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(buffer[0], '#');
    // The finder is process-wide, so the earlier one goes back for other tests. The checks above
    // are all non-fatal, which ensures this line runs.
    ML::InstallFXModuleFinder(previous);
}

} // namespace
