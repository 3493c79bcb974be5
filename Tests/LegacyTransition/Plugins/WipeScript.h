/* What the test wipe transition is told to do and what it logs; shared by the plug-in and its tests. */
#ifndef VANTREL_TEST_WIPESCRIPT_H
#define VANTREL_TEST_WIPESCRIPT_H

#include "LegacySDK.h"

enum
{
    kMaxLoggedCalls = 64,
    kMaxFormats = 8,
    kSelectors = 9,
    kRecordBytes = 188
};

typedef struct WipeScript
{
    int16_t renderResult;
    int crashOnRender;    /* writes through a null pointer in selector 0 */
    int keepInstanceData; /* stores a block at the instance-data field on the first render */
    uint32_t pixelBytes;  /* bytes of one pixel of the frames it is given */
    int16_t optionsAnswer;
    int16_t cacheAnswer;
    int formatCount;
    TlPixelFormat formats[kMaxFormats];
    int endlessFormats; /* names the first format again at every question */
    int16_t dialogResult;
    uint32_t dialogDataSize; /* the dialog resizes the private data to this and fills it with dialogByte */
    uint8_t dialogByte;
    int dialogFetches;         /* the dialog fetches source 1 into the first preview */
    int dialogFetchesNoSource; /* ... or a source that does not exist */
} WipeScript;

typedef struct WipeLog
{
    int calls[kSelectors];
    int cleanUps;
    int renderCount;
    uint32_t renderPositions[kMaxLoggedCalls];
    uint32_t renderDurations[kMaxLoggedCalls];
    int16_t renderFieldFlags[kMaxLoggedCalls];
    uint8_t lastRecord[kSelectors][kRecordBytes];
    int nullRecords;
    int32_t lastRenderWidth;
    int32_t dialogFetchResult;
} WipeLog;

typedef WipeScript* (*WipeTestScriptFunction)(void);
typedef WipeLog* (*WipeTestLogFunction)(void);
typedef void (*WipeTestResetFunction)(void);

#endif
