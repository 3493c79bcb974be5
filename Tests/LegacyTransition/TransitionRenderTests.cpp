// A wipe rendered through the host, with the host's border and soft edge, against a plain model of the rules,
// in every pixel layout the edge processing knows; and what the render hands the plug-in.

#include "Platform/Frames/Vmap.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Src/Legacy/TransitionEdges.h"
#include "Support/PluginReports.h"
#include "TransitionFixture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace TransitionTest {
namespace {

using zummediatypes::PixelFormat;

// Stored as ticks per frame, so a twenty-fifth of a second here is 25 frames a second.
constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};
// Neither size divides evenly by the 10 or 20 parts the tests use, so the wipe's edge depends on
// integer division: 64 * 7 / 10 is 44, not 44.8.
constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 24;

/// A picture as Vmaps show it, top row first, four channels a pixel.
template <class Channel>
struct Picture
{
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<Channel> mPixels;

    // Coordinates outside the picture give the nearest border pixel, so the model can ask for the
    // neighbours of a pixel on the rim without a special case. The picture must have at least one
    // pixel, since an empty range can't be clamped to. It returns a writable pointer and so can't
    // be called on a const picture, which is why some tests make a copy first.
    Channel* At(int32_t inX, int32_t inY)
    {
        inX = std::clamp(inX, 0, mWidth - 1);
        inY = std::clamp(inY, 0, mHeight - 1);
        return &mPixels[(size_t(inY) * size_t(mWidth) + size_t(inX)) * 4];
    }
};

// Copies the pixels out, so the picture stays as it was when a later render changes the frame.
// Channel must match the frame's format, as the bytes are taken over unconverted. The right and
// bottom bounds serve as width and height, which holds for frames whose bounds start at zero.
template <class Channel>
Picture<Channel> ReadPicture(const VF::FrameRef& inFrame)
{
    Picture<Channel> picture{inFrame->GetBounds().right, inFrame->GetBounds().bottom, {}};
    picture.mPixels.resize(size_t(picture.mWidth) * size_t(picture.mHeight) * 4);
    const VmapHand vmap = VF::NewVmapFromVideoFrame(inFrame);
    const auto* pixels = static_cast<const uint8_t*>(VF::vmapGetPixels(vmap));
    const int32_t rowBytes = VF::vmapGetRowbytes(vmap);
    // Rows are copied one at a time because the step between them is the Vmap's row bytes, while
    // Picture packs its rows without padding.
    for (int32_t y = 0; y < picture.mHeight; ++y)
        std::memcpy(picture.At(0, y), pixels + ptrdiff_t(y) * rowBytes, size_t(picture.mWidth) * 4 * sizeof(Channel));
    VF::DisposeVmapFromVideoFrame(vmap);
    return picture;
}

/// A new, zeroed frame.
VF::FrameRef NewFrame(PixelFormat inFormat, int32_t inWidth = kWidth, int32_t inHeight = kHeight,
                      zummediatypes::PixelAspectRatio inAspect = zummediatypes::kPixelAspectRatio_Square)
{
    VF::FrameRef frame;
    // A failed creation is recorded but doesn't stop the test here, as a function that returns a
    // value can't use ASSERT. Callers check the frame they get before they render into it.
    EXPECT_GE(VF::CreateVideoFrame(frame, inFormat, inWidth, inHeight, inAspect, true, true), 0);
    return frame;
}

/// A frame of random channels in their range, alpha included, some of it zero.
template <class Channel>
VF::FrameRef RandomFrame(PixelFormat inFormat, uint32_t inSeed)
{
    VF::FrameRef frame = NewFrame(inFormat);
    // The fixed seed gives the same pixels on each run, so a mismatch can be reproduced. Tests
    // give their two sources different seeds, or a wipe between them would show nothing.
    std::mt19937 random(inSeed);
    const VmapHand vmap = VF::NewVmapFromVideoFrame(frame);
    auto* pixels = static_cast<uint8_t*>(VF::vmapGetPixels(vmap));
    const int32_t rowBytes = VF::vmapGetRowbytes(vmap);
    for (int32_t y = 0; y < kHeight; ++y)
    {
        auto* row = reinterpret_cast<Channel*>(pixels + ptrdiff_t(y) * rowBytes);
        for (int32_t i = 0; i < kWidth * 4; ++i)
        {
            // Floats take the 257 steps from 0 to 1 inclusive. Bytes use their whole range, and
            // 16-bit channels run from 0 to 32768 inclusive, hence the modulus of 32769.
            if constexpr (std::is_floating_point_v<Channel>)
                row[i] = Channel(random() % 257) / 256.0f;
            else
                row[i] = Channel(random() % (sizeof(Channel) == 1 ? 256 : 32769));
        }
    }
    VF::DisposeVmapFromVideoFrame(vmap);
    return frame;
}

/// The border and soft-edge passes over a matte, plainly, by the rules: each pass looks at the matte (and picture)
/// as they were when it began, and clamps at the picture's borders.
template <class Channel>
void ModelEdges(Picture<Channel>& out, std::vector<uint8_t>& matte, const uint8_t* inBorderPixel,
                uint32_t inBorderPasses, uint32_t inSoftPasses)
{
    // The matte is a parameter so that one helper can read the copy from before the pass and write
    // the current one. Clamping repeats the rim pixel, which adds no new value to a cross and so
    // makes no edge along the picture's border.
    const auto matteAt = [&](std::vector<uint8_t>& inMatte, int32_t inX, int32_t inY) -> uint8_t& {
        return inMatte[size_t(std::clamp(inY, 0, out.mHeight - 1)) * size_t(out.mWidth) +
                       size_t(std::clamp(inX, 0, out.mWidth - 1))];
    };
    // A pixel is on the edge when the cross of itself and its four direct neighbours holds both a
    // 0 and a 255. Pixels on both sides of a boundary qualify, so a pass marks a band two pixels
    // wide; a diagonal neighbour alone doesn't count.
    const auto isEdge = [&](std::vector<uint8_t>& inMatte, int32_t inX, int32_t inY) {
        const uint8_t cross[] = {matteAt(inMatte, inX - 1, inY), matteAt(inMatte, inX, inY),
                                 matteAt(inMatte, inX + 1, inY), matteAt(inMatte, inX, inY - 1),
                                 matteAt(inMatte, inX, inY + 1)};
        return std::count(std::begin(cross), std::end(cross), 0) > 0 &&
               std::count(std::begin(cross), std::end(cross), 255) > 0;
    };
    // The first pass turns the matte from a map of the two sources into a map of the band, by
    // clearing whatever is not edge. Later passes only add to it, one pixel on each side. With the
    // wipe at column 44 the band is 43 to 44, then 42 to 45, then 41 to 46: three passes make six
    // pixels.
    for (uint32_t pass = 0; pass < inBorderPasses; ++pass)
    {
        // Without this copy a pixel just set to 255 would count as a neighbour of the next one,
        // and the band would run on to the right and downwards within a single pass.
        std::vector<uint8_t> before = matte;
        for (int32_t y = 0; y < out.mHeight; ++y)
            for (int32_t x = 0; x < out.mWidth; ++x)
                if (isEdge(before, x, y))
                {
                    matteAt(matte, x, y) = 255;
                    std::memcpy(out.At(x, y), inBorderPixel, 4 * sizeof(Channel));
                }
                else if (pass == 0)
                    matteAt(matte, x, y) = 0;
    }
    // Unlike the border passes, each soft pass clears the pixels that are not edge, so the matte
    // keeps just the ones softened last. After a border on columns 41 to 46 the first pass softens
    // 40, 41, 46 and 47, and the second 39 to 42 and 45 to 48. Columns 43 and 44 keep the pure
    // border colour.
    for (uint32_t pass = 0; pass < inSoftPasses; ++pass)
    {
        std::vector<uint8_t> before = matte;
        // Softening reads the picture from before the pass. Reading from out would mix in the left
        // and upper neighbours that were already softened.
        Picture<Channel> old = out;
        for (int32_t y = 0; y < out.mHeight; ++y)
            for (int32_t x = 0; x < out.mWidth; ++x)
            {
                if (!isEdge(before, x, y))
                {
                    matteAt(matte, x, y) = 0;
                    continue;
                }
                matteAt(matte, x, y) = 255;
                for (int c = 0; c < 4; ++c)
                {
                    // The centre weighs four eighths and each neighbour one eighth, alpha like the
                    // other channels. On the rim the missing neighbour is the centre itself, so
                    // the weights still add up to one.
                    const Channel centre = old.At(x, y)[c], left = old.At(x - 1, y)[c], right = old.At(x + 1, y)[c],
                                  above = old.At(x, y - 1)[c], below = old.At(x, y + 1)[c];
                    // The float sum is taken in double and rounded once, on the way back to
                    // Channel. The integer sum drops its remainder: a centre of 200 with
                    // neighbours 100, 200, 200 and 200 gives 1500 >> 3, which is 187 and not 188.
                    if constexpr (std::is_floating_point_v<Channel>)
                        out.At(x, y)[c] = Channel((4.0 * centre + left + right + above + below) * 0.125);
                    else
                        out.At(x, y)[c] = Channel((4 * uint32_t(centre) + left + right + above + below) >> 3);
                }
            }
    }
}

/// The rules, plainly: a wipe whose edge stands at inEdge, then the border and soft-edge passes over its matte.
template <class Channel>
Picture<Channel> ModelRender(Picture<Channel> inFirst, Picture<Channel> inSecond, int32_t inEdge,
                             const uint8_t* inBorderPixel, uint32_t inBorderPasses, uint32_t inSoftPasses)
{
    // The caller passes the sources in the order the plug-in would see them, so for a reversed
    // render they are already swapped. Columns left of inEdge show the second picture.
    Picture<Channel> out = inFirst;
    std::vector<uint8_t> matte(size_t(out.mWidth) * size_t(out.mHeight));
    for (int32_t y = 0; y < out.mHeight; ++y)
        for (int32_t x = 0; x < out.mWidth; ++x)
        {
            std::memcpy(out.At(x, y), x < inEdge ? inSecond.At(x, y) : inFirst.At(x, y), 4 * sizeof(Channel));
            // 0 marks the second source and 255 the first. The edge passes need exactly these two
            // values, as isEdge looks for nothing else.
            matte[size_t(y) * size_t(out.mWidth) + size_t(x)] = x < inEdge ? 0 : 255;
        }
    // With both pass counts at zero this changes nothing and the result is the bare wipe, which
    // ExpectModel uses for comparison.
    ModelEdges(out, matte, inBorderPixel, inBorderPasses, inSoftPasses);
    return out;
}

/// The rows of one field of a picture (0: the even rows from the top).
template <class Channel>
Picture<Channel> FieldOf(Picture<Channel>& inPicture, int32_t inField)
{
    // The height starts at zero and counts the rows as they are appended, so a field of an odd
    // height comes out right too. Rows that touch in the result lie two apart in the frame, so a
    // model run on a field softens within that field only.
    Picture<Channel> field{inPicture.mWidth, 0, {}};
    for (int32_t y = inField; y < inPicture.mHeight; y += 2, ++field.mHeight)
        field.mPixels.insert(field.mPixels.end(), inPicture.At(0, y),
                             inPicture.At(0, y) + size_t(inPicture.mWidth) * 4);
    return field;
}

/// The edge loops on their own, over mattes of any shape and widths that are no multiple of the word they scan
/// by, one or two pixels high or wide included.
template <class Channel>
void ExpectLoopsMatchTheModel(ML::EdgeLayout inLayout, uint32_t inSeed)
{
    std::mt19937 random(inSeed);
    // At width 1 the left and right neighbours are both the pixel itself, and at height 1 the
    // upper and lower ones are, so these sizes test the clamping on opposite rims at once.
    const int32_t sizes[][2] = {{13, 7}, {1, 5}, {9, 1}, {2, 2}, {31, 11}};
    for (const auto& [width, height] : sizes)
    {
        Picture<Channel> picture{width, height, std::vector<Channel>(size_t(width) * size_t(height) * 4)};
        // Floats are multiples of 1/256 and the border is 0.75, so three soft passes end in
        // multiples of 2^-17, which a float holds exactly. The comparison below therefore doesn't
        // depend on the order in which the loops add the neighbours.
        for (Channel& channel : picture.mPixels)
            channel = std::is_floating_point_v<Channel> ? Channel(random() % 257) / 256.0f : Channel(random() % 256);
        std::vector<uint8_t> matte(size_t(width) * size_t(height));
        // A blob of the first source in a field of the second, with a few stray pixels.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                matte[size_t(y) * size_t(width) + size_t(x)] =
                    (x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) < width ||
                            random() % 17 == 0
                        ? ML::kMatteFirst
                        : ML::kMatteSecond;
        Channel border[4];
        for (Channel& channel : border)
            channel = std::is_floating_point_v<Channel> ? Channel(0.75) : Channel(99);
        Picture<Channel> expected = picture;
        std::vector<uint8_t> expectedMatte = matte;
        // The pass counts must be the same as in the two calls below, two for the border and three
        // for the softening.
        ModelEdges(expected, expectedMatte, reinterpret_cast<const uint8_t*>(border), 2, 3);

        const ML::PixelRows rows{reinterpret_cast<uint8_t*>(picture.mPixels.data()),
                                 int32_t(size_t(width) * 4 * sizeof(Channel)), width, height};
        // The border comes first because it rewrites the matte in place, and SoftenEdge starts
        // from the band it leaves. Swapped, the softening would work on the boundary between the
        // sources and the border would then cover it.
        ASSERT_TRUE(ML::PaintBorder(inLayout, rows, matte.data(), border, 2));
        ASSERT_TRUE(ML::SoftenEdge(inLayout, rows, matte.data(), 3));
        EXPECT_EQ(picture.mPixels, expected.mPixels) << width << " x " << height;
        // The matte is compared as well, since a wrong value in it may not show in the picture
        // until a further pass reads it.
        EXPECT_EQ(matte, expectedMatte) << width << " x " << height;
    }
}

TEST(TransitionEdges, LoopsMatchTheModelForAnyMatteAndWidth)
{
    // The layout has to fit the channel type, as the loops get the rows as plain bytes and learn
    // the channel size from the layout.
    ExpectLoopsMatchTheModel<uint8_t>(ML::EdgeLayout::k8uAlphaLast, 11);
    ExpectLoopsMatchTheModel<uint16_t>(ML::EdgeLayout::k16uAlphaFirst, 12);
    ExpectLoopsMatchTheModel<float>(ML::EdgeLayout::k32fAlphaLast, 13);
}

/// A border of six pixels (three passes) in the colour kBorderColour, and inSoftness passes of soft edge.
BE::VideoTransitionSettings EdgeSettings(int32_t inSoftness, bool inReverse = false)
{
    BE::VideoTransitionSettings settings;
    settings.mBorderWidth = 6.0f;
    settings.mBorderColor[0] = 200;
    settings.mBorderColor[1] = 100;
    settings.mBorderColor[2] = 50;
    // This is a level, not a count of passes: in the tests below level 2 goes with two passes and
    // level 3 with four.
    settings.mSoftness = inSoftness;
    // The option flag keeps its default here, and that matters: the reversed render in ExpectModel
    // relies on its absence to have the sources swapped.
    settings.mReverse = inReverse ? 1 : 0;
    return settings;
}

/// The border colour of EdgeSettings as a pixel of inFormat.
void BorderPixel(PixelFormat inFormat, uint8_t (&outPixel)[16])
{
    // Must stay in step with EdgeSettings, whose 0 to 255 values are scaled to 0 to 1 here. The 16
    // bytes hold the largest pixel in use, four 32-bit floats; smaller formats fill only the
    // start.
    EXPECT_GE(VF::ConvertColorToPixelFormattedData(inFormat, 1.0f, 200 / 255.0f, 100 / 255.0f, 50 / 255.0f, outPixel),
              0);
}

/// One frame of inTransition at part inPart of inParts, at the sequence's start.
int32_t Render(const InterfaceRef<ML::VideoTransition>& inTransition, const BE::VideoTransitionSettings& inSettings,
               const VF::FrameRef& inFirst, const VF::FrameRef& inSecond, const VF::FrameRef& inDestination,
               uint32_t inPart, uint32_t inParts, int32_t inRenderArgument = 0)
{
    // Returns the transition's own result, which the tests expect to be 0 on success and -1 on
    // failure. The part and the number of parts set how far the wipe has come.
    return inTransition->RenderTransitionFrame(inSettings, inFirst, inSecond, inDestination, {}, {}, inPart, inParts,
                                               zummediatypes::kTime_Zero, kRate, inRenderArgument);
}

struct FormatCase
{
    const char* mName;
    PixelFormat mFormat;
};

class TransitionRenderTest : public TransitionFixture, public ::testing::WithParamInterface<FormatCase>
{
protected:
    template <class Channel>
    void ExpectModel(PixelFormat inFormat)
    {
        // The order matters: the wipe has to be there for the scan to find, and MakeWipe builds a
        // transition from what was scanned.
        AddWipe();
        mScript->pixelBytes = uint32_t(VF::GetBytesPerPixel(inFormat));
        Scan();
        InterfaceRef<ML::VideoTransition> wipe = MakeWipe();
        ASSERT_TRUE(wipe);
        const VF::FrameRef outgoing = RandomFrame<Channel>(inFormat, 1);
        const VF::FrameRef incoming = RandomFrame<Channel>(inFormat, 2);
        const VF::FrameRef destination = NewFrame(inFormat);
        ASSERT_TRUE(destination);
        // Read before the render, for two uses: as input of the model and as proof afterwards that
        // the sources were not written to.
        const Picture<Channel> outgoingBefore = ReadPicture<Channel>(outgoing);
        const Picture<Channel> incomingBefore = ReadPicture<Channel>(incoming);
        uint8_t border[16] = {};
        BorderPixel(inFormat, border);

        // Reversed without the option flag: the sources swap, and position 3 of 10 becomes 7; softness level 2 makes
        // two passes.
        ASSERT_EQ(Render(wipe, EdgeSettings(2, true), outgoing, incoming, destination, 3, 10), 0);
        const int32_t edge = kWidth * 7 / 10;
        // The incoming picture goes in as the first source because of the swap. The edge is column
        // 44, from 64 * 7 / 10.
        const Picture<Channel> expected = ModelRender(incomingBefore, outgoingBefore, edge, border, 3, 2);
        // The model does draw: a band of border pixels stays between the softened sides.
        Picture<Channel> bandRow = expected;
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the border's exact bits are drawn
        EXPECT_EQ(std::memcmp(bandRow.At(edge, kHeight / 2), border, 4 * sizeof(Channel)), 0);
        // Guards against a model that draws no edges at all: a render that ignored border and
        // softness would then match it and the test would prove nothing.
        EXPECT_NE(ModelRender(incomingBefore, outgoingBefore, edge, border, 0, 0).mPixels, expected.mPixels);
        const Picture<Channel> actual = ReadPicture<Channel>(destination);
        // Comparing bytes makes the match exact to the bit for floats as well, with no tolerance
        // and no difference hidden between 0 and -0.
        EXPECT_EQ(std::memcmp(actual.mPixels.data(), expected.mPixels.data(), actual.mPixels.size() * sizeof(Channel)),
                  0);
        // The matte pass left the sources as they were.
        EXPECT_EQ(ReadPicture<Channel>(outgoing).mPixels, outgoingBefore.mPixels);
        EXPECT_EQ(ReadPicture<Channel>(incoming).mPixels, incomingBefore.mPixels);
        // With edges on, one progressive frame takes two render calls, one for the picture and one
        // for the matte that the edge passes read.
        EXPECT_EQ(mLog->calls[kLegacyTransition_Render], 2);
    }
};

// The format's traits choose the channel type. The default branch takes the 32-bit float formats,
// the only others in the list below, so a new kind of format needs its own case here.
TEST_P(TransitionRenderTest, BorderSoftnessAndReverseMatchTheModel)
{
    const PixelFormat format = GetParam().mFormat;
    switch (format.GetTraits())
    {
    case zummediatypes::kPixelTraits_Packed8: ExpectModel<uint8_t>(format); break;
    case zummediatypes::kPixelTraits_Packed16: ExpectModel<uint16_t>(format); break;
    default: ExpectModel<float>(format); break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, TransitionRenderTest,
                         ::testing::Values(FormatCase{"ARGB8", zummediatypes::kPixelFormat_ARGB_4444_8u},
                                           FormatCase{"BGRA8", zummediatypes::kPixelFormat_BGRA_4444_8u},
                                           FormatCase{"VUYA8", zummediatypes::kPixelFormat_VUYA_4444_8u},
                                           FormatCase{"VUYA8_709", zummediatypes::kPixelFormat_VUYA_4444_8u_709},
                                           FormatCase{"ARGB16", zummediatypes::kPixelFormat_ARGB_4444_15u},
                                           FormatCase{"BGRA16", zummediatypes::kPixelFormat_BGRA_4444_15u},
                                           FormatCase{"VUYA16", zummediatypes::kPixelFormat_VUYA_4444_15u},
                                           FormatCase{"ARGB32f", zummediatypes::kPixelFormat_ARGB_4444_32f},
                                           FormatCase{"BGRA32f", zummediatypes::kPixelFormat_BGRA_4444_32f},
                                           FormatCase{"VUYA32f", zummediatypes::kPixelFormat_VUYA_4444_32f},
                                           FormatCase{"VUYA32f_709", zummediatypes::kPixelFormat_VUYA_4444_32f_709}),
                         [](const ::testing::TestParamInfo<FormatCase>& inInfo) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits and underscores.
                             return std::string(inInfo.param.mName);
                         });

class TransitionCallTest : public TransitionFixture
{
protected:
    /// The wipe with inOptions, found by a scan, as a transition.
    InterfaceRef<ML::VideoTransition> ScannedWipe(const Options& inOptions = WithBorder())
    {
        AddWipe(inOptions);
        Scan();
        return MakeWipe();
    }
};

TEST_F(TransitionCallTest, FieldPassesRenderEachFieldWithItsOwnEdge)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    const PixelFormat format = zummediatypes::kPixelFormat_BGRA_4444_8u;
    const VF::FrameRef outgoing = RandomFrame<uint8_t>(format, 3);
    const VF::FrameRef incoming = RandomFrame<uint8_t>(format, 4);
    const VF::FrameRef destination = NewFrame(format);
    ASSERT_TRUE(destination);
    // Set on the destination before the render, as this is what splits the frame into two field
    // passes. The sources keep the field type they were made with.
    destination->SetFieldType(zummediatypes::kFieldType_UpperFirst);
    Picture<uint8_t> first = ReadPicture<uint8_t>(outgoing);
    Picture<uint8_t> second = ReadPicture<uint8_t>(incoming);
    uint8_t border[16] = {};
    BorderPixel(format, border);

    // Softness level 3 makes four passes.
    ASSERT_EQ(Render(wipe, EdgeSettings(3), outgoing, incoming, destination, 4, 10), 0);
    // The upper field (the first) renders position 8 of 20, the lower one 9 of 20; two calls each.
    Picture<uint8_t> actual = ReadPicture<uint8_t>(destination);
    for (int32_t field = 0; field < 2; ++field)
    {
        // Integer division again: 64 * 8 / 20 is 25 for the upper field and 64 * 9 / 20 is 28 for
        // the lower, so a render using one edge for both fields would fail.
        const int32_t edge = kWidth * (8 + field) / 20;
        const Picture<uint8_t> expected =
            ModelRender(FieldOf(first, field), FieldOf(second, field), edge, border, 3, 4);
        EXPECT_EQ(FieldOf(actual, field).mPixels, expected.mPixels) << "field " << field;
    }
    const uint32_t sampleSize = ML::ConvertFrameRateToTDB(kRate).sampleSize;
    // Calls 0 and 1 belong to the upper field and 2 and 3 to the lower, so indexes 0 and 3 below
    // look at one call of each.
    ASSERT_EQ(mLog->renderCount, 4);
    EXPECT_EQ(mLog->renderPositions[0], 8 * sampleSize);
    EXPECT_EQ(mLog->renderPositions[3], 9 * sampleSize);
    EXPECT_EQ(mLog->renderDurations[3], 20 * sampleSize);
    // The Upper flag tells which field comes first in the frame, not which one is being drawn: the
    // lower field's calls carry it too, without FirstField.
    EXPECT_EQ(mLog->renderFieldFlags[0], kLegacyFieldFlag_Upper | kLegacyFieldFlag_FirstField);
    EXPECT_EQ(mLog->renderFieldFlags[3], kLegacyFieldFlag_Upper);
}

TEST_F(TransitionCallTest, PlainRenderCallsOncePerFieldAndLeavesNoFramesInTheRecord)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    const PixelFormat format = zummediatypes::kPixelFormat_BGRA_4444_8u;
    const VF::FrameRef outgoing = RandomFrame<uint8_t>(format, 5);
    const VF::FrameRef incoming = RandomFrame<uint8_t>(format, 6);
    const VF::FrameRef destination = NewFrame(format);
    ASSERT_TRUE(destination);
    const uint32_t sampleSize = ML::ConvertFrameRateToTDB(kRate).sampleSize;
    BE::VideoTransitionSettings reversed;
    reversed.mReverse = 1;
    reversed.mOptionFlag = 1;
    // Reversed at part 0 of 10: position 10, progressive; and 20 and 19 of 20 in fields.
    ASSERT_EQ(Render(wipe, reversed, outgoing, incoming, destination, 0, 10), 0);
    destination->SetFieldType(zummediatypes::kFieldType_LowerFirst);
    ASSERT_EQ(Render(wipe, reversed, outgoing, incoming, destination, 0, 10), 0);
    // One call for the progressive frame and one for each field of the second render. No border or
    // softness is set, so no matte calls are added.
    ASSERT_EQ(mLog->renderCount, 3);
    EXPECT_EQ(mLog->renderPositions[0], 10 * sampleSize);
    EXPECT_EQ(mLog->renderPositions[1], 20 * sampleSize);
    // Reversing counts down from the doubled total: the fields at 0 and 1 of 20 become 20 and 19,
    // so the second field is still the later step of the transition.
    EXPECT_EQ(mLog->renderPositions[2], 19 * sampleSize);
    EXPECT_EQ(mLog->renderFieldFlags[1], kLegacyFieldFlag_Lower | kLegacyFieldFlag_FirstField);

    const LegacyTransitionRecord& record = wipe->GetRecord();
    LegacyTransitionRecord copy;
    std::memcpy(&copy, &record, sizeof copy);
    EXPECT_EQ(copy.source1, nullptr);
    EXPECT_EQ(copy.source2, nullptr);
    EXPECT_EQ(copy.destination, nullptr);
    EXPECT_EQ(copy.timeRecord, nullptr);
    // The callback data of the render is gone with it.
    EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(int32_t(copy.callbackData)));
}

TEST_F(TransitionCallTest, PointsReachThePluginInPixelsAndSixteenBits)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    const VF::FrameRef source = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, 720, 480);
    const VF::FrameRef destination = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, 720, 480);
    ASSERT_TRUE(source && destination);
    destination->SetFieldType(zummediatypes::kFieldType_UpperFirst);
    BE::VideoTransitionSettings settings;
    settings.mStartPoint = {0.5f, 0.5f};
    // The x of 100 lies far outside the frame on purpose: 100 * 720 is 72000, and 72000 - 65536
    // leaves 6464.
    settings.mEndPoint = {100.0f, 0.25f};
    settings.mStartFraction = 0.25f;
    settings.mEndFraction = 0.75f;
    ASSERT_EQ(Render(wipe, settings, source, source, destination, 10, 40, 77), 0);
    LegacyTransitionRecord record;
    // Taken from the log's copy of the last render call, as the transition's own record is cleaned
    // up when the render ends.
    std::memcpy(&record, mLog->lastRecord[kLegacyTransition_Render], sizeof record);
    EXPECT_EQ(record.startPointX, 360);
    // Vertical values are in rows of a field, not of the frame: half of 480 is 240, and 120 within
    // a field.
    EXPECT_EQ(record.startPointY, 120);
    EXPECT_EQ(record.endPointX, 6464); // 72000 keeps its low 16 bits
    EXPECT_EQ(record.endPointY, 60);
    EXPECT_EQ(record.centerX, 360);
    EXPECT_EQ(record.centerY, 120);
    EXPECT_EQ(record.renderArgument, 77);
    // Of 40000 units, a quarter to three quarters play: part 10000 becomes 15000, second field 2 * 15000 + 1.
    const uint32_t sampleSize = ML::ConvertFrameRateToTDB(kRate).sampleSize;
    // The fractions are applied in thousandths of a part, so part 10 of 40 is 10000 of 40000. From
    // there 10000 + 10000 * 0.5 gives 15000, and counting in fields doubles both numbers, to 30000
    // of 80000.
    EXPECT_EQ(mLog->renderPositions[0], 30000 * sampleSize);
    EXPECT_EQ(mLog->renderDurations[0], 80000 * sampleSize);
}

TEST_F(TransitionCallTest, ACrashingPluginFailsTheRenderAndLeavesNothingBehind)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    const PixelFormat format = zummediatypes::kPixelFormat_BGRA_4444_8u;
    const VF::FrameRef outgoing = RandomFrame<uint8_t>(format, 7);
    const VF::FrameRef destination = NewFrame(format);
    ASSERT_TRUE(destination);
    int crashes = 0;
    // Declared after the counter its callback writes to, so it is destroyed first and never refers
    // to a variable that is gone.
    VantrelTest::PluginReports reports([](const MF::ErrorReportEntry&) {},
                                       [&](const ML::CrashedPluginRecord&) { ++crashes; });
    // Counted once the wipe and the frames exist, so the comparison after the crash covers just
    // what the render itself allocated and has to give back.
    const size_t handles = ML::Memory::GetLiveHandleCount();
    const size_t pointers = ML::Memory::GetLivePtrCount();
    mScript->crashOnRender = 1;
    BE::VideoTransitionSettings settings = BE::VideoTransitionSettings();
    // Border and softness are on so that the failure strikes a render that also has a matte to
    // deal with.
    settings.mBorderWidth = 4.0f;
    settings.mSoftness = 1;
    EXPECT_EQ(Render(wipe, settings, outgoing, outgoing, destination, 1, 4), -1);
    // A render with edges would normally call the plug-in twice. A single report shows that the
    // first crash ends the render.
    EXPECT_EQ(crashes, 1);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handles);
    EXPECT_EQ(ML::Memory::GetLivePtrCount(), pointers);
    LegacyTransitionRecord record;
    std::memcpy(&record, &wipe->GetRecord(), sizeof record);
    EXPECT_EQ(record.destination, nullptr);
    EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(int32_t(record.callbackData)));
    // The host goes on, and so does the plug-in once it behaves.
    mScript->crashOnRender = 0;
    EXPECT_EQ(Render(wipe, settings, outgoing, outgoing, destination, 1, 4), 0);
}

TEST_F(TransitionCallTest, ABorderNotWholeInSquarePixelsRendersInSquarePixels)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    // A pixel is nine tenths as wide as it is high, so 720 of them cover 648 square pixels.
    const zummediatypes::PixelAspectRatio aspect(9, 10);
    const VF::FrameRef source = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, 720, 8, aspect);
    const VF::FrameRef destination = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, 720, 8, aspect);
    ASSERT_TRUE(source && destination);
    const struct
    {
        float mBorderWidth;
        int32_t mRenderWidth;
    } cases[] = {
        {10.0f, 648},                                   // 10 x 0.9 + 0.5 truncates to 9
        {std::numeric_limits<float>::quiet_NaN(), 648}, // no number is not whole in either
        {0.0f, 720},                                    // whole in both: the frame's own pixels
    };
    for (const auto& testCase : cases)
    {
        BE::VideoTransitionSettings settings;
        settings.mBorderWidth = testCase.mBorderWidth;
        ASSERT_EQ(Render(wipe, settings, source, source, destination, 1, 2), 0);
        // The width the plug-in was given tells which way was taken: 648 for the detour through
        // square pixels, 720 for the frame itself.
        EXPECT_EQ(mLog->lastRenderWidth, testCase.mRenderWidth) << testCase.mBorderWidth;
        LegacyTransitionRecord record;
        std::memcpy(&record, mLog->lastRecord[kLegacyTransition_Render], sizeof record);
        EXPECT_EQ(record.centerX, testCase.mRenderWidth / 2) << testCase.mBorderWidth; // 360 x 0.9 when scaled
    }
}

TEST_F(TransitionCallTest, AFailedSquarePixelRenderStillBringsBackWhatThePluginDrew)
{
    // The plug-in asks for square pixels whenever the frame's are not.
    Options options;
    options.mWord = kLegacyTransitionOption_BothAspectOptions;
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe(options);
    ASSERT_TRUE(wipe);
    const zummediatypes::PixelAspectRatio aspect(9, 10);
    const VF::FrameRef source = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, 8, aspect);
    const VF::FrameRef destination = NewFrame(zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, 8, aspect);
    ASSERT_TRUE(source && destination);
    const uint8_t colour[4] = {10, 20, 30, 255};
    {
        // The block ends the direct access to the source's pixels before the render starts to read
        // them.
        const VmapHand vmap = VF::NewVmapFromVideoFrame(source);
        auto* pixels = static_cast<uint8_t*>(VF::vmapGetPixels(vmap));
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                std::memcpy(pixels + ptrdiff_t(y) * VF::vmapGetRowbytes(vmap) + ptrdiff_t{4} * x, colour,
                            sizeof colour);
        VF::DisposeVmapFromVideoFrame(vmap);
    }
    // The plug-in reports an error of its own here, as opposed to a crash, and the render turns it
    // into -1.
    mScript->renderResult = 1;
    EXPECT_EQ(Render(wipe, {}, source, source, destination, 1, 2), -1);
    EXPECT_EQ(mLog->lastRenderWidth, 58); // 64 x 0.9, rounded
    // Both sources are one colour, so whatever part of the wipe the plug-in drew is that colour, at any scale.
    const Picture<uint8_t> actual = ReadPicture<uint8_t>(destination);
    int32_t wrong = 0;
    // Wrong pixels are counted and checked once, which gives one failure with a number instead of
    // up to 512 separate ones.
    for (size_t pixel = 0; pixel < actual.mPixels.size(); pixel += 4)
        wrong += std::memcmp(&actual.mPixels[pixel], colour, sizeof colour) != 0;
    EXPECT_EQ(wrong, 0);
}

TEST_F(TransitionCallTest, EdgesWithoutASecondPictureFailTheRender)
{
    const InterfaceRef<ML::VideoTransition> wipe = ScannedWipe();
    ASSERT_TRUE(wipe);
    const VF::FrameRef frame = RandomFrame<uint8_t>(zummediatypes::kPixelFormat_BGRA_4444_8u, 8);
    BE::VideoTransitionSettings settings;
    settings.mSoftness = 2;
    // Softness makes a matte necessary, and the second source is missing. The render is refused
    // before the plug-in is called, which the count of zero below confirms.
    EXPECT_EQ(Render(wipe, settings, frame, {}, frame, 1, 4), -1);
    EXPECT_EQ(mLog->renderCount, 0);
}

} // namespace
} // namespace TransitionTest
