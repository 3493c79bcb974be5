/* "KX Utility Suite": what an effect learns about its clip, the clips under it on other tracks, their media,
 * names, logging fields and times. Plain C, also valid C++.
 *
 * Versions 1 to 13 share one list of functions: version 13 has all 60 slots, 12 the first 59, 11 the first 55,
 * 10 the first 49, and 1 to 3 and 5 to 9 the first 47. Version 4 has only the first 13, with the older
 * KX_UtilitySuite4 form of the clip-name function in slot 11.
 *
 * Times are ticks (254016000000 a second); a frame rate is the duration of one frame in ticks, INT64_MAX for
 * none. A layer parameter index names one of the effect's layer parameters, whose value is a track ID; a track
 * ID of -1 names the effect's own clip. Texts come back in TlSDKString records, which the plug-in frees. */
#ifndef VANTREL_PLUGIN_EFFECTUTILITYSUITE_H
#define VANTREL_PLUGIN_EFFECTUTILITYSUITE_H

#include "EffectProtocol.h"
#include "LegacySDK.h"
#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* Time display format codes (GetMediaTimecode2 and friends). */
enum
{
    kKX_TimeDisplay_24 = 1,
    kKX_TimeDisplay_25 = 2,
    kKX_TimeDisplay_30 = 3,
    kKX_TimeDisplay_30Drop = 4,
    kKX_TimeDisplay_50 = 5,
    kKX_TimeDisplay_60 = 6,
    kKX_TimeDisplay_60Drop = 7,
    kKX_TimeDisplay_Other = 8,
    kKX_TimeDisplay_Feet = 9
};

typedef KX_Err (*KX_UtilityTextFunc)(KX_ProgressInfo effect_ref, int32_t track_id, int64_t sequence_time,
                                     TlSDKString* out_text);

typedef struct KX_UtilitySuite13
{
    KX_Err (*GetFilterInstanceID)(KX_ProgressInfo effect_ref, uint32_t* out_id);
    KX_Err (*GetMediaTimecode)(KX_ProgressInfo effect_ref, uint32_t* out_frames, uint32_t* out_format);
    KX_Err (*GetClipSpeed)(KX_ProgressInfo effect_ref, double* out_speed);
    KX_Err (*GetClipDuration)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetClipStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetUnscaledClipDuration)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetUnscaledClipStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetTrackItemStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetMediaFieldType)(KX_ProgressInfo effect_ref, int32_t* out_field_type);
    KX_Err (*GetMediaFrameRate)(KX_ProgressInfo effect_ref, int64_t* out_frame_rate);
    KX_Err (*GetContainingTimelineID)(KX_ProgressInfo effect_ref, uint32_t* out_id);
    KX_Err (*GetClipName2)(KX_ProgressInfo effect_ref, uint8_t master_clip_name, TlSDKString* out_name);
    KX_Err (*EffectWantsCheckedOutFramesToMatchRenderPixelFormat)(KX_ProgressInfo effect_ref);
    KX_Err (*EffectDependsOnClipName)(KX_ProgressInfo effect_ref, void* reserved);
    KX_Err (*SetEffectInstanceName)(KX_ProgressInfo effect_ref, TlSDKString* name);
    KX_Err (*GetFileName)(KX_ProgressInfo effect_ref, TlSDKString* out_name);
    KX_Err (*GetOriginalClipFrameRate)(KX_ProgressInfo effect_ref, int64_t* out_frame_rate);
    KX_Err (*GetSourceTrackMediaTimecode)(KX_ProgressInfo effect_ref, int32_t layer_param, uint8_t apply_transform,
                                          uint8_t add_media_start, uint32_t* out_frames);
    KX_Err (*GetSourceTrackClipName)(KX_ProgressInfo effect_ref, int32_t layer_param, uint8_t master_clip_name,
                                     TlSDKString* out_name);
    KX_Err (*GetSourceTrackFileName)(KX_ProgressInfo effect_ref, int32_t layer_param, TlSDKString* out_name);
    KX_Err (*EffectDependsOnClipName2)(KX_ProgressInfo effect_ref, void* reserved, int32_t dependency);
    KX_Err (*GetMediaTimecode2)(KX_ProgressInfo effect_ref, uint8_t at_clip_in_point, uint32_t* out_frames,
                                uint32_t* out_format);
    KX_Err (*GetSourceTrackMediaTimecode2)(KX_ProgressInfo effect_ref, int32_t layer_param, uint8_t apply_transform,
                                           uint8_t add_media_start, int64_t sequence_time, uint32_t* out_frames);
    KX_Err (*GetSourceTrackClipName2)(KX_ProgressInfo effect_ref, int32_t layer_param, uint8_t master_clip_name,
                                      TlSDKString* out_name, int64_t sequence_time);
    KX_Err (*GetSourceTrackFileName2)(KX_ProgressInfo effect_ref, int32_t layer_param, TlSDKString* out_name,
                                      int64_t sequence_time);
    KX_UtilityTextFunc GetCommentString;
    KX_UtilityTextFunc GetLogNoteString;
    KX_UtilityTextFunc GetCameraRollString;
    KX_UtilityTextFunc GetClientMetadataString;
    KX_UtilityTextFunc GetDailyRollString;
    KX_UtilityTextFunc GetDescriptionString;
    KX_UtilityTextFunc GetLabRollString;
    KX_UtilityTextFunc GetSceneString;
    KX_UtilityTextFunc GetShotString;
    KX_UtilityTextFunc GetTapeNameString;
    KX_UtilityTextFunc GetVideoCodecString;
    KX_UtilityTextFunc GetGoodMetadataString;
    KX_UtilityTextFunc GetSoundRollString;
    KX_Err (*GetSequenceTime)(KX_ProgressInfo effect_ref, int64_t* out_time);
    KX_Err (*GetSoundTimecode)(KX_ProgressInfo effect_ref, int32_t track_id, int64_t sequence_time,
                               uint32_t* out_frames);
    KX_Err (*GetOriginalClipFrameRateForSourceTrack)(KX_ProgressInfo effect_ref, int32_t track_id,
                                                     int64_t* out_frame_rate);
    KX_Err (*GetFrameOrSampleRate)(KX_ProgressInfo effect_ref, int32_t track_id, int64_t sequence_time,
                                   int64_t* out_rate);
    KX_Err (*GetSourceTrackMediaActualStartTime)(KX_ProgressInfo effect_ref, int32_t layer_param, int64_t sequence_time,
                                                 int64_t* out_start);
    KX_Err (*IsSourceTrackMediaTrimmed)(KX_ProgressInfo effect_ref, int32_t layer_param, int64_t sequence_time,
                                        uint8_t* out_trimmed);
    KX_Err (*IsMediaTrimmed)(KX_ProgressInfo effect_ref, int64_t reserved, uint8_t* out_trimmed);
    KX_Err (*IsTrackEmpty)(KX_ProgressInfo effect_ref, int32_t layer_param, int64_t sequence_time, uint8_t* out_empty);
    KX_Err (*IsTrackItemEffectAppliedToSynthetic)(KX_ProgressInfo effect_ref, uint8_t* out_synthetic);
    KX_Err (*GetSourceTrackCurrentMediaTimeInfo)(KX_ProgressInfo effect_ref, int32_t layer_param,
                                                 uint8_t use_sound_timecode, int64_t sequence_time,
                                                 int64_t* out_media_time, int64_t* out_frame_rate,
                                                 uint32_t* out_format);
    KX_Err (*GetSequenceZeroPoint)(KX_ProgressInfo effect_ref, int64_t* out_zero_point);
    KX_Err (*GetSourceTrackCurrentClipDuration)(KX_ProgressInfo effect_ref, int32_t layer_param, int64_t sequence_time,
                                                int64_t* out_duration);
    KX_Err (*GetSequenceDuration)(KX_ProgressInfo effect_ref, int64_t* out_duration);
    KX_UtilityTextFunc GetVideoResolutionString;
    KX_UtilityTextFunc GetMasterClipName;
    KX_UtilityTextFunc GetFileNameByTrackID;
    KX_UtilityTextFunc GetTrackItemName;
    KX_Err (*IsOnAdjustmentLayer)(KX_ProgressInfo effect_ref, uint8_t* out_adjustment);
    KX_Err (*GetTrackIndexFromID)(KX_ProgressInfo effect_ref, int32_t track_id, uint32_t* out_index,
                                  uint8_t* out_audio);
    KX_Err (*IsOnTransparentVideo)(KX_ProgressInfo effect_ref, uint8_t* out_transparent);
    KX_Err (*GetVideoFrameRateOrAudioSampleRate)(KX_ProgressInfo effect_ref, int32_t track_id, int64_t sequence_time,
                                                 int64_t* out_rate, uint8_t* out_audio);
    KX_Err (*DoesTrackExist)(KX_ProgressInfo effect_ref, int32_t layer_param, uint8_t* out_exists);
} KX_UtilitySuite13;
KX_CHECK_SIZE(KX_UtilitySuite13, 480);
KX_CHECK_OFFSET(KX_UtilitySuite13, GetClipName2, 88);
KX_CHECK_OFFSET(KX_UtilitySuite13, GetCommentString, 200);
KX_CHECK_OFFSET(KX_UtilitySuite13, GetSequenceTime, 304);
KX_CHECK_OFFSET(KX_UtilitySuite13, GetSourceTrackCurrentMediaTimeInfo, 376);
KX_CHECK_OFFSET(KX_UtilitySuite13, GetVideoResolutionString, 408);
KX_CHECK_OFFSET(KX_UtilitySuite13, DoesTrackExist, 472);

/* Version 4: the first 13 slots, slot 11 in its older form, which always gives the master clip's name. */
typedef struct KX_UtilitySuite4
{
    KX_Err (*GetFilterInstanceID)(KX_ProgressInfo effect_ref, uint32_t* out_id);
    KX_Err (*GetMediaTimecode)(KX_ProgressInfo effect_ref, uint32_t* out_frames, uint32_t* out_format);
    KX_Err (*GetClipSpeed)(KX_ProgressInfo effect_ref, double* out_speed);
    KX_Err (*GetClipDuration)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetClipStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetUnscaledClipDuration)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetUnscaledClipStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetTrackItemStart)(KX_ProgressInfo effect_ref, int32_t* out_frames);
    KX_Err (*GetMediaFieldType)(KX_ProgressInfo effect_ref, int32_t* out_field_type);
    KX_Err (*GetMediaFrameRate)(KX_ProgressInfo effect_ref, int64_t* out_frame_rate);
    KX_Err (*GetContainingTimelineID)(KX_ProgressInfo effect_ref, uint32_t* out_id);
    KX_Err (*GetClipName)(KX_ProgressInfo effect_ref, TlSDKString* out_name);
    KX_Err (*EffectWantsCheckedOutFramesToMatchRenderPixelFormat)(KX_ProgressInfo effect_ref);
} KX_UtilitySuite4;
KX_CHECK_SIZE(KX_UtilitySuite4, 104);
KX_CHECK_OFFSET(KX_UtilitySuite4, GetClipName, 88);

/* The slot counts of the versions. */
#define KX_UTILITY_SUITE_SLOTS_1 47
#define KX_UTILITY_SUITE_SLOTS_4 13
#define KX_UTILITY_SUITE_SLOTS_10 49
#define KX_UTILITY_SUITE_SLOTS_11 55
#define KX_UTILITY_SUITE_SLOTS_12 59
#define KX_UTILITY_SUITE_SLOTS_13 60

KX_EXTERN_C_END

#endif
