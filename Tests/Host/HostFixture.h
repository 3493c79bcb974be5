#pragma once
// vantrel-host run as a separate process, the way a user runs it, with a state folder of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hosttests {

namespace fs = std::filesystem;

inline const fs::path kHost = VANTREL_HOST;
// A sanitizer build's own fault handlers would end the host where its guard should report the plug-in.
inline constexpr const char* kSanitizerOptions = "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1 "
                                                 "TSAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1 ";

struct HostRun
{
    int mExitCode = -1;
    std::string mOutput;
    std::string mErrors;
};

inline std::string ReadFile(const fs::path& inPath)
{
    std::ifstream file(inPath);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

/// The path in single quotes, as one word of the host's command line.
inline std::string Quoted(const fs::path& inPath)
{
    return "'" + inPath.string() + "'";
}

/// Starts the host with inWords after its name, this process's environment with inSettings ("NAME=VALUE") put
/// over it, and its standard error going to inErrors; -1 when it cannot start. The caller waits for it.
inline pid_t StartHost(std::vector<std::string> inWords, std::vector<std::string> inSettings, const fs::path& inErrors)
{
    for (char** variable = environ; *variable; ++variable)
    {
        const std::string_view setting(*variable);
        const std::string_view name = setting.substr(0, setting.find('=') + 1);
        bool replaced = false;
        for (const std::string& own : inSettings)
            replaced = replaced || own.starts_with(name);
        if (!replaced)
            inSettings.emplace_back(setting);
    }
    inWords.insert(inWords.begin(), kHost.string());
    const auto pointers = [](std::vector<std::string>& inTexts) {
        std::vector<char*> list;
        list.reserve(inTexts.size() + 1);
        for (std::string& text : inTexts)
            list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> arguments = pointers(inWords);
    std::vector<char*> environment = pointers(inSettings);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, inErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, kHost.c_str(), &files, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? child : -1;
}

/// The names in inFolder that contain inPart (all of them when empty), in order.
inline std::vector<std::string> SortedNames(const fs::path& inFolder, std::string_view inPart = {})
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(inFolder))
        if (entry.path().filename().string().find(inPart) != std::string::npos)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A state folder of the test's own, removed afterwards.
class HostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mState = fs::temp_directory_path() / ("vantrel-host-test-" + std::to_string(::getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(mState);
        fs::create_directories(mState);
    }
    void TearDown() override { fs::remove_all(mState); }

    /// Runs the host with the arguments; inShellPrefix comes first in the shell's command line, for limits
    /// and environment variables.
    HostRun RunHost(const std::string& inArguments, const std::string& inShellPrefix = "")
    {
        const fs::path errors = mState / "stderr.txt";
        const std::string command = inShellPrefix + kSanitizerOptions + ("'" + kHost.string()) + "' " + inArguments +
                                    " --state '" + mState.string() + "' 2>'" + errors.string() + "'";
        HostRun run;
        FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        if (!pipe)
            return run;
        char buffer[4096];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.mOutput.append(buffer, read);
        const int status = ::pclose(pipe);
        run.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.mErrors = ReadFile(errors);
        return run;
    }

    std::string ScanLog() { return ReadFile(mState / "vantrel-host.log"); }

    fs::path mState;
};

/// A render of an input clip (made by the test at mInput) into an output folder of its own, both in the state
/// folder.
class RenderToFolderTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        mInput = mState / "input.mkv";
        mOutputs = mState / "outputs";
        fs::create_directories(mOutputs);
    }

    /// The names in the output folder.
    std::vector<std::string> Outputs() const { return SortedNames(mOutputs); }

    fs::path mInput;
    fs::path mOutputs;
};

} // namespace hosttests
