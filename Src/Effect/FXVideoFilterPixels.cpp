// Pixel copies for plug-ins that take 8-bit ARGB only: their worlds are buffers of their own, filled from the
// render's frames before the command and copied back after it, through the bitmap services.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/FXSupport/Pixels/FXBitmapServices.h"
#include "Src/FXSupport/Pixels/FillCallback.h"

namespace ML {

using zumcore::classref::InterfaceRef;

bool CopyFrameToEightBitWorld(const InterfaceRef<MF::IVideoFrame>& inFrame, KX_LayerDef* ioWorld,
                              const FXRenderState& inRenderState)
{
    return CopyVideoFrameToFX40Layer(inFrame, ioWorld, inRenderState) == KX_Err_NONE;
}

bool CopyEightBitWorldToFrame(const KX_LayerDef* inWorld, const InterfaceRef<MF::IVideoFrame>& inFrame, int32_t inField)
{
    // Only the field this pass rendered: the other one holds the other pass's result.
    return CopyFX40LayerToVideoFrame(inWorld, inFrame, inField) == KX_Err_NONE;
}

void ClearWorld(KX_LayerDef* ioWorld)
{
    FX40CB_fill(nullptr, nullptr, nullptr, ioWorld);
}

} // namespace ML
