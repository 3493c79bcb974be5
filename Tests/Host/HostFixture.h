#pragma once
// vantrel-host run as a separate process, the way a user runs it, with a state folder of the test's own.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

} // namespace hosttests
