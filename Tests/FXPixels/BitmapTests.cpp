/*
 * Checks layer allocation and freeing, alpha replacement, copies between frames and layers, and
 * rectangle fills against exact pixel values. Most cases follow one path: a frame is painted so
 * that each small-picture position has its own colour, one copy runs under a chosen field type and
 * field mode, and the result is read back through helpers that count rows from the top on both
 * sides. Frames and layers start zeroed, so a pixel that was never written can be told from a
 * copied one. Bad arguments are covered too, and the answer differs by function: some throw a
 * contract exception, others return an error code.
 */
#include "PixelFixture.h"

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Frames/FrameRows.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/Pixels/FXBitmapServices.h"
#include "Src/FXSupport/Pixels/FillCallback.h"

#include <array>
#include <string>
#include <vector>

namespace PixelTest {
namespace {

using zummediatypes::FieldType;

TEST(LayerPixels, AllocationFillsTheRecordAndFreeingClearsIt)
{
    KX_LayerDef layer;
    // Filling the record with garbage first means the expectations below hold only if the
    // allocator writes these fields itself, not because they happened to be zero.
    std::memset(&layer, 0xAB, sizeof(layer));
    ASSERT_EQ(ML::AllocFX40LayerPixels(&layer, 3, 2), KX_Err_NONE);
    EXPECT_EQ(layer.layer_value, 0u);
    EXPECT_EQ(layer.layer_hint, 0);
    EXPECT_EQ(layer.world_flags, 0u);
    // Rows are packed: 3 pixels of 4 bytes give 12, with no padding. That is why data can be
    // indexed straight through all 3 * 2 = 6 pixels below.
    EXPECT_EQ(layer.rowbytes, 12);
    EXPECT_EQ(layer.width, 3);
    EXPECT_EQ(layer.height, 2);
    EXPECT_EQ(layer.extent.left, 0);
    EXPECT_EQ(layer.extent.right, 3);
    EXPECT_EQ(layer.extent.bottom, 2);
    EXPECT_EQ(uint32_t(layer.pixel_format), kTlPixelFormat_ARGB_4444_8u);
    EXPECT_EQ(layer.default_value, -1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layer.data[i], KX_Pixel{});
    ML::FreeFX40LayerPixels(&layer);
    // Freeing must zero the whole record, not just the data pointer, so every byte is compared.
    const std::array<uint8_t, sizeof(KX_LayerDef)> zero{};
    EXPECT_EQ(std::memcmp(&layer, zero.data(), sizeof(layer)), 0);

    // A record without pixels is not touched.
    KX_LayerDef empty{};
    // The width is only a marker: with data null, the free must return before it clears anything.
    empty.width = 9;
    ML::FreeFX40LayerPixels(&empty);
    EXPECT_EQ(empty.width, 9);

    // Widths of 32768 and more read as negative 16-bit extents.
    ASSERT_EQ(ML::AllocFX40LayerPixels(&layer, 40000, 1), KX_Err_NONE);
    // 40000 does not fit a signed 16-bit value and wraps to 40000 - 65536 = -25536. The allocation
    // still succeeds.
    EXPECT_EQ(layer.extent.right, 40000 - 65536);
    ML::FreeFX40LayerPixels(&layer);

    // A byte count that does not fit 32 bits is refused rather than allocated short.
    EXPECT_EQ(ML::AllocFX40LayerPixels(&layer, 65536, 16384), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(layer.data, nullptr);

    // A null record or a size of zero breaks the contract and throws, while the size that was too
    // large above came back as an error code.
    EXPECT_THROW(ML::AllocFX40LayerPixels(nullptr, 1, 1), zumcore::config::InputContractException);
    EXPECT_THROW(ML::AllocFX40LayerPixels(&layer, 0, 1), zumcore::config::InputContractException);
    EXPECT_THROW(ML::FreeFX40LayerPixels(nullptr), zumcore::config::InputContractException);
}

TEST(LayerPixels, ContractReportsNameTheArguments)
{
    std::vector<std::string> expressions;
    // The sink holds a reference to the local vector, so the previous sink has to be put back
    // before this test returns. The checks in between are EXPECT and not ASSERT, because an early
    // return would skip that.
    auto previous = zumcore::logging::SetAssertionSink(
        [&](const zumcore::logging::AssertionReport& inReport) { expressions.emplace_back(inReport.mExpression); });
    KX_LayerDef layer{};
    EXPECT_THROW(ML::AllocFX40LayerPixels(nullptr, 1, 1), zumcore::config::InputContractException);
    EXPECT_THROW(ML::AllocFX40LayerPixels(&layer, 1, 0), zumcore::config::InputContractException);
    EXPECT_THROW(ML::FreeFX40LayerPixels(nullptr), zumcore::config::InputContractException);
    EXPECT_THROW(ML::ReplaceFX40LayerAlpha(nullptr, 0), zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);
    // One report per failed call, in call order, each holding the text of the condition that
    // failed. A renamed parameter or reworded condition therefore breaks this test.
    EXPECT_EQ(expressions, (std::vector<std::string>{"inLayer", "inWidth > 0 && inHeight > 0", "inLayer", "inLayer"}));
}

TEST(LayerPixels, ReplacingAlphaKeepsTheColoursAndTheRowPadding)
{
    // Widths 31, 32 and 33 sit around a multiple of 32, and 1 and 7 are below 8, so a row loop
    // working in blocks must handle full blocks and leftovers alike.
    for (int32_t width : {1, 7, 31, 32, 33, 100})
    {
        // Two pixels of padding per row, which must stay as they are.
        const int32_t stride = (width + 2) * 4;
        std::vector<uint8_t> bytes(size_t(stride) * 3);
        // The pattern equals 0x5C (92) only where i is 13 modulo 256, which is never an alpha
        // position because 13 % 4 is 1. Each alpha byte therefore has to change for the test to
        // pass.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + 1);
        const std::vector<uint8_t> before = bytes;
        KX_LayerDef layer{};
        layer.data = reinterpret_cast<KX_Pixel*>(bytes.data());
        layer.rowbytes = stride;
        layer.width = width;
        layer.height = 3;
        ASSERT_EQ(ML::ReplaceFX40LayerAlpha(&layer, 0x5C), KX_Err_NONE);
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // The stride is a multiple of 4, so i % 4 finds the alpha byte in any row. With width
            // 1 the stride is 12: byte 0 is alpha, while bytes 4 and 8 are padding and must keep
            // their values.
            const size_t column = (i % size_t(stride)) / 4;
            const bool isAlpha = column < size_t(width) && i % 4 == 0;
            ASSERT_EQ(bytes[i], isAlpha ? 0x5C : before[i]) << "width " << width << " byte " << i;
        }
    }
    // A record without pixels gives an error code, while a null record throws.
    KX_LayerDef none{};
    EXPECT_EQ(ML::ReplaceFX40LayerAlpha(&none, 1), KX_Err_GENERIC);
    EXPECT_THROW(ML::ReplaceFX40LayerAlpha(nullptr, 1), zumcore::config::InputContractException);
}

// A frame whose picture row y holds red y + 1 and green x at column x, top row first.
VF::FrameRef PictureFrame(int32_t inWidth, int32_t inHeight, FieldType inFieldType)
{
    // Red starts at 1 and alpha is 255, so no painted pixel equals the zero pixel of a fresh
    // frame. The casts to 8 bits keep rows and columns distinct only for small pictures, such as
    // the ones used here.
    VF::FrameRef frame = MakeFrame(inWidth, inHeight, inFieldType);
    for (int32_t y = 0; y < inHeight; ++y)
        for (int32_t x = 0; x < inWidth; ++x)
            reinterpret_cast<KX_Pixel*>(PictureRow(frame, y))[x] = KX_Pixel{255, uint8_t(y + 1), uint8_t(x), 0};
    return frame;
}

// Goes through the top-down view, so row 0 is the top of the picture however the frame stores its
// rows.
KX_Pixel FramePixel(const VF::FrameRef& inFrame, int32_t inX, int32_t inY)
{
    return reinterpret_cast<const KX_Pixel*>(PictureRow(inFrame, inY))[inX];
}

// Steps by rowbytes in signed pointer-sized arithmetic instead of assuming that rows are width * 4
// bytes apart.
KX_Pixel LayerPixel(const KX_LayerDef& inLayer, int32_t inX, int32_t inY)
{
    return reinterpret_cast<const KX_Pixel*>(reinterpret_cast<const uint8_t*>(inLayer.data) +
                                             ptrdiff_t(inY) * inLayer.rowbytes)[inX];
}

// Builds the state that a copy from a frame to a layer consults. Only field type, single-field
// rendering and field mode vary between tests; quality stays high throughout.
ML::FXRenderState RenderState(FieldType inFieldType, bool inSingleField, int32_t inFieldMode)
{
    ML::FXRenderState state;
    state.SetFieldType(inFieldType);
    state.SetSingleFieldRender(inSingleField);
    state.SetFieldMode(inFieldMode);
    state.SetQuality(zummediatypes::kRenderQuality_High);
    return state;
}

// Owns the pixels of one layer for the length of a scope. Copying is deleted because two objects
// would otherwise free the same pixels.
class Layer
{
public:
    // A constructor cannot use ASSERT, which returns from the function, so a failed allocation is
    // only recorded here and the test goes on.
    Layer(int32_t inWidth, int32_t inHeight) { EXPECT_EQ(ML::AllocFX40LayerPixels(&mLayer, inWidth, inHeight), 0); }
    ~Layer() { ML::FreeFX40LayerPixels(&mLayer); }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    KX_LayerDef mLayer{};
};

// Values for SetFieldMode. On interlaced material 2 selects the field that comes first in time and
// 1 the other one, as the table in the last FrameCopies test spells out.
constexpr int32_t kWholeFrames = 2;
constexpr int32_t kFieldsSwapped = 1;

TEST(FrameCopies, AWholeFrameKeepsItsOrientationBothWays)
{
    const VF::FrameRef frame = PictureFrame(3, 4, zummediatypes::kFieldType_Progressive);
    Layer layer(3, 4);
    ASSERT_EQ(ML::CopyVideoFrameToFX40Layer(frame, &layer.mLayer,
                                            RenderState(zummediatypes::kFieldType_Progressive, false, kWholeFrames)),
              KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(LayerPixel(layer.mLayer, x, y), FramePixel(frame, x, y)) << x << "," << y;

    // The way back starts from a zeroed frame, so a match with the original can only come from the
    // copy.
    const VF::FrameRef back = MakeFrame(3, 4, zummediatypes::kFieldType_Progressive);
    ASSERT_EQ(ML::CopyFX40LayerToVideoFrame(&layer.mLayer, back, ML::kFXLayerField_Frame), KX_Err_NONE);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(FramePixel(back, x, y), FramePixel(frame, x, y)) << x << "," << y;
}

TEST(FrameCopies, SizesThatDifferCopyWhatBothHaveWithTheBottomRowsAligned)
{
    const VF::FrameRef frame = PictureFrame(4, 6, zummediatypes::kFieldType_Progressive);
    Layer small(2, 3);
    ASSERT_EQ(ML::CopyVideoFrameToFX40Layer(frame, &small.mLayer,
                                            RenderState(zummediatypes::kFieldType_Progressive, false, kWholeFrames)),
              KX_Err_NONE);
    // The layer is 3 rows high and the frame 6, so layer row 0 takes frame row 6 - 3 = 3, and the
    // top three picture rows are left out. Columns are aligned at the left.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(LayerPixel(small.mLayer, x, y), FramePixel(frame, x, y + 3));

    const VF::FrameRef target = MakeFrame(4, 6, zummediatypes::kFieldType_Progressive);
    ASSERT_EQ(ML::CopyFX40LayerToVideoFrame(&small.mLayer, target, ML::kFXLayerField_Frame), KX_Err_NONE);
    // Going back, layer row 0 lands on row 3 again. Rows 0 to 2 and columns 2 and 3 have no
    // counterpart in the layer and must remain zero.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(FramePixel(target, x, y), (x < 2 && y >= 3 ? FramePixel(frame, x, y) : KX_Pixel{}));
}

TEST(FrameCopies, RefuseWhatTheyCannotCopy)
{
    const VF::FrameRef frame = PictureFrame(2, 2, zummediatypes::kFieldType_Progressive);
    Layer layer(2, 2);
    const ML::FXRenderState good = RenderState(zummediatypes::kFieldType_Progressive, false, kWholeFrames);
    // In this test the copies answer each argument they refuse with KX_Err_OUT_OF_MEMORY, even a
    // null one, instead of throwing as the allocation functions do.
    for (FieldType bad : {zummediatypes::kFieldType_Invalid, zummediatypes::kFieldType_Unknown})
        EXPECT_EQ(ML::CopyVideoFrameToFX40Layer(frame, &layer.mLayer, RenderState(bad, false, kWholeFrames)),
                  KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(ML::CopyVideoFrameToFX40Layer(frame, nullptr, good), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(ML::CopyVideoFrameToFX40Layer(VF::FrameRef(), &layer.mLayer, good), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(ML::CopyFX40LayerToVideoFrame(nullptr, frame, ML::kFXLayerField_Frame), KX_Err_OUT_OF_MEMORY);
    EXPECT_EQ(ML::CopyFX40LayerToVideoFrame(&layer.mLayer, VF::FrameRef(), ML::kFXLayerField_Frame),
              KX_Err_OUT_OF_MEMORY);
    // This copy of the record only borrows the pixels, which layer still frees. Clearing its
    // pointer affects the copy alone.
    KX_LayerDef noPixels = layer.mLayer;
    noPixels.data = nullptr;
    EXPECT_EQ(ML::CopyFX40LayerToVideoFrame(&noPixels, frame, ML::kFXLayerField_Frame), KX_Err_OUT_OF_MEMORY);
}

// The picture rows of a field of a frame inHeight rows high, top first: the upper field is the even rows.
std::vector<int32_t> PictureRowsOf(VF::Field inField, int32_t inHeight)
{
    // With an odd height the two fields differ in size: height 5 gives rows 0, 2, 4 for the upper
    // field and 1, 3 for the lower.
    std::vector<int32_t> rows;
    for (int32_t y = inField == VF::Field::Upper ? 0 : 1; y < inHeight; y += 2)
        rows.push_back(y);
    return rows;
}

TEST(FrameCopies, FieldsRoundTripInBothFieldOrdersAtAnyHeight)
{
    for (FieldType type : {zummediatypes::kFieldType_UpperFirst, zummediatypes::kFieldType_LowerFirst})
        for (int32_t height : {4, 5, 7})
        {
            const VF::FrameRef frame = PictureFrame(2, height, type);
            const ML::FXRenderState state = RenderState(type, true, kWholeFrames);
            for (int32_t index : {0, 1})
            {
                // Reading: the first field normally, the second with fields swapped.
                const VF::Field field = VF::FieldOfIndex(type, index);
                const std::vector<int32_t> rows = PictureRowsOf(field, height);
                // The layer gets exactly the field's row count, so layer row k must match picture
                // row rows[k]. For a lower-first frame of height 5 that is 2 rows at index 0 and 3
                // at index 1.
                Layer half(2, int32_t(rows.size()));
                ML::FXRenderState read = state;
                read.SetFieldMode(index == 0 ? kWholeFrames : kFieldsSwapped);
                ASSERT_EQ(ML::CopyVideoFrameToFX40Layer(frame, &half.mLayer, read), KX_Err_NONE);
                for (size_t k = 0; k < rows.size(); ++k)
                    EXPECT_EQ(LayerPixel(half.mLayer, 0, int32_t(k)), FramePixel(frame, 0, rows[k]))
                        << "type " << type << " height " << height << " field " << index << " row " << k;
            }

            // Writing each field of a whole layer into an empty frame fills that field's rows only, and both
            // give the picture back.
            Layer whole(2, height);
            // Indexing by y * 2 + x relies on allocated layers having packed rows, as the first
            // test in this file establishes.
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < 2; ++x)
                    whole.mLayer.data[y * 2 + x] = FramePixel(frame, x, y);
            // Both writes go to this same frame, so the second one must also leave the first
            // field's rows as they are.
            const VF::FrameRef target = MakeFrame(2, height, type);
            ASSERT_EQ(ML::CopyFX40LayerToVideoFrame(&whole.mLayer, target, ML::kFXLayerField_First), KX_Err_NONE);
            const std::vector<int32_t> first = PictureRowsOf(VF::FieldOfIndex(type, 0), height);
            for (int32_t y = 0; y < height; ++y)
            {
                const bool written = std::find(first.begin(), first.end(), y) != first.end();
                // Column 1 is compared, where a painted pixel is {255, y + 1, 1, 0}. A row of the
                // other field must still be zero after the first write.
                EXPECT_EQ(FramePixel(target, 1, y), written ? FramePixel(frame, 1, y) : KX_Pixel{})
                    << "type " << type << " height " << height << " row " << y;
            }
            ASSERT_EQ(ML::CopyFX40LayerToVideoFrame(&whole.mLayer, target, ML::kFXLayerField_Second), KX_Err_NONE);
            for (int32_t y = 0; y < height; ++y)
                EXPECT_EQ(FramePixel(target, 1, y), FramePixel(frame, 1, y)) << "type " << type << " row " << y;
        }
}

TEST(FrameCopies, AnInterlacedWholeFrameKeepsTheFieldTheRenderShows)
{
    // Each row gives the field whose rows survive when a whole interlaced frame is copied without
    // single-field rendering. Swapping the fields turns the choice over for both field orders.
    const struct
    {
        FieldType type;
        int32_t mode;
        VF::Field kept;
    } cases[] = {
        {zummediatypes::kFieldType_UpperFirst, kWholeFrames, VF::Field::Upper},
        {zummediatypes::kFieldType_UpperFirst, kFieldsSwapped, VF::Field::Lower},
        {zummediatypes::kFieldType_LowerFirst, kWholeFrames, VF::Field::Lower},
        {zummediatypes::kFieldType_LowerFirst, kFieldsSwapped, VF::Field::Upper},
    };
    for (const auto& c : cases)
    {
        const VF::FrameRef frame = PictureFrame(2, 6, c.type);
        Layer layer(2, 6);
        ASSERT_EQ(ML::CopyVideoFrameToFX40Layer(frame, &layer.mLayer, RenderState(c.type, false, c.mode)), KX_Err_NONE);
        for (int32_t y : PictureRowsOf(c.kept, 6))
            EXPECT_EQ(LayerPixel(layer.mLayer, 0, y), FramePixel(frame, 0, y)) << c.type << " " << c.mode;
        // The other field's rows are made from the kept ones, so they no longer hold their own values.
        int32_t changed = 0;
        // At least one changed row is enough, because a rebuilt row may match by chance. Averaging
        // rows 0 and 2, with red 1 and 3, would give row 1 its own red of 2 again.
        for (int32_t y : PictureRowsOf(c.kept == VF::Field::Upper ? VF::Field::Lower : VF::Field::Upper, 6))
            changed += LayerPixel(layer.mLayer, 0, y) == FramePixel(frame, 0, y) ? 0 : 1;
        EXPECT_GT(changed, 0) << c.type << " " << c.mode;
    }
}

TEST(Fill, FillsTheClippedRectangleInTheWorldsOwnFormat)
{
    MemoryWorld world(4, 3);
    // The background of nines differs from both the fill colour and zero, so writes outside the
    // rectangle show up as well as missing ones.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            world.At(x, y) = KX_Pixel{9, 9, 9, 9};
    const KX_Pixel colour{255, 10, 20, 30};
    // Left and top exceed right and bottom. Put in order the rectangle runs from (-5, -5) to (2,
    // 2), and clipping leaves columns and rows 0 and 1.
    const KX_Rect inverted{2, 2, -5, -5};
    ASSERT_EQ(ML::FX40CB_fill(nullptr, &colour, &inverted, &world.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(world.At(x, y), (x < 2 && y < 2 ? colour : KX_Pixel{9, 9, 9, 9})) << x << "," << y;

    // A null colour fills with the zero pixel, and a null rectangle means the whole world.
    ASSERT_EQ(ML::FX40CB_fill(nullptr, nullptr, nullptr, &world.World()), KX_Err_NONE);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(world.At(x, y), KX_Pixel{});

    // The rectangle starts at column 5 of a world 4 wide, so nothing is left after clipping. That
    // counts as success and writes nothing.
    const KX_Rect outside{5, 0, 9, 3};
    EXPECT_EQ(ML::FX40CB_fill(nullptr, &colour, &outside, &world.World()), KX_Err_NONE);
    EXPECT_EQ(world.At(3, 0), KX_Pixel{});
    EXPECT_EQ(ML::FX40CB_fill(nullptr, &colour, nullptr, nullptr), KX_Err_BAD_ARGUMENT);
    KX_LayerDef noPixels = world.World();
    noPixels.data = nullptr;
    EXPECT_EQ(ML::FX40CB_fill(nullptr, &colour, nullptr, &noPixels), KX_Err_BAD_ARGUMENT);
}

TEST(Fill, ADeepWorldGetsTheColourConvertedToItsFormat)
{
    const VF::FrameRef frame =
        MakeFrame(3, 2, zummediatypes::kFieldType_Progressive, zummediatypes::kPixelFormat_BGRA_4444_32f);
    KX_LayerDef world{};
    // The world describes the frame's own pixels, so the fill lands in the frame and has to
    // convert the 8-bit colour to floats.
    ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &world, false, zummediatypes::kFieldType_Progressive, 0));
    const KX_Pixel colour{255, 255, 0, 51};
    const KX_Rect right{1, 0, 3, 2};
    ASSERT_EQ(ML::FX40CB_fill(nullptr, &colour, &right, &world), KX_Err_NONE);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
        {
            const float* pixel = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(world.data) +
                                                                ptrdiff_t(y) * world.rowbytes) +
                                 ptrdiff_t{4} * x;
            // The channels are stored as blue, green, red, alpha. Blue 51 becomes 51 / 255 = 0.2,
            // red and alpha 255 become 1, and column 0 lies outside the rectangle and stays zero.
            const std::array<float, 4> expected =
                x >= 1 ? std::array<float, 4>{0.2f, 0.0f, 1.0f, 1.0f} : std::array<float, 4>{};
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(pixel[c], expected[size_t(c)]) << x << "," << y << " channel " << c;
        }
    VF::DisposeKX_WorldFromVideoFrame(&world);
}

} // namespace
} // namespace PixelTest
