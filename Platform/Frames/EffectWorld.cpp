/*
 * Ties effect worlds to video frames through heap-allocated bindings, each holding a reference to
 * its frame. Creating a world takes a top-down view of the frame, registers a binding and writes
 * the binding's address into the record; lookup and release check that address against the
 * registry, under its mutex, before using it. CPU worlds keep the address in frame_binding and GPU
 * worlds in gpu_frame, so each kind has its own release function. A binding that is not released
 * keeps its frame alive.
 */
#include "Platform/Frames/EffectWorld.h"

#include "Platform/Frames/TopDownView.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace VF {
namespace {

using namespace zummediatypes;

/// What a world's binding field points to: the frame, held for as long as the world is bound.
struct WorldBinding
{
    FrameRef frame;
};

// Worlds are copied by plug-ins and handed back, so a binding is only trusted once it is found among the live
// ones; a copy of a released world then reaches nothing.
struct BindingRegistry
{
    std::mutex mMutex;
    std::unordered_set<const WorldBinding*> mLive;
};

BindingRegistry& Registry()
{
    // Never deleted, so worlds released by static objects during exit still find a working mutex
    // and set.
    static BindingRegistry* sRegistry = new BindingRegistry;
    return *sRegistry;
}

WorldBinding* Bind(const FrameRef& inFrame)
{
    auto* binding = new (std::nothrow) WorldBinding{inFrame};
    if (!binding)
        return nullptr;
    // The set can throw while it grows; the binding is then deleted, and the caller sees null just
    // as for a failed allocation.
    try
    {
        std::lock_guard lock(Registry().mMutex);
        Registry().mLive.insert(binding);
    }
    catch (const std::bad_alloc&)
    {
        delete binding;
        return nullptr;
    }
    return binding;
}

/// Ends a live binding; false for any other pointer.
bool Unbind(const void* inBinding)
{
    const auto* binding = static_cast<const WorldBinding*>(inBinding);
    {
        std::lock_guard lock(Registry().mMutex);
        // The erase decides who owns the delete: a second release of the same address, from
        // another thread or from a copied record, finds nothing and gets false.
        if (!binding || Registry().mLive.erase(binding) == 0)
            return false;
    }
    // Deleted after the lock is gone, since dropping the last reference can run the frame's
    // destructor.
    delete binding;
    return true;
}

FrameRef FrameOf(const void* inBinding)
{
    const auto* binding = static_cast<const WorldBinding*>(inBinding);
    std::lock_guard lock(Registry().mMutex);
    if (!binding || !Registry().mLive.contains(binding))
        return {};
    // The reference is copied while the lock is held, so a concurrent Unbind cannot delete the
    // binding halfway through.
    return binding->frame;
}

uint32_t DepthCodeOf(PixelFormat inFormat)
{
    // Depth follows from the pixel size alone: 8 bytes give the 16-bit code, 16 bytes the 32-bit
    // code, and other sizes the 8-bit code.
    switch (GetBytesPerPixel(inFormat))
    {
    case 8: return KX_WorldDepth_16;
    case 16: return KX_WorldDepth_32;
    default: return KX_WorldDepth_8;
    }
}

/// Fills every field of the record that describes the pixels; the layer-parameter fields and the SDK pixel
/// format stay as they are.
void Describe(KX_LayerDef& outWorld, const FrameRef& inFrame, const TopDownView& inView)
{
    const PixelAspectRatio ratio = inFrame->GetPixelAspectRatio();
    outWorld.world_flags = DepthCodeOf(inFrame->GetPixelFormat()) << KX_WorldFlag_DEPTH_SHIFT;
    outWorld.reserved0 = 0;
    outWorld.data = reinterpret_cast<KX_Pixel*>(inView.pixels);
    outWorld.rowbytes = inView.rowBytes;
    outWorld.width = inView.width;
    outWorld.height = inView.height;
    outWorld.extent = {0, 0, inView.width, inView.height};
    outWorld.reserved1 = 0;
    // Both binding fields are cleared here, so a caller must store its binding after this call,
    // not before.
    outWorld.gpu_frame = nullptr;
    outWorld.frame_binding = nullptr;
    outWorld.reserved2 = 0;
    // A numerator of zero or less counts as an unknown ratio and is written as 0/0.
    const bool known = ratio.GetNumerator() > 0;
    outWorld.pixel_aspect_num = known ? static_cast<uint32_t>(ratio.GetNumerator()) : 0;
    outWorld.pixel_aspect_den = known ? static_cast<uint32_t>(ratio.GetDenominator()) : 0;
    outWorld.reserved3 = 0;
    outWorld.origin = {0, 0};
}

} // namespace

bool NewKX_WorldFromExistingVideoFrame(const FrameRef& inFrame, KX_LayerDef* outWorld, bool inOneField,
                                       FieldType inFieldType, int32_t inFieldIndex)
{
    if (!outWorld || !inFrame)
        return false;
    const TopDownView view = ViewTopDown(inFrame, inOneField, inFieldType, inFieldIndex);
    if (!view.pixels)
        return false;
    // Binding comes before the first write to the record, so every failure leaves outWorld as it
    // was.
    WorldBinding* binding = Bind(inFrame);
    if (!binding)
        return false;
    Describe(*outWorld, inFrame, view);
    outWorld->frame_binding = binding;
    return true;
}

bool NewKX_WorldWithNewVideoFrame(int32_t inWidth, int32_t inHeight, PixelFormat inFormat,
                                  PixelAspectRatio inPixelAspectRatio, KX_LayerDef* outWorld)
{
    FrameRef frame;
    if (!outWorld || CreateVideoFrame(frame, inFormat, inWidth, inHeight, inPixelAspectRatio, true, true) < 0)
        return false;
    // The local reference ends on return; from then on the binding alone keeps the new frame
    // alive.
    return NewKX_WorldFromExistingVideoFrame(frame, outWorld, false, kFieldType_Progressive, 0);
}

void DisposeKX_WorldFromVideoFrame(KX_LayerDef* ioWorld)
{
    if (ioWorld && Unbind(ioWorld->frame_binding))
    {
        ioWorld->frame_binding = nullptr;
        ioWorld->data = nullptr;
    }
}

FrameRef GetKXWorldFrameMapping(const KX_LayerDef* inWorld)
{
    if (!inWorld)
        return {};
    // A GPU world has a null frame_binding from Describe, so it falls through to gpu_frame.
    if (FrameRef frame = FrameOf(inWorld->frame_binding))
        return frame;
    return FrameOf(inWorld->gpu_frame);
}

PixelFormat GetKXWorldVideoFramePixelType(const KX_LayerDef* inWorld)
{
    const FrameRef frame = GetKXWorldFrameMapping(inWorld);
    return frame ? frame->GetPixelFormat() : kPixelFormat_Invalid;
}

int32_t InitEffectWorldGPU(const FrameRef& inFrame, KX_LayerDef* outWorld)
{
    if (!outWorld || !zumcore::classref::InterfaceRef<ICompletionEventVideoFrame>(inFrame))
        return kVFResult_InvalidArgument;
    const TopDownView view = ViewTopDown(inFrame, false, kFieldType_Progressive, 0);
    WorldBinding* binding = Bind(inFrame);
    if (!binding)
        return kVFResult_OutOfMemory;
    Describe(*outWorld, inFrame, view);
    // A GPU world's pixels are reached through its frame only.
    outWorld->data = nullptr;
    // The bounds replace the view's size because an empty frame gives an all-zero view, though one
    // of its sides may still be non-zero.
    outWorld->width = inFrame->GetBounds().Width();
    outWorld->height = inFrame->GetBounds().Height();
    outWorld->extent = {0, 0, outWorld->width, outWorld->height};
    outWorld->gpu_frame = binding;
    return kVFResult_Success;
}

void DispposeEffectWorldGPU(KX_LayerDef* ioWorld)
{
    if (ioWorld && Unbind(ioWorld->gpu_frame))
        ioWorld->gpu_frame = nullptr;
}

} // namespace VF
