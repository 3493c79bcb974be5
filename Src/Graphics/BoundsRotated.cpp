/*
 * Turns layer boxes and text selections into rotated corner outlines. The component-based calls
 * first go through ResolveLayer, which gathers parameters, parameter list and clip rectangle,
 * either from a pinning transform or from the component itself. The layer-based calls then measure
 * the unrotated box, split it into corners and turn these about a pivot: the anchor point for
 * clips, the position for other kinds. Integer versions cut the coordinates only after the turn,
 * so no precision is lost before it. The calls keep no state between them, and each one resolves
 * and measures anew.
 */
#include "Src/Graphics/BoundsRotated.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Graphics/TextEngine.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Graphics/BoundsGeometry.h"
#include "Src/Graphics/BoundsLayer.h"
#include "Src/Graphics/LayerParams.h"
#include "Src/Graphics/PinnedParams.h"

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zumcore::geom::PointT;
using zumcore::geom::RectT;
using zummediatypes::PixelAspectRatio;
using zummediatypes::TickTime;

// The corners of a box turned about a layer's position.
Corners TurnedAboutPosition(const BoxT<float>& inBox, const BE::GraphicsParams& inParams, const PixelAspectRatio& inPAR,
                            const RectT<int32_t>& inFrame)
{
    // The same ratio has to reach both the pivot and the turn: PositionPivot widens x by it, and
    // RotateCorners widens the corners to match before it measures their distance from the pivot.
    const float par = RatioOf(inPAR);
    Corners corners = CornersOf(inBox);
    RotateCorners(inParams.rotation, PositionPivot(inParams, BoxT<int32_t>::FromRect(inFrame), par), par, corners);
    return corners;
}

Corners ComponentCorners(const InterfaceRef<BE::IComponent>& inComponent,
                         const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                         const InterfaceRef<BE::ISequence>& inSequence, TickTime inTime, bool inIncludeDecorations,
                         bool inIncludeStroke)
{
    // Groups are included here, so the corners lie where the layer is finally shown.
    // GetComponentBounds passes false instead and gets the place before groups move it, so the two
    // results need not agree for a layer inside a group.
    const ResolvedLayer layer = ResolveLayer(inComponent, inTransform, inTime, true);
    return GetRotatedLayerRectF32(inComponent->GetMatchName(), layer.mParams, layer.mList,
                                  inSequence->GetPixelAspectRatio(), inSequence->GetFrameRect(), layer.mClipRect,
                                  inTime, inIncludeDecorations, inIncludeStroke);
}

} // namespace

BE::GraphicsParamList ParamListOf(const InterfaceRef<BE::IComponent>& inComponent)
{
    // Keeps the component's own order, because the measuring functions look up the path, style and
    // document by fixed index in this list.
    BE::GraphicsParamList list;
    const size_t count = inComponent->GetParamCount();
    list.reserve(count);
    for (size_t i = 0; i < count; ++i)
        list.push_back(inComponent->GetParam(i));
    return list;
}

RectT<int32_t> ClipRectOf(const InterfaceRef<BE::IComponent>& inComponent)
{
    // Expects a clip layer with a clip behind it, since each step uses the previous result
    // directly. ResolveLayer checks the match name before it calls this.
    InterfaceRef<BE::IVideoClipComponent> clipLayer(inComponent);
    InterfaceRef<BE::IVideoClip> video(clipLayer->GetChildClip()->GetClip());
    return video->GetFrameBounds();
}

ResolvedLayer ResolveLayer(const InterfaceRef<BE::IComponent>& inComponent,
                           const InterfaceRef<BE::IGraphicsTransform>& inTransform, TickTime inTime, bool inWithGroups)
{
    ResolvedLayer layer;
    if (IsPinning(inTransform))
    {
        const uint32_t layerID = InterfaceRef<BE::IGraphicsComponent>(inComponent)->GetLayerID();
        // Both start out empty for every layer resolved and serve the call alone; neither is read
        // afterwards.
        PointT<float> growth{};
        std::vector<uint32_t> visited;
        GetPinnedParamsAtTime(layerID, inTransform, inTime, layer.mParams, growth, visited, inWithGroups, inWithGroups);
        // The list is taken from the transform under the same layer ID, so that content and
        // parameters come from one source. The other branch likewise takes both from the
        // component.
        layer.mList = InterfaceRef<BE::IGraphicsPinningTransform>(inTransform)->GetParams(layerID);
    }
    else
    {
        GetParamsAtTime(inComponent, inTime, layer.mParams);
        layer.mList = ParamListOf(inComponent);
    }
    // For other kinds the rectangle keeps its initial value, which does no harm because the
    // dispatchers read it only in their clip branch.
    if (inComponent->GetMatchName() == kMatchnameClip)
        layer.mClipRect = ClipRectOf(inComponent);
    return layer;
}

Corners GetRotatedClipRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                           const PixelAspectRatio& inPAR, const RectT<int32_t>& inFrame, const RectT<int32_t>& inClip,
                           TickTime inTime)
{
    const float par = RatioOf(inPAR);
    const auto frame = BoxT<int32_t>::FromRect(inFrame);
    // The box is kept unrotated because it serves twice: its corners are what gets turned, and
    // ClipPivot finds the anchor inside it. Both need the same frame and ratio, or the pivot would
    // no longer match the box.
    const BoxT<float> box = GetClipLayerBounds(inParams, inList, par, frame, BoxT<int32_t>::FromRect(inClip), inTime);
    Corners corners = CornersOf(box);
    RotateCorners(inParams.rotation, ClipPivot(inParams, frame, box, par), par, corners);
    return corners;
}

Corners GetRotatedShapeRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                            const PixelAspectRatio& inPAR, const RectT<int32_t>& inFrame, TickTime inTime,
                            bool inIncludeDecorations)
{
    const BoxT<float> box = GetShapeLayerBounds(inParams, inList, RatioOf(inPAR), BoxT<int32_t>::FromRect(inFrame),
                                                inTime, inIncludeDecorations);
    // The pivot depends on the position and not on the box, so switching decorations on enlarges
    // the outline without moving the point it turns about.
    return TurnedAboutPosition(box, inParams, inPAR, inFrame);
}

Corners GetRotatedTextRect(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                           const PixelAspectRatio& inPAR, const RectT<int32_t>& inFrame, TickTime inTime,
                           bool inIncludeDecorations, bool inIncludeStroke)
{
    const BoxT<float> box = GetTextLayerBounds(inParams, inList, RatioOf(inPAR), BoxT<int32_t>::FromRect(inFrame),
                                               inTime, inIncludeDecorations, inIncludeStroke);
    // An unreadable document arrives here as an all-zero box and still yields four corners, all at
    // the same point, so a full set of corners does not prove that there was text to measure.
    return TurnedAboutPosition(box, inParams, inPAR, inFrame);
}

Corners GetRotatedGraphicGroupBox(const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                  const PixelAspectRatio& inPAR, const RectT<int32_t>& inFrame, const TickTime& inTime)
{
    const BoxT<float> box =
        GetGroupLayerBounds(inParams, inList, RatioOf(inPAR), BoxT<int32_t>::FromRect(inFrame), inTime);
    // The group's box is the whole frame placed by the group's parameters, so the outline does not
    // follow the extent of the layers inside the group.
    return TurnedAboutPosition(box, inParams, inPAR, inFrame);
}

Corners GetRotatedLayerRectF32(const zumcore::utility::ImmutableString& inMatchName, const BE::GraphicsParams& inParams,
                               const BE::GraphicsParamList& inList, const PixelAspectRatio& inPAR,
                               const RectT<int32_t>& inFrame, const RectT<int32_t>& inClip, TickTime inTime,
                               bool inIncludeDecorations, bool inIncludeStroke)
{
    if (inMatchName == kMatchnameText)
        return GetRotatedTextRect(inParams, inList, inPAR, inFrame, inTime, inIncludeDecorations, inIncludeStroke);
    if (inMatchName == kMatchnameShape)
        return GetRotatedShapeRect(inParams, inList, inPAR, inFrame, inTime, inIncludeDecorations);
    if (inMatchName == kMatchnameClip)
        return GetRotatedClipRect(inParams, inList, inPAR, inFrame, inClip, inTime);
    if (inMatchName == kMatchnameGraphicGroup || inMatchName == kMatchnameGraphicSubGroup)
        return GetRotatedGraphicGroupBox(inParams, inList, inPAR, inFrame, inTime);
    // No corners at all for an unknown match name, unlike GetLayerBoundsF32, which returns a zero
    // box. Callers have to check for an empty result before they index the four corners.
    return {};
}

IntegerCorners GetRotatedLayerRect(const zumcore::utility::ImmutableString& inMatchName,
                                   const BE::GraphicsParams& inParams, const BE::GraphicsParamList& inList,
                                   const PixelAspectRatio& inPAR, const RectT<int32_t>& inFrame,
                                   const RectT<int32_t>& inClip, TickTime inTime, bool inIncludeDecorations,
                                   bool inIncludeStroke)
{
    // An empty result stays empty through the cut, so callers of the integer version need the same
    // check.
    return TruncateCorners(GetRotatedLayerRectF32(inMatchName, inParams, inList, inPAR, inFrame, inClip, inTime,
                                                  inIncludeDecorations, inIncludeStroke));
}

Corners GetRotatedGraphicsRectF32(const InterfaceRef<BE::IComponent>& inComponent,
                                  const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                  const InterfaceRef<BE::ISequence>& inSequence, const TickTime& inTime,
                                  bool inIncludeDecorations, bool inIncludeStroke)
{
    return ComponentCorners(inComponent, inTransform, inSequence, inTime, inIncludeDecorations, inIncludeStroke);
}

IntegerCorners GetRotatedGraphicsRect(const InterfaceRef<BE::IComponent>& inComponent,
                                      const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                      const InterfaceRef<BE::ISequence>& inSequence, const TickTime& inTime,
                                      bool inIncludeDecorations, bool inIncludeStroke)
{
    return TruncateCorners(
        ComponentCorners(inComponent, inTransform, inSequence, inTime, inIncludeDecorations, inIncludeStroke));
}

std::vector<BoxT<float>> GetTextSelectionRects(int32_t inStart, int32_t inEnd, const BE::GraphicsParams& inParams,
                                               const BE::GraphicsParamList& inList, const PixelAspectRatio& inPAR,
                                               const RectT<int32_t>& inFrame, TickTime inTime)
{
    // A named local, since the layout call reads the document's bytes through pointers taken from
    // it.
    MF::Keyframe<MF::BinaryData> document;
    inList.at(kTextFilter_DocumentParamIndex)->GetValue(inTime, 0, document);
    KRXWrapper::DocumentRenderInfoWrapper wrapper;
    if (!KRXWrapper::GetCachedRenderDocumentInfo(document.GetValue().GetData(), document.GetValue().GetSize(), true,
                                                 KRXWrapper::kRenderInfoCache_Use, wrapper) ||
        !wrapper.Get())
        return {};
    const KRXWrapper::DocumentRenderInfo& info = *wrapper.Get();
    const float par = RatioOf(inPAR);
    // Left without stroke, margins and shadows, because the origin placed below has to be that of
    // the text itself. Adding a stroke of 4 at scale 2 would move every selection rectangle 8
    // pixels up and, on square pixels, 8 to the left.
    const LocalBox local{info.boundsRight - info.boundsLeft, info.boundsBottom - info.boundsTop, info.boundsLeft,
                         info.boundsTop};
    const BoxT<float> placed = PlaceLocalBox(local, inParams, BoxT<int32_t>::FromRect(inFrame), par);
    // The same factors by which PlaceLocalBox scales the content, including the division by the
    // pixel aspect ratio. With scale 1 and a ratio of 2, text 100 wide covers 50 frame pixels, and
    // the selection has to shrink with it.
    const PointT<float> scale{static_cast<float>(inParams.scaleX) / par, static_cast<float>(inParams.scaleY)};
    constexpr int32_t kBoxContainer = 0;
    // Only the origin of the placed box is handed over, together with the scale; its width and
    // height are not used. The rectangles come back unrotated.
    return KRXWrapper::Utils::GetBoxTextSelectionRects(inStart, inEnd, false, info, {placed.x, placed.y}, scale,
                                                       kBoxContainer);
}

std::vector<Corners> GetRotatedTextSelectionRects(int32_t inStart, int32_t inEnd, const BE::GraphicsParams& inParams,
                                                  const BE::GraphicsParamList& inList, const PixelAspectRatio& inPAR,
                                                  const RectT<int32_t>& inFrame, const TickTime& inTime)
{
    std::vector<Corners> outlines;
    // Each rectangle turns about the layer's position and not about its own centre, so the pieces
    // of a selection keep their places relative to each other and to the turned text. The outlines
    // follow the order of the rectangles, and no rectangles give an empty result.
    for (const BoxT<float>& box : GetTextSelectionRects(inStart, inEnd, inParams, inList, inPAR, inFrame, inTime))
        outlines.push_back(TurnedAboutPosition(box, inParams, inPAR, inFrame));
    return outlines;
}

std::vector<Corners> GetRotatedTextSelectionRects(int32_t inStart, int32_t inEnd,
                                                  const InterfaceRef<BE::IComponent>& inComponent,
                                                  const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                                  const InterfaceRef<BE::ISequence>& inSequence, const TickTime& inTime)
{
    // Resolved with groups, as in ComponentCorners, so the selection lines up with the outline
    // that GetRotatedGraphicsRectF32 gives for the same layer and time.
    const ResolvedLayer layer = ResolveLayer(inComponent, inTransform, inTime, true);
    return GetRotatedTextSelectionRects(inStart, inEnd, layer.mParams, layer.mList, inSequence->GetPixelAspectRatio(),
                                        inSequence->GetFrameRect(), inTime);
}

} // namespace ML::GraphicsFilterUtils
