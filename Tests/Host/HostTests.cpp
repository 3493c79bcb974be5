// vantrel-host list, run as a separate process the way a user runs it.

#include "Host/HostFixture.h"
#include "Importer/TestClips.h"

#include <unistd.h>

namespace {

using hosttests::HostRun;
using hosttests::HostTest;
namespace fs = std::filesystem;

const fs::path kPlugins = VANTREL_HOST_TEST_PLUGINS;
const fs::path kBadPlugins = VANTREL_HOST_TEST_BAD_PLUGINS;

// In the project's terms: the layer's "own layer" default (-1 to the plug-in) is 0xFFFFFFFE, the colour packs 16 bits
// a channel (opaque red), and the point's default is a fraction of the layer (the plug-in gave percent).
constexpr const char* kEveryTypeListing = R"(FX.Test Every Type
  title: Every Type
  kind: effect
  file: PLUGINS/EveryType.so
  parameter "Other Layer": layer, range 0 to 4294967295, default 4294967294
  parameter "Amount": slider, range -10 to 90, default 25
  parameter "Mix": fixed slider, range -2 to 2, default 0.5
  parameter "Direction": angle, range -32768 to 32767, default 45
  parameter "Enabled": checkbox, range false to true, default true
  parameter "Tint": color, range 0 to 18446744073709551615, default 18446744069414584320
  parameter "Centre": point, range -1.7976931348623157e+308:-1.7976931348623157e+308 to 1.7976931348623157e+308:1.7976931348623157e+308, default 0.5:0.25
  parameter "Quality": popup, range 0 to 2, default 1
  parameter "Advanced": group start, range false to false, default false
  parameter "Softness": float slider, range 0 to 1, default 0.25
  parameter "Note": no data, range false to false, default false
  parameter "Advanced End": group end, range false to false, default false
  parameter "Reset All": button, range false to true, default false
  parameter "Offset": timecode, range -2147483648 to 2147483647, default 12
FX.Test One Slider
  title: One Slider
  kind: effect
  file: PLUGINS/EveryType.so
  parameter "Steps": slider, range 1 to 8, default 3
)";

TEST_F(HostTest, ListsEveryEffectOfALibraryWithEveryParameterType)
{
    const HostRun run = RunHost("list --plugins '" + kPlugins.string() + "'");
    EXPECT_EQ(run.mExitCode, 0) << run.mErrors;
    EXPECT_EQ(run.mErrors, "");
    std::string expected = kEveryTypeListing;
    expected.replace(expected.find("PLUGINS"), 7, kPlugins.string());
    expected.replace(expected.find("PLUGINS"), 7, kPlugins.string());
    EXPECT_EQ(run.mOutput, expected);
}

TEST_F(HostTest, ASecondRunListsTheSameWithoutLoadingALibraryToDiscover)
{
    const std::string arguments = "list --json --plugins '" + kPlugins.string() + "'";
    const HostRun first = RunHost(arguments);
    const HostRun second = RunHost(arguments);
    EXPECT_EQ(first.mExitCode, 0) << first.mErrors;
    EXPECT_EQ(second.mExitCode, 0) << second.mErrors;
    EXPECT_NE(first.mOutput.find("\"matchName\": \"FX.Test One Slider\""), std::string::npos) << first.mOutput;
    EXPECT_EQ(second.mOutput, first.mOutput);
    EXPECT_EQ(ScanLog(), "scan: files 1, skipped 0, libraries loaded 1, modules 2, from cache 0\n"
                         "scan: files 1, skipped 0, libraries loaded 0, modules 2, from cache 2\n");
}

TEST_F(HostTest, APlugInThatCrashesInSetUpIsReportedAndTheOthersStillList)
{
    const HostRun run = RunHost("list --plugins '" + kBadPlugins.string() + "' --plugins '" + kPlugins.string() + "'");
    // The factory refuses the effect, so there is nothing of it to list; the crash is reported by name.
    EXPECT_EQ(run.mExitCode, 0) << run.mErrors;
    EXPECT_NE(run.mErrors.find("plug-in crashed: FXVideoFilter \"Crashes\", selector 1"), std::string::npos)
        << run.mErrors;
    EXPECT_EQ(run.mOutput.find("FX.Test Crashes"), std::string::npos) << run.mOutput;
    EXPECT_NE(run.mOutput.find("parameter \"Steps\": slider, range 1 to 8, default 3"), std::string::npos)
        << run.mOutput;
    EXPECT_TRUE(fs::exists(mState / "Plugin Loading.log"));
}

TEST_F(HostTest, BadUsageAndFailuresHaveTheirExitCodes)
{
    struct Case
    {
        const char* mArguments;
        int mExitCode;
        const char* mMessage;
    };
    const Case cases[] = {
        {"", 2, "A subcommand is required"},
        {"render in.mp4", 2, "-o OUTPUT or --discard"},
        {"list --plugins /no/such/folder", 2, "/no/such/folder"},
    };
    for (const Case& testCase : cases)
    {
        const HostRun run = RunHost(testCase.mArguments);
        EXPECT_EQ(run.mExitCode, testCase.mExitCode) << testCase.mArguments;
        EXPECT_NE(run.mErrors.find(testCase.mMessage), std::string::npos) << testCase.mArguments << ": " << run.mErrors;
    }

    // A plug-in folder that is there but cannot be read fails as an input that cannot be read does. Root reads
    // every folder, so as root the host runs without that power.
    const fs::path locked = mState / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    const std::string unprivileged =
        ::geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search env " : "";
    testclips::WriteClip(mState / "in.mkv", {.mWidth = 8, .mHeight = 6, .mFrames = 2});
    for (const std::string& command : {std::string("list"), "render '" + (mState / "in.mkv").string() + "' --discard"})
    {
        const HostRun run = RunHost(command + " --plugins '" + locked.string() + "'", unprivileged);
        EXPECT_EQ(run.mExitCode, 1) << command;
        EXPECT_NE(run.mErrors.find(locked.string() + " cannot be read"), std::string::npos)
            << command << ": " << run.mErrors;
    }
    fs::permissions(locked, fs::perms::owner_all);
}

} // namespace
