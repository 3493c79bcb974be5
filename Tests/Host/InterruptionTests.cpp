// vantrel-host killed part-way through writing its caches or its output: the files it leaves are whole or absent,
// an earlier output keeps its bytes, and the next run renders as if nothing had happened. The host is stopped at
// the step by a preloaded library and told of nothing; the test kills it once that library reports it there.

#include "Host/HostFixture.h"
#include "Importer/TestClips.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using hosttests::HostRun;
using hosttests::Quoted;
using hosttests::ReadFile;
namespace fs = std::filesystem;

const fs::path kHold = VANTREL_HOST_TEST_HOLD;
const fs::path kSamples = VANTREL_HOST_SAMPLES;
constexpr const char* kInvert = "Invert";
constexpr const char* kKept = "an earlier render";
constexpr const char* kHeld = "held\n";

/// Where the host is stopped.
struct HoldPoint
{
    const char* mStep; ///< "write" (half of a write done) or "rename"
    const char* mName; ///< text that the file's path contains
    bool mCachesExist; ///< an earlier run made the caches, and a newer plug-in makes this one replace them
};

class InterruptionTest : public hosttests::RenderToFolderTest
{
protected:
    void SetUp() override
    {
        RenderToFolderTest::SetUp();
        mPlugins = mState / "plugins";
        fs::create_directories(mPlugins);
        // A copy of the plug-in of its own, which the test may make newer than the caches.
        for (const char* extension : {".so", ".tarl.json"})
            fs::copy_file(kSamples / (std::string(kInvert) + extension), mPlugins / (std::string(kInvert) + extension));
        testclips::WriteClip(mInput, {.mWidth = 24, .mHeight = 10, .mFrames = 6});
    }

    /// The render, without the state folder that each way of running the host adds.
    std::vector<std::string> RenderWords() const
    {
        return {"render",    mInput.string(),
                "-o",        (mOutputs / "out.mkv").string(),
                "--plugins", mPlugins.string(),
                "--effect",  "FX.Sample Invert",
                "--threads", "2"};
    }
    std::string RenderArguments() const
    {
        std::string line;
        for (const std::string& word : RenderWords())
            line += Quoted(word) + " ";
        return line;
    }

    /// Starts the host with the library that stops it at inPoint, waits until it is stopped there and kills it;
    /// false when the host ended before it came there.
    bool RunUntilKilledAt(const HoldPoint& inPoint)
    {
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0 || ::fcntl(report[1], F_SETFD, 0) != 0)
            return false;
        std::vector<std::string> words = RenderWords();
        words.insert(words.end(), {"--state", mState.string()});
        const pid_t child =
            hosttests::StartHost(std::move(words),
                                 {"LD_PRELOAD=" + kHold.string(), std::string("HOLD_STEP=") + inPoint.mStep,
                                  std::string("HOLD_NAME=") + inPoint.mName, "HOLD_FD=" + std::to_string(report[1]),
                                  // The sanitizer's run-time cannot come first with a library
                                  // preloaded; a killed process reports no leaks.
                                  "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"},
                                 mState / "held-stderr.txt");
        ::close(report[1]);
        if (child < 0)
        {
            ::close(report[0]);
            return false;
        }
        // Either the report, or the end of the pipe when the host ends without coming to the step.
        char line[sizeof "held\n"] = {};
        const ssize_t read = ::read(report[0], line, sizeof line - 1);
        ::close(report[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        return read > 0 && std::string(line) == kHeld && WIFSIGNALED(status);
    }

    /// Every JSON file of the state folder reads as JSON.
    void ExpectWholeCaches() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(mState))
        {
            if (entry.path().extension() == ".json")
            {
                EXPECT_TRUE(nlohmann::json::accept(ReadFile(entry.path()))) << entry.path();
            }
        }
    }

    /// The names in the state folder of the temporaries that replace its caches.
    std::vector<std::string> CacheTemporaries() const { return hosttests::SortedNames(mState, ".json.tmp."); }

    fs::path mPlugins;
};

TEST_F(InterruptionTest, AKilledRunLeavesCachesAndOutputWholeAndTheNextRunRenders)
{
    const HoldPoint points[] = {
        {"write", ".json.tmp.", false}, {"write", ".json.tmp.", true},      {"rename", ".json.tmp.", false},
        {"rename", ".json.tmp.", true}, {"write", "out.mkv.partial", true}, {"rename", "out.mkv.partial", true},
    };
    const fs::path output = mOutputs / "out.mkv";
    // What is not a killed run's temporary stays: one of a process that runs (this one), and a name that only
    // looks like one (4194305 is above any process ID the system hands out).
    const std::vector<std::string> others = {"cache.json.tmp." + std::to_string(::getpid()) + ".0",
                                             "notes.json.tmp.4194305.1x"};
    for (const std::string& name : others)
        std::ofstream(mState / name) << kKept;
    for (const HoldPoint& point : points)
    {
        const std::string where = std::string(point.mStep) + " " + point.mName + (point.mCachesExist ? ", again" : "");
        fs::remove_all(mOutputs);
        fs::create_directories(mOutputs);
        for (const fs::directory_entry& entry : fs::directory_iterator(mState))
            if (entry.path().extension() == ".json")
                fs::remove(entry.path());
        if (point.mCachesExist)
        {
            const HostRun first = RunHost(RenderArguments());
            ASSERT_EQ(first.mExitCode, 0) << where << ": " << first.mErrors;
            // A plug-in newer than the caches that describe it has them replaced.
            fs::last_write_time(mPlugins / (std::string(kInvert) + ".so"),
                                fs::file_time_type::clock::now() + std::chrono::hours(1));
        }
        std::ofstream(output) << kKept;

        ASSERT_TRUE(RunUntilKilledAt(point))
            << where << ": the host did not stop there: " << ReadFile(mState / "held-stderr.txt");
        EXPECT_EQ(ReadFile(output), kKept) << where;
        ExpectWholeCaches();

        const HostRun next = RunHost(RenderArguments());
        EXPECT_EQ(next.mExitCode, 0) << where << ": " << next.mErrors;
        EXPECT_EQ(CacheTemporaries(), others) << where << ": the killed run's temporary is left, or another went";
        EXPECT_NE(ReadFile(output), kKept) << where;
        EXPECT_EQ(Outputs(), std::vector<std::string>{"out.mkv"}) << where;
        ExpectWholeCaches();
        const HostRun list = RunHost("list --json --plugins " + Quoted(mPlugins));
        EXPECT_EQ(list.mExitCode, 0) << where << ": " << list.mErrors;
        EXPECT_NE(list.mOutput.find("FX.Sample Invert"), std::string::npos) << where << ": " << list.mOutput;
    }
}

} // namespace
