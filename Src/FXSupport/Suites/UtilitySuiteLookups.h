#pragma once
// How the utility suite finds what a plug-in asks about: the effect's own clip, the track a layer parameter or
// track ID names, the clip item under a time on it (multicam clips resolved to the angle that shows), the
// first real clip below an adjustment layer, and the media time under a sequence time. Every lookup reads the
// project afresh and keeps nothing. [the plug-in's thread]

#include "API/Inc/Plugin/EffectUtilitySuite.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/Project.h"
#include "Src/FXSupport/FXEffectReference.h"

#include <cstdint>

namespace ML::UtilitySuite {

template <class T>
using Ref = zumcore::classref::InterfaceRef<T>;
using zummediatypes::FrameRate;
using zummediatypes::TickTime;

/// The track ID that names the effect's own clip.
inline constexpr int32_t kOwnClipTrackID = -1;
/// A rate that stands for no rate.
inline constexpr int64_t kNoFrameRate = INT64_MAX;

/// The file path that transparent video's master clips carry (the decimal text of its four-character code).
const zumcore::utility::WideString& TransparentVideoPath();

/// Whether the effect is the application's metadata effect; no module lookup installed throws.
bool IsMetadataEffect(const FXEffectReference& inEffect);
bool IsAdjustmentLayer(const Ref<BE::IMasterClip>& inMasterClip);
bool IsTransparentVideo(const Ref<BE::IMasterClip>& inMasterClip);
/// Adjustment layer or transparent video: a clip that shows what lies below it.
bool ShowsLayerBelow(const Ref<BE::IMasterClip>& inMasterClip);
/// The plug-in's time display format code of the master clip.
uint32_t TimeDisplayFormatCode(const Ref<BE::IMasterClip>& inMasterClip);

/// The effect's own clip: a master clip it sits on, else its clip track item's; either may be empty.
struct OwnClip
{
    Ref<BE::IMasterClip> mMasterClip;
    Ref<BE::IClip> mClip;
    Ref<BE::IClipTrackItem> mItem;
};
/// An effect on a track item without a clip track item or child clip throws the null-reference exception.
OwnClip GetOwnClip(const FXEffectReference& inEffect);

/// The sequence time of the effect's current time: plus the start of its clip track item (none throws).
TickTime CurrentSequenceTime(const FXEffectReference& inEffect);

/// The value of the effect's layer parameter, a track ID; an index that names no parameter throws.
int32_t LayerParamValue(const FXEffectReference& inEffect, int32_t inLayerParam);

/// The track a layer parameter names at a time; inValid false for index 0.
struct LayerTrack
{
    int32_t mTrackID = kOwnClipTrackID;
    bool mValid = false;
};
LayerTrack GetLayerParamTrack(const FXEffectReference& inEffect, int32_t inLayerParam, TickTime inTime);

/// The clip track of the effect's sequence with that ID (a layer ID for the metadata effect); may be empty.
Ref<BE::IClipTrack> GetTrackByID(const FXEffectReference& inEffect, int32_t inTrackID);
/// The track a layer parameter names; empty when it names none.
Ref<BE::IClipTrack> GetSourceTrack(const FXEffectReference& inEffect, int32_t inLayerParam, TickTime inTime);
/// The clip item on the track with that ID at the time; multicam items resolved unless inKeepMulticam.
Ref<BE::IClipTrackItem> FindItem(const FXEffectReference& inEffect, int32_t inTrackID, TickTime inTime,
                                 bool inKeepMulticam);
/// The master clip on the track with that ID at the time, or the effect's own for -1 on a master clip.
Ref<BE::IMasterClip> FindMasterClip(const FXEffectReference& inEffect, int32_t inTrackID, TickTime inTime);

/// The first clip at the time below (and on) the effect's track that shows its own picture.
struct LayerBelow
{
    Ref<BE::IMasterClip> mMasterClip;
    Ref<BE::IClipTrackItem> mItem;
    int32_t mTrackID = kOwnClipTrackID;
    bool mFound = false;
};
LayerBelow FindLayerBelow(const FXEffectReference& inEffect, TickTime inTime);

/// The media time under a sequence time on the track a layer parameter names, with its rate and format code.
struct SourceMediaTime
{
    TickTime mTime;
    FrameRate mRate{kNoFrameRate};
    uint32_t mFormat = 0;
};
/// KX_Err_BAD_ARGUMENT when neither media nor a nested sequence lies there.
KX_Err GetSourceMediaTime(const FXEffectReference& inEffect, int32_t inLayerParam, bool inApplyTimeTransform,
                          bool inAddMediaStart, bool inUseSoundTimecode, TickTime inTime, SourceMediaTime& outTime);

/// The duration of one frame of the master clip's video, or of one sample of its sound; kNoFrameRate with
/// neither. inAudio tells which.
FrameRate VideoFrameRateOrAudioSampleRate(const Ref<BE::IMasterClip>& inMasterClip, bool& outAudio);

/// The reference, which must not be empty: an empty one throws the null-reference exception, as using it would.
template <class T>
const Ref<T>& Present(const Ref<T>& inRef)
{
    static_cast<void>(inRef.operator->());
    return inRef;
}

/// Frames of a rate in a time, 0 for no rate.
int32_t ToFrames(TickTime inTime, FrameRate inRate);

} // namespace ML::UtilitySuite
