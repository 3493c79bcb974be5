#pragma once
// The renderer's handle on the part of the render tree below an effect: through it a layer checkout gets the
// effect's own input again, rendered at another time, without rendering the effect itself.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>

namespace ML {

class SubTreeRender : public zumcore::classref::Unknown
{
public:
    static constexpr zumcore::utility::Guid kIID{0xc3698369, 0xea5d, 0x44f0, 0x8e, 0x77, 0x66,
                                                 0x70,       0x43,   0x95,   0xa0, 0xba};

    /// Renders the effect's input at inTime into outFrame at the size, format and scale given; with
    /// inTransitionInput the incoming picture of a transition. 0 or negative. [render thread]
    virtual int32_t Render(const zummediatypes::TickTime& inTime,
                           zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame,
                           zummediatypes::PixelFormat inPixelFormat, int32_t inWidth, int32_t inHeight,
                           float inRenderScale, bool inTransitionInput) = 0;
};

} // namespace ML
