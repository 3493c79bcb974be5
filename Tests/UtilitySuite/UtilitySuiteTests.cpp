// The utility suite as a plug-in loaded from disk sees it: names, logging fields, times and timecodes over a
// trimmed, retimed clip under an adjustment layer and over a multicam clip, from several threads; the suite's
// versions; layer identifiers and the preloading of companion libraries.

#include "API/Inc/Filter/LayerID.h"
#include "API/Inc/Plugin/EffectSuites.h"
#include "API/Inc/Plugin/EffectUtilitySuite.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"
#include "Src/Module/LibraryPreload.h"
#include "Support/FakeModules.h"
#include "Support/ScratchFolder.h"
#include "Support/TestLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

namespace {

using zummediatypes::FrameRate;
using zummediatypes::TickTime;

constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr size_t kReportSize = 1024;
constexpr uint32_t kBlackVideoCode = 0x424C414B; // BLAK

using Describe = int32_t (*)(const LDBasicSuite*, KX_ProgressInfo, int32_t, int64_t, char*, size_t);
using AcquireTable = const void* (*)(const LDBasicSuite*, int32_t);

BE::MediaInfo Video(std::u16string_view inPath, int64_t inSeconds, int64_t inStartSeconds = 0)
{
    BE::MediaInfo info = BE::VideoMediaInfo(zumcore::utility::WideString(inPath.begin(), inPath.end()), 64, 36, k25,
                                            TickTime(inSeconds * kSecond));
    info.mStartTime = TickTime(inStartSeconds * kSecond);
    return info;
}

/// The clip-info plug-in opened for its hooks; no effect module is loaded, so the effect is no metadata effect and
/// module-wide calls fail.
class UtilitySuite : public VantrelTest::ModuleFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(ML::RegisterFXKOTASuites(), 0); }

    void SetUp() override
    {
        ModuleFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(mScratch.Open("vantrel-utility-suite"));
        mLibrary.Open(VANTREL_TEST_CLIP_INFO_EFFECT, mScratch.mPlugins, "ClipInfo");
        mDescribe = mLibrary.Call<Describe>("ClipInfoDescribe");
        mAcquire = mLibrary.Call<AcquireTable>("ClipInfoAcquire");
        ASSERT_TRUE(mDescribe && mAcquire);
        mProject = BE::CreateProject(u"Suites");
    }

    void TearDown() override
    {
        mLibrary.Close();
        mScratch.Close();
        ModuleFixture::TearDown();
    }

    /// Puts the effect on inItem, with its layer parameter naming inLayerTrackID, at inCurrent from the item's start.
    void PlaceEffect(const BE::Ref<BE::ITrackItem>& inItem, const BE::Ref<BE::ISequence>& inSequence,
                     int32_t inLayerTrackID, TickTime inCurrent)
    {
        auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(inItem), "FX.Test ClipInfo", u"Clip Info",
                                          {BE::ParamSpec::Of(u"Layer", static_cast<unsigned int>(inLayerTrackID))});
        mEffect.SetTrackItem(inItem);
        mEffect.SetSequence(inSequence, 1);
        mEffect.SetComponentParams({component->GetParam(0)});
        mEffect.SetCurrentTime(inCurrent, TickTime());
    }

    std::string Report(int32_t inTrackID, TickTime inTime)
    {
        std::array<char, kReportSize> report{};
        const int32_t result = mDescribe(ML::LindellSupport::SDKCallback_GetLDBasicSuite(), mEffect.AsProgressInfo(),
                                         inTrackID, inTime.GetTicks(), report.data(), report.size());
        EXPECT_EQ(result, 0);
        return report.data();
    }

    VantrelTest::ScratchFolder mScratch;
    VantrelTest::TestLibrary mLibrary;
    Describe mDescribe = nullptr;
    AcquireTable mAcquire = nullptr;
    BE::Ref<BE::IProject> mProject;
    ML::FXEffectReference mEffect;
};

TEST_F(UtilitySuite, VersionsAreOneListOfFunctions)
{
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* full = mAcquire(basic, 13);
    ASSERT_EQ(full, &ML::kKXUtilitySuite13);
    for (int32_t version : {1, 2, 3, 5, 9, 10, 11, 12})
        EXPECT_EQ(mAcquire(basic, version), full) << version;
    const auto* four = static_cast<const KX_UtilitySuite4*>(mAcquire(basic, 4));
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->GetClipName, &ML::FXKOTA_GetClipName);
    EXPECT_EQ(four->GetContainingTimelineID, &ML::FXKOTA_GetContainingTimelineID);
    EXPECT_EQ(mAcquire(basic, 14), nullptr);
}

// A clip shown at twice its speed from 1 s into media whose timecode starts at 10 s, under an adjustment
// layer whose effect names the clip's track through its layer parameter. At 3 s in the sequence the clip has
// played 1 s, which is 2 s of media after its in point: media time 13 s, frame 325 at 25 frames a second.
TEST_F(UtilitySuite, DescribesARetimedClipUnderAnAdjustmentLayer)
{
    BE::MediaInfo beachInfo = Video(u"/footage/beach.mp4", 20, 10);
    beachInfo.mCodecName = u"H.264";
    auto beach = BE::CreateMasterClip(mProject, u"Beach", BE::CreateMedia(beachInfo));
    BE::MasterClipDetails details;
    details.mLoggingInfo = BE::ClipLoggingInfo{.mTapeName = u"T01"};
    details.mProperties =
        BE::ClipProperties{{{"Column.PropertyText.Comment", "caf\xC3\xA9"}}, {{"Column.PropertyBool.Good", true}}};
    BE::SetMasterClipDetails(beach, details);
    auto adjustment =
        BE::CreateMasterClip(mProject, u"Adjustment", BE::CreateSyntheticMedia(kBlackVideoCode, Video(u"", 60)));
    BE::SetMasterClipDetails(adjustment, {.mAdjustmentLayer = true});

    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(2);
    edit.AddClip(0, beach,
                 {.mStart = TickTime(2 * kSecond),
                  .mInPoint = TickTime(kSecond),
                  .mDuration = TickTime(2 * kSecond),
                  .mSpeed = 2.0,
                  .mName = u"Renamed"});
    auto over = edit.AddClip(1, adjustment, {.mDuration = TickTime(10 * kSecond)});
    const int32_t beachTrack = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)->GetID();
    PlaceEffect(over, edit.GetSequence(), beachTrack, TickTime(3 * kSecond));

    const std::string expected =
        "clip=Adjustment|master=Beach|item=Renamed|file=beach.mp4|tape=T01|comment=caf\xC3\xA9|"
        "good=Good|codec=H.264|size=64 x 36|seq=762048000000|start=0|duration=250|"
        "itemstart=0|tc=0|format=2|srctime=3302208000000|srcrate=10160640000|srctc=325|"
        "empty=0|adjustment=1|";
    EXPECT_EQ(Report(beachTrack, TickTime(3 * kSecond)), expected);

    // The effect's own clip, by track ID -1: a synthetic clip gets its name, and has no logging fields.
    const std::string own = Report(-1, TickTime(3 * kSecond));
    EXPECT_NE(own.find("master=Adjustment|item=Adjustment|file=Adjustment Layer / Black Video|tape=|comment=|good=|"),
              std::string::npos)
        << own;

    // Renders ask from several threads at once.
    std::vector<std::string> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = Report(beachTrack, TickTime(3 * kSecond)); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& report : seen)
        EXPECT_EQ(report, expected);

    // Past the clip the track is empty there: no media to time.
    const std::string after = Report(beachTrack, TickTime(5 * kSecond));
    EXPECT_NE(after.find("master=|item=|file=|"), std::string::npos) << after;
    EXPECT_NE(after.find("srctime=!516|srcrate=!516|srctc=!516|empty=1|"), std::string::npos) << after;
}

// A multicam clip plays the angle its details choose; its names and times are those of that angle's clip. As a
// plain nested sequence it answers for itself.
TEST_F(UtilitySuite, ResolvesMulticamAndNestedClips)
{
    auto camA = BE::CreateMasterClip(mProject, u"Cam A", BE::CreateMedia(Video(u"/cams/a.mov", 20)));
    auto camB = BE::CreateMasterClip(mProject, u"Cam B", BE::CreateMedia(Video(u"/cams/b.mov", 20, 5)));
    BE::SequenceBuilder cams(mProject, u"Cams", BE::SequenceFormat{});
    cams.AddVideoTracks(2);
    cams.AddClip(0, camA, {.mDuration = TickTime(10 * kSecond)});
    cams.AddClip(1, camB, {.mStart = TickTime(kSecond), .mDuration = TickTime(9 * kSecond)});
    auto multicam = cams.GetSequence()->GetMasterClip();
    BE::SetMasterClipDetails(multicam, {.mMulticam = true, .mMulticamAngle = 1});

    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(2);
    edit.AddClip(0, multicam,
                 {.mStart = TickTime(kSecond), .mInPoint = TickTime(2 * kSecond), .mDuration = TickTime(4 * kSecond)});
    auto adjustment = BE::CreateMasterClip(mProject, u"Adjust", BE::CreateMedia(Video(u"", 60)));
    auto over = edit.AddClip(1, adjustment, {.mDuration = TickTime(10 * kSecond)});
    const int32_t camTrack = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)->GetID();
    PlaceEffect(over, edit.GetSequence(), camTrack, TickTime(2 * kSecond));

    // At 2 s the multicam clip has played 1 s from its in point 2 s: 3 s into the angles, 2 s into Cam B's
    // clip, whose media starts its timecode at 5 s.
    const std::string report = Report(camTrack, TickTime(2 * kSecond));
    EXPECT_NE(report.find("master=Cam B|item=Cam B|file=b.mov|"), std::string::npos) << report;
    EXPECT_NE(report.find("srctime=1778112000000|srcrate=10160640000|srctc=175|"), std::string::npos) << report;

    // Angle 0 is Cam A, whose media starts at 0: 3 s in.
    BE::SetMasterClipDetails(multicam, {.mMulticam = true, .mMulticamAngle = 0});
    const std::string angleA = Report(camTrack, TickTime(2 * kSecond));
    EXPECT_NE(angleA.find("master=Cam A|"), std::string::npos) << angleA;
    EXPECT_NE(angleA.find("srctc=75|"), std::string::npos) << angleA;

    // Without the multicam mark it is a nested sequence: no media of its own, its times those of the sequence.
    BE::SetMasterClipDetails(multicam, {});
    const std::string nested = Report(camTrack, TickTime(2 * kSecond));
    EXPECT_NE(nested.find("master=Cams|item=Cams|file=|"), std::string::npos) << nested;
    EXPECT_NE(nested.find("srctime=762048000000|srcrate=10160640000|srctc=75|"), std::string::npos) << nested;
}

TEST_F(UtilitySuite, RefusesBadReferencesAndMissingResults)
{
    std::array<uint8_t, sizeof(ML::FXEffectReference)> stray{};
    const auto strayRef = reinterpret_cast<KX_ProgressInfo>(stray.data());
    int64_t time = 5;
    uint8_t flag = 7;
    TlSDKString text{};
    EXPECT_EQ(ML::FXKOTA_GetSequenceTime(strayRef, &time), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(time, 5);
    // These once answered success for a stray reference, leaving the plug-in to read what it never got.
    EXPECT_EQ(ML::FXKOTA_IsTrackEmpty(strayRef, 1, 0, &flag), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_DoesTrackExist(strayRef, 1, &flag), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetSourceTrackMediaActualStartTime(strayRef, 1, 0, &time), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(flag, 7);
    // The three clip tests answer false before they look at the reference.
    for (auto test : {&ML::FXKOTA_IsOnAdjustmentLayer, &ML::FXKOTA_IsOnTransparentVideo,
                      &ML::FXKOTA_IsTrackItemEffectAppliedToSynthetic})
    {
        flag = 7;
        EXPECT_EQ(test(strayRef, &flag), KX_Err_BAD_ARGUMENT);
        EXPECT_EQ(flag, 0);
    }
    EXPECT_EQ(ML::FXKOTA_GetSequenceTime(nullptr, &time), KX_Err_GENERIC);
    EXPECT_EQ(ML::FXKOTA_GetSequenceTime(mEffect.AsProgressInfo(), nullptr), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetMasterClipName(mEffect.AsProgressInfo(), -1, 0, nullptr), KX_Err_BAD_ARGUMENT);
    // An effect on nothing: no clip item to name or time.
    EXPECT_EQ(ML::FXKOTA_GetSequenceTime(mEffect.AsProgressInfo(), &time), KX_Err_GENERIC);
    EXPECT_EQ(ML::FXKOTA_GetClipName2(mEffect.AsProgressInfo(), 0, &text), KX_Err_GENERIC);
    EXPECT_EQ(ML::FXKOTA_GetSequenceZeroPoint(mEffect.AsProgressInfo(), &time), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_IsOnAdjustmentLayer(mEffect.AsProgressInfo(), &flag), KX_Err_NONE);
    EXPECT_EQ(flag, 0);
    // Without the effect's module, a declaration for its type cannot be kept and says so.
    EXPECT_EQ(ML::FXKOTA_EffectDependsOnClipName2(mEffect.AsProgressInfo(), nullptr, 3), KX_Err_GENERIC);
}

TEST(LayerID, MarksAudioTracksWithOneBit)
{
    BE::MediaType type = BE::kMediaType_Any;
    EXPECT_EQ(ML::ConvertAVLayerIDToTrackID(0x40000005, type), 5u);
    EXPECT_EQ(type, BE::kMediaType_Audio);
    EXPECT_EQ(ML::ConvertAVLayerIDToTrackID(0xC0000005, type), 0xC0000005u);
    EXPECT_EQ(type, BE::kMediaType_Video);
    EXPECT_EQ(ML::ConvertTrackIDToAVLayerID(5, BE::kMediaType_Audio), 0x40000005u);
    EXPECT_EQ(ML::ConvertTrackIDToAVLayerID(5, BE::kMediaType_Video), 5u);
    EXPECT_FALSE(ML::IsAVLayerIDAudio(ML::ConvertTrackIDToAVLayerID(0x80000005, BE::kMediaType_Audio)));
    for (uint32_t id : {0x80000000u, 0xC0000000u, 0u})
        EXPECT_FALSE(ML::IsAVLayerIDAudio(id)) << id;
    EXPECT_TRUE(ML::IsAVLayerIDAudio(0x40000000));

    using zumcore::utility::ImmutableString;
    EXPECT_TRUE(ML::IsMetadataEffect(ImmutableString("FX.ORVN Tlvo Metadata")));
    EXPECT_TRUE(ML::IsMetadataEffect(ImmutableString("Pre FX.ORVN Tlvo Metadata 2")));
    EXPECT_FALSE(ML::IsMetadataEffect(ImmutableString("")));
}

TEST(LibraryPreload, LoadsACompanionBesideItsAnchorAndIgnoresAbsence)
{
    void* plugin = ::dlopen(VANTREL_TEST_CLIP_INFO_EFFECT, RTLD_NOW);
    ASSERT_NE(plugin, nullptr);
    const void* anchor = ::dlsym(plugin, "ClipInfoDescribe");
    void* companion = ML::PreloadLibraryBeside(anchor, "Companion");
    ASSERT_NE(companion, nullptr);
    auto answer = reinterpret_cast<int (*)()>(::dlsym(companion, "CompanionAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(ML::PreloadLibraryBeside(anchor, "NoSuchCompanion"), nullptr);
    EXPECT_EQ(ML::PreloadLibraryBeside(nullptr, "Companion"), nullptr);
    ::dlclose(companion);
    ::dlclose(plugin);
}

} // namespace
