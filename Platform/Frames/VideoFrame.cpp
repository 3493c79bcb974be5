/*
 * Implements the frame objects and the functions that create them. A create function fills a
 * FrameDescription, which is checked before pixel memory is taken from FramePool; the frame then
 * owns its block until it dies and the block returns to the pool. Size, format and colour space
 * are fixed at construction, while field type, origin, alpha bounds and clear state can change
 * later behind atomics or a mutex. Callers reach the pixel interfaces through QueryInterface.
 * Creation empties outFrame first, so a failed call leaves no old frame in it.
 */
#include "Platform/Frames/FramePool.h"
#include "Platform/Frames/FrameRows.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/ImageRenderer/ImageRenderer.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

namespace VF {
namespace {

using namespace zummediatypes;

// The create functions fill this by position, so a change in the order of the members must be made
// there too.
struct FrameDescription
{
    PixelFormat format;
    int32_t width = 0;
    int32_t height = 0;
    PixelAspectRatio pixelAspectRatio;
    color::ColorSpace colorSpace;
    FieldType fieldType = kFieldType_Progressive;
    MF::FramePoint origin;
};

// Puts both coordinates in one word, so that a single atomic store changes them together and a
// reader never gets x of one origin with y of another. The casts through uint32_t keep a negative
// y from spreading its sign over x: {1, -1} packs to 0x00000001FFFFFFFF.
uint64_t PackPoint(const MF::FramePoint& inPoint)
{
    return (uint64_t(uint32_t(inPoint.x)) << 32) | uint32_t(inPoint.y);
}

// Reverses PackPoint; the cast back to a signed type turns a low half of 0xFFFFFFFF into -1 again.
MF::FramePoint UnpackPoint(uint64_t inPacked)
{
    return {static_cast<int32_t>(uint32_t(inPacked >> 32)), static_cast<int32_t>(uint32_t(inPacked))};
}

/// A frame's description, shared by frames with and without pixels.
class FrameBase : public MF::IVideoFrame
{
public:
    explicit FrameBase(const FrameDescription& inDescription)
        : mFormat(inDescription.format), mWidth(inDescription.width), mHeight(inDescription.height),
          mPixelAspectRatio(inDescription.pixelAspectRatio), mColorSpace(inDescription.colorSpace),
          mFieldType(inDescription.fieldType), mOrigin(PackPoint(inDescription.origin))
    {}

    MF::FrameRect GetBounds() const override { return {0, 0, mWidth, mHeight}; }
    PixelFormat GetPixelFormat() const override { return mFormat; }
    PixelAspectRatio GetPixelAspectRatio() const override { return mPixelAspectRatio; }
    color::ColorSpace GetColorSpace() const override { return mColorSpace; }
    // Relaxed order gives a whole value but orders no other memory, so threads that also share
    // pixels need their own synchronisation.
    FieldType GetFieldType() const override { return mFieldType.load(std::memory_order_relaxed); }
    void SetFieldType(FieldType inFieldType) override { mFieldType.store(inFieldType, std::memory_order_relaxed); }
    MF::FramePoint GetOrigin() const override { return UnpackPoint(mOrigin.load(std::memory_order_relaxed)); }
    void SetOrigin(const MF::FramePoint& inOrigin) override
    {
        mOrigin.store(PackPoint(inOrigin), std::memory_order_relaxed);
    }
    MF::FrameRect GetAlphaBounds() const override
    {
        // A rectangle has four coordinates; the lock keeps a reader from seeing half of an update.
        std::lock_guard lock(mAlphaBoundsMutex);
        return mAlphaBounds;
    }
    void SetAlphaBounds(const MF::FrameRect& inBounds) override
    {
        std::lock_guard lock(mAlphaBoundsMutex);
        mAlphaBounds = inBounds;
    }

protected:
    const PixelFormat mFormat;
    const int32_t mWidth;
    const int32_t mHeight;

private:
    const PixelAspectRatio mPixelAspectRatio;
    const color::ColorSpace mColorSpace;
    std::atomic<FieldType> mFieldType;
    std::atomic<uint64_t> mOrigin;
    mutable std::mutex mAlphaBoundsMutex;
    // Changes only through SetAlphaBounds; neither Clear nor writing pixels updates it.
    MF::FrameRect mAlphaBounds{};
};

// A frame with a description but no pixel memory. It does not answer for the memory interfaces, so
// ViewTopDown gives an empty view for it and CopyRect reports kVFResult_NoPixels.
class SizeOnlyFrame final : public FrameBase
{
public:
    using FrameBase::FrameBase;
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<MF::IVideoFrame>(this, inIID);
    }
};

/// A frame that owns a block of the pool.
class MemoryFrame : public FrameBase,
                    public MF::IVideoFrameClearable,
                    public IVideoFrameMemoryAccess,
                    public IVideoFrame2DPixelMemoryAccess
{
public:
    // inPixels must hold inRowBytes times the height in bytes; it is null for a frame without
    // area.
    MemoryFrame(const FrameDescription& inDescription, int32_t inRowBytes, std::shared_ptr<uint8_t> inPixels)
        : FrameBase(inDescription), mRowBytes(inRowBytes), mPixels(std::move(inPixels))
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // Only the interfaces listed here can be reached by a query, so a new base interface must
        // be added to this list as well.
        return zumcore::classref::AnswerInterfaces<MF::IVideoFrame, MF::IVideoFrameClearable, IVideoFrameMemoryAccess,
                                                   IVideoFrame2DPixelMemoryAccess>(this, inIID);
    }

    PixelFormat GetPixelFormat() const override { return mFormat; }

    int32_t GetClearState() const override { return mClearState.load(std::memory_order_acquire); }
    void Clear() override
    {
        // A frame without area has no block to clear. The size is computed as size_t, since a row
        // within the 32-bit limit times the height can still exceed 32 bits.
        if (mPixels)
            std::memset(mPixels.get(), 0, static_cast<size_t>(mRowBytes) * mHeight);
        // Stored after the memset with release order, so a thread that reads the clear state
        // through GetClearState also sees the zeroed bytes.
        mClearState.store(MF::kClearState_Clear, std::memory_order_release);
    }

    uint8_t* GetPixels() override { return Lend(mPixels.get()); }
    int32_t GetRowBytes() const override { return mRowBytes; }
    int32_t GetFieldRowBytes() const override { return 2 * mRowBytes; }
    uint8_t* GetFirstFieldPixels() override { return FieldPixels(0); }
    uint8_t* GetSecondFieldPixels() override { return FieldPixels(1); }

private:
    // Every pixel address leaves through here, because the frame cannot see what is written
    // through it and must stop claiming to be clear. Code that writes after a Clear has to fetch
    // the address again: writing through an older pointer does not change the state.
    uint8_t* Lend(uint8_t* inAddress)
    {
        mClearState.store(MF::kClearState_Unknown, std::memory_order_release);
        return inAddress;
    }

    uint8_t* FieldPixels(int32_t inIndex)
    {
        // The order follows the current field type, so SetFieldType changes which rows the two
        // field getters return. For a lower-first frame 5 rows high, index 0 is the lower field,
        // which begins at memory row 1.
        const FieldRows rows = FieldRowsOf(FieldOfIndex(GetFieldType(), inIndex), mHeight);
        // A frame one row high has no lower field; nothing is lent then, and the clear state
        // stays.
        if (rows.count == 0)
            return nullptr;
        return Lend(mPixels.get() + static_cast<size_t>(rows.first) * mRowBytes);
    }

    const int32_t mRowBytes;
    // The deleter set by FramePool::Acquire gives the block back to the pool when the last owner
    // goes.
    const std::shared_ptr<uint8_t> mPixels;
    // Starts clear because the pool zeroes each block it hands out.
    std::atomic<int32_t> mClearState{MF::kClearState_Clear};
};

// Adds nothing to MemoryFrame but a type of its own. Since it does not answer for
// ICompletionEventVideoFrame, InitEffectWorldGPU refuses it.
class CPUFrame final : public MemoryFrame
{
public:
    using MemoryFrame::MemoryFrame;
};

// Its pixels are a pool block in ordinary memory, as for a CPUFrame; the device is only recorded
// and handed back on request.
class GPUFrame final : public MemoryFrame, public ICompletionEventVideoFrame
{
public:
    GPUFrame(const FrameDescription& inDescription, int32_t inRowBytes, std::shared_ptr<uint8_t> inPixels,
             GPUDevice inDevice)
        : MemoryFrame(inDescription, inRowBytes, std::move(inPixels)), mDevice(inDevice)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        if (void* found = MemoryFrame::QueryInterface(inIID))
            return found;
        return zumcore::classref::AnswerInterfaces<ICompletionEventVideoFrame>(this, inIID);
    }

    GPUDevice GetGPUDevice() const override { return mDevice; }

private:
    const GPUDevice mDevice;
};

// A width or height of zero passes and later yields a frame without pixels; only negative sizes
// are invalid.
int32_t CheckDescription(const FrameDescription& inDescription)
{
    if (inDescription.width < 0 || inDescription.height < 0)
        return kVFResult_InvalidArgument;
    if (GetBytesPerPixel(inDescription.format) == 0)
        return kVFResult_UnsupportedFormat;
    return kVFResult_Success;
}

/// Rows are padded to the pool's alignment; zero when the frame would not fit the 32-bit row and size counts.
int32_t RowBytesFor(const FrameDescription& inDescription)
{
    // Computed in 64 bits, so a huge width cannot wrap before the limit is tested. A width of 100
    // at 4 bytes per pixel is 400 bytes packed and 448 once rounded up to a multiple of 64.
    const int64_t packed = int64_t(inDescription.width) * GetBytesPerPixel(inDescription.format);
    const int64_t aligned =
        (packed + int64_t(FramePool::kAlignment) - 1) / int64_t(FramePool::kAlignment) * int64_t(FramePool::kAlignment);
    // Half of the maximum, because GetFieldRowBytes doubles the row distance and must still fit 32
    // bits.
    if (aligned > std::numeric_limits<int32_t>::max() / 2)
        return 0;
    return static_cast<int32_t>(aligned);
}

template <class Frame, class... Extra>
int32_t MakeMemoryFrame(FrameRef& outFrame, const FrameDescription& inDescription, Extra... inExtra)
{
    outFrame.Reset();
    if (const int32_t checked = CheckDescription(inDescription); checked != kVFResult_Success)
        return checked;
    const int32_t rowBytes = RowBytesFor(inDescription);
    // Zero has two meanings: a frame of width 0 has rows of 0 bytes, while a wider frame gets 0
    // only when its row is too long.
    if (rowBytes == 0 && inDescription.width > 0)
        return kVFResult_OutOfMemory;
    std::shared_ptr<uint8_t> pixels;
    const size_t bytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(inDescription.height);
    // Acquire returns empty for zero bytes, which would look like a lack of memory, so a frame
    // without area skips it and keeps null pixels.
    if (bytes > 0)
    {
        pixels = FramePool::Acquire(bytes);
        if (!pixels)
            return kVFResult_OutOfMemory;
    }
    try
    {
        // If this throws, the shared pointer that holds the block gives it back to the pool, so
        // the handler has nothing to free.
        outFrame = zumcore::classref::MakeShared<Frame>(inDescription, rowBytes, std::move(pixels), inExtra...);
    }
    catch (const std::bad_alloc&)
    {
        return kVFResult_OutOfMemory;
    }
    return kVFResult_Success;
}

} // namespace

int32_t GetBytesPerPixel(zummediatypes::PixelFormat inFormat)
{
    // CheckDescription takes a result of 0 to mean an unsupported format.
    return IR_GetBytesPerPixel(IR_ZUMPixelFormatToIRPixelFormat(inFormat));
}

// Neither flag is read: each frame gets a zeroed block of its own, whatever the caller asks for.
int32_t CreateVideoFrame(FrameRef& outFrame, PixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                         PixelAspectRatio inPixelAspectRatio, const color::ColorSpace& inColorSpace, bool, bool)
{
    FrameDescription description{inFormat, inWidth, inHeight, inPixelAspectRatio, inColorSpace, kFieldType_Progressive,
                                 {}};
    return MakeMemoryFrame<CPUFrame>(outFrame, description);
}

int32_t CreateVideoFrame(FrameRef& outFrame, PixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                         PixelAspectRatio inPixelAspectRatio, bool inClearPixels, bool inPrivatePixels)
{
    // The braces stand for a default colour space, and the extra argument selects the longer
    // overload rather than this one again.
    return CreateVideoFrame(outFrame, inFormat, inWidth, inHeight, inPixelAspectRatio, {}, inClearPixels,
                            inPrivatePixels);
}

int32_t CreateCustomVideoFrame(FrameRef& outFrame, PixelFormat inFormat, int32_t inWidth, int32_t inHeight,
                               int32_t inReserved, PixelAspectRatio inPixelAspectRatio,
                               const color::ColorSpace& inColorSpace)
{
    outFrame.Reset();
    FrameDescription description{inFormat, inWidth, inHeight, inPixelAspectRatio, inColorSpace, kFieldType_Progressive,
                                 {}};
    // Checked after the reset, so a refused call still leaves outFrame empty.
    if (inReserved != 0)
        return kVFResult_InvalidArgument;
    if (const int32_t checked = CheckDescription(description); checked != kVFResult_Success)
        return checked;
    try
    {
        outFrame = zumcore::classref::MakeShared<SizeOnlyFrame>(description);
    }
    catch (const std::bad_alloc&)
    {
        return kVFResult_OutOfMemory;
    }
    return kVFResult_Success;
}

int32_t CreateGPUVideoFrame(FrameRef& outFrame, GPUDevice inDevice, PixelFormat inFormat, int32_t inWidth,
                            int32_t inHeight, PixelAspectRatio inPixelAspectRatio, FieldType inFieldType,
                            const MF::FramePoint& inOrigin, const color::ColorSpace& inColorSpace, int32_t inReserved0,
                            int32_t inReserved1, int32_t inReserved2, const std::shared_ptr<uint8_t>& inMemory,
                            const FrameRef& inTemplate, bool inReserved3)
{
    outFrame.Reset();
    // A caller's own memory or template frame is refused rather than ignored, since the pixels
    // come from the pool in every case.
    if (inReserved0 != 0 || inReserved1 != 0 || inReserved2 != 0 || inMemory || inTemplate || inReserved3)
        return kVFResult_InvalidArgument;
    FrameDescription description{inFormat, inWidth, inHeight, inPixelAspectRatio, inColorSpace, inFieldType, inOrigin};
    // The device travels through inExtra to the end of the GPUFrame constructor's arguments.
    return MakeMemoryFrame<GPUFrame>(outFrame, description, inDevice);
}

} // namespace VF

namespace {

// True until SetGPUAccelerationAvailable says otherwise; CreateGPUVideoFrame does not consult it.
std::atomic<bool> sGPUAccelerationAvailable{true};

} // namespace

bool MF::IsGPUAccelerationAvailable()
{
    // Relaxed order is enough because the flag stands alone and announces no other data.
    return sGPUAccelerationAvailable.load(std::memory_order_relaxed);
}

void MF::SetGPUAccelerationAvailable(bool inAvailable)
{
    sGPUAccelerationAvailable.store(inAvailable, std::memory_order_relaxed);
}
