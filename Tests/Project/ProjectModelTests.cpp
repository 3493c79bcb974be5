/*
 * Builds small projects through SequenceBuilder and checks what the model's interfaces report
 * about them. A placement passes through the builder into a track, where it can be read from two
 * directions: down from the sequence to the item and its clip, or up from a parameter to its
 * owner. Edits are made as actions and handed to an executor, and the undo history is then walked
 * back and forth. The tests share no state, because each builds its own SmallProject, so they can
 * run in any order.
 */
#include "ProjectFixture.h"

#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectUtils.h"

#include <gtest/gtest.h>

using namespace ProjectTests;
using BE::Ref;

namespace {

// The whole round: build, animate, edit, undo, redo.
TEST(ProjectModel, BuildsAnimatesEditsAndUndoes)
{
    SmallProject small;
    BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(3);
    auto base = edit.AddClip(0, small.mBeach, {.mStart = Seconds(0), .mInPoint = Seconds(2), .mDuration = Seconds(4)});
    edit.AddClip(1, small.mBeach, {.mStart = Seconds(1), .mInPoint = Seconds(0), .mDuration = Seconds(2)});
    edit.AddClip(2, small.mBeach, {.mStart = Seconds(3), .mInPoint = Seconds(5), .mDuration = Seconds(1)});
    // The default of 1.0 is what the parameter must return to once the animation is undone.
    auto gain =
        BE::AddComponent(base, "FX.Sample Gain", u"Gain", {BE::ParamSpec::Of(u"Gain", 1.0f).Range(0.0f, 10.0f)});
    auto param = gain->GetParam(0);
    Ref<BE::IComponentParamEditor> editor(param);
    Ref<BE::IExecutor> executor(edit.GetSequence());

    // Both keyframes go into one compound action, so they form a single undo step. Executed
    // separately they would make two, and the undo counts below would no longer hold.
    auto animate = BE::CreateCompoundAction();
    animate->AddAction(editor->CreateSetKeyframeAction(Key(Seconds(0), 0.0f), true));
    animate->AddAction(editor->CreateSetKeyframeAction(Key(Seconds(2), 4.0f), true));
    BE::ExecuteAction(executor, Ref<BE::IAction>(animate), u"Test.Animate", u"Animate Gain");
    // Linear interpolation halfway between 0 at 0 s and 4 at 2 s gives 2.
    EXPECT_FLOAT_EQ(ValueAt<float>(param, Seconds(1)), 2.0f);

    // A key already exists at 2 s, so this replaces its value instead of adding a third key. The
    // midpoint becomes (0 + 8) / 2 = 4.
    BE::ExecuteAction(executor, editor->CreateSetKeyframeAction(Key(Seconds(2), 8.0f), false), u"Test.Edit",
                      u"Edit Gain");
    EXPECT_FLOAT_EQ(ValueAt<float>(param, Seconds(1)), 4.0f);
    EXPECT_EQ(param->GetKeyframeCount(), 2u);

    EXPECT_EQ(small.mProject->GetUndoName(), u"Edit Gain");
    ASSERT_TRUE(small.mProject->Undo());
    EXPECT_FLOAT_EQ(ValueAt<float>(param, Seconds(1)), 2.0f);
    ASSERT_TRUE(small.mProject->Undo());
    // Undoing the compound action removes the keys and also the time-varying state that came with
    // them, which brings back the constant 1.0.
    EXPECT_FALSE(param->IsTimeVarying());
    EXPECT_FLOAT_EQ(ValueAt<float>(param, Seconds(1)), 1.0f);
    // The history holds just the two executed actions. Adding tracks, clips and the component
    // through the builder and helpers left no undo steps.
    EXPECT_FALSE(small.mProject->Undo());

    ASSERT_TRUE(small.mProject->Redo());
    ASSERT_TRUE(small.mProject->Redo());
    EXPECT_FLOAT_EQ(ValueAt<float>(param, Seconds(1)), 4.0f);
    EXPECT_FALSE(small.mProject->CanRedo());
}

TEST(ProjectModel, NavigatesBetweenObjectsAndKeepsTrackIDsApartFromIndexes)
{
    SmallProject small;
    BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
    edit.AddAudioTracks(2).AddVideoTracks(2);
    // The item covers 1 s to 3 s of the sequence and shows 3 s to 5 s of the media.
    auto item = edit.AddClip(1, small.mBeach, {.mStart = Seconds(1), .mInPoint = Seconds(3), .mDuration = Seconds(2)});

    auto video = edit.GetSequence()->GetTrackGroup(BE::kMediaType_Video);
    ASSERT_EQ(video->GetTrackCount(), 2u);
    auto track = video->GetTrack(1);
    // The track at index 1 must not have ID 1, so code that passes an index where an ID is wanted
    // cannot work by accident. Zero is no track's ID here either.
    EXPECT_NE(track->GetID(), 1);
    EXPECT_NE(track->GetID(), video->GetTrack(0)->GetID());
    EXPECT_EQ(video->GetTrackByID(track->GetID()), track);
    EXPECT_FALSE(video->GetTrackByID(0));
    EXPECT_FALSE(edit.GetSequence()->GetTrackGroup(BE::kMediaType_Any));

    EXPECT_EQ(item->GetTrackIndex(), 1u);
    EXPECT_EQ(item->GetSequence(), edit.GetSequence());
    EXPECT_EQ(edit.GetSequence()->GetProject(), small.mProject);
    EXPECT_EQ(track->GetTrackItemAt(Seconds(2)), item);
    // An item's range includes its start but not its end: 3 s is already outside an item that runs
    // from 1 s for 2 s.
    EXPECT_FALSE(track->GetTrackItemAt(Seconds(3)));
    EXPECT_FALSE(track->GetTrackItemAt(Seconds(0.5)));
    // The duration reaches to the end of the last item, 1 + 2 = 3 s, so the empty first second
    // counts. The group's start is that of its first item.
    EXPECT_EQ(edit.GetSequence()->GetDuration(), Seconds(3));
    EXPECT_EQ(video->GetStart(), Seconds(1));

    Ref<BE::IClipTrackItem> clipItem(item);
    auto clip = clipItem->GetChildClip()->GetClip();
    EXPECT_EQ(clipItem->GetChildClip()->GetMasterClip(), small.mBeach);
    EXPECT_EQ(clip->GetInPoint(), Seconds(3));
    EXPECT_EQ(clip->GetOutPoint(), Seconds(5));
    EXPECT_EQ(Ref<BE::IVideoClip>(clip)->GetFrameBounds().Width(), 1920);
    EXPECT_EQ(Ref<BE::IVideoClip>(small.mBeach->GetClip(BE::kMediaType_Video))->GetFrameRate(), kRate25);
    // The media was described with video only, so the master clip has no audio clip to give.
    EXPECT_FALSE(small.mBeach->GetClip(BE::kMediaType_Audio));
    EXPECT_EQ(BE::TrackItemUtils::GetClip(item), clip);
    EXPECT_EQ(BE::TrackItemUtils::GetMasterClip(item), small.mBeach);
    EXPECT_FALSE(BE::TrackItemUtils::GetClip({}));

    // Overlaps and tracks that do not exist are refused.
    EXPECT_THROW(edit.AddClip(1, small.mBeach, {.mStart = Seconds(2), .mDuration = Seconds(1)}),
                 zumcore::config::InputContractException);
    EXPECT_THROW(edit.AddClip(2, small.mBeach, {.mDuration = Seconds(1)}), zumcore::config::InputContractException);
    // Track 0 is empty, so the media range alone causes the refusal: 9 s + 2 s = 11 s, past the 10
    // s of media.
    EXPECT_THROW(edit.AddClip(0, small.mBeach, {.mInPoint = Seconds(9), .mDuration = Seconds(2)}),
                 zumcore::config::InputContractException);
}

TEST(ProjectModel, ParentLinksAreWeak)
{
    // These two outlive the block below, while the project, the builder and the sequence
    // references end with it.
    Ref<BE::ITrackItem> item;
    Ref<BE::IComponentParam> param;
    {
        SmallProject small;
        BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        item = edit.AddClip(0, small.mBeach, {.mDuration = Seconds(1)});
        param = BE::AddComponent(item, "FX.Test", u"Test", {BE::ParamSpec::Of(u"Amount", 1.0)})->GetParam(0);
    }
    // The item holds its effects, but nothing holds the item's track or the project: the way up ends, and edits
    // have nowhere to go.
    EXPECT_FALSE(item->GetTrack());
    EXPECT_FALSE(item->GetSequence());
    EXPECT_EQ(param->GetComponent()->GetComponentChain()->GetOwner(), item);
    auto action = Ref<BE::IComponentParamEditor>(param)->CreateSetTimeVaryingAction(true);
    // The action can still be created from the parameter alone. Executing it is what needs a
    // project, and that throws.
    EXPECT_THROW(BE::ExecuteActionWithoutUndo(Ref<BE::IExecutor>(param), action, true),
                 zumcore::config::InputContractException);
}

// Media time = forward mapping + the item's time offset, for an item at 10 s whose clip starts at 2 s.
TEST(ProjectModel, ClipTimeTransformMapsBothWays)
{
    struct Case
    {
        double mSpeed;
        bool mReversed;
        double mSequenceSeconds;
        TickTime mMediaTime;
    };
    // Forward cases add elapsed time times speed to the in point: at 11 s and speed 2, 2 + 1 × 2 =
    // 4 s. Reversed cases count back from the last tick before the out point, since the out point
    // itself is excluded: at 10.5 s and speed 2 the media range is 2 s to 6 s, so 6 − 0.5 × 2 = 5
    // s, less one tick.
    const Case cases[] = {
        {1.0, false, 10.0, Seconds(2)},
        {1.0, false, 11.5, Seconds(3.5)},
        {2.0, false, 11.0, Seconds(4)},
        {0.5, false, 12.0, Seconds(3)},
        {1.0, true, 10.0, Seconds(4) - TickTime(1)},
        {1.0, true, 11.0, Seconds(3) - TickTime(1)},
        {2.0, true, 10.5, Seconds(5) - TickTime(1)},
    };
    for (const Case& test : cases)
    {
        // A fresh project per case is needed because every case occupies 10 s to 12 s of track 0,
        // and overlaps are refused.
        SmallProject small;
        BE::SequenceBuilder edit(small.mProject, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        auto item = edit.AddClip(0, small.mBeach,
                                 {.mStart = Seconds(10),
                                  .mInPoint = Seconds(2),
                                  .mDuration = Seconds(2),
                                  .mSpeed = test.mSpeed,
                                  .mReversed = test.mReversed});
        auto clip = Ref<BE::IClipTrackItem>(item)->GetChildClip()->GetClip();
        auto transform = clip->GetTimeTransform();
        const TickTime sequenceTime = Seconds(test.mSequenceSeconds);
        const TickTime media = transform->Forward(sequenceTime) + item->GetTimeOffset();
        EXPECT_EQ(media, test.mMediaTime) << test.mSpeed << (test.mReversed ? " reversed" : "");
        // The offset is not part of the transform, so it must be taken off again before the way
        // back.
        EXPECT_EQ(transform->Inverse(media - item->GetTimeOffset()), sequenceTime);
        EXPECT_EQ(clip->GetDuration(), Seconds(2));
        // Duration is measured in sequence time, the in and out points in media time: at speed
        // 0.5, 2 s on the sequence use 1 s of media.
        EXPECT_EQ(clip->GetOutPoint() - clip->GetInPoint(), Seconds(2 * test.mSpeed));
    }
}

} // namespace
