/*
 * Checks the records that present a video frame, or one field of it, as rows counted from the top,
 * and the binding that leads from such a record back to its frame. Records are filled with a
 * marker byte before use, so that bytes the calls must leave alone can be recognised afterwards. A
 * record made from a frame is given up with the matching dispose call, after which it no longer
 * reaches the frame. The lifetime test also reads the frame pool's block count, which is shared by
 * the process and is therefore compared with its starting value.
 */
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/FramePool.h"
#include "Platform/Frames/FrameRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zummediatypes;
using VF::FrameRef;
using zumcore::classref::InterfaceRef;

namespace {

// Not zero, so a byte that a call clears is noticed as well as one it overwrites with a value.
constexpr uint8_t kUntouched = 0xab;

KX_LayerDef MarkedWorld()
{
    KX_LayerDef world;
    std::memset(&world, kUntouched, sizeof world);
    return world;
}

// Samples bytes at both ends of the record that creating or disposing of a world must not write.
// The offsets are raw positions, so a change to the layout of KX_LayerDef has to be matched here.
void ExpectParameterBytesKept(const KX_LayerDef& inWorld)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&inWorld);
    for (size_t i : {0, 7, 8, 15, 112, 116, 119})
        EXPECT_EQ(bytes[i], kUntouched) << "byte " << i;
}

/// A BGRA frame whose blue byte holds each pixel's picture row counted from the top.
FrameRef RowNumberedFrame(PixelFormat inFormat, int32_t inWidth, int32_t inHeight)
{
    FrameRef frame;
    // EXPECT rather than ASSERT, because a GoogleTest ASSERT can only be used in a function
    // returning void.
    EXPECT_EQ(VF::CreateVideoFrame(frame, inFormat, inWidth, inHeight, PixelAspectRatio(10, 11), false, false),
              VF::kVFResult_Success);
    uint8_t* pixels = InterfaceRef<VF::IVideoFrameMemoryAccess>(frame)->GetPixels();
    const int32_t rowBytes = InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess>(frame)->GetRowBytes();
    // Numbering starts at 1 so that the top row differs from the zeroed memory of a new frame.
    // Only the first byte of each row is written.
    for (int32_t row = 0; row < inHeight; ++row)
        pixels[ptrdiff_t{VF::MemoryRowOfPictureRow(row, inHeight)} * rowBytes] = static_cast<uint8_t>(row + 1);
    return frame;
}

} // namespace

TEST(EffectWorld, PresentsTheFrameOrAFieldTopRowFirst)
{
    // An odd height makes the fields unequal: 7 rows split into 4 upper and 3 lower rows, while 6
    // split evenly.
    for (int32_t height : {6, 7})
        for (int32_t index : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "height " << height << ", field " << index);
            FrameRef frame = RowNumberedFrame(kPixelFormat_BGRA_4444_8u, 3, height);
            KX_LayerDef whole = MarkedWorld();
            KX_LayerDef field = MarkedWorld();
            ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &whole, false, kFieldType_Progressive, 0));
            ASSERT_TRUE(VF::NewKX_WorldFromExistingVideoFrame(frame, &field, true, kFieldType_LowerFirst, index));
            ExpectParameterBytesKept(field);
            EXPECT_EQ(whole.height, height);
            EXPECT_EQ(whole.width, 3);
            // Frames store the bottom picture row first. A world that starts at the top must
            // therefore point at the last stored row and step backwards through memory.
            EXPECT_LT(whole.rowbytes, 0);
            EXPECT_EQ(whole.pixel_aspect_num, 10u);
            EXPECT_EQ(whole.pixel_aspect_den, 11u);
            for (int32_t row = 0; row < height; ++row)
                EXPECT_EQ(reinterpret_cast<uint8_t*>(whole.data)[ptrdiff_t{row} * whole.rowbytes], row + 1);

            // A lower-first frame shows its lower field (odd picture rows) first.
            const bool upper = index == 1;
            EXPECT_EQ(field.height, upper ? (height + 1) / 2 : height / 2);
            // Expected bytes are picture row plus one: the upper field reads 1, 3, 5 and the lower
            // field 2, 4, 6.
            for (int32_t row = 0; row < field.height; ++row)
                EXPECT_EQ(reinterpret_cast<uint8_t*>(field.data)[ptrdiff_t{row} * field.rowbytes],
                          2 * row + (upper ? 1 : 2));
            // A world showing a single field still leads back to the whole frame it was made from.
            EXPECT_EQ(VF::GetKXWorldFrameMapping(&field), frame);
            EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&field), kPixelFormat_BGRA_4444_8u);
            VF::DisposeKX_WorldFromVideoFrame(&field);
            VF::DisposeKX_WorldFromVideoFrame(&whole);
        }
}

TEST(EffectWorld, TheBindingSurvivesACopyOfTheRecordAndEndsOnce)
{
    VF::FramePool::Trim();
    const int64_t liveBefore = VF::FramePool::GetLiveBlockCount();
    KX_LayerDef world = MarkedWorld();
    ASSERT_TRUE(VF::NewKX_WorldWithNewVideoFrame(5, 4, kPixelFormat_BGRA_4444_15u, kPixelAspectRatio_Unknown, &world));
    ExpectParameterBytesKept(world);
    EXPECT_EQ(world.world_flags >> KX_WorldFlag_DEPTH_SHIFT, uint32_t(KX_WorldDepth_16));
    EXPECT_EQ(world.pixel_aspect_den, 0u) << "no ratio";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(world.data)[0], 0) << "new worlds are zeroed";

    KX_LayerDef copy;
    // A plain byte copy must still find the frame, so the binding cannot depend on the address of
    // the record.
    std::memcpy(&copy, &world, sizeof world);
    // This reference keeps the frame alive after the binding ends, which explains the count of one
    // extra live block further down.
    FrameRef frame = VF::GetKXWorldFrameMapping(&copy);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetBounds(), (MF::FrameRect{0, 0, 5, 4}));
    EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&copy), kPixelFormat_BGRA_4444_15u);

    // Ends the binding for both records, but clears the data pointer only in the one passed in.
    // The original keeps its old pointer value.
    VF::DisposeKX_WorldFromVideoFrame(&copy);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_FALSE(VF::GetKXWorldFrameMapping(&world)) << "the original reaches nothing any more";
    VF::DisposeKX_WorldFromVideoFrame(&world);
    EXPECT_NE(world.data, nullptr) << "a released binding is left alone";
    VF::DisposeKX_WorldFromVideoFrame(nullptr);

    // A record holding nothing but marker bytes was never bound, so looking it up finds no frame
    // and disposing of it must write nothing.
    KX_LayerDef stranger = MarkedWorld();
    EXPECT_FALSE(VF::GetKXWorldFrameMapping(&stranger));
    EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&stranger), kPixelFormat_Invalid);
    VF::DisposeKX_WorldFromVideoFrame(&stranger);
    ExpectParameterBytesKept(stranger);

    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), liveBefore + 1) << "our own reference still holds the frame";
    frame.Reset();
    EXPECT_EQ(VF::FramePool::GetLiveBlockCount(), liveBefore) << "released with the world";
}

TEST(EffectWorld, RefusesFramesWithoutPixels)
{
    KX_LayerDef world = MarkedWorld();
    FrameRef sized;
    VF::CreateCustomVideoFrame(sized, kPixelFormat_BGRA_4444_8u, 4, 4, 0, {}, {});
    // The custom frame has a size and a format but no pixel memory to point a world at.
    EXPECT_FALSE(VF::NewKX_WorldFromExistingVideoFrame(sized, &world, false, kFieldType_Progressive, 0));
    EXPECT_FALSE(VF::NewKX_WorldFromExistingVideoFrame(nullptr, &world, false, kFieldType_Progressive, 0));
    EXPECT_FALSE(VF::NewKX_WorldWithNewVideoFrame(0, 4, kPixelFormat_BGRA_4444_8u, {}, &world));
    EXPECT_FALSE(VF::NewKX_WorldWithNewVideoFrame(4, 4, PixelFormat(77, 0), {}, &world));
}

TEST(EffectWorld, GPUWorldsReachTheirFrameOnly)
{
    FrameRef gpu;
    ASSERT_EQ(VF::CreateGPUVideoFrame(gpu, 1, kPixelFormat_BGRA_4444_32f, 6, 2, {}, kFieldType_Progressive, {}, {}, 0,
                                      0, 0, nullptr, nullptr, false),
              VF::kVFResult_Success);
    KX_LayerDef world = MarkedWorld();
    ASSERT_EQ(VF::InitEffectWorldGPU(gpu, &world), VF::kVFResult_Success);
    ExpectParameterBytesKept(world);
    // A GPU world offers no address for its pixels. It carries gpu_frame instead, and the frame
    // itself is found through the mapping.
    EXPECT_EQ(world.data, nullptr);
    EXPECT_NE(world.gpu_frame, nullptr);
    EXPECT_EQ(world.width, 6);
    EXPECT_EQ(world.world_flags >> KX_WorldFlag_DEPTH_SHIFT, uint32_t(KX_WorldDepth_32));
    EXPECT_EQ(VF::GetKXWorldFrameMapping(&world), gpu);
    VF::DispposeEffectWorldGPU(&world);
    EXPECT_EQ(world.gpu_frame, nullptr);

    FrameRef cpu;
    VF::CreateVideoFrame(cpu, kPixelFormat_BGRA_4444_32f, 6, 2, {}, false, false);
    // The record is free again after the disposal above; the refusal comes from the frame being a
    // CPU frame.
    EXPECT_EQ(VF::InitEffectWorldGPU(cpu, &world), VF::kVFResult_InvalidArgument);
}
