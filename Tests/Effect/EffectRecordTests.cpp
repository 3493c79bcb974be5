/*
 * Checks four small effect types on their own, with no plug-in loaded: the render state, the
 * per-index action lists, the colour-matching reference with its installed callbacks, and the
 * relative transform. Actions are observed through a log of names that the tests own, so both the
 * set of actions run and their order can be compared with a plain list. The colour-matching
 * callbacks are process-wide, so the test that installs them also takes them out again.
 */
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/ColorMatchingReference.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/Effect/RelativeTransformData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ML;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// Records its name in a shared log when done, so that a test sees which actions ran, in which order.
class LoggingAction final : public BE::IAction
{
public:
    // The log is held by reference, so it must outlive every holder of the action. The tests
    // declare it before the actions for that reason.
    LoggingAction(std::vector<std::string>& ioLog, std::string inName) : mLog(ioLog), mName(std::move(inName)) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IAction>(this, inIID);
    }
    void Do() override { mLog.push_back(mName); }
    // The prefix keeps an undone action from being mistaken for one that was done twice.
    void Undo() override { mLog.push_back("undo " + mName); }

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

InterfaceRef<BE::IAction> Logging(std::vector<std::string>& ioLog, std::string inName)
{
    return InterfaceRef<BE::IAction>(zumcore::classref::MakeShared<LoggingAction>(ioLog, std::move(inName)));
}

// Do is called through IAction, so the compound is first converted to that interface.
void DoAll(const InterfaceRef<BE::ICompoundAction>& inAction)
{
    InterfaceRef<BE::IAction>(inAction)->Do();
}

} // namespace

TEST(FXRenderState, StartsUnfitForAPushAndCopiesItsCallbacksAndColourBytes)
{
    FXRenderState state;
    // The defaults describe no usable frame: an invalid field type and a width of 0. A caller has
    // to fill them in before rendering.
    EXPECT_EQ(state.GetFieldType(), zummediatypes::kFieldType_Invalid);
    EXPECT_EQ(state.GetWidth(), 0);
    EXPECT_EQ(state.GetFieldMode(), kFXFieldMode_WholeFrame);
    EXPECT_EQ(state.GetQuality(), kFXRenderQuality_Low);
    EXPECT_TRUE(state.IsEightBitOnly());
    EXPECT_EQ(state.GetPixelFormat(), zummediatypes::kPixelFormat_ARGB_4444_8u);
    EXPECT_EQ(state.GetColorInfo().GetID(), FXColorInfo::kDefaultID);
    EXPECT_EQ(state.GetColorInfo().GetValue(), 1.0);
    EXPECT_FALSE(state.GetGPURenderCallback());

    // The renderer's bytes, with the double at an unaligned offset.
    uint8_t bytes[FXColorInfo::kSize];
    // The three copies fill bytes 0 to 3, 4 to 11 and 12 to 19. The double starts at offset 4, so
    // memcpy is used instead of a cast, which could read or write it misaligned.
    const int32_t id = 7;
    const double value = 2.2;
    const uint32_t words[2] = {0xDEADBEEF, 0x12345678};
    std::memcpy(bytes, &id, 4);
    std::memcpy(bytes + 4, &value, 8);
    std::memcpy(bytes + 12, words, 8);
    state.SetColorInfo(FXColorInfo::FromBytes(bytes));

    int calls = 0;
    // Returning the ID shows that the argument gets through, and the captured counter shows that
    // copies of the callback still reach the same variable.
    state.SetGPURenderCallback([&calls](uint32_t inID, InterfaceRef<MF::IVideoFrame>&) {
        ++calls;
        return static_cast<int32_t>(inID);
    });
    state.SetLayerCheckout(5, true);

    // The source of the copy is deleted before the copy is used, so a copy that merely pointed
    // into its source would fail here.
    auto* original = new FXRenderState(state);
    FXRenderState copy(*original);
    delete original;
    InterfaceRef<MF::IVideoFrame> frame;
    EXPECT_EQ(copy.GetGPURenderCallback()(9, frame), 9);
    EXPECT_EQ(state.GetGPURenderCallback()(3, frame), 3);
    // One call came through the copy and one through the first state, and both raised the same
    // counter.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(std::memcmp(copy.GetColorInfo().GetBytes(), bytes, FXColorInfo::kSize), 0);
    EXPECT_EQ(copy.GetColorInfo().GetValue(), value);
    EXPECT_EQ(copy.GetColorInfo().GetWord(1), words[1]);
    EXPECT_EQ(copy.GetLayerCheckoutID(), 5u);
    EXPECT_TRUE(copy.IsInputLayerCheckout());
}

TEST(MultiCompoundAction, KeepsEachIndexApartAndCombinesTheNonEmptyOnesInIndexOrder)
{
    std::vector<std::string> log;
    MultiCompoundAction actions;
    // The first index used is 3, so the list has to grow to 4 entries at once. The later append at
    // 1 falls inside it, and indices 0 and 2 stay as empty compounds.
    actions.AppendAction(3, Logging(log, "three-a"));
    actions.AppendAction(1, Logging(log, "one"));
    actions.AppendAction(3, Logging(log, "three-b"));
    ASSERT_EQ(actions.GetCount(), 4u);
    EXPECT_TRUE(actions.GetCompoundAction(0)->IsEmpty());
    EXPECT_TRUE(actions.GetCompoundAction(2)->IsEmpty());

    // Past the end: a fresh empty action, not stored.
    InterfaceRef<BE::ICompoundAction> outside = actions.GetCompoundAction(10);
    EXPECT_TRUE(outside->IsEmpty());
    EXPECT_EQ(actions.GetCount(), 4u);

    DoAll(actions.GetCompoundAction(3));
    EXPECT_EQ(log, (std::vector<std::string>{"three-a", "three-b"}));
    log.clear();
    // Reading the combination changes nothing, so it can be read twice.
    InterfaceRef<BE::ICompoundAction> combined = actions.GetCombinedCompoundAction();
    // This combination is made while the earlier one is still held. Each must run the full set, so
    // the log ends with the same three names twice, and "one" comes first although it was appended
    // second.
    DoAll(actions.GetCombinedCompoundAction());
    DoAll(combined);
    EXPECT_EQ(log, (std::vector<std::string>{"one", "three-a", "three-b", "one", "three-a", "three-b"}));
}

TEST(MultiCompoundAction, ClearKeepsTheCountAndLeavesHoldersTheirActions)
{
    std::vector<std::string> log;
    MultiCompoundAction actions;
    EXPECT_TRUE(actions.GetCombinedCompoundAction()->IsEmpty());
    actions.AppendAction(4, Logging(log, "four"));
    // Taken before Clear, so it shows that Clear gives the index a new compound and does not empty
    // the one a caller may still hold.
    InterfaceRef<BE::ICompoundAction> held = actions.GetCompoundAction(4);

    actions.Clear();
    // Index 4 made the list 5 long, and clearing keeps that length.
    EXPECT_EQ(actions.GetCount(), 5u);
    EXPECT_TRUE(actions.GetCompoundAction(4)->IsEmpty());
    EXPECT_TRUE(actions.GetCombinedCompoundAction()->IsEmpty());
    DoAll(held);
    EXPECT_EQ(log, (std::vector<std::string>{"four"}));
}

TEST(ColorMatchingReferenceInfo, DefaultsToNoReferenceAndKeepsWhatItWasMadeWith)
{
    ColorMatchingReferenceInfo none;
    EXPECT_TRUE(none.GetSequence().IsEmpty());
    EXPECT_EQ(none.GetTimelineID(), 0);
    EXPECT_EQ(none.GetTrackIndex(), 18446744073709551615ull);
    // The default time is far below zero, so it differs from a real reference at tick 0.
    EXPECT_EQ(none.GetTime().GetTicks(), -101606400000000000);

    auto project = BE::CreateProject(u"Grade");
    BE::SequenceBuilder edit(project, u"Edit", BE::SequenceFormat{});
    ColorMatchingReferenceInfo picked(edit.GetSequence(), 4, 2, TickTime(1000));
    EXPECT_EQ(picked.GetSequence(), edit.GetSequence());
    EXPECT_EQ(picked.GetTimelineID(), 4);
    EXPECT_EQ(picked.GetTrackIndex(), 2u);
    EXPECT_EQ(picked.GetTime(), TickTime(1000));
}

TEST(ColorMatchingReferenceInfo, InstalledCallbacksAreSharedUntilReplacedByNone)
{
    auto fill = std::make_shared<ColorMatchingReferenceInfoFunction>(
        [](ColorMatchingReferenceInfo* outInfo) { *outInfo = ColorMatchingReferenceInfo({}, 9, 1, TickTime(5)); });
    int enabled = 0;
    auto enable = std::make_shared<EnableColorMatchingReferenceFunction>([&enabled] { ++enabled; });
    InstallColorMatchingReferenceInfoFunction(fill);
    InstallEnableColorMatchingReferenceFunction(enable);

    // Starts with timeline ID 0, so the 9 read below can come from the callback alone, which
    // overwrites the whole object.
    ColorMatchingReferenceInfo info;
    (*GetColorMatchingReferenceInfoFunction())(&info);
    (*GetEnableColorMatchingReferenceFunction())();
    EXPECT_EQ(info.GetTimelineID(), 9);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(GetColorMatchingReferenceInfoFunction(), fill);

    // Both slots are emptied before the test ends, because the enabling callback refers to the
    // local counter and must not be called after it is gone.
    InstallColorMatchingReferenceInfoFunction(nullptr);
    InstallEnableColorMatchingReferenceFunction(nullptr);
    EXPECT_EQ(GetColorMatchingReferenceInfoFunction(), nullptr);
    EXPECT_EQ(GetEnableColorMatchingReferenceFunction(), nullptr);
    // The local pointer is the last owner, so replacing the callback released the installed share.
    EXPECT_EQ(fill.use_count(), 1);
}

TEST(RelativeTransformData, EachConstructorFillsItsFields)
{
    float first = 0;
    float second = 0;
    RelativeTransformData rotate(kRelativeTransform_Rotate, 45.0f);
    rotate.GetAngle(first);
    EXPECT_EQ(first, 45.0f);
    rotate.GetScaleXandY(first, second);
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(rotate.GetFlags(), 0u);

    // The fourth argument holds the flags. The translate constructor call below leaves it out and
    // gets 0.
    RelativeTransformData scale(kRelativeTransform_Scale, 1.5f, 0.5f, 1);
    scale.GetScaleXandY(first, second);
    EXPECT_EQ(first, 1.5f);
    EXPECT_EQ(second, 0.5f);
    EXPECT_EQ(scale.GetFlags(), 1u);

    RelativeTransformData move(kRelativeTransform_Translate, 3.0f, -4.0f);
    move.GetTranslateXandY(first, second);
    EXPECT_EQ(first, 3.0f);
    EXPECT_EQ(second, -4.0f);
    EXPECT_EQ(move.GetFlags(), 0u);
    EXPECT_EQ(move.GetId(), kRelativeTransform_Translate);
    // A default-made transform has ID 0, with no kind chosen.
    EXPECT_EQ(RelativeTransformData().GetId(), 0u);
}
