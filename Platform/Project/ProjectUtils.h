#pragma once
// Short ways through the project model that many callers take.

#include "Platform/Base/ImmutableString.h"
#include "Platform/Project/Project.h"

namespace BE {

/// The flavor of a sequence whose items take their transform from the item that nests the sequence.
extern const zumcore::utility::ImmutableString kPropertyKey_GlimmerEnabled;

/// The project an object of the model belongs to: a master clip, sequence, track item, component, parameter or
/// chain. Empty for an empty reference, for other objects, and once the project or a link to it is gone.
/// [any thread]
Ref<IProject> GetContainingProxyProject(const Ref<zumcore::classref::UnknownBase>& inObject);

} // namespace BE

namespace BE::TrackItemUtils {

/// The clip a clip track item plays; empty for an empty reference or another kind of item. [any thread]
Ref<IClip> GetClip(const Ref<ITrackItem>& inTrackItem);
/// The master clip a clip track item was cut from; empty as for GetClip. [any thread]
Ref<IMasterClip> GetMasterClip(const Ref<ITrackItem>& inTrackItem);
/// The item's sequence; empty for an empty reference or once the sequence is gone. [any thread]
Ref<ISequence> GetSequence(const Ref<ITrackItem>& inTrackItem);
/// Whether the item plays a nested sequence of that flavor; false for an item of media, an empty reference,
/// and a nested sequence that is gone. [any thread]
bool IsSequenceFlavor(const Ref<ITrackItem>& inTrackItem, const zumcore::utility::ImmutableString& inFlavor);

} // namespace BE::TrackItemUtils

namespace BE::VideoClipUtils {

/// The frame duration of a video clip; an empty reference throws the null-pointer exception. [any thread]
zummediatypes::FrameRate GetFrameRate(const Ref<IVideoClip>& inVideoClip);

} // namespace BE::VideoClipUtils

namespace BE::AudioClipUtils {

/// The duration of one sample of an audio clip's media; an empty reference throws the null-pointer exception.
/// [any thread]
zummediatypes::FrameRate GetContentFrameRate(const Ref<IAudioClip>& inAudioClip);

} // namespace BE::AudioClipUtils
