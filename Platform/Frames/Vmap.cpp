#include "Platform/Frames/Vmap.h"

#include "Platform/Frames/TopDownView.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Platform/Memory/Memory.h"

#include <mutex>
#include <new>
#include <unordered_set>

struct TlVmap
{
    TlRect bounds{}; // first, where legacy plug-ins read it
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    IRPixelFormat format = kIRPixelFormat_Invalid;
    int32_t lockCount = 0;
    VF::FrameRef frame;
};
static_assert(offsetof(TlVmap, bounds) == 0);

namespace VF {
namespace {

using Vmap = TlVmap;

// Legacy plug-ins hand Vmaps back to us, so a handle is only trusted once it is found among the live ones.
struct VmapRegistry
{
    std::mutex mMutex;
    std::unordered_set<VmapHand> mLive;
};

VmapRegistry& Registry()
{
    static VmapRegistry* sRegistry = new VmapRegistry;
    return *sRegistry;
}

// The record lives in the block of a locked memory handle, so that it never moves while plug-ins hold it.
VmapHand NewHandle(Vmap&& inRecord)
{
    TlHandle memory = TlNewHandleClear(sizeof(Vmap));
    if (!memory)
        return nullptr;
    TlHLock(memory);
    new (*memory) Vmap(std::move(inRecord));
    auto handle = reinterpret_cast<VmapHand>(memory);
    try
    {
        std::lock_guard lock(Registry().mMutex);
        Registry().mLive.insert(handle);
    }
    catch (const std::bad_alloc&)
    {
        (*handle)->~Vmap();
        TlDisposeHandle(memory);
        return nullptr;
    }
    return handle;
}

void DisposeHandle(VmapHand inHandle)
{
    (*inHandle)->~Vmap();
    TlDisposeHandle(reinterpret_cast<TlHandle>(inHandle));
}

/// Runs inUse on the record of a live handle under the registry's lock; false for any other handle.
template <class Use>
bool WithVmap(VmapHand inHandle, Use&& inUse)
{
    if (!inHandle)
        return false;
    std::lock_guard lock(Registry().mMutex);
    if (!Registry().mLive.contains(inHandle))
        return false;
    inUse(**inHandle);
    return true;
}

Vmap RecordOver(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType, int32_t inFieldIndex)
{
    Vmap record;
    record.frame = inFrame;
    const TopDownView view = ViewTopDown(inFrame, inOneField, inFieldType, inFieldIndex);
    if (!view.pixels)
        return record;
    record.bounds = {0, 0, view.width, view.height};
    record.pixels = view.pixels;
    record.rowBytes = view.rowBytes;
    record.format = IR_ZUMPixelFormatToIRPixelFormat(inFrame->GetPixelFormat());
    return record;
}

bool Inside(const TlRect& inRect, const TlRect& inBounds)
{
    return inRect.left >= inBounds.left && inRect.top >= inBounds.top && inRect.right <= inBounds.right &&
           inRect.bottom <= inBounds.bottom;
}

} // namespace

VmapHand NewVmapFromVideoFrame(const FrameRef& inFrame)
{
    return NewVmapFromVideoFrame(inFrame, false, zummediatypes::kFieldType_Progressive, 0);
}

VmapHand NewVmapFromVideoFrame(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType,
                               int32_t inFieldIndex)
{
    return NewHandle(RecordOver(inFrame, inOneField, inFieldType, inFieldIndex));
}

void DisposeVmapFromVideoFrame(VmapHand inVmap)
{
    if (!inVmap)
        return;
    {
        std::lock_guard lock(Registry().mMutex);
        if (Registry().mLive.erase(inVmap) == 0)
            return;
    }
    DisposeHandle(inVmap);
}

FrameRef GetVmapHandFrameMapping(VmapHand inVmap)
{
    FrameRef frame;
    WithVmap(inVmap, [&](const Vmap& inRecord) { frame = inRecord.frame; });
    return frame;
}

void vmapGetBounds(VmapHand inVmap, TlRect* outBounds)
{
    if (!outBounds)
        return;
    *outBounds = {};
    WithVmap(inVmap, [&](const Vmap& inRecord) { *outBounds = inRecord.bounds; });
}

int32_t vmapGetRowbytes(VmapHand inVmap)
{
    int32_t rowBytes = 0;
    WithVmap(inVmap, [&](const Vmap& inRecord) { rowBytes = inRecord.rowBytes; });
    return rowBytes;
}

void* vmapGetPixels(VmapHand inVmap)
{
    void* pixels = nullptr;
    WithVmap(inVmap, [&](const Vmap& inRecord) { pixels = inRecord.pixels; });
    return pixels;
}

void vmapLockPixels(VmapHand inVmap)
{
    WithVmap(inVmap, [](Vmap& ioRecord) { ++ioRecord.lockCount; });
}

void vmapUnlockPixels(VmapHand inVmap)
{
    WithVmap(inVmap, [](Vmap& ioRecord) {
        if (ioRecord.lockCount > 0)
            --ioRecord.lockCount;
    });
}

int32_t vmapGetLockCount(VmapHand inVmap)
{
    int32_t count = 0;
    WithVmap(inVmap, [&](const Vmap& inRecord) { count = inRecord.lockCount; });
    return count;
}

int32_t vmapCopy(VmapHand inSource, VmapHand inDestination, const TlRect* inSourceBounds,
                 const TlRect* inDestinationBounds, int32_t inMode)
{
    if (inMode != 0)
        return kVFResult_InvalidArgument;
    Vmap source;
    Vmap destination;
    if (!WithVmap(inSource, [&](const Vmap& inRecord) { source = inRecord; }) ||
        !WithVmap(inDestination, [&](const Vmap& inRecord) { destination = inRecord; }))
        return kVFResult_InvalidArgument;
    const TlRect& from = inSourceBounds ? *inSourceBounds : source.bounds;
    const TlRect& to = inDestinationBounds ? *inDestinationBounds : destination.bounds;
    auto width = [](const TlRect& inRect) { return inRect.right - inRect.left; };
    auto height = [](const TlRect& inRect) { return inRect.bottom - inRect.top; };
    if (width(from) <= 0 || height(from) <= 0 || width(to) <= 0 || height(to) <= 0)
        return kVFResult_Success;
    if (!source.pixels || !destination.pixels)
        return kVFResult_NoPixels;
    if (!Inside(from, source.bounds) || !Inside(to, destination.bounds))
        return kVFResult_OutOfBounds;
    const int32_t result = IR_ScaleConvert(
        IR_ClipBufferToRect(source.pixels, source.rowBytes, source.format, from.left, from.top), source.rowBytes,
        source.format, width(from), height(from),
        IR_ClipBufferToRect(destination.pixels, destination.rowBytes, destination.format, to.left, to.top),
        destination.rowBytes, destination.format, width(to), height(to), zummediatypes::kRenderQuality_High);
    return result == kIRResult_Ok ? kVFResult_Success : kVFResult_InvalidArgument;
}

} // namespace VF
