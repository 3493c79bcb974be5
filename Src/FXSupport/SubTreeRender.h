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
    static constexpr zumcore::utility::Guid kIID{0x6c2e1f4b, 0x93a7, 0x4d0e, 0xb5, 0x18, 0x2f,
                                                 0x7a,       0xc4,   0x60,   0x9e, 0x31};

    /// Renders the effect's input at inTime into outFrame at the size, format and scale given; with
    /// inTransitionInput the incoming picture of a transition. 0 or negative. [render thread]
    virtual int32_t Render(const zummediatypes::TickTime& inTime,
                           zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame,
                           zummediatypes::PixelFormat inPixelFormat, int32_t inWidth, int32_t inHeight,
                           float inRenderScale, bool inTransitionInput) = 0;
};

} // namespace ML
