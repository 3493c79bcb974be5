#include "Platform/Base/Logging.h"
#include "Platform/Core/InitializerRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace zumcore;
using config::DependencyNamePacket;
using config::InitializerRegistrar;
using config::InitializerRegistry;

namespace {

constexpr uint32_t kApplication = config::kInitializerContext_Application;

enum class Outcome
{
    Starts,
    Refuses,
    Throws,
};

// Entries that write what runs into one journal; they leave the registry with the fixture.
class InitializerRegistryTest : public ::testing::Test
{
protected:
    ~InitializerRegistryTest() override
    {
        InitializerRegistry::RunTerminators();
        mRegistrars.clear();
        logging::SetExceptionSink(std::move(mPreviousSink));
    }

    void Add(const std::string& inName, std::initializer_list<const char*> inDependencies = {},
             Outcome inOutcome = Outcome::Starts, uint32_t inFlags = kApplication)
    {
        std::array<DependencyNamePacket, config::kInitializerDependencyCount> dependencies{};
        size_t index = 0;
        for (const char* dependency : inDependencies)
            dependencies[index++].mName = dependency;
        mRegistrars.emplace_back(
            inName.c_str(), inFlags,
            [this, inName, inOutcome] {
                mJournal.push_back("start " + inName);
                if (inOutcome == Outcome::Throws)
                    throw std::runtime_error("start-up failed");
                return inOutcome == Outcome::Starts;
            },
            [this, inName] { mJournal.push_back("stop " + inName); },
            [this, inName] { mJournal.push_back("ready " + inName); }, dependencies);
    }

    std::vector<std::string> TakeJournal() { return std::exchange(mJournal, {}); }

    std::vector<std::string> mJournal;
    std::vector<std::string> mLoggedPlaces;
    std::list<InitializerRegistrar> mRegistrars;
    logging::ExceptionSink mPreviousSink = logging::SetExceptionSink(
        [this](const logging::ExceptionReport& inReport) { mLoggedPlaces.push_back(inReport.mPlace); });
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(InitializerRegistryTest, StartsInOrderAndStopsInReverse)
{
    Add("Core");
    Add("Renderer", {"Core"});
    Add("Vantrel");
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    EXPECT_EQ(TakeJournal(), (Journal{"start Core", "start Renderer", "start Vantrel", "ready Core", "ready Renderer",
                                      "ready Vantrel"}));

    // A second run starts only what is new.
    Add("Late");
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    EXPECT_EQ(TakeJournal(), (Journal{"start Late", "ready Late"}));

    InitializerRegistry::RunTerminators();
    EXPECT_EQ(TakeJournal(), (Journal{"stop Late", "stop Vantrel", "stop Renderer", "stop Core"}));

    // Stopped entries start again.
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    EXPECT_EQ(TakeJournal().size(), 8u);
}

TEST_F(InitializerRegistryTest, DependenciesStartFirstWhateverTheRegistrationOrder)
{
    Add("Effects", {"Frames", "Project"});
    Add("Frames", {"Project"});
    Add("Project");
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    EXPECT_EQ(TakeJournal(), (Journal{"start Project", "start Frames", "start Effects", "ready Project", "ready Frames",
                                      "ready Effects"}));
}

TEST_F(InitializerRegistryTest, OnlyEntriesForTheRunningContextStart)
{
    Add("Tool", {}, Outcome::Starts, config::kInitializerContext_CommandLineTool);
    Add("Everywhere", {}, Outcome::Starts, config::kInitializerContext_CommandLineTool | kApplication);
    Add("NeedsTool", {"Tool"});
    std::vector<std::string> failed;
    EXPECT_FALSE(InitializerRegistry::RunInitializers(kApplication, &failed));
    EXPECT_EQ(TakeJournal(), (Journal{"start Everywhere", "ready Everywhere"}));
    EXPECT_EQ(failed, (Journal{"NeedsTool"}));
}

TEST_F(InitializerRegistryTest, FailedStartUpIsNeverStoppedAndHoldsBackItsDependents)
{
    Add("Refuses", {}, Outcome::Refuses);
    Add("Throws", {}, Outcome::Throws);
    Add("NeedsRefuses", {"Refuses"});
    Add("NeedsMissing", {"Missing"});
    Add("Loop1", {"Loop2"});
    Add("Loop2", {"Loop1"});
    Add("Fine");
    std::vector<std::string> failed;
    EXPECT_FALSE(InitializerRegistry::RunInitializers(kApplication, &failed));
    EXPECT_EQ(TakeJournal(), (Journal{"start Refuses", "start Throws", "start Fine", "ready Fine"}));
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (Journal{"Loop1", "Loop2", "NeedsMissing", "NeedsRefuses", "Refuses", "Throws"}));
    EXPECT_EQ(mLoggedPlaces, (Journal{"Throws"}));

    // A failure is reported once, not again by every later run.
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    EXPECT_TRUE(TakeJournal().empty());

    InitializerRegistry::RunTerminators();
    EXPECT_EQ(TakeJournal(), (Journal{"stop Fine"}));
}

TEST_F(InitializerRegistryTest, DestroyedRegistrarLeavesTheRegistry)
{
    Add("Unloaded");
    Add("Stays");
    EXPECT_TRUE(InitializerRegistry::RunInitializers(kApplication));
    TakeJournal();
    mRegistrars.pop_front();
    InitializerRegistry::RunTerminators();
    EXPECT_EQ(TakeJournal(), (Journal{"stop Stays"}));
}
