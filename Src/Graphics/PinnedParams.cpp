/*
 * Evaluates how a graphics layer shows at a given time: its stored values, then its pinning, then
 * the sub-groups around it from the inside out, then the root group. Each entry point fetches the
 * pinning view, reads the frame and pixel ratio once into a scope and passes that down. Evaluating
 * a pinned layer first evaluates its parent, because the parent's box decides the layer's offset,
 * stretch and turn. Two ID lists travel through this recursion: the pin chain breaks cycles
 * between parents, and the visited list keeps a sub-group from being applied twice. Removing
 * groups runs the same arithmetic backwards, from the outermost group inwards.
 */
#include "Src/Graphics/PinnedParams.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/ShapePath.h"
#include "Platform/Project/Component.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Graphics/BoundsGeometry.h"
#include "Src/Graphics/BoundsLayer.h"
#include "Src/Graphics/LayerParams.h"

#include <algorithm>
#include <cmath>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::geom::BoxT;
using zumcore::geom::PointT;
using zumcore::utility::FloatToInt;
using zumcore::utility::ImmutableString;
using zummediatypes::TickTime;

constexpr double kDegreesToRadians = 0.017453292519943295;

bool Contains(const std::vector<uint32_t>& inIDs, uint32_t inID)
{
    return std::find(inIDs.begin(), inIDs.end(), inID) != inIDs.end();
}

// A part of the frame's extent; nothing for a frame without extent on that
// axis.
float FrameShare(float inPixels, int32_t inFrameSize)
{
    return inFrameSize != 0 ? inPixels / static_cast<float>(inFrameSize) : 0.0f;
}

// What one evaluation reads from the pinning view once.
struct PinningScope
{
    // A plain reference: the interface reference filled by PinningViewOf must outlive the scope.
    const BE::IGraphicsPinningTransform& mView;
    TickTime mTime;
    // The box and the float ratio are initialized from the members declared before them. Members
    // initialize in declaration order, so moving either ahead of its source would read an unset
    // value.
    zumcore::geom::RectT<int32_t> mFrameRect;
    BoxT<int32_t> mFrame;
    zummediatypes::PixelAspectRatio mRatio;
    float mPAR;

    PinningScope(const BE::IGraphicsPinningTransform& inView, TickTime inTime)
        : mView(inView), mTime(inTime), mFrameRect(inView.GetFrameRect()), mFrame(BoxT<int32_t>::FromRect(mFrameRect)),
          mRatio(inView.GetPixelAspectRatio()), mPAR(RatioOf(mRatio))
    {}
};

// The returned reference is valid for as long as outHolder keeps the interface. An empty
// transform, or one without a pinning view, raises the null-pointer exception here.
const BE::IGraphicsPinningTransform& PinningViewOf(const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                                   InterfaceRef<BE::IGraphicsPinningTransform>& outHolder)
{
    outHolder = InterfaceRef<BE::IGraphicsPinningTransform>(inTransform);
    return *outHolder.operator->();
}

// A layer parameter by type; absent when the kind lacks it or the list is too
// short.
InterfaceRef<BE::IComponentParam> ParamOf(const BE::GraphicsParamList& inParams, const ImmutableString& inMatchName,
                                          GraphicsParamType inType)
{
    const int32_t index = GetGraphicsParamID(inMatchName, inType);
    if (index < 0 || static_cast<size_t>(index) >= inParams.size())
        return {};
    return inParams[static_cast<size_t>(index)];
}

// Read at time zero whatever time is being evaluated, so a layer's pins are the same over its
// whole length. A missing parameter counts as not pinned.
bool PinFlag(const BE::GraphicsParamList& inParams, const ImmutableString& inMatchName, GraphicsParamType inType)
{
    InterfaceRef<BE::IComponentParam> param = ParamOf(inParams, inMatchName, inType);
    if (!param)
        return false;
    MF::Keyframe<bool> keyframe;
    param->GetValue(TickTime(), 0, keyframe);
    return keyframe.GetValue();
}

// Takes the static value, since these record one moment, the pinning. A missing parameter gives 0,
// which Stretch then sees as a parent that had no size.
float RecordedValue(const BE::GraphicsParamList& inParams, const ImmutableString& inMatchName, GraphicsParamType inType)
{
    InterfaceRef<BE::IComponentParam> param = ParamOf(inParams, inMatchName, inType);
    return param ? GetStaticFloatValue(param) : 0.0f;
}

// ApplyPinning fills this by position, in the order left, top, right, bottom. All four are bool,
// so a reordering here would swap edges without a compile error.
struct Pins
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

// Turns the point in pixels, since equal fractions of width and height are different lengths. In a
// 1920 by 1080 frame with square pixels, turning (0.75, 0.5) by 90 degrees about (0.5, 0.5) moves
// it from 480 pixels right to 480 pixels below, at (0.5, 0.944).
void RotatePosition(const PinningScope& inScope, float inDegrees, const PointT<double>& inCenter,
                    BE::GraphicsParams& ioParams)
{
    const BoxT<int32_t>& frame = inScope.mFrame;
    PointT<float> point{static_cast<float>(frame.width * ioParams.position.x),
                        static_cast<float>(frame.height * ioParams.position.y)};
    const PointT<float> center{static_cast<float>(frame.width * inCenter.x),
                               static_cast<float>(frame.height * inCenter.y)};
    RotatePointAroundCenter(inDegrees, center, point, inScope.mPAR);
    ioParams.position.x = FrameShare(point.x, frame.width);
    ioParams.position.y = FrameShare(point.y, frame.height);
}

// The group's own transform, read without pinning; false when the view does not know the group.
bool GroupParamsOf(const PinningScope& inScope, uint32_t inGroupID, BE::GraphicsParams& outGroup)
{
    const ImmutableString name = inScope.mView.GetMatchName(inGroupID);
    const BE::GraphicsParamList& params = inScope.mView.GetParams(inGroupID);
    if (name.IsEmpty() || params.empty())
        return false;
    // Callers pass an unset record, so it is cleared before the reader fills it. They use it only
    // when the result is true.
    outGroup = BE::GraphicsParams{};
    ReadGraphicsParams(params, name, inScope.mTime, outGroup);
    return true;
}

// A sub-group off its identity values, with its transform; false for any other group.
bool TransformingSubGroupOf(const PinningScope& inScope, uint32_t inGroupID, BE::GraphicsParams& outGroup)
{
    const ImmutableString name = inScope.mView.GetMatchName(inGroupID);
    const BE::GraphicsParamList& params = inScope.mView.GetParams(inGroupID);
    // Skipping identity groups also spares the position a needless rounding through float in
    // ApplyGroup.
    if (!(name == kMatchnameGraphicSubGroup) || params.empty() || HasIdentitySubGroupParams(params))
        return false;
    outGroup = BE::GraphicsParams{};
    ReadGraphicsParams(params, name, inScope.mTime, outGroup);
    return true;
}

// Scales the position about the group's anchor, moves the anchor to the group's position, then
// turns about that point. With anchor and position at 0.5 and scale 2, a layer at 0.6 lands at
// 0.7. The layer's own anchor is not changed.
void ApplyGroup(const PinningScope& inScope, const BE::GraphicsParams& inGroup, BE::GraphicsParams& ioParams)
{
    ioParams.scaleX *= inGroup.scaleX;
    ioParams.scaleY *= inGroup.scaleY;
    ioParams.position.x =
        static_cast<float>(ioParams.position.x - inGroup.anchor.x) * static_cast<float>(inGroup.scaleX) +
        static_cast<float>(inGroup.position.x);
    ioParams.position.y =
        static_cast<float>(ioParams.position.y - inGroup.anchor.y) * static_cast<float>(inGroup.scaleY) +
        static_cast<float>(inGroup.position.y);
    // Without rotation the trip through pixels is skipped; it would round the position, and set it
    // to 0 on an axis where the frame has no extent.
    if (inGroup.rotation != 0.0f)
    {
        ioParams.rotation += inGroup.rotation;
        RotatePosition(inScope, inGroup.rotation, inGroup.position, ioParams);
    }
}

// Undoes ApplyGroup in reverse order: the rotation comes off first, while the position is still
// the one that was turned, then offset and scale. The example there runs back as (0.7 - 0.5) / 2 +
// 0.5 = 0.6.
void RemoveGroup(const PinningScope& inScope, const BE::GraphicsParams& inGroup, BE::GraphicsParams& ioParams)
{
    if (inGroup.rotation != 0.0f)
    {
        ioParams.rotation -= inGroup.rotation;
        RotatePosition(inScope, -inGroup.rotation, inGroup.position, ioParams);
    }
    // A zero group scale cannot be undone. The layer's scale becomes 0, and the position below is
    // divided by 1 instead so that it stays finite.
    ioParams.scaleX = inGroup.scaleX != 0.0 ? ioParams.scaleX / inGroup.scaleX : 0.0;
    ioParams.scaleY = inGroup.scaleY != 0.0 ? ioParams.scaleY / inGroup.scaleY : 0.0;
    const auto divisorX = static_cast<float>(inGroup.scaleX != 0.0 ? inGroup.scaleX : 1.0);
    const auto divisorY = static_cast<float>(inGroup.scaleY != 0.0 ? inGroup.scaleY : 1.0);
    ioParams.position.x =
        static_cast<float>(ioParams.position.x - inGroup.position.x) / divisorX + static_cast<float>(inGroup.anchor.x);
    ioParams.position.y =
        static_cast<float>(ioParams.position.y - inGroup.position.y) / divisorY + static_cast<float>(inGroup.anchor.y);
}

void ApplySubGroups(const PinningScope& inScope, uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                    BE::GraphicsParams& ioParams)
{
    // The walk follows the enclosing groups; one that comes round again ends it.
    std::vector<uint32_t> walked;
    for (uint32_t id = inGroupID; id != BE::kNoGroupPinID && !Contains(walked, id);
         id = inScope.mView.GetEnclosingGroup(id))
    {
        walked.push_back(id);
        // A visited group is skipped, but the walk goes on outwards. A pin parent evaluated
        // earlier may have passed through the same group; its box then already carries that
        // transform, and applying it again would double it for the layer.
        if (Contains(ioVisited, id))
            continue;
        ioVisited.push_back(id);
        BE::GraphicsParams group;
        if (TransformingSubGroupOf(inScope, id, group))
            ApplyGroup(inScope, group, ioParams);
    }
}

// Recurses outwards before removing anything, so the outermost group comes off first. For group A
// inside B, ApplySubGroups applies A then B, and this removes B then A.
void RemoveSubGroups(const PinningScope& inScope, uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                     BE::GraphicsParams& ioParams)
{
    // A listed group ends the recursion, including everything outside it. To remove a whole chain
    // the list must start without any of its groups.
    if (inGroupID == BE::kNoGroupPinID || Contains(ioVisited, inGroupID))
        return;
    // Listed before the recursion, so that enclosing groups that form a loop come to an end.
    ioVisited.push_back(inGroupID);
    RemoveSubGroups(inScope, inScope.mView.GetEnclosingGroup(inGroupID), ioVisited, ioParams);
    BE::GraphicsParams group;
    if (TransformingSubGroupOf(inScope, inGroupID, group))
        RemoveGroup(inScope, group, ioParams);
}

// Does nothing when the view has no root group or no parameters for it. Unlike a sub-group, it is
// applied without a test for its kind or for identity values.
void ApplyRootGroup(const PinningScope& inScope, BE::GraphicsParams& ioParams)
{
    if (!inScope.mView.HasRootGroup())
        return;
    BE::GraphicsParams group;
    if (GroupParamsOf(inScope, inScope.mView.GetRootGroupPinID(), group))
        ApplyGroup(inScope, group, ioParams);
}

// One axis of stretching between two pinned opposite edges.
struct StretchAxis
{
    // The three references write straight into the caller's parameters and growth; the rest are
    // copies. Sizes and the origin are in pixels, the position in frame fractions. The fields are
    // filled by position, so their order matters.
    double& mScale;
    double& mPosition;
    float& mGrowth;
    double mAnchor;
    float mOrigin;
    int32_t mFrameSize;
    int32_t mParentSize;
    int32_t mOwnSize;
    float mRecordedParentSize;
};

// Under a layer parent the layer gains as many pixels as the parent did: 400 wide at scale 1, with
// a parent grown from 1000 to 1200, gives 1 + 200 / 400 = 1.5, or 600 pixels. Under the frame it
// scales in proportion: 960 recorded and 1920 now gives 1 + 960 / 960 = 2. A parent that shrank by
// more than the layer's size gives 0, not a mirrored layer.
void Stretch(const StretchAxis& inAxis, bool inLayerParent, bool inIsClip)
{
    // Kept aside because mScale is overwritten before the share below needs the old value.
    const auto scale = static_cast<float>(inAxis.mScale);
    const float growth = static_cast<float>(inAxis.mParentSize) - inAxis.mRecordedParentSize;
    const int32_t divisor = inLayerParent ? inAxis.mOwnSize : FloatToInt<int32_t>(inAxis.mRecordedParentSize);
    inAxis.mScale =
        divisor != 0 ? std::max(0.0f, scale + growth * scale / static_cast<float>(divisor)) : std::max(0.0f, scale);
    // Under the frame the scale is all that changes; position and reported growth stay as they
    // were.
    if (!inLayerParent)
        return;
    // The layer grows about its anchor; its position moves by the share of the
    // growth that lies before it.
    float share = 0.0f;
    // A clip's anchor serves as the share directly. For other kinds it is a frame fraction, turned
    // into pixels from the path's origin and divided by the unscaled size. Anchor 0.125 of 1920 is
    // 240 pixels; with origin 0 and a layer 480 wide at scale 1, the share is 0.5, so a growth of
    // 100 moves the layer by 50 pixels.
    if (inIsClip)
        share = static_cast<float>(inAxis.mAnchor);
    else if (inAxis.mOwnSize >= 1 && scale > 0.0f)
        share = (static_cast<float>(inAxis.mFrameSize * inAxis.mAnchor) - inAxis.mOrigin) /
                (static_cast<float>(inAxis.mOwnSize) / scale);
    inAxis.mPosition += FrameShare(share * growth, inAxis.mFrameSize);
    inAxis.mGrowth = growth;
}

// Declared ahead because ParentBox and EvaluatePinned call each other, one level per pin parent.
void EvaluatePinned(const PinningScope& inScope, uint32_t inPinID, BE::GraphicsParams& ioParams,
                    PointT<float>& outGrowth, std::vector<uint32_t>& ioVisited, std::vector<uint32_t>& ioPinChain,
                    bool inWithRootGroup, bool inWithSubGroups);

// The parent's params and box; the frame for a layer pinned to the frame. A
// parent that is already being evaluated further down this chain (a cycle) is
// measured from its own values.
BoxT<int32_t> ParentBox(const PinningScope& inScope, uint32_t inParentID, BE::GraphicsParams& outParent,
                        std::vector<uint32_t>& ioVisited, std::vector<uint32_t>& ioPinChain, bool inWithSubGroups)
{
    // outParent stays as the caller set it, so the frame has no rotation.
    if (inParentID == BE::kVideoFramePinID)
        return inScope.mFrame;
    const ImmutableString name = inScope.mView.GetMatchName(inParentID);
    const BE::GraphicsParamList& params = inScope.mView.GetParams(inParentID);
    if (Contains(ioPinChain, inParentID))
    {
        if (!name.IsEmpty() && !params.empty())
            ReadGraphicsParams(params, name, inScope.mTime, outParent);
    }
    else
    {
        // The parent is evaluated without the root group. That group is applied once, at the end,
        // to the layer placed from this box; including it here would count it twice.
        PointT<float> scratch{};
        EvaluatePinned(inScope, inParentID, outParent, scratch, ioVisited, ioPinChain, false, inWithSubGroups);
    }
    return GetLayerBounds(name, outParent, params, inScope.mRatio, inScope.mFrameRect,
                          inScope.mView.GetSourceBounds(inParentID), inScope.mTime, false, true);
}

// Works in a fixed order: offset from the parent's edge, stretch, then turn about the parent. The
// turn has to come last because it moves the position the first two steps produce.
void ApplyPinning(const PinningScope& inScope, uint32_t inPinID, const ImmutableString& inName,
                  const BE::GraphicsParamList& inParams, BE::GraphicsParams& ioParams, PointT<float>& outGrowth,
                  std::vector<uint32_t>& ioVisited, std::vector<uint32_t>& ioPinChain, bool inWithSubGroups)
{
    const uint32_t parentID = inScope.mView.GetPinParent(inPinID);
    const Pins pins{PinFlag(inParams, inName, GraphicsParamType::PinToLeft),
                    PinFlag(inParams, inName, GraphicsParamType::PinToTop),
                    PinFlag(inParams, inName, GraphicsParamType::PinToRight),
                    PinFlag(inParams, inName, GraphicsParamType::PinToBottom)};
    // An unpinned layer returns before its parent is evaluated, so no group gets marked as visited
    // on its account.
    if (!(pins.left || pins.top || pins.right || pins.bottom))
        return;

    BE::GraphicsParams parent{};
    const BoxT<int32_t> box = ParentBox(inScope, parentID, parent, ioVisited, ioPinChain, inWithSubGroups);
    const BoxT<int32_t>& frame = inScope.mFrame;
    const bool layerParent = parentID != BE::kVideoFramePinID;

    // The stored position is relative to the pinned edge of the parent.
    if (pins.left)
        ioParams.position.x += FrameShare(static_cast<float>(box.x), frame.width);
    else if (pins.right)
        ioParams.position.x += FrameShare(static_cast<float>(box.x + box.width), frame.width);
    // Of two opposite edges the first decides the offset. The second then matters only for the
    // stretch below.
    if (pins.top)
        ioParams.position.y += FrameShare(static_cast<float>(box.y), frame.height);
    else if (pins.bottom)
        ioParams.position.y += FrameShare(static_cast<float>(box.y + box.height), frame.height);

    if ((pins.left && pins.right) || (pins.top && pins.bottom))
    {
        // Measured once, with the stored scales, before either axis is stretched, so stretching
        // the width cannot affect the height.
        const BoxT<int32_t> own = GetLayerBounds(inName, ioParams, inParams, inScope.mRatio, inScope.mFrameRect,
                                                 inScope.mView.GetSourceBounds(inPinID), inScope.mTime, false, true);
        const PointT<float> origin = GetShapePathOrigin(inName, inParams, inScope.mPAR, inScope.mTime);
        const bool isClip = inName == kMatchnameClip;
        if (pins.left && pins.right)
        {
            // Widths were recorded widened by the pixel aspect ratio; heights were
            // recorded as they are.
            const float recorded = RecordedValue(inParams, inName, GraphicsParamType::PinParentWidth) / inScope.mPAR;
            // The position and anchor are taken after the edge offset and before the turn. Results
            // go back into ioParams and outGrowth through the references.
            Stretch({ioParams.scaleX, ioParams.position.x, outGrowth.x, ioParams.anchor.x, origin.x, frame.width,
                     box.width, own.width, recorded},
                    layerParent, isClip);
        }
        if (pins.top && pins.bottom)
        {
            const float recorded = RecordedValue(inParams, inName, GraphicsParamType::PinParentHeight);
            Stretch({ioParams.scaleY, ioParams.position.y, outGrowth.y, ioParams.anchor.y, origin.y, frame.height,
                     box.height, own.height, recorded},
                    layerParent, isClip);
        }
    }

    // The turn needs a pin on each axis and a layer as parent; the frame itself never turns.
    if ((pins.left || pins.right) && (pins.top || pins.bottom) && layerParent)
    {
        // Only the rotation since pinning counts: a parent recorded at 30 degrees and now at 45
        // turns the layer by 15, about the parent's position.
        const float turn = parent.rotation - RecordedValue(inParams, inName, GraphicsParamType::PinParentRotation);
        if (turn != 0.0f)
        {
            ioParams.rotation += turn;
            RotatePosition(inScope, turn, parent.position, ioParams);
        }
    }
}

void EvaluatePinned(const PinningScope& inScope, uint32_t inPinID, BE::GraphicsParams& ioParams,
                    PointT<float>& outGrowth, std::vector<uint32_t>& ioVisited, std::vector<uint32_t>& ioPinChain,
                    bool inWithRootGroup, bool inWithSubGroups)
{
    outGrowth = {0.0f, 0.0f};
    const ImmutableString name = inScope.mView.GetMatchName(inPinID);
    const BE::GraphicsParamList& params = inScope.mView.GetParams(inPinID);
    // An ID without a name or parameters keeps the values passed in, and the groups below still
    // act on them.
    if (!name.IsEmpty() && !params.empty())
    {
        ReadGraphicsParams(params, name, inScope.mTime, ioParams);
        // Listed just while its parents are evaluated. Taking it off afterwards keeps the chain to
        // the layers in progress, so that finding an ID there means a cycle.
        ioPinChain.push_back(inPinID);
        ApplyPinning(inScope, inPinID, name, params, ioParams, outGrowth, ioVisited, ioPinChain, inWithSubGroups);
        ioPinChain.pop_back();
    }
    // Starts at the group around the layer. It follows the pinning, which may already have visited
    // some of these groups through the parent.
    if (inWithSubGroups)
        ApplySubGroups(inScope, inScope.mView.GetEnclosingGroup(inPinID), ioVisited, ioParams);
    if (inWithRootGroup)
        ApplyRootGroup(inScope, ioParams);
}

} // namespace

// False for an empty transform, for one without a pinning view and for one whose pinning is
// inactive. The functions below throw in the first two cases, so callers can ask here first.
bool IsPinning(const InterfaceRef<BE::IGraphicsTransform>& inTransform)
{
    if (!inTransform)
        return false;
    InterfaceRef<BE::IGraphicsPinningTransform> pinning(inTransform);
    return pinning && pinning->IsPinningActive();
}

void GetParamsAtTimeWithPinning(uint32_t inPinID, const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                                const TickTime& inTime, BE::GraphicsParams& outParams, bool inWithGroups)
{
    PointT<float> growth{};
    std::vector<uint32_t> visited;
    GetPinnedParamsAtTime(inPinID, inTransform, inTime, outParams, growth, visited, inWithGroups, inWithGroups);
}

// ioVisited belongs to the caller: groups already in it are not applied, and those met here are
// added. The pin chain is new for each call.
void GetPinnedParamsAtTime(uint32_t inPinID, const InterfaceRef<BE::IGraphicsTransform>& inTransform,
                           const TickTime& inTime, BE::GraphicsParams& ioParams, PointT<float>& outPinGrowth,
                           std::vector<uint32_t>& ioVisited, bool inWithRootGroup, bool inWithSubGroups)
{
    outPinGrowth = {0.0f, 0.0f};
    // Declared before the scope, so it is destroyed after the scope that refers into it.
    InterfaceRef<BE::IGraphicsPinningTransform> holder;
    const PinningScope scope(PinningViewOf(inTransform, holder), inTime);
    std::vector<uint32_t> pinChain;
    EvaluatePinned(scope, inPinID, ioParams, outPinGrowth, ioVisited, pinChain, inWithRootGroup, inWithSubGroups);
}

void ApplyRootGroupTransform(uint32_t, const InterfaceRef<BE::IGraphicsTransform>& inTransform, const TickTime& inTime,
                             BE::GraphicsParams& ioParams)
{
    InterfaceRef<BE::IGraphicsPinningTransform> holder;
    // The temporary scope lives until the end of this statement, within the life of the holder.
    ApplyRootGroup(PinningScope(PinningViewOf(inTransform, holder), inTime), ioParams);
}

// Starts with inGroupID itself and works outwards. Groups already in ioVisited are passed over.
void ApplySubGroupTransforms(uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                             const InterfaceRef<BE::IGraphicsTransform>& inTransform, const TickTime& inTime,
                             BE::GraphicsParams& ioParams)
{
    InterfaceRef<BE::IGraphicsPinningTransform> holder;
    ApplySubGroups(PinningScope(PinningViewOf(inTransform, holder), inTime), inGroupID, ioVisited, ioParams);
}

// Takes the chain off from its outermost group down to inGroupID. A list already used for applying
// the same chain would make it do nothing.
void RemoveSubGroupTransforms(uint32_t inGroupID, std::vector<uint32_t>& ioVisited,
                              const InterfaceRef<BE::IGraphicsTransform>& inTransform, const TickTime& inTime,
                              BE::GraphicsParams& ioParams)
{
    InterfaceRef<BE::IGraphicsPinningTransform> holder;
    RemoveSubGroups(PinningScope(PinningViewOf(inTransform, holder), inTime), inGroupID, ioVisited, ioParams);
}

// Widens x by the pixel ratio so that both axes have the same unit, turns, then narrows x again;
// the ratio must not be 0. Positive angles turn clockwise, as y grows downwards. At ratio 2, a
// point 10 pixels right of the centre turned by 90 degrees ends 20 pixels below it.
void RotatePointAroundCenter(float inDegrees, const PointT<float>& inCenter, PointT<float>& ioPoint, float inRatio)
{
    const double radians = inDegrees * kDegreesToRadians;
    const float x = inRatio * ioPoint.x;
    const float centerX = inRatio * inCenter.x;
    // Both differences are taken before ioPoint is written, so overwriting y first does not
    // disturb the new x.
    const float dx = x - centerX;
    const float dy = ioPoint.y - inCenter.y;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    ioPoint.y = static_cast<float>(c * dy + s * dx + inCenter.y);
    ioPoint.x = static_cast<float>((c * dx - s * dy + centerX) / inRatio);
}

// The top left of a shape's path at the given time, from which Stretch measures the anchor. Other
// kinds, and a path that can't be built from the data, give (0, 0). A shape whose list is too
// short for the path parameter throws std::out_of_range.
PointT<float> GetShapePathOrigin(const ImmutableString& inMatchName, const BE::GraphicsParamList& inParams,
                                 float inRatio, TickTime inTime)
{
    if (!(inMatchName == kMatchnameShape))
        return {};
    MF::Keyframe<MF::BinaryData> keyframe;
    inParams.at(kShapeFilter_PathParamIndex)->GetValue(inTime, 0, keyframe);
    const MF::BinaryData& data = keyframe.GetValue();
    const std::shared_ptr<const BE::ShapePath> path = BE::ShapePath::Create(data.GetData(), data.GetSize());
    if (!path)
        return {};
    const zumcore::geom::RectT<float> bounds = path->GetBounds();
    // The left edge is divided by the pixel ratio to match the frame's pixels, so 100 at ratio 2
    // becomes 50; the top needs no change.
    return {bounds.left / inRatio, bounds.top};
}

} // namespace ML::GraphicsFilterUtils
