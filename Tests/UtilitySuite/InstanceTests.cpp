// The utility suite from inside a real effect instance: its set-up renames the instance and declares what its
// type needs, and its renders on several threads at once, on clones, each read the right clip.

#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/SDKString.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/FilterMessages.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Support/EffectOnClip.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr int32_t kSize = 8;

// Records each rename message it hears, in order of arrival, so a test can check both how many
// came and what they said; other message types fall through the cast and are ignored.
struct Names final : zumcore::messaging::Listener
{
    void Listen(const zumcore::messaging::Message& inMessage) override
    {
        if (auto* rename = zumcore::messaging::MessageCast<BE::FilterSetEffectInstanceNameMessage>(inMessage))
        {
            mNames.emplace_back(rename->GetName().begin(), rename->GetName().end());
            // Kept as a bare address to compare identities; it holds no reference, so it must not
            // be dereferenced.
            mFilter = rename->GetFilter().GetObject();
        }
    }
    std::vector<std::u16string> mNames;
    const void* mFilter = nullptr;
};

// Builds a complete effect instance from a plug-in library written to a scratch folder: suites
// first, then the main-thread loop, the library, the module found in it and last the filter. The
// loop runs nothing by itself: work posted to the main thread waits until a test calls RunPending.
class UtilitySuiteInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown does not undo this, so when both tests share a process the second registration
        // has to return 0 as well.
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-utility"));
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        zumcore::messaging::SetUIThreadExecutor(mMainThread);
        mLibrary.Open(VANTREL_TEST_CLIP_INFO_EFFECT, mScratch.mPlugins, "ClipInfo");
        ASSERT_TRUE(mLibrary.IsOpen());
        mLibrary.WriteEffects({"FX.Test ClipInfo"}, "Clip Info");
        mFound.Start();
        ASSERT_NO_FATAL_FAILURE(mFound.Create(mLibrary.GetPath()));
        mFilter = InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mFound.Get()));
        ASSERT_TRUE(mFilter);
    }

    // Takes things down in the reverse order of use: the filter goes before its module stops, and
    // the library closes only after both. GoogleTest calls this even when SetUp stopped at a
    // failed assertion, so each step may meet a member that was never filled.
    void TearDown() override
    {
        mFilter.Reset();
        mFound.Stop();
        mLibrary.Close();
        // Both registrations are global and would otherwise carry this fixture's loop into the
        // next test.
        zumcore::messaging::SetUIThreadExecutor({});
        zumcore::threads::RegisterMainThread({});
        mScratch.Close();
    }

    VantrelTest::ScratchFolder mScratch;
    VantrelTest::TestLibrary mLibrary;
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    VantrelTest::FoundModule mFound;
    InterfaceRef<ML::FXVideoFilter> mFilter;
};

// An adjustment layer over a clip shown at half speed from 4 s into its media (no codec: a code of four spaces); the
// effect on the adjustment layer names the clip's track through its layer parameter. At 3 s the clip has played 2 s:
// media time 5 s.
TEST_F(UtilitySuiteInstance, RendersOnSeveralThreadsReadTheClipUnderTheAdjustmentLayer)
{
    auto project = BE::CreateProject(u"Instance");
    auto street = BE::CreateMasterClip(
        project, u"Street",
        BE::CreateMedia(BE::VideoMediaInfo(u"/footage/street.mov", kSize, kSize, k25, TickTime(30 * kSecond))));
    auto adjustment = BE::CreateMasterClip(
        project, u"Adjustment", BE::CreateMedia(BE::VideoMediaInfo(u"", kSize, kSize, k25, TickTime(30 * kSecond))));
    BE::SetMasterClipDetails(adjustment, {.mAdjustmentLayer = true});
    BE::SequenceBuilder edit(project, u"Edit", BE::SequenceFormat{kSize, kSize, k25, {1, 1}});
    edit.AddVideoTracks(2);
    // Covers 1 s to 7 s of the sequence. At 3 s it has been showing for 2 s, which at half speed
    // uses 1 s of media: 4 s + 1 s = 5 s.
    edit.AddClip(0, street,
                 {.mStart = TickTime(kSecond),
                  .mInPoint = TickTime(4 * kSecond),
                  .mDuration = TickTime(6 * kSecond),
                  .mSpeed = 0.5});
    // With no start given it lies at 0, so its 10 s at 25 frames a second give the report's
    // itemstart=0 and duration=250.
    auto over = edit.AddClip(1, adjustment, {.mDuration = TickTime(10 * kSecond)});
    // The layer parameter holds the track's ID, not its index, so the ID is read back from the
    // built sequence.
    const int32_t streetTrack = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)->GetID();
    auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(over), "FX.Test ClipInfo", u"Clip Info",
                                      {BE::ParamSpec::Of(u"Layer", static_cast<unsigned int>(streetTrack))});
    const BE::ComponentParamVector params{component->GetParam(0)};
    mFilter->SetSequence(edit.GetSequence());
    mFilter->SetTrackItem(over);

    // Set-up: the rename reaches the instance's station on the main thread; the declarations hold for the type.
    auto names = std::make_shared<Names>();
    // Has to be in place before SequenceSetup, whose rename is what the listener waits for.
    ASSERT_TRUE(zumcore::messaging::AddListener(std::string(mFilter->GetStationName().View()), names));
    mFilter->SequenceSetup(TickTime(), 0);
    EXPECT_TRUE(names->mNames.empty()) << "delivered later, on the main thread";
    mMainThread->RunPending();
    ASSERT_EQ(names->mNames.size(), 1u);
    EXPECT_EQ(names->mNames[0], u"Clip Info \u00E9");
    EXPECT_EQ(names->mFilter, mFilter.GetObject());
    // An empty name renames nothing, and the plug-in's string is freed all the same.
    TlSDKString empty{};
    // The call below takes the string over: the later FindAndDeallocate must fail, which shows
    // that the string was already released.
    ASSERT_TRUE(ML::SDKString::Allocate(zumcore::utility::ImmutableString(""), &empty));
    EXPECT_EQ(ML::FXKOTA_SetEffectInstanceName(mFilter->GetEffectReference().AsProgressInfo(), &empty), KX_Err_NONE);
    zumcore::utility::ImmutableString freed;
    EXPECT_FALSE(ML::SDKString::FindAndDeallocate(&empty, freed));
    // Runs the loop again so that a rename posted by mistake would arrive before the count is
    // checked.
    mMainThread->RunPending();
    EXPECT_EQ(names->mNames.size(), 1u);
    EXPECT_TRUE(mFound.mModule->GetMatchRenderPixelFormat());
    // Comparing vectors checks the order of the declared dependencies as well as their values.
    EXPECT_EQ(mFound.mModule->GetClipNameDependencies(), (std::vector<uint32_t>{3, 0}));

    // Set once before any thread starts, so the renders do not race with this call.
    mLibrary.Call<void (*)(int32_t)>("ClipInfoSetTrack")(streetTrack);
    // Times are in ticks, 254016000000 to the second: seq is 3 s and srctime 5 s of them, srcrate
    // is one second divided by 25, and srctc is 5 s × 25 = 125 frames. The clip name is the
    // adjustment layer's own, while master, item and file come from the clip below.
    const std::string expected =
        "clip=Adjustment|master=Street|item=Street|file=street.mov|tape=|comment=|good=|"
        "codec=    |size=8 x 8|seq=762048000000|start=0|duration=250|itemstart=0|tc=0|format=2|"
        "srctime=1270080000000|srcrate=10160640000|srctc=125|empty=0|adjustment=1|";
    constexpr int kThreads = 4;
    constexpr int kRendersEach = 3;
    // Sized before the threads start, so each thread appends to its own inner vector and no lock
    // is needed.
    std::vector<std::vector<std::string>> reports(kThreads);
    {
        // The jthreads join when this scope ends, so the reports are complete before they are
        // compared.
        std::vector<std::jthread> threads;
        threads.reserve(kThreads);
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int r = 0; r < kRendersEach; ++r)
                {
                    // Each render gets its own source frame, request and output; the threads share
                    // only the filter, the parameters and the library.
                    InterfaceRef<MF::IVideoFrame> source;
                    VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kSize, kSize, {}, false,
                                         false);
                    BE::FilterRenderParameters request;
                    request.SetWidth(kSize);
                    request.SetHeight(kSize);
                    request.SetFieldType(zummediatypes::kFieldType_Progressive);
                    InterfaceRef<MF::IVideoFrame> out;
                    const TickTime time(3 * kSecond);
                    const int32_t result =
                        mFilter->RenderFilter(time, time, k25, 0, 250, source, {}, {}, {}, request, params, out);
                    // The report is fetched on the thread that rendered, right after its render. A
                    // failed render stores its code as text instead, so the comparison below shows
                    // it; assertions stay out of the worker threads.
                    reports[t].push_back(result == ML::FXVideoFilter::kResult_Success
                                             ? mLibrary.Call<const char* (*)()>("ClipInfoLastReport")()
                                             : "render failed " + std::to_string(result));
                }
            });
    }
    // Checks 4 × 3 = 12 reports against one text: a render that read another clip or time would
    // differ.
    for (const auto& thread : reports)
        for (const auto& report : thread)
            EXPECT_EQ(report, expected);
}

// A plug-in may ask for layers in the render's format from any of its calls, renders included, while other
// renders of its type check layers out and read that wish.
TEST_F(UtilitySuiteInstance, TheLayerFormatWishIsReadWhileItIsSet)
{
    constexpr int kReads = 1000;
    ML::FXEffectReference effect;
    // The module index is all this bare reference carries; the wish belongs to the type, so no
    // filter instance is involved.
    effect.SetModuleID(mFound.mModule->GetModuleIndex());
    // Touched only by the reader. Its value is not checked, since the number of reads that see the
    // wish depends on scheduling, anywhere from 0 to 1000.
    int seen = 0;
    {
        std::jthread reader([&] {
            for (int i = 0; i < kReads; ++i)
                seen += mFound.mModule->GetCheckedOutFramesMatchRenderPixelFormat() ? 1 : 0;
        });
        // Runs while the reader may still be looping; the point is the overlap of this write with
        // the reads, which a thread sanitizer build can observe.
        EXPECT_EQ(ML::FXKOTA_EffectWantsCheckedOutFramesToMatchRenderPixelFormat(effect.AsProgressInfo()), KX_Err_NONE);
    }
    // Read after the reader has joined, so the wish must still be set once the call has returned.
    EXPECT_TRUE(mFound.mModule->GetCheckedOutFramesMatchRenderPixelFormat());
}

} // namespace
