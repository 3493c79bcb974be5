// Pixel copies for plug-ins that take 8-bit ARGB only: their worlds are frames of their own, filled from the
// render's frames before the command and copied back after it.

#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/FrameRows.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"

namespace ML {

using zumcore::classref::InterfaceRef;

namespace {

// The conversions are exact at equal sizes; quality only matters for scaling, which these copies never do.
constexpr zummediatypes::RenderQuality kCopyQuality = zummediatypes::kRenderQuality_High;

} // namespace

bool CopyFrameToEightBitWorld(const InterfaceRef<MF::IVideoFrame>& inFrame, KX_LayerDef* ioWorld,
                              const FXRenderState& inRenderState)
{
    const VF::FrameRef world = VF::GetKXWorldFrameMapping(ioWorld);
    if (!inFrame || !world)
        return false;
    if (!inRenderState.IsSingleFieldRender())
        return VF::VideoFrameManipulators::CopyFrame(inFrame, world, kCopyQuality) >= 0;
    const int32_t fieldIndex = inRenderState.GetFieldMode() == kFXFieldMode_SecondField ? 1 : 0;
    return VF::VideoFrameManipulators::CopyField(inFrame, world, fieldIndex, kCopyQuality) >= 0;
}

bool CopyEightBitWorldToFrame(const KX_LayerDef* inWorld, const InterfaceRef<MF::IVideoFrame>& inFrame, int32_t inField)
{
    const VF::FrameRef world = VF::GetKXWorldFrameMapping(inWorld);
    if (!inFrame || !world)
        return false;
    if (inField == kFXFieldMode_WholeFrame)
        return VF::VideoFrameManipulators::CopyFrame(world, inFrame, kCopyQuality) >= 0;
    // Only the field this pass rendered: the other one holds the other pass's result.
    const VF::Field field = VF::FieldOfIndex(inFrame->GetFieldType(), inField);
    const int32_t mode = field == VF::Field::Upper ? VF::kCopyMode_UpperField : VF::kCopyMode_LowerField;
    return VF::VideoFrameManipulators::CopyRect(world, world->GetBounds(), inFrame, inFrame->GetBounds(), kCopyQuality,
                                                mode) >= 0;
}

void ClearWorld(KX_LayerDef* ioWorld)
{
    const VF::FrameRef world = VF::GetKXWorldFrameMapping(ioWorld);
    if (MF::IVideoFrameClearable* clearable = zumcore::classref::QueryInterfacePointer<MF::IVideoFrameClearable>(world))
        clearable->Clear();
}

} // namespace ML
