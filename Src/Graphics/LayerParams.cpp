/*
 * Reads the placement parameters of graphics layers (text, shape, clip, group, sub-group and
 * Motion) from their components. A match name is reduced to a kind, the kind selects a table row,
 * and the row turns a parameter type into an index in the component's parameter list, from which
 * the value is read at a time. The readers of whole layers, ReadGraphicsParams and
 * GetCurrentGraphicsLayerParams, both go through that path. The remaining functions answer
 * questions about pins, identity sub-groups and chains, and convert points and times.
 */
#include "Src/Graphics/LayerParams.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zumcore::utility::ImmutableString;
using zummediatypes::TickTime;
using ParamRef = InterfaceRef<BE::IComponentParam>;

// Marks a type that a kind does not have. Callers must test for a negative index before using it
// on a list.
constexpr int32_t kNoIndex = -1;
constexpr int32_t kFirstType = static_cast<int32_t>(GraphicsParamType::Position);
constexpr int32_t kLastType = static_cast<int32_t>(GraphicsParamType::PinParentRotation);
constexpr float kPercent = 100.0f;
/// 100 hours: clip times are kept within it.
constexpr TickTime kLongestClipTime{100LL * 3600 * zummediatypes::kTicksPerSecond};

/// The index of each type, 1 to 14, for one kind; slot 0 is unused.
using IndexRow = std::array<int32_t, kLastType + 1>;

template <class Layout>
constexpr IndexRow LayerRow()
{
    // The entries are positional: each must stand at the numeric value of its GraphicsParamType,
    // because the rows are indexed by the enum. Vertical scale comes before horizontal scale.
    // Swapping two lines would still compile and would make readers take the wrong parameter.
    return {kNoIndex,
            Layout::kPositionIndex,
            Layout::kVScaleIndex,
            Layout::kHScaleIndex,
            Layout::kScaleLockIndex,
            Layout::kRotationIndex,
            Layout::kOpacityIndex,
            Layout::kAnchorIndex,
            Layout::kPinToLeftIndex,
            Layout::kPinToTopIndex,
            Layout::kPinToRightIndex,
            Layout::kPinToBottomIndex,
            Layout::kPinParentWidthIndex,
            Layout::kPinParentHeightIndex,
            Layout::kPinParentRotationIndex};
}

// The groups share Motion's layout and have no opacity.
constexpr IndexRow kGroupRow{kNoIndex,
                             detail::kTransform_PositionIndex,
                             detail::kTransform_ScaleHeightIndex,
                             detail::kTransform_ScaleWidthIndex,
                             detail::kTransform_ScaleUniformIndex,
                             detail::kTransform_RotationIndex,
                             kNoIndex,
                             detail::kTransform_AnchorIndex,
                             detail::kTransform_PinToLeftIndex,
                             detail::kTransform_PinToTopIndex,
                             detail::kTransform_PinToRightIndex,
                             detail::kTransform_PinToBottomIndex,
                             detail::kTransform_PinParentWidthIndex,
                             detail::kTransform_PinParentHeightIndex,
                             detail::kTransform_PinParentRotationIndex};

constexpr IndexRow kTextRow = LayerRow<detail::TextLayerLayout>();
constexpr IndexRow kShapeRow = LayerRow<detail::ShapeLayerLayout>();
constexpr IndexRow kClipRow = LayerRow<detail::ClipLayerLayout>();

// These spot checks tie the layout-based rows to the separately declared index constants, so a
// change in one that misses the other stops the build for the entries tested. Entries not listed
// here are not covered.
static_assert(kTextRow[static_cast<int32_t>(GraphicsParamType::Position)] == kTextFilter_PositionIndex);
static_assert(kShapeRow[static_cast<int32_t>(GraphicsParamType::PinParentRotation)] ==
              kShapeFilter_PinParentRotationParamIndex);
static_assert(kGroupRow[static_cast<int32_t>(GraphicsParamType::Rotation)] == kGraphicGroupFilter_RotationIndex);
static_assert(kGroupRow[static_cast<int32_t>(GraphicsParamType::PinParentHeight)] ==
              kGraphicSubGroupFilter_PinParentHeightParamIndex);

// Gives null for a kind with no row, including 0. Both group kinds share one row, so a change to
// it affects group, sub-group and Motion alike.
const IndexRow* RowOf(uint32_t inKind)
{
    switch (inKind)
    {
    case kGraphicsKind_Text: return &kTextRow;
    case kGraphicsKind_Shape: return &kShapeRow;
    case kGraphicsKind_Clip: return &kClipRow;
    case kGraphicsKind_GraphicGroup:
    case kGraphicsKind_GraphicSubGroup: return &kGroupRow;
    default: return nullptr;
    }
}

/// The index a reader uses: the first parameter for a component of no graphics kind.
int32_t IndexFor(uint32_t inKind, GraphicsParamType inType)
{
    // Kind 0 is caught here because the table lookup would answer -1 for it. With this, every type
    // read from a component of no graphics kind resolves to index 0.
    return inKind == 0 ? 0 : GraphicsFilterUtils::GetGraphicsParamIDForKind(inKind, inType);
}

bool IsPinType(GraphicsParamType inType)
{
    // Relies on the pin types being contiguous in the enum, from PinToLeft at 8 to
    // PinParentRotation at 14.
    return inType >= GraphicsParamType::PinToLeft && inType <= GraphicsParamType::PinParentRotation;
}

/// The parameter of a type; empty only for a pin parameter the list lacks, which reads as false or 0. Other
/// missing indexes are faults of the caller's list and throw std::out_of_range.
const ParamRef* FindParam(const BE::GraphicsParamList& inParams, uint32_t inKind, GraphicsParamType inType)
{
    // The sign is tested before the cast to size_t. For example, opacity on a group gives -1 and,
    // not being a pin type, throws, while PinToLeft at an index past the end of a short list
    // returns null.
    const int32_t index = IndexFor(inKind, inType);
    if (index >= 0 && static_cast<size_t>(index) < inParams.size())
        return &inParams[static_cast<size_t>(index)];
    if (IsPinType(inType))
        return nullptr;
    throw std::out_of_range("graphics layer parameter index out of range");
}

// The reference must not be empty. ReadAt and GetPinValues check it before calling.
template <class T>
T ValueAt(const ParamRef& inParam, TickTime inTime)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

template <class T>
T ReadAt(const BE::GraphicsParamList& inParams, uint32_t inKind, GraphicsParamType inType, TickTime inTime)
{
    const ParamRef* param = FindParam(inParams, inKind, inType);
    // An empty reference inside the list also reads as T{}, whatever its type, so only an index
    // outside the list can throw.
    return param && *param ? ValueAt<T>(*param, inTime) : T{};
}

// Reads the value that does not depend on time, so the result represents the parameter only while
// it is not animated. HasIdentitySubGroupParams checks for that first.
template <class T>
T StaticValue(const ParamRef& inParam)
{
    MF::Keyframe<T> keyframe;
    inParam->GetStaticValue(keyframe);
    return keyframe.GetValue();
}

/// The sub-group's values at which it changes nothing, parameter by parameter.
bool IsIdentityValue(const ParamRef& inParam, size_t inIndex)
{
    // Position and anchor must both lie at the centre. The comparisons in this function are exact,
    // so a scale of 99.99 already counts as a change.
    constexpr PointT<double> kCentre{0.5, 0.5};
    switch (inIndex)
    {
    case detail::kTransform_PositionIndex:
    case detail::kTransform_AnchorIndex: return GraphicsFilterUtils::GetStaticPointValue(inParam) == kCentre;
    case detail::kTransform_ScaleHeightIndex:
    case detail::kTransform_ScaleWidthIndex: return GraphicsFilterUtils::GetStaticFloatValue(inParam) == kPercent;
    // The scale lock has to be on: a sub-group with both scales at 100 but the lock off is not an
    // identity.
    case detail::kTransform_ScaleUniformIndex: return GraphicsFilterUtils::GetStaticBoolValue(inParam);
    case detail::kTransform_RotationIndex: return GraphicsFilterUtils::GetStaticFloatValue(inParam) == 0.0f;
    default: return true;
    }
}
// Only indexes 0 to 5 are examined. Parameters after them do not affect the result.
constexpr size_t kSubGroupIdentityParams = 6;

/// The components of a chain, in order.
template <class Visit>
bool AnyComponent(const InterfaceRef<BE::IVideoComponentChain>& inChain, Visit&& inVisit)
{
    // An empty chain ends the search with false. Empty components are skipped, and the visit stops
    // at the first one that satisfies the predicate, so later components may never be seen.
    const InterfaceRef<BE::IComponentChain> chain(inChain);
    if (!chain)
        return false;
    for (size_t index = 0, count = chain->GetComponentCount(); index < count; ++index)
        if (InterfaceRef<BE::IComponent> component = chain->GetComponent(index))
            if (inVisit(component))
                return true;
    return false;
}

} // namespace

PinData::PinData() : left(false), top(false), right(false), bottom(false) {}

PinData::PinData(bool inLeft, bool inTop, bool inRight, bool inBottom)
    : left(inLeft), top(inTop), right(inRight), bottom(inBottom)
{}

bool PinData::HasPin() const
{
    return left || top || right || bottom;
}

// Needs a pin on each axis: left with top qualifies, left with right alone does not.
bool PinData::HasRotation() const
{
    return (left || right) && (top || bottom);
}

// Needs two opposite sides: left with right qualifies, left with top does not.
bool PinData::HasScale() const
{
    return (left && right) || (top && bottom);
}

namespace GraphicsFilterUtils {

PinnedLayerInfo::PinnedLayerInfo() : mValue(0) {}

// Motion is reported as a graphic group because it shares the group's layout. Code that must tell
// the two apart has to compare match names, as GetCurrentGraphicsLayerParams and HasGraphicGroup
// do. An unknown match name gives 0.
uint32_t GetGraphicsKind(const ImmutableString& inMatchName)
{
    if (inMatchName == kMatchnameText)
        return kGraphicsKind_Text;
    if (inMatchName == kMatchnameShape)
        return kGraphicsKind_Shape;
    if (inMatchName == kMatchnameClip)
        return kGraphicsKind_Clip;
    if (inMatchName == kMatchnameGraphicGroup || inMatchName == kMatchnameMotion)
        return kGraphicsKind_GraphicGroup;
    if (inMatchName == kMatchnameGraphicSubGroup)
        return kGraphicsKind_GraphicSubGroup;
    return 0;
}

// Answers -1 for an unknown kind, a type outside 1 to 14, or a type the kind lacks, such as
// opacity on a group.
int32_t GetGraphicsParamIDForKind(uint32_t inKind, GraphicsParamType inType)
{
    const IndexRow* row = RowOf(inKind);
    const auto type = static_cast<int32_t>(inType);
    if (row == nullptr || type < kFirstType || type > kLastType)
        return kNoIndex;
    return (*row)[static_cast<size_t>(type)];
}

// Differs from the lookup by kind for an unknown match name: it gives 0, the first parameter, and
// not -1.
int32_t GetGraphicsParamID(const ImmutableString& inMatchName, GraphicsParamType inType)
{
    const uint32_t kind = GetGraphicsKind(inMatchName);
    return kind == 0 ? 0 : GetGraphicsParamIDForKind(kind, inType);
}

void ReadGraphicsParams(const BE::GraphicsParamList& inParams, const ImmutableString& inMatchName, TickTime inTime,
                        BE::GraphicsParams& outParams)
{
    // An empty list leaves outParams exactly as the caller passed it, so the caller's starting
    // values serve as the defaults.
    if (inParams.empty())
        return;
    const uint32_t kind = GetGraphicsKind(inMatchName);
    outParams.position = ReadAt<PointT<double>>(inParams, kind, GraphicsParamType::Position, inTime);
    outParams.anchor = ReadAt<PointT<double>>(inParams, kind, GraphicsParamType::Anchor, inTime);
    // Scales are stored as percentages and handed out as factors: 150 becomes 1.5.
    outParams.scaleY = ReadAt<float>(inParams, kind, GraphicsParamType::VScale, inTime) / 100.0;
    outParams.scaleX = ReadAt<float>(inParams, kind, GraphicsParamType::HScale, inTime) / 100.0;
    // With the lock on, the vertical scale governs both axes. Stored values of 150 vertical and 80
    // horizontal give 1.5 for both, and the 80 is ignored.
    if (ReadAt<bool>(inParams, kind, GraphicsParamType::ScaleLock, inTime))
        outParams.scaleX = outParams.scaleY;
    outParams.rotation = ReadAt<float>(inParams, kind, GraphicsParamType::Rotation, inTime);
}

// Gathers the component's parameters in index order, which the table lookup depends on, and then
// reads them as ReadGraphicsParams does. A component with no parameters therefore leaves outParams
// unchanged.
void GetParamsAtTime(const InterfaceRef<BE::IComponent>& inComponent, TickTime inTime, BE::GraphicsParams& outParams)
{
    const ImmutableString matchName = inComponent->GetMatchName();
    const size_t count = inComponent->GetParamCount();
    BE::GraphicsParamList params;
    params.reserve(count);
    for (size_t index = 0; index < count; ++index)
        params.push_back(inComponent->GetParam(index));
    ReadGraphicsParams(params, matchName, inTime, outParams);
}

// Reports the values as stored. The scale lock is returned as a flag and not applied, so hScale
// keeps its own value even when locked, unlike in ReadGraphicsParams. There is no early return for
// an empty list either: the position read throws std::out_of_range.
GraphicsLayerParams GetCurrentGraphicsLayerParams(const InterfaceRef<BE::IComponent>& inComponent, TickTime inTime)
{
    const ImmutableString matchName = inComponent->GetMatchName();
    BE::GraphicsParamList params;
    for (size_t index = 0, count = inComponent->GetParamCount(); index < count; ++index)
        params.push_back(inComponent->GetParam(index));
    const uint32_t kind = GetGraphicsKind(matchName);
    GraphicsLayerParams result;
    result.position = ReadAt<PointT<double>>(params, kind, GraphicsParamType::Position, inTime);
    result.anchor = ReadAt<PointT<double>>(params, kind, GraphicsParamType::Anchor, inTime);
    result.vScale = ReadAt<float>(params, kind, GraphicsParamType::VScale, inTime) / kPercent;
    result.hScale = ReadAt<float>(params, kind, GraphicsParamType::HScale, inTime) / kPercent;
    result.scaleLock = ReadAt<bool>(params, kind, GraphicsParamType::ScaleLock, inTime);
    result.rotation = ReadAt<float>(params, kind, GraphicsParamType::Rotation, inTime);
    // Motion reads the group's indexes but keeps its pin-parent values; the two groups have none to give.
    const bool isGroup = matchName == kMatchnameGraphicGroup || matchName == kMatchnameGraphicSubGroup;
    if (!isGroup)
    {
        result.pinParentWidth = ReadAt<float>(params, kind, GraphicsParamType::PinParentWidth, inTime);
        result.pinParentHeight = ReadAt<float>(params, kind, GraphicsParamType::PinParentHeight, inTime);
        result.pinParentRotation = ReadAt<float>(params, kind, GraphicsParamType::PinParentRotation, inTime);
    }
    return result;
}

void GetPinValues(const InterfaceRef<BE::IComponent>& inComponent, bool& outLeft, bool& outTop, bool& outRight,
                  bool& outBottom)
{
    // All four outputs are cleared first, so a side whose parameter is absent or empty reads as
    // not pinned and no earlier value survives.
    outLeft = outTop = outRight = outBottom = false;
    const ImmutableString matchName = inComponent->GetMatchName();
    const std::array<std::pair<GraphicsParamType, bool*>, 4> sides{{{GraphicsParamType::PinToLeft, &outLeft},
                                                                    {GraphicsParamType::PinToTop, &outTop},
                                                                    {GraphicsParamType::PinToRight, &outRight},
                                                                    {GraphicsParamType::PinToBottom, &outBottom}}};
    for (const auto& [type, output] : sides)
    {
        const int32_t index = GetGraphicsParamID(matchName, type);
        if (index < 0)
            continue;
        const ParamRef param = inComponent->GetParam(static_cast<size_t>(index));
        // The pin is read at one fixed default time, so the answer does not follow keyframes on
        // it.
        if (param && ValueAt<bool>(param, TickTime()))
            *output = true;
    }
}

float GetStaticFloatValue(const ParamRef& inParam)
{
    return StaticValue<float>(inParam);
}

PointT<double> GetStaticPointValue(const ParamRef& inParam)
{
    return StaticValue<PointT<double>>(inParam);
}

bool GetStaticBoolValue(const ParamRef& inParam)
{
    return StaticValue<bool>(inParam);
}

// Gives the upright box around four corners. Turned corners (0,10), (10,0), (20,10), (10,20) give
// x 0, y 0, width 20, height 20. Any other number of points gives an empty box.
zumcore::geom::BoxT<int32_t> GetBoundingRect(std::vector<PointT<int32_t>>&& ioPoints)
{
    constexpr size_t kCorners = 4;
    // The points are taken over and the caller's vector is cleared before the count is checked, so
    // it ends up empty even when the result is an empty box.
    std::vector<PointT<int32_t>> points = std::move(ioPoints);
    ioPoints.clear();
    if (points.size() != kCorners)
        return {};
    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](const auto& inA, const auto& inB) { return inA.x < inB.x; });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](const auto& inA, const auto& inB) { return inA.y < inB.y; });
    return {minX->x, minY->y, maxX->x - minX->x, maxY->y - minY->y};
}

// Puts a box of the given size with its origin at a point parameter, whose value is a fraction of
// the frame. In a 1920 by 1080 frame, (0.5, 0.25) gives x 960 and y 270. Only the width and height
// of inSize are used, and inIndex must name a point parameter of the component.
zumcore::geom::BoxT<int32_t> GetRectAtPointParam(const zumcore::geom::BoxT<int32_t>& inSize,
                                                 const InterfaceRef<BE::IComponent>& inComponent,
                                                 const InterfaceRef<BE::ISequence>& inSequence, TickTime inTime,
                                                 uint32_t inIndex)
{
    const PointT<double> point = ValueAt<PointT<double>>(inComponent->GetParam(inIndex), inTime);
    const zumcore::geom::RectT<int32_t> frame = inSequence->GetFrameRect();
    // In single precision, as stored projects placed these boxes.
    const float x = static_cast<float>(frame.Width()) * static_cast<float>(point.x);
    const float y = static_cast<float>(frame.Height()) * static_cast<float>(point.y);
    return {zumcore::utility::FloatToInt<int32_t>(x), zumcore::utility::FloatToInt<int32_t>(y), inSize.width,
            inSize.height};
}

TickTime ConvertToClipTime(TickTime inSequenceTime, const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    // An item that is not a clip item has no clip time, so its sequence time is returned unchanged
    // and without the clamp below.
    const InterfaceRef<BE::IClipTrackItem> clipItem(inTrackItem);
    if (!clipItem)
        return inSequenceTime;
    // Clip time is where the item's keyframes live: the clip's media time, its in point plus the time played.
    const InterfaceRef<BE::IClip> clip = clipItem->GetChildClip()->GetClip();
    const TickTime time = clip->GetTimeTransform()->Forward(inSequenceTime) + inTrackItem->GetTimeOffset();
    // The clamp keeps keyframe reads inside a bounded range: a result beyond 100 hours becomes 100
    // hours, and one below the lower bound becomes that bound.
    return std::clamp(time, TickTime(), kLongestClipTime);
}

// An idle group does not count, but the search goes on past it, so a later active group still
// gives true. Motion does not count, since the match name is compared directly.
bool HasGraphicGroup(const InterfaceRef<BE::IVideoComponentChain>& inChain)
{
    return AnyComponent(inChain, [](const InterfaceRef<BE::IComponent>& inComponent) {
        if (inComponent->GetMatchName() != kMatchnameGraphicGroup)
            return false;
        const InterfaceRef<BE::IGraphicsComponent> graphics(inComponent);
        return !graphics->IsIdleGroup();
    });
}

bool HasTransformedGraphicSubGroup(const InterfaceRef<BE::IVideoComponentChain>& inChain)
{
    return AnyComponent(inChain, [](const InterfaceRef<BE::IComponent>& inComponent) {
        // The match name has to be tested here too: IsIdentityGraphicSubGroup answers false for
        // other components, and its negation alone would count them as transformed sub-groups.
        return inComponent->GetMatchName() == kMatchnameGraphicSubGroup && !IsIdentityGraphicSubGroup(inComponent);
    });
}

// False means either that the component is not a sub-group or that it is one that changes
// something. Callers that care about the difference must check the match name themselves.
bool IsIdentityGraphicSubGroup(const InterfaceRef<BE::IComponent>& inComponent)
{
    if (inComponent->GetMatchName() != kMatchnameGraphicSubGroup)
        return false;
    std::vector<ParamRef> params;
    for (size_t index = 0, count = inComponent->GetParamCount(); index < count; ++index)
        params.push_back(inComponent->GetParam(index));
    return HasIdentitySubGroupParams(std::move(params));
}

// Expects the parameters in index order, since the position in the list decides which identity
// value applies. A list shorter than six gives false, so an incomplete sub-group is treated as
// transformed and not skipped.
bool HasIdentitySubGroupParams(std::vector<ParamRef> inParams)
{
    if (inParams.size() < kSubGroupIdentityParams)
        return false;
    for (size_t index = 0; index < kSubGroupIdentityParams; ++index)
    {
        const ParamRef& param = inParams[index];
        // An animated value is not one the static value stands for.
        if (param->IsTimeVarying() || !IsIdentityValue(param, index))
            return false;
    }
    return true;
}

} // namespace GraphicsFilterUtils

} // namespace ML
