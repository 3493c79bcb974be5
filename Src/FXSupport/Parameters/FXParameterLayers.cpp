// Pictures for layer parameters: which picture a checkout gets, and how a frame becomes the plug-in's buffer.

#include "Src/FXSupport/Parameters/FXParameter.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/FXTrackRender.h"
#include "Src/FXSupport/Pixels/FXBitmapServices.h"

#include <cstring>

namespace ML {

namespace {

using zummediatypes::TickTime;

/// A frame of this library's GPU frames, whose buffer is bound without a pixel address.
bool IsGPUFrame(const VF::FrameRef& inFrame)
{
    return static_cast<bool>(zumcore::classref::InterfaceRef<VF::ICompletionEventVideoFrame>(inFrame));
}

/// A buffer that received no picture must not point at one: the stored definition's bytes are the plug-in's.
void ClearPicturePointers(KX_LayerDef& ioLayer)
{
    ioLayer.data = nullptr;
    ioLayer.gpu_frame = nullptr;
    ioLayer.frame_binding = nullptr;
}

} // namespace

int32_t FXParameter::RenderLayerForCheckout(const BE::Ref<BE::ISequence>& inSequence, uint32_t inLayer,
                                            const zumcore::classref::InterfaceRef<SubTreeRender>& inRenderReference,
                                            const BE::Ref<BE::IClip>& inVideoClip,
                                            const zummediatypes::FrameRate& inFrameDuration, const TickTime& inTime,
                                            const TickTime& inLayerTime, const FXRenderState& inState, bool inOwn,
                                            bool inMatte, bool inNoRenderReference, KX_ParamDef& ioRecord)
{
    if (inState.GetWidth() == 0 || inState.GetHeight() == 0)
    {
        std::memset(&ioRecord, 0, sizeof(ioRecord));
        return 0;
    }
    VF::FrameRef frame;
    if (inOwn && (inRenderReference || inState.IsInPreRenderGPU()))
    {
        if (inState.IsInPreRenderGPU())
        {
            // The renderer delivers the picture in the smart render; nothing arrives now.
            zumcore::classref::InterfaceRef<BE::IVideoSegments> requested;
            inState.GetGPUFrameRequestCallback()(inState.GetLayerCheckoutID(), true, inTime, requested, 0,
                                                 inState.GetPixelFormat(), static_cast<uint32_t>(inState.GetWidth()),
                                                 static_cast<uint32_t>(inState.GetHeight()),
                                                 inState.GetPixelAspectRatio());
        }
        else
            inRenderReference->Render(inTime, frame, inState.GetPixelFormat(), inState.GetWidth(), inState.GetHeight(),
                                      inState.GetRenderScale(), inLayer == kFXLayer_TransitionInput);
    }
    else
    {
        bool inRange = false;
        if (inSequence)
        {
            const BE::Ref<BE::ITrackGroup> group = inSequence->GetTrackGroup(BE::kMediaType_Video);
            inRange = group && group->GetStart() <= inLayerTime && inLayerTime < group->GetEnd();
        }
        FXTrackRender trackRender;
        if (inRange)
            trackRender.RenderTrackItem(frame, inSequence, inLayerTime, static_cast<int32_t>(inLayer), inMatte, inState,
                                        inNoRenderReference);
        else if (inVideoClip)
            trackRender.RenderSource(frame, inLayerTime, inVideoClip, inFrameDuration, inState, {}, {}, {},
                                     kRenderFrameNoTrack);
    }
    if (frame)
        return MakeLayerFromFrame(frame, inState, ioRecord);
    ClearPicturePointers(ioRecord.u.layer);
    return 0;
}

int32_t FXParameter::MakeLayerFromFrame(const VF::FrameRef& inFrame, const FXRenderState& inState,
                                        KX_ParamDef& ioRecord)
{
    KX_LayerDef& layer = ioRecord.u.layer;
    if (IsGPUFrame(inFrame))
    {
        if (VF::InitEffectWorldGPU(inFrame, &layer) >= 0)
            return 0;
        ClearPicturePointers(layer);
        return kFXLayerOutOfMemory;
    }
    if (inState.IsEightBitOnly())
    {
        const MF::FrameRect bounds = inFrame->GetBounds();
        const int32_t height = inState.IsSingleFieldRender() ? bounds.Height() / 2 : bounds.Height();
        if (!VF::NewKX_WorldWithNewVideoFrame(bounds.Width(), height, zummediatypes::kPixelFormat_ARGB_4444_8u,
                                              inFrame->GetPixelAspectRatio(), &layer))
        {
            ClearPicturePointers(layer);
            return kFXLayerOutOfMemory;
        }
        // The copy picks the field a single-field render makes, and fills in the other field of an interlaced
        // frame otherwise, as it does for the effect's own input.
        if (CopyVideoFrameToFX40Layer(inFrame, &layer, inState) != KX_Err_NONE)
        {
            // A buffer without its picture would hand the plug-in zeros as if they were the layer.
            VF::DisposeKX_WorldFromVideoFrame(&layer);
            ClearPicturePointers(layer);
            return kFXLayerOutOfMemory;
        }
        return 0;
    }
    const int32_t fieldMode = inState.GetFieldMode();
    if (!VF::NewKX_WorldFromExistingVideoFrame(inFrame, &layer, fieldMode != kFXFieldMode_WholeFrame,
                                               inState.GetFieldType(), fieldMode != kFXFieldMode_FirstField ? 1 : 0))
    {
        ClearPicturePointers(layer);
        return kFXLayerOutOfMemory;
    }
    return 0;
}

uint32_t FXParameter::GetVideoTrackIndex(const BE::Ref<BE::ISequence>& inSequence, uint32_t inTrackID)
{
    if (!inSequence)
        return inTrackID;
    const BE::Ref<BE::ITrackGroup> group = inSequence->GetTrackGroup(BE::kMediaType_Video);
    for (size_t index = 0, count = group ? group->GetTrackCount() : 0; index < count; ++index)
    {
        const BE::Ref<BE::ITrack> track = group->GetTrack(index);
        if (track && static_cast<uint32_t>(track->GetID()) == inTrackID)
            return static_cast<uint32_t>(index);
    }
    return inTrackID;
}

} // namespace ML
