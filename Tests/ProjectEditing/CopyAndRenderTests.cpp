// Private copies of sequences, clip identities, the auto tone record's JSON, and effects in the media renderer.

#include "EditingFixture.h"
#include "Importer/TestClips.h"
#include "Platform/Project/AutoToneAnalytics.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/MediaRenderer.h"
#include "Platform/VideoRenderer/VideoRenderer.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace EditingTests {

namespace {

// The parameter fills the keyframe passed to it, so the time asked for may lie between two stored
// keys.
template <class T>
T ValueAt(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

// Keys are linear, which lets the tests work out the values between them by hand.
MF::Keyframe<double> Key(TickTime inTime, double inValue)
{
    MF::Keyframe<double> keyframe;
    keyframe.SetTime(inTime.GetTicks());
    keyframe.SetValue(inValue);
    keyframe.SetInterpolationA(BE::kKeyframeInterpolation_Linear);
    return keyframe;
}

// The lower item covers sequence frames 0 to 50 and media frames 10 to 60. The upper one covers
// sequence frames 5 to 45 at double speed, so its 40 frames use media frames 20 to 100 of the 200
// available.
struct TwoTracks
{
    TwoTracks()
    {
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip", BE::CreateMedia(BE::VideoMediaInfo(u"/media/clip.mp4", 64, 32, kRate25, Frames(200))));
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{.mWidth = 64, .mHeight = 32});
        edit.AddVideoTracks(2);
        mLower = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = Frames(10), .mDuration = Frames(50)});
        mUpper = edit.AddClip(1, clip,
                              {.mStart = Frames(5), .mInPoint = Frames(20), .mDuration = Frames(40), .mSpeed = 2.0});
        mSequence = edit.GetSequence();
    }

    // Member initializers run before the constructor's body, so the project already exists when
    // the body adds a clip to it.
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Copies");
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mLower;
    BE::Ref<BE::ITrackItem> mUpper;
};

TEST(SequenceCopies, TheCloneIsInNoProjectAndHoldsOnlyTheListedItemWithCopiedEffects)
{
    TwoTracks edit;
    auto effect = BE::AddComponent(BE::Ref<BE::IComponentOwner>(edit.mUpper), "FX.Effect", u"Effect",
                                   {BE::ParamSpec::Of(u"Amount", 1.0)});
    // The filter is attached to this component object and is not one of its parameters. The copy
    // is expected to come without it.
    effect->SetVideoFilter(InterfaceRef<BE::IVideoFilter>(zumcore::classref::MakeShared<PaintFilter>(0u)));
    BE::Ref<BE::IComponentParamEditor> editor(effect->GetParam(0));
    // Both keys are set without undo, so the project's history stays empty. The CanUndo check at
    // the end of the test relies on that.
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(edit.mSequence),
                                 editor->CreateSetKeyframeAction(Key(Frames(0), 1.0), true), false);
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(edit.mSequence),
                                 editor->CreateSetKeyframeAction(Key(Frames(10), 3.0), true), false);

    BE::Ref<BE::ISequence> clone;
    {
        // The lock covers the cloning alone and is released at the end of this block, before the
        // checks and the later actions run.
        BE::ScopedUpgradeLock lock("CloneSequence");
        clone = BE::SequenceUtils::CloneSequence({}, edit.mSequence, {edit.mUpper});
    }
    ASSERT_TRUE(clone);
    EXPECT_FALSE(clone->GetProject());
    EXPECT_FALSE(BE::GetContainingProxyProject(InterfaceRef<zumcore::classref::UnknownBase>(clone)));
    EXPECT_TRUE(BE::Ref<BE::INode>(clone)->IsTemporary());
    EXPECT_FALSE(BE::Ref<BE::INode>(edit.mSequence)->IsTemporary());
    const auto cloneID = BE::Ref<BE::IUniqueSerializeable>(clone)->GetUniqueID();
    EXPECT_FALSE(cloneID.IsNull());
    EXPECT_NE(cloneID, BE::Ref<BE::IUniqueSerializeable>(edit.mSequence)->GetUniqueID());
    EXPECT_EQ(clone->GetFrameRect(), edit.mSequence->GetFrameRect());

    // Tracks are kept even when their items are left out: the first is empty and the copied item
    // stays at index 1, as in the original.
    const auto group = BE::SequenceUtils::GetSequenceTrackGroup(clone, BE::kMediaType_Video);
    ASSERT_EQ(group->GetTrackCount(), 2u);
    EXPECT_TRUE(BE::TrackGroupUtils::GetTrackGroupClipTrackItems(group, 0, false).empty());
    const auto items = BE::TrackGroupUtils::GetTrackGroupClipTrackItems(group, 1, false);
    ASSERT_EQ(items.size(), 1u);
    const auto& copy = items.front();
    EXPECT_NE(copy, edit.mUpper);
    EXPECT_EQ(copy->GetStart(), edit.mUpper->GetStart());
    EXPECT_EQ(copy->GetDuration(), edit.mUpper->GetDuration());
    // Copy and original must map sequence time to media time alike. Frame 7 is two frames into the
    // item, so at double speed it shows media frame 20 + 2 × 2 = 24. Frame 0 lies before the
    // item's start at 5, so the mappings are compared outside the item too.
    for (int64_t frame : {0, 7, 20})
        EXPECT_EQ(BE::TrackItemUtils::GetClip(copy)->GetTimeTransform()->Forward(Frames(frame)) + copy->GetTimeOffset(),
                  BE::TrackItemUtils::GetClip(edit.mUpper)->GetTimeTransform()->Forward(Frames(frame)) +
                      edit.mUpper->GetTimeOffset());

    const auto copiedEffect =
        BE::TrackItemUtils::GetComponentFromTrackItem(copy, zumcore::utility::ImmutableString("FX.Effect"));
    ASSERT_TRUE(copiedEffect);
    EXPECT_NE(copiedEffect, effect);
    EXPECT_FALSE(copiedEffect->GetVideoFilter());
    // The copied parameter must lead up to the copied component. A link to the original would send
    // edits of the copy to the wrong effect.
    EXPECT_EQ(copiedEffect->GetParam(0)->GetComponent(), copiedEffect);
    // The keys came along: halfway between 1.0 at frame 0 and 3.0 at frame 10 is 2.0.
    EXPECT_DOUBLE_EQ(ValueAt<double>(copiedEffect->GetParam(0), Frames(5)), 2.0);

    // Edits of the copy, which has no history to keep them in, leave the original as it is.
    auto frame = BE::CreateCompoundAction();
    // The new frame swaps the sides of the original 64 by 32, so a change that leaked into the
    // original would show.
    frame->AddAction(BE::Ref<BE::ISequenceActions>(clone)->CreateSetFrameRectAction({0, 0, 32, 64}));
    frame->AddAction(BE::Ref<BE::IComponentParamEditor>(copiedEffect->GetParam(0))
                         ->CreateSetKeyframeAction(Key(Frames(5), 9.0), true));
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(clone), BE::Ref<BE::IAction>(frame), u"Test.Frame", u"Frame");
    EXPECT_EQ(clone->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, 32, 64}));
    EXPECT_EQ(edit.mSequence->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, 64, 32}));
    EXPECT_DOUBLE_EQ(ValueAt<double>(copiedEffect->GetParam(0), Frames(5)), 9.0);
    EXPECT_DOUBLE_EQ(ValueAt<double>(effect->GetParam(0), Frames(5)), 2.0);
    // Neither the keys set without undo nor the edits of the clone may appear in the original
    // project's history.
    EXPECT_FALSE(edit.mProject->CanUndo());

    // With no source sequence the result is null, even though an item is listed.
    EXPECT_FALSE(BE::SequenceUtils::CloneSequence({}, {}, {edit.mUpper}));
}

TEST(SequenceCopies, TheSequenceFrameActionUndoes)
{
    TwoTracks edit;
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(edit.mSequence),
                      BE::Ref<BE::ISequenceActions>(edit.mSequence)->CreateSetFrameRectAction({0, 0, 20, 40}),
                      u"Test.Frame", u"Frame");
    EXPECT_EQ(edit.mSequence->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, 20, 40}));
    // The video segments report a frame of their own, which must follow the sequence's.
    EXPECT_EQ(BE::Ref<BE::IVideoSegments>(edit.mSequence)->GetFrameRect(),
              (zumcore::geom::RectT<int32_t>{0, 0, 20, 40}));
    ASSERT_TRUE(edit.mProject->Undo());
    EXPECT_EQ(edit.mSequence->GetFrameRect(), (zumcore::geom::RectT<int32_t>{0, 0, 64, 32}));

    // A render thread reading the frame while it changes sees one frame or the other, never a mix of both.
    constexpr int kReads = 2000;
    // Each round sets the frame and undoes it again, so the sequence alternates between the two
    // sizes and ends at 64 by 32.
    constexpr int kEdits = 100;
    // Counts reads that match neither frame, such as 64 by 40 or 20 by 32, where one side is new
    // and the other old.
    std::atomic<int> mixed{0};
    // The reader takes no lock of its own, so GetFrameRect itself must deliver a whole rectangle.
    // The lambda captures locals by reference, so the thread must be joined before they go out of
    // scope.
    std::thread reader([&] {
        for (int read = 0; read < kReads; ++read)
        {
            const auto frame = edit.mSequence->GetFrameRect();
            if (frame != zumcore::geom::RectT<int32_t>{0, 0, 64, 32} &&
                frame != zumcore::geom::RectT<int32_t>{0, 0, 20, 40})
                ++mixed;
        }
    });
    for (int index = 0; index < kEdits; ++index)
    {
        BE::ExecuteAction(BE::Ref<BE::IExecutor>(edit.mSequence),
                          BE::Ref<BE::ISequenceActions>(edit.mSequence)->CreateSetFrameRectAction({0, 0, 20, 40}),
                          u"Test.Frame", u"Frame");
        edit.mProject->Undo();
    }
    // The count is final only after the join. Destroying a thread that is still joinable would
    // also end the program.
    reader.join();
    EXPECT_EQ(mixed, 0);
}

TEST(ClipIdentity, ClipsThatMapAlikeShareAnIdentityAndOthersDoNot)
{
    TwoTracks edit;
    // Using the lower item's own master clip keeps the media the same, so any difference in
    // identity comes from the placement.
    auto clip = BE::TrackItemUtils::GetMasterClip(edit.mLower);
    BE::SequenceBuilder other(edit.mProject, u"Other", BE::SequenceFormat{});
    other.AddVideoTracks(1);
    // Returns a null Guid when the transform has no identity to offer, so a failed conversion is
    // reported without dereferencing null. EXPECT is used because ASSERT cannot appear in a
    // function that returns a value.
    const auto identityOf = [](const BE::Ref<BE::ITrackItem>& inItem) {
        BE::Ref<MF::IHashableTimeTransform> hashable(BE::TrackItemUtils::GetClip(inItem)->GetTimeTransform());
        EXPECT_TRUE(hashable);
        return hashable ? hashable->GetIdentity() : zumcore::utility::Guid();
    };
    // The same placement in another sequence must give the same identity, so it cannot depend on
    // the item or sequence objects.
    const auto same = other.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = Frames(10), .mDuration = Frames(50)});
    EXPECT_EQ(identityOf(same), identityOf(edit.mLower));
    // Two null Guids would also compare equal, so the match above means something only if the
    // identity is not null.
    EXPECT_FALSE(identityOf(same).IsNull());
    struct Case
    {
        const char* mName;
        BE::ClipPlacement mPlacement;
    };
    // The placements follow the first clip on one track without overlap: 60 to 110, 120 to 145 and
    // 150 to 200. The speed case uses 25 × 2 = 50 media frames from frame 10, the same range as
    // the lower item, and so does the reversed case. Sharing a media range is therefore not enough
    // to share an identity.
    const Case cases[] = {
        {"in point", {.mStart = Frames(60), .mInPoint = Frames(11), .mDuration = Frames(50)}},
        {"speed", {.mStart = Frames(120), .mInPoint = Frames(10), .mDuration = Frames(25), .mSpeed = 2.0}},
        {"reversed", {.mStart = Frames(150), .mInPoint = Frames(10), .mDuration = Frames(50), .mReversed = true}},
    };
    for (const Case& c : cases)
        EXPECT_NE(identityOf(other.AddClip(0, clip, c.mPlacement)), identityOf(edit.mLower)) << c.mName;
    EXPECT_EQ(BE::ClipTimeUtils::GetClipStart(BE::TrackItemUtils::GetClip(edit.mUpper)), Frames(5));
    // The master clip's own clip is placed on no track, so its start is zero.
    EXPECT_EQ(BE::ClipTimeUtils::GetClipStart(clip->GetClip(BE::kMediaType_Video)), TickTime());
}

// The size is in bytes, two for each char16_t, and no terminator is counted.
MF::BinaryData BytesOf(std::u16string_view inText)
{
    return MF::BinaryData(inText.data(), inText.size() * sizeof(char16_t));
}

TEST(AutoToneAnalytics, TheRecordSurvivesItsJSONAndBadTextGivesDefaults)
{
    // Every number differs from the others and from zero, so a field that is dropped or swapped
    // with another shows up below.
    BE::Analytics::AutoToneAnalyticsData data;
    data.mTemperature = -12.5;
    data.mTint = 3.25;
    data.mExposure = 0.1;
    data.mContrast = 7;
    data.mHighlights = -40;
    data.mShadows = 41;
    data.mWhites = 1e-3;
    data.mBlacks = -2;
    data.mSaturation = 99.75;
    data.mAnalyzed = true;
    data.mApplyCount = 3;
    const auto text = BE::Analytics::GetSerializedJSON(data);
    EXPECT_EQ(text.front(), u'{');
    // The reader takes a size in bytes, hence twice the number of UTF-16 units.
    const auto read = BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(text.data(), text.size() * 2);
    EXPECT_EQ(read.mTemperature, data.mTemperature);
    EXPECT_EQ(read.mTint, data.mTint);
    // The comparison is exact, so the text must carry enough digits to restore the same double.
    // 0.1 has no exact binary form, which makes it a real test of that.
    EXPECT_EQ(read.mExposure, data.mExposure);
    EXPECT_EQ(read.mContrast, data.mContrast);
    EXPECT_EQ(read.mHighlights, data.mHighlights);
    EXPECT_EQ(read.mShadows, data.mShadows);
    EXPECT_EQ(read.mWhites, data.mWhites);
    EXPECT_EQ(read.mBlacks, data.mBlacks);
    EXPECT_EQ(read.mSaturation, data.mSaturation);
    EXPECT_TRUE(read.mAnalyzed);
    EXPECT_EQ(read.mApplyCount, 3);

    // Text that is no object, and fields of the wrong kind, keep the defaults; the rest is read.
    for (std::u16string_view bad : {u"", u"not json", u"[1, 2]", u"{\"tint\": 4", u"\"tint\""})
    {
        // The fourth text is an object cut off before its closing brace. Its tint of 4 must not be
        // picked up, because a text that fails to parse gives defaults throughout.
        const auto bytes = BytesOf(bad);
        const auto fallback =
            BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(bytes.GetData(), bytes.GetSize());
        EXPECT_EQ(fallback.mTint, 0.0);
        EXPECT_FALSE(fallback.mAnalyzed);
    }
    // A string is not taken as a number, nor 1 as a boolean. The whole number 2 is accepted for a
    // floating-point field, while 4294967296, which is 2 to the 32nd, leaves the count at 0. The
    // unknown name with its non-ASCII letter does not stop the rest from being read.
    const auto mixed = BytesOf(u"{\"tint\": \"4\", \"exposure\": 2, \"analyzed\": 1, \"applyCount\": 4294967296, "
                               u"\"saturation\": -0.5, \"name\": \"\u00e9\"}");
    const auto partial = BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(mixed.GetData(), mixed.GetSize());
    EXPECT_EQ(partial.mTint, 0.0);
    EXPECT_EQ(partial.mExposure, 2.0);
    EXPECT_FALSE(partial.mAnalyzed);
    EXPECT_EQ(partial.mApplyCount, 0);
    EXPECT_EQ(partial.mSaturation, -0.5);
    // A null pointer gives defaults even when the size claims there are bytes to read.
    EXPECT_EQ(BE::Analytics::GetAutoToneAnalyticsDataFromSerializedJSON(nullptr, 8).mApplyCount, 0);
}

/// Effects on a clip of real media, rendered as the program shows them.
class EffectRender : public EditingFixture
{
protected:
    // The base fixture comes first, then the renderer, then the media and the sequence. If an
    // ASSERT fails here, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        EditingFixture::SetUp();
        ASSERT_EQ(ML::VideoRenderer::Initialize(), 0);
        testclips::WriteClip(mFolder.Path() / "clip.mkv", mSpec);
        auto media = testclips::OpenMedia(mFolder.Path() / "clip.mkv");
        ASSERT_TRUE(media);
        auto clip = BE::CreateMasterClip(mProject, u"Clip", media);
        // The sequence has the clip's own frame size, so a rendered pixel can be compared with the
        // media pixel at the same row and column.
        BE::SequenceBuilder edit(mProject, u"Edit",
                                 BE::SequenceFormat{.mWidth = mSpec.mWidth, .mHeight = mSpec.mHeight});
        edit.AddVideoTracks(1);
        // With start and in point both zero, frame 3 of the sequence is frame 3 of the clip.
        mItem = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = Frames(10)});
        mSequence = edit.GetSequence();
        mEffect = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), "FX.Paint", u"Paint", {});
        // The fixture keeps its own pointer to the filter, so a test can read how often it
        // rendered while the component holds it through the interface.
        mFilter = zumcore::classref::MakeShared<PaintFilter>(kPaint);
        mEffect->SetVideoFilter(InterfaceRef<BE::IVideoFilter>(mFilter));
    }
    // Undoes SetUp in reverse. The analysis function goes first because a test may have installed
    // a lambda that refers to its locals, and those are already gone by now.
    void TearDown() override
    {
        ML::ResetFilterAnalysisFxn();
        ML::VideoRenderer::Shutdown();
        EditingFixture::TearDown();
    }

    // Renders sequence frame 3 in the given mode. A failed render is recorded by EXPECT and the
    // frame is still returned, so the caller continues with whatever it holds.
    VF::FrameRef Render(int32_t inMode)
    {
        ML::RenderFrameRequest request;
        request.mode = inMode;
        request.source = InterfaceRef<zumcore::classref::UnknownBase>(mSequence);
        request.time = Frames(3);
        // A single format is offered, so the pixels come back in the layout that the comparisons
        // expect.
        request.pixelFormats = {zummediatypes::kPixelFormat_BGRA_4444_8u};
        VF::FrameRef frame;
        EXPECT_EQ(ML::RenderMediaFrame(request, frame), ML::kRenderFrameResult_Rendered);
        return frame;
    }

    // The filter is created with this value, and it is also the pixel expected wherever the filter
    // has run.
    static constexpr uint32_t kPaint = 0xFF102030u;
    testclips::TempFolder mFolder;
    testclips::ClipSpec mSpec;
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Render");
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::IComponent> mEffect;
    std::shared_ptr<PaintFilter> mFilter;
};

TEST_F(EffectRender, ASwitchedOffEffectLeavesTheFrameAsTheMediaShowsIt)
{
    std::vector<BE::Ref<BE::ITrackItem>> analysed;
    bool lockHeld = false;
    // Records each item it is given. The lock flag stays true once set, so a single call under the
    // lock is enough to fail the check at the end.
    ML::SetFilterAnalysisFxn([&](const BE::Ref<BE::ITrackItem>& inItem) {
        analysed.push_back(inItem);
        lockHeld = lockHeld || BE::GetBackendReadLock().IsHeld();
    });

    // Mode 0 shows the media without effects: the filter does not run and the analysis function is
    // not called. This frame is the reference for the last comparison.
    const auto media = Render(0);
    EXPECT_EQ(testclips::PixelAt(media, 4, 5), testclips::ExpectedPixel(3, 4, 5));
    EXPECT_TRUE(analysed.empty());
    EXPECT_EQ(mFilter->mRenders, 0);

    const auto painted = Render(ML::kMediaRenderMode_Program);
    EXPECT_EQ(testclips::PixelAt(painted, 4, 5), kPaint);
    EXPECT_EQ(mFilter->mRenders, 1);

    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence),
                      BE::Ref<BE::IComponentSwitch>(mEffect)->CreateSwitchOffAction(true), u"Test.Off", u"Off");
    const auto off = Render(ML::kMediaRenderMode_Program);
    // The count stays at 1, so a switched-off filter is not called at all, rather than called and
    // its result dropped.
    EXPECT_EQ(mFilter->mRenders, 1);
    // Samples spread over the rows and columns must equal the reference frame, so no paint is left
    // at those points.
    for (int32_t row : {0, 7, 15})
        for (int32_t column : {0, 9, 31})
            EXPECT_EQ(testclips::PixelAt(off, row, column), testclips::PixelAt(media, row, column));

    // The analysis function saw the item at each program render, switched off or not, without the lock.
    ASSERT_EQ(analysed.size(), 2u);
    // The size was asserted first, which makes this index valid. The two entries come from the
    // painted and the switched-off render.
    EXPECT_EQ(analysed[0], mItem);
    EXPECT_FALSE(lockHeld);
}

} // namespace

} // namespace EditingTests
