#pragma once
// The project model's structure edits and the queries that go with them: switching effects off, taking effects
// out of a chain, items off a track, closing a project, private copies of sequences, and the identities that
// analysis compares. Every edit posts the messages of ProjectMessages.h after the project lock is released.

#include "API/Inc/Keyframe/SerializeableValue.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <string>
#include <vector>

namespace MF {

/// A time transform that can say which mapping it is: two transforms with one identity map every time alike.
/// Every clip's time transform answers it.
struct IHashableTimeTransform : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x3b6f2c81, 0x95d4, 0x4e0a, 0x8c, 0x27, 0x61,
                                                 0xfa,       0x0e,   0x4d,   0xb3, 0x92};

    /// A digest of everything that decides the mapping (in and out point, speed, direction, remapping).
    /// [any thread]
    virtual zumcore::utility::Guid GetIdentity() const = 0;
};

} // namespace MF

namespace BE {

/// Switching an effect off and on. Every component answers it; a switched-off effect is not rendered.
struct IComponentSwitch : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x7a10e4c5, 0x2f3b, 0x4d96, 0xa1, 0x58, 0x0c,
                                                 0x9e,       0x37,   0xd2,   0x64, 0x1b};

    /// Whether the user switched it off. [any thread]
    virtual bool IsSwitchedOff() const = 0;
    /// An action that switches it off (inOff true) or on; running it posts ComponentChangedMessage on the
    /// component's station when the state changes. [any thread]
    virtual Ref<IAction> CreateSwitchOffAction(bool inOff) = 0;
};

/// Structure edits of a chain. Every chain answers it.
struct IComponentChainActions : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc4e2917d, 0x0b6a, 0x4f35, 0x9e, 0x81, 0x5d,
                                                 0x2a,       0xf7,   0x10,   0xcb, 0x46};

    /// The component's position in the chain, -1 when it is not in it. [any thread]
    virtual int32_t GetComponentIndex(const Ref<IComponent>& inComponent) const = 0;
    /// The first position whose component the user may take out: the intrinsic effects come before it.
    /// [any thread]
    virtual size_t GetFirstRemovablePosition() const = 0;
    /// An action that takes the component out of the chain, and undo puts it back at its place; running it
    /// posts ComponentChainStructureChangedMessage. A component of another chain breaks the input contract.
    /// [any thread]
    virtual Ref<IAction> CreateRemoveComponentAction(const Ref<IComponent>& inComponent) = 0;
};

/// Edits of a sequence's own settings. Every sequence answers it.
struct ISequenceActions : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5e8d3a27, 0xc190, 0x4b7f, 0xb4, 0x6c, 0x28,
                                                 0x03,       0x9a,   0xe1,   0x75, 0xd0};

    /// An action that gives the sequence a new frame; inFrame starts at the origin. [any thread]
    virtual Ref<IAction> CreateSetFrameRectAction(const zumcore::geom::RectT<int32_t>& inFrame) = 0;
};

/// A node of the project tree. Sequences answer it.
struct INode : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x91c7f0e3, 0x4d28, 0x46b1, 0x87, 0x0a, 0xe6,
                                                 0x5b,       0x12,   0xc9,   0x3f, 0x84};

    /// Whether the node is a scratch copy that a feature made for itself (CloneSequence): analysis and
    /// other background work leave it alone. [any thread]
    virtual bool IsTemporary() const = 0;
};

/// Objects that keep one identity through saving and loading. Sequences answer it.
struct IUniqueSerializeable : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2d4b86f1, 0x7e93, 0x4a5c, 0x9f, 0x3e, 0xb7,
                                                 0x60,       0x1c,   0x8d,   0x25, 0xa9};

    /// Made with the object, never the null Guid. [any thread]
    virtual zumcore::utility::Guid GetUniqueID() const = 0;
};

/// Properties of a track item, set through actions; read them through IProperties (BackendProperties.h),
/// which track items answer as well.
struct IPropertyActions : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe03a5b9c, 0x61f7, 0x4c28, 0xad, 0x94, 0x3f,
                                                 0x8e,       0x07,   0x52,   0xb6, 0xc1};

    /// An action that sets the property; undo restores what was there. inNotify marks the project changed.
    /// [any thread]
    virtual Ref<IAction> CreateSetPropertyAction(const zumcore::utility::ImmutableString& inName,
                                                 const SerializeableValueBase& inValue, bool inNotify) = 0;
};

namespace Intrinsics {
/// Set on a track item once automatic reframing has written its results into it; a bool.
extern const zumcore::utility::ImmutableString kAutoReframeV2Property;
} // namespace Intrinsics

/// The project the user works on: the one last made active; empty when none is, or it was closed.
/// [any thread]
Ref<IProject> GetActiveProject();
/// [main thread]
void SetActiveProject(const Ref<IProject>& inProject);
/// A project's identifier text, the same for its whole life; empty for an empty reference. [any thread]
std::string GetProjectID(const Ref<IProject>& inProject);
/// Closes a project: it stops being the active one and ProjectClosedMessage goes out on
/// kBackendProjectActivationStationID. Closing it again does nothing. [main thread]
void CloseProject(const Ref<IProject>& inProject);
/// Whether CloseProject was called for it. [any thread]
bool IsProjectClosed(const Ref<IProject>& inProject);

/// Takes a track item off its track at once, not undoable; posts TrackItemRemovedMessage on the track's
/// station and ProjectStructureChangedMessage on the project's. An item that is on no track does nothing.
/// [main thread]
void RemoveTrackItem(const Ref<ITrackItem>& inTrackItem);

} // namespace BE

namespace BE::TrackItemUtils {

/// The item's chain; empty for an empty reference. [any thread]
Ref<IComponentChain> GetComponentChain(const Ref<ITrackItem>& inTrackItem);
/// The first component of the item's chain with that match name; empty when there is none. [any thread]
Ref<IComponent> GetComponentFromTrackItem(const Ref<ITrackItem>& inTrackItem,
                                          const zumcore::utility::ImmutableString& inMatchName);
/// Whether the media the item plays can be read; a nested sequence is online. inIncludeNested is taken for
/// the callers' sake. False for an empty reference. [any thread]
bool IsMediaOnline(const Ref<ITrackItem>& inTrackItem, bool inIncludeNested);

} // namespace BE::TrackItemUtils

namespace BE::ClipTimeUtils {

/// Where the clip starts on its timeline; 0 for a master clip's own clip. [any thread]
zummediatypes::TickTime GetClipStart(const Ref<IClip>& inClip);

} // namespace BE::ClipTimeUtils

namespace BE::SequenceUtils {

/// A private copy of the sequence, in no project, with its format and tracks and only the listed items (with
/// copies of their effects, parameters and keyframes; the effects have no instance). The copy answers
/// INode::IsTemporary with true. Empty for an empty sequence. [any thread, under the upgrade lock]
Ref<ISequence> CloneSequence(const UpgradeValidator& inValidator, const Ref<ISequence>& inSequence,
                             const std::vector<Ref<ITrackItem>>& inTrackItems);
/// The sequence's track group of that media type; empty for an empty sequence. [any thread]
Ref<ITrackGroup> GetSequenceTrackGroup(const Ref<ISequence>& inSequence, MediaType inType);

} // namespace BE::SequenceUtils

namespace BE::TrackGroupUtils {

/// The clip items of the group's track at inTrackIndex, in time order; empty when there is no such track.
/// inIncludeDisabled is taken for the callers' sake. [any thread]
std::vector<Ref<ITrackItem>> GetTrackGroupClipTrackItems(const Ref<ITrackGroup>& inGroup, size_t inTrackIndex,
                                                         bool inIncludeDisabled);

} // namespace BE::TrackGroupUtils
