/*
 * Copies, converts and scales pixels between frames on the CPU through the image renderer. Frame
 * copies all end in CopyRect, which reads both frames' memory, narrows each rectangle to the rows
 * its copy mode takes, then converts one to one when the sizes match or scales when they differ.
 * CopyFrame, CopyField and the GPU entry point only choose the rectangles and the mode. The colour
 * functions push a single float pixel through the same renderer. Rectangles count rows in stored
 * order, so their top is the lowest row of the picture they cover.
 */
#include "Platform/Frames/FrameRows.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/ImageRenderer/ImageRenderer.h"

#include <algorithm>

namespace VF {
namespace {

using namespace zummediatypes;

/// A frame's pixel memory, or no pixels at all.
struct FrameMemory
{
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    IRPixelFormat format = kIRPixelFormat_Invalid;
};

FrameMemory MemoryOf(const FrameRef& inFrame)
{
    zumcore::classref::InterfaceRef<IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    if (!memory || !rows)
        return {};
    const MF::FrameRect bounds = inFrame->GetBounds();
    // Asking a MemoryFrame for its pixels sets its clear state to unknown, so a copy does this to
    // the source as well as the destination.
    return {memory->GetPixels(), rows->GetRowBytes(), bounds.Width(), bounds.Height(),
            IR_ZUMPixelFormatToIRPixelFormat(inFrame->GetPixelFormat())};
}

/// The rows of inRect (stored order) that a copy mode takes, as a block of the renderer.
struct Block
{
    uint8_t* pixels = nullptr;
    // Distance between the rows taken, so twice the frame's own row distance when the block is a
    // field.
    int32_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Block BlockOf(const FrameMemory& inMemory, const MF::FrameRect& inRect, int32_t inCopyMode)
{
    const int32_t bytesPerPixel = IR_GetBytesPerPixel(inMemory.format);
    int32_t first = inRect.top;
    int32_t step = 1;
    int32_t count = inRect.Height();
    if (inCopyMode == kCopyMode_UpperField || inCopyMode == kCopyMode_LowerField)
    {
        const Field field = inCopyMode == kCopyMode_UpperField ? Field::Upper : Field::Lower;
        // The rectangle may begin on a row of the other field; the next row then belongs to the
        // wanted one.
        if (!IsRowOfField(first, field, inMemory.height))
            ++first;
        step = 2;
        // Rounds up so that the last row counts. In a frame 5 rows high, rows 0 to 4 hold upper
        // rows 0, 2 and 4, (5 - 0 + 1) / 2 = 3, and lower rows 1 and 3, (5 - 1 + 1) / 2 = 2. A
        // one-row rectangle on the other field gives 0.
        count = first < inRect.bottom ? (inRect.bottom - first + 1) / 2 : 0;
    }
    // Widened before multiplying, so the byte offset of a row in a large frame does not overflow
    // 32 bits.
    uint8_t* start = inMemory.pixels + static_cast<intptr_t>(first) * inMemory.rowBytes +
                     static_cast<intptr_t>(inRect.left) * bytesPerPixel;
    return {start, step * inMemory.rowBytes, inRect.Width(), count};
}

bool Inside(const MF::FrameRect& inRect, const FrameMemory& inMemory)
{
    return inRect.left >= 0 && inRect.top >= 0 && inRect.right <= inMemory.width && inRect.bottom <= inMemory.height;
}

/// Clips two rectangles of equal size to their frames, cutting both by the same amounts.
bool ClipTogether(MF::FrameRect& ioSource, const FrameMemory& inSource, MF::FrameRect& ioDestination,
                  const FrameMemory& inDestination)
{
    // Each cut is the larger overhang of the two rectangles, which keeps their sizes equal and
    // their pixels paired. With a source left of -2 and a destination left of -5 the cut is 5: the
    // source then starts at 3 and the destination at 0.
    const int32_t cutLeft = std::max({0, -ioSource.left, -ioDestination.left});
    const int32_t cutTop = std::max({0, -ioSource.top, -ioDestination.top});
    const int32_t cutRight = std::max({0, ioSource.right - inSource.width, ioDestination.right - inDestination.width});
    const int32_t cutBottom =
        std::max({0, ioSource.bottom - inSource.height, ioDestination.bottom - inDestination.height});
    for (MF::FrameRect* rect : {&ioSource, &ioDestination})
        *rect = {rect->left + cutLeft, rect->top + cutTop, rect->right - cutRight, rect->bottom - cutBottom};
    // Both rectangles still have the same size, so testing one answers for both.
    return !ioSource.IsEmpty();
}

int32_t Result(int32_t inRendererResult)
{
    switch (inRendererResult)
    {
    case kIRResult_Ok: return kVFResult_Success;
    case kIRResult_UnsupportedFormat: return kVFResult_UnsupportedFormat;
    case kIRResult_OutOfMemory: return kVFResult_OutOfMemory;
    // Renderer codes not listed above also end up here as an invalid argument.
    default: return kVFResult_InvalidArgument;
    }
}

int32_t Pixel(PixelFormat inFormat, float inAlpha, float inRed, float inGreen, float inBlue, void* outPixel)
{
    const IRPixelFormat format = IR_ZUMPixelFormatToIRPixelFormat(inFormat);
    if (format == kIRPixelFormat_Invalid)
        return kVFResult_UnsupportedFormat;
    if (!outPixel)
        return kVFResult_InvalidArgument;
    // Channels go in the memory order of the BGRA format, not in the order of the parameters. The
    // block is one pixel, with no second row to reach, so both row distances are 0.
    const float bgra[4] = {inBlue, inGreen, inRed, inAlpha};
    return Result(
        IR_Convert(bgra, 0, kPixelFormat_BGRA_4444_32f.GetCode(), outPixel, 0, format, 1, 1, kRenderQuality_High));
}

} // namespace

int32_t VideoFrameManipulators::CopyRect(const FrameRef& inSource, const MF::FrameRect& inSourceRect,
                                         const FrameRef& inDestination, const MF::FrameRect& inDestinationRect,
                                         RenderQuality inQuality, int32_t inCopyMode,
                                         const color::ColorManagementSettings&)
{
    if (!inSource || !inDestination)
        return kVFResult_InvalidArgument;
    const FrameMemory source = MemoryOf(inSource);
    const FrameMemory destination = MemoryOf(inDestination);
    // Checked ahead of the rectangles, so a frame of zero size reports kVFResult_NoPixels even
    // where nothing would be copied.
    if (!source.pixels || !destination.pixels)
        return kVFResult_NoPixels;
    if (source.format == kIRPixelFormat_Invalid || destination.format == kIRPixelFormat_Invalid)
        return kVFResult_UnsupportedFormat;
    MF::FrameRect from = inSourceRect;
    MF::FrameRect to = inDestinationRect;
    if (from.IsEmpty() || to.IsEmpty())
        return kVFResult_Success;
    // Equal sizes may hang over the edges and are clipped; a copy that is clipped away entirely
    // still counts as success.
    if (from.Width() == to.Width() && from.Height() == to.Height())
    {
        if (!ClipTogether(from, source, to, destination))
            return kVFResult_Success;
        // In frames 5 rows high, the upper field of source rows 0 to 2 has two rows (0 and 2), but
        // that of destination rows 1 to 3 has one (2), so one row is copied.
        Block read = BlockOf(source, from, inCopyMode);
        Block write = BlockOf(destination, to, inCopyMode);
        // Offset fields may differ by a row; the copy stays one to one.
        const int32_t rows = std::min(read.height, write.height);
        return Result(IR_Convert(read.pixels, read.rowBytes, source.format, write.pixels, write.rowBytes,
                                 destination.format, read.width, rows, inQuality));
    }
    // Clipping would change the scale between the two rectangles, so a scaled copy that reaches
    // outside either frame is refused as a whole.
    if (!Inside(from, source) || !Inside(to, destination))
        return kVFResult_OutOfBounds;
    const Block read = BlockOf(source, from, inCopyMode);
    const Block write = BlockOf(destination, to, inCopyMode);
    // In a field mode the heights are the fields' own row counts, so a field is scaled as a
    // picture of its own.
    return Result(IR_ScaleConvert(read.pixels, read.rowBytes, source.format, read.width, read.height, write.pixels,
                                  write.rowBytes, destination.format, write.width, write.height, inQuality));
}

int32_t VideoFrameManipulators::CopyFrame(const FrameRef& inSource, const FrameRef& inDestination,
                                          RenderQuality inQuality, const color::ColorManagementSettings& inSettings)
{
    if (!inSource || !inDestination)
        return kVFResult_InvalidArgument;
    // Frames of different sizes are therefore scaled to fill the destination. The null check above
    // must come first, because GetBounds is called while the arguments are built.
    return CopyRect(inSource, inSource->GetBounds(), inDestination, inDestination->GetBounds(), inQuality,
                    kCopyMode_WholeFrame, inSettings);
}

int32_t VideoFrameManipulators::CopyField(const FrameRef& inSource, const FrameRef& inDestination, int32_t inFieldIndex,
                                          RenderQuality inQuality)
{
    if (!inSource || !inDestination || (inFieldIndex != 0 && inFieldIndex != 1))
        return kVFResult_InvalidArgument;
    // The source's field type alone decides which field the index means, and the same field is
    // written in the destination. Index 0 of a lower-first source copies lower rows to lower rows,
    // whatever the destination's own field type.
    const Field field = FieldOfIndex(inSource->GetFieldType(), inFieldIndex);
    return CopyRect(inSource, inSource->GetBounds(), inDestination, inDestination->GetBounds(), inQuality,
                    field == Field::Upper ? kCopyMode_UpperField : kCopyMode_LowerField);
}

int32_t GPUFrameManipulators::CopyFrameRect(const FrameRef& inSource, const MF::FrameRect& inSourceRect,
                                            const FrameRef& inDestination, const MF::FrameRect& inDestinationRect,
                                            RenderQuality inQuality)
{
    // The CPU path serves here because a GPUFrame is a MemoryFrame and answers the same memory
    // interfaces.
    return VideoFrameManipulators::CopyRect(inSource, inSourceRect, inDestination, inDestinationRect, inQuality,
                                            kCopyMode_WholeFrame);
}

int32_t ConvertColorToPixelFormattedData(PixelFormat inFormat, float inAlpha, float inRed, float inGreen, float inBlue,
                                         void* outPixel)
{
    return Pixel(inFormat, inAlpha, inRed, inGreen, inBlue, outPixel);
}

int32_t GetBlackForPixelFormat(PixelFormat inFormat, void* outPixel)
{
    // Alpha is 1, so the black is opaque rather than an all-zero pixel.
    return Pixel(inFormat, 1.0f, 0.0f, 0.0f, 0.0f, outPixel);
}

int32_t GetWhiteForPixelFormat(PixelFormat inFormat, void* outPixel)
{
    return Pixel(inFormat, 1.0f, 1.0f, 1.0f, 1.0f, outPixel);
}

} // namespace VF
