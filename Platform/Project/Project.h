#pragma once
// The project model's structure: a project holds master clips and sequences; a sequence holds a track group for
// each media type, a group its tracks, a track its items. Children are held by their parents; every link
// upwards is weak, so a getter for a parent answers an empty reference once the parent is gone.
// Every sequence has a master clip, through which other sequences nest it; a clip plays a content, media
// (Media.h) or a nested sequence.
//
// Every getter may be called from any thread, render threads included, with or without the project lock; it
// answers a consistent value. Changes come through actions (Action.h) and the builders (SequenceBuilder.h).

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/Media.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace MF {

/// Maps between a clip's times on the timeline and the times of its media, both ways.
struct ITimeTransform : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x1d1b979a, 0x7e45, 0x43e1, 0xbf, 0x57, 0x1d,
                                                 0x53,       0xb4,   0x4f,   0x59, 0x4a};

    /// A timeline time to the time in the media, before the item's time offset is added. [any thread]
    virtual zummediatypes::TickTime Forward(zummediatypes::TickTime inTime) const = 0;
    /// The inverse of Forward, exact for speeds that are whole numbers or their inverses. [any thread]
    virtual zummediatypes::TickTime Inverse(zummediatypes::TickTime inTime) const = 0;
};

/// A clip whose picture is an edit of other clips, which a plug-in's timeline can walk. The clips of this model
/// play media or a whole sequence and never answer it, so it names no operations.
struct IRenderableCutlistProvider : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x52a4e49c, 0xe8ab, 0x488f, 0xbe, 0xf6, 0xeb,
                                                 0xe4,       0xda,   0x16,   0x5e, 0x38};
};

} // namespace MF

namespace BE {

struct IProject;
struct ISequence;
struct ITrackGroup;
struct ITrack;
struct IMasterClip;
struct IClip;
struct IComponentChain;

struct ITrackItem;

/// A stretch of media, with its speed and direction. A clip on the timeline starts at its track item.
///
/// Timing: a clip plays media from its in point (included) to its out point (excluded). At speed s the
/// timeline time start + u shows media time in + u * s, or, reversed, out - 1 tick - u * s.
struct IClip : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xfc43a200, 0x2ba6, 0x4e99, 0xa6, 0x42, 0x3a,
                                                 0x9b,       0x53,   0x8c,   0xd7, 0x2d};

    virtual MediaType GetMediaType() const = 0;
    /// Media times. [any thread]
    virtual zummediatypes::TickTime GetInPoint() const = 0;
    /// inFlag is ignored: there is one kind of out point. [any thread]
    virtual zummediatypes::TickTime GetOutPoint(bool inFlag = false) const = 0;
    /// The time the clip lasts on the timeline: (out - in) / speed. [any thread]
    virtual zummediatypes::TickTime GetDuration() const = 0;
    /// The playback rate, positive; see IsReversed for the direction. [any thread]
    virtual double GetSpeed() const = 0;
    virtual bool IsReversed() const = 0;
    /// True when a remap curve, not speed and direction, maps its times. [any thread]
    virtual bool IsTimeRemapped() const = 0;
    /// The clip's time transform; never empty. [any thread]
    virtual Ref<MF::ITimeTransform> GetTimeTransform() const = 0;
    virtual Ref<IMasterClip> GetMasterClip() const = 0;
    /// What it plays: media, or a nested sequence; never empty. [any thread]
    virtual Ref<IContent> GetContent() const = 0;
};

/// How a clip whose frame differs from its sequence's is fitted into the sequence frame.
enum FrameFitting : uint32_t
{
    kFrameFitting_None = 0,    ///< shown at its own size
    kFrameFitting_Fit = 1,     ///< scaled by the smaller of the two scales: all of it shows
    kFrameFitting_Fill = 2,    ///< scaled by the larger: it covers the frame
    kFrameFitting_Stretch = 3, ///< each direction scaled on its own
};

/// A clip with pictures. It also answers IVideoSegments.
struct IVideoClip : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc8c4f0d8, 0xb583, 0x4f64, 0x83, 0xae, 0x20,
                                                 0x8e,       0x8d,   0x5b,   0xc0, 0x9c};

    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
    virtual zumcore::geom::RectT<int32_t> GetFrameBounds() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
    /// A kFrameFitting_... value; kFrameFitting_None for a master clip's own clip. [any thread]
    virtual FrameFitting GetFrameFittingMode() const = 0;
    /// Whether it shows the picture of the tracks below it instead of its media. This model makes no such
    /// clips, so it answers false; the query is there for renderers that treat them apart. [any thread]
    virtual bool IsAdjustmentLayer() const = 0;
};

/// A clip with sound.
struct IAudioClip : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x300c2e21, 0x21ef, 0x4b09, 0x80, 0xc6, 0x3a,
                                                 0x77,       0x75,   0x2d,   0x1e, 0x3a};

    /// The duration of one sample of its media. [any thread]
    virtual zummediatypes::FrameRate GetContentFrameRate() const = 0;
};

/// Anything that carries effects: track items and master clips.
struct IComponentOwner : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc569d28f, 0x1205, 0x4cc8, 0xa2, 0xe8, 0xcc,
                                                 0xac,       0x0b,   0xb5,   0x9c, 0xed};

    /// Its effects, in render order; never empty. [any thread]
    virtual Ref<IComponentChain> GetComponentChain() const = 0;
};

/// A source clip of the project: of a media, or of a sequence, which makes the sequence a clip that other
/// sequences can nest. It also answers IExecutor and IComponentOwner.
struct IMasterClip : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x39b3eb17, 0x1324, 0x42a5, 0xa8, 0xee, 0x82,
                                                 0x15,       0xe2,   0x16,   0x41, 0x09};

    virtual zumcore::utility::WideString GetName() const = 0;
    virtual Ref<IProject> GetProject() const = 0;
    /// Empty for the master clip of a sequence. [any thread]
    virtual Ref<IMedia> GetMedia() const = 0;
    virtual bool HasMedia(MediaType inType) const = 0;
    /// Its clip over the whole media, of that type (video answers IVideoClip); empty when it has none.
    virtual Ref<IClip> GetClip(MediaType inType) const = 0;
    /// The track items of the project's sequences that play it, of that type (kMediaType_Any for all), whose
    /// span on their sequence overlaps inStart to inEnd (both included): in the order of the project's
    /// sequences, then of their tracks, then in time. [any thread]
    virtual std::vector<Ref<ITrackItem>> GetTrackItems(MediaType inType, zummediatypes::TickTime inStart,
                                                       zummediatypes::TickTime inEnd) const = 0;
};

/// The clip of a clip track item, tied to the master clip it was cut from.
struct IChildClip : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xb74e3b79, 0xa80e, 0x4a1f, 0x98, 0xf5, 0xff,
                                                 0x87,       0x9f,   0x6d,   0x6b, 0x25};

    virtual Ref<IClip> GetClip() const = 0;
    virtual Ref<IMasterClip> GetMasterClip() const = 0;
};

/// Kinds of track items (ITrackItem::GetType).
enum TrackItemType : int32_t
{
    kTrackItemType_Clip = 1,       ///< answers IClipTrackItem
    kTrackItemType_Transition = 2, ///< answers IVideoTransitionTrackItem
};

/// An item on a track. It also answers IComponentOwner.
struct ITrackItem : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6a15d902, 0x8739, 0x11d5, 0xaf, 0x2d, 0x9b,
                                                 0x78,       0x55,   0xad,   0x89, 0x74};

    virtual MediaType GetMediaType() const = 0;
    virtual TrackItemType GetType() const = 0;
    /// Sequence times; the end is excluded. [any thread]
    virtual zummediatypes::TickTime GetStart() const = 0;
    virtual zummediatypes::TickTime GetEnd() const = 0;
    virtual zummediatypes::TickTime GetDuration() const = 0;
    /// Added to a time mapped through the clip's time transform to give the media time. [any thread]
    virtual zummediatypes::TickTime GetTimeOffset() const = 0;
    virtual Ref<ITrack> GetTrack() const = 0;
    /// The index of its track in its group; 0 when the track is gone. [any thread]
    virtual size_t GetTrackIndex() const = 0;
    virtual Ref<ISequence> GetSequence() const = 0;
};

/// A track item that plays a clip. A video one also answers IVideoSegments.
struct IClipTrackItem : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe8035a1f, 0xa95c, 0x40f6, 0xad, 0x36, 0x06,
                                                 0x5d,       0xdf,   0x89,   0xf4, 0xd2};

    virtual Ref<IChildClip> GetChildClip() const = 0;
    /// The items that reach over its head and its tail, so that its media plays from before its start or on
    /// after its end: transitions. Tracks of this model hold clips only, so both are empty. [any thread]
    virtual Ref<ITrackItem> GetHeadTrackItem() const = 0;
    virtual Ref<ITrackItem> GetTailTrackItem() const = 0;
};

struct ITrack : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x097f6201, 0x99ae, 0x11d5, 0x84, 0xf2, 0x8c,
                                                 0xf1,       0x4b,   0xde,   0x70, 0x40};

    /// Unique in its sequence, never 0, and not its index: indexes change as tracks come and go. [any thread]
    virtual int32_t GetID() const = 0;
    virtual MediaType GetMediaType() const = 0;
    virtual Ref<ITrackGroup> GetTrackGroup() const = 0;
    /// Items in time order. [any thread]
    virtual size_t GetTrackItemCount() const = 0;
    virtual Ref<ITrackItem> GetTrackItem(size_t inIndex) const = 0;
    /// The item playing at inTime; empty when none does. [any thread]
    virtual Ref<ITrackItem> GetTrackItemAt(zummediatypes::TickTime inTime) const = 0;
};

/// Which items IClipTrack::GetTrackItem looks at.
enum TrackItemLookup : int32_t
{
    kTrackItemLookup_Clips = 1, ///< clip items only
    kTrackItemLookup_All = 2,   ///< every kind of item, transitions too
};

/// A track that holds clips: every track of this model. A video one also answers IVideoSegments.
struct IClipTrack : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x685491c2, 0xebee, 0x4267, 0x8d, 0x80, 0x34,
                                                 0xba,       0x75,   0x30,   0x2a, 0xf5};

    /// The item of the kinds inLookup names playing at inTime; empty when none does. [any thread]
    virtual Ref<ITrackItem> GetTrackItem(TrackItemLookup inLookup, zummediatypes::TickTime inTime) const = 0;
};

/// The tracks of one media type of a sequence, in order: video track 0 is the lowest layer.
struct ITrackGroup : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x7c8ef53e, 0x2219, 0x488e, 0xae, 0x8b, 0xe5,
                                                 0x77,       0xe1,   0x8d,   0x6c, 0xec};

    virtual MediaType GetMediaType() const = 0;
    virtual Ref<ISequence> GetSequence() const = 0;
    virtual size_t GetTrackCount() const = 0;
    /// Empty when the index is out of range. [any thread]
    virtual Ref<ITrack> GetTrack(size_t inIndex) const = 0;
    /// Empty when no track has that ID. [any thread]
    virtual Ref<ITrack> GetTrackByID(int32_t inTrackID) const = 0;
    /// The span its items cover: from the earliest start to the latest end; both 0 with no items.
    virtual zummediatypes::TickTime GetStart() const = 0;
    virtual zummediatypes::TickTime GetEnd() const = 0;
};

/// The video tracks of a sequence, with the sequence's picture format. It also answers IVideoSegments.
struct IVideoTrackGroup : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe602a75b, 0xe7e2, 0x47d8, 0xbc, 0xa9, 0xa9,
                                                 0xbf,       0x7e,   0x72,   0xd2, 0xfc};

    /// The duration of one frame. [any thread]
    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
    virtual zumcore::geom::RectT<int32_t> GetFrameRect() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
};

/// All the track items of a sequence.
struct ITrackItemGroup : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x980aef7a, 0x8fdf, 0x480c, 0xae, 0x17, 0x8d,
                                                 0x13,       0xa4,   0x74,   0x04, 0x94};

    /// Its items of that type (kMediaType_Any for all), track by track from track 0, each in time order.
    virtual std::vector<Ref<ITrackItem>> GetTrackItems(MediaType inType) const = 0;
};

/// A timeline. It also answers IExecutor and IVideoSegments.
struct ISequence : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xf68dcd83, 0x8805, 0x11d5, 0xaf, 0x2d, 0x9b,
                                                 0xfa,       0x89,   0xd4,   0xdd, 0xd4};

    virtual zumcore::utility::WideString GetName() const = 0;
    virtual Ref<IProject> GetProject() const = 0;
    /// The duration of one frame. [any thread]
    virtual zummediatypes::FrameRate GetFrameRate() const = 0;
    virtual zumcore::geom::RectT<int32_t> GetFrameRect() const = 0;
    virtual zummediatypes::PixelAspectRatio GetPixelAspectRatio() const = 0;
    virtual zummediatypes::FieldType GetFieldType() const = 0;
    /// The end of its latest item. [any thread]
    virtual zummediatypes::TickTime GetDuration() const = 0;
    /// Its video or audio tracks; empty for kMediaType_Any. [any thread]
    virtual Ref<ITrackGroup> GetTrackGroup(MediaType inType) const = 0;
    virtual Ref<ITrackItemGroup> GetTrackItemGroup() const = 0;
    /// The master clip through which other sequences nest it; never empty while the project lives. [any thread]
    virtual Ref<IMasterClip> GetMasterClip() const = 0;
    /// What kind of sequence it is, for features that make sequences of their own; empty for an ordinary one.
    virtual zumcore::utility::ImmutableString GetFlavor() const = 0;
};

struct IProject : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x4f9cdbab, 0xad59, 0x4644, 0x90, 0xe2, 0x99,
                                                 0x42,       0xd9,   0x38,   0x23, 0x09};

    virtual zumcore::utility::WideString GetName() const = 0;
    virtual size_t GetSequenceCount() const = 0;
    virtual Ref<ISequence> GetSequence(size_t inIndex) const = 0;
    virtual size_t GetMasterClipCount() const = 0;
    virtual Ref<IMasterClip> GetMasterClip(size_t inIndex) const = 0;

    /// Records that the project changed and needs saving. [any thread]
    virtual void SetDirty() = 0;
    virtual bool IsDirty() const = 0;
    /// Rises with every change the project was told of; lets callers see that something changed. [any thread]
    virtual uint64_t GetChangeCount() const = 0;

    /// Undoes or redoes one step under the upgrade lock; false when there is none. [main thread]
    virtual bool Undo() = 0;
    virtual bool Redo() = 0;
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    /// The display name of the step Undo would undo; empty when there is none. [any thread]
    virtual zumcore::utility::WideString GetUndoName() const = 0;
};

} // namespace BE
