// Rolling graphics: the content starts below the frame and ends above it, the roll record and the offsets the
// host asks for agree, and the progress follows the pre-roll, post-roll, eases and overrides.

#include "GraphicsFixture.h"

#include "Platform/Graphics/GraphicsTransform.h"
#include "Src/Graphics/BoundsRotated.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinningData.h"
#include "Src/Graphics/RollData.h"
#include "Src/Graphics/RollMeasure.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;
namespace GFU = ML::GraphicsFilterUtils;

constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
constexpr FrameRate k25{kSecond / 25};

// The cast drops any fraction of a tick. The result need not lie on a frame: 3.3 s is 82.5 frames
// at k25.
TickTime Seconds(double inSeconds)
{
    return TickTime(static_cast<int64_t>(inSeconds * kSecond));
}

// Starts the text engine once per suite, before the first fixture is constructed, because the
// Credits constructor already adds text. The plain TEST suites further down work on numbers alone
// and do without it.
class TextEngine : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GE(KRXWrapper::Initialize(), 0); }
    static void TearDownTestSuite() { KRXWrapper::Terminate(); }
};

/// Credits: three lines of text down the frame, a rolling graphic of ten seconds.
class Credits : public TextEngine
{
protected:
    Credits()
    {
        for (uint32_t line = 0; line < 3; ++line)
        {
            LayerValues values;
            // The lines sit at heights 0.3, 0.5 and 0.7, so the union of their boxes is taller
            // than any single line.
            values.mPosition = {0.5, 0.3 + 0.2 * line};
            mLines.push_back(mGraphic.AddText(line + 1, graphicsfixtures::TextOf(u"Credit line"), values));
        }
    }

    // Each call hands over a fresh roll record, so an override from an earlier call does not
    // linger in it. Without an override the value is 0 and only the flag tells that apart from a
    // real override of 0.
    void Roll(const BE::GraphicsRollSettings& inSettings, std::optional<float> inOverride = std::nullopt)
    {
        BE::GraphicsRoll roll;
        roll.mRolls = true;
        roll.mSettings = inSettings;
        roll.mHasProgressOverride = inOverride.has_value();
        roll.mProgressOverride = inOverride.value_or(0.0f);
        mGraphic.Roll(roll);
    }

    // Measures anew on each call, from the item's current chain and the sequence's frame and pixel
    // aspect ratio. A record read earlier is a snapshot: read it again after Roll() or after
    // changing a layer.
    BE::GraphicsRollData RollData() const
    {
        const GFU::EffectiveGraphicsChain chain = GFU::FindEffectiveGraphicsChain(mGraphic.Item());
        const BE::GraphicsPinningData pinning =
            GFU::BuildGraphicsPinningData(chain.mChain, mGraphic.Sequence()->GetFrameRect(),
                                          mGraphic.Sequence()->GetPixelAspectRatio(), chain.mGroupComponent, false);
        return GFU::GetRollData(mGraphic.Item(), pinning);
    }

    /// The union of the lines' boxes at a clip time, as the rotated rectangles give them.
    BoxT<int32_t> Content(TickTime inTime) const
    {
        // Starts without a box, so the first line's box is taken as it is and the union is not
        // stretched to the frame's origin.
        GFU::ContentBox box;
        for (const auto& line : mLines)
            box.Merge(
                GFU::GetBoundingRect(GFU::GetRotatedGraphicsRect(line, {}, mGraphic.Sequence(), inTime, true, true)));
        return box.GetBox();
    }

    // Only the frame rate is set here; the tests rely on the fixture's defaults of a frame 1080
    // high and a clip of ten seconds. Declared before mLines because the constructor fills that
    // from this graphic.
    Graphic mGraphic{{.mFrameRate = k25}};
    std::vector<BE::Ref<BE::IComponent>> mLines;
};

TEST_F(Credits, StartBelowTheFrameAndEndAboveIt)
{
    Roll({});
    const BE::GraphicsRollData record = RollData();
    ASSERT_TRUE(record.present);
    EXPECT_EQ(record.frameRate, k25);
    EXPECT_EQ(record.frameHeight, 1080);
    EXPECT_EQ(record.startTime, TickTime());
    EXPECT_EQ(record.endTime, Seconds(10));
    EXPECT_FALSE(record.fielded);

    const BoxT<int32_t> start = Content(TickTime());
    const BoxT<int32_t> end = Content(Seconds(10));
    ASSERT_GT(start.height, 0);
    // Offsets are added to the content's own position, with y growing downward. Content whose top
    // is at 300 needs a start offset of 1080 - 300 = 780; if its bottom is at 800, the end offset
    // is -800.
    EXPECT_EQ(start.y + record.startOffset, 1080) << "the content's top starts at the frame's bottom";
    EXPECT_EQ(end.y + end.height + record.endOffset, 0) << "its bottom ends at the frame's top";

    // The host's two ways of asking: the offsets measured here, and the roll view of the renderer's transform.
    const InterfaceRef<BE::IGraphicsTransform> transform = GFU::GetGraphicsTransform(mGraphic.Item(), false);
    const InterfaceRef<BE::IGraphicsRollTransform> roll(transform);
    ASSERT_TRUE(roll && roll->IsRolling());
    // The last frame starts at 9.96 s, though the record's end time is 10 s. The roll must have
    // arrived by then, or the end position would never be shown.
    const TickTime lastFrame = Seconds(10).AddFrames(-1, k25);
    EXPECT_EQ(GFU::GetRollOffsetAtParamTime(TickTime(), mGraphic.Item(), transform), record.startOffset);
    EXPECT_EQ(GFU::GetRollOffsetAtParamTime(lastFrame, mGraphic.Item(), transform), record.endOffset);
    // 0.04 and 9.96 are the second and the last frame; 1.5, 3.3 and 7.77 fall between frames,
    // where rounding the time differently would set the two ways apart.
    for (double second : {0.0, 0.04, 1.5, 3.3, 5.0, 7.77, 9.96})
    {
        const TickTime time = Seconds(second);
        EXPECT_EQ(GFU::GetRollOffsetAtParamTime(time, mGraphic.Item(), transform), roll->GetRollOffsetPixels(time))
            << second;
        EXPECT_EQ(GFU::GetRollOffsetAtParamTime(time, mGraphic.Item(), {}), roll->GetRollOffsetPixels(time))
            << "an empty transform is built from the item";
        EXPECT_FLOAT_EQ(GFU::GetRollPercentageAtParamTime(time, mGraphic.Item()), roll->GetRollProgress(time))
            << second;
    }
}

TEST_F(Credits, AnItemLaterInTheSequenceAndIntoItsMediaRollsOnItsOwnClock)
{
    // Keyframe times of an item that starts 4 s into the sequence and 10 s into its media begin at 10 s; the
    // roll's progress counts from the item's first frame all the same.
    Graphic graphic({.mStart = Seconds(4), .mInPoint = Seconds(10), .mFrameRate = k25});
    graphic.AddText(1, graphicsfixtures::TextOf(u"Credit line"), {});
    BE::GraphicsRoll roll;
    roll.mRolls = true;
    roll.mSettings.preRoll = Seconds(1);
    roll.mSettings.postRoll = Seconds(1);
    graphic.Roll(roll);
    const InterfaceRef<BE::IGraphicsTransform> transform = GFU::GetGraphicsTransform(graphic.Item(), false);
    const InterfaceRef<BE::IGraphicsRollTransform> view(transform);
    ASSERT_TRUE(view && view->IsRolling());

    // The content moves from 1 s to 9 s. The samples cover the pre-roll (0.0), the first and last
    // moving frames (1.0 and 8.96) and the item's end (10.0).
    for (double second : {0.0, 1.0, 3.3, 5.0, 8.96, 10.0})
    {
        // For 3.3 the sequence time is 7.3 s, the keyframe time 13.3 s and the item's own time 3.3
        // s again.
        const TickTime paramTime = GFU::ConvertToClipTime(Seconds(4 + second), graphic.Item());
        EXPECT_EQ(GFU::ConvertToFilterTime(paramTime, graphic.Item()), Seconds(second)) << second;
        EXPECT_EQ(GFU::GetRollOffsetAtParamTime(paramTime, graphic.Item(), transform),
                  view->GetRollOffsetPixels(paramTime))
            << second;
        EXPECT_FLOAT_EQ(GFU::GetRollPercentageAtParamTime(paramTime, graphic.Item()), view->GetRollProgress(paramTime))
            << second;
    }
}

TEST_F(Credits, ContentThatStaysOnScreenStopsWithItsBottomOnTheFrameBottom)
{
    BE::GraphicsRollSettings settings;
    settings.endOffScreen = false;
    Roll(settings);
    const BE::GraphicsRollData record = RollData();
    const BoxT<int32_t> end = Content(Seconds(10));
    ASSERT_TRUE(record.present);
    // With its bottom at 800 the content would stop at an offset of +280: below its own place, yet
    // still higher than where it started.
    EXPECT_EQ(end.y + end.height + record.endOffset, 1080);

    // Now the roll starts from the content's own place, so a positive end offset would mean
    // rolling downward. Both offsets are 0 instead.
    settings.startOffScreen = false;
    Roll(settings);
    EXPECT_EQ(RollData().startOffset, 0);
    EXPECT_EQ(RollData().endOffset, 0) << "content that would move down stays where it is";
}

TEST_F(Credits, PreAndPostRollShapeTheRecordAndAreCutToTheClip)
{
    BE::GraphicsRollSettings settings;
    settings.preRoll = Seconds(1);
    settings.postRoll = Seconds(2);
    settings.easeIn = Seconds(0.5);
    settings.settingsFlag = true;
    Roll(settings);
    BE::GraphicsRollData record = RollData();
    EXPECT_EQ(record.startTime, Seconds(1));
    EXPECT_EQ(record.endTime, Seconds(8));
    EXPECT_EQ(record.easeIn, Seconds(0.5));
    EXPECT_TRUE(record.settingsFlag);

    // The two take 12 s of a 10 s clip. Uncut, the roll would start at 6 s and end at 4 s; the
    // record puts both times at the clip's end, so the end never comes before the start.
    settings.preRoll = Seconds(6);
    settings.postRoll = Seconds(6);
    Roll(settings);
    record = RollData();
    EXPECT_EQ(record.startTime, Seconds(10));
    EXPECT_EQ(record.endTime, Seconds(10));

    Roll({}, 0.25f);
    record = RollData();
    EXPECT_TRUE(record.hasProgressOverride);
    EXPECT_FLOAT_EQ(record.progressOverride, 0.25f);
    // Without the override the progress at 9 s would be about 0.9; the override holds whatever the
    // time.
    EXPECT_FLOAT_EQ(GFU::GetRollPercentageAtParamTime(Seconds(9), mGraphic.Item()), 0.25f);
}

TEST_F(Credits, WhatDoesNotRollOrCannotBeMeasuredGivesTheEmptyRecordAndNoOffset)
{
    BE::GraphicsRollData record = RollData();
    EXPECT_FALSE(record.present);
    EXPECT_EQ(record.frameRate, FrameRate());
    EXPECT_EQ(record.startOffset, 0);
    EXPECT_EQ(GFU::GetRollOffsetAtParamTime(Seconds(5), mGraphic.Item(), {}), 0);
    EXPECT_EQ(GFU::GetRollPercentageAtParamTime(Seconds(5), mGraphic.Item()), 0.0f);

    // The roll is switched on this time, so an empty record can only come from having no content
    // to measure.
    Roll({});
    for (const auto& line : mLines)
        BE::SetGraphicsLayerState(line, {.mLayerID = 1, .mDisabled = true});
    EXPECT_FALSE(RollData().present) << "disabled layers take no part";
    EXPECT_EQ(GFU::GetRollOffsetAtParamTime(Seconds(5), mGraphic.Item(), {}), 0);
}

TEST_F(Credits, ATurnedLineIsMeasuredTurned)
{
    Graphic graphic({.mFrameRate = k25});
    LayerValues values;
    values.mRotation = 90.0f;
    auto text = graphic.AddText(1, graphicsfixtures::TextOf(u"A long credit line"), values);
    BE::GraphicsRoll roll;
    roll.mRolls = true;
    graphic.Roll(roll);
    const auto corners = GFU::GetRotatedGraphicsRect(text, {}, graphic.Sequence(), TickTime(), true, true);
    const BoxT<int32_t> turned = GFU::GetBoundingRect(std::vector(corners));
    // Without this check the offset below could match even if the rotation had been ignored on
    // both sides.
    ASSERT_GT(turned.height, turned.width) << "the line stands upright";
    const GFU::EffectiveGraphicsChain chain = GFU::FindEffectiveGraphicsChain(graphic.Item());
    const BE::GraphicsRollData record =
        GFU::GetRollData(graphic.Item(), GFU::BuildGraphicsPinningData(chain.mChain, graphic.Sequence()->GetFrameRect(),
                                                                       {}, chain.mGroupComponent, false));
    EXPECT_EQ(record.startOffset, 1080 - turned.y);
}

TEST(RollProgress, FollowsTheMovingTimeEasesAndOverrides)
{
    const TickTime duration = Seconds(10);
    BE::GraphicsRollSettings linear;
    linear.preRoll = Seconds(1);
    linear.postRoll = Seconds(1);
    // The moving time runs from 1 s to 9 s, and its last frame starts at 8.96 s. A linear roll is
    // complete there, so it spans 7.96 s rather than 8 s.
    const TickTime lastMoving = Seconds(9).AddFrames(-1, k25);
    EXPECT_EQ(GFU::ComputeRollProgress(Seconds(1), duration, k25, linear, std::nullopt), 0.0);
    EXPECT_DOUBLE_EQ(GFU::ComputeRollProgress(lastMoving, duration, k25, linear, std::nullopt), 1.0);
    EXPECT_EQ(GFU::ComputeRollProgress(TickTime(), duration, k25, linear, std::nullopt), 0.0) << "clamped";
    // Slightly past the half, 4 / 7.96 = 0.5025, because the span ends one frame early.
    EXPECT_NEAR(GFU::ComputeRollProgress(Seconds(5), duration, k25, linear, std::nullopt), 4.0 / (8.0 - 0.04), 1e-12);

    BE::GraphicsRollSettings tooLong = linear;
    // Together the eases take 8 s, the whole moving time, which leaves nothing for a steady part
    // between them. At 3 s the linear answer is 2 / 7.96, about 0.251.
    tooLong.easeIn = Seconds(4);
    tooLong.easeOut = Seconds(4);
    EXPECT_DOUBLE_EQ(GFU::ComputeRollProgress(Seconds(3), duration, k25, tooLong, std::nullopt),
                     GFU::ComputeRollProgress(Seconds(3), duration, k25, linear, std::nullopt))
        << "eases that do not fit roll linearly";

    BE::GraphicsRollSettings eased = linear;
    eased.easeIn = Seconds(2);
    eased.easeOut = Seconds(2);
    EXPECT_EQ(GFU::ComputeRollProgress(Seconds(1), duration, k25, eased, std::nullopt), 0.0);
    EXPECT_EQ(GFU::ComputeRollProgress(Seconds(9), duration, k25, eased, std::nullopt), 1.0);
    // Exactly a half, where the linear roll gives 0.5025 at the same time.
    EXPECT_NEAR(GFU::ComputeRollProgress(Seconds(5), duration, k25, eased, std::nullopt), 0.5, 1e-6)
        << "symmetric eases pass the middle at the middle";
    const double early = GFU::ComputeRollProgress(Seconds(1.5), duration, k25, eased, std::nullopt);
    // The linear roll is at 0.5 / 7.96, about 0.063, here; the eased one must still lag behind it.
    EXPECT_LT(early, GFU::ComputeRollProgress(Seconds(1.5), duration, k25, linear, std::nullopt)) << "eased in";

    // Time and eases alone would give 1.0 at 9 s. The override replaces them, and the next check
    // shows that it is limited to 1 as well.
    EXPECT_FLOAT_EQ(GFU::ComputeRollProgress(Seconds(9), duration, k25, eased, 0.25f), 0.25);
    EXPECT_EQ(GFU::ComputeRollProgress(Seconds(9), duration, k25, eased, 1.5f), 1.0);
}

TEST(RollOffsets, FollowTheContentAndTruncateTowardZero)
{
    const BoxT<int32_t> frame{0, 0, 1920, 1080};
    // The content may differ in size between the two ends: the start uses the first box's top,
    // 1080 - 100, and the end uses the second box's bottom, -(100 + 300).
    const GFU::RollOffsets offsets = GFU::ComputeRollOffsets({}, frame, {0, 100, 10, 10}, {0, 100, 10, 300});
    EXPECT_EQ(offsets.start, 980);
    EXPECT_EQ(offsets.end, -400);
    // 980 + (-400 - 980) * 0.5 = 290.
    EXPECT_EQ(GFU::RollOffsetAt(offsets, 0.5), 290);
    // The exact value is -12.7. Rounding down would give -13, so content rolling up and content
    // rolling down would be treated differently.
    EXPECT_EQ(GFU::RollOffsetAt({0, -127}, 0.1), -12);
    EXPECT_EQ(GFU::RollOffsetAt({0, 127}, 0.1), 12);
    // The distance is -4,000,000,000, which overflows 32 bits, so the interpolation must be done
    // in a wider type.
    EXPECT_EQ(GFU::RollOffsetAt({2000000000, -2000000000}, 0.5), 0) << "offsets further apart than an int holds";
}

TEST(RollOffsets, TheUnionTakesTheFirstBoxAsItIsAndLetsEmptyBoxesGiveWay)
{
    GFU::ContentBox box;
    EXPECT_FALSE(box.HasBox());
    box.Merge({5, 5, 0, 10});
    EXPECT_TRUE(box.HasBox());
    EXPECT_EQ(box.GetBox(), (BoxT<int32_t>{5, 5, 0, 10})) << "the first box, empty as it is";
    box.Merge({10, 20, 30, 40});
    EXPECT_EQ(box.GetBox(), (BoxT<int32_t>{10, 20, 30, 40})) << "an empty box gives way";
    // One zero side is enough to make a box empty. Had this one counted, the union would have
    // reached to 0, 0.
    box.Merge({0, 0, 0, 100});
    EXPECT_EQ(box.GetBox(), (BoxT<int32_t>{10, 20, 30, 40})) << "an empty box adds nothing";
    // Spans 0 to 15 across and 50 to 150 down; joined with 10 to 40 and 20 to 60 that makes 0 to
    // 40 and 20 to 150, a box 40 wide and 130 high.
    box.Merge({0, 50, 15, 100});
    EXPECT_EQ(box.GetBox(), (BoxT<int32_t>{0, 20, 40, 130}));
}

} // namespace
