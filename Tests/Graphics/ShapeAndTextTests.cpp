// Shape paths and styles, and the text engine, with the text engine's records the module provides.

#include "Platform/Graphics/ShapePath.h"
#include "Platform/Graphics/TextEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

using BE::ShapePath;
using BE::ShapeStyle;
using zumcore::geom::RectT;

// Flatten and Create are checked as a pair, and the bounds are those of the drawn curve, not of
// its handles.
TEST(GraphicsShapes, PathRoundTripsAndMeasuresItsCurvesTightly)
{
    // A closed rectangle, and a single curve whose bulge lies beyond both its anchors.
    const auto rectangle = ShapePath::Flatten({{{10, 20}, {0, 0}, {0, 0}},
                                               {{110, 20}, {0, 0}, {0, 0}},
                                               {{110, 70}, {0, 0}, {0, 0}},
                                               {{10, 70}, {0, 0}, {0, 0}}},
                                              true);
    const auto path = ShapePath::Create(rectangle.GetData(), rectangle.GetSize());
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->IsClosed());
    // Closing the path is a flag and adds no vertex, so the four corners stay four.
    EXPECT_EQ(path->GetVertices().size(), 4u);
    EXPECT_EQ(path->GetBounds(), (RectT<float>{10, 20, 110, 70}));

    // From (0, 0) to (100, 0) with both handles 100 up: the curve peaks at 3/4 of the handles' height.
    const auto arc = ShapePath::Flatten({{{0, 0}, {0, 0}, {0, -100}}, {{100, 0}, {0, -100}, {0, 0}}}, false);
    const auto curve = ShapePath::Create(arc.GetData(), arc.GetSize());
    ASSERT_TRUE(curve);
    // Up is negative, and the height along the curve is -300 t (1 - t), which at t = 0.5 gives
    // -75. Bounds taken from the handles would give -100.
    EXPECT_FLOAT_EQ(curve->GetBounds().top, -75.0f);
    EXPECT_FLOAT_EQ(curve->GetBounds().bottom, 0.0f);
    EXPECT_FLOAT_EQ(curve->GetBounds().right, 100.0f);

    // A path without vertices is valid data: it is accepted and its bounds are empty.
    const auto empty = ShapePath::Flatten({}, false);
    EXPECT_EQ(ShapePath::Create(empty.GetData(), empty.GetSize())->GetBounds(), RectT<float>{});
}

TEST(GraphicsShapes, DamagedDataIsRefusedWithoutReadingPastIt)
{
    const auto good = ShapePath::Flatten({{{1, 2}, {0, 0}, {0, 0}}, {{3, 4}, {0, 0}, {0, 0}}}, false);
    // A copy that can be resized and changed, so that each case below damages one thing in data
    // that is otherwise good.
    std::vector<uint8_t> bytes(good.GetData(), good.GetData() + good.GetSize());
    // Every truncation, and one byte too many.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ShapePath::Create(bytes.data(), size)) << size;
    bytes.push_back(0);
    EXPECT_FALSE(ShapePath::Create(bytes.data(), bytes.size()));
    // Back to the good bytes, from which the next two cases start.
    bytes.pop_back();
    // A count far beyond the data, and a coordinate that is no number.
    auto huge = bytes;
    // The vertex count is the four bytes at offset 8, and the first coordinate follows at offset
    // 12.
    std::memset(huge.data() + 8, 0xFF, 4);
    EXPECT_FALSE(ShapePath::Create(huge.data(), huge.size()));
    auto nan = bytes;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(nan.data() + 12, &notANumber, sizeof notANumber);
    EXPECT_FALSE(ShapePath::Create(nan.data(), nan.size()));
    EXPECT_FALSE(ShapePath::Create(nullptr, 0));
    // Well formed, but a style: the path reader tells the two kinds of data apart and refuses it.
    const auto style = ShapeStyle::Flatten({1}, {});
    EXPECT_FALSE(ShapePath::Create(style.GetData(), style.GetSize()));
}

TEST(GraphicsShapes, StyleCombinesStrokesAndKeepsShadowsInBounds)
{
    const auto data = ShapeStyle::Flatten({4, 2.5f}, {{true, 90, 10, 2, 20, 1}, {false, 0, 5, 1, 0, 0.5f}});
    const auto style = ShapeStyle::Create(data.GetData(), data.GetSize());
    ASSERT_TRUE(style);
    // The strokes' widths add up: 4 + 2.5 = 6.5.
    EXPECT_FLOAT_EQ(style->GetCombinedStrokeWidth(), 6.5f);
    ASSERT_EQ(style->GetShadowCount(), 2u);
    EXPECT_TRUE(style->GetShadowVisible(0));
    EXPECT_FALSE(style->GetShadowVisible(1));
    EXPECT_EQ(style->GetShadowAngle(0), 90.0f);
    EXPECT_EQ(style->GetShadowOffset(0), 10.0f);
    EXPECT_EQ(style->GetShadowSize(0), 2.0f);
    EXPECT_EQ(style->GetShadowBlur(0), 20.0f);
    // With two shadows, index 2 is the first one past the end, and it throws instead of returning
    // a default.
    EXPECT_THROW(style->GetShadowBlur(2), std::out_of_range);
    // As with paths, each shortened copy is refused, down to no bytes at all.
    for (size_t size = 0; size < data.GetSize(); ++size)
        EXPECT_FALSE(ShapeStyle::Create(data.GetData(), size)) << size;
}

// Starts the engine for each test and stops it afterwards, so no test depends on the state another
// one left. A failed start ends the test before its body runs.
class TextEngine : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(KRXWrapper::Initialize(), 0); }
    void TearDown() override { KRXWrapper::Terminate(); }

    static KRXWrapper::TextDocument Document(std::u16string inText)
    {
        KRXWrapper::TextDocument document;
        document.text = std::move(inText);
        // The size is fixed because the layout test derives its limits for the text's height from
        // it.
        document.fontSize = 40.0f;
        return document;
    }
    // Lays a document out by the route callers take: flatten it, then ask for its render
    // information. The cache is used unless the test says otherwise.
    static bool Lay(const KRXWrapper::TextDocument& inDocument, KRXWrapper::DocumentRenderInfoWrapper& outInfo,
                    int32_t inCacheMode = KRXWrapper::kRenderInfoCache_Use)
    {
        const MF::BinaryData data = inDocument.Flatten();
        return KRXWrapper::GetCachedRenderDocumentInfo(data.GetData(), data.GetSize(), true, inCacheMode, outInfo);
    }
};

TEST_F(TextEngine, LaysOutLinesInTheOneFontTheSameEveryTime)
{
    KRXWrapper::TextDocument document = Document(u"Credits\nRoll\nUp");
    document.strokeWidth = 3;
    document.margins = true;
    document.firstMargin = 4;
    document.secondMargin = 6;
    document.shadows = {{true, 135, 8, 2, 10}};
    KRXWrapper::DocumentRenderInfoWrapper cached;
    ASSERT_TRUE(Lay(document, cached));
    // A reference into the record that the wrapper holds, so the wrapper has to stay alive as long
    // as info is used.
    const KRXWrapper::DocumentRenderInfo& info = *cached.Get();
    EXPECT_EQ(info.lineCount, 3);
    ASSERT_EQ(info.lines.size(), 3u);
    // "Credits" takes characters 0 to 6 and its line break 7, so "Roll" starts at 8.
    EXPECT_EQ(info.lines[1].start, 8);
    EXPECT_EQ(info.paragraphs.size(), 3u);
    EXPECT_EQ(info.boundsLeft, 0.0f);
    EXPECT_EQ(info.boundsTop, 0.0f);
    // Three lines of a 40-pixel font, the widest ("Credits") a few ems wide.
    EXPECT_GT(info.boundsBottom, 3 * 40.0f);
    EXPECT_LT(info.boundsBottom, 3 * 60.0f);
    EXPECT_GT(info.boundsRight, 100.0f);
    EXPECT_LT(info.boundsRight, 250.0f);
    EXPECT_EQ(info.strokeWidth, 3.0f);
    EXPECT_EQ(info.marginFlag, 1);
    EXPECT_EQ(info.firstMargin, 4.0f);
    EXPECT_EQ(info.secondMargin, 6.0f);
    EXPECT_EQ(info.shadowCount, 1);
    EXPECT_EQ(info.shadowVisible[0], 1);
    EXPECT_EQ(info.shadowAngle[0], 135.0f);

    // Laid out again without the cache, the text measures exactly the same but is a different
    // record, so the equal sizes do not come from comparing a record with itself.
    KRXWrapper::DocumentRenderInfoWrapper fresh;
    ASSERT_TRUE(Lay(document, fresh, KRXWrapper::kRenderInfoCache_None));
    EXPECT_EQ(fresh.Get()->boundsRight, info.boundsRight);
    EXPECT_EQ(fresh.Get()->boundsBottom, info.boundsBottom);
    EXPECT_NE(fresh.Get(), cached.Get());

    // Selections give one box a line they touch, top to bottom, placed and scaled.
    const auto boxes = KRXWrapper::Utils::GetBoxTextSelectionRects(2, 14, false, info, {100, 200}, {2, 1}, 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GT(boxes[0].x, 100.0f);
    EXPECT_EQ(boxes[1].x, 100.0f);
    EXPECT_LT(boxes[0].y, boxes[1].y);
    EXPECT_FLOAT_EQ(boxes[0].height, info.lineBoxes[0].bottom - info.lineBoxes[0].top);
    // An empty selection gives no boxes, not one of zero width.
    EXPECT_TRUE(KRXWrapper::Utils::GetBoxTextSelectionRects(5, 5, false, info, {}, {1, 1}, 0).empty());
}

TEST_F(TextEngine, CharactersBeyondTheBasicPlaneAreOneCaretStop)
{
    KRXWrapper::DocumentRenderInfoWrapper wrapper;
    ASSERT_TRUE(Lay(Document(u"a\U0001F600b"), wrapper));
    const auto& carets = wrapper.Get()->carets;
    std::vector<int32_t> stops;
    stops.reserve(carets.size());
    for (const auto& caret : carets)
        stops.push_back(caret.charIndex);
    // The emoji takes two UTF-16 units, 1 and 2, so there is no stop at 2, and "b" follows at 3.
    // The last stop, 4, is the end of the text.
    EXPECT_EQ(stops, (std::vector<int32_t>{0, 1, 3, 4}));
    for (size_t index = 1; index < carets.size(); ++index)
        EXPECT_GT(carets[index].x, carets[index - 1].x);
    // A lone surrogate still lays out.
    KRXWrapper::DocumentRenderInfoWrapper lone;
    EXPECT_TRUE(Lay(Document(std::u16string(1, char16_t(0xD800))), lone));
}

TEST_F(TextEngine, DamagedDocumentsAndAStoppedEngineGiveNothing)
{
    const MF::BinaryData data = Document(u"Title").Flatten();
    KRXWrapper::DocumentRenderInfoWrapper wrapper;
    for (size_t size = 0; size < data.GetSize(); ++size)
        EXPECT_FALSE(KRXWrapper::GetCachedRenderDocumentInfo(data.GetData(), size, true, 1, wrapper)) << size;
    // None of the refused attempts put a record in the wrapper.
    EXPECT_EQ(wrapper.Get(), nullptr);
    KRXWrapper::TextDocument tooMany = Document(u"x");
    tooMany.shadows.resize(KRXWrapper::kMaxShadows);
    MF::BinaryData eleven = tooMany.Flatten();
    std::vector<uint8_t> bytes(eleven.GetData(), eleven.GetData() + eleven.GetSize());
    // Changed in the flattened bytes, so the document claims 11 shadows while its data was written
    // with kMaxShadows of them.
    bytes[28] = 11; // the shadow count
    EXPECT_FALSE(KRXWrapper::GetCachedRenderDocumentInfo(bytes.data(), bytes.size(), true, 1, wrapper));

    // The document is whole this time, so the refusal comes from the stopped engine.
    KRXWrapper::Terminate();
    EXPECT_FALSE(KRXWrapper::GetCachedRenderDocumentInfo(data.GetData(), data.GetSize(), true, 1, wrapper));
    // Started again so that TearDown has a running engine to stop.
    ASSERT_EQ(KRXWrapper::Initialize(), 0);
}

TEST(TextEngineRecords, DefaultsAndCaretEquality)
{
    KRXWrapper::DocumentRenderInfoWrapper empty;
    EXPECT_EQ(empty.Get(), nullptr);

    // Made over stale bytes, so that a byte the constructor leaves alone shows.
    alignas(KRXWrapper::GlyphRenderInfo) unsigned char storage[sizeof(KRXWrapper::GlyphRenderInfo)];
    std::memset(storage, 0xAB, sizeof storage);
    // Written without parentheses, since with them the language may zero the storage before the
    // constructor runs, and the stale bytes would be gone.
    const KRXWrapper::GlyphRenderInfo& glyph = *new (storage) KRXWrapper::GlyphRenderInfo;
    for (const auto& entry : glyph.fillColors)
        EXPECT_EQ(entry.red + entry.green + entry.blue, 3 * 255);
    for (const auto& entry : glyph.strokeColors)
        EXPECT_EQ(entry.flags + entry.index, 0u);
    for (const auto& entry : glyph.strokeOpacities)
        EXPECT_EQ(entry.percent, 100.0f);
    // The last entries of the tables are checked, where a loop that stops too early would show.
    EXPECT_EQ(glyph.fillOpacities[9].percent, 100.0f);
    EXPECT_EQ(glyph.metrics[129], 0.0f);
    EXPECT_EQ(glyph.tail[9], 0.0f);
    // Even the style name, which nothing sets until a glyph is styled, holds no stale bytes.
    for (char byte : glyph.styleName)
        EXPECT_EQ(byte, 0);
    // Nor does any gap: the whole record is zero but for the tables' defaults.
    unsigned char expected[sizeof(KRXWrapper::GlyphRenderInfo)] = {};
    // An entry is 12 bytes long, and its first three, the colour, are 255 while the other nine
    // stay zero.
    const auto colours = [&](size_t inOffset, size_t inCount) {
        for (size_t entry = 0; entry < inCount; ++entry)
            std::memset(expected + inOffset + entry * 12, 255, 3);
    };
    // The percentage is the float at the start of a 12-byte entry, with zeros after it.
    const auto percentages = [&](size_t inOffset, size_t inCount) {
        const float hundred = 100.0f;
        for (size_t entry = 0; entry < inCount; ++entry)
            std::memcpy(expected + inOffset + entry * 12, &hundred, sizeof hundred);
    };
    // The offsets are part of what is tested, so moving a table within the record makes the
    // comparison fail. Ten entries from 0x228 end at 0x2A0, and the eight bytes up to the next
    // table at 0x2A8 have to be zero.
    colours(0x228, 10);
    percentages(0x2A8, 10);
    colours(0x3C8, 100);
    percentages(0x8C8, 100);
    // Compares raw bytes, so padding counts too, which a comparison field by field would miss.
    EXPECT_EQ(std::memcmp(storage, expected, sizeof expected), 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ((KRXWrapper::CaretPoint{1, 2, 3.5f, true}), (KRXWrapper::CaretPoint{1, 2, 3.5f, true}));
    EXPECT_FALSE((KRXWrapper::CaretPoint{1, 2, 3.5f, true}) == (KRXWrapper::CaretPoint{1, 2, 3.5f, false}));
    // The coordinates are compared as floats, so a point that holds NaN is not equal even to an
    // identical one; a comparison of bytes would call them equal.
    EXPECT_FALSE((KRXWrapper::CaretPoint{1, 2, nan, true}) == (KRXWrapper::CaretPoint{1, 2, nan, true}));
}

} // namespace
