#pragma once
// Video frames of the media framework and the views of their memory.
//
// A frame's bounds start at (0, 0); right and bottom are its width and height. Its pixels are stored bottom
// row first: memory row 0 is the bottom row of the picture. Everything that knows which memory rows form the
// top of the picture or a field asks FrameRows.h.

#include "Platform/Base/ColorSpace.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/VideoFormat.h"

#include <cstdint>

namespace MF {

using FrameRect = zumcore::geom::RectT<int32_t>;
using FramePoint = zumcore::geom::PointT<int32_t>;

/// A frame's description. Every operation may be called from any thread.
struct IVideoFrame : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5a2a4fe9, 0xee01, 0x4438, 0x8f, 0x14, 0xaa,
                                                 0x89,       0x46,   0x10,   0x4d, 0x5f};

    /// (0, 0, width, height). [any thread]
    virtual FrameRect GetBounds() const = 0;
    virtual zummediatypes::PixelFormat GetPixelFormat() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    virtual zummediatypes::color::ColorSpace GetColorSpace() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
    virtual void SetFieldType(zummediatypes::FieldType inFieldType) = 0;
    /// Where the frame's top-left pixel lies in the picture it belongs to. [any thread]
    virtual FramePoint GetOrigin() const = 0;
    virtual void SetOrigin(const FramePoint& inOrigin) = 0;
    /// Where the picture's non-transparent pixels lie, as a renderer or an effect found out: x, y, width and
    /// height (left, top, right, bottom hold them); all zero until set, which means not known. [any thread]
    virtual FrameRect GetAlphaBounds() const = 0;
    virtual void SetAlphaBounds(const FrameRect& inBounds) = 0;
};

/// Clearing a frame's pixels to zero.
struct IVideoFrameClearable : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xa1489635, 0x6b6b, 0x47a6, 0x8f, 0xb6, 0x57,
                                                 0x6f,       0x3e,   0x25,   0xbe, 0x56};

    /// Whether the pixels are known to be zero (kClearState_Clear) or may hold anything; a pixel address handed
    /// out counts as a write. [any thread]
    virtual int32_t GetClearState() const = 0;
    /// Sets every byte of the pixels to zero. [any thread, not during a write]
    virtual void Clear() = 0;
};

inline constexpr int32_t kClearState_Clear = 1;
inline constexpr int32_t kClearState_Unknown = -1;

/// Whether frames on a GPU device can be made. Device frames live in memory here, so this is a setting of the
/// platform: on until SetGPUAccelerationAvailable turns it off. [any thread]
bool IsGPUAccelerationAvailable();
void SetGPUAccelerationAvailable(bool inAvailable);

} // namespace MF

namespace VF {

/// The pixel memory of a frame that has pixels.
struct IVideoFrameMemoryAccess : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9f0ba163, 0x6224, 0x44bc, 0x90, 0x2d, 0x5a,
                                                 0x71,       0x9b,   0xdc,   0x5c, 0xb9};

    /// The first byte of memory row 0, the picture's bottom row. [any thread]
    virtual uint8_t* GetPixels() = 0;
    virtual zummediatypes::PixelFormat GetPixelFormat() const = 0;
};

/// Rows and fields of a frame's pixel memory. The first field is the lower one for a lower-first frame and the
/// upper one otherwise; a field's first row is its lowest in memory, and its rows lie GetFieldRowBytes apart.
struct IVideoFrame2DPixelMemoryAccess : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x8aa3d3f7, 0x1c58, 0x45e9, 0x90, 0x1c, 0x93,
                                                 0x6c,       0xfa,   0x19,   0xec, 0xe8};

    /// Bytes from one memory row to the next, at least width times the pixel size. [any thread]
    virtual int32_t GetRowBytes() const = 0;
    virtual int32_t GetFieldRowBytes() const = 0;
    /// Null when the field has no rows (a frame one row high has no second field). [any thread]
    virtual uint8_t* GetFirstFieldPixels() = 0;
    virtual uint8_t* GetSecondFieldPixels() = 0;
};

/// A GPU device, by index.
using GPUDevice = uint32_t;

/// A frame that lives on a GPU device; only such frames answer it.
struct ICompletionEventVideoFrame : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x13e1ff4a, 0x84ba, 0x4b45, 0x9c, 0xb7, 0x4f,
                                                 0x65,       0x80,   0x44,   0xed, 0x8a};

    virtual GPUDevice GetGPUDevice() const = 0;
};

} // namespace VF
