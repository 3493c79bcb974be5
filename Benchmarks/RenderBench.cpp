// Rendering through an effect instance, as the application does it: real plug-ins loaded from disk, found by a
// scan, made through the module's factories and attached to a clip of a small project. The host's share of a
// render is measured against one copy of a 1080p 8-bit frame; the render on eight threads against eight bare
// threads doing the pixel work that the render cannot avoid.

#include "BareKernels.h"
#include "BenchPlugins.h"

#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/FXSupport/FXEffectModule.h"
#include "Src/Module/FXVideoFilterFactory.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace VantrelBench {
namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;
using Clock = std::chrono::steady_clock;

constexpr int32_t kFullWidth = 1920;
constexpr int32_t kFullHeight = 1080;
constexpr int32_t kSmallSize = 16;
constexpr size_t kBytesPerPixel = 4;
constexpr size_t kFullFrameBytes = size_t(kFullWidth) * kFullHeight * kBytesPerPixel;
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int64_t kClipFrames = 100;
constexpr int64_t kRenderedFrame = 3;
constexpr size_t kThreads = 8;

const std::filesystem::path kInvertBytesPlugin = VANTREL_BENCH_INVERT_BYTES;
const std::filesystem::path kTenParamsPlugin = VANTREL_BENCH_TEN_PARAMS;
const std::filesystem::path kSamplePlugins = VANTREL_SAMPLE_PLUGINS;

constexpr const char* kNativeInvert = "FX.Bench Invert Native";
constexpr const char* kEightBitInvert = "FX.Bench Invert 8-bit";
constexpr const char* kTenParams = "FX.Bench Ten Parameters";
constexpr const char* kSampleInvert = "FX.Sample Invert";

std::string EffectList(const std::string& inMatchName, const std::string& inEntryPoint)
{
    return R"({"kind": "eFKT", "matchName": ")" + inMatchName +
           R"(", "title": "Bench", "category": "Benchmarks", "entryPoint": ")" + inEntryPoint +
           R"(", "version": 1, "apiVersion": 13, "flags": 0})";
}

/// The project's side of the ten parameters, in the plug-in's order and value types.
std::vector<BE::ParamSpec> TenParamSpecs()
{
    return {BE::ParamSpec::Of(u"Amount", 0.5),
            BE::ParamSpec::Of(u"Mix", 0.5),
            BE::ParamSpec::Of(u"Steps", int32_t{50}),
            BE::ParamSpec::Of(u"Softness", 0.0f),
            BE::ParamSpec::Of(u"Angle", 0.0f),
            BE::ParamSpec::Of(u"Enable", false),
            BE::ParamSpec::Of(u"Invert", false),
            BE::ParamSpec::Of(u"Tint", uint64_t{0}),
            BE::ParamSpec::Of(u"Centre", MF::PointValue{0.5, 0.5}),
            BE::ParamSpec::Of(u"Mode", int32_t{0})};
}

/// A frame of the size, in 8-bit BGRA, filled with a pattern.
FrameRef MakeSource(int32_t inWidth, int32_t inHeight)
{
    FrameRef frame;
    if (VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, inWidth, inHeight, {}, false, false) <
            0 ||
        !frame)
        return {};
    auto* memory = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(frame);
    auto* rows = zumcore::classref::QueryInterfacePointer<VF::IVideoFrame2DPixelMemoryAccess>(frame);
    for (int32_t y = 0; y < inHeight; ++y)
    {
        uint8_t* row = memory->GetPixels() + ptrdiff_t(y) * rows->GetRowBytes();
        for (size_t x = 0; x < size_t(inWidth) * kBytesPerPixel; ++x)
            row[x] = static_cast<uint8_t>(x * 7 + size_t(y) * 13);
    }
    return frame;
}

/// Whether every byte of inOut is that of inSource inverted, or with inKeepAlpha the colour bytes are and alpha
/// stayed: a render that did nothing must not pass for a fast one.
bool IsInverted(const FrameRef& inSource, const FrameRef& inOut, bool inKeepAlpha)
{
    if (!inOut || inOut->GetBounds() != inSource->GetBounds())
        return false;
    constexpr size_t kAlphaByte = 3; // of 8-bit BGRA
    auto* source = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(inSource);
    auto* out = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(inOut);
    auto* sourceRows = zumcore::classref::QueryInterfacePointer<VF::IVideoFrame2DPixelMemoryAccess>(inSource);
    auto* outRows = zumcore::classref::QueryInterfacePointer<VF::IVideoFrame2DPixelMemoryAccess>(inOut);
    const MF::FrameRect bounds = inSource->GetBounds();
    for (int32_t y = 0; y < bounds.Height(); ++y)
    {
        const uint8_t* from = source->GetPixels() + ptrdiff_t(y) * sourceRows->GetRowBytes();
        const uint8_t* to = out->GetPixels() + ptrdiff_t(y) * outRows->GetRowBytes();
        for (size_t x = 0; x < size_t(bounds.Width()) * kBytesPerPixel; ++x)
        {
            const bool alpha = inKeepAlpha && x % kBytesPerPixel == kAlphaByte;
            if (to[x] != (alpha ? from[x] : uint8_t(~from[x])))
                return false;
        }
    }
    return true;
}

/// A function of a loaded plug-in library, for calling it directly; the library is kept open as long as it.
template <class Function>
class LibraryFunction
{
public:
    LibraryFunction(const std::filesystem::path& inLibrary, const char* inName)
        : mLibrary(::dlopen(inLibrary.c_str(), RTLD_NOW))
    {
        if (mLibrary)
            mFunction = reinterpret_cast<Function>(::dlsym(mLibrary, inName));
    }
    ~LibraryFunction()
    {
        if (mLibrary)
            ::dlclose(mLibrary);
    }
    LibraryFunction(const LibraryFunction&) = delete;
    LibraryFunction& operator=(const LibraryFunction&) = delete;

    Function Get() const { return mFunction; }

private:
    void* mLibrary;
    Function mFunction = nullptr;
};

/// A scratch folder holding a copy of a benchmark plug-in beside a property list of the given effects.
class BenchPluginFolder
{
public:
    BenchPluginFolder(const std::filesystem::path& inLibrary, const std::vector<std::string>& inLists)
    {
        if (!mScratch.IsValid())
            return;
        std::filesystem::create_directories(Folder());
        mLibrary = Folder() / inLibrary.filename();
        std::filesystem::copy_file(inLibrary, mLibrary);
        std::ofstream sidecar(Folder() / inLibrary.filename().replace_extension(".tarl.json"));
        sidecar << "[";
        for (size_t i = 0; i < inLists.size(); ++i)
            sidecar << (i ? ", " : "") << inLists[i];
        sidecar << "]";
    }
    bool IsValid() const { return !mLibrary.empty(); }
    std::filesystem::path Folder() const { return mScratch.Root() / "plugins"; }
    std::filesystem::path StateFolder() const { return mScratch.Root() / "state"; }
    const std::filesystem::path& Library() const { return mLibrary; }

private:
    ScratchFolder mScratch;
    std::filesystem::path mLibrary;
};

/// The module started as the application starts it, with the benchmark plug-ins and the samples scanned into
/// its effect factory; made once for the whole run and kept to its end.
class StartedModule
{
public:
    static const StartedModule& Get()
    {
        static const StartedModule sModule;
        return sModule;
    }

    bool IsValid() const { return mValid; }
    const std::filesystem::path& InvertBytesLibrary() const { return mInvertBytes.Library(); }
    const std::filesystem::path& StateFolder() const { return mStateFolder; }

    /// Puts the module's effect factory back where other benchmarks may have replaced it: with the loader, and
    /// as the effect references' lookup of modules. Returns the lookup it replaced. [main thread]
    static ML::FXModuleFinder TakeOver()
    {
        const InterfaceRef<ML::FXVideoFilterFactory> factory = ML::FXVideoFilterFactory::Instance();
        ML::RegisterPluginModuleFactory(ML::FXVideoFilterFactory::kIID,
                                        InterfaceRef<ML::IPluginModuleFactory>(factory));
        return ML::InstallFXModuleFinder([](int32_t inModuleIndex) -> ML::FXEffectModuleRef {
            return ML::FXEffectModuleRef(ML::FXVideoFilterFactory::Instance()->FindModuleByIndex(inModuleIndex));
        });
    }

private:
    StartedModule()
        : mTenParams(kTenParamsPlugin, {EffectList(kTenParams, "EffectMain")}),
          mInvertBytes(kInvertBytesPlugin,
                       {EffectList(kNativeInvert, "NativeMain"), EffectList(kEightBitInvert, "EightBitMain")}),
          mStateFolder(mTenParams.StateFolder())
    {
        if (ML::Vantrel::Initialize() < 0 || !mTenParams.IsValid() || !mInvertBytes.IsValid())
            return;
        ML::PluginSupport::SetStateFolder(mStateFolder);
        const ML::FXModuleFinder previous = TakeOver();
        const ML::PluginScanReport report =
            ML::ScanPluginFolders({mTenParams.Folder(), mInvertBytes.Folder(), kSamplePlugins});
        ML::InstallFXModuleFinder(previous);
        ML::PluginSupport::SetStateFolder({});
        mValid = report.mFilesSkipped == 0;
    }

    BenchPluginFolder mTenParams;
    BenchPluginFolder mInvertBytes;
    std::filesystem::path mStateFolder;
    bool mValid = false;
};

/// One effect, made through the module's factories, on the one clip of a sequence in a project of its own.
/// Made and dropped on the main thread.
class EffectOnClip
{
public:
    EffectOnClip(const char* inMatchName, int32_t inWidth, int32_t inHeight,
                 const std::vector<BE::ParamSpec>& inParams = {})
    {
        if (!StartedModule::Get().IsValid())
            return;
        ML::PluginSupport::SetStateFolder(StartedModule::Get().StateFolder());
        mPreviousFinder = StartedModule::TakeOver();
        mTookOver = true;
        InterfaceRef<ML::IVideoFilterFactory> filters(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
        if (!filters)
            return;
        mFilter = filters->CreateVideoFilter(zumcore::utility::ImmutableString(inMatchName));
        if (!mFilter)
            return;

        mProject = BE::CreateProject(u"Bench");
        const TickTime length(kClipFrames, k25);
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", inWidth, inHeight, k25, length)));
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{inWidth, inHeight, k25});
        edit.AddVideoTracks(1);
        BE::Ref<BE::ITrackItem> item = edit.AddClip(0, clip, {.mDuration = length});
        BE::Ref<BE::IComponent> component =
            BE::AddComponent(BE::Ref<BE::IComponentOwner>(item), inMatchName, u"Bench", inParams);
        for (size_t i = 0; i < inParams.size(); ++i)
            mParams.push_back(component->GetParam(i));
        mFilter->SetSequence(edit.GetSequence());
        mFilter->SetTrackItem(item);

        mRequest.SetWidth(inWidth);
        mRequest.SetHeight(inHeight);
        mRequest.SetFieldType(zummediatypes::kFieldType_Progressive);
        mRequest.SetRenderScale(1.0f);
    }

    ~EffectOnClip()
    {
        mFilter.Reset();
        mParams.clear();
        mProject.Reset();
        if (mTookOver)
        {
            ML::InstallFXModuleFinder(std::move(mPreviousFinder));
            ML::PluginSupport::SetStateFolder({});
        }
    }

    EffectOnClip(const EffectOnClip&) = delete;
    EffectOnClip& operator=(const EffectOnClip&) = delete;

    bool IsValid() const { return mFilter != nullptr; }

    /// One frame of the clip through the effect. [any thread]
    int32_t Render(const FrameRef& inSource, FrameRef& outFrame) const
    {
        const TickTime time(kRenderedFrame, k25);
        return mFilter->RenderFilter(time, time, k25, 0, kClipFrames, inSource, {}, {}, {}, mRequest, mParams,
                                     outFrame);
    }

private:
    ML::FXModuleFinder mPreviousFinder;
    bool mTookOver = false;
    InterfaceRef<BE::IVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    BE::ComponentParamVector mParams;
    BE::FilterRenderParameters mRequest;
};

/// One memcpy of a 1080p 8-bit frame: the unit the host's share of a render is counted in.
void FrameCopy(benchmark::State& state)
{
    std::vector<uint8_t> source(kFullFrameBytes, 1);
    std::vector<uint8_t> destination(kFullFrameBytes, 0);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kFullFrameBytes);
        benchmark::ClobberMemory();
    }
}

void RenderCallOurs(benchmark::State& state)
{
    EffectOnClip effect(kTenParams, kSmallSize, kSmallSize, TenParamSpecs());
    const FrameRef source = MakeSource(kSmallSize, kSmallSize);
    if (!effect.IsValid() || !source)
        return state.SkipWithError("the effect could not be set up");
    for (auto _ : state)
    {
        FrameRef out;
        if (effect.Render(source, out) < 0)
            return state.SkipWithError("the render failed");
        benchmark::DoNotOptimize(out);
    }
}

/// The render less the plug-in's own kernel, called directly on worlds of the same size.
void TimeOverhead(benchmark::State& state, const char* inMatchName)
{
    EffectOnClip effect(inMatchName, kFullWidth, kFullHeight);
    const FrameRef source = MakeSource(kFullWidth, kFullHeight);
    // The scan loaded the library; this handle only finds its kernel.
    const LibraryFunction<void (*)(const KX_LayerDef*, KX_LayerDef*)> kernel(StartedModule::Get().InvertBytesLibrary(),
                                                                             "BenchInvertBytes");
    if (!effect.IsValid() || !source || !kernel.Get())
        return state.SkipWithError("the effect could not be set up");
    FrameRef out;
    if (effect.Render(source, out) < 0 || !IsInverted(source, out, false))
        return state.SkipWithError("the render did not invert the frame");

    std::vector<uint8_t> inPixels(kFullFrameBytes, 1);
    std::vector<uint8_t> outPixels(kFullFrameBytes, 0);
    KX_LayerDef input{};
    KX_LayerDef output{};
    for (auto [world, pixels] : {std::pair{&input, &inPixels}, std::pair{&output, &outPixels}})
    {
        world->data = reinterpret_cast<KX_Pixel*>(pixels->data());
        world->rowbytes = kFullWidth * int32_t(kBytesPerPixel);
        world->width = kFullWidth;
        world->height = kFullHeight;
    }

    for (auto _ : state)
    {
        out.Reset(); // the caller's release of the last frame is not the render's
        const Clock::time_point start = Clock::now();
        const int32_t result = effect.Render(source, out);
        const Clock::time_point rendered = Clock::now();
        kernel.Get()(&input, &output);
        benchmark::ClobberMemory();
        const Clock::time_point done = Clock::now();
        if (result < 0)
            return state.SkipWithError("the render failed");
        const std::chrono::duration<double> overhead = (rendered - start) - (done - rendered);
        state.SetIterationTime(std::max(overhead.count(), 0.0));
    }
    out.Reset();
}

void RenderNativeOurs(benchmark::State& state)
{
    TimeOverhead(state, kNativeInvert);
}

void RenderEightBitOurs(benchmark::State& state)
{
    TimeOverhead(state, kEightBitInvert);
}

/// Threads that each run a job once for every round the main thread starts, and all wait for the next.
class Team
{
public:
    Team(size_t inCount, std::function<void(size_t)> inJob)
        : mJob(std::move(inJob)), mStart(std::ptrdiff_t(inCount) + 1), mDone(std::ptrdiff_t(inCount) + 1)
    {
        for (size_t i = 0; i < inCount; ++i)
            mThreads.emplace_back([this, i] {
                for (;;)
                {
                    mStart.arrive_and_wait();
                    if (mStop.load())
                        return;
                    mJob(i);
                    mDone.arrive_and_wait();
                }
            });
    }
    ~Team()
    {
        mStop.store(true);
        mStart.arrive_and_wait();
    }
    Team(const Team&) = delete;
    Team& operator=(const Team&) = delete;

    /// Runs the job once on every thread. [main thread]
    void Round()
    {
        mStart.arrive_and_wait();
        mDone.arrive_and_wait();
    }

private:
    std::function<void(size_t)> mJob;
    std::barrier<> mStart;
    std::barrier<> mDone;
    std::atomic<bool> mStop{false};
    std::vector<std::jthread> mThreads;
};

void RenderThreadsOurs(benchmark::State& state)
{
    EffectOnClip effect(kSampleInvert, kFullWidth, kFullHeight);
    std::vector<FrameRef> sources;
    for (size_t i = 0; i < kThreads; ++i)
        sources.push_back(MakeSource(kFullWidth, kFullHeight));
    if (!effect.IsValid() || !sources.back())
        return state.SkipWithError("the effect could not be set up");
    std::vector<FrameRef> outs(kThreads);
    if (effect.Render(sources.front(), outs.front()) < 0 || !IsInverted(sources.front(), outs.front(), true))
        return state.SkipWithError("the render did not invert the frame");
    outs.front().Reset();
    std::atomic<int32_t> failures{0};
    Team team(kThreads, [&](size_t inIndex) {
        if (effect.Render(sources[inIndex], outs[inIndex]) < 0)
            ++failures;
    });
    for (auto _ : state)
    {
        team.Round();
        state.PauseTiming();
        for (FrameRef& out : outs)
            out.Reset();
        state.ResumeTiming();
    }
    if (failures.load() != 0)
        state.SkipWithError("a render failed");
}

// The sample's pixel function, as its iterate call runs it.
__attribute__((noinline)) KX_Err InvertPixel(void*, int32_t, int32_t, KX_Pixel* inPixel, KX_Pixel* outPixel)
{
    constexpr uint8_t kMaxChannel = 255;
    outPixel->alpha = inPixel->alpha;
    outPixel->red = uint8_t(kMaxChannel - inPixel->red);
    outPixel->green = uint8_t(kMaxChannel - inPixel->green);
    outPixel->blue = uint8_t(kMaxChannel - inPixel->blue);
    return KX_Err_NONE;
}

// Read through a volatile, so that the loop cannot see which function it calls.
KX_PixelFunction volatile sInvertPixel = &InvertPixel;

/// What one render of the sample cannot avoid: a zeroed output frame and two zeroed 8-bit worlds, the input
/// converted into one, the pixel function over every pixel, and the result converted back.
struct BareRender
{
    std::vector<uint8_t> mSource = std::vector<uint8_t>(kFullFrameBytes, 1);
    std::vector<uint8_t> mFrame = std::vector<uint8_t>(kFullFrameBytes);
    std::vector<uint8_t> mInWorld = std::vector<uint8_t>(kFullFrameBytes);
    std::vector<uint8_t> mOutWorld = std::vector<uint8_t>(kFullFrameBytes);

    void Run()
    {
        std::memset(mFrame.data(), 0, kFullFrameBytes);
        std::memset(mInWorld.data(), 0, kFullFrameBytes);
        std::memset(mOutWorld.data(), 0, kFullFrameBytes);
        ReverseBytes(mSource.data(), mInWorld.data(), kFullFrameBytes / kBytesPerPixel);
        const KX_PixelFunction function = sInvertPixel;
        auto* in = reinterpret_cast<KX_Pixel*>(mInWorld.data());
        auto* out = reinterpret_cast<KX_Pixel*>(mOutWorld.data());
        for (int32_t y = 0; y < kFullHeight; ++y)
            for (int32_t x = 0; x < kFullWidth; ++x)
            {
                const size_t at = size_t(y) * kFullWidth + size_t(x);
                if (function(nullptr, x, y, in + at, out + at) != KX_Err_NONE)
                    break;
            }
        ReverseBytes(mOutWorld.data(), mFrame.data(), kFullFrameBytes / kBytesPerPixel);
        benchmark::ClobberMemory();
    }
};

void RenderThreadsBaseline(benchmark::State& state)
{
    std::vector<BareRender> renders(kThreads);
    Team team(kThreads, [&](size_t inIndex) { renders[inIndex].Run(); });
    for (auto _ : state)
        team.Round();
}

} // namespace
} // namespace VantrelBench

BENCHMARK(VantrelBench::RenderCallOurs)->Name("render.call/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::FrameCopy)->Name("render.call/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::RenderNativeOurs)->Name("render.native/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::FrameCopy)->Name("render.native/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::RenderEightBitOurs)->Name("render.argb/ours")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::FrameCopy)->Name("render.argb/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(VantrelBench::RenderThreadsOurs)->Name("render.threads/ours")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(VantrelBench::RenderThreadsBaseline)
    ->Name("render.threads/baseline")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
