#pragma once
// The Vmap a legacy filter or transition call is handed over a frame, held for that call.

#include "Platform/Frames/Vmap.h"

namespace ML {

/// A Vmap over a frame or one of its fields, disposed when the scope closes.
class ScopedVmap
{
public:
    explicit ScopedVmap(const VF::FrameRef& inFrame) : mVmap(VF::NewVmapFromVideoFrame(inFrame)) {}
    /// Over field inFieldIndex (0 first, 1 second) as inFieldType orders them.
    ScopedVmap(const VF::FrameRef& inFrame, zummediatypes::FieldType inFieldType, int32_t inFieldIndex)
        : mVmap(VF::NewVmapFromVideoFrame(inFrame, true, inFieldType, inFieldIndex))
    {}
    ~ScopedVmap() { VF::DisposeVmapFromVideoFrame(mVmap); }
    ScopedVmap(const ScopedVmap&) = delete;
    ScopedVmap& operator=(const ScopedVmap&) = delete;

    VmapHand Get() const { return mVmap; }

private:
    const VmapHand mVmap;
};

} // namespace ML
