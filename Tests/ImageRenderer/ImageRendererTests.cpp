/*
 * Checks the image renderer's conversions, scaling, deinterlacing, fills and blurs on small blocks
 * whose results can be worked out by hand or by a plain model. Most tests fill a block, pass its
 * address, row stride and format to a function, and compare the returned code and the pixels with
 * what is expected. Rows may be padded, and a negative stride addresses a block from its last row,
 * so several tests use both to catch code that takes rows to be packed or ascending. The tests
 * share constants and helpers but no changing state, so they can run in any order.
 */
#include "Platform/ImageRenderer/ImageRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

using namespace zummediatypes;

namespace {

// The round-trip test runs over every ordered pair of these, 121 in all, so a format added here is
// tested against all the others at once.
const std::array kAllFormats{
    kPixelFormat_BGRA_4444_8u,     kPixelFormat_ARGB_4444_8u,      kPixelFormat_VUYA_4444_8u,
    kPixelFormat_VUYA_4444_8u_709, kPixelFormat_BGRA_4444_15u,     kPixelFormat_ARGB_4444_15u,
    kPixelFormat_VUYA_4444_15u,    kPixelFormat_BGRA_4444_32f,     kPixelFormat_ARGB_4444_32f,
    kPixelFormat_VUYA_4444_32f,    kPixelFormat_VUYA_4444_32f_709,
};

// The sign of the code tells the two families apart: YUV formats have negative codes.
bool IsYUV(PixelFormat inFormat)
{
    return inFormat.GetCode() < 0;
}

// A format's code serves directly as the renderer's format; the first test below checks that the
// two agree.
const IRPixelFormat kBGRA8 = kPixelFormat_BGRA_4444_8u.GetCode();
const IRPixelFormat kARGB8 = kPixelFormat_ARGB_4444_8u.GetCode();
const IRPixelFormat kBGRA32f = kPixelFormat_BGRA_4444_32f.GetCode();

/// A block of 8-bit BGRA pixels with padded rows.
struct Image8
{
    int32_t width;
    int32_t height;
    // Declared before bytes because members are initialised in this order, and the size of bytes
    // is worked out from it.
    int32_t rowBytes;
    std::vector<uint8_t> bytes;

    // The padding makes the stride differ from the width of the pixels: 7 pixels take 28 bytes,
    // but a row takes 36. The bytes start at zero, which the fill and blur tests rely on.
    Image8(int32_t inWidth, int32_t inHeight, int32_t inPadding = 8)
        : width(inWidth), height(inHeight), rowBytes(inWidth * 4 + inPadding),
          bytes(static_cast<size_t>(rowBytes) * inHeight)
    {}
    uint8_t* Pixel(int32_t inX, int32_t inY)
    {
        return bytes.data() + static_cast<ptrdiff_t>(inY) * rowBytes + static_cast<ptrdiff_t>(inX) * 4;
    }
    const uint8_t* Pixel(int32_t inX, int32_t inY) const
    {
        return bytes.data() + static_cast<ptrdiff_t>(inY) * rowBytes + static_cast<ptrdiff_t>(inX) * 4;
    }
};

/// Colours that reach every channel's limits and the middle, with alpha varying on its own.
Image8 Pattern(int32_t inWidth, int32_t inHeight)
{
    Image8 image(inWidth, inHeight);
    for (int32_t y = 0; y < inHeight; ++y)
        for (int32_t x = 0; x < inWidth; ++x)
        {
            uint8_t* p = image.Pixel(x, y);
            // The factors differ between channels, so that swapped channels show: pixel (1, 1)
            // gets blue 110, green 230, red 60 and alpha 100. The first column has full red and
            // the first row full alpha.
            p[0] = static_cast<uint8_t>((x * 97 + y * 13) % 256);
            p[1] = static_cast<uint8_t>((x * 31 + y * 71 + 128) % 256);
            p[2] = static_cast<uint8_t>(x == 0 ? 255 : (x * 53 + y * 7) % 256);
            p[3] = static_cast<uint8_t>(y == 0 ? 255 : (x * 11 + y * 89) % 256);
        }
    return image;
}

// The largest difference in any channel of any pixel, without the padding. The size is taken from
// inA, so inB must be at least as large.
int MaxDifference(const Image8& inA, const Image8& inB)
{
    int worst = 0;
    for (int32_t y = 0; y < inA.height; ++y)
        for (int32_t x = 0; x < inA.width; ++x)
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(inA.Pixel(x, y)[c] - inB.Pixel(x, y)[c]));
    return worst;
}

/// A buffer for a block of any format, addressed from its last row when inBackward.
struct Block
{
    std::vector<uint8_t> bytes;
    int32_t rowBytes;
    // Points into bytes, so a copy of a Block would still address the buffer of the one it was
    // copied from.
    uint8_t* first;

    Block(IRPixelFormat inFormat, int32_t inWidth, int32_t inHeight, bool inBackward)
        : bytes(static_cast<size_t>(IR_GetBytesPerPixel(inFormat) * inWidth + 16) * inHeight),
          rowBytes(IR_GetBytesPerPixel(inFormat) * inWidth + 16), first(bytes.data())
    {
        if (inBackward)
        {
            // For 7 by 5 pixels of 8-bit BGRA a row takes 44 bytes, so first lies 176 bytes in and
            // the stride becomes -44; the fifth row then ends up at the start of the buffer. The
            // sign may change only after the address is worked out from the positive stride.
            first = bytes.data() + static_cast<size_t>(rowBytes) * (inHeight - 1);
            rowBytes = -rowBytes;
        }
    }
};

} // namespace

TEST(ImageRenderer, KnowsExactlyTheFrameFormats)
{
    for (PixelFormat format : kAllFormats)
    {
        EXPECT_EQ(IR_ZUMPixelFormatToIRPixelFormat(format), format.GetCode());
        // Four channels of 4, 2 or 1 bytes each. The 15-bit formats are kept in 16-bit words and
        // so take 8 bytes.
        const int32_t expected = (format.GetTraits() & kPixelTraits_Float)     ? 16
                                 : format.GetTraits() == kPixelTraits_Packed16 ? 8
                                                                               : 4;
        EXPECT_EQ(IR_GetBytesPerPixel(format.GetCode()), expected);
    }
    EXPECT_EQ(IR_ZUMPixelFormatToIRPixelFormat(PixelFormat(4, 0)), kIRPixelFormat_Invalid) << "traits count";
    EXPECT_EQ(IR_ZUMPixelFormatToIRPixelFormat(kPixelFormat_Invalid), kIRPixelFormat_Invalid);
    // An unknown code gives a size of zero, not a guess.
    EXPECT_EQ(IR_GetBytesPerPixel(12345), 0);
}

TEST(ImageRenderer, ConversionsRoundTripBetweenEveryPairWithEitherRowOrder)
{
    const Image8 source = Pattern(7, 5);
    for (PixelFormat first : kAllFormats)
        for (PixelFormat second : kAllFormats)
        {
            SCOPED_TRACE(testing::Message() << first.GetCode() << " -> " << second.GetCode());
            // The first block runs backward and the second forward, so the conversions into and
            // out of the first have to turn the row order round.
            Block a(first.GetCode(), 7, 5, true);
            Block b(second.GetCode(), 7, 5, false);
            Image8 back(7, 5);
            ASSERT_EQ(IR_Convert(source.bytes.data(), source.rowBytes, kBGRA8, a.first, a.rowBytes, first.GetCode(), 7,
                                 5, kRenderQuality_High),
                      kIRResult_Ok);
            ASSERT_EQ(IR_Convert(a.first, a.rowBytes, first.GetCode(), b.first, b.rowBytes, second.GetCode(), 7, 5,
                                 kRenderQuality_High),
                      kIRResult_Ok);
            ASSERT_EQ(IR_Convert(b.first, b.rowBytes, second.GetCode(), back.bytes.data(), back.rowBytes, kBGRA8, 7, 5,
                                 kRenderQuality_High),
                      kIRResult_Ok);
            // 8-bit studio-range YUV has fewer codes than RGB, so each pass through it moves colours a little.
            auto is8BitYUV = [](PixelFormat inFormat) {
                return IsYUV(inFormat) && inFormat.GetTraits() == kPixelTraits_Packed8;
            };
            // Counts the different 8-bit YUV formats on the way. The same one twice counts once,
            // because passing from a format to itself loses nothing more.
            const int passes8 = is8BitYUV(first) + (is8BitYUV(second) && second != first);
            // Two different 8-bit YUV formats allow a difference of 3 and one allows 2. Deeper YUV
            // allows 1 for the rounding of the matrix, and a path through RGB alone must be exact.
            const int tolerance = passes8 == 2 ? 3 : passes8 == 1 ? 2 : IsYUV(first) || IsYUV(second) ? 1 : 0;
            EXPECT_LE(MaxDifference(source, back), tolerance);
        }
}

TEST(ImageRenderer, EightBitByteReversalMatchesAPlainModelAtEveryRowLength)
{
    // Widths below, at and past one vector of every instruction set, with a tail; and a row converted in place.
    for (const int32_t width : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 100, 1921})
        for (const bool inPlace : {false, true})
        {
            SCOPED_TRACE(testing::Message() << width << (inPlace ? " in place" : ""));
            std::vector<uint8_t> source(size_t(width) * 4);
            // Neighbouring bytes differ and values repeat only after 256 bytes, so a pixel taken
            // from the wrong place shows.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = static_cast<uint8_t>(i * 37 + 11);
            std::vector<uint8_t> expected(source.size());
            // Mirrors each byte within its pixel: for byte 5 the pixel starts at 4 and the offset
            // is 1, so it comes from byte 4 + 3 - 1 = 6.
            for (size_t i = 0; i < source.size(); ++i)
                expected[i] = source[i - i % 4 + 3 - i % 4];
            // The filler makes bytes that were never written stand out from a result that happens
            // to be zero.
            std::vector<uint8_t> destination = inPlace ? source : std::vector<uint8_t>(source.size(), 0xEE);
            const uint8_t* from = inPlace ? destination.data() : source.data();
            // With a single row the stride is never used to reach another one, so zero will do.
            ASSERT_EQ(IR_Convert(from, 0, kBGRA8, destination.data(), 0, kARGB8, width, 1, kRenderQuality_High),
                      kIRResult_Ok);
            EXPECT_EQ(destination, expected);
        }
}

TEST(ImageRenderer, ConversionsLayChannelsOutAsTheFormatsSay)
{
    const uint8_t bgra[4] = {10, 20, 30, 40};
    uint8_t argb[4];
    ASSERT_EQ(IR_Convert(bgra, 0, kBGRA8, argb, 0, kARGB8, 1, 1, kRenderQuality_High), kIRResult_Ok);
    EXPECT_EQ(std::vector<uint8_t>(argb, argb + 4), (std::vector<uint8_t>{40, 30, 20, 10}));

    uint16_t deep[4];
    ASSERT_EQ(IR_Convert(bgra, 0, kBGRA8, deep, 0, kPixelFormat_ARGB_4444_15u.GetCode(), 1, 1, kRenderQuality_High),
              kIRResult_Ok);
    // In the 15-bit formats full scale is 32768 and not 32767, so 40 becomes 5140 and 10 becomes
    // 1285.
    EXPECT_EQ(deep[0], std::lround(40 * 32768.0 / 255));
    EXPECT_EQ(deep[3], std::lround(10 * 32768.0 / 255));

    float floats[4];
    ASSERT_EQ(IR_Convert(bgra, 0, kBGRA8, floats, 0, kBGRA32f, 1, 1, kRenderQuality_High), kIRResult_Ok);
    EXPECT_FLOAT_EQ(floats[2], 30 / 255.0f);

    // White and black in studio-range YUV; the two matrices agree on grey.
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t black[4] = {0, 0, 0, 128};
    for (IRPixelFormat yuv : {kPixelFormat_VUYA_4444_8u.GetCode(), kPixelFormat_VUYA_4444_8u_709.GetCode()})
    {
        uint8_t vuya[8];
        ASSERT_EQ(IR_Convert(white, 0, kBGRA8, vuya, 0, yuv, 1, 1, kRenderQuality_High), kIRResult_Ok);
        ASSERT_EQ(IR_Convert(black, 0, kBGRA8, vuya + 4, 0, yuv, 1, 1, kRenderQuality_High), kIRResult_Ok);
        // The bytes lie in the order V, U, Y, A. Luma runs from 16 to 235 and grey has both chroma
        // values at 128, while alpha keeps its full range and passes through unchanged.
        EXPECT_EQ(std::vector<uint8_t>(vuya, vuya + 8), (std::vector<uint8_t>{128, 128, 235, 255, 128, 128, 16, 128}));
    }
    // Red differs between the matrices.
    const uint8_t red[4] = {0, 0, 255, 255};
    uint8_t sd[4], hd[4];
    IR_Convert(red, 0, kBGRA8, sd, 0, kPixelFormat_VUYA_4444_8u.GetCode(), 1, 1, kRenderQuality_High);
    IR_Convert(red, 0, kBGRA8, hd, 0, kPixelFormat_VUYA_4444_8u_709.GetCode(), 1, 1, kRenderQuality_High);
    // Luma is the third byte. Red's weight is 0.299 in one matrix and 0.2126 in the other, which
    // gives 81 and 63, so a mixed-up matrix cannot pass.
    EXPECT_EQ(sd[2], std::lround(16 + 219 * 0.299));
    EXPECT_EQ(hd[2], std::lround(16 + 219 * 0.2126));
}

TEST(ImageRenderer, RefusesUnknownFormatsAndBadBlocks)
{
    uint8_t pixel[16] = {};
    EXPECT_EQ(IR_Convert(pixel, 0, 12345, pixel, 0, kBGRA8, 1, 1, 4), kIRResult_UnsupportedFormat);
    EXPECT_EQ(IR_Convert(nullptr, 0, kBGRA8, pixel, 0, kBGRA8, 1, 1, 4), kIRResult_BadArgument);
    EXPECT_EQ(IR_Convert(pixel, 0, kBGRA8, pixel, 0, kBGRA8, -1, 1, 4), kIRResult_BadArgument);
    // An empty block has no pixels to read or write, so null pointers are accepted with it; the
    // call with a null source above fails because its block is not empty.
    EXPECT_EQ(IR_Convert(nullptr, 0, kBGRA8, nullptr, 0, kBGRA8, 0, 3, 4), kIRResult_Ok);
    EXPECT_EQ(IR_FillWithColor(pixel, 4, 1, 1, kBGRA8, nullptr, kBGRA8), kIRResult_BadArgument);
    // The field to keep is 0 or 1, for the even or the odd rows.
    EXPECT_EQ(IR_Deinterlace(pixel, 4, kBGRA8, 1, 1, 2, 4), kIRResult_BadArgument);
}

TEST(ImageRenderer, ClipBufferToRectAddressesThePixelWithEitherRowOrder)
{
    Block block(kBGRA32f, 4, 3, true);
    // The stride is negative here, so going down one row moves 80 bytes back, and two columns of
    // 16 bytes move 32 forward.
    EXPECT_EQ(IR_ClipBufferToRect(block.first, block.rowBytes, kBGRA32f, 2, 1),
              block.first + block.rowBytes + ptrdiff_t{2} * 16);
}

TEST(ImageRenderer, ScalingAtEqualSizeIsTheExactConversion)
{
    const Image8 source = Pattern(6, 4);
    Image8 direct(6, 4);
    Image8 scaled(6, 4);
    IR_Convert(source.bytes.data(), source.rowBytes, kBGRA8, direct.bytes.data(), direct.rowBytes, kARGB8, 6, 4, 4);
    IR_ScaleConvert(source.bytes.data(), source.rowBytes, kBGRA8, 6, 4, scaled.bytes.data(), scaled.rowBytes, kARGB8, 6,
                    4, 4);
    // Compares the padding as well, so a scaler that writes past the end of its rows fails too.
    EXPECT_EQ(direct.bytes, scaled.bytes);
}

TEST(ImageRenderer, ScalingKeepsFlatColourAndPlaceAndWorksInPlace)
{
    // Left half opaque red, right half transparent: the halves stay where they were, and the transparent
    // pixels' colour does not bleed into the red.
    Image8 source(8, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const uint8_t red[4] = {0, 0, 255, 255};
            const uint8_t clearGreen[4] = {0, 255, 0, 0};
            std::memcpy(source.Pixel(x, y), red, 4);
            std::memcpy(source.Pixel(x + 4, y), clearGreen, 4);
        }
    // One size halves the picture and the other doubles it, so both directions are tried at both
    // qualities.
    for (int32_t quality : {int32_t(kRenderQuality_Low), int32_t(kRenderQuality_High)})
        for (auto [width, height] : {std::pair{4, 2}, std::pair{16, 8}})
        {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " quality " << quality);
            Image8 out(width, height);
            ASSERT_EQ(IR_ScaleConvert(source.bytes.data(), source.rowBytes, kBGRA8, 8, 4, out.bytes.data(),
                                      out.rowBytes, kBGRA8, width, height, quality),
                      kIRResult_Ok);
            const uint8_t* leftEdge = out.Pixel(0, height / 2);
            EXPECT_EQ(leftEdge[2], 255);
            EXPECT_EQ(leftEdge[3], 255);
            EXPECT_EQ(out.Pixel(width - 1, 0)[3], 0);
            for (int32_t x = 0; x < width; ++x)
            {
                // A fully transparent pixel shows no colour, so its green does not matter. The
                // allowance of 1 below is for rounding.
                if (out.Pixel(x, 0)[3] > 0)
                {
                    EXPECT_LE(out.Pixel(x, 0)[1], 1) << "premultiplied resampling keeps green out, column " << x;
                }
            }
        }

    // Shrinking in place gives what shrinking into another block gives.
    Image8 reference(4, 2);
    IR_ScaleConvert(source.bytes.data(), source.rowBytes, kBGRA8, 8, 4, reference.bytes.data(), reference.rowBytes,
                    kBGRA8, 4, 2, 4);
    Image8 inPlace = source;
    ASSERT_EQ(IR_ScaleConvert(inPlace.bytes.data(), inPlace.rowBytes, kBGRA8, 8, 4, inPlace.bytes.data(),
                              inPlace.rowBytes, kBGRA8, 4, 2, 4),
              kIRResult_Ok);
    // The shrunk picture keeps the source's stride of 40 bytes, while the reference has 24, so the
    // rows are compared one by one over their four pixels of 16 bytes.
    for (int32_t y = 0; y < 2; ++y)
        EXPECT_EQ(0, std::memcmp(inPlace.Pixel(0, y), reference.Pixel(0, y), 16));
}

TEST(ImageRenderer, DeinterlaceRepeatsOrAveragesTheKeptRows)
{
    // One column, rows 0..4 holding 0, 100, 20, 100, 40 in every channel; field 0 keeps 0, 20, 40.
    auto column = [](int32_t inKeep, int32_t inQuality) {
        std::vector<uint8_t> rows;
        // Each value is repeated for the four channels, which makes a row one pixel of 4 bytes.
        for (uint8_t value : {0, 100, 20, 100, 40})
            rows.insert(rows.end(), 4, value);
        EXPECT_EQ(IR_Deinterlace(rows.data(), 4, kBGRA8, 1, 5, inKeep, inQuality), kIRResult_Ok);
        std::vector<int> firstChannel;
        for (size_t i = 0; i < rows.size(); i += 4)
            firstChannel.push_back(rows[i]);
        return firstChannel;
    };
    // High quality sets a dropped row to the mean of its kept neighbours: row 1 lies between 0 and
    // 20 and gets 10. Low quality repeats the kept row above it.
    EXPECT_EQ(column(0, kRenderQuality_High), (std::vector<int>{0, 10, 20, 30, 40}));
    EXPECT_EQ(column(0, kRenderQuality_Low), (std::vector<int>{0, 0, 20, 20, 40}));
    // Rows 0 and 4 have a kept row on one side only and take its value.
    EXPECT_EQ(column(1, kRenderQuality_High), (std::vector<int>{100, 100, 100, 100, 100}));
}

TEST(ImageRenderer, FillConvertsTheColourOnceAndKeepsOutsideTheBlock)
{
    Image8 image(5, 3);
    const float bgra[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    // The block starts at column 1, row 1 and covers 3 by 2 pixels, which leaves a border on three
    // sides to reveal writes outside it.
    void* corner = IR_ClipBufferToRect(image.bytes.data(), image.rowBytes, kARGB8, 1, 1);
    ASSERT_EQ(IR_FillWithColor(corner, image.rowBytes, 3, 2, kARGB8, bgra, kBGRA32f), kIRResult_Ok);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
        {
            const bool inside = x >= 1 && x <= 3 && y >= 1;
            // The colour is given as floats in BGRA order and stored as ARGB bytes: alpha and red
            // at 255, green at 127.5 rounded up to 128, and blue at 0.
            const std::vector<uint8_t> expected =
                inside ? std::vector<uint8_t>{255, 255, 128, 0} : std::vector<uint8_t>{0, 0, 0, 0};
            EXPECT_EQ(std::vector<uint8_t>(image.Pixel(x, y), image.Pixel(x, y) + 4), expected) << x << "," << y;
        }
}

TEST(ImageRenderer, BoxBlurRunsAlongTheChosenDirectionOnly)
{
    Image8 image(9, 9);
    std::fill(image.Pixel(4, 4), image.Pixel(4, 4) + 4, uint8_t(255));
    ASSERT_EQ(IR_BoxBlur(1, {1.0, 1.0}, kIRBoxBlur_Horizontal, nullptr, image.bytes.data(), image.rowBytes, 9, 9),
              kIRResult_Ok);
    // The window is three pixels wide, so each pixel next to the white one gets a third of 255.
    // Two pixels away, and in the row above, nothing arrives.
    EXPECT_EQ(image.Pixel(3, 4)[0], 85);
    EXPECT_EQ(image.Pixel(5, 4)[0], 85);
    EXPECT_EQ(image.Pixel(6, 4)[0], 0);
    EXPECT_EQ(image.Pixel(4, 3)[0], 0);

    // A column pass over a backward block blurs the same rows.
    Image8 flipped(9, 9);
    std::fill(flipped.Pixel(4, 4), flipped.Pixel(4, 4) + 4, uint8_t(255));
    // The block is addressed from its last row with a negative stride. The white pixel lies in the
    // middle row, so the result is the same from either end.
    uint8_t* lastRow = flipped.Pixel(0, 8);
    ASSERT_EQ(IR_BoxBlur(2, {0.0, 1.0}, 0, nullptr, lastRow, -flipped.rowBytes, 9, 9), kIRResult_Ok);
    // Two passes of a three-row window weigh the rows 1, 2, 3, 2, 1 ninths, so two rows away from
    // the centre 255 / 9 gives 28.
    EXPECT_EQ(flipped.Pixel(4, 2)[0], 28);
    EXPECT_EQ(flipped.Pixel(4, 6)[0], 28);
    EXPECT_EQ(flipped.Pixel(3, 4)[0], 0);
}

TEST(ImageRenderer, GaussianBlurSpreadsAlongItsDirectionsInPlaceOrAcrossFormats)
{
    Image8 image(11, 11);
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 11; ++x)
            image.Pixel(x, y)[3] = 255;
    // Fills the three colour channels only, since alpha is already opaque everywhere: one white
    // pixel on black.
    std::fill(image.Pixel(5, 5), image.Pixel(5, 5) + 3, uint8_t(255));

    // Blurs a copy in place, because the original is the source of the second blur.
    Image8 horizontal = image;
    ASSERT_EQ(IR_GaussianBlur(horizontal.bytes.data(), horizontal.rowBytes, 11, 11, kBGRA8, horizontal.bytes.data(),
                              horizontal.rowBytes, 11, 11, kBGRA8, 3.0, 3.0, true, false, kIRBlurDirection_Horizontal,
                              4),
              kIRResult_Ok);
    EXPECT_GT(horizontal.Pixel(4, 5)[0], 0);
    EXPECT_LT(horizontal.Pixel(5, 5)[0], 255);
    EXPECT_EQ(horizontal.Pixel(5, 4)[0], 0);
    EXPECT_EQ(horizontal.Pixel(9, 5)[0], 0) << "reaches three pixels only";
    EXPECT_EQ(horizontal.Pixel(3, 5)[3], 255) << "opaque stays opaque";

    // Both directions into a float block, with the outside transparent and alpha kept as it was.
    Block floats(kBGRA32f, 11, 11, false);
    ASSERT_EQ(IR_GaussianBlur(image.bytes.data(), image.rowBytes, 11, 11, kBGRA8, floats.first, floats.rowBytes, 11, 11,
                              kBGRA32f, 3.0, 3.0, false, true, kIRBlurDirection_Horizontal | kIRBlurDirection_Vertical,
                              4),
              kIRResult_Ok);
    auto at = [&](int32_t inX, int32_t inY) {
        return reinterpret_cast<const float*>(floats.first + static_cast<ptrdiff_t>(inY) * floats.rowBytes +
                                              static_cast<ptrdiff_t>(inX) * 16);
    };
    EXPECT_GT(at(4, 4)[0], 0.0f);
    // The two pixels lie diagonally opposite each other across the centre, where light arrives
    // only if both directions were blurred.
    EXPECT_FLOAT_EQ(at(4, 4)[0], at(6, 6)[0]) << "symmetric";
    // The window at the corner reaches outside the block, so blurring alpha against a transparent
    // outside would have lowered it.
    EXPECT_FLOAT_EQ(at(0, 0)[3], 1.0f);
    double total = 0;
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 11; ++x)
            total += at(x, y)[1];
    // The light starts at column and row 5 and spreads three pixels at most, so none of it leaves
    // the block and the weights have to add up to 1. Float output keeps rounding out of the sum.
    EXPECT_NEAR(total, 1.0, 1e-4) << "the blur keeps the light";
}
