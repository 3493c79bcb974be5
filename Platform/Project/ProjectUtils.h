#pragma once
// Short ways through the project model that many callers take.

#include "Platform/Project/Project.h"

namespace BE::TrackItemUtils {

/// The clip a clip track item plays; empty for an empty reference or another kind of item. [any thread]
Ref<IClip> GetClip(const Ref<ITrackItem>& inTrackItem);
/// The master clip a clip track item was cut from; empty as for GetClip. [any thread]
Ref<IMasterClip> GetMasterClip(const Ref<ITrackItem>& inTrackItem);
/// The item's sequence; empty for an empty reference or once the sequence is gone. [any thread]
Ref<ISequence> GetSequence(const Ref<ITrackItem>& inTrackItem);

} // namespace BE::TrackItemUtils

namespace BE::VideoClipUtils {

/// The frame duration of a video clip; an empty reference throws the null-pointer exception. [any thread]
zummediatypes::FrameRate GetFrameRate(const Ref<IVideoClip>& inVideoClip);

} // namespace BE::VideoClipUtils
