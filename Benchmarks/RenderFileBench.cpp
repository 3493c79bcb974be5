// A whole render from the command line: the host inverting every frame of a 1080p H.264 clip without writing
// it, against the reference command line that decodes the same clip through an invert filter into nothing.
// Both are timed as whole processes, start-up included; the host's peak resident set is held to a limit.

#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Importer/VideoFileWriter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kFramesPerSecond = 24;
constexpr int32_t kFrameCount = 240;
/// Whole processes take seconds: a few runs give a steady median.
constexpr int kRuns = 5;
constexpr double kPeakMemoryLimitMB = 500;
constexpr double kKilobytesPerMB = 1024;
/// Edge of the squares of the texture, and the texture's amplitude, so that the encoder has detail to code.
constexpr int32_t kTextureCell = 8;
constexpr uint32_t kTextureLevels = 32;
constexpr int32_t kDriftPerFrame = 4;

const std::filesystem::path kWorkFolder = VANTREL_BENCH_WORK_DIR;
const std::filesystem::path kHost = VANTREL_BENCH_HOST;

/// A picture that moves everywhere, with fine detail, like camera footage rather than a flat test card.
void DrawFrame(const VF::FrameRef& inFrame, int32_t inIndex)
{
    zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    for (int32_t y = 0; y < kHeight; ++y)
    {
        uint8_t* pixel = memory->GetPixels() + static_cast<ptrdiff_t>(y) * rows->GetRowBytes();
        for (int32_t x = 0; x < kWidth; ++x, pixel += 4)
        {
            const uint32_t cell = static_cast<uint32_t>((x + inIndex * kDriftPerFrame) / kTextureCell) * 2654435761u ^
                                  static_cast<uint32_t>(y / kTextureCell) * 40503u;
            const uint32_t grain = (cell >> 16) % kTextureLevels;
            pixel[0] = static_cast<uint8_t>((x * 255 / kWidth + grain) & 0xFF);
            pixel[1] = static_cast<uint8_t>((y * 255 / kHeight + grain) & 0xFF);
            pixel[2] = static_cast<uint8_t>((inIndex * 255 / kFrameCount + grain) & 0xFF);
            pixel[3] = 255;
        }
    }
}

/// The clip, written once into the build folder and kept for later runs.
const std::filesystem::path& Clip()
{
    static const std::filesystem::path clip = [] {
        std::filesystem::path path = kWorkFolder / "render-1080p-240.mp4";
        if (std::filesystem::exists(path))
            return path;
        std::filesystem::create_directories(kWorkFolder);
        ML::ImporterHost::Initialize();
        ML::VideoFileSettings settings;
        settings.mWidth = kWidth;
        settings.mHeight = kHeight;
        settings.mFrameDuration = zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / kFramesPerSecond);
        settings.mCodec = ML::VideoFileCodec::kH264;
        settings.mKeyFrameInterval = kFramesPerSecond * 2;
        ML::VideoFileWriter writer;
        int32_t result = writer.Open(path, settings);
        for (int32_t index = 0; result >= 0 && index < kFrameCount; ++index)
        {
            VF::FrameRef frame;
            result = VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {1, 1},
                                          false, false);
            if (result >= 0)
            {
                DrawFrame(frame, index);
                result = writer.WriteFrame(frame);
            }
        }
        if (result >= 0)
            result = writer.Finish();
        ML::ImporterHost::Shutdown();
        return result >= 0 ? path : std::filesystem::path();
    }();
    return clip;
}

struct ChildRun
{
    bool mSucceeded = false;
    double mSeconds = 0;
    double mPeakMB = 0;
};

/// Runs a command to its end with its output discarded; its wall time and its own peak resident set.
ChildRun Run(const std::vector<std::string>& inArguments)
{
    std::vector<char*> argv;
    argv.reserve(inArguments.size() + 1);
    for (const std::string& argument : inArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0)
    {
        const int sink = ::open("/dev/null", O_RDWR);
        ::dup2(sink, STDIN_FILENO);
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return run;
    run.mSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.mSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.mPeakMB = static_cast<double>(usage.ru_maxrss) / kKilobytesPerMB;
    return run;
}

void TimeCommand(benchmark::State& state, const std::vector<std::string>& inArguments, bool inLimitMemory)
{
    if (Clip().empty())
    {
        state.SkipWithError("the 1080p clip could not be written");
        return;
    }
    double peakMB = 0;
    for (auto _ : state)
    {
        const ChildRun run = Run(inArguments);
        if (!run.mSucceeded)
        {
            state.SkipWithError(("the command failed: " + inArguments.front()).c_str());
            return;
        }
        state.SetIterationTime(run.mSeconds);
        peakMB = std::max(peakMB, run.mPeakMB);
    }
    state.counters["peak_MB"] = peakMB;
    if (inLimitMemory)
        state.counters["peak_MB_limit"] = kPeakMemoryLimitMB;
}

void RenderFileOurs(benchmark::State& state)
{
    // A state folder of its own keeps the user's caches out of it; it is kept between runs, as a user's is.
    const std::filesystem::path stateFolder = kWorkFolder / "render-state";
    TimeCommand(state,
                {kHost.string(), "render", Clip().string(), "--discard", "--effect", "FX.Sample Invert", "--state",
                 stateFolder.string()},
                true);
}

void RenderFileBaseline(benchmark::State& state)
{
    TimeCommand(state,
                {"ffmpeg", "-nostdin", "-loglevel", "error", "-i", Clip().string(), "-vf", "frei0r=invert0r", "-f",
                 "null", "-"},
                false);
}

} // namespace

BENCHMARK(RenderFileOurs)
    ->Name("render.file/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns);
BENCHMARK(RenderFileBaseline)
    ->Name("render.file/baseline")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(kRuns);
