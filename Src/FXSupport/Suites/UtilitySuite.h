/*
 * Declares the host functions that a plug-in reaches through the suite tables at the end. Each
 * takes the effect reference first and returns a KX_Err. The clip asked about is picked in one of
 * three ways: by the effect reference alone for the effect's own clip, by the index of a layer
 * parameter whose value names a track, or by a track ID, where -1 stands for the effect's own
 * clip. The functions for names and metadata do their work inside HostCall and share the lookups
 * of ML::UtilitySuite, so a change there shows in several of them at once.
 */
#pragma once
// "KX Utility Suite": what a plug-in learns of its clip and of the clips under it on other tracks: IDs, speed,
// starts and durations, media timecodes, names and logging fields. Every function only reads the project,
// through the effect reference, afresh on each call, and takes no lock of its own. [the plug-in's thread]

#include "API/Inc/Plugin/EffectUtilitySuite.h"

namespace ML {

// Clip, time and track queries.
KX_Err FXKOTA_GetFilterInstanceID(KX_ProgressInfo inEffectRef, uint32_t* outID);
KX_Err FXKOTA_GetMediaTimecode(KX_ProgressInfo inEffectRef, uint32_t* outFrames, uint32_t* outFormat);
KX_Err FXKOTA_GetClipSpeed(KX_ProgressInfo inEffectRef, double* outSpeed);
KX_Err FXKOTA_GetClipDuration(KX_ProgressInfo inEffectRef, int32_t* outFrames);
KX_Err FXKOTA_GetClipStart(KX_ProgressInfo inEffectRef, int32_t* outFrames);
KX_Err FXKOTA_GetUnscaledClipDuration(KX_ProgressInfo inEffectRef, int32_t* outFrames);
KX_Err FXKOTA_GetUnscaledClipStart(KX_ProgressInfo inEffectRef, int32_t* outFrames);
KX_Err FXKOTA_GetTrackItemStart(KX_ProgressInfo inEffectRef, int32_t* outFrames);
KX_Err FXKOTA_GetMediaFieldType(KX_ProgressInfo inEffectRef, int32_t* outFieldType);
KX_Err FXKOTA_GetMediaFrameRate(KX_ProgressInfo inEffectRef, int64_t* outFrameRate);
KX_Err FXKOTA_GetContainingTimelineID(KX_ProgressInfo inEffectRef, uint32_t* outID);
KX_Err FXKOTA_GetOriginalClipFrameRate(KX_ProgressInfo inEffectRef, int64_t* outFrameRate);
KX_Err FXKOTA_GetSourceTrackMediaTimecode(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inApplyTransform,
                                          uint8_t inAddMediaStart, uint32_t* outFrames);
KX_Err FXKOTA_GetMediaTimecode2(KX_ProgressInfo inEffectRef, uint8_t inAtClipInPoint, uint32_t* outFrames,
                                uint32_t* outFormat);
KX_Err FXKOTA_GetSourceTrackMediaTimecode2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inApplyTransform,
                                           uint8_t inAddMediaStart, int64_t inTime, uint32_t* outFrames);
KX_Err FXKOTA_GetSequenceTime(KX_ProgressInfo inEffectRef, int64_t* outTime);
KX_Err FXKOTA_GetSoundTimecode(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, uint32_t* outFrames);
KX_Err FXKOTA_GetOriginalClipFrameRateForSourceTrack(KX_ProgressInfo inEffectRef, int32_t inTrackID,
                                                     int64_t* outFrameRate);
KX_Err FXKOTA_GetFrameOrSampleRate(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, int64_t* outRate);
KX_Err FXKOTA_GetSourceTrackMediaActualStartTime(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                                 int64_t* outStart);
KX_Err FXKOTA_IsSourceTrackMediaTrimmed(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                        uint8_t* outTrimmed);
KX_Err FXKOTA_IsMediaTrimmed(KX_ProgressInfo inEffectRef, int64_t inReserved, uint8_t* outTrimmed);
KX_Err FXKOTA_IsTrackEmpty(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime, uint8_t* outEmpty);
KX_Err FXKOTA_IsTrackItemEffectAppliedToSynthetic(KX_ProgressInfo inEffectRef, uint8_t* outSynthetic);
KX_Err FXKOTA_GetSourceTrackCurrentMediaTimeInfo(KX_ProgressInfo inEffectRef, int32_t inLayerParam,
                                                 uint8_t inUseSoundTimecode, int64_t inTime, int64_t* outMediaTime,
                                                 int64_t* outFrameRate, uint32_t* outFormat);
KX_Err FXKOTA_GetSequenceZeroPoint(KX_ProgressInfo inEffectRef, int64_t* outZeroPoint);
KX_Err FXKOTA_GetSourceTrackCurrentClipDuration(KX_ProgressInfo inEffectRef, int32_t inLayerParam, int64_t inTime,
                                                int64_t* outDuration);
KX_Err FXKOTA_GetSequenceDuration(KX_ProgressInfo inEffectRef, int64_t* outDuration);
KX_Err FXKOTA_IsOnAdjustmentLayer(KX_ProgressInfo inEffectRef, uint8_t* outAdjustment);
KX_Err FXKOTA_GetTrackIndexFromID(KX_ProgressInfo inEffectRef, int32_t inTrackID, uint32_t* outIndex,
                                  uint8_t* outAudio);
KX_Err FXKOTA_IsOnTransparentVideo(KX_ProgressInfo inEffectRef, uint8_t* outTransparent);
KX_Err FXKOTA_GetVideoFrameRateOrAudioSampleRate(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                                 int64_t* outRate, uint8_t* outAudio);
KX_Err FXKOTA_DoesTrackExist(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t* outExists);

// Names and metadata.
KX_Err FXKOTA_GetClipName(KX_ProgressInfo inEffectRef, TlSDKString* outName);
// Zero for inMasterClipName asks for the clip's own name in the sequence. The flag makes no
// difference for an effect that sits on a master clip.
KX_Err FXKOTA_GetClipName2(KX_ProgressInfo inEffectRef, uint8_t inMasterClipName, TlSDKString* outName);
// Sets a mark on the module of the effect's type, so it holds for the type and not for one
// instance.
KX_Err FXKOTA_EffectWantsCheckedOutFramesToMatchRenderPixelFormat(KX_ProgressInfo inEffectRef);
// Same as FXKOTA_EffectDependsOnClipName2 with a dependency of 0. Neither function reads
// inReserved.
KX_Err FXKOTA_EffectDependsOnClipName(KX_ProgressInfo inEffectRef, void* inReserved);
KX_Err FXKOTA_EffectDependsOnClipName2(KX_ProgressInfo inEffectRef, void* inReserved, int32_t inDependency);
// Posts the new name to the UI thread, so it may not be in place yet when the call returns. Once
// the effect instance is found, inName is taken over and deallocated, and the caller must not use
// it again; an empty name changes nothing.
KX_Err FXKOTA_SetEffectInstanceName(KX_ProgressInfo inEffectRef, TlSDKString* inName);
// Gives the file part of the media path as it stands; the source-track forms below put a readable
// name in place of the number that application-made media has for a path.
KX_Err FXKOTA_GetFileName(KX_ProgressInfo inEffectRef, TlSDKString* outName);
// Layer parameters count from 1. Index 0 names no track, and the answer is then the name of the
// effect's own clip. The time used is the effect's current time on the sequence.
KX_Err FXKOTA_GetSourceTrackClipName(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inMasterClipName,
                                     TlSDKString* outName);
KX_Err FXKOTA_GetSourceTrackFileName(KX_ProgressInfo inEffectRef, int32_t inLayerParam, TlSDKString* outName);
// The caller gives the sequence time in ticks. It comes last, after the out-pointer, unlike in the
// track ID functions below.
KX_Err FXKOTA_GetSourceTrackClipName2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inMasterClipName,
                                      TlSDKString* outName, int64_t inTime);
KX_Err FXKOTA_GetSourceTrackFileName2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, TlSDKString* outName,
                                      int64_t inTime);
// This and the text functions down to FXKOTA_GetFileNameByTrackID read one master clip: the one
// under inTime, in sequence ticks, on the track with that ID. With no clip there they return an
// empty text and KX_Err_NONE, so an empty text does not tell a gap from an unfilled field.
KX_Err FXKOTA_GetCommentString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetLogNoteString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetCameraRollString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetClientMetadataString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                      TlSDKString* outText);
KX_Err FXKOTA_GetDailyRollString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetDescriptionString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                   TlSDKString* outText);
KX_Err FXKOTA_GetLabRollString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetSceneString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetShotString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetTapeNameString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetVideoCodecString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
// A clip whose properties lack the flag gives a dash, which is neither the good nor the not-good
// text.
KX_Err FXKOTA_GetGoodMetadataString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                    TlSDKString* outText);
KX_Err FXKOTA_GetSoundRollString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetVideoResolutionString(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                       TlSDKString* outText);
KX_Err FXKOTA_GetMasterClipName(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);
KX_Err FXKOTA_GetFileNameByTrackID(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                                   TlSDKString* outText);
// Gives the name the clip has in the sequence, where FXKOTA_GetMasterClipName gives that of its
// master clip.
KX_Err FXKOTA_GetTrackItemName(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText);

/// The one list of the suite's functions (version 13), and the version-4 table made from its first slots.
extern const KX_UtilitySuite13 kKXUtilitySuite13;
// Built from the front of the version-13 list, so moving or inserting an entry among those first
// slots changes this table too.
extern const KX_UtilitySuite4 kKXUtilitySuite4;

} // namespace ML
