// The service suites as a plug-in loaded from disk uses them: tables by name and version, stream labels shared
// by an effect type, source-settings commands through the clip's importer, the effect's name and node ID, file
// registration forwarded to the application, and the answers of the stub and processor suites.

#include "Importer/TestClips.h"

#include "API/Inc/Plugin/EffectServiceSuites.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/DebugTrail.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/FileRegistration.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/ProjectSettings.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/SourceSettings.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/System/Processor.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Suites/GeneralPluginSuites.h"
#include "Src/FXSupport/Suites/MediaFileSuites.h"
#include "Src/FXSupport/Suites/PrivateEffectSuite.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Support/EffectOnClip.h"
#include "Support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

namespace {

using namespace std::literals;
using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

const std::filesystem::path kServicePlugin = VANTREL_TEST_SERVICE_EFFECT;
// Built from the length of one frame, a twenty-fifth of the ticks in a second.
constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};

/// An importer's media information that answers source-settings commands: it records each command and answers
/// with the bytes the test set.
class SettingsImporter : public BE::IMediaInfo, public BE::IMediaSourceSettings
{
public:
    // Keeps the wrapped media information, which goes on answering for the path and the streams.
    // Only the settings command is handled by this class itself.
    explicit SettingsImporter(InterfaceRef<BE::IMediaInfo> inInner) : mInner(std::move(inInner)) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // Both interfaces have to be listed, since a caller holding the media information finds
        // the settings interface by asking for it here.
        return zumcore::classref::AnswerInterfaces<BE::IMediaInfo, BE::IMediaSourceSettings>(this, inIID);
    }
    zumcore::utility::WideString GetFilePath() const override { return mInner->GetFilePath(); }
    bool HasStream(BE::MediaType inType) const override { return mInner->HasStream(inType); }
    BE::Ref<MF::ISource> GetStreamSource(BE::MediaType inType) const override
    {
        return mInner->GetStreamSource(inType);
    }
    int32_t PerformSourceSettingsCommand(MF::BinaryData& ioData) override
    {
        // The command is copied before ioData is replaced by the answer on the next line. An empty
        // command adds an empty entry, so the number of entries still tells how many commands
        // arrived.
        mCommands.push_back(std::vector<uint8_t>(ioData.GetData(), ioData.GetData() + ioData.GetSize()));
        // The answer may be shorter or longer than the command; fitting it into the plug-in's
        // block is left to the host.
        ioData = MF::BinaryData(mAnswer.data(), mAnswer.size());
        return 0;
    }

    std::vector<std::vector<uint8_t>> mCommands;
    std::vector<uint8_t> mAnswer;

private:
    InterfaceRef<BE::IMediaInfo> mInner;
};

// Gives each test a loaded plug-in, a module for it and one filter instance. The tests call the
// plug-in's exports through Call, passing mBasic and Effect(), so that a request goes from the
// test into the plug-in and from there through the suite into the host. State kept by the module
// is shared by its instances; the effect reference belongs to one instance.
class ServiceSuites : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop
        // as well, instead of going on with a half-started module.
        ASSERT_NO_FATAL_FAILURE(mModuleStart.Start());
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-services"));
        mLibrary.Open(kServicePlugin, mScratch.mPlugins, "service");
        ASSERT_TRUE(mLibrary.IsOpen());
        // The name "Service" given here is the one that the private effect suite is later expected
        // to report.
        mLibrary.WriteEffects({"FX.Test Service"}, "Service");

        mModule = mModuleStart.CreateModule(mLibrary.GetPath());
        ASSERT_TRUE(mModule);
        mFilter = NewInstance();
        ASSERT_TRUE(mFilter);
        // Read only after the module and an instance exist, because the plug-in has no suite to
        // return until it has received its global set-up command.
        mBasic = Call<const LDBasicSuite* (*)()>("TestBasicSuite")();
        ASSERT_EQ(mBasic, ML::LindellSupport::SDKCallback_GetLDBasicSuite()) << "handed over at global set-up";
    }

    // GoogleTest runs this after a failed SetUp too, so the module or the filter may be null here.
    // The order is the reverse of the set-up: instance, module, module start, and only then the
    // library that holds the plug-in's code.
    void TearDown() override
    {
        mFilter.Reset();
        mModule.Reset();
        mModuleStart.Stop();
        mLibrary.Close();
        mScratch.Close();
    }

    // Each call makes a further instance of the same module, which is how the tests tell state of
    // the effect type from state of one instance.
    InterfaceRef<ML::FXVideoFilter> NewInstance()
    {
        return InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModule));
    }

    /// Puts the instance on a clip of the media, on track 0 of a new sequence.
    void PlaceOn(const BE::Ref<BE::IMedia>& inMedia)
    {
        // The sequence is 8 by 6 pixels at 25 frames a second, and the clip lasts 50 frames.
        ASSERT_NO_FATAL_FAILURE(mOnClip.Place(u"Services", inMedia, BE::SequenceFormat{8, 6, k25, {1, 1}, {}, {}},
                                              {.mDuration = TickTime(50, k25)}));
        mProject = mOnClip.mProject;
        // The filter has to know both the sequence and the item. Before this, a source-settings
        // command finds no clip and is refused as a bad argument.
        mFilter->SetSequence(mOnClip.mSequence);
        mFilter->SetTrackItem(mOnClip.mItem);
    }

    // Function is the full pointer type of the export. The compiler cannot compare it with the C
    // declaration, so a changed signature in the plug-in has to be repeated by hand at each call.
    template <class Function>
    Function Call(const char* inName)
    {
        return mLibrary.Call<Function>(inName);
    }

    KX_ProgressInfo Effect() { return mFilter->GetEffectReference().AsProgressInfo(); }

    VantrelTest::ModuleStart mModuleStart;
    VantrelTest::ScratchFolder mScratch;
    VantrelTest::TestLibrary mLibrary;
    VantrelTest::ClipInSequence mOnClip;
    InterfaceRef<ML::FXVideoFilterModule> mModule;
    // Declared after the module, so that it would also be destroyed before it; TearDown normally
    // releases both in that order.
    InterfaceRef<ML::FXVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    const LDBasicSuite* mBasic = nullptr;
};

// Readable memory of the size of a real effect reference that is not one. It lets the tests pass a
// non-null but invalid reference without the host reading outside an object.
std::array<uint8_t, sizeof(ML::FXEffectReference)> sStray{};
const KX_ProgressInfo kStrayRef = reinterpret_cast<KX_ProgressInfo>(sStray.data());

TEST_F(ServiceSuites, TablesArePublishedUnderEachNameAndVersion)
{
    auto acquire = Call<const void* (*)(const LDBasicSuite*, const char*, int32_t)>("TestAcquire");
    const auto* settings1 = static_cast<const KX_SourceSettingsSuite2*>(acquire(mBasic, kKXSourceSettingsSuite, 1));
    const auto* settings2 = static_cast<const KX_SourceSettingsSuite2*>(acquire(mBasic, kKXSourceSettingsSuite, 2));
    ASSERT_TRUE(settings1 && settings2);
    // The two versions are separate tables that share the command function. Only version 2 fills
    // the slot for the mark.
    EXPECT_EQ(settings1->perform_source_settings_command, settings2->perform_source_settings_command);
    EXPECT_EQ(settings1->set_is_source_settings_effect, nullptr);
    EXPECT_NE(settings2->set_is_source_settings_effect, nullptr);
    // Here, unlike above, one and the same table is published under both versions.
    EXPECT_EQ(acquire(mBasic, kKXMediaRenderingSuite, 1), acquire(mBasic, kKXMediaRenderingSuite, 2));
    for (int32_t version : {5, 6})
        EXPECT_EQ(acquire(mBasic, kKXFXPrivateEffectSuite, version), acquire(mBasic, kKXFXPrivateEffectSuite, 3));
    // Versions 3, 5 and 6 share a table, yet 4 is not available: a version has to be published
    // itself, and a neighbouring one does not stand in for it.
    EXPECT_EQ(acquire(mBasic, kKXFXPrivateEffectSuite, 4), nullptr);
    EXPECT_NE(acquire(mBasic, kEffectStreamLabelSuite, 1), nullptr);
    EXPECT_NE(acquire(mBasic, kKXFileRegistrationSuite, 1), nullptr);

    const auto* advApp = static_cast<const KX_FXAdvAppSuite1*>(acquire(mBasic, kKXFXAdvAppSuite, 1));
    ASSERT_NE(advApp, nullptr);
    EXPECT_EQ(advApp->reserved[0], nullptr);
    EXPECT_EQ(advApp->reserved[1], nullptr);
    // Two of these functions report success, even for null texts, while the next two refuse. A
    // plug-in can tell them apart only by the result.
    EXPECT_EQ(advApp->refresh_all_windows(), KX_Err_NONE);
    EXPECT_EQ(advApp->info_draw_text(nullptr, nullptr), KX_Err_NONE);
    EXPECT_EQ(advApp->save_project(), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(advApp->info_draw_color(KX_Pixel{}), KX_Err_NOT_IMPLEMENTED);

    // Every slot of the general plug-in suites is there and refuses, but the project suite's two answers.
    struct Stubs
    {
        const char* mName;
        int32_t mVersion;
        // The number of function pointers in the table, which is how far the loop below may read.
        size_t mSlots;
    };
    for (const Stubs& stubs :
         {Stubs{kKXFXAdvItemSuite, 1, KX_FXAdvItemSuite1_SLOTS}, Stubs{kKXFXAdvTimeSuite, 1, KX_FXAdvTimeSuite1_SLOTS},
          Stubs{kFXGPMemorySuite, 1, FXGP_MemorySuite1_SLOTS}, Stubs{kFXGPStreamSuite, 4, FXGP_StreamSuite4_SLOTS},
          Stubs{kFXGPKeyframeSuite, 1, FXGP_KeyframeSuite1_SLOTS}, Stubs{kFXGPEffectSuite, 1, FXGP_EffectSuite1_SLOTS},
          Stubs{kFXGPUtilitySuite, 3, FXGP_UtilitySuite3_SLOTS},
          Stubs{kFXGPKXInterfaceSuite, 1, FXGP_KXInterfaceSuite1_SLOTS},
          Stubs{kFXGPPersistentDataSuite, 3, FXGP_PersistentDataSuite3_SLOTS},
          Stubs{kFXGPProjSuite, 8, FXGP_ProjSuite8_SLOTS}})
    {
        // Reads the table as an array of functions without arguments, which is enough to call the
        // slots that refuse.
        const auto* slots = static_cast<KX_Err (*const*)()>(acquire(mBasic, stubs.mName, stubs.mVersion));
        ASSERT_NE(slots, nullptr) << stubs.mName;
        for (size_t slot = 0; slot < stubs.mSlots; ++slot)
        {
            // These two slots take arguments and do real work, so they must not be called through
            // the argument-free type. They are still checked for null.
            const bool answers =
                std::strcmp(stubs.mName, kFXGPProjSuite) == 0 &&
                (slot == FXGP_ProjSuite8_GET_NUM_PROJECTS || slot == FXGP_ProjSuite8_GET_PROJECT_TIME_DISPLAY);
            ASSERT_NE(slots[slot], nullptr) << stubs.mName << " " << slot;
            if (!answers)
            {
                EXPECT_EQ(slots[slot](), KX_Err_NOT_IMPLEMENTED) << stubs.mName << " " << slot;
            }
        }
    }
    const auto* project = static_cast<const void* const*>(acquire(mBasic, kFXGPProjSuite, 8));
    int32_t count = 0;
    // The const_cast is needed because reinterpret_cast may not remove the const of the table's
    // entry on the way to a function pointer.
    EXPECT_EQ(reinterpret_cast<FXGP_GetNumProjectsFunction>(
                  const_cast<void*>(project[FXGP_ProjSuite8_GET_NUM_PROJECTS]))(&count),
              0);
    EXPECT_EQ(count, 1);

    const auto* cpu = static_cast<const KX_CPUDataSuite1*>(acquire(mBasic, kFXCPUDataSuite, 1));
    ASSERT_NE(cpu, nullptr);
    // Starts at 7, which is neither answer, so a call that reports success without writing the
    // result would show.
    KX_Boolean allowed = 7;
    EXPECT_EQ(cpu->allow_sse2_if_available(&allowed), KX_Err_NONE);
    // The expected value is asked of the running processor, so the test holds on machines with and
    // without the feature.
    EXPECT_EQ(allowed, zumcore::utility::ProcessorSupportsSSE2() ? 1 : 0);
    EXPECT_EQ(cpu->allow_sse3_if_available(&allowed), KX_Err_NONE);
    EXPECT_EQ(allowed, zumcore::utility::ProcessorSupportsSSE3() ? 1 : 0);
    EXPECT_EQ(cpu->allow_mmx_if_available(nullptr), KX_Err_BAD_ARGUMENT);
}

TEST_F(ServiceSuites, StreamLabelsBelongToTheEffectTypeAndMatchByteForByte)
{
    // The arguments after the reference are the label to add, whether to clear, the label to ask
    // about and where the answer goes. Null or zero leaves a step out.
    auto labels = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, const char*, int, const char*, KX_Boolean*)>(
        "TestStreamLabels");
    // A second instance of the same effect type, with a reference of its own.
    const InterfaceRef<ML::FXVideoFilter> other = NewInstance();
    ASSERT_TRUE(other);
    const KX_ProgressInfo otherRef = other->GetEffectReference().AsProgressInfo();
    ASSERT_EQ(labels(mBasic, Effect(), "left", 0, nullptr, nullptr), KX_Err_NONE);
    ASSERT_EQ(labels(mBasic, otherRef, "left", 0, nullptr, nullptr), KX_Err_NONE);
    ASSERT_EQ(labels(mBasic, Effect(), "Left", 0, nullptr, nullptr), KX_Err_NONE);
    using Labels = std::set<zumcore::utility::ImmutableString>;
    // Three additions leave two labels: "left" from the second instance joins the one already
    // there, while "Left" differs in case and counts separately.
    EXPECT_EQ(mModule->GetStreamLabels(), (Labels{zumcore::utility::ImmutableString::Create("left"),
                                                  zumcore::utility::ImmutableString::Create("Left")}));

    // Sets the label of the current render on this one instance. The questions below are answered
    // from it and not from the module's set: "Left" is in that set and still does not match.
    mFilter->GetEffectReference().SetStreamLabel(zumcore::utility::ImmutableString::Create("left"));
    struct Ask
    {
        const char* mLabel;
        KX_Boolean mMatches;
    };
    for (const Ask ask : {Ask{"left", 1}, Ask{"left ", 0}, Ask{"Left", 0}, Ask{"", 0}})
    {
        // Neither 0 nor 1, so the answer must really be written for the comparison to hold.
        KX_Boolean matches = 9;
        EXPECT_EQ(labels(mBasic, Effect(), nullptr, 0, ask.mLabel, &matches), KX_Err_NONE);
        EXPECT_EQ(matches, ask.mMatches) << '"' << ask.mLabel << '"';
    }
    EXPECT_EQ(labels(mBasic, Effect(), nullptr, 0, "left", nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(labels(mBasic, kStrayRef, "right", 0, nullptr, nullptr), KX_Err_BAD_ARGUMENT);
    // A null reference gives a different error from the stray one above. Callers can tell the two
    // apart, so the codes must not be merged.
    EXPECT_EQ(labels(mBasic, nullptr, "right", 0, nullptr, nullptr), KX_Err_GENERIC);
    // With all three steps left out, the plug-in only acquires and releases the suite.
    EXPECT_EQ(labels(mBasic, Effect(), nullptr, 0, nullptr, nullptr), KX_Err_NONE);

    // Clearing through the other instance clears the type's labels.
    ASSERT_EQ(labels(mBasic, otherRef, nullptr, 1, nullptr, nullptr), KX_Err_NONE);
    EXPECT_TRUE(mModule->GetStreamLabels().empty());
}

TEST_F(ServiceSuites, SourceSettingsCommandsReachTheClipsImporterAndComeBackInPlace)
{
    // The last argument is the mark: -1 sends the block as a command, and 0 or more sets the mark
    // instead.
    auto settings =
        Call<KX_Err (*)(const LDBasicSuite*, int32_t, KX_ProgressInfo, void*, uint32_t, int)>("TestSourceSettings");
    const auto plain = BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", 8, 6, k25, TickTime(100, k25)));
    // The wrapper stays reachable through this reference after the media takes it, so the test can
    // change the answer and read the commands later.
    auto importer = zumcore::classref::MakeShared<SettingsImporter>(plain->GetMediaInfo());
    BE::Ref<BE::IMedia> media;
    ASSERT_EQ(
        BE::MediaFactory::CreateFileMedia(BE::Ref<BE::IMediaInfo>(importer), {}, {}, k25, false, false, 0, 0, media),
        0);
    // The block is carried from one case to the next, so each case starts with what the one before
    // left in it.
    std::array<uint8_t, 4> block{1, 2, 3, 4};
    EXPECT_EQ(settings(mBasic, 2, Effect(), block.data(), 4, -1), KX_Err_BAD_ARGUMENT) << "not on a clip yet";

    PlaceOn(media);
    struct Case
    {
        std::vector<uint8_t> mAnswer;
        std::array<uint8_t, 4> mAfter;
    };
    // Equal lengths replace the whole block. The answer 5, 5 covers only the first two bytes, so
    // 9, 8, 7, 6 becomes 5, 5, 7, 6. Of six bytes, the first four fit and the rest are dropped.
    for (const Case& c :
         {Case{{9, 8, 7, 6}, {9, 8, 7, 6}}, Case{{5, 5}, {5, 5, 7, 6}}, Case{{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}}})
    {
        importer->mAnswer = c.mAnswer;
        // Copied before the call, because the command and its answer use the same block.
        const auto before = block;
        ASSERT_EQ(settings(mBasic, 1, Effect(), block.data(), 4, -1), KX_Err_NONE);
        EXPECT_EQ(importer->mCommands.back(), std::vector<uint8_t>(before.begin(), before.end()));
        EXPECT_EQ(block, c.mAfter);
    }
    // An empty command reaches the importer empty, and nothing comes back.
    importer->mAnswer = {4, 4};
    // A null block is accepted only together with size 0; the same pointer with size 4 is refused
    // two lines further on.
    EXPECT_EQ(settings(mBasic, 2, Effect(), nullptr, 0, -1), KX_Err_NONE);
    EXPECT_TRUE(importer->mCommands.back().empty());
    EXPECT_EQ(settings(mBasic, 2, Effect(), nullptr, 4, -1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(settings(mBasic, 2, kStrayRef, block.data(), 4, -1), KX_Err_BAD_ARGUMENT);

    // Media whose importer takes no commands.
    PlaceOn(plain);
    // The count is taken before the call to show that the refused command does not end up with the
    // importer of the previous clip.
    const size_t commands = importer->mCommands.size();
    EXPECT_EQ(settings(mBasic, 2, Effect(), block.data(), 4, -1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(importer->mCommands.size(), commands);

    // The mark, through version 2 only; any non-zero byte sets it.
    EXPECT_EQ(settings(mBasic, 1, Effect(), nullptr, 0, 2), -2);
    EXPECT_EQ(settings(mBasic, 2, Effect(), nullptr, 0, 2), KX_Err_NONE);
    // The mark is set through the instance's reference but kept for the effect type, so the module
    // and the filter must both report it.
    EXPECT_TRUE(mModule->IsSourceSettingsEffect());
    EXPECT_TRUE(mFilter->IsSourceSettingsEffect());
    EXPECT_EQ(settings(mBasic, 2, Effect(), nullptr, 0, 0), KX_Err_NONE);
    EXPECT_FALSE(mModule->IsSourceSettingsEffect());
    EXPECT_EQ(settings(mBasic, 2, kStrayRef, nullptr, 0, 1), KX_Err_BAD_ARGUMENT);
    // The request with the stray reference asked for the mark to be set, so it has to be still
    // off.
    EXPECT_FALSE(mModule->IsSourceSettingsEffect());
}

/// Media of a file whose importer takes source-settings commands, made with the given preferences.
BE::Ref<BE::IMedia> SettingsMedia(const char16_t* inPath, InterfaceRef<SettingsImporter>& outImporter,
                                  const MF::BinaryData& inPrefs = {})
{
    // Ordinary media is made first only for its media information, which the settings importer
    // then wraps.
    const auto plain = BE::CreateMedia(BE::VideoMediaInfo(inPath, 8, 6, k25, TickTime(100, k25)));
    outImporter = zumcore::classref::MakeShared<SettingsImporter>(plain->GetMediaInfo());
    BE::Ref<BE::IMedia> media;
    // EXPECT is used because a function that returns a value cannot contain a fatal GoogleTest
    // assertion.
    EXPECT_EQ(BE::MediaFactory::CreateFileMedia(BE::Ref<BE::IMediaInfo>(outImporter), inPrefs, {}, k25, false, false, 0,
                                                0, media),
              0);
    return media;
}

TEST_F(ServiceSuites, SourceSettingsOfAMergedClipGoToTheClipItWasMergedFrom)
{
    auto settings =
        Call<KX_Err (*)(const LDBasicSuite*, int32_t, KX_ProgressInfo, void*, uint32_t, int)>("TestSourceSettings");
    mProject = BE::CreateProject(u"Merges");
    InterfaceRef<SettingsImporter> first;
    InterfaceRef<SettingsImporter> second;
    // Two clips with an importer each, so the recorded commands show which of them was chosen.
    auto firstClip = BE::CreateMasterClip(mProject, u"First", SettingsMedia(u"first.mov", first));
    auto secondClip = BE::CreateMasterClip(mProject, u"Second", SettingsMedia(u"second.mov", second));
    BE::SequenceBuilder merge(mProject, u"Merged", BE::SequenceFormat{8, 6, k25, {1, 1}, {}, {}});
    merge.AddVideoTracks(2);
    BE::ClipPlacement later;
    // Track 0 gets the second clip at frames 10 to 20 first, and the first clip in front of it
    // only at the end. Order of adding and order in time therefore disagree.
    later.mStart = TickTime(10, k25);
    later.mDuration = TickTime(10, k25);
    merge.AddClip(0, secondClip, later);
    BE::ClipPlacement above;
    above.mDuration = TickTime(10, k25);
    // The same clip also lies on track 1, where it must not decide the outcome.
    merge.AddClip(1, firstClip, above);
    BE::ClipPlacement earlier;
    earlier.mDuration = TickTime(10, k25);
    merge.AddClip(0, firstClip, earlier);
    const auto merged = merge.GetSequence()->GetMasterClip();
    BE::MasterClipDetails details;
    details.mMerged = true;
    BE::SetMasterClipDetails(merged, details);
    // The filter is given the master clip directly, without a sequence or track item of its own.
    mFilter->SetMasterClip(merged);

    // The first item in time on video track 0, not the one added first.
    first->mAnswer = {7};
    // The one-byte answer changes only the first byte, so 1, 2 becomes 7, 2.
    std::array<uint8_t, 2> block{1, 2};
    ASSERT_EQ(settings(mBasic, 2, Effect(), block.data(), 2, -1), KX_Err_NONE);
    EXPECT_EQ(first->mCommands.size(), 1u);
    EXPECT_TRUE(second->mCommands.empty());
    EXPECT_EQ(block, (std::array<uint8_t, 2>{7, 2}));

    // Without the mark the clip plays its sequence, which has no importer; so does a merge with nothing on track 0.
    BE::SetMasterClipDetails(merged, {});
    EXPECT_EQ(settings(mBasic, 2, Effect(), block.data(), 2, -1), KX_Err_BAD_ARGUMENT);
    BE::SequenceBuilder empty(mProject, u"Empty merge", BE::SequenceFormat{8, 6, k25, {1, 1}, {}, {}});
    empty.AddVideoTracks(1);
    // This clip carries the merged mark, but its only video track has no item to lead to an
    // importer.
    BE::SetMasterClipDetails(empty.GetSequence()->GetMasterClip(), details);
    mFilter->SetMasterClip(empty.GetSequence()->GetMasterClip());
    EXPECT_EQ(settings(mBasic, 2, Effect(), block.data(), 2, -1), KX_Err_BAD_ARGUMENT);
    // Still the single command from above, so neither refused call reached the first clip's
    // importer.
    EXPECT_EQ(first->mCommands.size(), 1u);
}

TEST_F(ServiceSuites, ASourceSettingsEffectRewritesItsClipsPreferences)
{
    const std::array<uint8_t, 3> original{0x01, 0xF0, 0x55};
    InterfaceRef<SettingsImporter> importer;
    const auto media = SettingsMedia(u"raw.mov", importer, MF::BinaryData(original.data(), original.size()));
    // Asks the media for its preferences interface; the reference is null if the media does not
    // offer it.
    const BE::Ref<BE::IMediaSourcePrefs> prefs(media);
    ASSERT_TRUE(prefs);
    mProject = BE::CreateProject(u"Prefs");
    mFilter->SetMasterClip(BE::CreateMasterClip(mProject, u"Raw", media));
    auto translations = Call<int32_t (*)()>("TestTranslations");
    // The counter lives in the plug-in and is not reset between uses, so only the difference from
    // this value counts.
    const int32_t before = translations();

    // Not yet a source-settings effect: nothing is translated.
    mFilter->UpdateSourcePrefsData();
    EXPECT_EQ(translations(), before);
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(original.data(), original.size()));

    // The mark is what lets the update through; the same call two steps earlier sent no command.
    mModule->SetIsSourceSettingsEffect(true);
    mFilter->UpdateSourcePrefsData();
    // Every bit is turned over: 0x01 becomes 0xFE, 0xF0 becomes 0x0F and 0x55 becomes 0xAA.
    const std::array<uint8_t, 3> inverted{0xFE, 0x0F, 0xAA};
    EXPECT_EQ(translations(), before + 1);
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(inverted.data(), inverted.size()));
    EXPECT_FALSE(mProject->CanUndo()) << "media edits are not steps of the project";

    // A failed translation stores the preferences as they were.
    Call<void (*)(int)>("TestSetFailTranslation")(1);
    // The plug-in inverts the first of the three bytes, 0xFE back to 0x01, and then reports an
    // error. The stored bytes must not show that change.
    mFilter->UpdateSourcePrefsData();
    Call<void (*)(int)>("TestSetFailTranslation")(0);
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(inverted.data(), inverted.size()));

    // The store action changes nothing until it runs, and its undo puts back what it replaced.
    auto store = prefs->CreateSetVideoSourcePrefsDataAction(MF::BinaryData(original.data(), 1));
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(inverted.data(), inverted.size()));
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(media), store, false);
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(original.data(), 1));
    // The undo has to bring back all three bytes, not just the one that was overwritten.
    store->Undo();
    EXPECT_EQ(prefs->GetVideoSourcePrefsData(), MF::BinaryData(inverted.data(), inverted.size()));

    // Media without preferences, and an effect on a track item, are left alone.
    const int32_t translated = translations();
    InterfaceRef<SettingsImporter> bare;
    const auto bareMedia = SettingsMedia(u"bare.mov", bare);
    mFilter->SetMasterClip(BE::CreateMasterClip(mProject, u"Bare", bareMedia));
    mFilter->UpdateSourcePrefsData();
    // Empty preferences stay empty, and no command is sent for them.
    EXPECT_EQ(BE::Ref<BE::IMediaSourcePrefs>(bareMedia)->GetVideoSourcePrefsData().GetSize(), 0u);
    // The master clip is taken away before the filter is placed on a track item, so only the track
    // item can decide the next result.
    mFilter->SetMasterClip({});
    PlaceOn(media);
    mFilter->UpdateSourcePrefsData();
    EXPECT_EQ(translations(), translated);
    // The mark belongs to the module and not to the filter, so it is switched off here explicitly.
    mModule->SetIsSourceSettingsEffect(false);
}

TEST_F(ServiceSuites, ProjectTimeDisplayComesFromTheProjectsSettings)
{
    auto display = Call<KX_Err (*)(const LDBasicSuite*, uint64_t, KX_FXGPTimeDisplay*)>("TestProjectTimeDisplay");
    mProject = BE::CreateProject(u"Timecode");
    // The ID makes the project findable for the suite, which receives only a number. It has to be
    // removed from the map at the end of the test.
    const int32_t id = ML::CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(mProject));
    // The high half of the handle is not read.
    const uint64_t handle = (uint64_t{0xABCD} << 32) | static_cast<uint32_t>(id);
    struct Case
    {
        int32_t mCode;
        uint8_t mMode, mFramesPerSecond, mDropFrame;
    };
    // The first case leaves the new project's setting alone and so checks the default, 30 frames
    // with drop-frame. The others set a code first: 101 gives 25 without drop-frame, and 109
    // changes the mode and gives zeros for the rest.
    for (const Case c : {Case{zummediatypes::TimeDisplay::kDefaultTypeCode, 0, 30, 1}, Case{101, 0, 25, 0},
                         Case{103, 0, 30, 1}, Case{108, 0, 60, 1}, Case{109, 1, 0, 0}})
    {
        if (c.mCode != zummediatypes::TimeDisplay::kDefaultTypeCode)
            BE::GetProjectSettings(mProject)->SetVideoTimeDisplay(zummediatypes::TimeDisplay(c.mCode));
        KX_FXGPTimeDisplay record;
        // Filled with a pattern, so that the reserved bytes read as zero only if the call cleared
        // them.
        std::memset(&record, 0x5A, sizeof(record));
        ASSERT_EQ(display(mBasic, handle, &record), KX_Err_NONE) << c.mCode;
        EXPECT_EQ(record.display_mode, c.mMode) << c.mCode;
        EXPECT_EQ(record.frames_per_second, c.mFramesPerSecond) << c.mCode;
        EXPECT_EQ(record.drop_frame, c.mDropFrame) << c.mCode;
        for (uint8_t reserved : record.reserved)
            EXPECT_EQ(reserved, 0) << c.mCode;
    }

    // An object that is not a project.
    const int32_t other = ML::CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(mFilter));
    KX_FXGPTimeDisplay record;
    std::memset(&record, 0x5A, sizeof(record));
    // The cast to unsigned keeps a negative ID from spreading its sign into the high half of the
    // handle.
    EXPECT_EQ(display(mBasic, static_cast<uint32_t>(other), &record), KX_Err_INDEX_OUT_OF_RANGE);
    // The pattern is still there: a refused call does not write to the record.
    EXPECT_EQ(record.frames_per_second, 0x5A);
    ML::RemoveIDFromInstanceIDMap(id);
    ML::RemoveIDFromInstanceIDMap(other);
}

TEST_F(ServiceSuites, PrivateSuiteNamesTheEffectAndMapsNodeIDsBothWays)
{
    std::array<uint16_t, 32> name{};
    ASSERT_EQ(Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, uint16_t*, int32_t)>("TestEffectName")(
                  mBasic, Effect(), name.data(), int32_t(name.size())),
              KX_Err_NONE);
    // The plug-in writes 16-bit units as uint16_t, which are read here as UTF-16 text. "Service"
    // fits well within the 32 units.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.data())), u"Service");

    auto roundTrip =
        Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, uint32_t*, KX_ProgressInfo*)>("TestNodeRoundTrip");
    uint32_t node = 0;
    KX_ProgressInfo found = nullptr;
    // The node ID is fetched for the reference and then turned back into a reference, which must
    // be the very pointer that went in.
    ASSERT_EQ(roundTrip(mBasic, Effect(), &node, &found), KX_Err_NONE);
    EXPECT_NE(node, 0u);
    EXPECT_EQ(found, Effect());
    const InterfaceRef<ML::FXVideoFilter> other = NewInstance();
    uint32_t otherNode = 0;
    ASSERT_EQ(roundTrip(mBasic, other->GetEffectReference().AsProgressInfo(), &otherNode, &found), KX_Err_NONE);
    // Two instances of one effect type get different node IDs, so an ID names the instance and not
    // the type.
    EXPECT_NE(otherNode, node);
    EXPECT_EQ(found, other->GetEffectReference().AsProgressInfo());

    // Argument checks leave a trail, before the effect reference is looked at.
    std::vector<std::string> trails;
    // The sink records the expression of each failed check. It refers to the local vector, so the
    // previous sink has to be put back before that vector goes away.
    auto previous = zumcore::debug::panko::SetTrailSink([&](const zumcore::utility::Dictionary& inTrail, int32_t) {
        trails.emplace_back(inTrail.FindText(zumcore::debug::kDebugExpression).value_or(""));
    });
    const KX_PrivateEffectSuite3& suite = ML::kPrivateEffectSuite;
    // The table is called directly here, without the plug-in. Both arguments are null, and the
    // missing output is reported rather than the missing reference.
    EXPECT_EQ(suite.get_effect_node_id(nullptr, nullptr), KX_PrivateEffect_BAD_ARGUMENT);
    // ID 0 and a null output are both wrong, but the recorded expression names only the ID, so the
    // ID is checked first.
    EXPECT_EQ(suite.get_effect_ref(0, nullptr), KX_PrivateEffect_BAD_ARGUMENT);
    EXPECT_EQ(suite.get_effect_ref(int32_t(node), nullptr), KX_PrivateEffect_BAD_ARGUMENT);
    zumcore::debug::panko::SetTrailSink(std::move(previous));
    EXPECT_EQ(trails, (std::vector<std::string>{"outVideoNodeID != 0", "inVideoNodeID != 0", "outEffectRef != 0"}));
    EXPECT_EQ(suite.get_effect_node_id(kStrayRef, &node), KX_Err_BAD_ARGUMENT);
    // A number well above the last one handed out, used as a node ID that belongs to no instance.
    EXPECT_EQ(suite.get_effect_ref(int32_t(otherNode + 1000), &found), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(suite.get_effect_name(Effect(), nullptr), KX_Err_BAD_ARGUMENT);
    // With both arguments null, this function reports the missing reference, the other way round
    // from get_effect_node_id above.
    EXPECT_EQ(suite.get_effect_name(nullptr, nullptr), KX_Err_GENERIC);

    EXPECT_EQ(suite.register_for_idle_events(nullptr), KX_Err_NOT_IMPLEMENTED);
    // Unregistering succeeds although registering is refused, so a plug-in that always does both
    // gets an error only from the first.
    EXPECT_EQ(suite.unregister_for_idle_events(nullptr), KX_Err_NONE);
    EXPECT_EQ(suite.get_current_state_async(nullptr), KX_Err_NOT_IMPLEMENTED);
    EXPECT_EQ(suite.push_single_idle_event(Effect()), KX_Err_NONE);
    EXPECT_EQ(suite.push_single_idle_event(kStrayRef), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(suite.set_sequence_data_needs_serialization(Effect()), KX_Err_NONE);
    // The call has to leave its flag on the effect reference, not just return success.
    EXPECT_TRUE(mFilter->GetEffectReference().GetSequenceDataNeedsSerialization());
}

TEST(PrivateEffectSuiteTexts, AreCutToTheBufferByBytes)
{
    const KX_PrivateEffectSuite3& suite = ML::kPrivateEffectSuite;
    const std::u16string wide = u"Gr\u00FC\u00DFe"; // 7 bytes in UTF-8
    const auto* text = reinterpret_cast<const uint16_t*>(wide.c_str());
    struct Narrow
    {
        int32_t mSize;
        KX_Err mResult;
        std::string mWritten;
    };
    // The size is in bytes and includes the terminator. Five bytes hold "Gr", the two bytes of the
    // third letter and a zero. Four bytes cut that letter in half and keep only its first byte,
    // 0xC3. Size 0 is refused.
    for (const Narrow& c :
         {Narrow{1, KX_Err_NONE, ""}, Narrow{5, KX_Err_NONE, "Gr\xC3\xBC"}, Narrow{4, KX_Err_NONE, "Gr\xC3"},
          Narrow{64, KX_Err_NONE,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e"},
          Narrow{0, KX_Err_BAD_ARGUMENT, "##"}})
    {
        std::array<char, 64> buffer;
        // The filler shows whether a refused call wrote anything; for size 0 only the first byte
        // is compared.
        buffer.fill('#');
        EXPECT_EQ(suite.utf16_to_multibyte_string(text, c.mSize, buffer.data()), c.mResult) << c.mSize;
        if (c.mResult == KX_Err_NONE)
            EXPECT_EQ(std::string(buffer.data()), c.mWritten) << c.mSize;
        else
            EXPECT_EQ(buffer[0], '#');
    }

    struct Wide
    {
        const char* mInput;
        int32_t mSize;
        std::u16string_view mWritten; // the buffer, '#' where nothing was written
    };
    const std::u16string localized = zumcore::config::Localizer::Get("$$$/Test/Key=Hello");
    // Sizes are in bytes although the output is 16-bit. Ten bytes are five units, so four letters
    // and the terminator fit. Three bytes hold one whole unit, the terminator. A text starting
    // with three dollar signs is looked up and gives "Hello"; with two it is copied as it stands.
    // The sv suffix keeps the zeros inside the literals.
    for (const Wide& c :
         {Wide{"abcdefghijklmnopqrst", 10, u"abcd\0#####"sv}, Wide{"abc", 1, u""sv}, Wide{"abc", 3, u"\0#"sv},
          Wide{"abc", 0, u"##"sv}, Wide{"$$$/Test/Key=Hello", 16, u"Hello\0##"sv}, Wide{"$$/x=y", 16, u"$$/x=y\0#"sv}})
    {
        // Both bytes of the unit are '#', so a write of a single byte is visible too.
        constexpr char16_t kUntouched = 0x2323;
        std::array<char16_t, 16> buffer;
        buffer.fill(kUntouched);
        std::u16string expected(c.mWritten);
        // The table writes '#' for an untouched unit; it is replaced by the filler before
        // comparing.
        std::replace(expected.begin(), expected.end(), u'#', kUntouched);
        ASSERT_EQ(suite.key_string_to_utf16_string(c.mInput, c.mSize, reinterpret_cast<uint16_t*>(buffer.data())),
                  KX_Err_NONE)
            << c.mInput;
        // Half a unit cannot be written in the expected texts above, so this case is checked on
        // its own: 0x2323 must become 0x2300.
        if (c.mSize == 1)
        {
            // One byte: the low byte of the terminator, the high byte of the unit left alone.
            EXPECT_EQ(buffer[0], kUntouched & 0xFF00) << c.mInput;
            continue;
        }
        EXPECT_EQ(std::u16string(buffer.data(), expected.size()), expected) << c.mInput << " " << c.mSize;
    }
    EXPECT_EQ(localized, u"Hello");
    // A negative size is refused, whereas 0 above succeeds and writes nothing.
    EXPECT_EQ(suite.key_string_to_utf16_string("abc", -1, nullptr), KX_Err_BAD_ARGUMENT);
}

/// The application's file registration suite as the tests set it up: it records what it was given.
struct HostFiles
{
    // The suite's table holds plain function pointers with no context argument, so what the
    // functions return and record has to be static.
    static inline int32_t sResult = 0;
    static inline int32_t sInstanceID = 0;
    static inline int32_t sCalls = 0;
    static int32_t Register(int32_t inID, const void*, void*, uintptr_t inC, uint32_t inD, uint32_t inE)
    {
        ++sCalls;
        sInstanceID = inID;
        // If the constants 5, 6 and 7 arrive in any other order, the result is -100, which makes
        // the cases that expect success fail.
        return inC == 5 && inD == 6 && inE == 7 ? sResult : -100;
    }
    static int32_t GetPath(int32_t inID, const void*, void*, int32_t)
    {
        ++sCalls;
        sInstanceID = inID;
        return sResult;
    }
    static int32_t Unregister(int32_t inID, const void*)
    {
        ++sCalls;
        sInstanceID = inID;
        return sResult;
    }
};
constexpr TalvioFileRegistrationSuite1 kHostFiles = {&HostFiles::Register, &HostFiles::GetPath, &HostFiles::Unregister};

// Checks both directions of the forwarding: the application must receive the instance ID in place
// of the effect reference, and the plug-in must learn only whether the call worked.
TEST_F(ServiceSuites, FileRegistrationForwardsWithTheInstanceIDAndOnlyItsSuccess)
{
    auto files = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, int, const void*, void*, int32_t)>(
        "TestFileRegistration");
    int32_t a = 1;
    int32_t b = 2;
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kTalvioFileRegistrationSuite, 1, &kHostFiles), 0);
    // The ID the application is expected to see. It must not be 0, since 0 is what the fake holds
    // before each call.
    const int32_t instanceID = mFilter->GetEffectReference().GetCallbackInstanceID();
    ASSERT_NE(instanceID, 0);
    struct Case
    {
        int32_t mHostResult;
        KX_Err mExpected;
    };
    // Three functions with three host results each. A negative result becomes a bad argument; 7
    // and 0 both become plain success, so the number itself does not reach the plug-in.
    for (int slot : {0, 1, 2})
        for (const Case c : {Case{-1, KX_Err_BAD_ARGUMENT}, Case{7, KX_Err_NONE}, Case{0, KX_Err_NONE}})
        {
            HostFiles::sResult = c.mHostResult;
            // Cleared each time, so that an ID left from the previous call cannot satisfy the
            // comparison.
            HostFiles::sInstanceID = 0;
            EXPECT_EQ(files(mBasic, Effect(), slot, &a, &b, 1), c.mExpected) << slot << " " << c.mHostResult;
            EXPECT_EQ(HostFiles::sInstanceID, instanceID);
        }
    // After nine forwarded calls nothing is outstanding: each acquisition of the application's
    // suite was matched by a release, also where the host reported failure.
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kTalvioFileRegistrationSuite, 1), 0);
    const int32_t calls = HostFiles::sCalls;
    // One wrong argument at a time: no room for the path, no place for the number on registering,
    // no number on unregistering, and then a stray reference.
    EXPECT_EQ(files(mBasic, Effect(), 1, &a, &b, 0), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(files(mBasic, Effect(), 0, &a, nullptr, 1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(files(mBasic, Effect(), 2, nullptr, nullptr, 1), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(files(mBasic, kStrayRef, 2, &a, nullptr, 1), KX_Err_BAD_ARGUMENT);
    // In these suites a missing effect reference is a bad argument like any other.
    for (int slot : {0, 1, 2})
        EXPECT_EQ(files(mBasic, nullptr, slot, &a, &b, 1), KX_Err_BAD_ARGUMENT) << slot;
    EXPECT_EQ(HostFiles::sCalls, calls) << "refused before the application is asked";
}

TEST_F(ServiceSuites, RendersAFrameOfARealFileIntoAWorld)
{
    // The renderer has to be running before a frame is asked for; it is shut down at the end of
    // the test.
    ML::VideoRenderer::Initialize();
    testclips::TempFolder folder;
    const auto clip = folder.Path() / "clip.mkv";
    testclips::WriteClip(clip, {});
    auto render = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, const char*, int32_t, uint32_t, KX_LayerDef*)>(
        "TestRenderFile");
    VF::FrameRef frame;
    ASSERT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, 32, 16, {}, false, false), 0);
    KX_LayerDef world{};
    // The world is laid over the frame's own pixels, so what the plug-in renders into the world
    // can be read back from the frame.
    ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &world, false, zummediatypes::kFieldType_Progressive, 0));

    // 0.3 s is frame 7 of 25 a second; a world that states no ratio takes the render's.
    struct Case
    {
        int32_t mNum;
        uint32_t mDen;
        uint32_t mRatioDen;
        int32_t mFrame;
    };
    // Gives the effect a current render with square pixels, which the case with a ratio
    // denominator of 0 falls back on.
    ML::FXRenderState state;
    state.SetPixelAspectRatio(zummediatypes::kPixelAspectRatio_Square);
    mFilter->GetEffectReference().SetRenderState(state);
    // 3 over 10 seconds is 7.5 frames, and the half is dropped. 39 over 25 seconds is exactly
    // frame 39; its zero denominator makes the ratio come from the render.
    for (const Case c : {Case{3, 10, 1, 7}, Case{0, 1, 1, 0}, Case{39, 25, 0, 39}})
    {
        world.pixel_aspect_num = 1;
        world.pixel_aspect_den = c.mRatioDen;
        ASSERT_EQ(render(mBasic, Effect(), clip.c_str(), c.mNum, c.mDen, &world), KX_Err_NONE) << c.mNum;
        EXPECT_EQ(testclips::FrameIndexOf(frame), c.mFrame) << c.mNum;
    }
    // A zero or overflowing time, no file, or a missing argument: refused, the world as it was.
    for (const Case c : {Case{1, 0, 1, -1}, Case{2147483647, 1, 1, -1}})
        EXPECT_EQ(render(mBasic, Effect(), clip.c_str(), c.mNum, c.mDen, &world), KX_Err_BAD_ARGUMENT) << c.mNum;
    EXPECT_EQ(render(mBasic, Effect(), (folder.Path() / "absent.mkv").c_str(), 0, 1, &world), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(render(mBasic, Effect(), clip.c_str(), 0, 1, nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(render(mBasic, nullptr, clip.c_str(), 0, 1, &world), KX_Err_BAD_ARGUMENT);
    // Still the picture of the last successful render, so none of the refused calls drew into the
    // world.
    EXPECT_EQ(testclips::FrameIndexOf(frame), 39);

    // A world whose ratio is unknown (0) or open (-1), or that takes an unknown one from the render, gets square
    // pixels: the renderer itself accepts only a ratio of two positive numbers.
    struct Ratio
    {
        uint32_t mNum;
        uint32_t mDen;
        int32_t mFrame;
    };
    state.SetPixelAspectRatio(zummediatypes::kPixelAspectRatio_Unknown);
    mFilter->GetEffectReference().SetRenderState(state);
    // The frames 3, 5 and 11 differ from each other and from the 39 already there, so each success
    // must have drawn a new picture.
    for (const Ratio r : {Ratio{0, 1, 3}, Ratio{uint32_t(-1), 1, 5}, Ratio{1, 0, 11}})
    {
        world.pixel_aspect_num = r.mNum;
        world.pixel_aspect_den = r.mDen;
        ASSERT_EQ(render(mBasic, Effect(), clip.c_str(), r.mFrame, 25, &world), KX_Err_NONE) << r.mNum;
        EXPECT_EQ(testclips::FrameIndexOf(frame), r.mFrame) << r.mNum;
    }
    // Without a render to take the ratio from, the effect reference must be sound.
    EXPECT_EQ(render(mBasic, kStrayRef, clip.c_str(), 0, 1, &world), KX_Err_BAD_ARGUMENT);
    // The world still has the zero denominator of the last case, so its ratio had to come from the
    // stray reference. The call was refused and frame 11 stayed.
    EXPECT_EQ(testclips::FrameIndexOf(frame), 11);

    std::array<int32_t, 4> size{};
    auto bounds = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, const char*, int32_t*)>("TestFileBounds");
    ASSERT_EQ(bounds(mBasic, Effect(), clip.c_str(), size.data()), KX_Err_NONE);
    // Width 32, height 16 and a pixel aspect ratio of 1 over 1.
    EXPECT_EQ(size, (std::array<int32_t, 4>{32, 16, 1, 1}));
    // A value that none of the four results has, so that the refused calls below can be seen to
    // write nothing.
    size.fill(5);
    EXPECT_EQ(bounds(mBasic, Effect(), (folder.Path() / "absent.mkv").c_str(), size.data()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(bounds(mBasic, kStrayRef, clip.c_str(), size.data()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(bounds(mBasic, nullptr, clip.c_str(), size.data()), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(size, (std::array<int32_t, 4>{5, 5, 5, 5}));
    // The world borrows from the frame, so it is given back while the frame still exists.
    VF::DisposeKX_WorldFromVideoFrame(&world);
    ML::VideoRenderer::Shutdown();
}

TEST_F(ServiceSuites, TranslationRewritesTheSettingsInPlaceOnlyWhenThePluginSucceeds)
{
    PlaceOn(BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", 8, 6, k25, TickTime(100, k25))));
    // Asks the filter for the interface through which preferences are translated; the reference is
    // null if the filter does not offer it.
    InterfaceRef<BE::IVideoSourcePrefsDataManipulator> translator(mFilter);
    ASSERT_TRUE(translator);
    const std::array<uint8_t, 4> original{0x01, 0x02, 0xF0, 0x0F};
    MF::BinaryData prefs(original.data(), original.size());
    // The plug-in's count at this point, which the later check builds on.
    const int32_t before = Call<int32_t (*)()>("TestTranslations")();
    ASSERT_EQ(translator->TranslateParamsToPrefs(TickTime(3, k25), {}, &prefs), 0);
    // The four bytes with every bit turned over: 0x02 becomes 0xFD, and 0xF0 and 0x0F trade
    // places.
    const std::array<uint8_t, 4> inverted{0xFE, 0xFD, 0x0F, 0xF0};
    EXPECT_EQ(prefs, MF::BinaryData(inverted.data(), inverted.size()));
    EXPECT_FALSE(mFilter->GetEffectReference().GetIgnoreClipInPoint()) << "the flag is back";

    // A failed command reports success to the project, and its half-rewritten bytes are dropped.
    Call<void (*)(int)>("TestSetFailTranslation")(1);
    EXPECT_EQ(translator->TranslateParamsToPrefs(TickTime(3, k25), {}, &prefs), 0);
    Call<void (*)(int)>("TestSetFailTranslation")(0);
    EXPECT_EQ(prefs, MF::BinaryData(inverted.data(), inverted.size()));
    // Two commands arrived, the successful one and the failed one. The failure was therefore the
    // plug-in's own and not a call left out by the host.
    EXPECT_EQ(Call<int32_t (*)()>("TestTranslations")(), before + 2);

    MF::BinaryData empty;
    // Empty and missing preferences are no error: the call reports success, and there is nothing
    // to change.
    EXPECT_EQ(translator->TranslateParamsToPrefs(TickTime(), {}, &empty), 0);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_EQ(translator->TranslateParamsToPrefs(TickTime(), {}, nullptr), 0);
}

TEST_F(ServiceSuites, FilesRegisteredWithTheApplicationComeBackByNumber)
{
    // This test uses the application's own registration suite and not the recording functions of
    // HostFiles.
    ASSERT_EQ(ML::PluginSupport::RegisterFileRegistrationSuite(), 0);
    auto files = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, int, const void*, void*, int32_t)>(
        "TestFileRegistration");
    const std::u16string path = u"/media/r\u00E9glages.xml";
    int32_t number = 0;
    // Slot 0 writes the number for the file into the variable; the other two slots take that
    // number by address.
    ASSERT_EQ(files(mBasic, Effect(), 0, path.c_str(), &number, 0), KX_Err_NONE);
    std::array<char16_t, 64> buffer{};
    ASSERT_EQ(files(mBasic, Effect(), 1, &number, buffer.data(), int32_t(buffer.size())), KX_Err_NONE);
    EXPECT_EQ(std::u16string(buffer.data()), path);
    // The path has 19 units and needs a twentieth for its terminator, so 4 are refused rather than
    // filled with a shortened path.
    EXPECT_EQ(files(mBasic, Effect(), 1, &number, buffer.data(), 4), KX_Err_BAD_ARGUMENT) << "too small";

    // Another instance's numbers name nothing for this one.
    const InterfaceRef<ML::FXVideoFilter> other = NewInstance();
    // The number is the same as before and still registered, so only the instance behind the
    // reference makes the difference.
    EXPECT_EQ(files(mBasic, other->GetEffectReference().AsProgressInfo(), 1, &number, buffer.data(), 64),
              KX_Err_BAD_ARGUMENT);
    // After this the number is gone: asking for the path fails, and so does a second
    // unregistering.
    ASSERT_EQ(files(mBasic, Effect(), 2, &number, nullptr, 0), KX_Err_NONE);
    EXPECT_EQ(files(mBasic, Effect(), 1, &number, buffer.data(), 64), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(files(mBasic, Effect(), 2, &number, nullptr, 0), KX_Err_BAD_ARGUMENT);
}

TEST_F(ServiceSuites, RenderQualityIsToldOnTheSuitesScale)
{
    auto quality = Call<KX_Err (*)(const LDBasicSuite*, KX_ProgressInfo, int32_t*)>("TestQuality");
    // Pairs of render quality and reported quality. -1 stays as it is, 0 and 1 both become 0, 2 to
    // 5 are lowered by one, and 6, beyond the scale, becomes 0.
    const std::pair<int32_t, int32_t> cases[] = {{-1, -1}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}};
    for (const auto& [renderQuality, told] : cases)
    {
        ML::FXRenderState state;
        state.SetQuality(renderQuality);
        // The suite reads the quality from the render state on the effect reference, so each case
        // sets a new state before asking.
        mFilter->GetEffectReference().SetRenderState(state);
        int32_t answer = 99;
        ASSERT_EQ(quality(mBasic, Effect(), &answer), KX_Err_NONE);
        EXPECT_EQ(answer, told) << renderQuality;
    }
    EXPECT_EQ(quality(mBasic, Effect(), nullptr), KX_Err_BAD_ARGUMENT);
    int32_t untouched = 99;
    // For this suite a null reference is a bad argument, not the general error that the stream
    // label suite gives.
    EXPECT_EQ(quality(mBasic, nullptr, &untouched), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(quality(mBasic, kStrayRef, &untouched), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(untouched, 99);
}

TEST(GeneralPluginSuites, ProjectTimeDisplayRecordByDisplayCode)
{
    struct Case
    {
        int32_t mCode;
        uint8_t mMode, mFramesPerSecond, mDropFrame;
    };
    // Codes 103 and 104 give the same record, as do 107 and 108, so a code cannot be recovered
    // from its record. Only 109 uses the other mode. Code 0, outside the row from 100 to 110,
    // gives 30 frames with drop-frame.
    for (const Case c : {Case{100, 0, 24, 0}, Case{101, 0, 25, 0}, Case{102, 0, 30, 0}, Case{103, 0, 30, 1},
                         Case{104, 0, 30, 1}, Case{105, 0, 50, 0}, Case{106, 0, 60, 0}, Case{107, 0, 60, 1},
                         Case{108, 0, 60, 1}, Case{109, 1, 0, 0}, Case{110, 0, 24, 0}, Case{0, 0, 30, 1}})
    {
        const KX_FXGPTimeDisplay record = ML::MakeFXGPTimeDisplay(zummediatypes::TimeDisplay(c.mCode));
        EXPECT_EQ(record.display_mode, c.mMode) << c.mCode;
        EXPECT_EQ(record.frames_per_second, c.mFramesPerSecond) << c.mCode;
        EXPECT_EQ(record.drop_frame, c.mDropFrame) << c.mCode;
        for (uint8_t reserved : record.reserved)
            EXPECT_EQ(reserved, 0);
    }
    // A handle that names nothing, or no project, leaves the record alone.
    KX_FXGPTimeDisplay record;
    std::memset(&record, 0x5A, sizeof(record));
    // Called directly, without a plug-in or an effect. Handle 0 names no object, and the pattern
    // in the record must survive the refusal.
    EXPECT_EQ(ML::FXKOTA_FXGP_GetProjectTimeDisplay(0, &record), KX_Err_INDEX_OUT_OF_RANGE);
    EXPECT_EQ(record.display_mode, 0x5A);
}

} // namespace

namespace {

// Four threads acquire and release a suite while the main thread keeps exchanging its table. The
// count of acquisitions must neither lose nor gain any, and a thread must see one of the two
// registered tables.
TEST(SuiteRegistry, AcquisitionsOnManyThreadsCountWhileTablesAreReplaced)
{
    // Only the addresses of these two matter; they stand for the tables.
    static const int sFirst = 1;
    static const int sSecond = 2;
    constexpr const char* kName = "Test Threaded Suite";
    // Registered before the threads start, so from the first round on the suite has to be
    // available.
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kName, 1, &sFirst), 0);
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    // The threads only count what went wrong; the assertion is made once, on the main thread,
    // after they have ended.
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                const void* table = nullptr;
                // Either table is right, because an exchange may fall before or after any
                // acquisition.
                if (basic->AcquireSuite(kName, 1, &table) != kLDErr_None || (table != &sFirst && table != &sSecond))
                    ++wrong;
                // Starts as a valid address, so the check shows that a failed acquisition sets the
                // result to null.
                const void* missing = &sFirst;
                if (basic->AcquireSuite(kName, 2, &missing) != kLDErr_SuiteUnavailable || missing != nullptr)
                    ++wrong;
                // One release for each acquisition, 8000 of each over all threads, and often with
                // another table registered than the one acquired.
                basic->ReleaseSuite(kName, 1);
            }
        });
    // Even rounds put in the second table and odd rounds the first, so the last round, 1999,
    // leaves the first one registered.
    for (int round = 0; round < kRounds; ++round)
        ML::LindellSupport::RegisterSuite(kName, 1, round % 2 ? &sFirst : &sSecond);
    // The counts below are final only once every thread has ended.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kName, 1), 0);
    // One release too many is refused, so the count cannot fall below zero.
    EXPECT_EQ(basic->ReleaseSuite(kName, 1), kLDErr_SuiteUnavailable) << "nothing left to release";
}

} // namespace
