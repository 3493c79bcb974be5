/*
 * Measures a layer's unrotated box by reading its content at a time and handing it to the
 * placement arithmetic. GetLayerBoundsF32 picks the measuring function by match name, and
 * GetLayerBounds rounds its result. Shapes and texts decode a binary parameter, build a local box
 * that includes any stroke, place it and then add decorations, so strokes scale with the layer
 * while margins and shadows do not. Clips and groups take their content from rectangles passed in
 * and ignore the parameter list. A path or document that cannot be read gives an all-zero box, not
 * an error.
 */
#include "Src/Graphics/BoundsLayer.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Graphics/ShapePath.h"
#include "Platform/Graphics/TextEngine.h"
#include "Platform/Project/Component.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Graphics/BoundsGeometry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::geom::BoxT;
using zummediatypes::TickTime;

// The keyframe itself, so that the bytes are copied once, out of the project.
MF::Keyframe<MF::BinaryData> BinaryAt(const BE::GraphicsParamList& inList, uint32_t inIndex, TickTime inTime)
{
    MF::Keyframe<MF::BinaryData> keyframe;
    inList.at(inIndex)->GetValue(inTime, 0, keyframe);
    return keyframe;
}

std::shared_ptr<const BE::ShapeStyle> StyleOf(const BE::GraphicsParamList& inList, TickTime inTime)
{
    // Held in a local so that its bytes stay alive while Create reads them through the pointer.
    const auto keyframe = BinaryAt(inList, kShapeFilter_StyleParamIndex, inTime);
    return BE::ShapeStyle::Create(keyframe.GetValue().GetData(), keyframe.GetValue().GetSize());
}

std::vector<ShadowExtent> ShadowsOf(const BE::ShapeStyle& inStyle)
{
    std::vector<ShadowExtent> shadows;
    for (uint32_t i = 0; i < inStyle.GetShadowCount(); ++i)
    {
        // ShadowExtent is filled by position and its last four members are all floats, so a
        // swapped order would still compile and give wrong extents. The style's offset is what the
        // geometry calls distance.
        shadows.push_back({inStyle.GetShadowVisible(i), inStyle.GetShadowAngle(i), inStyle.GetShadowOffset(i),
                           inStyle.GetShadowSize(i), inStyle.GetShadowBlur(i)});
    }
    return shadows;
}

std::vector<ShadowExtent> ShadowsOf(const KRXWrapper::DocumentRenderInfo& inInfo)
{
    // The count comes from the document; the arrays hold no more than their size.
    const auto count = static_cast<uint32_t>(std::clamp<int32_t>(inInfo.shadowCount, 0, KRXWrapper::kMaxShadows));
    // Stays empty for a count of zero or less, and AddShadows then leaves the box exactly as it
    // was placed.
    std::vector<ShadowExtent> shadows;
    for (uint32_t i = 0; i < count; ++i)
    {
        shadows.push_back({inInfo.shadowVisible[i] != 0, inInfo.shadowAngle[i], inInfo.shadowDistance[i],
                           inInfo.shadowSize[i], inInfo.shadowBlur[i]});
    }
    return shadows;
}

} // namespace

BoxT<float> GetClipLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList&, float inPAR,
                               const BoxT<int32_t>& inFrame, const BoxT<int32_t>& inClip, TickTime)
{
    return PlaceClipBox(inParams, inFrame, inClip, inPAR);
}

BoxT<float> GetGroupLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList&, float inPAR,
                                const BoxT<int32_t>& inFrame, TickTime)
{
    // The frame's origin serves as the content's origin, so with scale 1, square pixels and a
    // position equal to the anchor, the result is the frame itself, up to rounding.
    const LocalBox local{static_cast<float>(inFrame.width), static_cast<float>(inFrame.height),
                         static_cast<float>(inFrame.x), static_cast<float>(inFrame.y)};
    return PlaceLocalBox(local, inParams, inFrame, inPAR);
}

BoxT<float> GetShapeLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList, float inPAR,
                                const BoxT<int32_t>& inFrame, TickTime inTime, bool inIncludeDecorations)
{
    const auto pathKeyframe = BinaryAt(inList, kShapeFilter_PathParamIndex, inTime);
    const MF::BinaryData& pathData = pathKeyframe.GetValue();
    const std::shared_ptr<const BE::ShapePath> path = BE::ShapePath::Create(pathData.GetData(), pathData.GetSize());
    if (!path)
        return {};
    // A null style is not a failure: the path is still measured, with no stroke and no shadows.
    const std::shared_ptr<const BE::ShapeStyle> style = StyleOf(inList, inTime);
    const float stroke = style ? style->GetCombinedStrokeWidth() : 0.0f;
    const zumcore::geom::RectT<float> bounds = path->GetBounds();
    // Half the stroke lies on each side of the path's edge. A path 100 wide starting at 20 with a
    // stroke of 10 gives a local box 110 wide starting at 15; at scale 2 it becomes 220 wide on
    // square pixels.
    const auto halfStroke = static_cast<float>(stroke * 0.5);
    const LocalBox local{bounds.Width() + stroke, bounds.Height() + stroke, bounds.left - halfStroke,
                         bounds.top - halfStroke};
    BoxT<float> box = PlaceLocalBox(local, inParams, inFrame, inPAR);
    // This flag governs the shadows alone; the stroke is part of a shape's box whatever the caller
    // asks for.
    if (inIncludeDecorations && style)
        AddShadows(ShadowsOf(*style), box);
    return box;
}

BoxT<float> GetTextLayerBounds(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList, float inPAR,
                               const BoxT<int32_t>& inFrame, TickTime inTime, bool inIncludeDecorations,
                               bool inIncludeStroke)
{
    const auto documentKeyframe = BinaryAt(inList, kTextFilter_DocumentParamIndex, inTime);
    const MF::BinaryData& document = documentKeyframe.GetValue();
    KRXWrapper::DocumentRenderInfoWrapper wrapper;
    if (!KRXWrapper::GetCachedRenderDocumentInfo(document.GetData(), document.GetSize(), true,
                                                 KRXWrapper::kRenderInfoCache_Use, wrapper) ||
        !wrapper.Get())
        return {};
    // Refers into wrapper, which therefore has to stay in scope until the box is finished.
    const KRXWrapper::DocumentRenderInfo& info = *wrapper.Get();
    const float stroke = inIncludeStroke ? info.strokeWidth : 0.0f;
    // Text grows by the full stroke width on each side, where a shape grows by half. Bounds from 0
    // to 200 with a stroke of 4 give a local box 208 wide starting at -4.
    const float twiceStroke = 2.0f * stroke;
    const LocalBox local{info.boundsRight - info.boundsLeft + twiceStroke,
                         info.boundsBottom - info.boundsTop + twiceStroke, info.boundsLeft - stroke,
                         info.boundsTop - stroke};
    BoxT<float> box = PlaceLocalBox(local, inParams, inFrame, inPAR);
    if (inIncludeDecorations)
    {
        // The two margins are summed and added on every side after placing, so the layer's scale
        // does not change them.
        if (info.marginFlag != 0)
            AddMargin(info.secondMargin + info.firstMargin, box);
        AddShadows(ShadowsOf(info), box);
    }
    return box;
}

BoxT<float> GetLayerBoundsF32(const zumcore::utility::ImmutableString& inMatchName, const BE::GraphicsParams& inParams,
                              const BE::GraphicsParamList& inList,
                              const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                              const zumcore::geom::RectT<int32_t>& inFrame, const zumcore::geom::RectT<int32_t>& inClip,
                              TickTime inTime, bool inIncludeDecorations, bool inIncludeStroke)
{
    const float par = RatioOf(inPixelAspectRatio);
    const auto frame = BoxT<int32_t>::FromRect(inFrame);
    // Only text receives both flags; shapes receive the decorations flag, and clips and groups
    // neither. GetRotatedLayerRectF32 makes the same choice by match name, so a new layer kind has
    // to be added in both places.
    if (inMatchName == kMatchnameText)
        return GetTextLayerBounds(inParams, inList, par, frame, inTime, inIncludeDecorations, inIncludeStroke);
    if (inMatchName == kMatchnameShape)
        return GetShapeLayerBounds(inParams, inList, par, frame, inTime, inIncludeDecorations);
    if (inMatchName == kMatchnameClip)
        return GetClipLayerBounds(inParams, inList, par, frame, BoxT<int32_t>::FromRect(inClip), inTime);
    if (inMatchName == kMatchnameGraphicGroup || inMatchName == kMatchnameGraphicSubGroup)
        return GetGroupLayerBounds(inParams, inList, par, frame, inTime);
    return {};
}

BoxT<int32_t> GetLayerBounds(const zumcore::utility::ImmutableString& inMatchName, const BE::GraphicsParams& inParams,
                             const BE::GraphicsParamList& inList,
                             const zummediatypes::PixelAspectRatio& inPixelAspectRatio,
                             const zumcore::geom::RectT<int32_t>& inFrame, const zumcore::geom::RectT<int32_t>& inClip,
                             TickTime inTime, bool inIncludeDecorations, bool inIncludeStroke)
{
    // Rounding comes last, so placing, strokes and shadows all work on unrounded values. An
    // all-zero box stays all zero, since 0.5 is cut back to 0.
    return RoundBox(GetLayerBoundsF32(inMatchName, inParams, inList, inPixelAspectRatio, inFrame, inClip, inTime,
                                      inIncludeDecorations, inIncludeStroke));
}

} // namespace ML::GraphicsFilterUtils
