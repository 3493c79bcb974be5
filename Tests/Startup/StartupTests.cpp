// Module start-up and shut-down: what the count does, what the first start registers, what the last stop
// releases, and what an exception halfway leaves.

#include "FailingAllocation.h"

#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Graphics/TextEngine.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXVideoFilterArbitraryData.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/ModuleStartup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

using zumcore::classref::CreateClassInstanceRef;
using zumcore::classref::InterfaceRef;

const std::string kStation = "ML.VideoFilterNotifierStation";

/// Whether the module's station exists: registering a taken name fails. Leaves things as they were.
bool StationExists()
{
    if (zumcore::messaging::RegisterStation(kStation, zumcore::messaging::kObserveStation_Weakly))
    {
        zumcore::messaging::DisposeStation(kStation);
        return false;
    }
    return true;
}

/// Whether the text engine lays out a title, which it does only while someone's start of it is in force.
bool TextEngineRuns()
{
    KRXWrapper::TextDocument text;
    text.text = u"Title";
    const MF::BinaryData document = text.Flatten();
    KRXWrapper::DocumentRenderInfoWrapper info;
    return KRXWrapper::GetCachedRenderDocumentInfo(document.GetData(), document.GetSize(), true,
                                                   KRXWrapper::kRenderInfoCache_None, info);
}

bool EffectFactoryRegisteredWithLoader()
{
    const auto factories = ML::GetPluginModuleFactories();
    return std::any_of(factories.begin(), factories.end(), [](const ML::RegisteredPluginModuleFactory& inEntry) {
        return inEntry.mID == ML::FXVideoFilterFactory::kIID && inEntry.mFactory;
    });
}

/// Each test leaves the module stopped.
class ModuleStartup : public testing::Test
{
protected:
    void TearDown() override
    {
        while (ML::GetModuleStartCount() > 0)
            ML::Vantrel::Shutdown();
    }
};

TEST_F(ModuleStartup, OnlyTheFirstStartBuildsAndOnlyTheLastStopReleases)
{
    ASSERT_EQ(ML::GetModuleStartCount(), 0u);
    EXPECT_EQ(ML::Vantrel::Initialize(), 0);
    const uint8_t* tables = ML::GetFX40MultTable();
    ASSERT_NE(tables, nullptr);
    EXPECT_TRUE(StationExists());
    EXPECT_TRUE(EffectFactoryRegisteredWithLoader());

    EXPECT_EQ(ML::Vantrel::Initialize(), 0);
    EXPECT_EQ(ML::GetModuleStartCount(), 2u);
    EXPECT_EQ(ML::GetFX40MultTable(), tables) << "a second start builds nothing again";

    EXPECT_EQ(ML::Vantrel::Shutdown(), 0);
    EXPECT_EQ(ML::GetModuleStartCount(), 1u);
    EXPECT_NE(ML::GetFX40MultTable(), nullptr);
    EXPECT_TRUE(StationExists());

    EXPECT_EQ(ML::Vantrel::Shutdown(), 0);
    EXPECT_EQ(ML::GetModuleStartCount(), 0u);
    EXPECT_EQ(ML::GetFX40MultTable(), nullptr);
    EXPECT_FALSE(StationExists());
    EXPECT_TRUE(EffectFactoryRegisteredWithLoader()) << "the loader's registration outlives the stop";

    EXPECT_EQ(ML::Vantrel::Initialize(), 0);
    EXPECT_NE(ML::GetFX40MultTable(), nullptr) << "a start after the last stop builds again";
    EXPECT_TRUE(StationExists());
}

TEST_F(ModuleStartup, GraphicsRunFromTheFirstStartToTheLastStop)
{
    ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    EXPECT_TRUE(ML::GetGraphicsTransformCallback());
    EXPECT_TRUE(BE::GetGraphicsTransformOperatorFactory());
    EXPECT_TRUE(TextEngineRuns());
    ASSERT_EQ(ML::Vantrel::Shutdown(), 0);
    EXPECT_FALSE(ML::GetGraphicsTransformCallback());
    EXPECT_FALSE(BE::GetGraphicsTransformOperatorFactory());
    EXPECT_FALSE(TextEngineRuns());
}

/// Exit codes of the child below: which expectation failed.
enum TextEngineStep : int
{
    kTextEngine_Fine = 0,
    kTextEngine_NotStartedAfterFalse,
    kTextEngine_StoppedWhileStarted,
    kTextEngine_StillRunningAfterLastStop,
    kTextEngine_StartedDespiteOverride,
    kTextEngine_OwnersStartUndone,
};

TextEngineStep SkipTheTextEngineFromTheNextStartOn()
{
    if (ML::Vantrel::PreInitializeOverride(false) != 0)
        return kTextEngine_NotStartedAfterFalse;
    ML::Vantrel::Initialize();
    if (!TextEngineRuns())
        return kTextEngine_NotStartedAfterFalse;

    // Asked for while started: nothing changes until the count is back at zero.
    if (ML::Vantrel::PreInitializeOverride(true) != 0)
        return kTextEngine_StoppedWhileStarted;
    ML::Vantrel::Initialize();
    ML::Vantrel::Shutdown();
    if (!TextEngineRuns())
        return kTextEngine_StoppedWhileStarted;
    ML::Vantrel::Shutdown();
    if (TextEngineRuns())
        return kTextEngine_StillRunningAfterLastStop;

    ML::Vantrel::Initialize();
    if (TextEngineRuns())
        return kTextEngine_StartedDespiteOverride;
    ML::Vantrel::Shutdown();

    // The application that asked runs the engine itself: a start and stop of the module that did not start it
    // must not take the application's start away.
    KRXWrapper::Initialize();
    ML::Vantrel::Initialize();
    ML::Vantrel::Shutdown();
    if (!TextEngineRuns())
        return kTextEngine_OwnersStartUndone;
    return kTextEngine_Fine;
}

TEST_F(ModuleStartup, AnOverrideBeforeTheStartLeavesTheTextEngineToTheApplication)
{
    // The override lasts as long as the process, so it is tried in a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the child process that exits runs the test alone
    EXPECT_EXIT(std::exit(SkipTheTextEngineFromTheNextStartOn()), testing::ExitedWithCode(kTextEngine_Fine), "");
}

TEST_F(ModuleStartup, AStopWithoutAStartChangesNothing)
{
    EXPECT_EQ(ML::Vantrel::Shutdown(), 0);
    EXPECT_EQ(ML::GetModuleStartCount(), 0u);
    // Had the count wrapped below zero, this start would have skipped the first start's work.
    ML::Vantrel::Initialize();
    EXPECT_EQ(ML::GetModuleStartCount(), 1u);
    EXPECT_NE(ML::GetFX40MultTable(), nullptr);
}

TEST_F(ModuleStartup, TheClassFactoryAnswersForTheModuleAndKeepsAnsweringAfterTheStop)
{
    ML::Vantrel::Initialize();
    // The effect factory is the one the loader holds; the central factory is new for every request.
    const auto effectFactory = ML::FXVideoFilterFactory::Instance();
    EXPECT_EQ(ML::FXVideoFilterFactory::Instance().Get(), effectFactory.Get());
    const auto loaderFactories = ML::GetPluginModuleFactories();
    const auto registered = std::find_if(
        loaderFactories.begin(), loaderFactories.end(),
        [](const ML::RegisteredPluginModuleFactory& inEntry) { return inEntry.mID == ML::FXVideoFilterFactory::kIID; });
    ASSERT_NE(registered, loaderFactories.end());
    EXPECT_EQ(registered->mFactory.GetObject(), effectFactory.GetObject());

    const InterfaceRef<ML::IVideoFilterFactory> first(CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    const InterfaceRef<ML::IVideoFilterFactory> second(CreateClassInstanceRef(ML::kVideoFilterFactoryClassGuid));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.GetObject(), second.GetObject());

    ML::Vantrel::Shutdown();
    const InterfaceRef<BE::IVideoFilterArbData> data(CreateClassInstanceRef(ML::kFXVideoFilterArbitraryDataClassID));
    EXPECT_TRUE(data) << "class registrations outlive the stop";
    const InterfaceRef<BE::IVideoFilter> instance(CreateClassInstanceRef(ML::kFXVideoFilterClassID));
    ASSERT_TRUE(instance) << "an effect instance, bound to no module yet";
    EXPECT_NE(InterfaceRef<BE::IVideoFilter>(CreateClassInstanceRef(ML::kFXVideoFilterClassID)).GetObject(),
              instance.GetObject());
    EXPECT_EQ(ML::FXVideoFilterFactory::Instance().Get(), effectFactory.Get());
}

TEST_F(ModuleStartup, RepeatedStopAndRestartLeakNoHandles)
{
    ML::Vantrel::Initialize();
    ML::Vantrel::Shutdown();
    const size_t live = ML::Memory::GetLiveHandleCount();
    for (int round = 0; round < 5; ++round)
    {
        ML::Vantrel::Initialize();
        ML::Vantrel::Initialize();
        ML::Vantrel::Shutdown();
        ML::Vantrel::Shutdown();
    }
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), live);
}

TEST_F(ModuleStartup, AnExceptionAnywhereInTheStartLeavesTheModuleStopped)
{
    // Fails each allocation of the start in turn, until one start needs no more than were allowed.
    for (long allowed = 0;; ++allowed)
    {
        StartupTest::FailAllocationAfter(allowed);
        bool threw = false;
        try
        {
            ML::Vantrel::Initialize();
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        const bool failed = StartupTest::AllocationFailed();
        StartupTest::FailAllocationAfter(-1);
        if (threw)
        {
            ASSERT_EQ(ML::GetModuleStartCount(), 0u) << "after a failure at allocation " << allowed;
            // Nothing to undo: the next start runs every step again.
            ML::Vantrel::Shutdown();
            continue;
        }
        EXPECT_EQ(ML::GetModuleStartCount(), 1u);
        if (!failed)
        {
            // The start allocates in each of its steps; failing only a handful would leave most untried.
            EXPECT_GT(allowed, 10);
            break;
        }
        // A step that contains its own failure has still started.
        ML::Vantrel::Shutdown();
    }
    EXPECT_NE(ML::GetFX40MultTable(), nullptr);
    EXPECT_TRUE(StationExists());
}

} // namespace
