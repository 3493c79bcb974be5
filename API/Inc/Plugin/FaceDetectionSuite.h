/* The host's private face detection suite: the faces in frames of timeline objects, found by the analysis
 * provider the application registered. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_FACEDETECTIONSUITE_H
#define VANTREL_PLUGIN_FACEDETECTIONSUITE_H

#include "PluginBase.h"

KX_EXTERN_C_BEGIN

#define kTalvioPrivateFaceDetectionSuite "Talvio Private Face Detection Suite" /* 1 */

/* One frame to look at: a timeline object's callback instance ID and a time in ticks (254016000000 a second). */
typedef struct KX_FaceDetectionFrameInfo
{
    int32_t timeline_id;
    int32_t reserved; /* not read */
    int64_t time;
} KX_FaceDetectionFrameInfo;
KX_CHECK_SIZE(KX_FaceDetectionFrameInfo, 16);
KX_CHECK_OFFSET(KX_FaceDetectionFrameInfo, time, 8);

/* One face, in the provider's frame coordinates. */
typedef struct tlRect
{
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
} tlRect;
KX_CHECK_SIZE(tlRect, 16);
KX_CHECK_OFFSET(tlRect, left, 4);
KX_CHECK_OFFSET(tlRect, bottom, 8);
KX_CHECK_OFFSET(tlRect, right, 12);

/* "Talvio Private Face Detection Suite" 1. detect_faces blocks until every frame is answered. On success
 * (KX_Err_NONE) entry i of out_faces holds a malloc'ed array of out_counts[i] rectangles for frame i, which the
 * caller frees with free; on any failure nothing is written. KX_Err_BAD_ARGUMENT when no provider is
 * registered, a frame failed, the wait ran out, memory ran out, or frames were asked for without the arrays. */
typedef struct KX_FaceDetectionSuite1
{
    KX_Err (*detect_faces)(KX_ProgressInfo effect_ref, const KX_FaceDetectionFrameInfo* frames, int32_t frame_count,
                           tlRect** out_faces, int32_t* out_counts);
} KX_FaceDetectionSuite1;
KX_CHECK_SIZE(KX_FaceDetectionSuite1, 8);

KX_EXTERN_C_END

#endif
