/*
 * Blurs pixel blocks through OpenCV. The box blur filters 8-bit pixels directly in the caller's
 * memory through a cv::Mat header that owns nothing, while the Gaussian blur decodes the source to
 * float RGBA, filters it and encodes the result into the destination format. Both check their
 * arguments first, restrict OpenCV to the calling thread, and turn exceptions from allocation or
 * OpenCV into kIRResult_OutOfMemory.
 */
#include "Platform/ImageRenderer/ImageRenderer.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/ImageRenderer/PixelCodec.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <new>

using IR::detail::FindCodec;
using IR::detail::PixelCodec;
using IR::detail::RGBA;
using IR::detail::RowAddress;
using zumcore::utility::FloatToInt;

namespace {

// OpenCV wants rows that ascend in memory; a block that walks backward is the same rows seen from its last one,
// and a blur does not care which way round it reads them.
cv::Mat WrapBlock(void* inPixels, int32_t inRowBytes, int32_t inWidth, int32_t inHeight, int inType)
{
    // With a negative stride the last row has the lowest address, so the matrix starts there and
    // steps by the positive distance. For -400 and 3 rows it starts 800 bytes below inPixels with
    // a step of 400. Widening to 64 bits before negating keeps the most negative int32_t from
    // overflowing.
    if (inRowBytes < 0)
        return cv::Mat(inHeight, inWidth, inType, RowAddress(inPixels, inRowBytes, inHeight - 1),
                       static_cast<size_t>(-static_cast<int64_t>(inRowBytes)));
    return cv::Mat(inHeight, inWidth, inType, inPixels, static_cast<size_t>(inRowBytes));
}

// Taps of a Gaussian that reaches inRadius on either side with a standard deviation of a third of it.
cv::Mat GaussianTaps(double inRadius)
{
    // A radius of 2.5 reaches 3 pixels, giving 7 taps with a deviation of about 0.83. Zero or less
    // yields the single tap 1, which leaves that direction unchanged.
    const int reach = inRadius > 0 ? FloatToInt<int>(std::ceil(inRadius)) : 0;
    if (reach == 0)
        return cv::Mat::ones(1, 1, CV_32F);
    return cv::getGaussianKernel(2 * reach + 1, inRadius / 3.0, CV_32F);
}

} // namespace

int32_t IR_BoxBlur(int32_t inPasses, IR_BlurRadii inRadii, uint32_t inFlags, void*, void* ioPixels, int32_t inRowBytes,
                   int32_t inWidth, int32_t inHeight)
{
    if (inWidth < 0 || inHeight < 0 || (!ioPixels && inWidth > 0 && inHeight > 0))
        return kIRResult_BadArgument;
    const bool alongRows = (inFlags & kIRBoxBlur_Horizontal) != 0;
    // Rounds half up: 2.4 reaches 2 pixels, a box of 5, and 0.5 reaches 1. Anything below 0.5
    // reaches 0 and returns Ok with the pixels untouched.
    const int reach = FloatToInt<int>(std::floor((alongRows ? inRadii.x : inRadii.y) + 0.5));
    if (inPasses <= 0 || reach <= 0 || inWidth == 0 || inHeight == 0)
        return kIRResult_Ok;
    IR::detail::UseCallerThreadsOnly();
    try
    {
        cv::Mat block = WrapBlock(ioPixels, inRowBytes, inWidth, inHeight, CV_8UC4);
        const cv::Size box = alongRows ? cv::Size(2 * reach + 1, 1) : cv::Size(1, 2 * reach + 1);
        cv::Mat pass;
        for (int32_t i = 0; i < inPasses; ++i)
        {
            cv::blur(block, pass, box, cv::Point(-1, -1), cv::BORDER_REPLICATE);
            // The size and type match, so copyTo writes into the caller's pixels instead of
            // allocating, and the next pass reads this one's result.
            pass.copyTo(block);
        }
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

int32_t IR_GaussianBlur(const void* inSource, int32_t inSourceRowBytes, int32_t inSourceWidth, int32_t inSourceHeight,
                        IRPixelFormat inSourceFormat, void* outDestination, int32_t inDestinationRowBytes,
                        int32_t inDestinationWidth, int32_t inDestinationHeight, IRPixelFormat inDestinationFormat,
                        double inRadiusX, double inRadiusY, bool inRepeatEdges, bool inKeepAlpha, uint32_t inDirections,
                        int32_t)
{
    const PixelCodec* from = FindCodec(inSourceFormat);
    const PixelCodec* to = FindCodec(inDestinationFormat);
    if (!from || !to)
        return kIRResult_UnsupportedFormat;
    if (inSourceWidth < 0 || inSourceHeight < 0 || inDestinationWidth < 0 || inDestinationHeight < 0 ||
        (!inSource && inSourceWidth > 0 && inSourceHeight > 0) ||
        (!outDestination && inDestinationWidth > 0 && inDestinationHeight > 0))
        return kIRResult_BadArgument;
    const int32_t width = std::min(inSourceWidth, inDestinationWidth);
    const int32_t height = std::min(inSourceHeight, inDestinationHeight);
    if (width == 0 || height == 0)
        return kIRResult_Ok;
    IR::detail::UseCallerThreadsOnly();
    try
    {
        // The whole source is decoded and filtered, even when the destination is smaller, so
        // pixels beside the cut still blend with their real neighbours. Nothing is written until
        // filtering is done, which is what lets the destination be the source.
        cv::Mat image(inSourceHeight, inSourceWidth, CV_32FC4);
        for (int32_t y = 0; y < inSourceHeight; ++y)
            from->decode(RowAddress(inSource, inSourceRowBytes, y), image.ptr<RGBA>(y), inSourceWidth);
        const cv::Mat tapsX = GaussianTaps((inDirections & kIRBlurDirection_Horizontal) ? inRadiusX : 0.0);
        const cv::Mat tapsY = GaussianTaps((inDirections & kIRBlurDirection_Vertical) ? inRadiusY : 0.0);
        cv::Mat blurred;
        cv::sepFilter2D(image, blurred, CV_32F, tapsX, tapsY, cv::Point(-1, -1), 0.0,
                        inRepeatEdges ? cv::BORDER_REPLICATE : cv::BORDER_CONSTANT);
        // The filter wrote to a separate matrix, so image still holds the alpha as decoded.
        if (inKeepAlpha)
            for (int32_t y = 0; y < inSourceHeight; ++y)
                for (int32_t x = 0; x < inSourceWidth; ++x)
                    blurred.ptr<RGBA>(y)[x].a = image.ptr<RGBA>(y)[x].a;
        for (int32_t y = 0; y < height; ++y)
            to->encode(blurred.ptr<RGBA>(y), RowAddress(outDestination, inDestinationRowBytes, y), width);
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
