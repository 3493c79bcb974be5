#pragma once
// What the project knows about a source clip beyond its media: the logging columns and properties the user
// filled in, how its times are shown, a start offset, whether it is an adjustment layer, a multicam or merged
// clip, and its proxy. Also the queries over clips, tracks and sequences that effects use to describe the clip
// under a time: nested and multicam items, retimed media times, synthetic and offline media.
//
// Details are set on the main thread, while nothing renders the clip; every getter may be called from any
// thread and answers a consistent copy.

#include "Platform/Base/MediaTime.h"
#include "Platform/Base/TimeDisplay.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/Project.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace BE {

/// The logging columns of a master clip.
struct ClipLoggingInfo
{
    zumcore::utility::WideString mTapeName{};
    zumcore::utility::WideString mDescription{};
    zumcore::utility::WideString mScene{};
    zumcore::utility::WideString mShot{};
    zumcore::utility::WideString mLogNote{};
    zumcore::utility::WideString mSoundRoll{};
    zumcore::utility::WideString mCameraRoll{};
    zumcore::utility::WideString mDailyRoll{};
    zumcore::utility::WideString mLabRoll{};
    /// The timecode of the clip's sound, as a time.
    zummediatypes::TickTime mSoundTimecode{};
};

/// The property set of a master clip: texts (UTF-8) and flags by key.
struct ClipProperties
{
    std::map<std::string, std::string, std::less<>> mTexts;
    std::map<std::string, bool, std::less<>> mFlags;

    /// False, outText unchanged, when the key holds no text. [any thread]
    bool FindText(std::string_view inKey, std::string& outText) const;
    bool FindFlag(std::string_view inKey, bool& outFlag) const;
};

/// Kinds of time display (zummediatypes::TimeDisplay type codes) that clips of this model carry.
enum TimeDisplayType : int32_t
{
    kTimeDisplay_FromFrameRate = zummediatypes::TimeDisplay::kDefaultTypeCode, ///< chosen from the video's rate
    kTimeDisplay_24 = 100,
    kTimeDisplay_25 = 101,
    kTimeDisplay_30 = 102,
    kTimeDisplay_30Drop = 103,
    kTimeDisplay_30NonDrop = 104,
    kTimeDisplay_50 = 105,
    kTimeDisplay_60 = 106,
    kTimeDisplay_60Drop = 107,
    kTimeDisplay_60NonDrop = 108,
    kTimeDisplay_Frames = 109,
    kTimeDisplay_23976 = 110,
    kTimeDisplay_Feet = 999,
};

/// What a master clip carries beside its media.
struct MasterClipDetails
{
    std::optional<ClipLoggingInfo> mLoggingInfo{};
    std::optional<ClipProperties> mProperties{};
    /// A TimeDisplayType; kTimeDisplay_FromFrameRate picks one from the video's frame rate.
    int32_t mTimeDisplayType = kTimeDisplay_FromFrameRate;
    /// Added to the media's own start when its timecode is shown.
    std::optional<zummediatypes::TickTime> mStartOffset{};
    bool mAdjustmentLayer = false;
    /// A multicam clip plays a sequence with one camera angle on each video track; mMulticamAngle is the
    /// index of the track that shows.
    bool mMulticam = false;
    size_t mMulticamAngle = 0;
    /// A merged clip plays a sequence whose video track 0 holds the clip it was merged from.
    bool mMerged = false;
    /// Played instead of the media while proxies are on; empty for none.
    Ref<IMedia> mProxyMedia{};
};

/// Replaces the details of one of our master clips; an empty or foreign one breaks the input contract.
/// [main thread]
void SetMasterClipDetails(const Ref<IMasterClip>& inMasterClip, MasterClipDetails inDetails);
/// A copy of its details; default details for an empty or foreign reference. [any thread]
MasterClipDetails GetMasterClipDetails(const Ref<IMasterClip>& inMasterClip);

/// Whether the master clip is a merged clip; false for an empty reference. [any thread]
bool IsMergedClip(const Ref<IMasterClip>& inMasterClip);

/// Media state codes (MediaUtils::GetMediaState).
enum MediaState : int32_t
{
    kMediaState_Online = 0,
    kMediaState_Offline = 3,
};

/// A media that the application makes itself, whose file path is the decimal text of its four-character
/// code (such as "1111577171" for bars and tone). [any thread]
Ref<IMedia> CreateSyntheticMedia(uint32_t inFourCharCode, MediaInfo inInfo);

} // namespace BE

namespace BE::MasterClipUtils {

/// The master clip's media; empty for an empty reference or a clip of a sequence. The flag is not read.
Ref<IMedia> GetMedia(const Ref<IMasterClip>& inMasterClip, int32_t inFlag);
/// Its proxy media; empty when it has none. [any thread]
Ref<IMedia> GetProxyMedia(const Ref<IMasterClip>& inMasterClip, int32_t inFlag);
/// The sequence a nested, multicam or merged clip plays; empty otherwise. [any thread]
Ref<ISequence> GetSequence(const Ref<IMasterClip>& inMasterClip);
/// How its times are shown: its own type, or one chosen from its video's frame rate. [any thread]
zummediatypes::TimeDisplay GetTimeDisplay(const Ref<IMasterClip>& inMasterClip);
/// The path of its media file; empty without media. [any thread]
zumcore::utility::WideString GetMediaFilePath(const Ref<IMasterClip>& inMasterClip);
bool IsMulticam(const Ref<IMasterClip>& inMasterClip);
bool IsAdjustmentLayer(const Ref<IMasterClip>& inMasterClip);

} // namespace BE::MasterClipUtils

namespace BE::MediaUtils {

/// Whether the application made the media rather than a file. False for an empty reference. [any thread]
bool IsSynthetic(const Ref<IMedia>& inMedia);
/// A MediaState code; the flag is not read. [any thread]
int32_t GetMediaState(const Ref<IMedia>& inMedia, int32_t inFlag);
/// The time of the media's first frame (its start timecode). [any thread]
zummediatypes::TickTime GetStartTime(const Ref<IMedia>& inMedia);

} // namespace BE::MediaUtils

namespace BE::ProxyUtils {

/// Whether proxies play in place of media, for the whole process. [any thread]
bool GetProxyFlag();
void SetProxyFlag(bool inUseProxies);

} // namespace BE::ProxyUtils

namespace BE::Utils {

/// For an item of a multicam clip, the item of the nested sequence that its angle shows at inTime (empty when
/// the angle is empty there); any other item unchanged. [any thread]
Ref<ITrackItem> GetNestedTrackItemIfMulticam(const Ref<ITrackItem>& inTrackItem, zummediatypes::TickTime inTime);

} // namespace BE::Utils

namespace BE::SequenceUtils {

/// The track of that type and ID; empty when there is none. [any thread]
Ref<IClipTrack> GetClipTrackFromTrackID(const Ref<ISequence>& inSequence, MediaType inType, int32_t inTrackID);
/// The time its timecode starts at; 0 for an empty reference. [any thread]
zummediatypes::TickTime GetZeroPoint(const Ref<ISequence>& inSequence);

} // namespace BE::SequenceUtils

namespace BE::TrackItemUtils {

/// The item playing at inTime on track inTrackIndex of that type; empty when there is none. [any thread]
Ref<ITrackItem> GetTrackItemAtTime(const Ref<ISequence>& inSequence, MediaType inType, size_t inTrackIndex,
                                   zummediatypes::TickTime inTime);
/// A disabled item shows nothing; the layer-below search passes over it. [any thread]
bool IsDisabled(const Ref<ITrackItem>& inTrackItem);
/// [main thread]
void SetDisabled(const Ref<ITrackItem>& inTrackItem, bool inDisabled);

} // namespace BE::TrackItemUtils

namespace BE::TrackUtils {

/// A hidden track shows nothing; the layer-below search passes over it. [any thread]
bool IsHidden(const Ref<ITrack>& inTrack);
/// [main thread]
void SetHidden(const Ref<ITrack>& inTrack, bool inHidden);

} // namespace BE::TrackUtils

namespace BE::ChildClipUtils {

/// The name of the clip in its sequence, which the user may change; the master clip's name until then.
/// [any thread]
zumcore::utility::WideString GetName(const Ref<IChildClip>& inChildClip);

} // namespace BE::ChildClipUtils

namespace BE::ClipUtils {

/// The time of the clip's content shown inTime after the clip starts, speed and direction applied: for media
/// a media time, for a nested sequence a time of that sequence. [any thread]
zummediatypes::TickTime MapTime(const Ref<IClip>& inClip, zummediatypes::TickTime inClipTime);

} // namespace BE::ClipUtils
