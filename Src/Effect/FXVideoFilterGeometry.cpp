// The geometry of one render as the effect API states it: the layer's size and place, the valid part of the
// input, where an expanded output buffer begins, and the carrying of a first field into an enlarged frame.

#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>

namespace ML {

using zumcore::classref::InterfaceRef;
using FramePoint = zumcore::geom::PointT<int32_t>;

namespace {

// Edges for a plug-in that wants its output extent unbounded.
constexpr int32_t kUnboundedExtent = 32000;

// Keeps the low 16 bits and reads them as a signed number, so 40000 becomes -25536 while values
// from -32768 to 32767 pass unchanged.
int32_t As16Bit(int32_t inValue)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(inValue) & 0xFFFFu));
}

// A null world is accepted, so optional worlds can be passed without a test.
void SetRatio(KX_LayerDef* ioWorld, const zummediatypes::PixelAspectRatio& inRatio)
{
    if (!ioWorld)
        return;
    ioWorld->pixel_aspect_num = static_cast<uint32_t>(inRatio.GetNumerator());
    ioWorld->pixel_aspect_den = static_cast<uint32_t>(inRatio.GetDenominator());
}

} // namespace

// Turns the frame's edges into a corner with width and height. The frame must not be null.
FXRect BoundsOf(const InterfaceRef<MF::IVideoFrame>& inFrame)
{
    const MF::FrameRect bounds = inFrame->GetBounds();
    return FXRect{bounds.left, bounds.top, bounds.Width(), bounds.Height()};
}

// One negative coordinate discards both: (-1, 20) is read as (0, 0), not as (0, 20).
FramePoint OriginOf(const InterfaceRef<MF::IVideoFrame>& inFrame)
{
    const FramePoint origin = inFrame->GetOrigin();
    return (origin.x < 0 || origin.y < 0) ? FramePoint{0, 0} : origin;
}

// Fills mInData and the optional worlds and out data in two passes: first as if the output matched
// the input, then, for a plug-in that may expand its output, with the expanded geometry written
// over it. It takes no lock itself. inOutput must be non-null when an output world or an expansion
// is passed.
void FXVideoFilter::SetupInDataForRender(const InterfaceRef<MF::IVideoFrame>& inSource,
                                         const InterfaceRef<MF::IVideoFrame>& inOutput, KX_LayerDef* ioInputWorld,
                                         KX_LayerDef* ioOutputWorld, KX_OutData* ioOutData, bool inGPUPhase,
                                         FXRect* outLayerRect, const FXRect* inExpandedRect,
                                         const FramePoint* inOutputOrigin)
{
    const bool singleField = mRenderState.IsSingleFieldRender();
    // A single-field render counts rows within one field. Multiplying by this factor leads back to
    // frame rows, dividing leads to field rows.
    const int32_t fieldFactor = singleField ? 2 : 1;
    const FXRect sourceBounds = BoundsOf(inSource);
    FXRect valid = sourceBounds;
    FramePoint sourceOrigin = OriginOf(inSource);
    if (singleField)
    {
        // Only the valid part is halved, 1080 rows becoming 540. sourceBounds keeps the whole
        // frame for the scale test and the out data below.
        valid.y /= 2;
        valid.height /= 2;
        sourceOrigin.y /= 2;
    }
    const FXRect layer = CalculateLayerRect();
    // The source origin is already in field rows here, so the sum is doubled as a whole: an origin
    // of 20 and a layer.y of 5 give (10 + 5) * 2 = 30.
    const FramePoint layerOrigin{sourceOrigin.x + layer.x, (sourceOrigin.y + layer.y) * fieldFactor};

    mInData.SetExtentHint(valid.x, valid.y, valid.width, valid.height);

    const zummediatypes::PixelAspectRatio renderRatio = mRenderState.GetPixelAspectRatio();
    FXRect bounds = mEffectReference.GetLayerBounds();
    // Bounds and layer rect each come with their own pixel aspect ratio. Both widths are converted
    // to the render's ratio before they are compared with each other and with the source.
    bounds.width = ConvertWidth(bounds.width, mEffectReference.GetPixelAspectRatio(), renderRatio);
    FXRect frame = mEffectReference.GetLayerRect();
    frame.width = ConvertWidth(frame.width, mEffectReference.GetLayerPixelAspectRatio(), renderRatio);

    const float scale = mRenderState.GetRenderScale();
    // Tests whether the source is exactly the scaled layer, using the unhalved height even for a
    // single field.
    const bool sourceAtScale = sourceBounds.width == ScaleToPixels(scale, bounds.width) &&
                               sourceBounds.height == ScaleToPixels(scale, bounds.height);
    if (inGPUPhase && sourceAtScale)
        mInData.SetPreEffectSourceOrigin(0, 0);
    else
        mInData.SetPreEffectSourceOrigin(layerOrigin.x, layerOrigin.y);

    // Full-resolution sizes: the downsample factors carry the scale.
    mInData.SetWidth(bounds.width);
    mInData.SetHeight(bounds.height);
    mInData.SetOutputOrigin(0, 0);

    SetRatio(ioInputWorld, inSource->GetPixelAspectRatio());
    if (ioOutputWorld)
    {
        // The extent holds edges, not sizes, hence the sums, and it is in field rows when one
        // field is rendered.
        ioOutputWorld->extent = KX_Rect{valid.x, valid.y, valid.x + valid.width, valid.y + valid.height};
        ioOutputWorld->origin = KX_Point{0, 0};
        SetRatio(ioOutputWorld, inOutput->GetPixelAspectRatio());
    }
    if (ioOutData)
    {
        ioOutData->origin = KX_Point{0, 0};
        ioOutData->width = sourceBounds.width;
        ioOutData->height = sourceBounds.height;
    }

    if (outLayerRect)
    {
        // Only the size is scaled; x and y stay as the layer bounds give them. The larger of the
        // two sizes is taken on each axis separately.
        FXRect result{bounds.x, bounds.y, ScaleToPixels(scale, std::max(bounds.width, frame.width)),
                      ScaleToPixels(scale, std::max(bounds.height, frame.height))};
        // A layer that begins above or left of zero loses that part: in a single-field render, a
        // layer.y of -10 takes 20 rows off the height. Positive offsets change nothing.
        if (layer.y < 0)
            result.height += layer.y * fieldFactor;
        if (layer.x < 0)
            result.width += layer.x;
        *outLayerRect = result;
    }

    const uint32_t outFlags = mModule ? mModule->GetOutFlags() : 0;
    // Without the expand flag, or without a module, the values set so far stand.
    if ((outFlags & KX_OutFlag_OUTPUT_MAY_EXPAND) == 0)
        return;
    // Both the rect and the origin are needed; one alone is treated as no expansion.
    if (inExpandedRect && inOutputOrigin)
    {
        const FXRect& expanded = *inExpandedRect;
        const FramePoint& origin = *inOutputOrigin;
        if (ioOutputWorld)
            ioOutputWorld->extent = KX_Rect{expanded.x, expanded.y / fieldFactor, expanded.x + expanded.width,
                                            (expanded.y + expanded.height) / fieldFactor};
        // The input side takes only a negative layer offset, the output side the whole of it. With
        // origin.x 30 and layer.x 12, this gives 30 and outOrigin 42; with layer.x -12, both give
        // 18.
        mInData.SetOutputOrigin(origin.x + std::min(layer.x, 0), origin.y / fieldFactor + std::min(layer.y, 0));
        const KX_Point outOrigin{As16Bit(layer.x + origin.x), As16Bit(fieldFactor * layer.y + origin.y)};
        if (ioOutData)
        {
            ioOutData->origin = outOrigin;
            ioOutData->width = expanded.width;
            ioOutData->height = expanded.height;
        }
        if (ioOutputWorld)
            ioOutputWorld->origin = KX_Point{-outOrigin.h, -outOrigin.v};
        // Stored in frame rows, not halved, since OriginOf reads frame origins in that form.
        inOutput->SetOrigin(origin);
    }
    else if ((outFlags & KX_OutFlag_USES_OUTPUT_EXTENT) != 0 && ioOutputWorld)
    {
        ioOutputWorld->extent = KX_Rect{-kUnboundedExtent, -kUnboundedExtent, kUnboundedExtent, kUnboundedExtent};
    }
}

// Returns the frame to carry on with, which may be the old one. Pixels are copied only when
// inField is the second-field mode; otherwise the new frame just receives its origin.
InterfaceRef<MF::IVideoFrame> FXVideoFilter::CopySourceToDestination(const InterfaceRef<MF::IVideoFrame>& inOldFrame,
                                                                     const InterfaceRef<MF::IVideoFrame>& inNewFrame,
                                                                     int32_t inField, bool inGPU)
{
    FramePoint destination = OriginOf(inNewFrame);
    const FramePoint source = OriginOf(inOldFrame);
    const FXRect old = BoundsOf(inOldFrame);
    // The old frame sits where the two origins coincide: origins (40, 30) and (10, 10) place it 30
    // columns in and 20 rows from the top.
    FXRect target{destination.x - source.x, destination.y - source.y, old.width, old.height};
    // A place before the edge is moved to zero, and the origin falls back to the source's so that
    // origin and pixels still agree.
    if (target.y < 0)
    {
        target.y = 0;
        destination.y = source.y;
    }
    if (target.x < 0)
    {
        target.x = 0;
        destination.x = source.x;
    }
    // For example, 1080 rows placed 20 from the top of a 1200-row frame that starts at zero land
    // at 1200 - (20 + 1080) = 100.
    const FXRect newBounds = BoundsOf(inNewFrame);
    // Frames count rows from the bottom.
    target.y = newBounds.y + newBounds.height - (target.y + target.height);
    inNewFrame->SetOrigin(destination);

    InterfaceRef<MF::IVideoFrame> result = inNewFrame;
    if (inField == kFXFieldMode_SecondField)
    {
        // Same place and same size: the old frame serves as the result and the copy is saved.
        if (target == old && newBounds == old)
        {
            result = inOldFrame;
        }
        else
        {
            const MF::FrameRect from{old.x, old.y, old.x + old.width, old.y + old.height};
            const MF::FrameRect to{target.x, target.y, target.x + target.width, target.y + target.height};
            if (inGPU)
                VF::GPUFrameManipulators::CopyFrameRect(inOldFrame, from, inNewFrame, to,
                                                        zummediatypes::kRenderQuality_Low);
            else
                VF::VideoFrameManipulators::CopyRect(inOldFrame, from, inNewFrame, to,
                                                     zummediatypes::kRenderQuality_High, VF::kCopyMode_WholeFrame);
        }
    }
    // Needed when the old frame is returned, as only the new one has been given the origin above.
    result->SetOrigin(destination);
    return result;
}

// Returns 0 for a format that is not packed or whose depth code is unknown, which
// IsGPUSourceFormat then rejects as below 16.
int32_t GetPixelFormatBitDepth(zummediatypes::PixelFormat inFormat)
{
    constexpr uint32_t kKindMask = 0x180000;
    constexpr uint32_t kDepthMask = 7;
    constexpr int32_t kDepths[] = {8, 10, 16, 16, 24, 32};
    const uint32_t traits = inFormat.GetTraits();
    // Three bits allow codes 0 to 7 but the table has six entries, so 6 and 7 must be caught
    // before the lookup.
    const uint32_t code = (traits >> zummediatypes::kPixelTraits_DepthShift) & kDepthMask;
    if ((traits & kKindMask) != zummediatypes::kPixelTraits_Packed || code >= std::size(kDepths))
        return 0;
    return kDepths[code];
}

} // namespace ML
