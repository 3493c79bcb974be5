// Eight threads drive an effect that fails, throws or faults at random commands through whole instance lives and
// through one instance they share, ten thousand commands in all. The process must live through it, no thread may
// hang, nothing the host made may be left, and a calm plug-in must then render exact pixels. The same plug-in,
// scripted to misbehave at one command, also goes through the module's start-up: the folder's scan and the first
// start of modules made from the loader's cache, and renders whose checked-out layer is never checked in.

#include "API/Inc/Filter/Vantrel.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Base/Allocator.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/FramePool.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Support/RenderFixture.h"
#include "Support/TestLibrary.h"

#include "EffectProtocol.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;
using ModulePtr = std::shared_ptr<ML::FXPluginVideoFilterModule>;

const std::filesystem::path kChaosPlugin = VANTREL_TEST_PLUGIN_CHAOS;
const std::string kGoodMatchName = "FX.Test Chaos";
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 6;
constexpr int32_t kChannels = 4;
constexpr int64_t kClipFrames = 100;

/// The whole storm runs under the sanitizers too: frames are small, so it takes a few seconds at most.
constexpr int64_t kTotalCommands = 10'000;
constexpr int kThreads = 8;
constexpr int64_t kCommandsPerThread = kTotalCommands / kThreads;
/// Far beyond the storm's run time, even under the sanitizers: only a hang reaches it.
constexpr std::chrono::seconds kHangLimit{120};
constexpr uint64_t kSeedStep = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kWarmUpSeed = 0x5DEECE66Dull;
constexpr int64_t kWarmUpCommands = 200;
constexpr int kRendersPerLife = 4;
constexpr int kSharedRendersPerLife = 2;
/// Every this many lives an instance flattens its sequence data before its renders.
constexpr int kFlattenEvery = 3;

// What the plug-in does at a command, as it counts them.
enum Outcome : int32_t
{
    kOutcome_Normal,
    kOutcome_Error,
    kOutcome_Throw,
    kOutcome_Segv,
    kOutcome_Fpe,
    kOutcomeCount,
};

/// The commands that every instance life sends.
constexpr int32_t kLifeCommands[] = {KX_Cmd_GLOBAL_SETUP,     KX_Cmd_PARAMS_SETUP,  KX_Cmd_SEQUENCE_SETUP,
                                     KX_Cmd_SEQUENCE_SETDOWN, KX_Cmd_FRAME_SETUP,   KX_Cmd_RENDER,
                                     KX_Cmd_FRAME_SETDOWN,    KX_Cmd_GLOBAL_SETDOWN};

uint8_t PatternByte(int32_t inX, int32_t inY, int32_t inChannel)
{
    return static_cast<uint8_t>(inX * 29 + inY * 53 + inChannel * 7 + 3);
}

uint8_t* PixelAt(const FrameRef& inFrame, int32_t inX, int32_t inY)
{
    auto* memory = zumcore::classref::QueryInterfacePointer<VF::IVideoFrameMemoryAccess>(inFrame);
    auto* rows = zumcore::classref::QueryInterfacePointer<VF::IVideoFrame2DPixelMemoryAccess>(inFrame);
    // Frames keep the picture's bottom row first.
    return memory->GetPixels() + static_cast<ptrdiff_t>(kHeight - 1 - inY) * rows->GetRowBytes() +
           static_cast<ptrdiff_t>(inX) * kChannels;
}

FrameRef MakeSource()
{
    FrameRef frame;
    EXPECT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {}, false, false),
              0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            for (int32_t c = 0; c < kChannels; ++c)
                PixelAt(frame, x, y)[c] = PatternByte(x, y, c);
    return frame;
}

/// What a finished frame holds: the inverted source, a cleared frame (a failed frame set-up), or anything else.
enum class Picture
{
    kInverted,
    kCleared,
    kOther,
};

Picture PictureOf(const FrameRef& inFrame)
{
    if (!inFrame || inFrame->GetBounds().Width() != kWidth || inFrame->GetBounds().Height() != kHeight)
        return Picture::kOther;
    bool inverted = true;
    bool cleared = true;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            for (int32_t c = 0; c < kChannels; ++c)
            {
                const uint8_t value = PixelAt(inFrame, x, y)[c];
                inverted = inverted && value == static_cast<uint8_t>(255 - PatternByte(x, y, c));
                cleared = cleared && value == 0;
            }
    return inverted ? Picture::kInverted : cleared ? Picture::kCleared : Picture::kOther;
}

BE::FilterRenderParameters Request()
{
    BE::FilterRenderParameters request;
    request.SetWidth(kWidth);
    request.SetHeight(kHeight);
    request.SetFieldType(zummediatypes::kFieldType_Progressive);
    request.SetRenderScale(1.0f);
    return request;
}

/// What one thread saw.
struct ThreadTally
{
    int32_t mLives = 0;
    int32_t mInstances = 0;
    int32_t mRenders = 0;
    int32_t mSucceeded = 0;
    /// Renders that answered success with a picture that is neither the plug-in's nor a cleared frame.
    int32_t mWrongPictures = 0;
};

class ChaosHardening : public VantrelTest::RenderFixture
{
protected:
    void SetUp() override
    {
        StartRendering("vantrel-chaos");

        AddChaosFile(mLibrary, "chaos", kGoodMatchName);
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibraryPath = mLibrary.GetPath();
        Call<void (*)()>("TestReset")();
        mPlugin = ML::PluginImpl::Create(mLibraryPath);
        const auto lists = mPlugin->GetTaRLs();
        ASSERT_EQ(lists.size(), 1u);
        mList = lists.front();

        InstallFinder();
    }

    /// Effect references find the test's own modules by index, and the rest as the lookup before did. Installed
    /// again after a start that put the effect factory's lookup in its place.
    void InstallFinder()
    {
        ML::FXModuleFinder previous = ML::InstallFXModuleFinder(OwnFinder{this});
        if (!previous.target<OwnFinder>())
            mPreviousFinder = std::move(previous);
    }

    /// Puts a copy of the plug-in into the folder under its own name, with its property list, and opens it in
    /// outLibrary: the test's handle keeps the library loaded and reaches its counters.
    void AddChaosFile(VantrelTest::TestLibrary& outLibrary, const std::string& inName, const std::string& inMatchName)
    {
        outLibrary.Open(kChaosPlugin, mPlugins, inName);
        outLibrary.WriteEffects({inMatchName}, inName);
    }

    void TearDown() override
    {
        ML::InstallFXModuleFinder(std::move(mPreviousFinder));
        mList.Reset();
        mPlugin.Reset();
        mLibrary.Close();
        StopRendering();
    }

    template <class Function>
    Function Call(const char* inName, const VantrelTest::TestLibrary* inLibrary = nullptr)
    {
        return (inLibrary ? *inLibrary : mLibrary).template Call<Function>(inName);
    }

    /// A started module and an instance on its own clip; no instance when the plug-in's set-up failed.
    struct Life
    {
        ModulePtr mModule;
        InterfaceRef<ML::FXVideoFilter> mFilter;
        BE::Ref<BE::IProject> mProject;
    };

    Life StartLife(bool inNative)
    {
        Life life;
        life.mModule = ML::FXPluginVideoFilterModule::Create();
        const uint32_t kind = ML::kPluginCreation_Loader;
        life.mModule->Init(InterfaceRef<ML::IPlugin>(mPlugin), mList, 0, &kind);
        {
            std::lock_guard lock(mModulesMutex);
            mModules[life.mModule->GetModuleIndex()] = life.mModule;
        }
        InterfaceRef<BE::IVideoFilter> filter =
            ML::FXVideoFilter::CreateAndInitialize(InterfaceRef<ML::FXVideoFilterModule>(life.mModule));
        if (!filter)
            return life;
        if (inNative)
            life.mModule->AddSupportedPixelFormat(zummediatypes::kPixelFormat_BGRA_4444_8u);
        PutOnClip(life, std::move(filter));
        return life;
    }

    /// Puts the instance on a clip of a new project of its own.
    static void PutOnClip(Life& ioLife, InterfaceRef<BE::IVideoFilter> inFilter)
    {
        Life& life = ioLife;
        life.mFilter = InterfaceRef<ML::FXVideoFilter>(std::move(inFilter));
        life.mProject = BE::CreateProject(u"Chaos");
        const TickTime length(kClipFrames, k25);
        auto clip = BE::CreateMasterClip(
            life.mProject, u"Clip", BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kWidth, kHeight, k25, length)));
        BE::SequenceFormat format{kWidth, kHeight, k25, {1, 1}, zummediatypes::kFieldType_Progressive, {}};
        BE::SequenceBuilder edit(life.mProject, u"Edit", format);
        edit.AddVideoTracks(1);
        BE::ClipPlacement placement;
        placement.mDuration = length;
        const BE::Ref<BE::ITrackItem> item = edit.AddClip(0, clip, placement);
        life.mFilter->SetSequence(edit.GetSequence());
        life.mFilter->SetTrackItem(item);
    }

    /// Lets the instance go first, which sets its sequence down, then the module, which sets the plug-in down.
    void EndLife(Life& ioLife)
    {
        ioLife.mFilter.Reset();
        ioLife.mProject.Reset();
        if (!ioLife.mModule)
            return;
        {
            std::lock_guard lock(mModulesMutex);
            mModules.erase(ioLife.mModule->GetModuleIndex());
        }
        ioLife.mModule.reset();
    }

    static void RenderOnce(ML::FXVideoFilter& inFilter, int64_t inFrame, const FrameRef& inSource, ThreadTally& ioTally)
    {
        const TickTime time(inFrame % kClipFrames, k25);
        FrameRef out;
        ++ioTally.mRenders;
        if (inFilter.RenderFilter(time, time, k25, 0, kClipFrames, inSource, {}, {}, {}, Request(), {}, out) !=
            ML::FXVideoFilter::kResult_Success)
            return;
        ++ioTally.mSucceeded;
        if (PictureOf(out) == Picture::kOther)
            ++ioTally.mWrongPictures;
    }

    /// One thread's share of the storm: whole lives of instances of its own, and renders through the shared one
    /// when there is one.
    ThreadTally Storm(uint64_t inSeed, int64_t inCommands, ML::FXVideoFilter* inShared)
    {
        Call<void (*)(uint64_t)>("TestSeedThread")(inSeed);
        auto threadCommands = Call<int64_t (*)()>("TestThreadCommandCount");
        const FrameRef source = MakeSource();
        ThreadTally tally;
        int64_t frame = 0;
        const int64_t end = threadCommands() + inCommands;
        while (threadCommands() < end)
        {
            ++tally.mLives;
            Life life = StartLife(tally.mLives % 2 == 0);
            if (life.mFilter)
            {
                ++tally.mInstances;
                if (tally.mLives % kFlattenEvery == 0)
                {
                    RenderOnce(*life.mFilter, frame++, source, tally);
                    life.mFilter->SequenceFlatten();
                }
                for (int r = 0; r < kRendersPerLife; ++r)
                    RenderOnce(*life.mFilter, frame++, source, tally);
            }
            EndLife(life);
            for (int r = 0; inShared && r < kSharedRendersPerLife; ++r)
                RenderOnce(*inShared, frame++, source, tally);
        }
        Call<void (*)(uint64_t)>("TestSeedThread")(0);
        return tally;
    }

    /// What the host holds now. A short storm on this thread goes first, so that what the host makes once, on its
    /// first failure or crash, is made.
    void CountWhatTheHostHolds()
    {
        Storm(kWarmUpSeed, kWarmUpCommands, nullptr);
        mMainThread->RunPending();
        mHandles = ML::Memory::GetLiveHandleCount() - static_cast<size_t>(Call<int64_t (*)()>("TestHeldHandles")());
        mFrameBlocks = VF::FramePool::GetLiveBlockCount();
        mInstanceIDs = ML::GetInstanceIDMapEntryCount();
        mRecycledBlocks = zumcore::allocator::MemoryRecycler::GetLiveBlockCount();
        Call<void (*)()>("TestReset")();
    }

    /// Renders the picture through the instance and expects the exact inversion.
    static void ExpectRendersExactly(ML::FXVideoFilter& inFilter)
    {
        const FrameRef source = MakeSource();
        FrameRef out;
        const TickTime time(3, k25);
        ASSERT_EQ(inFilter.RenderFilter(time, time, k25, 0, kClipFrames, source, {}, {}, {}, Request(), {}, out),
                  ML::FXVideoFilter::kResult_Success);
        EXPECT_EQ(PictureOf(out), Picture::kInverted);
    }

    size_t mHandles = 0;
    int64_t mFrameBlocks = 0;
    size_t mInstanceIDs = 0;
    int64_t mRecycledBlocks = 0;
    std::filesystem::path mLibraryPath;
    VantrelTest::TestLibrary mLibrary;
    InterfaceRef<ML::IPlugin> mPlugin;
    InterfaceRef<ML::ITaRL> mList;
    std::mutex mModulesMutex;
    std::map<int32_t, std::weak_ptr<ML::FXPluginVideoFilterModule>> mModules;

private:
    struct OwnFinder
    {
        ChaosHardening* mTest;
        ML::FXEffectModuleRef operator()(int32_t inIndex) const
        {
            {
                std::lock_guard lock(mTest->mModulesMutex);
                const auto found = mTest->mModules.find(inIndex);
                if (const ModulePtr module = found == mTest->mModules.end() ? nullptr : found->second.lock())
                    return ML::FXEffectModuleRef(module);
            }
            return mTest->mPreviousFinder ? mTest->mPreviousFinder(inIndex) : ML::FXEffectModuleRef();
        }
    };

    ML::FXModuleFinder mPreviousFinder;
};

TEST_F(ChaosHardening, HostOutlivesAnEffectThatFailsThrowsAndFaultsEverywhere)
{
    ASSERT_NO_FATAL_FAILURE(CountWhatTheHostHolds());
    // The shared instance starts calm, on this thread, so that every storm thread finds it set up.
    Life shared = StartLife(true);
    ASSERT_TRUE(shared.mFilter);
    ExpectRendersExactly(*shared.mFilter);

    std::vector<std::future<ThreadTally>> done;
    std::vector<std::jthread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        std::packaged_task<ThreadTally()> task([this, t, &shared] {
            return Storm(kSeedStep * static_cast<uint64_t>(t + 1), kCommandsPerThread, shared.mFilter.Get());
        });
        done.push_back(task.get_future());
        threads.emplace_back(std::move(task));
    }
    const auto deadline = std::chrono::system_clock::now() + kHangLimit;
    ThreadTally total;
    for (std::future<ThreadTally>& future : done)
    {
        if (future.wait_until(deadline) != std::future_status::ready)
        {
            // A hung thread can be neither joined nor left behind: the process goes, with the reason.
            std::fprintf(stderr, "A storm thread hung: the host deadlocked under a misbehaving effect.\n");
            std::abort();
        }
        const ThreadTally tally = future.get();
        total.mLives += tally.mLives;
        total.mInstances += tally.mInstances;
        total.mRenders += tally.mRenders;
        total.mSucceeded += tally.mSucceeded;
        total.mWrongPictures += tally.mWrongPictures;
    }
    threads.clear();

    EXPECT_GE(Call<int64_t (*)()>("TestCommandCount")(), kTotalCommands);
    EXPECT_EQ(total.mWrongPictures, 0) << "renders that answered success with a damaged picture";
    EXPECT_GT(total.mSucceeded, 0);
    EXPECT_LT(total.mSucceeded, total.mRenders);
    EXPECT_LT(total.mInstances, total.mLives);
    EXPECT_GT(mCrashes.load(), 0);
    EXPECT_GT(mErrors.load(), 0);
    // Every command of a life met every way of misbehaving.
    auto tally = Call<int64_t (*)(int32_t, int32_t)>("TestTally");
    for (const int32_t command : kLifeCommands)
        for (int32_t outcome = kOutcome_Normal; outcome < kOutcomeCount; ++outcome)
            EXPECT_GT(tally(command, outcome), 0) << "command " << command << ", outcome " << outcome;
    // Flattened instances were flattened, and set up again for their next render.
    EXPECT_GT(tally(KX_Cmd_SEQUENCE_FLATTEN, kOutcome_Normal), 0);
    EXPECT_GT(tally(KX_Cmd_SEQUENCE_RESETUP, kOutcome_Normal), 0);

    // After the storm the shared instance renders as before, and so does a new one.
    ExpectRendersExactly(*shared.mFilter);
    {
        // The weak reference goes before the counts: it keeps the object's memory, which came in one block.
        const std::weak_ptr<zumcore::classref::UnknownBase> sharedObject = shared.mFilter.GetWeakReference();
        EndLife(shared);
        EXPECT_TRUE(sharedObject.expired()) << "the shared instance outlived its last owner";
    }
    {
        Life fresh = StartLife(false);
        ASSERT_TRUE(fresh.mFilter);
        ExpectRendersExactly(*fresh.mFilter);
        EndLife(fresh);
    }
    mMainThread->RunPending();

    // Only the plug-in's own data may still hold handles: what it lost when it faulted in a set-down.
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(),
              mHandles + static_cast<size_t>(Call<int64_t (*)()>("TestHeldHandles")()));
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), mFrameBlocks);
    EXPECT_EQ(ML::GetInstanceIDMapEntryCount(), mInstanceIDs);
    EXPECT_EQ(zumcore::allocator::MemoryRecycler::GetLiveBlockCount(), mRecycledBlocks);
}

/// A plug-in file that misbehaves at one command on every thread: while the folder is scanned (its library
/// loaded and its effect set up) or at the first start of its module made from the loader's cache.
struct EntryCase
{
    int32_t mCommand;
    Outcome mOutcome;
    bool mAtScan;
};

constexpr EntryCase kEntryCases[] = {
    {KX_Cmd_GLOBAL_SETUP, kOutcome_Throw, true}, {KX_Cmd_GLOBAL_SETUP, kOutcome_Segv, true},
    {KX_Cmd_PARAMS_SETUP, kOutcome_Fpe, true},   {KX_Cmd_PARAMS_SETUP, kOutcome_Error, true},
    {KX_Cmd_GLOBAL_SETUP, kOutcome_Fpe, false},  {KX_Cmd_GLOBAL_SETUP, kOutcome_Error, false},
    {KX_Cmd_PARAMS_SETUP, kOutcome_Segv, false}, {KX_Cmd_PARAMS_SETUP, kOutcome_Throw, false},
};

TEST_F(ChaosHardening, StartUpLeavesOutPluginsThatThrowOrFaultInTheirEntryPoint)
{
    // The first start makes what lives as long as the process; only what a later start makes is counted.
    ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    ML::Vantrel::Shutdown();
    // The first start may have made the effect factory, whose lookup then came first.
    InstallFinder();
    ASSERT_NO_FATAL_FAILURE(CountWhatTheHostHolds());

    std::deque<VantrelTest::TestLibrary> bad(std::size(kEntryCases));
    for (size_t i = 0; i < std::size(kEntryCases); ++i)
    {
        AddChaosFile(bad[i], "bad" + std::to_string(i), "FX.Test Bad " + std::to_string(i));
        ASSERT_TRUE(bad[i].IsOpen());
        if (kEntryCases[i].mAtScan)
            Call<void (*)(int32_t, int32_t)>("TestScript", &bad[i])(kEntryCases[i].mCommand, kEntryCases[i].mOutcome);
    }
    const auto heldHandles = [&] {
        int64_t held = Call<int64_t (*)()>("TestHeldHandles")();
        for (const VantrelTest::TestLibrary& library : bad)
            held += Call<int64_t (*)()>("TestHeldHandles", &library)();
        return static_cast<size_t>(held);
    };

    ASSERT_EQ(ML::Vantrel::Initialize(), 0);
    const ML::PluginScanReport cold = ML::ScanPluginFolders({mPlugins});
    EXPECT_EQ(cold.mFiles, std::size(kEntryCases) + 1);
    // A second scan, like the next run's, makes its modules from the cache: those start at their first instance.
    ML::TerminatePluginModuleFactories();
    for (size_t i = 0; i < std::size(kEntryCases); ++i)
        if (!kEntryCases[i].mAtScan)
            Call<void (*)(int32_t, int32_t)>("TestScript", &bad[i])(kEntryCases[i].mCommand, kEntryCases[i].mOutcome);
    const ML::PluginScanReport warm = ML::ScanPluginFolders({mPlugins});
    EXPECT_GT(warm.mModulesRestored, 0u);

    {
        const InterfaceRef<ML::IVideoFilterFactory> factory(
            zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
        ASSERT_TRUE(factory);
        for (size_t i = 0; i < std::size(kEntryCases); ++i)
        {
            const zumcore::utility::ImmutableString name("FX.Test Bad " + std::to_string(i));
            const InterfaceRef<BE::IVideoFilter> filter = factory->CreateVideoFilter(name);
            EXPECT_FALSE(filter) << "case " << i;
            EXPECT_GT(Call<int64_t (*)(int32_t, int32_t)>("TestTally", &bad[i])(kEntryCases[i].mCommand,
                                                                                kEntryCases[i].mOutcome),
                      0)
                << "case " << i << " never misbehaved";
            if (kEntryCases[i].mAtScan)
            {
                EXPECT_FALSE(factory->FindVideoFilterModule(name)) << "case " << i << " was refused at its scan";
            }
        }
        {
            Life good;
            InterfaceRef<BE::IVideoFilter> filter =
                factory->CreateVideoFilter(zumcore::utility::ImmutableString(kGoodMatchName));
            ASSERT_TRUE(filter);
            PutOnClip(good, std::move(filter));
            ExpectRendersExactly(*good.mFilter);
            EndLife(good);
        }
    }
    EXPECT_GT(mCrashes.load(), 0);

    ML::TerminatePluginModuleFactories();
    ML::Vantrel::Shutdown();
    mMainThread->RunPending();
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), mHandles + heldHandles());
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), mFrameBlocks);
    EXPECT_EQ(ML::GetInstanceIDMapEntryCount(), mInstanceIDs);
    EXPECT_EQ(zumcore::allocator::MemoryRecycler::GetLiveBlockCount(), mRecycledBlocks);
    bad.clear();
}

TEST_F(ChaosHardening, ALayerCheckedOutBeforeAFailureOrFaultIsCheckedInByTheHost)
{
    ASSERT_NO_FATAL_FAILURE(CountWhatTheHostHolds());
    Call<void (*)(int32_t)>("TestCheckOutInRender")(1);
    {
        const FrameRef source = MakeSource();
        for (const Outcome outcome : {kOutcome_Error, kOutcome_Throw, kOutcome_Segv, kOutcome_Fpe})
        {
            Life life = StartLife(true);
            ASSERT_TRUE(life.mFilter);
            Call<void (*)(int32_t, int32_t)>("TestScript")(KX_Cmd_RENDER, outcome);
            ThreadTally tally;
            RenderOnce(*life.mFilter, 0, source, tally);
            EXPECT_EQ(tally.mSucceeded, 0) << "outcome " << outcome;
            Call<void (*)(int32_t, int32_t)>("TestScript")(-1, kOutcome_Normal);
            // The plug-in calm again, its checkout checked in: the render is exact.
            ExpectRendersExactly(*life.mFilter);
            EndLife(life);
        }
    }
    Call<void (*)(int32_t)>("TestCheckOutInRender")(0);
    EXPECT_GE(Call<int64_t (*)()>("TestCheckouts")(), 8);
    mMainThread->RunPending();
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(),
              mHandles + static_cast<size_t>(Call<int64_t (*)()>("TestHeldHandles")()));
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), mFrameBlocks) << "a checked-out layer was never released";
    EXPECT_EQ(ML::GetInstanceIDMapEntryCount(), mInstanceIDs);
    EXPECT_EQ(zumcore::allocator::MemoryRecycler::GetLiveBlockCount(), mRecycledBlocks);
}

} // namespace
