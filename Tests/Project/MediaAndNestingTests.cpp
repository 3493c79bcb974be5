#include "ProjectFixture.h"

#include "Platform/Base/BinaryData.h"
#include "Platform/Project/ComponentFactory.h"
#include "Platform/Project/PluginDependency.h"
#include "Platform/Project/ProjectUtils.h"

#include <gtest/gtest.h>

using namespace ProjectTests;
using BE::Ref;
using zumcore::classref::InterfaceRef;
using zumcore::classref::MakeShared;
using zumcore::utility::ImmutableString;

namespace {

// Bounds for searches that should find every placement; the clips in these tests all lie within
// the first few seconds.
constexpr TickTime kFarPast{-91445760000000000};
constexpr TickTime kFarFuture{91445760000000000};

// What an importer might report for a file: a 720 x 576 video source of its own kind, and an audio source.
class ImporterSource final : public MF::ISource, public BE::IVideoSource
{
public:
    explicit ImporterSource(BE::MediaType inType) : mType(inType) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (mType == BE::kMediaType_Video)
            return zumcore::classref::AnswerInterfaces<MF::ISource, BE::IVideoSource>(this, inIID);
        return zumcore::classref::AnswerInterfaces<MF::ISource>(this, inIID);
    }
    BE::MediaType GetMediaType() const override { return mType; }
    // The two lengths differ on purpose: the test can then tell that the media takes the longer
    // one, 5 seconds, while the video stream keeps its own 4.
    TickTime GetDuration() const override { return mType == BE::kMediaType_Video ? Seconds(4) : Seconds(5); }
    uint32_t GetSourceFlags() const override { return MF::kSourceFlag_StillImage; }
    zumcore::geom::RectT<int32_t> GetFrameRect() const override { return {0, 0, 720, 576}; }
    // Not square, so the value can be recognised when the clip hands it on: 720 x 16 / 15 = 768
    // wide for 576 lines.
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const override { return {16, 15}; }
    FrameRate GetFrameRate() const override { return kRate25; }
    zummediatypes::FieldType GetFieldType() const override { return zummediatypes::kFieldType_UpperFirst; }
    std::vector<zummediatypes::PixelFormat> GetSupportedPixelFormats() const override
    {
        return {zummediatypes::kPixelFormat_VUYA_4444_8u};
    }
    // A number that only this source returns; the test uses it to prove that the walk ended at the
    // importer's object.
    int32_t GetSourceKind() const override { return 7; }

private:
    const BE::MediaType mType;
};

class ImporterInfo final : public BE::IMediaInfo
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IMediaInfo>(this, inIID);
    }
    zumcore::utility::WideString GetFilePath() const override { return u"/media/tape.mov"; }
    // Derived from GetStreamSource so that the two can't disagree. The price is a source that is
    // made and dropped for each question.
    bool HasStream(BE::MediaType inType) const override { return static_cast<bool>(GetStreamSource(inType)); }
    Ref<MF::ISource> GetStreamSource(BE::MediaType inType) const override
    {
        // Any is not a stream of its own and gets an empty reference. Each other call makes a new
        // source, so callers must not expect the same object twice.
        return inType == BE::kMediaType_Any ? Ref<MF::ISource>() : Ref<MF::ISource>(MakeShared<ImporterSource>(inType));
    }
};

// From a master clip of a file to its video source, the way a renderer walks it.
TEST(ProjectMedia, FileMediaLeadsFromClipToTheImportersSource)
{
    Ref<BE::IMedia> media;
    ASSERT_EQ(BE::MediaFactory::CreateFileMedia(InterfaceRef<BE::IMediaInfo>(MakeShared<ImporterInfo>()),
                                                MF::BinaryData(), {}, kRate25, false, true, -1, 0, media),
              0);
    SmallProject small;
    auto tape = BE::CreateMasterClip(small.mProject, u"Tape", media);

    // The walk goes master clip, clip of one media type, content, media, stream, source. Each step
    // is checked before the next uses it, and both the content and the stream must lead back to
    // the same media object.
    Ref<BE::IMediaContent> content(tape->GetClip(BE::kMediaType_Video)->GetContent());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetMedia(), media);
    auto stream = content->GetMedia()->GetMediaStream(BE::kMediaType_Video);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->GetMedia(), media);
    Ref<BE::IVideoSource> source(stream->GetSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetSourceKind(), 7);
    // The frame rate and the picture size come from two different interfaces of the same stream
    // object.
    EXPECT_EQ(Ref<BE::IVideoStream>(stream)->GetFrameRate(), kRate25);
    Ref<BE::IVideoSegments> segments(stream);
    ASSERT_TRUE(segments);
    EXPECT_EQ(segments->GetFrameRect().Width(), 720);
    EXPECT_EQ(segments->GetDuration(), Seconds(4));

    // The description is gathered from the streams: the picture from the video, the length from the longest.
    const BE::MediaInfo info = media->GetInfo();
    EXPECT_EQ(info.mFilePath, u"/media/tape.mov");
    EXPECT_TRUE(info.mHasVideo && info.mHasAudio);
    EXPECT_EQ(info.mDuration, Seconds(5));
    EXPECT_EQ(info.mFrameBounds.Height(), 576);
    EXPECT_EQ(info.mFieldType, zummediatypes::kFieldType_UpperFirst);
    // An audio stream doesn't answer the video interface, and asking for Any gives no stream,
    // although HasMediaType accepts Any as a question.
    EXPECT_FALSE(Ref<BE::IVideoStream>(media->GetMediaStream(BE::kMediaType_Audio)));
    EXPECT_FALSE(media->GetMediaStream(BE::kMediaType_Any));

    Ref<BE::IVideoClip> video(tape->GetClip(BE::kMediaType_Video));
    EXPECT_EQ(video->GetPixelAspectRatio(), zummediatypes::PixelAspectRatio(16, 15));
    Ref<BE::IAudioClip> audio(tape->GetClip(BE::kMediaType_Audio));
    ASSERT_TRUE(audio);
    // An audio clip's content rate is its sample rate: one frame lasts a 48000th of a second. The
    // 25 frames per second of the video do not reach it.
    EXPECT_EQ(BE::AudioClipUtils::GetContentFrameRate(audio), FrameRate(zummediatypes::kTicksPerSecond / 48000));
    EXPECT_FALSE(Ref<BE::IVideoClip>(tape->GetClip(BE::kMediaType_Audio)));

    // Without media info there is nothing to describe, so the factory throws instead of returning
    // an error code.
    EXPECT_THROW(BE::MediaFactory::CreateFileMedia({}, MF::BinaryData(), {}, kRate25, false, true, -1, 0, media),
                 zumcore::config::InputContractException);
}

// The beach clip's media comes from a description and not from an importer's object. Its video
// source is still complete, with size, format and length, and the media info still names a file.
TEST(ProjectMedia, DescribedMediaHasOnlyTheStreamsItDescribes)
{
    SmallProject small;
    auto media = small.mBeach->GetMedia();
    ASSERT_TRUE(media->GetMediaStream(BE::kMediaType_Video));
    EXPECT_FALSE(media->GetMediaStream(BE::kMediaType_Audio));
    EXPECT_FALSE(media->HasMediaType(BE::kMediaType_Audio));
    // Any asks whether there is at least one stream, so it holds for video-only media.
    EXPECT_TRUE(media->HasMediaType(BE::kMediaType_Any));
    Ref<BE::IVideoSource> source(media->GetMediaStream(BE::kMediaType_Video)->GetSource());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetFrameRect().Width(), 1920);
    EXPECT_EQ(source->GetSupportedPixelFormats(), std::vector{zummediatypes::kPixelFormat_BGRA_4444_8u});
    EXPECT_EQ(Ref<MF::ISource>(source)->GetDuration(), Seconds(10));
    EXPECT_EQ(media->GetMediaInfo()->GetFilePath(), u"/media/beach.mp4");
}

// A scene sequence nested twice in an edit, the way features that make their own sequences use it.
struct NestedProject : SmallProject
{
    // The builders are initialised from mProject, which works because the SmallProject base is
    // constructed before the members.
    BE::SequenceBuilder mScene{mProject, u"Scene", BE::SequenceFormat{.mFlavor = ImmutableString("Test.Scene")}};
    BE::SequenceBuilder mEdit{mProject, u"Edit", BE::SequenceFormat{}};
    Ref<BE::ITrackItem> mShot;
    Ref<BE::ITrackItem> mFirst;
    Ref<BE::ITrackItem> mSecond;
    Ref<BE::ITrackItem> mPlain;

    NestedProject()
    {
        mScene.AddVideoTracks(1);
        // The scene needs its 4 seconds before it is nested, because a placement beyond the end of
        // its content is refused.
        mShot = mScene.AddClip(0, mBeach, {.mDuration = Seconds(4)});
        mEdit.AddVideoTracks(2);
        auto scene = mScene.GetSequence()->GetMasterClip();
        mFirst = mEdit.AddClip(0, scene, {.mStart = Seconds(0), .mDuration = Seconds(4)});
        mSecond = mEdit.AddClip(1, scene, {.mStart = Seconds(6), .mInPoint = Seconds(1), .mDuration = Seconds(2)});
        mPlain = mEdit.AddClip(0, mBeach, {.mStart = Seconds(5), .mDuration = Seconds(1)});
    }
};

TEST(ProjectNesting, SequenceMasterClipFindsWhereItIsNested)
{
    NestedProject project;
    auto scene = project.mScene.GetSequence()->GetMasterClip();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->GetName(), u"Scene");
    // A sequence's master clip has no media object, yet it reports media types. Here that is video
    // alone, as the scene has no audio clips.
    EXPECT_FALSE(scene->GetMedia());
    EXPECT_TRUE(scene->HasMedia(BE::kMediaType_Video));
    EXPECT_FALSE(scene->HasMedia(BE::kMediaType_Audio));

    const std::vector<Ref<BE::ITrackItem>> both{project.mFirst, project.mSecond};
    EXPECT_EQ(scene->GetTrackItems(BE::kMediaType_Any, kFarPast, kFarFuture), both);
    // The end of the range counts but the end of an item does not. From 5 to 6 finds mSecond,
    // which starts exactly at 6; from 4 to 5 finds nothing, since mFirst ends at 4.
    EXPECT_EQ(scene->GetTrackItems(BE::kMediaType_Video, Seconds(5), Seconds(6)),
              std::vector<Ref<BE::ITrackItem>>{project.mSecond});
    EXPECT_TRUE(scene->GetTrackItems(BE::kMediaType_Audio, kFarPast, kFarFuture).empty());
    EXPECT_TRUE(scene->GetTrackItems(BE::kMediaType_Any, Seconds(4), Seconds(5)).empty());
    // The search spans sequences: mShot lies in the scene and mPlain in the edit. The items that
    // show the scene are not listed, although the beach appears inside them.
    EXPECT_EQ(project.mBeach->GetTrackItems(BE::kMediaType_Any, kFarPast, kFarFuture),
              (std::vector<Ref<BE::ITrackItem>>{project.mShot, project.mPlain}));

    const ImmutableString flavor("Test.Scene");
    // The flavor belongs to the sequence that the item shows. A different flavor, an item that
    // shows plain media and an empty item all answer false.
    EXPECT_TRUE(BE::TrackItemUtils::IsSequenceFlavor(project.mFirst, flavor));
    EXPECT_FALSE(BE::TrackItemUtils::IsSequenceFlavor(project.mFirst, ImmutableString("Test.Other")));
    EXPECT_FALSE(BE::TrackItemUtils::IsSequenceFlavor(project.mPlain, flavor));
    EXPECT_FALSE(BE::TrackItemUtils::IsSequenceFlavor({}, flavor));

    // For a nested clip the content leads to a sequence where a media clip's content leads to
    // media.
    Ref<BE::ISequenceContent> content(BE::TrackItemUtils::GetClip(project.mSecond)->GetContent());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->GetSequence(), project.mScene.GetSequence());
    EXPECT_EQ(Ref<BE::IVideoClip>(BE::TrackItemUtils::GetClip(project.mSecond))->GetFrameBounds().Width(), 1920);
}

TEST(ProjectNesting, SequenceClipGrowsWithItsSequenceAndNeverShowsItself)
{
    NestedProject project;
    // Fetched once and read again after the scene has grown, so the test also shows that an
    // existing clip object follows its sequence.
    auto sceneClip = project.mScene.GetSequence()->GetMasterClip()->GetClip(BE::kMediaType_Video);
    EXPECT_EQ(sceneClip->GetOutPoint(), Seconds(4));
    // The placement past the scene's end is refused until the scene grows.
    const BE::ClipPlacement late{.mStart = Seconds(10), .mInPoint = Seconds(4), .mDuration = Seconds(1)};
    auto scene = project.mScene.GetSequence()->GetMasterClip();
    EXPECT_THROW(project.mEdit.AddClip(1, scene, late), zumcore::config::InputContractException);
    project.mScene.AddClip(0, project.mBeach, {.mStart = Seconds(4), .mDuration = Seconds(2)});
    EXPECT_EQ(sceneClip->GetOutPoint(), Seconds(6));
    EXPECT_TRUE(project.mEdit.AddClip(1, scene, late));

    // Neither itself nor a sequence that shows it may go into a sequence.
    auto edit = project.mEdit.GetSequence()->GetMasterClip();
    // The scene's own clips end at 6, so nothing is in the way at 8 seconds. Both calls are
    // refused for the cycle alone: directly in this one, and through the edit, which shows the
    // scene, in the next.
    EXPECT_THROW(project.mScene.AddClip(0, project.mScene.GetSequence()->GetMasterClip(),
                                        {.mStart = Seconds(8), .mDuration = Seconds(1)}),
                 zumcore::config::InputContractException);
    EXPECT_THROW(project.mScene.AddClip(0, edit, {.mStart = Seconds(8), .mDuration = Seconds(1)}),
                 zumcore::config::InputContractException);
}

TEST(ProjectNesting, TrackItemGroupHoldsTheSequencesOwnItems)
{
    NestedProject project;
    auto group = project.mEdit.GetSequence()->GetTrackItemGroup();
    ASSERT_TRUE(group);
    // Items come track by track and by time within a track. That puts mPlain, which was added
    // last, before mSecond on the track above.
    EXPECT_EQ(group->GetTrackItems(BE::kMediaType_Video),
              (std::vector<Ref<BE::ITrackItem>>{project.mFirst, project.mPlain, project.mSecond}));
    EXPECT_EQ(group->GetTrackItems(BE::kMediaType_Any).size(), 3u);
    EXPECT_TRUE(group->GetTrackItems(BE::kMediaType_Audio).empty());
    // The group lists the scene's own item only and does not reach into other sequences.
    EXPECT_EQ(project.mScene.GetSequence()->GetTrackItemGroup()->GetTrackItems(BE::kMediaType_Video),
              std::vector<Ref<BE::ITrackItem>>{project.mShot});
}

// The objects a layer render passes through: sequence, video track group, clip track, item, clip.
TEST(ProjectModel, VideoPartsOfASequenceAnswerTheirPictureFormat)
{
    SmallProject small;
    // Unlike the other sequences here, this one differs in size from its 1920-wide clip, so the
    // checks below can tell a sequence's format from a clip's.
    BE::SequenceBuilder edit(small.mProject, u"Edit",
                             {.mWidth = 1280, .mHeight = 720, .mFieldType = zummediatypes::kFieldType_LowerFirst});
    edit.AddVideoTracks(1).AddAudioTracks(1);
    auto item = edit.AddClip(0, small.mBeach,
                             {.mStart = Seconds(1), .mDuration = Seconds(2), .mFrameFitting = BE::kFrameFitting_Fit});
    const auto& sequence = edit.GetSequence();

    Ref<BE::IVideoTrackGroup> video(sequence->GetTrackGroup(BE::kMediaType_Video));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->GetFrameRate(), kRate25);
    EXPECT_EQ(video->GetFrameRect().Width(), 1280);
    EXPECT_EQ(video->GetFieldType(), zummediatypes::kFieldType_LowerFirst);
    EXPECT_FALSE(Ref<BE::IVideoTrackGroup>(sequence->GetTrackGroup(BE::kMediaType_Audio)));

    Ref<BE::IClipTrack> track(sequence->GetTrackGroup(BE::kMediaType_Video)->GetTrack(0));
    ASSERT_TRUE(track);
    // The item covers 1 to 3 seconds, start included and end excluded: the lookup at 2 finds it
    // and the one at 3 does not.
    EXPECT_EQ(track->GetTrackItem(BE::kTrackItemLookup_Clips, Seconds(2)), item);
    EXPECT_EQ(track->GetTrackItem(BE::kTrackItemLookup_All, Seconds(2)), item);
    EXPECT_FALSE(track->GetTrackItem(BE::kTrackItemLookup_Clips, Seconds(3)));
    // Audio parts don't answer the video interfaces, neither the track group nor the track.
    EXPECT_FALSE(Ref<BE::IVideoSegments>(sequence->GetTrackGroup(BE::kMediaType_Audio)->GetTrack(0)));

    // The sequence, its video track group and the track all answer with the sequence's height and
    // with 3 seconds, the end of the last item counted from zero and not the item's own 2 seconds.
    for (const Ref<BE::IVideoSegments>& segments :
         {Ref<BE::IVideoSegments>(sequence), Ref<BE::IVideoSegments>(video), Ref<BE::IVideoSegments>(track)})
    {
        ASSERT_TRUE(segments);
        EXPECT_EQ(segments->GetFrameRect().Height(), 720);
        EXPECT_EQ(segments->GetDuration(), Seconds(3));
    }

    EXPECT_EQ(item->GetType(), BE::kTrackItemType_Clip);
    EXPECT_FALSE(Ref<BE::IClipTrackItem>(item)->GetHeadTrackItem());
    auto clip = BE::TrackItemUtils::GetClip(item);
    Ref<BE::IVideoSegments> clipSegments(clip);
    ASSERT_TRUE(clipSegments);
    // The clip answers for itself: the size of its media and the 2 seconds it was placed with.
    EXPECT_EQ(clipSegments->GetFrameRect().Width(), 1920);
    EXPECT_EQ(clipSegments->GetDuration(), Seconds(2));
    EXPECT_EQ(Ref<BE::IVideoClip>(clip)->GetFrameFittingMode(), BE::kFrameFitting_Fit);
    // Placing made a clip of its own, so the fitting chosen there does not change the master clip.
    EXPECT_EQ(Ref<BE::IVideoClip>(small.mBeach->GetClip(BE::kMediaType_Video))->GetFrameFittingMode(),
              BE::kFrameFitting_None);
}

TEST(ProjectModel, ObjectsFindTheirProject)
{
    SmallProject small;
    BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(1);
    auto item = edit.AddClip(0, small.mBeach, {.mDuration = Seconds(1)});
    auto param = BE::AddComponent(item, "FX.Test", u"Test", {BE::ParamSpec::Of(u"Amount", 1.0)})->GetParam(0);

    EXPECT_EQ(BE::GetContainingProxyProject(Ref<zumcore::classref::UnknownBase>(item)), small.mProject);
    EXPECT_EQ(BE::GetContainingProxyProject(Ref<zumcore::classref::UnknownBase>(param)), small.mProject);
    EXPECT_EQ(BE::GetContainingProxyProject(Ref<zumcore::classref::UnknownBase>(small.mBeach)), small.mProject);
    // An empty reference gives an empty project rather than an error. Media does too: it leads to
    // no containing project, although the clip that uses it does.
    EXPECT_FALSE(BE::GetContainingProxyProject({}));
    EXPECT_FALSE(BE::GetContainingProxyProject(Ref<zumcore::classref::UnknownBase>(small.mBeach->GetMedia())));
}

// The creators return empty components, because the test is only about which object is registered
// and how long it lives.
class CountingFactory final : public BE::IIntrinsicVideoFilterFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IIntrinsicVideoFilterFactory>(this, inIID);
    }
    Ref<BE::IComponent> CreateMotion() override { return {}; }
    Ref<BE::IComponent> CreateOpacity() override { return {}; }
    Ref<BE::IComponent> CreateGraphicGroup() override { return {}; }
    Ref<BE::IIntrinsicVideoFilterFactory> GetSharedFromThis() override
    {
        // The qualified name is needed: a plain call would find this override again and recurse
        // without end. The Ref then turns the base reference into the wanted interface.
        return Ref<BE::IIntrinsicVideoFilterFactory>(UnknownBase::GetSharedFromThis());
    }
};

TEST(ComponentFactory, RegistrationHoldsTheFactoryUntilRemoved)
{
    auto factory = MakeShared<CountingFactory>();
    // Watches the factory without keeping it alive. The only owning local is moved into the
    // registration, otherwise expired() could not become true at the end of the test.
    const std::weak_ptr<CountingFactory> watch = factory;
    BE::ComponentFactory::RegisterIntrinsicVideoFilterFactory(
        Ref<BE::IIntrinsicVideoFilterFactory>(std::move(factory)));
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(BE::ComponentFactory::GetIntrinsicVideoFilterFactory().GetObject(), watch.lock().get());

    // Registering an empty reference removes the factory and releases it. It also leaves nothing
    // of this test behind in the shared registration.
    BE::ComponentFactory::RegisterIntrinsicVideoFilterFactory({});
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(BE::ComponentFactory::GetIntrinsicVideoFilterFactory());
}

// Adds nothing to the registry class and just forwards the interface question, so the test
// exercises the base's own behaviour.
class DependentFilter final : public BE::Utils::PluginDependencyRegistry
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return PluginDependencyRegistry::QueryInterface(inIID);
    }
};

TEST(PluginDependencyRegistry, ReplacesOrMergesAndAnswersItsInterfaces)
{
    auto object = MakeShared<DependentFilter>();
    Ref<BE::IPluginDependencyRegistry> registry(object);
    ASSERT_TRUE(registry);
    registry->AddDependency(u"FX.Sample Gain", u"1");
    // With false the new entries are merged: the gain entry goes from 1 to 2 and the invert entry
    // is added. With true, as in the later call, they replace everything and only the one new
    // entry stays.
    registry->SetDependencies({{u"FX.Sample Gain", u"2"}, {u"FX.Sample Invert", u"1"}}, false);
    EXPECT_EQ(registry->GetDependencies(),
              (BE::PluginDependencyMap{{u"FX.Sample Gain", u"2"}, {u"FX.Sample Invert", u"1"}}));
    registry->SetDependencies({{u"FX.Other", u"3"}}, true);

    // Starts with an entry to show that collecting adds to the caller's map and does not clear it.
    BE::PluginDependencyMap collected{{u"FX.Kept", u"0"}};
    Ref<BE::IPluginDependency>(object)->CollectDependencies(collected);
    EXPECT_EQ(collected, (BE::PluginDependencyMap{{u"FX.Kept", u"0"}, {u"FX.Other", u"3"}}));

    // Asking by class ID gives the implementation itself. The cast matters because a base part of
    // an object can lie at another address than the object.
    EXPECT_EQ(object->QueryInterface(BE::Utils::PluginDependencyRegistry::kClassID),
              static_cast<BE::Utils::PluginDependencyRegistry*>(object.get()));
    // An interface that the object does not have gives null, which is what leaves a Ref of it
    // empty.
    EXPECT_EQ(object->QueryInterface(BE::IMedia::kIID), nullptr);
}

} // namespace
