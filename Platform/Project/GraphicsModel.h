#pragma once
// The project model's view of a graphic: a track item (or the master clip it plays) whose video chain holds the
// layers of a title (text, shape and clip layers, graphic groups and sub-groups), each under its layer ID, with
// the pin parents and enclosing groups between them and the roll of the whole.
//
// The chain of a video track item or master clip answers IVideoComponentChain, IComponentPinMap and
// IComponentGroupMap; every component answers IGraphicsComponent and either IVideoFilterComponent (an effect) or
// IVideoClipComponent (a clip layer); a video track item answers IVideoClipTrackItem and a master clip
// IMasterClipComponents. The Set... functions below make the graphics state; they change the model at once, with
// no undo. [main thread]

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Graphics/GraphicsTransform.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <map>
#include <string_view>
#include <vector>

namespace BE {

struct ParamSpec; // SequenceBuilder.h
struct IComponentPinMap;

/// A component's part in a graphic.
struct IGraphicsComponent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x71c3e9a4, 0x0b5d, 0x4f62, 0x9d, 0x18, 0xa7,
                                                 0x3e,       0x6c,   0x02,   0xf4, 0x81};

    /// Switched off by the user: it neither renders nor counts in the graphic's geometry. [any thread]
    virtual bool IsDisabled() const = 0;
    /// Its graphics layer index, from 1; 0 for a component that is no layer. [any thread]
    virtual uint32_t GetLayerID() const = 0;
    /// For a graphic group: whether it is idle (adds no transform of its own). [any thread]
    virtual bool IsIdleGroup() const = 0;
    /// Whether it may be the graphic's root group: a group of the graphic itself, not one nested in it.
    /// [any thread]
    virtual bool IsRootEligible() const = 0;
};

/// A component that is an effect, rendered by its video filter.
struct IVideoFilterComponent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x8c53b108, 0xed7f, 0x4173, 0x86, 0x2f, 0xb8,
                                                 0x3a,       0xb4,   0xff,   0x42, 0xb7};

    /// The effect instance; empty until one is set. [any thread]
    virtual Ref<IVideoFilter> GetVideoFilter() const = 0;
};

/// A component that is a clip layer of a graphic: it shows a clip.
struct IVideoClipComponent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2e6f04b9, 0x7d1a, 0x4c83, 0xb5, 0x4e, 0x19,
                                                 0xd0,       0x8a,   0x36,   0xc7, 0x5f};

    /// The clip it shows; its clip answers IVideoClip. [any thread]
    virtual Ref<IChildClip> GetChildClip() const = 0;
};

/// The video effects of a track item or master clip, with what makes them a graphic.
struct IVideoComponentChain : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x4a8d17e3, 0x96c2, 0x4b0f, 0xa3, 0x5d, 0x7e,
                                                 0x21,       0xc9,   0x84,   0x0b, 0x6a};

    /// The pins between its layers. [any thread]
    virtual Ref<IComponentPinMap> GetComponentPinMap() const = 0;
    /// Whether its content rolls through the frame. [any thread]
    virtual bool IsRolling() const = 0;
    /// Writes the roll settings it has over the defaults ioSettings holds. [any thread]
    virtual void GetRollSettings(GraphicsRollSettings& ioSettings) const = 0;
    /// Whether it sets the roll's progress itself; then outProgress is that progress, 0 to 1. [any thread]
    virtual bool GetProgressOverride(float& outProgress) const = 0;
};

/// Layer -> pin parent; the parent kVideoFramePinID is the sequence frame.
struct IComponentPinMap : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xb2f5a06c, 0x3e87, 0x4d19, 0x8f, 0x42, 0x5c,
                                                 0x0a,       0x7b,   0xe3,   0x96, 0x1d};

    /// Whether any layer is pinned. [any thread]
    virtual bool HasPinning() const = 0;
    virtual std::map<uint32_t, uint32_t> GetPinMap() const = 0;
    /// The pin ID of a component of the chain: its layer ID. [any thread]
    virtual uint32_t GetPinID(const Ref<IComponent>& inComponent) const = 0;
};

/// Layer or group -> the group it sits in.
struct IComponentGroupMap : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6d90c2f8, 0x14ab, 0x4e7a, 0x92, 0x3b, 0xe8,
                                                 0x45,       0x1f,   0x6d,   0xa0, 0xc4};

    /// Whether layers sit in groups: with inEvenIdle false, only when the grouping is live. [any thread]
    virtual bool HasGrouping(bool inEvenIdle) const = 0;
    virtual std::map<uint32_t, uint32_t> GetGroupMap() const = 0;
};

/// A video track item.
struct IVideoClipTrackItem : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xd4172b5e, 0xa0c9, 0x4f36, 0xbb, 0x71, 0x28,
                                                 0x9e,       0x53,   0x0f,   0xd2, 0x47};

    /// Whether its graphic's layers live on its master clip's chain rather than its own. [any thread]
    virtual bool UsesMasterClipComponents() const = 0;
};

/// A master clip's components.
struct IMasterClipComponents : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x0f3b8d61, 0xc25e, 0x47a4, 0x81, 0x9c, 0x6b,
                                                 0xd2,       0x30,   0xe7,   0x5a, 0x18};

    /// What the master clip plays, when it carries components of its own; empty otherwise. [any thread]
    virtual zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> GetObject() const = 0;
    /// Its chain of that media type; index 0 is the only one. Empty for another index or type. [any thread]
    virtual Ref<IComponentChain> GetComponentChain(MediaType inType, size_t inIndex) const = 0;
};

/// The state a component takes in a graphic.
struct GraphicsLayerState
{
    uint32_t mLayerID = 0;
    bool mDisabled = false;
    bool mIdleGroup = false;
    bool mRootEligible = false;
};

/// Sets a component's graphics state. [main thread]
void SetGraphicsLayerState(const Ref<IComponent>& inComponent, const GraphicsLayerState& inState);

/// Appends a clip layer showing inMasterClip's video to an owner's chain; a master clip without video breaks the
/// input contract. [main thread]
Ref<IComponent> AddClipLayerComponent(const Ref<IComponentOwner>& inOwner, std::string_view inMatchName,
                                      zumcore::utility::WideString inDisplayName,
                                      const std::vector<ParamSpec>& inParams, const Ref<IMasterClip>& inMasterClip);

/// Pins a layer of an owner's chain to another layer, or with kVideoFramePinID to the frame. [main thread]
void SetPinParent(const Ref<IComponentOwner>& inOwner, uint32_t inLayerID, uint32_t inParentID);
/// Puts a layer or group of an owner's chain into a group. [main thread]
void SetEnclosingGroup(const Ref<IComponentOwner>& inOwner, uint32_t inLayerID, uint32_t inGroupID);
/// Whether the owner's grouping counts at render time (it does until told otherwise). [main thread]
void SetGroupingLive(const Ref<IComponentOwner>& inOwner, bool inLive);

/// How the content of an owner's chain rolls; without an override its progress follows time.
struct GraphicsRoll
{
    bool mRolls = false;
    GraphicsRollSettings mSettings{};
    bool mHasProgressOverride = false;
    float mProgressOverride = 0.0f;
};
/// [main thread]
void SetGraphicsRoll(const Ref<IComponentOwner>& inOwner, const GraphicsRoll& inRoll);

/// Makes a video track item take its graphic from its master clip's chain. [main thread]
void SetUsesMasterClipComponents(const Ref<ITrackItem>& inTrackItem, bool inUses);

} // namespace BE
