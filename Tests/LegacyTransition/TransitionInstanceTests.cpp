// The transition instance: its settings, private data through save, reload and clone, the setup dialog, and
// what it leaves behind when it goes.

#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/Project/SequenceBuilder.h"
#include "TransitionFixture.h"

namespace TransitionTest {
namespace {

using InstanceTest = TransitionFixture;

constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};

// The bytes are copied out of the instance, so the result is a snapshot that can still be read
// after the instance is released. Pointers in it are copied as addresses only, so they may be
// compared afterwards but not followed.
LegacyTransitionRecord RecordOf(const ML::VideoTransition& inTransition)
{
    LegacyTransitionRecord record;
    std::memcpy(&record, &inTransition.GetRecord(), sizeof record);
    return record;
}

MF::BinaryData Bytes(std::initializer_list<uint8_t> inBytes)
{
    const std::vector<uint8_t> bytes(inBytes);
    return MF::BinaryData(bytes.data(), bytes.size());
}

TEST(TransitionBits, BitSetsAndNibbles)
{
    // Flags are combined with OR, not added: 1, 3, 128 and 2 would add up to 134, but 3 already
    // holds 1 and 2, so the set is 131.
    EXPECT_EQ(ML::VectorToBitFlags({1, 3, 128, 2}), 131);
    // The way back gives single bits, lowest first, so the 3 that went in does not return: 131
    // comes apart as 1, 2 and 128.
    EXPECT_EQ(ML::BitFlagsToVector(131), (std::vector<uint8_t>{1, 2, 128}));
    EXPECT_TRUE(ML::BitFlagsToVector(0).empty());
    // The lowest nibble comes first, so the hex digits read backwards.
    EXPECT_EQ(ML::UnpackNibbles(0x12345678), (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));
    // Levels below 2 need no pass at all, 1 included. From 2 on the passes double with each level
    // (2, 4, 8), and levels above 4 stay at 8.
    const std::pair<int32_t, uint32_t> levels[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 2}, {3, 4}, {4, 8}, {9, 8}};
    for (const auto& [level, passes] : levels)
        EXPECT_EQ(ML::SoftnessPassesOfLevel(level), passes) << level;
}

TEST_F(InstanceTest, ANewInstanceAndItsClone)
{
    Options options = WithBorder();
    // 0x05 is bits 1 and 4, the list that GetSelectionBitList() must give for the instance and,
    // further down, for its clone.
    options.mByte5 = 0x05;
    AddWipe(options);
    Scan();
    InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
    ASSERT_TRUE(wipe);
    zumcore::geom::PointT<float> point;
    wipe->GetCenterPoint(point);
    EXPECT_EQ(point, (zumcore::geom::PointT<float>{0.5f, 0.5f}));
    EXPECT_EQ(wipe->GetSelectionBitList(), (std::vector<uint8_t>{1, 4}));
    const LegacyTransitionRecord record = RecordOf(*wipe);
    EXPECT_EQ(record.instanceID, wipe->GetFilterInstanceID());
    EXPECT_EQ(record.sentinel, ML::kTransitionRecordSentinel);
    EXPECT_EQ(record.version, kLegacyRecordVersion);
    EXPECT_NE(record.pluginSuites, nullptr);
    // The second ID must already resolve in the callback map, since that is how a call from the
    // plug-in finds its way back to the instance.
    EXPECT_TRUE(ML::GetRefFromCallbackInstanceID(record.secondInstanceID));

    InterfaceRef<ML::VideoTransition> clone(InterfaceRef<BE::ITransition>(wipe)->CloneTransition());
    ASSERT_TRUE(clone);
    clone->GetStartPoint(point);
    EXPECT_EQ(point, (zumcore::geom::PointT<float>{0.0f, 0.0f}));
    // The clone's record must carry the clone's own ID. A plain copy of the original's record
    // would still name the original, and the plug-in's callbacks would reach the wrong instance.
    EXPECT_EQ(RecordOf(*clone).instanceID, clone->GetFilterInstanceID());
    EXPECT_NE(clone->GetFilterInstanceID(), wipe->GetFilterInstanceID());
    EXPECT_EQ(clone->GetSelectionBitList(), (std::vector<uint8_t>{1, 4}));
}

TEST_F(InstanceTest, BorderSettersNeedTheBorderOption)
{
    // Default options leave byte 9 at zero, which is the border option that WithBorder() would
    // turn on.
    AddWipe(Options());
    Scan();
    InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
    ASSERT_TRUE(wipe);
    wipe->SetBorderWidth(3.0f);
    // Nothing to show the width but a render: without the option the border stays off, so one call a frame.
    BE::VideoTransitionSettings settings;
    // The width is given in the render settings as well as through the setter, so neither way may
    // turn the border on.
    settings.mBorderWidth = 3.0f;
    VF::FrameRef frame;
    ASSERT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, 16, 8,
                                   zummediatypes::kPixelAspectRatio_Square, true, true),
              0);
    ASSERT_EQ(
        wipe->RenderTransitionFrame(settings, frame, frame, frame, {}, {}, 1, 2, zummediatypes::kTime_Zero, kRate, 0),
        0);
    EXPECT_EQ(mLog->calls[kLegacyTransition_Render], 1);
}

TEST_F(InstanceTest, PrivateDataSurvivesSaveReloadAndClone)
{
    AddWipe();
    Scan();
    // Counted before any instance exists. The inner scope then ends every instance and the saved
    // data before the second count, so a block that was not freed shows up as a difference.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    {
        InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
        ASSERT_TRUE(wipe);
        EXPECT_EQ(wipe->GetPrivateData().GetSize(), 0u);
        wipe->SetPrivateData(Bytes({1, 2, 3, 4, 5}));
        const MF::BinaryData saved = wipe->GetPrivateData();
        EXPECT_EQ(saved, Bytes({1, 2, 3, 4, 5}));
        // Shorter data replaces longer: the size must drop from 5 to 2, with nothing of the
        // earlier bytes left behind.
        wipe->SetPrivateData(Bytes({9, 9}));
        EXPECT_EQ(wipe->GetPrivateData(), Bytes({9, 9}));

        // Reloaded into a new instance, and cloned: each keeps a block of its own.
        InterfaceRef<ML::VideoTransition> reloaded = MakeWipe();
        reloaded->SetPrivateData(saved);
        InterfaceRef<ML::VideoTransition> clone(InterfaceRef<BE::ITransition>(reloaded)->CloneTransition());
        EXPECT_NE(RecordOf(*clone).privateData, RecordOf(*reloaded).privateData);
        // Empty data clears the block. The original is cleared before the clone is read, so a
        // block shared by the two would show as lost data in the clone.
        reloaded->SetPrivateData({});
        EXPECT_EQ(reloaded->GetPrivateData().GetSize(), 0u);
        EXPECT_EQ(clone->GetPrivateData(), saved);
    }
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
}

TEST_F(InstanceTest, TheDialogKeepsWhatItAcceptsAndDropsWhatItCancels)
{
    AddWipe();
    mScript->dialogDataSize = 6;
    mScript->dialogFetches = 1;
    Scan();
    InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
    ASSERT_TRUE(wipe);
    wipe->SetPrivateData(Bytes({1, 2, 3}));
    // Counted with the three-byte block already in place. A cancelled dialog must leave that block
    // alone, and an accepted one must swap it for the new block, so the count is the same after
    // both.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    const zummediatypes::TickTime start(10, kRate), duration(20, kRate);
    const BE::Ref<BE::IProject> project = BE::CreateProject(u"Dialog");
    BE::SequenceFormat format;
    format.mWidth = 32;
    format.mHeight = 16;
    format.mFrameRate = kRate;
    BE::SequenceBuilder edit(project, u"Dialog", format);
    const BE::Ref<BE::ISequence>& sequence = edit.GetSequence();

    mScript->dialogByte = 7;
    // Any data the plug-in prepares with byte 7 must be dropped when its dialog answers 1: the
    // instance still holds 1, 2, 3.
    mScript->dialogResult = 1;
    EXPECT_EQ(wipe->ShowTransitionSetupDialog(start, start, duration, kRate, {}, {}, sequence),
              ML::kTransitionModule_DialogFailed);
    EXPECT_EQ(wipe->GetPrivateData(), Bytes({1, 2, 3}));
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);

    mScript->dialogResult = 0;
    EXPECT_EQ(wipe->ShowTransitionSetupDialog(start, start, duration, kRate, {}, {}, sequence), 0);
    // Six bytes of 7 come from dialogDataSize and dialogByte in the script, and they replace all
    // three earlier bytes.
    EXPECT_EQ(wipe->GetPrivateData(), Bytes({7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
    // Items that show nothing give blank previews, which the plug-in can fetch.
    EXPECT_EQ(mLog->dialogFetchResult, kLegacyTransitionFetch_Done);
    // A fetch the host refuses answers 0xFFFF in 16 bits, as the filters' fetch does: -1 to the plug-in.
    mScript->dialogFetchesNoSource = 1;
    // Cleared first, so that the -1 below can only come from this dialog.
    mLog->dialogFetchResult = 0;
    EXPECT_EQ(wipe->ShowTransitionSetupDialog(start, start, duration, kRate, {}, {}, sequence), 0);
    EXPECT_EQ(mLog->dialogFetchResult, -1);
    mScript->dialogFetchesNoSource = 0;
    LegacyTransitionRecord record;
    // This is the record as the plug-in saw it during the last dialog. Its callbackData ID must no
    // longer resolve once the dialog has closed, while the timeline ID is the instance's own and
    // lives on.
    std::memcpy(&record, mLog->lastRecord[kLegacyTransition_SetupDialog], sizeof record);
    EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(int32_t(record.callbackData)));
    EXPECT_EQ(record.timelineID, RecordOf(*wipe).timelineID);
}

TEST_F(InstanceTest, RendersAndDialogsNeedASequence)
{
    AddWipe();
    Scan();
    // Made through the factory directly, because MakeWipe() would already set a sequence.
    InterfaceRef<ML::VideoTransition> wipe(
        Factory()->CreateTransitionByMatchName(zumcore::utility::ImmutableString(kWipeMatchName)));
    ASSERT_TRUE(wipe);
    VF::FrameRef frame;
    ASSERT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, 16, 8,
                                   zummediatypes::kPixelAspectRatio_Square, true, true),
              0);
    EXPECT_THROW(
        wipe->RenderTransitionFrame({}, frame, frame, frame, {}, {}, 1, 2, zummediatypes::kTime_Zero, kRate, 0),
        zumcore::config::NullPtrException);
    // A second sequence replaces the first one's registration.
    wipe->SetSequence({});
    // Even an empty sequence registers a timeline ID. It is read before the second call, which
    // overwrites it in the record.
    const int32_t first = RecordOf(*wipe).timelineID;
    wipe->SetSequence({});
    EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(first));
    EXPECT_TRUE(ML::GetRefFromCallbackInstanceID(RecordOf(*wipe).timelineID));
}

TEST_F(InstanceTest, AnInstanceTakesItsIDsAndBlocksAlong)
{
    AddWipe();
    Scan();
    const size_t handles = ML::Memory::GetLiveHandleCount();
    for (const int keep : {0, 1})
    {
        // The log is not reset between the two rounds, since AddWipe() runs only once, so later
        // checks compare against counts taken inside the round.
        mScript->keepInstanceData = keep;
        InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
        ASSERT_TRUE(wipe);
        wipe->SetPrivateData(Bytes({4, 5}));
        VF::FrameRef frame;
        ASSERT_GE(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, 16, 8,
                                       zummediatypes::kPixelAspectRatio_Square, true, true),
                  0);
        ASSERT_EQ(
            wipe->RenderTransitionFrame({}, frame, frame, frame, {}, {}, 1, 2, zummediatypes::kTime_Zero, kRate, 0), 0);
        InterfaceRef<ML::VideoTransition> clone(InterfaceRef<BE::ITransition>(wipe)->CloneTransition());
        // Both records are taken while the instances live, because the IDs to look up cannot be
        // read from them once they are released.
        const LegacyTransitionRecord record = RecordOf(*wipe);
        const LegacyTransitionRecord cloned = RecordOf(*clone);
        // The plug-in's own data stays with the instance that it was made for.
        EXPECT_EQ(cloned.instanceData, nullptr);
        const int cleanUps = mLog->cleanUps;
        wipe = {};
        clone = {};
        // Two instances go, but at most one clean-up is expected: none when keep is 0 and one when
        // it is 1. The clone has no instance data, so it adds nothing to the count.
        EXPECT_EQ(mLog->cleanUps, cleanUps + keep);
        for (const int32_t id : {record.instanceID, record.secondInstanceID, record.timelineID, cloned.instanceID,
                                 cloned.secondInstanceID})
            EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(id));
        EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
    }
}

} // namespace
} // namespace TransitionTest
