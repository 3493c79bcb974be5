// Edits of the project reach listeners on the station of the object they change, with what changed, once the
// user-interface thread runs and never while an edit still holds the project lock.

#include "EditingFixture.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/BackendProperties.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectMessages.h"

namespace EditingTests {

namespace {

// A project with one sequence, one video track and one clip on it. The clip's component chain
// holds Motion at index 0 and Effect at index 1, and the tests rely on those positions.
class ProjectMessages : public EditingFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, so that the message loop exists before the project is built.
        EditingFixture::SetUp();
        mProject = BE::CreateProject(u"Messages");
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip", BE::CreateMedia(BE::VideoMediaInfo(u"/media/clip.mp4", 64, 32, kRate25, Frames(100))));
        BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{});
        edit.AddVideoTracks(1);
        // Uses the first 50 of the media's 100 frames, placed at the start of track 0: two
        // seconds.
        mItem = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = Frames(50)});
        mSequence = edit.GetSequence();
        mMotion = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), "FX.Motion", u"Motion",
                                   {BE::ParamSpec::Of(u"Scale", 100.0)});
        // An intrinsic component is not removable, which is why the first removable position in
        // this chain is 1.
        mMotion->SetIntrinsic(true);
        // Amount is a double and Mix a float; the keyframes set on them later are made with the
        // same types.
        mEffect = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), "FX.Effect", u"Effect",
                                   {BE::ParamSpec::Of(u"Amount", 1.0), BE::ParamSpec::Of(u"Mix", 0.5f)});
    }

    // Executes the action on the sequence as one undoable step, so each call needs its own Undo to
    // be taken back, even one that changed nothing.
    void Run(const BE::Ref<BE::IAction>& inAction)
    {
        BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), inAction, u"Test.Edit", u"Edit");
    }

    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::IComponent> mMotion;
    BE::Ref<BE::IComponent> mEffect;
};

// The value type follows from the argument: Key(2.0) gives a keyframe of double, Key(0.25f) one of
// float.
template <class T>
MF::Keyframe<T> Key(const T& inValue)
{
    MF::Keyframe<T> keyframe;
    keyframe.SetValue(inValue);
    return keyframe;
}

TEST_F(ProjectMessages, ParameterEditsAndTheirUndoPostOneMessagePerParameterAfterTheLockIsReleased)
{
    auto recorder = Listen(InterfaceRef<zumcore::classref::UnknownBase>(mEffect));
    const auto amount = mEffect->GetParam(0);
    const auto mix = mEffect->GetParam(1);
    // Put together in one compound action, both edits form a single undo step.
    auto both = BE::CreateCompoundAction();
    both->AddAction(BE::Ref<BE::IComponentParamEditor>(amount)->CreateSetKeyframeAction(Key(2.0), false));
    both->AddAction(BE::Ref<BE::IComponentParamEditor>(mix)->CreateSetKeyframeAction(Key(0.25f), false));
    {
        // While the caller still holds the lock, nothing is on its way yet.
        BE::ScopedUpgradeLock outer("ParameterEdits");
        Run(BE::Ref<BE::IAction>(both));
        Pump();
        // Pumping inside the lock finds nothing to deliver: the messages wait for the outermost
        // lock, not just for the one the edit itself takes.
        EXPECT_TRUE(recorder->mMessages.empty());
    }
    Pump();
    auto changes = recorder->Of<BE::ComponentParamsChangedMessage>();
    // The compound action does not merge its messages: each parameter gets its own, in the order
    // the actions were added.
    ASSERT_EQ(changes.size(), 2u);
    for (size_t index = 0; index < changes.size(); ++index)
    {
        EXPECT_EQ(changes[index]->GetComponent(), mEffect);
        ASSERT_EQ(changes[index]->GetParams().size(), 1u);
        EXPECT_EQ(changes[index]->GetParams().front(), mEffect->GetParam(index));
    }

    recorder->mMessages.clear();
    // One Undo takes back both edits. The recorder was cleared just before, so the pointers in
    // changes are stale until they are fetched again below.
    ASSERT_TRUE(mProject->Undo());
    Pump();
    changes = recorder->Of<BE::ComponentParamsChangedMessage>();
    ASSERT_EQ(changes.size(), 2u);
    // Undone in reverse.
    EXPECT_EQ(changes[0]->GetParams().front(), mix);
    EXPECT_EQ(changes[1]->GetParams().front(), amount);

    // A copy of a parameter is no parameter of the component: its edits say nothing.
    recorder->mMessages.clear();
    BE::ExecuteActionWithoutUndo(
        BE::Ref<BE::IExecutor>(mSequence),
        BE::Ref<BE::IComponentParamEditor>(amount->Copy())->CreateSetKeyframeAction(Key(7.0), false), false);
    Pump();
    EXPECT_TRUE(recorder->mMessages.empty());
}

TEST_F(ProjectMessages, SwitchAndRemovalActionsChangeTheChainAndUndo)
{
    auto componentRecorder = Listen(InterfaceRef<zumcore::classref::UnknownBase>(mEffect));
    const auto chain = BE::TrackItemUtils::GetComponentChain(mItem);
    auto chainRecorder = Listen(InterfaceRef<zumcore::classref::UnknownBase>(chain));
    BE::Ref<BE::IComponentSwitch> switcher(mEffect);
    ASSERT_TRUE(switcher);
    EXPECT_FALSE(switcher->IsSwitchedOff());

    Run(switcher->CreateSwitchOffAction(true));
    EXPECT_TRUE(switcher->IsSwitchedOff());
    // Switching off what is off changes nothing and says nothing.
    Run(switcher->CreateSwitchOffAction(true));
    // This takes back the second, empty step, so the component is still off; the next Undo reverts
    // the first step and switches it on again.
    ASSERT_TRUE(mProject->Undo());
    EXPECT_TRUE(switcher->IsSwitchedOff());
    ASSERT_TRUE(mProject->Undo());
    EXPECT_FALSE(switcher->IsSwitchedOff());
    Pump();
    const auto switched = componentRecorder->Of<BE::ComponentChangedMessage>();
    // Four steps ran, two edits and two undos, but only the first edit and the last undo changed
    // the state, hence two messages.
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[0]->GetComponent(), mEffect);

    BE::Ref<BE::IComponentChainActions> actions(chain);
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->GetFirstRemovablePosition(), 1u);
    // The index is signed because -1 stands for a component that is not in the chain, as seen
    // after the removal.
    EXPECT_EQ(actions->GetComponentIndex(mEffect), 1);
    Run(actions->CreateRemoveComponentAction(mEffect));
    EXPECT_EQ(chain->GetComponentCount(), 1u);
    EXPECT_EQ(actions->GetComponentIndex(mEffect), -1);
    // Undo puts the component back at its old index and is announced as an addition.
    ASSERT_TRUE(mProject->Undo());
    EXPECT_EQ(actions->GetComponentIndex(mEffect), 1);
    // Adding a component directly, without an action, is announced on the chain's station as well.
    const auto added = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), "FX.Later", u"Later", {});
    Pump();
    const auto changes = chainRecorder->Of<BE::ComponentChainStructureChangedMessage>();
    // One removal, its undo and the later addition. The two components added during set-up are not
    // among them.
    ASSERT_EQ(changes.size(), 3u);
    const std::pair<BE::Ref<BE::IComponent>, BE::ComponentChainChangeKind> expected[] = {
        {mEffect, BE::kComponentChainChange_Removed},
        {mEffect, BE::kComponentChainChange_Added},
        {added, BE::kComponentChainChange_Added}};
    for (size_t index = 0; index < changes.size(); ++index)
    {
        EXPECT_EQ(changes[index]->GetChain(), chain);
        ASSERT_EQ(changes[index]->GetChanges().size(), 1u);
        EXPECT_EQ(changes[index]->GetChanges()[0].mComponent, expected[index].first) << index;
        EXPECT_EQ(changes[index]->GetChanges()[0].mKind, expected[index].second) << index;
    }
}

TEST_F(ProjectMessages, RemovingAnItemAndClosingTheProjectAreAnnouncedOnce)
{
    // Fetched before the removal, because afterwards the item no longer knows its track.
    const auto track = mItem->GetTrack();
    auto trackRecorder = Listen(InterfaceRef<zumcore::classref::UnknownBase>(track));
    auto projectRecorder = Listen(InterfaceRef<zumcore::classref::UnknownBase>(mProject));
    auto closeRecorder = Listen(BE::kBackendProjectActivationStationID);

    BE::RemoveTrackItem(mItem);
    // The item is already off its track, so this second call does nothing and must not post a
    // second message.
    BE::RemoveTrackItem(mItem);
    EXPECT_EQ(track->GetTrackItemCount(), 0u);
    EXPECT_FALSE(mItem->GetTrack());
    EXPECT_FALSE(mItem->GetSequence());
    Pump();
    const auto removed = trackRecorder->Of<BE::TrackItemRemovedMessage>();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]->GetTrack(), track);
    EXPECT_EQ(removed[0]->GetTrackItem(), mItem);
    const auto structure = projectRecorder->Of<BE::ProjectStructureChangedMessage>();
    // A single message lists both affected objects, the track first and then its sequence.
    ASSERT_EQ(structure.size(), 1u);
    ASSERT_EQ(structure[0]->GetObjects().size(), 2u);
    EXPECT_EQ(BE::Ref<BE::ITrack>(structure[0]->GetObjects()[0]), track);
    EXPECT_EQ(BE::Ref<BE::ISequence>(structure[0]->GetObjects()[1]), mSequence);

    const std::string id = BE::GetProjectID(mProject);
    EXPECT_FALSE(id.empty());
    EXPECT_NE(id, BE::GetProjectID(BE::CreateProject(u"Other")));
    // An empty reference is accepted and gives an empty ID.
    EXPECT_TRUE(BE::GetProjectID({}).empty());
    BE::SetActiveProject(mProject);
    EXPECT_EQ(BE::GetActiveProject(), mProject);
    BE::CloseProject(mProject);
    // Closing again is harmless and silent: just one closed message is expected below.
    BE::CloseProject(mProject);
    EXPECT_TRUE(BE::IsProjectClosed(mProject));
    EXPECT_FALSE(BE::GetActiveProject());
    // The ID outlives the closing, so a project can still be identified after it.
    EXPECT_EQ(BE::GetProjectID(mProject), id);
    Pump();
    const auto closed = closeRecorder->Of<BE::ProjectClosedMessage>();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]->GetProject(), mProject);
}

TEST_F(ProjectMessages, TrackItemPropertiesAreSetThroughUndoableActions)
{
    BE::Ref<BE::IPropertyActions> actions(mItem);
    BE::Ref<BE::IProperties> properties(mItem);
    ASSERT_TRUE(actions && properties);
    BE::SerializeableValue<bool> value;
    // The result tells whether the property is set at all; its value comes back through the second
    // argument.
    EXPECT_FALSE(properties->GetProperty(BE::Intrinsics::kAutoReframeV2Property, value));
    const uint64_t changes = mProject->GetChangeCount();
    Run(actions->CreateSetPropertyAction(BE::Intrinsics::kAutoReframeV2Property, BE::SerializeableValue<bool>(true),
                                         true));
    ASSERT_TRUE(properties->GetProperty(BE::Intrinsics::kAutoReframeV2Property, value));
    EXPECT_TRUE(value.GetValue());
    // Setting a property counts as a change of the project.
    EXPECT_GT(mProject->GetChangeCount(), changes);
    ASSERT_TRUE(mProject->Undo());
    // Undo removes the property instead of setting it to false: the lookup itself fails again, as
    // it did at the start.
    EXPECT_FALSE(properties->GetProperty(BE::Intrinsics::kAutoReframeV2Property, value));
}

} // namespace

} // namespace EditingTests
