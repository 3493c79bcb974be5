#pragma once
// Small pieces the render path of the effect instance shares between its files: the rounding rules of the
// render geometry, the one mutex of the render-reference holders, and the pixel copies for plug-ins that take
// 8-bit ARGB only.

#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Core/RecursiveMutex.h"

#include <cstdint>

namespace MF {
struct IVideoFrame;
} // namespace MF

namespace ML {

class FXRenderState;
struct FXRect;

/// inValue + 0.5, truncated toward zero; saturating. [any thread]
int32_t RoundHalfUp(double inValue);
/// A size at a render scale: the product in single precision, then rounded. [any thread]
int32_t ScaleToPixels(float inScale, int32_t inSize);
/// A pixel aspect ratio as a number; an unset one counts as square, so that no conversion divides by zero.
/// [any thread]
double RatioValue(const zummediatypes::PixelAspectRatio& inRatio);
/// Whether two pixel aspect ratios are the same; an unset ratio counts as square. [any thread]
bool SameRatio(const zummediatypes::PixelAspectRatio& inA, const zummediatypes::PixelAspectRatio& inB);
/// A width in pixels of inFrom, in pixels of inTo, rounded; unchanged when the ratios are the same. [any thread]
int32_t ConvertWidth(int32_t inWidth, const zummediatypes::PixelAspectRatio& inFrom,
                     const zummediatypes::PixelAspectRatio& inTo);

/// A frame's bounds as a rectangle of origin and size. [any thread]
FXRect BoundsOf(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame);
/// A frame's origin; a negative coordinate makes it count as none. [any thread]
zumcore::geom::PointT<int32_t> OriginOf(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame);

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
