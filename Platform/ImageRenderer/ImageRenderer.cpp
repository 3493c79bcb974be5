/*
 * Converts, scales, deinterlaces and fills blocks of pixels, looking up a PixelCodec for each
 * format and walking rows by signed stride. Conversion works a row at a time and passes through
 * float RGBA only when no direct byte path fits; scaling decodes the whole source into a float
 * image first. Filling reuses the conversion for its one pixel, and deinterlacing works on the
 * stored channel values without decoding them. Arguments are checked before pixels are touched,
 * and failures come back as result codes.
 */
#include "Platform/ImageRenderer/ImageRenderer.h"

#include "Platform/ImageRenderer/PixelCodec.h"
#include "Platform/ImageRenderer/RowKernels.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

using IR::detail::FindCodec;
using IR::detail::PixelCodec;
using IR::detail::RGBA;
using IR::detail::RowAddress;

namespace {

using namespace zummediatypes;

// Holds the same formats as kCodecs in PixelCodec.cpp, and the two must change together. A format
// missing here maps to kIRPixelFormat_Invalid even if it has a codec; one missing there gets a
// code that FindCodec does not find.
const std::array kKnownFormats{
    kPixelFormat_BGRA_4444_8u,     kPixelFormat_ARGB_4444_8u,      kPixelFormat_VUYA_4444_8u,
    kPixelFormat_VUYA_4444_8u_709, kPixelFormat_BGRA_4444_15u,     kPixelFormat_ARGB_4444_15u,
    kPixelFormat_VUYA_4444_15u,    kPixelFormat_BGRA_4444_32f,     kPixelFormat_ARGB_4444_32f,
    kPixelFormat_VUYA_4444_32f,    kPixelFormat_VUYA_4444_32f_709,
};

// A null address is accepted only for a block with no pixels; negative sizes are refused.
bool IsBlock(const void* inPixels, int32_t inWidth, int32_t inHeight)
{
    return inWidth >= 0 && inHeight >= 0 && (inPixels || inWidth == 0 || inHeight == 0);
}

bool IsDraft(int32_t inQuality)
{
    return inQuality <= kRenderQuality_Low;
}

// One buffer per thread, which grows to the widest row asked for and does not shrink. Its contents
// are left over from earlier rows, so a caller must fill the pixels before reading them. Growing
// can throw std::bad_alloc and invalidates pointers taken from an earlier call on the same thread.
std::vector<RGBA>& RowScratch(size_t inWidth)
{
    thread_local std::vector<RGBA> sRow;
    if (sRow.size() < inWidth)
        sRow.resize(inWidth);
    return sRow;
}

// 8-bit BGRA and ARGB hold the same channels in reverse byte order.
bool IsByteReversal(IRPixelFormat inA, IRPixelFormat inB)
{
    const IRPixelFormat bgra = kPixelFormat_BGRA_4444_8u.GetCode();
    const IRPixelFormat argb = kPixelFormat_ARGB_4444_8u.GetCode();
    return (inA == bgra && inB == argb) || (inA == argb && inB == bgra);
}

// The image's own size decides how much is read, so it must be allocated at the size of the source
// block beforehand.
void DecodeBlock(const PixelCodec& inCodec, const void* inPixels, int32_t inRowBytes, cv::Mat& outImage)
{
    for (int32_t y = 0; y < outImage.rows; ++y)
        inCodec.decode(RowAddress(inPixels, inRowBytes, y), outImage.ptr<RGBA>(y), outImage.cols);
}

void EncodeBlock(const PixelCodec& inCodec, const cv::Mat& inImage, void* outPixels, int32_t inRowBytes,
                 int32_t inWidth, int32_t inHeight)
{
    for (int32_t y = 0; y < inHeight; ++y)
        inCodec.encode(inImage.ptr<RGBA>(y), RowAddress(outPixels, inRowBytes, y), inWidth);
}

// Weights the colours by alpha so that resampling does not bleed the colour of transparent pixels
// into visible ones. Averaging opaque red (1, 0, 0, 1) with transparent green (0, 1, 0, 0) then
// gives (0.5, 0, 0, 0.5), which Unpremultiply turns into red at half alpha. Index 3 is alpha
// because the codecs fill RGBA in the order red, green, blue, alpha.
void Premultiply(cv::Mat& ioImage)
{
    ioImage.forEach<cv::Vec4f>([](cv::Vec4f& pixel, const int*) {
        pixel[0] *= pixel[3];
        pixel[1] *= pixel[3];
        pixel[2] *= pixel[3];
    });
}

void Unpremultiply(cv::Mat& ioImage)
{
    ioImage.forEach<cv::Vec4f>([](cv::Vec4f& pixel, const int*) {
        // Cubic resampling can overshoot, so alpha is brought back into 0 to 1 before it is used
        // as a divisor. Where it ends at 0 the colour becomes black, avoiding a division by zero.
        const float alpha = std::clamp(pixel[3], 0.0f, 1.0f);
        const float scale = alpha > 0.0f ? 1.0f / alpha : 0.0f;
        pixel = {pixel[0] * scale, pixel[1] * scale, pixel[2] * scale, alpha};
    });
}

template <class T>
void AverageRows(const uint8_t* inA, const uint8_t* inB, uint8_t* outRow, int32_t inValues)
{
    for (int32_t i = 0; i < inValues; ++i)
    {
        T a, b, mean;
        // Copying through memcpy lets the rows have any alignment.
        std::memcpy(&a, inA + i * sizeof(T), sizeof(T));
        std::memcpy(&b, inB + i * sizeof(T), sizeof(T));
        if constexpr (std::is_floating_point_v<T>)
            mean = (a + b) * 0.5f;
        else
            mean = static_cast<T>((a + b + 1) / 2);
        std::memcpy(outRow + i * sizeof(T), &mean, sizeof(T));
    }
}

// Picks the element type for the raw rows. Four channels per pixel make 4 * inWidth values, and
// the order of the channels does not matter because each is averaged with its own counterpart.
void AverageRows(IR::detail::ChannelType inType, const uint8_t* inA, const uint8_t* inB, uint8_t* outRow,
                 int32_t inWidth)
{
    switch (inType)
    {
    case IR::detail::ChannelType::U8: AverageRows<uint8_t>(inA, inB, outRow, 4 * inWidth); break;
    case IR::detail::ChannelType::U15: AverageRows<uint16_t>(inA, inB, outRow, 4 * inWidth); break;
    case IR::detail::ChannelType::F32: AverageRows<float>(inA, inB, outRow, 4 * inWidth); break;
    }
}

} // namespace

IRPixelFormat IR_ZUMPixelFormatToIRPixelFormat(zummediatypes::PixelFormat inFormat)
{
    // Compares the whole format, not just its code, before handing the code out.
    const bool known = std::find(kKnownFormats.begin(), kKnownFormats.end(), inFormat) != kKnownFormats.end();
    return known ? inFormat.GetCode() : kIRPixelFormat_Invalid;
}

int32_t IR_GetBytesPerPixel(IRPixelFormat inFormat)
{
    const PixelCodec* codec = FindCodec(inFormat);
    return codec ? codec->bytesPerPixel : 0;
}

void* IR_ClipBufferToRect(void* inPixels, int32_t inRowBytes, IRPixelFormat inFormat, int32_t inLeft, int32_t inTop)
{
    // An unknown format has 0 bytes per pixel, so inLeft then has no effect. The product is formed
    // at pointer width, and nothing checks that the position lies inside the block.
    return RowAddress(inPixels, inRowBytes, inTop) + static_cast<intptr_t>(inLeft) * IR_GetBytesPerPixel(inFormat);
}

int32_t IR_Convert(const void* inSource, int32_t inSourceRowBytes, IRPixelFormat inSourceFormat, void* outDestination,
                   int32_t inDestinationRowBytes, IRPixelFormat inDestinationFormat, int32_t inWidth, int32_t inHeight,
                   int32_t)
{
    const PixelCodec* from = FindCodec(inSourceFormat);
    const PixelCodec* to = FindCodec(inDestinationFormat);
    if (!from || !to)
        return kIRResult_UnsupportedFormat;
    if (!IsBlock(inSource, inWidth, inHeight) || !IsBlock(outDestination, inWidth, inHeight))
        return kIRResult_BadArgument;
    if (inWidth == 0 || inHeight == 0)
        return kIRResult_Ok;
    try
    {
        for (int32_t y = 0; y < inHeight; ++y)
        {
            const uint8_t* source = RowAddress(inSource, inSourceRowBytes, y);
            uint8_t* destination = RowAddress(outDestination, inDestinationRowBytes, y);
            // Codecs come from one table, so equal pointers mean equal formats. memmove permits
            // source and destination to be the same row.
            if (from == to)
                std::memmove(destination, source, static_cast<size_t>(inWidth) * from->bytesPerPixel);
            else if (IsByteReversal(from->code, to->code))
                IR::detail::ReverseBytesRow(source, destination, static_cast<size_t>(inWidth));
            else
            {
                // The row is decoded completely before any of it is encoded, so converting a row
                // onto itself does not overwrite pixels still to be read.
                std::vector<RGBA>& row = RowScratch(inWidth);
                from->decode(source, row.data(), inWidth);
                to->encode(row.data(), destination, inWidth);
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        return kIRResult_OutOfMemory;
    }
    return kIRResult_Ok;
}

int32_t IR_ScaleConvert(const void* inSource, int32_t inSourceRowBytes, IRPixelFormat inSourceFormat,
                        int32_t inSourceWidth, int32_t inSourceHeight, void* outDestination,
                        int32_t inDestinationRowBytes, IRPixelFormat inDestinationFormat, int32_t inDestinationWidth,
                        int32_t inDestinationHeight, int32_t inQuality)
{
    if (inSourceWidth == inDestinationWidth && inSourceHeight == inDestinationHeight)
        return IR_Convert(inSource, inSourceRowBytes, inSourceFormat, outDestination, inDestinationRowBytes,
                          inDestinationFormat, inSourceWidth, inSourceHeight, inQuality);
    const PixelCodec* from = FindCodec(inSourceFormat);
    const PixelCodec* to = FindCodec(inDestinationFormat);
    if (!from || !to)
        return kIRResult_UnsupportedFormat;
    if (!IsBlock(inSource, inSourceWidth, inSourceHeight) ||
        !IsBlock(outDestination, inDestinationWidth, inDestinationHeight))
        return kIRResult_BadArgument;
    // An empty destination succeeds whatever the source size. The source is tested afterwards,
    // because an empty one offers nothing to sample for a destination that has pixels.
    if (inDestinationWidth == 0 || inDestinationHeight == 0)
        return kIRResult_Ok;
    if (inSourceWidth == 0 || inSourceHeight == 0)
        return kIRResult_BadArgument;
    IR::detail::UseCallerThreadsOnly();
    try
    {
        // The whole source is read before the first destination row is written, so the two may overlap.
        cv::Mat source(inSourceHeight, inSourceWidth, CV_32FC4);
        DecodeBlock(*from, inSource, inSourceRowBytes, source);
        Premultiply(source);
        // Area averaging is used only if neither side grows. 1920x1080 to 1280x1080 qualifies;
        // 1920x1080 to 1280x1440 does not and is interpolated, linearly for a draft and cubically
        // otherwise.
        const bool shrinks = inDestinationWidth <= inSourceWidth && inDestinationHeight <= inSourceHeight;
        const int interpolation = shrinks ? cv::INTER_AREA : IsDraft(inQuality) ? cv::INTER_LINEAR : cv::INTER_CUBIC;
        cv::Mat scaled;
        cv::resize(source, scaled, cv::Size(inDestinationWidth, inDestinationHeight), 0, 0, interpolation);
        Unpremultiply(scaled);
        EncodeBlock(*to, scaled, outDestination, inDestinationRowBytes, inDestinationWidth, inDestinationHeight);
    }
    catch (const std::bad_alloc&)
    {
        return kIRResult_OutOfMemory;
    }
    catch (const cv::Exception&)
    {
        return kIRResult_OutOfMemory;
    }
    return kIRResult_Ok;
}

int32_t IR_Deinterlace(void* ioPixels, int32_t inRowBytes, IRPixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                       int32_t inFieldToKeep, int32_t inQuality)
{
    const PixelCodec* codec = FindCodec(inFormat);
    if (!codec)
        return kIRResult_UnsupportedFormat;
    if (!IsBlock(ioPixels, inWidth, inHeight) || (inFieldToKeep != 0 && inFieldToKeep != 1))
        return kIRResult_BadArgument;
    if (inWidth == 0)
        return kIRResult_Ok;
    const size_t rowSize = static_cast<size_t>(inWidth) * codec->bytesPerPixel;
    // Starts at the first row of the field to replace: keeping field 0 rewrites rows 1, 3, 5 and
    // so on. The rows above and below each of these belong to the kept field and are not written
    // here, so working in place is sound.
    for (int32_t y = 1 - inFieldToKeep; y < inHeight; y += 2)
    {
        uint8_t* row = RowAddress(ioPixels, inRowBytes, y);
        const bool hasAbove = y > 0;
        const bool hasBelow = y + 1 < inHeight;
        if (hasAbove && hasBelow && !IsDraft(inQuality))
            AverageRows(codec->channelType, row - inRowBytes, row + inRowBytes, row, inWidth);
        else if (hasAbove || hasBelow)
            std::memcpy(row, hasAbove ? row - inRowBytes : row + inRowBytes, rowSize);
    }
    return kIRResult_Ok;
}

int32_t IR_FillWithColor(void* outPixels, int32_t inRowBytes, int32_t inWidth, int32_t inHeight, IRPixelFormat inFormat,
                         const void* inColor, IRPixelFormat inColorFormat)
{
    const PixelCodec* codec = FindCodec(inFormat);
    if (!codec || !FindCodec(inColorFormat))
        return kIRResult_UnsupportedFormat;
    if (!inColor || !IsBlock(outPixels, inWidth, inHeight))
        return kIRResult_BadArgument;
    if (inWidth == 0 || inHeight == 0)
        return kIRResult_Ok;
    // Sixteen bytes hold the largest pixel, four float channels. The strides of 0 below do no harm
    // because only row 0 is converted.
    alignas(16) uint8_t pixel[16];
    const int32_t converted = IR_Convert(inColor, 0, inColorFormat, pixel, 0, inFormat, 1, 1, kRenderQuality_High);
    if (converted != kIRResult_Ok)
        return converted;
    const int32_t bytes = codec->bytesPerPixel;
    for (int32_t y = 0; y < inHeight; ++y)
    {
        uint8_t* row = RowAddress(outPixels, inRowBytes, y);
        // Row 0 is built pixel by pixel and must come first, since the other rows are copied from
        // it. outPixels is the address of row 0 for a negative stride too.
        if (y == 0)
            for (int32_t x = 0; x < inWidth; ++x)
                std::memcpy(row + ptrdiff_t{x} * bytes, pixel, bytes);
        else
            std::memcpy(row, outPixels, static_cast<size_t>(inWidth) * bytes);
    }
    return kIRResult_Ok;
}
