#pragma once
// The shared vocabulary of graphics layer geometry: parameter types, layer kinds and the value records the host
// receives, and the readers that take a layer's transform straight from its component.
//
// The readers keep no state, take no lock and let the null-pointer exception of an empty reference reach the
// caller. A missing pin parameter reads as false or 0.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsParams.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace BE {
struct IComponent;
struct IComponentParam;
struct ISequence;
struct ITrackItem;
struct IVideoComponentChain;
} // namespace BE

namespace ML {

/// What a parameter of a graphics layer means.
enum class GraphicsParamType : int32_t
{
    Position = 1,          ///< point, fractions of the sequence frame
    VScale = 2,            ///< float, percent
    HScale = 3,            ///< float, percent
    ScaleLock = 4,         ///< bool
    Rotation = 5,          ///< float, degrees
    Opacity = 6,           ///< float; text, shape and clip layers only
    Anchor = 7,            ///< point
    PinToLeft = 8,         ///< bool
    PinToTop = 9,          ///< bool
    PinToRight = 10,       ///< bool
    PinToBottom = 11,      ///< bool
    PinParentWidth = 12,   ///< float, the parent's width when the layer was pinned
    PinParentHeight = 13,  ///< float
    PinParentRotation = 14 ///< float, degrees
};

/// Layer kinds, as bits.
enum : uint32_t
{
    kGraphicsKind_Text = 1,
    kGraphicsKind_Shape = 2,
    kGraphicsKind_Clip = 4,
    kGraphicsKind_GraphicGroup = 8,
    kGraphicsKind_GraphicSubGroup = 16,
};

/// A layer's parameters as the user edits them: scales as fractions, the pin parent as recorded.
struct VANTREL_EXPORT GraphicsLayerParams
{
    zumcore::geom::PointT<double> position{};
    zumcore::geom::PointT<double> anchor{};
    float hScale = 0.0f;
    float vScale = 0.0f;
    bool scaleLock = false;
    float rotation = 0.0f;
    float pinParentWidth = 0.0f;
    float pinParentHeight = 0.0f;
    float pinParentRotation = 0.0f;
};
static_assert(sizeof(GraphicsLayerParams) == 64);
static_assert(offsetof(GraphicsLayerParams, anchor) == 16);
static_assert(offsetof(GraphicsLayerParams, hScale) == 32);
static_assert(offsetof(GraphicsLayerParams, vScale) == 36);
static_assert(offsetof(GraphicsLayerParams, scaleLock) == 40);
static_assert(offsetof(GraphicsLayerParams, rotation) == 44);
static_assert(offsetof(GraphicsLayerParams, pinParentWidth) == 48);
static_assert(offsetof(GraphicsLayerParams, pinParentHeight) == 52);
static_assert(offsetof(GraphicsLayerParams, pinParentRotation) == 56);

/// Which edges of its parent a layer is pinned to.
struct VANTREL_EXPORT PinData
{
    PinData();
    PinData(bool inLeft, bool inTop, bool inRight, bool inBottom);

    /// Pinned at all.
    bool HasPin() const;
    /// Pinned on both axes, so it turns with its parent.
    bool HasRotation() const;
    /// Pinned on two opposite edges, so it stretches with its parent.
    bool HasScale() const;

    bool left;
    bool top;
    bool right;
    bool bottom;
};
static_assert(sizeof(PinData) == 4);

namespace GraphicsFilterUtils {

struct VANTREL_EXPORT PinnedLayerInfo
{
    PinnedLayerInfo();

    uint64_t mValue;
};
static_assert(sizeof(PinnedLayerInfo) == 8);

// Exported.

/// The index of a parameter type in the parameter list of a layer with that match name; -1 for a type the kind
/// lacks, 0 for a match name of no graphics kind. Motion answers as a graphic group. [any thread]
VANTREL_EXPORT int32_t GetGraphicsParamID(const zumcore::utility::ImmutableString& inMatchName,
                                          GraphicsParamType inType);
/// The layer's transform at a time; scale lock makes the scales equal. [any thread]
VANTREL_EXPORT void GetParamsAtTime(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                    zummediatypes::TickTime inTime, BE::GraphicsParams& outParams);
/// The layer's parameters at a time as the user sees them; groups have no pin-parent values. [any thread]
VANTREL_EXPORT GraphicsLayerParams GetCurrentGraphicsLayerParams(
    const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, zummediatypes::TickTime inTime);
/// The four pin flags, as they stand at time zero. [any thread]
VANTREL_EXPORT void GetPinValues(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent, bool& outLeft,
                                 bool& outTop, bool& outRight, bool& outBottom);

// Internal.

/// As GetGraphicsParamID, by kind bit; -1 for any other bit or a type the kind lacks. [any thread]
int32_t GetGraphicsParamIDForKind(uint32_t inKind, GraphicsParamType inType);
/// The kind bit of a match name; 0 for none. Motion counts as a graphic group. [any thread]
uint32_t GetGraphicsKind(const zumcore::utility::ImmutableString& inMatchName);
/// Fills outParams from a layer's parameter list at a time; an empty list leaves it untouched. An index past
/// the list throws std::out_of_range. [any thread]
void ReadGraphicsParams(const BE::GraphicsParamList& inParams, const zumcore::utility::ImmutableString& inMatchName,
                        zummediatypes::TickTime inTime, BE::GraphicsParams& outParams);
/// A parameter's static value. [any thread]
float GetStaticFloatValue(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam);
zumcore::geom::PointT<double> GetStaticPointValue(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam);
bool GetStaticBoolValue(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam);
/// The box of four corners; any other count gives all zero. Consumes the points. [any thread]
zumcore::geom::BoxT<int32_t> GetBoundingRect(std::vector<zumcore::geom::PointT<int32_t>>&& ioPoints);
/// A box of inSize's size at a point parameter's place in the sequence frame. [any thread]
zumcore::geom::BoxT<int32_t> GetRectAtPointParam(const zumcore::geom::BoxT<int32_t>& inSize,
                                                 const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                                                 const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence,
                                                 zummediatypes::TickTime inTime, uint32_t inIndex);
/// A sequence time as the clip time of a clip track item, within 0 and 100 hours; other items keep it. [any thread]
zummediatypes::TickTime ConvertToClipTime(zummediatypes::TickTime inSequenceTime,
                                          const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
/// Whether the chain holds a graphic group that is not idle. [any thread]
bool HasGraphicGroup(const zumcore::classref::InterfaceRef<BE::IVideoComponentChain>& inChain);
/// Whether the chain holds a sub-group off its identity values. [any thread]
bool HasTransformedGraphicSubGroup(const zumcore::classref::InterfaceRef<BE::IVideoComponentChain>& inChain);
bool IsIdentityGraphicSubGroup(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent);
/// Whether the first six parameters are available and at the sub-group's identity values; a shorter list is
/// not. [any thread]
bool HasIdentitySubGroupParams(std::vector<zumcore::classref::InterfaceRef<BE::IComponentParam>> inParams);

} // namespace GraphicsFilterUtils

} // namespace ML
