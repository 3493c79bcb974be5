#pragma once
// Small pieces the render path of the effect instance shares between its files: the rounding rules of the
// render geometry, the one mutex of the render-reference holders, and the pixel copies for plug-ins that take
// 8-bit ARGB only.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Core/RecursiveMutex.h"

#include <cstdint>

namespace MF {
struct IVideoFrame;
} // namespace MF

namespace ML {

class FXRenderState;

/// inValue + 0.5, truncated toward zero; saturating. [any thread]
int32_t RoundHalfUp(double inValue);
/// A size at a render scale: the product in single precision, then rounded. [any thread]
int32_t ScaleToPixels(float inScale, int32_t inSize);
/// Whether two pixel aspect ratios are the same; an unset ratio counts as square. [any thread]
bool SameRatio(const zummediatypes::PixelAspectRatio& inA, const zummediatypes::PixelAspectRatio& inB);

/// Guards the render-reference holders that every instance shares with its clones. [any thread]
zumcore::threads::RecursiveMutex& RenderReferenceMutex();

/// Fills an 8-bit ARGB world from a frame: the whole frame, or for a single-field render the field the render
/// state names. False when the copy fails. [the render's thread]
bool CopyFrameToEightBitWorld(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame, KX_LayerDef* ioWorld,
                              const FXRenderState& inRenderState);
/// Copies an 8-bit ARGB world back into a frame: the whole frame (field 2), or field 0 or 1 of it. False when
/// the copy fails. [the render's thread]
bool CopyEightBitWorldToFrame(const KX_LayerDef* inWorld,
                              const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame, int32_t inField);
/// Clears a world's pixels to transparent black. [the render's thread]
void ClearWorld(KX_LayerDef* ioWorld);

} // namespace ML
