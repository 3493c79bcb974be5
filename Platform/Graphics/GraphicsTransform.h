#pragma once
// The graphics transform of a graphics track item: where its pinned layers sit once their pin parents and groups
// have moved, and how far its content has rolled. The filter module measures the item and fills the two records
// below; CreateGraphicsTransform turns them into a transform that answers the pinning and roll views. Evaluating
// a layer calls back into the filter module through the registered operator factory.
//
// Rectangles are the code base's RectT (edges); frame pixels throughout. Pin IDs are the layers' graphics layer
// indexes, from 1; 0 names no group.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Graphics/GraphicsParams.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace BE {

struct IComponentParam;

/// The pin parent of a layer pinned to the sequence frame.
inline constexpr uint32_t kVideoFramePinID = 0xFFFFFFFFu;
/// The enclosing group of a layer that sits in no group.
inline constexpr uint32_t kNoGroupPinID = 0;
/// The pin ID under which the track item's own graphic group is recorded, when its layers live on a master clip.
inline constexpr uint32_t kIntrinsicGraphicGroupPinIDKey = 0xFFFFFFFEu;

using GraphicsParamList = std::vector<zumcore::classref::InterfaceRef<IComponentParam>>;

/// One recorded layer: its match name and copies of its parameters, in parameter-index order.
struct GraphicsPinningLayer
{
    zumcore::utility::ImmutableString matchName;
    GraphicsParamList params;
};

/// What the pinning view answers from. Filled only when pinning or grouping applies (present).
struct GraphicsPinningData
{
    bool present = false;
    std::map<uint32_t, GraphicsPinningLayer> layers;
    /// Layer -> pin parent, as the chain's component pin map gives it; a layer missing here is pinned to the frame.
    std::map<uint32_t, uint32_t> pinMap;
    /// Clip layers: the bounds of the clip behind each.
    std::map<uint32_t, zumcore::geom::RectT<int32_t>> sourceBounds;
    zumcore::geom::RectT<int32_t> frameRect{};
    zummediatypes::PixelAspectRatio pixelAspectRatio{};
    bool hasRootGroup = false;
    uint32_t rootGroupPinID = 0; ///< meaningful only with hasRootGroup
    /// Layer or group -> enclosing group, as the chain's component group map gives it; missing means none.
    std::map<uint32_t, uint32_t> groupMap;
};

/// How a rolling graphic rolls; the video component chain fills what it knows over these defaults.
struct GraphicsRollSettings
{
    bool startOffScreen = true;
    bool endOffScreen = true;
    zummediatypes::TickTime preRoll{};
    zummediatypes::TickTime postRoll{};
    zummediatypes::TickTime easeIn{};
    zummediatypes::TickTime easeOut{};
    bool settingsFlag = false; ///< carried through to the roll record; nothing here gives it a meaning
};

static_assert(offsetof(GraphicsRollSettings, startOffScreen) == 0);
static_assert(offsetof(GraphicsRollSettings, endOffScreen) == 1);
static_assert(offsetof(GraphicsRollSettings, preRoll) == 8);
static_assert(offsetof(GraphicsRollSettings, postRoll) == 16);
static_assert(offsetof(GraphicsRollSettings, easeIn) == 24);
static_assert(offsetof(GraphicsRollSettings, easeOut) == 32);
static_assert(offsetof(GraphicsRollSettings, settingsFlag) == 40);

/// Where a roll starts and ends. Times are clip times (the times the item's keyframes are stored at); offsets
/// are vertical, in frame pixels, added to the content's position.
struct GraphicsRollData
{
    bool present = false;
    zummediatypes::FrameRate frameRate{}; ///< no rate until filled
    zummediatypes::TickTime startTime{};
    zummediatypes::TickTime endTime{};
    zummediatypes::TickTime easeIn{};
    zummediatypes::TickTime easeOut{};
    bool hasProgressOverride = false;
    float progressOverride = 0.0f; ///< 0 to 1, when hasProgressOverride
    int32_t startOffset = 0;
    int32_t endOffset = 0;
    int32_t frameHeight = 0;
    bool fielded = false;
    bool settingsFlag = false;
};

static_assert(offsetof(GraphicsRollData, present) == 0);
static_assert(offsetof(GraphicsRollData, frameRate) == 8);
static_assert(offsetof(GraphicsRollData, startTime) == 16);
static_assert(offsetof(GraphicsRollData, endTime) == 24);
static_assert(offsetof(GraphicsRollData, easeIn) == 32);
static_assert(offsetof(GraphicsRollData, easeOut) == 40);
static_assert(offsetof(GraphicsRollData, hasProgressOverride) == 48);
static_assert(offsetof(GraphicsRollData, progressOverride) == 52);
static_assert(offsetof(GraphicsRollData, startOffset) == 56);
static_assert(offsetof(GraphicsRollData, endOffset) == 60);
static_assert(offsetof(GraphicsRollData, frameHeight) == 64);
static_assert(offsetof(GraphicsRollData, fielded) == 68);
static_assert(offsetof(GraphicsRollData, settingsFlag) == 69);

/// A graphics track item's transform. Immutable once made; also answers IGraphicsPinningTransform and
/// IGraphicsRollTransform.
struct IGraphicsTransform : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x3f0c6e1a, 0x52d4, 0x4b8e, 0x9a, 0x61, 0x0d,
                                                 0x7e,       0x25,   0xc4,   0x18, 0xb3};

    /// The layer's params at inTime through its pinning and, with inWithGroups, its sub-groups and the root
    /// group, from the registered operator factory; false, with outParams untouched, when none is registered.
    /// [any thread]
    virtual bool GetParamsAtTime(uint32_t inPinID, zummediatypes::TickTime inTime, GraphicsParams& outParams,
                                 bool inWithGroups) = 0;
};

/// The pinning view: the recorded layers and their relations. Unknown pin IDs answer empty names and lists,
/// the frame as pin parent and no group.
struct IGraphicsPinningTransform : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x8d2a41f7, 0xc9b3, 0x4e05, 0xb1, 0x7c, 0x64,
                                                 0x2f,       0x90,   0xe8,   0x3d, 0x5a};

    /// Whether the pinning record was filled (pinning or grouping applies). [any thread]
    virtual bool IsPinningActive() const = 0;
    /// The layer's pin parent; kVideoFramePinID when it is pinned to the frame. [any thread]
    virtual uint32_t GetPinParent(uint32_t inPinID) const = 0;
    virtual zumcore::utility::ImmutableString GetMatchName(uint32_t inPinID) const = 0;
    /// The layer's parameters, valid as long as the transform. [any thread]
    virtual const GraphicsParamList& GetParams(uint32_t inPinID) const = 0;
    virtual zumcore::geom::RectT<int32_t> GetFrameRect() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    /// The bounds of the clip behind a clip layer; empty for other layers. [any thread]
    virtual zumcore::geom::RectT<int32_t> GetSourceBounds(uint32_t inPinID) const = 0;
    virtual bool HasRootGroup() const = 0;
    virtual uint32_t GetRootGroupPinID() const = 0;
    /// The group the layer or group sits in; kNoGroupPinID when none. [any thread]
    virtual uint32_t GetEnclosingGroup(uint32_t inPinID) const = 0;
    /// The graphic sub-groups the layer sits in, innermost first; a cycle ends at its first repeat. [any thread]
    virtual std::vector<uint32_t> GetEnclosingSubGroups(uint32_t inPinID) const = 0;
};

/// The roll view.
struct IGraphicsRollTransform : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5b97e3c2, 0x1a6f, 0x4d38, 0x8e, 0x04, 0xf3,
                                                 0x51,       0xac,   0x7b,   0x62, 0x9d};

    /// Whether the roll record was filled for a rolling item. [any thread]
    virtual bool IsRolling() const = 0;
    /// How far the roll has come at a clip time, eased, 0 to 1; 0 without a roll. [any thread]
    virtual float GetRollProgress(zummediatypes::TickTime inTime) const = 0;
    /// The content's move at a clip time, as fractions of the frame (only y moves); (0, 0) without a roll.
    /// [any thread]
    virtual zumcore::geom::PointT<double> GetRollOffset(zummediatypes::TickTime inTime) const = 0;
    /// The same move in whole frame pixels, truncated toward zero. [any thread]
    virtual int32_t GetRollOffsetPixels(zummediatypes::TickTime inTime) const = 0;
};

/// Evaluates a layer of a transform with pinning; the filter module registers one.
struct IGraphicsTransformOperatorFactory : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe166bb76, 0xb84f, 0x4525, 0x83, 0xf9, 0x44,
                                                 0xae,       0x89,   0xae,   0x8a, 0x6e};

    /// Fills outParams with the layer's params at inTime; inWithGroups adds its sub-groups and the root group.
    /// [any thread]
    virtual void GetParamsAtTime(uint32_t inPinID,
                                 const zumcore::classref::InterfaceRef<IGraphicsTransform>& inTransform,
                                 const zummediatypes::TickTime& inTime, GraphicsParams& outParams,
                                 bool inWithGroups) = 0;
    virtual zumcore::classref::InterfaceRef<IGraphicsTransformOperatorFactory> GetSharedFromThis() = 0;
};

/// A transform over copies of the two records. [any thread]
zumcore::classref::InterfaceRef<IGraphicsTransform> CreateGraphicsTransform(const GraphicsPinningData& inPinning,
                                                                            const GraphicsRollData& inRoll);

/// Installs the operator factory, replacing the one there was; an empty reference removes it. [any thread]
void RegisterGraphicsTransformOperatorFactory(
    zumcore::classref::InterfaceRef<IGraphicsTransformOperatorFactory> inFactory);
/// The installed operator factory; empty when there is none. [any thread]
zumcore::classref::InterfaceRef<IGraphicsTransformOperatorFactory> GetGraphicsTransformOperatorFactory();

} // namespace BE
