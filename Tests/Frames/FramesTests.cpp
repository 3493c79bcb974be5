/*
 * Exercises video frames from creation to release: their pixel memory, conversion between formats,
 * field handling, and the handles that present a frame top row first. Most picture checks share
 * one scheme, in which a helper writes a frame whose pixels encode their own row and column, the
 * code under test copies or presents it, and another helper reads the row back. Frames store the
 * bottom picture row first, so the helpers translate between picture rows and memory rows. Block
 * and handle counts belong to the process, so the tests mostly compare them with a value taken at
 * their start.
 */
#include "Platform/Frames/ColorSpaceUtils.h"
#include "Platform/Frames/FramePool.h"
#include "Platform/Frames/FrameRows.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Platform/Memory/Memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

using namespace zummediatypes;
using VF::FrameRef;
using zumcore::classref::InterfaceRef;

namespace {

// The bit-layout test and the round-trip test both run over this list, so a format added here is
// covered by both.
const std::array kAllFormats{
    kPixelFormat_BGRA_4444_8u,     kPixelFormat_ARGB_4444_8u,      kPixelFormat_VUYA_4444_8u,
    kPixelFormat_VUYA_4444_8u_709, kPixelFormat_BGRA_4444_15u,     kPixelFormat_ARGB_4444_15u,
    kPixelFormat_VUYA_4444_15u,    kPixelFormat_BGRA_4444_32f,     kPixelFormat_ARGB_4444_32f,
    kPixelFormat_VUYA_4444_32f,    kPixelFormat_VUYA_4444_32f_709,
};

// The callers' reading of a format's description word, kept here as they state it.
int BitDepthAsCallersReadIt(PixelFormat inFormat)
{
    const uint32_t high = inFormat.GetTraits();
    // Bits 1 to 3 hold the depth code.
    const uint32_t code = (high >> 1) & 7;
    // Bits 19 and 20 must read exactly 01, and the code must fall within the table below. Anything
    // else is reported as depth 0, which also keeps the array access in range.
    if ((high & 0x180000) != 0x80000 || code > 5)
        return 0;
    // Codes 2 and 3 both mean 16 bits; code 4 is 24 and code 5 is 32.
    constexpr int kDepths[] = {8, 10, 16, 16, 24, 32};
    return kDepths[code];
}

// Creation failures are recorded but do not stop the test, since the helper returns a value.
FrameRef MakeFrame(PixelFormat inFormat, int32_t inWidth, int32_t inHeight)
{
    FrameRef frame;
    EXPECT_EQ(VF::CreateVideoFrame(frame, inFormat, inWidth, inHeight, kPixelAspectRatio_Square, false, false),
              VF::kVFResult_Success);
    return frame;
}

// A borrowed view of a frame's pixels. It holds no reference, so the frame must be kept alive for
// as long as the pointer is used. Row 0 is the first stored row, the bottom of the picture.
struct Memory
{
    uint8_t* pixels;
    ptrdiff_t rowBytes;
};

// Asking for the pixels has a side effect: the frame's clear state becomes unknown, because the
// borrower may write to them.
Memory MemoryOf(const FrameRef& inFrame)
{
    InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    return {memory->GetPixels(), rows->GetRowBytes()};
}

/// An 8-bit BGRA frame whose every pixel names its picture row (counted from the top) and column.
FrameRef PictureFrame(int32_t inWidth, int32_t inHeight)
{
    FrameRef frame = MakeFrame(kPixelFormat_BGRA_4444_8u, inWidth, inHeight);
    const Memory memory = MemoryOf(frame);
    for (int32_t row = 0; row < inHeight; ++row)
        for (int32_t x = 0; x < inWidth; ++x)
        {
            uint8_t* p = memory.pixels + VF::MemoryRowOfPictureRow(row, inHeight) * memory.rowBytes + ptrdiff_t{4} * x;
            p[0] = static_cast<uint8_t>(40 * x + 10);
            // Green carries the row in steps of 30, wide enough to survive the rounding of a
            // format conversion. It fits in a byte up to row 8, where 30 * 8 + 5 = 245, so taller
            // pictures could not be read back by row.
            p[1] = static_cast<uint8_t>(30 * row + 5);
            p[2] = static_cast<uint8_t>(200 - 20 * row);
            // Full alpha marks the pixel as written; a zeroed pixel has alpha 0.
            p[3] = 255;
        }
    return frame;
}

/// The picture row that a pixel of PictureFrame names, or -1 for a zeroed pixel.
int PictureRowOf(const uint8_t* inPixel)
{
    // Alpha is tested first because a zeroed pixel would otherwise read as row 0: (0 - 5 + 15) /
    // 30 = 0. Adding 15 rounds to the nearest step, so row 2, stored as 65, is still recognised
    // when a conversion returns 63: 73 / 30 = 2.
    return inPixel[3] == 0 ? -1 : (inPixel[1] - 5 + 15) / 30;
}

// Returns the largest difference in any single byte. Both frames must have four 8-bit channels,
// and the second must be at least as large as the first, whose bounds set the range. Padding at
// the end of a row is not compared.
int MaxDifference(const FrameRef& inA, const FrameRef& inB)
{
    const Memory a = MemoryOf(inA);
    const Memory b = MemoryOf(inB);
    const MF::FrameRect bounds = inA->GetBounds();
    int worst = 0;
    for (int32_t y = 0; y < bounds.Height(); ++y)
        for (int32_t i = 0; i < 4 * bounds.Width(); ++i)
            worst = std::max(worst, std::abs(a.pixels[y * a.rowBytes + i] - b.pixels[y * b.rowBytes + i]));
    return worst;
}

MF::FrameRect AsRect(const TlRect& inRect)
{
    // Copied by member name, so the order in which TlRect stores its sides does not matter here.
    return {inRect.left, inRect.top, inRect.right, inRect.bottom};
}

// The largest error per byte allowed after converting to the format and back. Formats with a code
// of zero or above must return every byte exactly. For negative codes a difference of 1 is
// accepted, or 2 where the channels have only 8 bits and rounding costs more.
int ToleranceFor(PixelFormat inFormat)
{
    if (inFormat.GetCode() >= 0)
        return 0;
    return inFormat.GetTraits() == kPixelTraits_Packed8 ? 2 : 1;
}

} // namespace

TEST(PixelFormatBits, AnswerTheDepthAndFloatTestsOfTheRenderPaths)
{
    for (PixelFormat format : kAllFormats)
    {
        SCOPED_TRACE(format.GetCode());
        // Every listed format has four channels, so this gives 1, 2 or 4 bytes per channel.
        const int bytesPerChannel = VF::GetBytesPerPixel(format) / 4;
        EXPECT_EQ(BitDepthAsCallersReadIt(format), bytesPerChannel == 1 ? 8 : bytesPerChannel == 2 ? 16 : 32);
        // The GPU paths take only formats of 16 bits or more with the float bit.
        const bool gpuTakes = BitDepthAsCallersReadIt(format) >= 16 && (format.GetTraits() & 0x10) != 0;
        // The 16-bit formats pass the depth half of the condition, so they are kept out only by
        // having the float bit clear.
        EXPECT_EQ(gpuTakes, bytesPerChannel == 4);
    }
    // With bit 20 set, the masked value can no longer equal 0x80000, so the depth is 0 whatever
    // the code bits say.
    EXPECT_EQ(BitDepthAsCallersReadIt(PixelFormat(1, 0x100000 | kPixelTraits_Packed16)), 0);
}

TEST(FieldRows, UpperFieldIsTheEvenPictureRowsAtAnyHeight)
{
    // Height 1 is the smallest case and leaves the lower field with no rows at all.
    for (int32_t height : {1, 2, 5, 6})
    {
        SCOPED_TRACE(height);
        for (VF::Field field : {VF::Field::Upper, VF::Field::Lower})
        {
            const VF::FieldRows rows = VF::FieldRowsOf(field, height);
            int32_t count = 0;
            // Counts the field's rows independently, by stepping through the picture from its top:
            // even rows for the upper field, odd rows for the lower.
            for (int32_t pictureRow = field == VF::Field::Upper ? 0 : 1; pictureRow < height; pictureRow += 2)
            {
                const int32_t memoryRow = VF::MemoryRowOfPictureRow(pictureRow, height);
                EXPECT_TRUE(VF::IsRowOfField(memoryRow, field, height));
                // Rows of one field lie an even distance apart in memory, so each must share the
                // parity of the field's first stored row.
                EXPECT_EQ((memoryRow - rows.first) % 2, 0);
                ++count;
            }
            EXPECT_EQ(rows.count, count);
            // A top-down walk starts at the field's top picture row and ends at its lowest memory row.
            const VF::TopDownRows walk = VF::TopDownRowsOfField(field, height);
            EXPECT_EQ(walk.count, rows.count);
            // An empty field has no first or last row to compare.
            if (walk.count > 0)
            {
                EXPECT_EQ(walk.top, VF::MemoryRowOfPictureRow(field == VF::Field::Upper ? 0 : 1, height));
                // For the upper field at height 5, picture rows 0, 2 and 4 are memory rows 4, 2
                // and 0. The walk starts at 4 with a step of -2 and reaches 4 - 2 * 2 = 0 after
                // three rows.
                EXPECT_EQ(walk.top + walk.step * (walk.count - 1), rows.first);
            }
        }
        EXPECT_EQ(VF::TopDownRowsOfFrame(height).top, VF::MemoryRowOfPictureRow(0, height));
    }
    EXPECT_EQ(VF::FieldOfIndex(kFieldType_UpperFirst, 0), VF::Field::Upper);
    EXPECT_EQ(VF::FieldOfIndex(kFieldType_LowerFirst, 0), VF::Field::Lower);
    EXPECT_EQ(VF::FieldOfIndex(kFieldType_LowerFirst, 1), VF::Field::Upper);
    // A progressive frame numbers its fields as an upper-first one does, so index 1 is the lower
    // field.
    EXPECT_EQ(VF::FieldOfIndex(kFieldType_Progressive, 1), VF::Field::Lower);
}

TEST(VideoFrame, NewFramesAreDescribedAndZeroedAndTheirMemoryIsRecycled)
{
    // Idle blocks left by earlier tests are dropped first; otherwise the idle count of exactly 1
    // below would depend on what ran before.
    VF::FramePool::Trim();
    const int64_t liveBefore = VF::FramePool::GetLiveBlockCount();
    const zummediatypes::color::ColorSpace space(zumcore::utility::Guid(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    uint8_t* firstBlock = nullptr;
    {
        FrameRef frame;
        ASSERT_EQ(VF::CreateVideoFrame(frame, kPixelFormat_VUYA_4444_15u, 13, 7, PixelAspectRatio(10, 11), space, false,
                                       false),
                  VF::kVFResult_Success);
        EXPECT_EQ(frame->GetBounds(), (MF::FrameRect{0, 0, 13, 7}));
        EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat_VUYA_4444_15u);
        EXPECT_EQ(frame->GetPixelAspectRatio(), PixelAspectRatio(10, 11));
        EXPECT_EQ(frame->GetColorSpace(), space);
        EXPECT_EQ(frame->GetFieldType(), kFieldType_Progressive);
        EXPECT_EQ(frame->GetOrigin(), (MF::FramePoint{0, 0}));
        frame->SetFieldType(kFieldType_LowerFirst);
        frame->SetOrigin({-3, 40});
        EXPECT_EQ(frame->GetFieldType(), kFieldType_LowerFirst);
        EXPECT_EQ(frame->GetOrigin(), (MF::FramePoint{-3, 40}));

        InterfaceRef<MF::IVideoFrameClearable> clearable(frame);
        ASSERT_TRUE(clearable);
        // Must be read before MemoryOf is called, because lending out the pixels ends the known
        // clear state.
        EXPECT_EQ(clearable->GetClearState(), MF::kClearState_Clear);
        const Memory memory = MemoryOf(frame);
        EXPECT_EQ(clearable->GetClearState(), MF::kClearState_Unknown) << "lent pixels may be written";
        // Thirteen pixels of four 16-bit channels need 104 bytes. A row may be longer, so the
        // checks below step by the reported row length.
        EXPECT_GE(memory.rowBytes, 13 * 8);
        EXPECT_EQ(std::vector<uint8_t>(memory.pixels, memory.pixels + memory.rowBytes * 7),
                  std::vector<uint8_t>(memory.rowBytes * 7, 0));
        // Fills the block with a pattern, so that finding zeros in the next frame proves it was
        // cleared again and not merely left unused.
        std::memset(memory.pixels, 0x5a, memory.rowBytes * 7);
        // Kept only to compare addresses after the frame is gone; it is not read through.
        firstBlock = memory.pixels;
        EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), liveBefore + 1);
        EXPECT_FALSE(InterfaceRef<VF::ICompletionEventVideoFrame>(frame)) << "a CPU frame";
    }
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), liveBefore);
    // The block has moved from live to idle: releasing the frame gave it back to the pool, which
    // keeps it for reuse.
    EXPECT_EQ(VF::FramePool::GetIdleBlockCount(), 1);

    // The next frame of the same size takes the same block, zeroed again.
    FrameRef again = MakeFrame(kPixelFormat_VUYA_4444_15u, 13, 7);
    const Memory memory = MemoryOf(again);
    EXPECT_EQ(memory.pixels, firstBlock);
    EXPECT_EQ(memory.pixels[0], 0);
    // The last byte of the last row, so that a clear covering only part of the block is noticed.
    EXPECT_EQ(memory.pixels[memory.rowBytes * 7 - 1], 0);
    EXPECT_EQ(VF::FramePool::GetIdleBlockCount(), 0);

    std::memset(memory.pixels, 1, memory.rowBytes * 7);
    // Clear makes the state known again even though the pixels were lent out earlier. The pointer
    // obtained before remains valid, because the frame keeps its block.
    InterfaceRef<MF::IVideoFrameClearable>(again)->Clear();
    EXPECT_EQ(InterfaceRef<MF::IVideoFrameClearable>(again)->GetClearState(), MF::kClearState_Clear);
    EXPECT_EQ(memory.pixels[5], 0);
}

TEST(VideoFrame, RefusesWhatItCannotMake)
{
    FrameRef frame;
    EXPECT_EQ(VF::CreateVideoFrame(frame, PixelFormat(4, 0), 4, 4, {}, false, false), VF::kVFResult_UnsupportedFormat);
    EXPECT_EQ(VF::CreateVideoFrame(frame, kPixelFormat_BGRA_4444_8u, -1, 4, {}, false, false),
              VF::kVFResult_InvalidArgument);
    // 2^28 pixels of 16 bytes come to 2^32 bytes, a size that no longer fits in 32 bits. The
    // request must be refused and not wrap round to a small allocation.
    EXPECT_EQ(VF::CreateVideoFrame(frame, kPixelFormat_BGRA_4444_32f, 1 << 28, 1, {}, false, false),
              VF::kVFResult_OutOfMemory);
    // Checked after three different failures: none of them may leave a frame in the output
    // reference.
    EXPECT_FALSE(frame);
    EXPECT_EQ(VF::CreateCustomVideoFrame(frame, kPixelFormat_BGRA_4444_8u, 4, 4, 1, {}, {}),
              VF::kVFResult_InvalidArgument);
    EXPECT_EQ(VF::CreateGPUVideoFrame(frame, 0, kPixelFormat_BGRA_4444_32f, 4, 4, {}, kFieldType_Progressive, {}, {}, 0,
                                      7, 0, nullptr, nullptr, false),
              VF::kVFResult_InvalidArgument);
}

TEST(VideoFrame, SizeOnlyFramesTellASizeAndHaveNoPixels)
{
    FrameRef sized;
    ASSERT_EQ(VF::CreateCustomVideoFrame(sized, kPixelFormat_BGRA_4444_32f, 2000, 1000, 0, {}, {}),
              VF::kVFResult_Success);
    EXPECT_EQ(sized->GetBounds(), (MF::FrameRect{0, 0, 2000, 1000}));
    // The absence of the memory interface is how a caller learns that such a frame has no pixels.
    EXPECT_FALSE(InterfaceRef<VF::IVideoFrameMemoryAccess>(sized));
    EXPECT_FALSE(InterfaceRef<MF::IVideoFrameClearable>(sized));
    FrameRef frame = MakeFrame(kPixelFormat_BGRA_4444_32f, 20, 10);
    EXPECT_EQ(VF::VideoFrameManipulators::CopyFrame(frame, sized, kRenderQuality_High), VF::kVFResult_NoPixels);

    // A vmap can still be made from a frame without pixels; it then reports empty bounds and a
    // null pixel address.
    VmapHand vmap = VF::NewVmapFromVideoFrame(sized);
    TlRect bounds{1, 1, 1, 1};
    VF::vmapGetBounds(vmap, &bounds);
    EXPECT_TRUE(AsRect(bounds).IsEmpty());
    EXPECT_EQ(VF::vmapGetPixels(vmap), nullptr);
    VF::DisposeVmapFromVideoFrame(vmap);
}

TEST(VideoFrame, GPUFramesKnowTheirDeviceAndLiveInMemory)
{
    ASSERT_TRUE(MF::IsGPUAccelerationAvailable());
    FrameRef gpu;
    ASSERT_EQ(VF::CreateGPUVideoFrame(gpu, 3, kPixelFormat_BGRA_4444_32f, 8, 6, PixelAspectRatio(2, 1),
                                      kFieldType_UpperFirst, {5, -5}, {}, 0, 0, 0, nullptr, nullptr, false),
              VF::kVFResult_Success);
    // This interface separates the two kinds of frame: a GPU frame answers for it, while the CPU
    // frame tested earlier does not.
    InterfaceRef<VF::ICompletionEventVideoFrame> device(gpu);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->GetGPUDevice(), 3u);
    EXPECT_EQ(gpu->GetFieldType(), kFieldType_UpperFirst);
    EXPECT_EQ(gpu->GetOrigin(), (MF::FramePoint{5, -5}));

    FrameRef source = PictureFrame(8, 6);
    FrameRef back = MakeFrame(kPixelFormat_BGRA_4444_8u, 8, 6);
    EXPECT_EQ(
        VF::GPUFrameManipulators::CopyFrameRect(source, source->GetBounds(), gpu, gpu->GetBounds(), kRenderQuality_Low),
        VF::kVFResult_Success);
    EXPECT_EQ(VF::VideoFrameManipulators::CopyFrame(gpu, back, kRenderQuality_High), VF::kVFResult_Success);
    // The picture travels from 8 bits to 32-bit float and back at the same size, so every byte has
    // to return unchanged.
    EXPECT_EQ(MaxDifference(source, back), 0);
}

TEST(VideoFrame, RoundTripsThroughEveryFormatWholeAndByFieldAtOddAndEvenHeights)
{
    for (int32_t height : {6, 7})
        for (PixelFormat format : kAllFormats)
        {
            SCOPED_TRACE(testing::Message() << "format " << format.GetCode() << ", height " << height);
            const FrameRef source = PictureFrame(5, height);
            const FrameRef middle = MakeFrame(format, 5, height);
            const FrameRef back = MakeFrame(kPixelFormat_BGRA_4444_8u, 5, height);
            ASSERT_EQ(VF::VideoFrameManipulators::CopyFrame(source, middle, kRenderQuality_High),
                      VF::kVFResult_Success);
            ASSERT_EQ(VF::VideoFrameManipulators::CopyFrame(middle, back, kRenderQuality_High), VF::kVFResult_Success);
            // The middle frame is in the format under test, so the difference measures one
            // conversion into it and one out of it.
            EXPECT_LE(MaxDifference(source, back), ToleranceFor(format));

            // One field at a time, through a fresh frame: after the first field only its rows arrived.
            for (int32_t fieldType : {kFieldType_UpperFirst, kFieldType_LowerFirst})
            {
                // A new frame starts zeroed, so rows that have not been copied yet keep alpha 0
                // and read back as -1.
                const FrameRef fielded = MakeFrame(format, 5, height);
                const FrameRef result = MakeFrame(kPixelFormat_BGRA_4444_8u, 5, height);
                // CopyField takes an index and not a field, so the source's field type decides
                // which rows index 0 stands for.
                source->SetFieldType(static_cast<FieldType>(fieldType));
                ASSERT_EQ(VF::VideoFrameManipulators::CopyField(source, fielded, 0, kRenderQuality_High),
                          VF::kVFResult_Success);
                ASSERT_EQ(VF::VideoFrameManipulators::CopyFrame(fielded, result, kRenderQuality_High),
                          VF::kVFResult_Success);
                const Memory memory = MemoryOf(result);
                const int firstParity = fieldType == kFieldType_UpperFirst ? 0 : 1;
                for (int32_t row = 0; row < height; ++row)
                {
                    const uint8_t* pixel = memory.pixels + VF::MemoryRowOfPictureRow(row, height) * memory.rowBytes;
                    // With height 7 and lower field first, rows 1, 3 and 5 have arrived, while
                    // rows 0, 2, 4 and 6 still read -1.
                    EXPECT_EQ(PictureRowOf(pixel), row % 2 == firstParity ? row : -1) << "picture row " << row;
                }
                // The second field fills the remaining rows without disturbing the first, which
                // the full comparison below confirms.
                ASSERT_EQ(VF::VideoFrameManipulators::CopyField(source, fielded, 1, kRenderQuality_High),
                          VF::kVFResult_Success);
                VF::VideoFrameManipulators::CopyFrame(fielded, result, kRenderQuality_High);
                EXPECT_LE(MaxDifference(source, result), ToleranceFor(format));
            }
            source->SetFieldType(kFieldType_Progressive);
        }
}

TEST(VideoFrame, FieldAddressesFollowTheFieldOrder)
{
    for (int32_t height : {4, 5})
    {
        FrameRef frame = PictureFrame(2, height);
        frame->SetFieldType(kFieldType_LowerFirst);
        InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
        // Neighbouring rows of one field are two stored rows apart.
        EXPECT_EQ(rows->GetFieldRowBytes(), 2 * rows->GetRowBytes());
        // A field's first row is its lowest in memory, so the lower field of a lower-first frame starts at its
        // bottom picture row that is odd.
        const int bottomOdd = (height - 1) % 2 == 1 ? height - 1 : height - 2;
        // At height 4 the bottom odd and even rows are 3 and 2; at height 5 they are 3 and 4.
        // Using both heights shows that parity is counted from the top of the picture and not from
        // the start of memory.
        const int bottomEven = (height - 1) % 2 == 0 ? height - 1 : height - 2;
        EXPECT_EQ(PictureRowOf(rows->GetFirstFieldPixels()), bottomOdd) << height;
        EXPECT_EQ(PictureRowOf(rows->GetSecondFieldPixels()), bottomEven) << height;
    }
    FrameRef single = PictureFrame(2, 1);
    single->SetFieldType(kFieldType_UpperFirst);
    // The only row is picture row 0, which belongs to the upper field. The second field is then
    // empty and has no address.
    EXPECT_EQ(InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess>(single)->GetSecondFieldPixels(), nullptr);
}

TEST(VideoFrame, CopyRectCountsStoredRowsClipsEqualSizesAndScalesInside)
{
    FrameRef source = PictureFrame(4, 4);
    FrameRef destination = MakeFrame(kPixelFormat_ARGB_4444_8u, 4, 4);
    // Stored rows 0..1 are the bottom of the picture; moved up by one and hanging over the top they are cut.
    ASSERT_EQ(VF::VideoFrameManipulators::CopyRect(source, {0, 0, 4, 2}, destination, {0, 3, 4, 5}, kRenderQuality_High,
                                                   VF::kCopyMode_WholeFrame),
              VF::kVFResult_Success);
    FrameRef back = MakeFrame(kPixelFormat_BGRA_4444_8u, 4, 4);
    VF::VideoFrameManipulators::CopyFrame(destination, back, kRenderQuality_High);
    const Memory memory = MemoryOf(back);
    // Stored source row 0, which is picture row 3, went to stored row 3. The second source row
    // would have gone to stored row 4, outside the four rows, and was dropped.
    EXPECT_EQ(PictureRowOf(memory.pixels + 3 * memory.rowBytes), 3) << "the bottom picture row landed on top";
    EXPECT_EQ(PictureRowOf(memory.pixels + 2 * memory.rowBytes), -1);

    // Here the sizes differ, so the copy would have to scale. A scaled copy is not clipped: a
    // destination reaching to row 5 of 4 is refused outright.
    EXPECT_EQ(VF::VideoFrameManipulators::CopyRect(source, {0, 0, 4, 4}, destination, {0, 0, 2, 5}, kRenderQuality_High,
                                                   VF::kCopyMode_WholeFrame),
              VF::kVFResult_OutOfBounds);
    EXPECT_EQ(VF::VideoFrameManipulators::CopyRect(source, {0, 0, 4, 4}, destination, {0, 0, 2, 2}, kRenderQuality_High,
                                                   VF::kCopyMode_WholeFrame),
              VF::kVFResult_Success);
    EXPECT_EQ(VF::VideoFrameManipulators::CopyFrame(source, nullptr, kRenderQuality_High),
              VF::kVFResult_InvalidArgument);
}

TEST(VideoFrame, ColoursBecomePixelsOfTheFormat)
{
    // Sixteen bytes hold one pixel of the widest format, four 32-bit channels.
    uint8_t argb[16];
    ASSERT_EQ(VF::ConvertColorToPixelFormattedData(kPixelFormat_ARGB_4444_8u, 1.0f, 1.0f, 0.5f, 0.0f, argb),
              VF::kVFResult_Success);
    // 0.5 * 255 is 127.5, which is expected to round up to 128.
    EXPECT_EQ(std::vector<uint8_t>(argb, argb + 4), (std::vector<uint8_t>{255, 255, 128, 0}));
    uint8_t vuya[16];
    ASSERT_EQ(VF::GetWhiteForPixelFormat(kPixelFormat_VUYA_4444_8u, vuya), VF::kVFResult_Success);
    // In the order V, U, Y, A, white has neutral chroma of 128 and a luma of 235, the top of video
    // range, while alpha uses the full 255.
    EXPECT_EQ(std::vector<uint8_t>(vuya, vuya + 4), (std::vector<uint8_t>{128, 128, 235, 255}));
    float black[4];
    ASSERT_EQ(VF::GetBlackForPixelFormat(kPixelFormat_BGRA_4444_32f, black), VF::kVFResult_Success);
    EXPECT_EQ(std::vector<float>(black, black + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(VF::GetBlackForPixelFormat(PixelFormat(99, 0), black), VF::kVFResult_UnsupportedFormat);
    EXPECT_EQ(VF::GetBlackForPixelFormat(kPixelFormat_BGRA_4444_8u, nullptr), VF::kVFResult_InvalidArgument);
}

TEST(Vmap, PresentsTheFrameOrOneFieldTopRowFirstAndMapsBack)
{
    for (int32_t height : {6, 7})
        for (FieldType fieldType : {kFieldType_UpperFirst, kFieldType_LowerFirst})
            for (int32_t index : {0, 1})
            {
                SCOPED_TRACE(testing::Message()
                             << "height " << height << ", type " << fieldType << ", field " << index);
                FrameRef frame = PictureFrame(3, height);
                VmapHand whole = VF::NewVmapFromVideoFrame(frame);
                VmapHand field = VF::NewVmapFromVideoFrame(frame, true, fieldType, index);
                ASSERT_NE(field, nullptr);
                EXPECT_EQ(VF::GetVmapHandFrameMapping(field), frame);

                TlRect bounds;
                VF::vmapGetBounds(whole, &bounds);
                EXPECT_EQ(AsRect(bounds), (MF::FrameRect{0, 0, 3, height}));
                // The two records have the same handle size whether they show the frame or one
                // field of it.
                EXPECT_EQ(TlGetHandleSize(reinterpret_cast<TlHandle>(whole)),
                          TlGetHandleSize(reinterpret_cast<TlHandle>(field)))
                    << "a memory handle";
                int32_t first;
                // The handle points to a pointer to the record, so it is dereferenced once to
                // reach the bytes.
                std::memcpy(&first, *reinterpret_cast<void**>(field), 4);
                EXPECT_EQ(first, 0) << "the record starts with its bounds";

                // True for index 0 of an upper-first frame and for index 1 of a lower-first one.
                const bool upper = (index == 0) == (fieldType == kFieldType_UpperFirst);
                VF::vmapGetBounds(field, &bounds);
                EXPECT_EQ(AsRect(bounds).Height(), upper ? (height + 1) / 2 : height / 2);
                const auto* pixels = static_cast<const uint8_t*>(VF::vmapGetPixels(field));
                // The upper field must show picture rows 0, 2, 4 and the lower field 1, 3, 5.
                // Adding the row length to the first address has to move down the picture.
                for (int32_t row = 0; row < AsRect(bounds).Height(); ++row)
                    EXPECT_EQ(PictureRowOf(pixels + static_cast<ptrdiff_t>(row) * VF::vmapGetRowbytes(field)),
                              2 * row + (upper ? 0 : 1));
                const auto* wholePixels = static_cast<const uint8_t*>(VF::vmapGetPixels(whole));
                for (int32_t row = 0; row < height; ++row)
                    EXPECT_EQ(PictureRowOf(wholePixels + static_cast<ptrdiff_t>(row) * VF::vmapGetRowbytes(whole)),
                              row);

                VF::DisposeVmapFromVideoFrame(field);
                VF::DisposeVmapFromVideoFrame(whole);
            }
}

TEST(Vmap, EmptyAndUnknownHandlesAreHarmless)
{
    const size_t handlesBefore = ML::Memory::GetLiveHandleCount();
    // A null frame still yields a real handle, with empty bounds and no frame behind it, so it has
    // to be disposed of like any other.
    VmapHand empty = VF::NewVmapFromVideoFrame(nullptr);
    ASSERT_NE(empty, nullptr);
    // Filled with other values first, so that the empty result shows the call wrote all four
    // sides.
    TlRect bounds{1, 2, 3, 4};
    VF::vmapGetBounds(empty, &bounds);
    EXPECT_EQ(AsRect(bounds), MF::FrameRect{});
    EXPECT_FALSE(VF::GetVmapHandFrameMapping(empty));
    VF::DisposeVmapFromVideoFrame(empty);

    // A handle that was disposed, or never ours, answers nothing and is not released again.
    EXPECT_FALSE(VF::GetVmapHandFrameMapping(empty));
    VF::DisposeVmapFromVideoFrame(empty);
    // Two null pointers on the stack posing as a handle. The calls must recognise that it is not
    // one of theirs and answer null and 0.
    void* foreign[2] = {};
    auto stranger = reinterpret_cast<VmapHand>(foreign);
    EXPECT_EQ(VF::vmapGetPixels(stranger), nullptr);
    EXPECT_EQ(VF::vmapGetRowbytes(stranger), 0);
    VF::DisposeVmapFromVideoFrame(nullptr);
    // Equal counts show that the one handle created was released, and that disposing of it a
    // second time did not take another off the count.
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), handlesBefore);
}

TEST(Vmap, LocksCountAndCopiesConvertBetweenVmaps)
{
    FrameRef source = PictureFrame(4, 5);
    FrameRef destination = MakeFrame(kPixelFormat_VUYA_4444_32f, 4, 5);
    VmapHand from = VF::NewVmapFromVideoFrame(source);
    VmapHand to = VF::NewVmapFromVideoFrame(destination);
    // Locks nest: two locks and one unlock leave a count of 1. The two unlocks further down bring
    // it to 0, where it stays.
    VF::vmapLockPixels(to);
    VF::vmapLockPixels(to);
    VF::vmapUnlockPixels(to);
    EXPECT_EQ(VF::vmapGetLockCount(to), 1);
    VF::vmapUnlockPixels(to);
    VF::vmapUnlockPixels(to);
    EXPECT_EQ(VF::vmapGetLockCount(to), 0) << "an unlock too many does nothing";

    TlRect a, b;
    VF::vmapGetBounds(from, &a);
    VF::vmapGetBounds(to, &b);
    // The destination stores VUYA floats, so this copy also converts, and the check below allows a
    // rounding error of 1.
    ASSERT_EQ(VF::vmapCopy(from, to, &a, &b, 0), VF::kVFResult_Success);
    FrameRef back = MakeFrame(kPixelFormat_BGRA_4444_8u, 4, 5);
    VF::VideoFrameManipulators::CopyFrame(destination, back, kRenderQuality_High);
    EXPECT_LE(MaxDifference(source, back), 1);

    // Reaches past the 4 by 5 frame and also differs in size from the other rectangle, so the copy
    // is refused.
    const TlRect outside{0, 0, 4, 6};
    EXPECT_EQ(VF::vmapCopy(from, to, &outside, &b, 0), VF::kVFResult_OutOfBounds);
    EXPECT_EQ(VF::vmapCopy(from, nullptr, nullptr, nullptr, 0), VF::kVFResult_InvalidArgument);
    VF::DisposeVmapFromVideoFrame(from);
    VF::DisposeVmapFromVideoFrame(to);
}

TEST(VideoFrame, FramesAndVmapsComeAndGoOnManyThreads)
{
    const int64_t liveBefore = VF::FramePool::GetLiveBlockCount();
    std::vector<std::thread> threads;
    threads.reserve(4);
    // Each thread uses a width of its own, 16 to 19, while all of them share the frame pool and
    // the vmap bookkeeping.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
            {
                FrameRef frame;
                VF::CreateVideoFrame(frame, kPixelFormat_BGRA_4444_8u, 16 + t, 8, {}, false, false);
                // Alternates between the two fields; at height 8 each has four rows, so there is
                // always a pixel to write.
                VmapHand vmap = VF::NewVmapFromVideoFrame(frame, true, kFieldType_UpperFirst, i % 2);
                VF::vmapLockPixels(vmap);
                // Writes one pixel of the thread's own frame. Each frame goes at the end of its
                // pass, after the vmap made from it.
                std::memset(VF::vmapGetPixels(vmap), 0xff, 4);
                VF::vmapUnlockPixels(vmap);
                VF::DisposeVmapFromVideoFrame(vmap);
            }
        });
    // All threads must have finished before the count is read, or frames still in use would be
    // included.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), liveBefore);
}

TEST(ColorSpaceUtils, SemanticAutoToneIsOffUntilTurnedOn)
{
    // The switch is global, so this first check holds only if no earlier code in the process left
    // it on.
    EXPECT_FALSE(MF::ColorSpaceUtils::IsSemanticAutoToneEnabled());
    MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(true);
    EXPECT_TRUE(MF::ColorSpaceUtils::IsSemanticAutoToneEnabled());
    // Turned off again at the end, so that later tests find the default.
    MF::ColorSpaceUtils::SetSemanticAutoToneEnabled(false);
    EXPECT_FALSE(MF::ColorSpaceUtils::IsSemanticAutoToneEnabled());
}
