// The utility suite's answers case by case, called as a plug-in calls them: texts of master clips (synthetic,
// offline, codec codes, good marks), time display codes, timecodes at and before the in point, the metadata
// effect's view through adjustment layers and transparent video, and audio layer identifiers.

#include "API/Inc/Plugin/EffectUtilitySuite.h"
#include "Platform/PluginSupport/SDKString.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"
#include "Support/FakeModules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zummediatypes::FrameRate;
using zummediatypes::TickTime;

constexpr FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr int32_t kOwnClip = -1;
constexpr uint32_t kBarsCode = 0x42415253;
constexpr uint32_t kTransparentCode = 0x54524E56;
constexpr int32_t kMetadataModule = 7;

BE::MediaInfo Video(std::u16string_view inPath, int64_t inSeconds = 20)
{
    return BE::VideoMediaInfo(zumcore::utility::WideString(inPath.begin(), inPath.end()), 64, 36, k25,
                              TickTime(inSeconds * kSecond));
}

class ClipQueries : public VantrelTest::ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        mModules[kMetadataModule] = VantrelTest::MakeModule(nullptr, "FX.ORVN Tlvo Metadata");
        mProject = BE::CreateProject(u"Queries");
    }

    KX_ProgressInfo Ref() { return mEffect.AsProgressInfo(); }

    /// The text a text function gives for the effect's own clip; "!code" on failure.
    std::u16string Text(KX_UtilityTextFunc inFunction, int32_t inTrackID = kOwnClip, int64_t inTime = 0)
    {
        TlSDKString text{};
        const KX_Err result = inFunction(Ref(), inTrackID, inTime, &text);
        if (result != KX_Err_NONE)
            return u"!" + std::u16string(zumcore::utility::WidenAscii(std::to_string(result)).c_str());
        return Read(text);
    }

    static std::u16string Read(TlSDKString& ioText)
    {
        zumcore::utility::ImmutableString value;
        EXPECT_TRUE(ML::SDKString::FindAndDeallocate(&ioText, value));
        const auto wide = zumcore::utility::WideString(value.View().begin(), value.View().end());
        return std::u16string(wide.begin(), wide.end());
    }

    /// Puts the effect on a master clip of its own.
    BE::Ref<BE::IMasterClip> OnMasterClip(const BE::MediaInfo& inInfo, BE::MasterClipDetails inDetails = {},
                                          bool inSynthetic = false, uint32_t inCode = 0)
    {
        auto clip = BE::CreateMasterClip(
            mProject, u"Source", inSynthetic ? BE::CreateSyntheticMedia(inCode, inInfo) : BE::CreateMedia(inInfo));
        BE::SetMasterClipDetails(clip, std::move(inDetails));
        mEffect = ML::FXEffectReference();
        mEffect.SetMasterClip(clip);
        return clip;
    }

    BE::Ref<BE::IProject> mProject;
    ML::FXEffectReference mEffect;
};

TEST_F(ClipQueries, MasterClipTexts)
{
    BE::MediaInfo coded = Video(u"/a/b/clip.mov");
    coded.mCodecFourCC = 0x61766331; // avc1
    OnMasterClip(coded, {.mProperties = BE::ClipProperties{}});
    EXPECT_EQ(Text(ML::FXKOTA_GetVideoCodecString), u"avc1");
    EXPECT_EQ(Text(ML::FXKOTA_GetGoodMetadataString), u"-") << "a property set without the mark";
    EXPECT_EQ(Text(ML::FXKOTA_GetCommentString), u"");
    EXPECT_EQ(Text(ML::FXKOTA_GetSceneString), u"") << "no logging information";
    EXPECT_EQ(Text(ML::FXKOTA_GetFileNameByTrackID), u"clip.mov");

    // Control bytes become spaces and bytes past ASCII question marks: always four characters.
    coded.mCodecFourCC = 0x01FF4142;
    OnMasterClip(coded, {.mProperties = BE::ClipProperties{{}, {{"Column.PropertyBool.Good", false}}}});
    EXPECT_EQ(Text(ML::FXKOTA_GetVideoCodecString), u" ?AB");
    EXPECT_EQ(Text(ML::FXKOTA_GetGoodMetadataString), u"Not Good");

    OnMasterClip(Video(u"/x/plain.mov"));
    EXPECT_EQ(Text(ML::FXKOTA_GetGoodMetadataString), u"") << "no property set";
    EXPECT_EQ(Text(ML::FXKOTA_GetVideoResolutionString), u"64 x 36");

    // Synthetic media shows by name where names are shown, and by its code as a file.
    OnMasterClip(Video(u""), {}, true, kBarsCode);
    EXPECT_EQ(Text(ML::FXKOTA_GetFileNameByTrackID), u"Bars and Tone");
    TlSDKString text{};
    ASSERT_EQ(ML::FXKOTA_GetFileName(Ref(), &text), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"1111577171");

    // Offline media without a path.
    BE::MediaInfo offline = Video(u"");
    offline.mOffline = true;
    OnMasterClip(offline);
    EXPECT_EQ(Text(ML::FXKOTA_GetFileNameByTrackID), u"Offline File");
    ASSERT_EQ(ML::FXKOTA_GetFileName(Ref(), &text), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"");

    // On a master clip the clip name is the master clip's whatever the flag.
    for (uint8_t flag : {0, 1})
    {
        ASSERT_EQ(ML::FXKOTA_GetClipName2(Ref(), flag, &text), KX_Err_NONE);
        EXPECT_EQ(Read(text), u"Source");
    }
}

TEST_F(ClipQueries, OnAMasterClip)
{
    BE::MediaInfo sound;
    sound.mHasAudio = true;
    sound.mDuration = TickTime(10 * kSecond);
    OnMasterClip(sound);
    EXPECT_EQ(Text(ML::FXKOTA_GetVideoResolutionString), u"") << "no video clip";
    int64_t rate = 0;
    uint8_t audio = 0;
    ASSERT_EQ(ML::FXKOTA_GetVideoFrameRateOrAudioSampleRate(Ref(), kOwnClip, 0, &rate, &audio), KX_Err_NONE);
    EXPECT_EQ(rate, zummediatypes::kTicksPerSecond / 48000);
    EXPECT_EQ(audio, 1);

    OnMasterClip(Video(u"/v.mov"));
    int32_t frames = 9;
    int64_t time = 9;
    EXPECT_EQ(ML::FXKOTA_GetClipStart(Ref(), &frames), KX_Err_NONE);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(ML::FXKOTA_GetTrackItemStart(Ref(), &frames), KX_Err_NONE);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(ML::FXKOTA_GetClipDuration(Ref(), &frames), KX_Err_NONE);
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(ML::FXKOTA_GetSequenceTime(Ref(), &time), KX_Err_GENERIC);
    EXPECT_EQ(ML::FXKOTA_GetSequenceZeroPoint(Ref(), &time), KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FXKOTA_GetSequenceDuration(Ref(), &time), KX_Err_BAD_ARGUMENT);
    TlSDKString text{};
    EXPECT_EQ(ML::FXKOTA_GetSourceTrackClipName(Ref(), 1, 0, &text), KX_Err_GENERIC) << "no track item";
}

TEST_F(ClipQueries, TimeDisplayFormatCodes)
{
    struct Case
    {
        int32_t mType;
        uint32_t mCode;
    };
    const Case cases[] = {{0, kKX_TimeDisplay_25},
                          {100, 1},
                          {110, 1},
                          {101, 2},
                          {102, 3},
                          {103, 4},
                          {104, 4},
                          {105, 5},
                          {106, 6},
                          {107, 7},
                          {108, 7},
                          {109, 8},
                          {999, 9},
                          {42, 8}};
    for (const Case& entry : cases)
    {
        OnMasterClip(Video(u"/t.mov"), {.mTimeDisplayType = entry.mType});
        uint32_t frames = 0;
        uint32_t format = 0;
        ASSERT_EQ(ML::FXKOTA_GetMediaTimecode2(Ref(), 0, &frames, &format), KX_Err_NONE);
        EXPECT_EQ(format, entry.mCode) << entry.mType;
    }
}

// A clip from 10 s into media whose timecode starts at 1 h, whose master clip adds 2 s.
TEST_F(ClipQueries, TimecodesAtAndBeforeTheInPoint)
{
    BE::MediaInfo info = Video(u"/long.mov", 60);
    info.mStartTime = TickTime(3600 * kSecond);
    auto clip = BE::CreateMasterClip(mProject, u"Long", BE::CreateMedia(info));
    BE::SetMasterClipDetails(clip, {.mStartOffset = TickTime(2 * kSecond)});
    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{.mZeroPoint = TickTime(5 * kSecond)});
    edit.AddVideoTracks(1);
    auto item = edit.AddClip(
        0, clip,
        {.mStart = TickTime(kSecond), .mInPoint = TickTime(10 * kSecond), .mDuration = TickTime(20 * kSecond)});
    mEffect.SetTrackItem(item);
    mEffect.SetSequence(edit.GetSequence(), 1);

    uint32_t frames = 0;
    uint32_t format = 0;
    ASSERT_EQ(ML::FXKOTA_GetMediaTimecode2(Ref(), 0, &frames, &format), KX_Err_NONE);
    EXPECT_EQ(frames, (3600u + 2u) * 25u);
    ASSERT_EQ(ML::FXKOTA_GetMediaTimecode(Ref(), &frames, &format), KX_Err_NONE);
    EXPECT_EQ(frames, (3600u + 10u + 2u) * 25u);

    int32_t start = 0;
    ASSERT_EQ(ML::FXKOTA_GetClipStart(Ref(), &start), KX_Err_NONE);
    EXPECT_EQ(start, 250);
    ASSERT_EQ(ML::FXKOTA_GetTrackItemStart(Ref(), &start), KX_Err_NONE);
    EXPECT_EQ(start, 25);
    uint8_t trimmed = 0;
    ASSERT_EQ(ML::FXKOTA_IsMediaTrimmed(Ref(), 0, &trimmed), KX_Err_NONE);
    EXPECT_EQ(trimmed, 1);
    int64_t zero = 0;
    ASSERT_EQ(ML::FXKOTA_GetSequenceZeroPoint(Ref(), &zero), KX_Err_NONE);
    EXPECT_EQ(zero, 5 * kSecond);

    // At twice the speed the clip plays its 20 s of media in 10 s; unscaled, it still spans 20 s of media.
    auto fast = edit.AddClip(0, clip,
                             {.mStart = TickTime(30 * kSecond),
                              .mInPoint = TickTime(5 * kSecond),
                              .mDuration = TickTime(10 * kSecond),
                              .mSpeed = 2.0});
    mEffect.SetTrackItem(fast);
    int32_t length = 0;
    ASSERT_EQ(ML::FXKOTA_GetClipDuration(Ref(), &length), KX_Err_NONE);
    EXPECT_EQ(length, 250);
    ASSERT_EQ(ML::FXKOTA_GetUnscaledClipDuration(Ref(), &length), KX_Err_NONE);
    EXPECT_EQ(length, 500);
    ASSERT_EQ(ML::FXKOTA_GetUnscaledClipStart(Ref(), &length), KX_Err_NONE);
    EXPECT_EQ(length, 125);
    mEffect.SetTrackItem(item);

    // Proxies in use: the proxy's timecode, which starts at 0.
    BE::SetMasterClipDetails(clip, {.mProxyMedia = BE::CreateMedia(Video(u"/proxy.mov", 60))});
    BE::ProxyUtils::SetProxyFlag(true);
    ASSERT_EQ(ML::FXKOTA_GetMediaTimecode2(Ref(), 0, &frames, &format), KX_Err_NONE);
    BE::ProxyUtils::SetProxyFlag(false);
    EXPECT_EQ(frames, 0u);
}

// The metadata effect on transparent video names, by -1, the first clip below that shows a picture of its own:
// past hidden tracks, disabled items, adjustment layers and transparent video. Other effects name their own.
TEST_F(ClipQueries, MetadataEffectLooksThroughToTheLayerBelow)
{
    auto ground = BE::CreateMasterClip(mProject, u"Ground", BE::CreateMedia(Video(u"/ground.mov")));
    auto hidden = BE::CreateMasterClip(mProject, u"Hidden", BE::CreateMedia(Video(u"/hidden.mov")));
    auto disabled = BE::CreateMasterClip(mProject, u"Disabled", BE::CreateMedia(Video(u"/disabled.mov")));
    auto adjustment = BE::CreateMasterClip(mProject, u"Adjust", BE::CreateMedia(Video(u"")));
    BE::SetMasterClipDetails(adjustment, {.mAdjustmentLayer = true});
    auto clear = BE::CreateMasterClip(mProject, u"Clear", BE::CreateSyntheticMedia(kTransparentCode, Video(u"")));

    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(5).AddAudioTracks(1);
    const BE::ClipPlacement whole{.mDuration = TickTime(10 * kSecond)};
    edit.AddClip(0, ground, whole);
    edit.AddClip(1, hidden, whole);
    BE::TrackItemUtils::SetDisabled(edit.AddClip(2, disabled, whole), true);
    edit.AddClip(3, adjustment, whole);
    auto top = edit.AddClip(4, clear, whole);
    auto videoTracks = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video);
    BE::TrackUtils::SetHidden(videoTracks->GetTrack(1), true);
    auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(top), "FX.ORVN Tlvo Metadata", u"Metadata",
                                      {BE::ParamSpec::Of(u"Layer", 0xFFFFFFFFu)});
    mEffect.SetTrackItem(top);
    mEffect.SetSequence(edit.GetSequence(), 1);
    mEffect.SetComponentParams({component->GetParam(0)});

    mEffect.SetModuleID(kMetadataModule);
    EXPECT_EQ(Text(ML::FXKOTA_GetMasterClipName, kOwnClip, kSecond), u"Ground");
    TlSDKString text{};
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackFileName2(Ref(), 1, &text, kSecond), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"ground.mov");
    uint8_t flag = 0;
    ASSERT_EQ(ML::FXKOTA_IsOnTransparentVideo(Ref(), &flag), KX_Err_NONE);
    EXPECT_EQ(flag, 1);

    // Its track IDs are layer IDs: the audio marker names an audio track.
    const int32_t audioTrack = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Audio)->GetTrack(0)->GetID();
    const auto audioLayer = static_cast<int32_t>(static_cast<uint32_t>(audioTrack) | 0x40000000u);
    uint32_t index = 9;
    uint8_t audio = 0;
    ASSERT_EQ(ML::FXKOTA_GetTrackIndexFromID(Ref(), audioLayer, &index, &audio), KX_Err_NONE);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(audio, 1);

    mEffect.SetModuleID(0);
    EXPECT_EQ(Text(ML::FXKOTA_GetMasterClipName, kOwnClip, kSecond), u"Clear");
    EXPECT_EQ(ML::FXKOTA_GetTrackIndexFromID(Ref(), audioLayer, &index, &audio), KX_Err_BAD_ARGUMENT);
    // Past the clips nothing lies below.
    mEffect.SetModuleID(kMetadataModule);
    EXPECT_EQ(Text(ML::FXKOTA_GetMasterClipName, kOwnClip, 20 * kSecond), u"");
}

// A remapped clip holds its first picture for 2 s, then plays 4 s of media in 2 s, then holds again; the media
// time under a sequence time follows it, and the clip's transform maps the moving stretch back.
TEST_F(ClipQueries, RemappedClipsFollowTheirRemapping)
{
    auto clip = BE::CreateMasterClip(mProject, u"Remapped", BE::CreateMedia(Video(u"/remap.mov")));
    auto adjustment = BE::CreateMasterClip(mProject, u"Adjust", BE::CreateMedia(Video(u"")));
    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(2);
    const std::vector<BE::TimeRemapPoint> remap{{TickTime(), TickTime(10 * kSecond)},
                                                {TickTime(2 * kSecond), TickTime(10 * kSecond)},
                                                {TickTime(4 * kSecond), TickTime(14 * kSecond)}};
    auto item = edit.AddClip(0, clip,
                             {.mStart = TickTime(kSecond),
                              .mInPoint = TickTime(10 * kSecond),
                              .mDuration = TickTime(6 * kSecond),
                              .mTimeRemap = remap});
    auto over = edit.AddClip(1, adjustment, {.mDuration = TickTime(10 * kSecond)});
    const int32_t track = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)->GetID();
    auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(over), "FX.Test Remap", u"Remap",
                                      {BE::ParamSpec::Of(u"Layer", static_cast<unsigned int>(track))});
    mEffect.SetTrackItem(over);
    mEffect.SetSequence(edit.GetSequence(), 1);
    mEffect.SetComponentParams({component->GetParam(0)});

    struct Case
    {
        int64_t mSequenceMs;
        int64_t mMediaMs;
    };
    for (const Case& entry :
         {Case{1000, 10000}, Case{2500, 10000}, Case{4000, 12000}, Case{4500, 13000}, Case{6500, 14000}})
    {
        int64_t media = 0;
        int64_t rate = 0;
        uint32_t format = 0;
        const int64_t time = entry.mSequenceMs * kSecond / 1000;
        ASSERT_EQ(ML::FXKOTA_GetSourceTrackCurrentMediaTimeInfo(Ref(), 1, 0, time, &media, &rate, &format),
                  KX_Err_NONE);
        EXPECT_EQ(media, entry.mMediaMs * kSecond / 1000) << entry.mSequenceMs;
    }

    // The older timecode asks at the effect's own time: 4 s into the sequence, 3 s into the clip, media 12 s
    // through the remapping, 3 s without it. The effect's own input names no track to ask.
    mEffect.SetCurrentTime(TickTime(4 * kSecond), TickTime());
    uint32_t frames = 0;
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackMediaTimecode(Ref(), 1, 1, 1, &frames), KX_Err_NONE);
    EXPECT_EQ(frames, 12u * 25u);
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackMediaTimecode(Ref(), 1, 0, 1, &frames), KX_Err_NONE);
    EXPECT_EQ(frames, 3u * 25u);
    EXPECT_EQ(ML::FXKOTA_GetSourceTrackMediaTimecode(Ref(), 0, 1, 1, &frames), KX_Err_GENERIC);
    // Past the clip nothing lies there.
    mEffect.SetCurrentTime(TickTime(8 * kSecond), TickTime());
    EXPECT_EQ(ML::FXKOTA_GetSourceTrackMediaTimecode(Ref(), 1, 1, 1, &frames), KX_Err_BAD_ARGUMENT);

    // The renderer's view: timeline time to media time through the transform and the item's offset, and back.
    auto transform = BE::TrackItemUtils::GetClip(item)->GetTimeTransform();
    const TickTime at(4 * kSecond);
    EXPECT_EQ(transform->Forward(at) + item->GetTimeOffset(), TickTime(12 * kSecond));
    EXPECT_EQ(transform->Inverse(transform->Forward(at)), at);
    EXPECT_EQ(transform->Inverse(transform->Forward(TickTime(2 * kSecond))), TickTime(kSecond))
        << "a held picture maps back to where the hold starts";
}

} // namespace

// Source-track questions where the layer parameter names nothing: index 0 (the effect's own input), the value -1
// on an ordinary effect (no track has that ID), and a real track at a time where nothing lies on it.
TEST_F(ClipQueries, SourceTrackQueriesWithoutAClipThere)
{
    auto ground = BE::CreateMasterClip(mProject, u"Ground", BE::CreateMedia(Video(u"/ground.mov")));
    auto adjustment = BE::CreateMasterClip(mProject, u"Adjust", BE::CreateMedia(Video(u"/adjust.mov")));
    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(2);
    edit.AddClip(0, ground, {.mStart = TickTime(kSecond), .mDuration = TickTime(4 * kSecond)});
    auto over = edit.AddClip(1, adjustment, {.mDuration = TickTime(10 * kSecond)});
    const auto groundTrack =
        static_cast<unsigned int>(edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0)->GetID());
    auto component =
        BE::AddComponent(BE::Ref<BE::IComponentOwner>(over), "FX.Test Layers", u"Layers",
                         {BE::ParamSpec::Of(u"Ground", groundTrack), BE::ParamSpec::Of(u"None", 0xFFFFFFFFu)});
    mEffect.SetTrackItem(over);
    mEffect.SetSequence(edit.GetSequence(), 1);
    mEffect.SetComponentParams({component->GetParam(0), component->GetParam(1)});

    constexpr int32_t kOwnInput = 0;
    constexpr int32_t kGround = 1;
    constexpr int32_t kNoTrack = 2;
    constexpr int64_t kUntouched = 77;
    struct Case
    {
        int32_t mLayer;
        int64_t mTime;
        KX_Err mStartResult; // the start is left untouched unless noted below
        uint8_t mEmpty;
        KX_Err mExistsResult;
        uint8_t mExists;
    };
    const Case cases[] = {
        {kOwnInput, 2 * kSecond, KX_Err_NONE, 1, KX_Err_GENERIC, 7},
        {kNoTrack, 2 * kSecond, KX_Err_NONE, 1, KX_Err_NONE, 0},
        {kGround, 7 * kSecond, KX_Err_BAD_ARGUMENT, 1, KX_Err_NONE, 1},
    };
    for (const Case& entry : cases)
    {
        int64_t start = kUntouched;
        int64_t duration = kUntouched;
        uint8_t empty = 7;
        uint8_t exists = 7;
        EXPECT_EQ(ML::FXKOTA_GetSourceTrackMediaActualStartTime(Ref(), entry.mLayer, entry.mTime, &start),
                  entry.mStartResult)
            << entry.mLayer;
        EXPECT_EQ(ML::FXKOTA_GetSourceTrackCurrentClipDuration(Ref(), entry.mLayer, entry.mTime, &duration),
                  entry.mStartResult)
            << entry.mLayer;
        EXPECT_EQ(start, kUntouched) << entry.mLayer;
        EXPECT_EQ(duration, kUntouched) << entry.mLayer;
        EXPECT_EQ(ML::FXKOTA_IsTrackEmpty(Ref(), entry.mLayer, entry.mTime, &empty), KX_Err_NONE) << entry.mLayer;
        EXPECT_EQ(empty, entry.mEmpty) << entry.mLayer;
        EXPECT_EQ(ML::FXKOTA_DoesTrackExist(Ref(), entry.mLayer, &exists), entry.mExistsResult) << entry.mLayer;
        EXPECT_EQ(exists, entry.mExists) << entry.mLayer;
    }

    // Over the clip: its start and duration in the sequence; past it, an empty text for its file name.
    int64_t start = 0;
    int64_t duration = 0;
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackMediaActualStartTime(Ref(), kGround, 2 * kSecond, &start), KX_Err_NONE);
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackCurrentClipDuration(Ref(), kGround, 2 * kSecond, &duration), KX_Err_NONE);
    EXPECT_EQ(start, kSecond);
    EXPECT_EQ(duration, 4 * kSecond);
    TlSDKString text{};
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackFileName2(Ref(), kGround, &text, 2 * kSecond), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"ground.mov");
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackFileName2(Ref(), kGround, &text, 7 * kSecond), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"");
    // Without a track the effect's own clip answers.
    ASSERT_EQ(ML::FXKOTA_GetSourceTrackFileName2(Ref(), kOwnInput, &text, 2 * kSecond), KX_Err_NONE);
    EXPECT_EQ(Read(text), u"adjust.mov");

    // A master clip with neither pictures nor sound has no rate.
    BE::MediaInfo nothing;
    nothing.mFilePath = u"/empty.bin";
    OnMasterClip(nothing);
    int64_t rate = 0;
    uint8_t audio = 7;
    ASSERT_EQ(ML::FXKOTA_GetVideoFrameRateOrAudioSampleRate(Ref(), kOwnClip, 0, &rate, &audio), KX_Err_NONE);
    EXPECT_EQ(rate, INT64_MAX);
    EXPECT_EQ(audio, 0);
}
