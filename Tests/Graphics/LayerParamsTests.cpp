// Reading graphics layers from their components, and the pinning record of a graphic, on graphics built with
// the fixture plug-ins.

#include "GraphicsFixture.h"

#include "Platform/Core/MainThread.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinningData.h"

#include <gtest/gtest.h>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using ML::GraphicsParamType;
using zumcore::geom::PointT;
using zummediatypes::TickTime;
namespace Utils = ML::GraphicsFilterUtils;

// TickTime is built from a count of ticks, so the tests write whole seconds as multiples of this:
// TickTime(4 * kSecond) is four seconds.
constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;

/// The test's thread is the application's main thread, where effect instances are made.
class MainThreadEnvironment : public ::testing::Environment
{
public:
    // googletest runs this before the first test, so the loop is registered by the time a fixture
    // adds a component.
    void SetUp() override
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
    }
    void TearDown() override
    {
        // Work that the tests left on the loop runs while the loop is still registered; the
        // registration is cleared after that.
        mMainThread->RunPending();
        zumcore::threads::RegisterMainThread({});
    }

private:
    // Held here so that the loop lasts from the first test to the end of the run.
    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
};
// The initialiser runs before main, early enough for googletest to pick the environment up, and it
// covers all tests of the program, not just the ones below. googletest takes ownership of the
// object, so nothing here deletes it. The pointer exists to give the call a place at namespace
// scope.
const auto* const sEnvironment = ::testing::AddGlobalTestEnvironment(new MainThreadEnvironment);

// Each row gives a layer's match name, a parameter type and the index expected for the pair. A
// kind that lacks the parameter, such as opacity on a group or on Motion, answers -1.
TEST(GraphicsLayerParams, ParamIndexesByKind)
{
    struct Case
    {
        // A reference, so the string has to outlive the table; that is why the unknown name below
        // is a named local and not a temporary inside its row.
        const zumcore::utility::ImmutableString& mMatchName;
        GraphicsParamType mType;
        int32_t mIndex;
    };
    const zumcore::utility::ImmutableString other("FX.Sample Gain");
    // The text rows with types 0 and 15 lie outside the parameter types and give -1, while an
    // unknown match name gives 0 even for type 15. The Motion row is checked against the group's
    // constant, because both kinds keep that parameter at the same index.
    const Case cases[] = {
        {ML::kMatchnameText, GraphicsParamType::Position, ML::kTextFilter_PositionIndex},
        {ML::kMatchnameText, GraphicsParamType::Opacity, ML::kTextFilter_OpacityIndex},
        {ML::kMatchnameText, static_cast<GraphicsParamType>(0), -1},
        {ML::kMatchnameText, static_cast<GraphicsParamType>(15), -1},
        {ML::kMatchnameShape, GraphicsParamType::PinParentRotation, ML::kShapeFilter_PinParentRotationParamIndex},
        {ML::kMatchnameClip, GraphicsParamType::Anchor, ML::kClipFilter_AnchorIndex},
        {ML::kMatchnameGraphicGroup, GraphicsParamType::Opacity, -1},
        {ML::kMatchnameGraphicGroup, GraphicsParamType::Rotation, ML::kGraphicGroupFilter_RotationIndex},
        {ML::kMatchnameMotion, GraphicsParamType::Opacity, -1},
        {ML::kMatchnameMotion, GraphicsParamType::PinToBottom, ML::kGraphicGroupFilter_PinToBottomParamIndex},
        {ML::kMatchnameGraphicSubGroup, GraphicsParamType::Opacity, -1},
        {ML::kMatchnameGraphicSubGroup, GraphicsParamType::VScale, ML::kGraphicSubGroupFilter_VScaleIndex},
        {other, GraphicsParamType::Rotation, 0},
        {other, static_cast<GraphicsParamType>(15), 0},
    };
    // The expectations do not stop the loop, so one run reports every wrong row, each with its
    // name and type.
    for (const Case& test : cases)
        EXPECT_EQ(Utils::GetGraphicsParamID(test.mMatchName, test.mType), test.mIndex)
            << test.mMatchName.View() << " " << static_cast<int>(test.mType);
    // Asked by kind, with no match name involved, an unknown kind gives -1 and not the 0 that an
    // unknown name gets.
    EXPECT_EQ(Utils::GetGraphicsParamIDForKind(32, GraphicsParamType::Position), -1);
}

// The two scales differ on purpose, 50 and 80 percent, so that the result shows which of them wins
// under the lock.
TEST(GraphicsLayerParams, ScaleLockEqualisesOnlyTheEvaluatedScales)
{
    Graphic graphic({});
    LayerValues values;
    values.mPosition = {0.25, 0.75};
    values.mAnchor = {0.1, 0.2};
    values.mHScale = 50;
    values.mVScale = 80;
    values.mScaleLock = true;
    values.mRotation = 30;
    values.mPinParentWidth = 640;
    const auto text = graphic.AddText(1, graphicsfixtures::TextOf(u"Hi"), values);

    BE::GraphicsParams params;
    Utils::GetParamsAtTime(text, TickTime(), params);
    EXPECT_EQ(params.position, (PointT<double>{0.25, 0.75}));
    EXPECT_EQ(params.anchor, (PointT<double>{0.1, 0.2}));
    // Percentages come back as fractions, and with the lock on the vertical scale serves both
    // axes: 80 percent gives 0.8 twice, and the horizontal 50 is not used.
    EXPECT_DOUBLE_EQ(params.scaleY, 0.8);
    EXPECT_DOUBLE_EQ(params.scaleX, 0.8);
    EXPECT_EQ(params.rotation, 30.0f);

    const ML::GraphicsLayerParams current = Utils::GetCurrentGraphicsLayerParams(text, TickTime());
    // This reader reports the values as they are stored, so the horizontal scale is still 0.5 next
    // to a lock that is set. A caller that wants the effective scale has to apply the lock itself.
    EXPECT_EQ(current.hScale, 0.5f);
    EXPECT_EQ(current.vScale, 0.8f);
    EXPECT_TRUE(current.scaleLock);
    EXPECT_EQ(current.pinParentWidth, 640.0f);
}

// Both layers are built from the same values, so the zeros read from the group come from its kind
// and not from its input.
TEST(GraphicsLayerParams, MotionKeepsPinParentValuesAndGroupsHaveNone)
{
    Graphic graphic({});
    LayerValues values;
    values.mPinParentWidth = 100;
    values.mPinParentHeight = 200;
    values.mPinParentRotation = 15;
    const auto motion = graphic.AddMotion(values);
    const auto group = graphic.AddGroup(5, false, values);
    const ML::GraphicsLayerParams ofMotion = Utils::GetCurrentGraphicsLayerParams(motion, TickTime());
    EXPECT_EQ(ofMotion.pinParentWidth, 100.0f);
    EXPECT_EQ(ofMotion.pinParentHeight, 200.0f);
    EXPECT_EQ(ofMotion.pinParentRotation, 15.0f);
    const ML::GraphicsLayerParams ofGroup = Utils::GetCurrentGraphicsLayerParams(group, TickTime());
    EXPECT_EQ(ofGroup.pinParentWidth, 0.0f);
    EXPECT_EQ(ofGroup.pinParentRotation, 0.0f);
}

TEST(GraphicsLayerParams, PinValuesAreReadAtTimeZero)
{
    Graphic graphic({});
    LayerValues values;
    // Index 0 is the left edge and index 3 the bottom, in the order left, top, right, bottom that
    // GetPinValues also uses.
    values.mPins[0] = true;
    values.mPins[3] = true;
    const auto shape = graphic.AddShape(1, graphicsfixtures::Rectangle(0, 0, 10, 10), {}, values);
    // Animated to false later on: only time zero counts.
    graphicsfixtures::Animate<bool>(shape, ML::kShapeFilter_PinToLeftParamIndex,
                                    {{TickTime(), true}, {TickTime(kSecond), false}});
    // Each flag starts as the opposite of what is expected, so an output that GetPinValues failed
    // to write would show as a failure.
    bool left = false, top = true, right = true, bottom = false;
    Utils::GetPinValues(shape, left, top, right, bottom);
    EXPECT_TRUE(left);
    EXPECT_FALSE(top);
    EXPECT_FALSE(right);
    EXPECT_TRUE(bottom);
}

// The kind of pinning follows from which edges are set. The first two flags together bring
// rotation but no scale; the first and third together bring scale but no rotation.
TEST(GraphicsLayerParams, PinDataQueries)
{
    EXPECT_FALSE(ML::PinData().HasPin());
    EXPECT_TRUE(ML::PinData(false, false, false, true).HasPin());
    EXPECT_TRUE(ML::PinData(true, true, false, false).HasRotation());
    EXPECT_FALSE(ML::PinData(true, false, true, false).HasRotation());
    EXPECT_TRUE(ML::PinData(true, false, true, false).HasScale());
    EXPECT_FALSE(ML::PinData(true, true, false, false).HasScale());
    EXPECT_EQ(Utils::PinnedLayerInfo().mValue, 0u);
}

TEST(GraphicsLayerParams, BoundingRectNeedsExactlyFourCorners)
{
    // The corners span x from 2 to 9 and y from 1 to 8, in no particular order, which makes a box
    // at (2, 1) that is 7 wide and 7 high.
    std::vector<PointT<int32_t>> corners{{5, 1}, {9, 4}, {2, 8}, {3, 3}};
    EXPECT_EQ(Utils::GetBoundingRect(std::move(corners)), (zumcore::geom::BoxT<int32_t>{2, 1, 7, 7}));
    EXPECT_TRUE(corners.empty()); // NOLINT(bugprone-use-after-move): the corners are taken, not copied
    // Three or five points give an empty box, not the box around the points that are there.
    EXPECT_EQ(Utils::GetBoundingRect({{1, 1}, {2, 2}, {3, 3}}), zumcore::geom::BoxT<int32_t>{});
    EXPECT_EQ(Utils::GetBoundingRect({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}), zumcore::geom::BoxT<int32_t>{});
}

TEST(GraphicsLayerParams, RectAtPointParamPlacesInSinglePrecision)
{
    // 2709 x 0.43226280248669136 is 1170.99993 in double, 1171 once both factors are single precision.
    Graphic graphic({.mWidth = 2709, .mHeight = 100});
    // Cut to whole pixels, the double precision product would give 1170, so this width and
    // position tell the two ways of calculating apart.
    const auto text = graphic.AddText(1, graphicsfixtures::TextOf(u"Here"), {.mPosition = {0.43226280248669136, 0.5}});
    // The box keeps its size of 30 by 40, and its own origin (7, 8) is replaced by the parameter's
    // point in frame pixels; vertically that is 100 x 0.5 = 50.
    EXPECT_EQ(
        Utils::GetRectAtPointParam({7, 8, 30, 40}, text, graphic.Sequence(), TickTime(), ML::kTextFilter_PositionIndex),
        (zumcore::geom::BoxT<int32_t>{1171, 50, 30, 40}));
}

// The clip time is the sequence time less the item's start plus its in point, held between zero
// and 360000 seconds.
TEST(GraphicsLayerParams, ClipTimeIsTheItemsMediaTimeWithinHundredHours)
{
    Graphic graphic({.mStart = TickTime(4 * kSecond), .mInPoint = TickTime(10 * kSecond)});
    const auto& item = graphic.Item();
    EXPECT_EQ(Utils::ConvertToClipTime(TickTime(4 * kSecond), item), TickTime(10 * kSecond));
    // 6 - 4 + 10 = 12 seconds.
    EXPECT_EQ(Utils::ConvertToClipTime(TickTime(6 * kSecond), item), TickTime(12 * kSecond));
    // -100 - 4 + 10 = -94 seconds, which is raised to zero.
    EXPECT_EQ(Utils::ConvertToClipTime(TickTime(-100 * kSecond), item), TickTime());
    // 400000 - 4 + 10 = 400006 seconds, which is cut to 360000, the hundred hours.
    EXPECT_EQ(Utils::ConvertToClipTime(TickTime(400000 * kSecond), item), TickTime(360000 * kSecond));
}

TEST(GraphicsLayerParams, SubGroupIdentityIsExactAndStatic)
{
    Graphic graphic({});
    const auto identity = graphic.AddGroup(3, true, {});
    LayerValues turned;
    // A thousandth of a degree is enough to lose the identity, as the comparison allows no
    // tolerance.
    turned.mRotation = 0.001f;
    const auto barely = graphic.AddGroup(4, true, turned);
    EXPECT_TRUE(Utils::IsIdentityGraphicSubGroup(identity));
    EXPECT_FALSE(Utils::IsIdentityGraphicSubGroup(barely));
    // A root group with default values is refused as well: the question is about sub-groups, which
    // the second argument of AddGroup selects.
    EXPECT_FALSE(Utils::IsIdentityGraphicSubGroup(graphic.AddGroup(5, false, {})));
    // One turned sub-group is enough for the whole chain, although an identity sub-group stands
    // before it.
    EXPECT_TRUE(Utils::HasTransformedGraphicSubGroup(
        zumcore::classref::InterfaceRef<BE::IVideoComponentChain>(graphic.Owner()->GetComponentChain())));

    // Animated, its first parameter's static value no longer stands for it, whatever the keyframes say.
    const auto animated = graphic.AddGroup(6, true, {});
    graphicsfixtures::Animate<PointT<double>>(animated, 0, {{TickTime(), {0.5, 0.5}}});
    EXPECT_FALSE(Utils::IsIdentityGraphicSubGroup(animated));

    // The parameter comes from a sub-group that did pass as identity, so it is the length of the
    // list that makes the answer false.
    std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>> shortList{identity->GetParam(0)};
    EXPECT_FALSE(Utils::HasIdentitySubGroupParams(shortList));
}

// The pinning record.

BE::GraphicsPinningData Record(const Graphic& inGraphic, bool inGroupFlag = false)
{
    // The lookup gives both the chain and the group component, which can belong to different
    // owners: for a master clip graphic the chain is the master's and the group is the item's.
    const auto found = Utils::FindEffectiveGraphicsChain(inGraphic.Item());
    return Utils::BuildGraphicsPinningData(found.mChain, inGraphic.Sequence()->GetFrameRect(),
                                           inGraphic.Sequence()->GetPixelAspectRatio(), found.mGroupComponent,
                                           inGroupFlag);
}

// With no pin and no group the record stays empty altogether: even the text, which is a layer, is
// left out.
TEST(GraphicsPinningData, NothingPinnedOrGroupedRecordsNothing)
{
    Graphic graphic({});
    graphic.AddMotion({});
    graphic.AddText(1, graphicsfixtures::TextOf(u"Plain"), {});
    const BE::GraphicsPinningData data = Record(graphic);
    EXPECT_FALSE(data.present);
    EXPECT_TRUE(data.layers.empty());
    EXPECT_TRUE(data.pinMap.empty());
    EXPECT_TRUE(data.groupMap.empty());
}

TEST(GraphicsPinningData, RecordsLayersOnceWithClipBoundsAndTheRootGroup)
{
    Graphic graphic({.mWidth = 1280, .mHeight = 720, .mPixelAspectRatio = {4, 3}});
    graphic.AddMotion({});
    const auto root = graphic.AddGroup(5, false, {});
    // First in the chain with layer ID 1, so this text keeps the ID and the shape that follows is
    // the one dropped.
    const auto first = graphic.AddText(1, graphicsfixtures::TextOf(u"One"), {});
    graphic.AddShape(1, graphicsfixtures::Rectangle(0, 0, 4, 4), {}, {}); // same layer ID: dropped
    graphic.AddClip(2, 640, 360, {});
    graphic.AddGroup(3, true, {});
    // In both maps the key is the child and the value its parent: layer 1 is pinned to 2 and lies
    // in sub-group 3, which lies in root group 5.
    graphic.PinTo(1, 2);
    graphic.PutInGroup(1, 3);
    graphic.PutInGroup(3, 5);

    const BE::GraphicsPinningData data = Record(graphic);
    ASSERT_TRUE(data.present);
    EXPECT_EQ(data.frameRect, (zumcore::geom::RectT<int32_t>{0, 0, 1280, 720}));
    EXPECT_EQ(data.pixelAspectRatio, (zummediatypes::PixelAspectRatio{4, 3}));
    EXPECT_EQ(data.pinMap, (std::map<uint32_t, uint32_t>{{1, 2}}));
    EXPECT_EQ(data.groupMap, (std::map<uint32_t, uint32_t>{{1, 3}, {3, 5}}));
    // The four are text 1, clip 2, sub-group 3 and root group 5.
    ASSERT_EQ(data.layers.size(), 4u); // Motion is no layer
    EXPECT_EQ(data.layers.at(1).matchName, ML::kMatchnameText);
    EXPECT_EQ(data.layers.at(1).params.size(), first->GetParamCount());
    // Copies, which later edits of the layer leave alone.
    EXPECT_NE(data.layers.at(1).params[0], first->GetParam(0));
    // The same name on a different object shows that the entry is a copy of this very parameter.
    EXPECT_EQ(data.layers.at(1).params[0]->GetName(), first->GetParam(0)->GetName());
    // Of the four layers, the clip alone has source bounds, its media size of 640 by 360 placed at
    // the origin.
    EXPECT_EQ(data.sourceBounds, (std::map<uint32_t, zumcore::geom::RectT<int32_t>>{{2, {0, 0, 640, 360}}}));
    EXPECT_TRUE(data.hasRootGroup);
    EXPECT_EQ(data.rootGroupPinID, 5u);
    // Marks the variable as used; the checks find the group through its ID.
    static_cast<void>(root);
}

TEST(GraphicsPinningData, IdleGroupingCountsOnlyWithTheGroupFlag)
{
    Graphic graphic({});
    graphic.AddText(1, graphicsfixtures::TextOf(u"In a group"), {});
    graphic.AddGroup(3, true, {});
    graphic.PutInGroup(1, 3);
    // The layer still lies in its sub-group, but the grouping no longer renders, so the group flag
    // alone decides whether a record is made.
    BE::SetGroupingLive(graphic.Owner(), false);
    EXPECT_FALSE(Record(graphic, false).present);
    const BE::GraphicsPinningData grouped = Record(graphic, true);
    EXPECT_TRUE(grouped.present);
    // Group 3 is a sub-group, and a record can be present without any root group.
    EXPECT_FALSE(grouped.hasRootGroup);
}

TEST(GraphicsPinningData, MasterClipGraphicTakesTheItemsOwnGroup)
{
    Graphic graphic({});
    const auto ownGroup = graphic.AddGroup(9, false, {});
    const BE::Ref<BE::IMasterClip> master =
        BE::Ref<BE::IClipTrackItem>(graphic.Item())->GetChildClip()->GetMasterClip();
    // The fixture's Add methods put layers on the track item, so this text is added to the master
    // clip by hand, with the default parameters of its plug-in.
    const auto text =
        BE::AddComponent(BE::Ref<BE::IComponentOwner>(master), ML::kMatchnameText.View(), u"Text",
                         graphicsfixtures::DefaultParams(graphicsfixtures::GraphicsPlugins::Get().Describe(
                             std::string(ML::kMatchnameText.View()))));
    // Gives the text layer ID 1, under which the record lists it below.
    BE::SetGraphicsLayerState(text, {1});
    // From here on the item's layers are looked up in the master clip's chain.
    BE::SetUsesMasterClipComponents(graphic.Item(), true);

    const auto found = Utils::FindEffectiveGraphicsChain(graphic.Item());
    EXPECT_EQ(zumcore::classref::InterfaceRef<BE::IComponentChain>(found.mChain).GetObject(),
              BE::Ref<BE::IComponentOwner>(master)->GetComponentChain().GetObject());
    EXPECT_EQ(found.mGroupComponent, ownGroup);
    const BE::GraphicsPinningData data = Record(graphic);
    ASSERT_TRUE(data.present); // the item's own group is active
    EXPECT_EQ(data.layers.count(1), 1u);
    // The item's own group is not part of the master's chain, so it is recorded under a key set
    // aside for it.
    EXPECT_EQ(data.layers.at(BE::kIntrinsicGraphicGroupPinIDKey).matchName, ML::kMatchnameGraphicGroup);
}

} // namespace
