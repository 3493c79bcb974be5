#pragma once
// The image renderer: conversion, scaling, deinterlacing, fills and blurs of blocks of four-channel pixels.
//
// A block is its first row's address, the signed byte distance from one row to the next (negative walks the
// rows backward in memory), a pixel format, a width and a height. Row 0 is the row at the given address; the
// renderer never asks which way up the picture is. Results are kIRResult_Ok or a negative code.

#include "Platform/Base/VideoFormat.h"

#include <cstdint>

/// The renderer's code of a pixel format: the low word of the frame library's format.
using IRPixelFormat = int32_t;

enum : int32_t
{
    kIRResult_Ok = 0,
    kIRResult_BadArgument = -1,
    kIRResult_UnsupportedFormat = -2,
    kIRResult_OutOfMemory = -3,
};

inline constexpr IRPixelFormat kIRPixelFormat_Invalid = 0;

/// Direction bits of IR_GaussianBlur.
enum : uint32_t
{
    kIRBlurDirection_Horizontal = 1,
    kIRBlurDirection_Vertical = 2,
};

/// Set in the flags of IR_BoxBlur for a pass along rows; clear for a pass along columns.
inline constexpr uint32_t kIRBoxBlur_Horizontal = 128;

struct IR_BlurRadii
{
    double x = 0;
    double y = 0;
};

/// The renderer's code for inFormat; kIRPixelFormat_Invalid for a format it does not know. [any thread]
IRPixelFormat IR_ZUMPixelFormatToIRPixelFormat(zummediatypes::PixelFormat inFormat);

/// Bytes of one pixel of inFormat; 0 for a format the renderer does not know. [any thread]
int32_t IR_GetBytesPerPixel(IRPixelFormat inFormat);

/// The address of pixel (inLeft, inTop) of a block. [any thread]
void* IR_ClipBufferToRect(void* inPixels, int32_t inRowBytes, IRPixelFormat inFormat, int32_t inLeft, int32_t inTop);

/// Converts a block into another format, row i to row i. Exact between RGB formats of one depth, and when a
/// deeper format carries values of a shallower one; through YUV within rounding. Source and destination are
/// disjoint or the same rows. [any thread]
int32_t IR_Convert(const void* inSource, int32_t inSourceRowBytes, IRPixelFormat inSourceFormat, void* outDestination,
                   int32_t inDestinationRowBytes, IRPixelFormat inDestinationFormat, int32_t inWidth, int32_t inHeight,
                   int32_t inQuality);

/// Scales and converts a block into a block of another size; equal sizes convert exactly as IR_Convert does.
/// Source and destination may overlap. Alpha weights the colours while resampling. [any thread]
int32_t IR_ScaleConvert(const void* inSource, int32_t inSourceRowBytes, IRPixelFormat inSourceFormat,
                        int32_t inSourceWidth, int32_t inSourceHeight, void* outDestination,
                        int32_t inDestinationRowBytes, IRPixelFormat inDestinationFormat, int32_t inDestinationWidth,
                        int32_t inDestinationHeight, int32_t inQuality);

/// Replaces the rows of the other field in place: inFieldToKeep 0 keeps rows 0, 2, 4..., 1 keeps the odd rows.
/// A draft quality repeats the neighbouring kept row, a better one averages the kept rows on either side.
/// [any thread]
int32_t IR_Deinterlace(void* ioPixels, int32_t inRowBytes, IRPixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                       int32_t inFieldToKeep, int32_t inQuality);

/// Fills a block with one colour, given as one pixel of inColorFormat. [any thread]
int32_t IR_FillWithColor(void* outPixels, int32_t inRowBytes, int32_t inWidth, int32_t inHeight, IRPixelFormat inFormat,
                         const void* inColor, IRPixelFormat inColorFormat);

/// inPasses box blurs of a block of 8-bit four-channel pixels in place, along rows when inFlags holds
/// kIRBoxBlur_Horizontal and along columns otherwise; the box reaches the radius for that direction, rounded,
/// on either side, and the edge pixels repeat outward. inScratch may be null: the renderer needs none.
/// [any thread]
int32_t IR_BoxBlur(int32_t inPasses, IR_BlurRadii inRadii, uint32_t inFlags, void* inScratch, void* ioPixels,
                   int32_t inRowBytes, int32_t inWidth, int32_t inHeight);

/// Gaussian blur of a source block into a destination block, which may be the same pixels. A radius r blurs
/// with a standard deviation of r / 3 and reaches r pixels; only the directions in inDirections are blurred.
/// With inRepeatEdges the edge pixels repeat outward, else the outside is transparent black. With inKeepAlpha
/// the alpha channel is copied unblurred. Where the sizes differ, the rows and columns both blocks have are
/// written. [any thread]
int32_t IR_GaussianBlur(const void* inSource, int32_t inSourceRowBytes, int32_t inSourceWidth, int32_t inSourceHeight,
                        IRPixelFormat inSourceFormat, void* outDestination, int32_t inDestinationRowBytes,
                        int32_t inDestinationWidth, int32_t inDestinationHeight, IRPixelFormat inDestinationFormat,
                        double inRadiusX, double inRadiusY, bool inRepeatEdges, bool inKeepAlpha, uint32_t inDirections,
                        int32_t inQuality);
