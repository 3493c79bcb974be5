#pragma once
// How 360-degree video was captured and how it is laid out in the frame. Master clips and sequences carry it;
// all values are 0 for ordinary video.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"

#include <cstdint>

namespace BE {

struct VRVideoAttributes
{
    uint32_t mProjectionType = 0;         ///< 0 none; other values name a projection
    uint32_t mHorizontalCapturedView = 0; ///< degrees
    uint32_t mVerticalCapturedView = 0;   ///< degrees
    uint32_t mHorizontalFieldOfView = 0;  ///< degrees shown at once
    uint32_t mVerticalFieldOfView = 0;    ///< degrees shown at once
    uint32_t mStereoscopicType = 0;       ///< 0 monoscopic; other values name a layout of the two eyes
    zumcore::utility::WideString mDescription;

    friend bool operator==(const VRVideoAttributes&, const VRVideoAttributes&) = default;
};

/// Answered by master clips and sequences.
struct IVRVideo : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5d2f8a61, 0x0c3e, 0x4b7d, 0x9a, 0x14, 0x6e,
                                                 0x21,       0xb8,   0x4f,   0x93, 0x07};

    /// [any thread]
    virtual VRVideoAttributes GetVRVideoAttributes() const = 0;
    /// Said by the importer or the user; not undoable. [main thread]
    virtual void SetVRVideoAttributes(const VRVideoAttributes& inAttributes) = 0;
};

} // namespace BE
