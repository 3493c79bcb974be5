/*
 * Runs the scanning helper as two real processes over one state folder and checks that both report
 * the same modules. The test builds a folder of good and broken plug-ins, works out the lines it
 * expects, and starts both helpers before waiting for either. Each writes its standard output to
 * its own file, which is read back once the process has ended. A third, lone run then shows by its
 * load count how much the cache spared.
 */
#include "PluginLoader/LoaderFixture.h"

#include "Platform/System/Files.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <sstream>
#include <sys/wait.h>

using namespace LoaderTest;

extern char** environ;

namespace {

using TwoProcesses = LoaderFixture;

struct HelperRun
{
    pid_t mPid = -1;
    std::filesystem::path mOutput;
};

HelperRun StartHelper(const std::filesystem::path& inState, const std::filesystem::path& inPlugins,
                      const std::filesystem::path& inOutput)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens the file itself as its standard output, so the parent has no pipe to drain
    // while two helpers run.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, inOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string helper = VANTREL_TEST_SCAN_HELPER;
    std::string state = inState.string();
    std::string plugins = inPlugins.string();
    char* argv[] = {const_cast<char*>(helper.c_str()), state.data(), plugins.data(), nullptr};
    HelperRun run{-1, inOutput};
    const int error = posix_spawn(&run.mPid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    return run;
}

/// The helper's output lines once it ended well.
std::vector<std::string> Finish(const HelperRun& inRun)
{
    // Waiting comes before reading, since the output is complete only when the process has ended.
    int status = 0;
    EXPECT_EQ(::waitpid(inRun.mPid, &status, 0), inRun.mPid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines;
    std::istringstream text(zumcore::system::ReadFileContents(inRun.mOutput).value_or(""));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

// Drops the load count, which can vary with how far the other process had filled the cache. The
// list is taken by value, so the caller can still read that count.
std::vector<std::string> ModuleLines(std::vector<std::string> inLines)
{
    std::erase_if(inLines, [](const std::string& inLine) { return inLine.starts_with("loaded "); });
    return inLines;
}

} // namespace

TEST_F(TwoProcesses, ScanOneStateFolderAtOnceColdAndWarm)
{
    for (int i = 0; i < 12; ++i)
    {
        const std::string name = "effect" + std::to_string(i);
        AddPlugin(name, Sidecar({EffectList("FX." + name + ".A"), EffectList("FX." + name + ".B")}));
    }
    AddPlugin("volatile", Sidecar({EffectList("FX.Volatile", R"("flags": 1)")}));
    AddPlugin("noentry", Sidecar({EffectList("FX.NoEntry")}), kPlainLibrary);
    AddPlugin("badjson", "[");
    std::filesystem::resize_file(AddPlugin("truncated", Sidecar({EffectList("FX.Truncated")})), 100);

    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
        for (const char* list : {".A", ".B"})
        {
            expected.push_back("effect FX.effect" + std::to_string(i) + list);
            expected.push_back("gpu FX.effect" + std::to_string(i) + list);
        }
    // The library without an entry point is expected under gpu alone; the bad sidecar and the
    // cut-off library yield no line.
    for (const char* line : {"effect FX.Volatile", "gpu FX.NoEntry", "gpu FX.Volatile"})
        expected.push_back(line);
    // Lines are compared in byte order, where effect10 comes before effect2, not in the order
    // built above.
    std::sort(expected.begin(), expected.end());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "cold" : "warm");
        const HelperRun first = StartHelper(mState, mPlugins, mRoot / "first.txt");
        const HelperRun second = StartHelper(mState, mPlugins, mRoot / "second.txt");
        EXPECT_EQ(ModuleLines(Finish(first)), expected);
        EXPECT_EQ(ModuleLines(Finish(second)), expected);
    }

    // Whatever order the two processes wrote in, the cache now serves every file but the volatile one.
    const std::vector<std::string> warm = Finish(StartHelper(mState, mPlugins, mRoot / "third.txt"));
    EXPECT_EQ(ModuleLines(warm), expected);
    EXPECT_EQ(warm.back(), "loaded 1");
}
