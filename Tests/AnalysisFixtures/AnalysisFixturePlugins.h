/* What the tests read and set in the analysis fixture plug-ins, through the library's exported functions.
   Plain C. */
#ifndef VANTREL_ANALYSIS_FIXTURE_PLUGINS_H
#define VANTREL_ANALYSIS_FIXTURE_PLUGINS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AFX_EXPORT __attribute__((visibility("default")))

enum
{
    AFX_kPersonSelectionBufferValues = 64
};

/* One render of the person selection effect: what it asked for and what the suite answered. */
typedef struct
{
    int64_t time;                                     /* the time it encoded and decoded at */
    int32_t acquired;                                 /* the suite's acquisition result */
    int32_t encoded;                                  /* DoEncoding's result */
    int32_t decoded;                                  /* DoDecoding's result; 0 when it did not decode */
    int32_t buffer[AFX_kPersonSelectionBufferValues]; /* the decoded values, as the suite wrote them */
} AFX_PersonSelectionRecord;

/* The time the next renders encode at, and whether they decode as well. */
AFX_EXPORT void AFX_PersonSelectionSetRequest(int64_t time, int32_t decode);
AFX_EXPORT int32_t AFX_PersonSelectionRecordCount(void);
AFX_EXPORT const AFX_PersonSelectionRecord* AFX_PersonSelectionRecordAt(int32_t index);
AFX_EXPORT void AFX_PersonSelectionReset(void);
/* How often the host asked Sevrin to refresh its controls, over the library's life. */
AFX_EXPORT int32_t AFX_SevrinParamsUIUpdateCount(void);

enum
{
    AFX_kMaxFaceFrames = 8,
    AFX_kMaxFaces = 4,
    AFX_kUnwritten = -7 /* what the effect puts in its out arrays before it asks */
};

/* One call of the face detection suite: the result, and what the suite left in the out arrays. Rectangles are
   top, left, bottom, right; the effect copies them and frees the suite's arrays. */
typedef struct
{
    int32_t result;
    int32_t counts[AFX_kMaxFaceFrames];     /* AFX_kUnwritten where the suite wrote nothing */
    int32_t arrays_set[AFX_kMaxFaceFrames]; /* 1 where the suite stored an array pointer */
    int32_t faces[AFX_kMaxFaceFrames][AFX_kMaxFaces][4];
} AFX_FaceDetectionOutcome;

/* Asks the host for the faces of count frames (timeline callback instance IDs and times in ticks), as the face
   detection effect does; with null_outputs the out arrays are not given. The effect must have been set up. */
AFX_EXPORT void AFX_DetectFaces(const int32_t* timeline_ids, const int64_t* times, int32_t count, int32_t null_outputs,
                                AFX_FaceDetectionOutcome* outcome);

#ifdef __cplusplus
}
#endif

#endif
