/* A legacy transition for the tests: a left-to-right wipe that copies whole pixels of any depth, with every
 * other answer scripted by the test through WipeTestScript(). It logs what it was sent. */
#include "WipeScript.h"

#include <stdlib.h>
#include <string.h>

/* Implements a wipe transition that a test steers from outside: it fills in gScript, lets the host
   call xEffect, then reads gLog. The entry logs the call and the incoming record first and only
   then acts on the selector, so the log shows what the host sent and not what the plug-in changed.
   Both structures are static and survive from one test to the next until WipeTestReset() is
   called. */
static WipeScript gScript = {0, 0, 0, 4, 0, 0, 0, {0}, 0, 0, 0, 0, 0, 0};
static WipeLog gLog;

WipeScript* WipeTestScript(void)
{
    return &gScript;
}

WipeLog* WipeTestLog(void)
{
    return &gLog;
}

/* Overwrites the contents in place, so pointers already obtained from WipeTestScript() and
   WipeTestLog() stay valid. The 4 is pixelBytes, which has to be set again for frames of another
   depth. */
void WipeTestReset(void)
{
    WipeScript fresh = {0, 0, 0, 4, 0, 0, 0, {0}, 0, 0, 0, 0, 0, 0};
    gScript = fresh;
    memset(&gLog, 0, sizeof gLog);
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) static void WriteNowhere(void)
{
    /* The pointer itself is volatile, so the compiler cannot work out that it is null and drop the
       write. */
    int* volatile target = 0;
    *(volatile int*)target = 1;
}

static void Wipe(LegacyTransitionRecord* rec)
{
    const TlVmapFuncs* vmap = rec->pluginSuites->vmapFuncs;
    TlRect bounds;
    /* The destination sets the size for all three frames, so both sources must be at least as
       large. */
    vmap->vmapGetBounds(rec->destination, &bounds);
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    gLog.lastRenderWidth = width;
    const uint32_t duration = rec->duration;
    /* The product is formed in 64 bits because width times position can exceed 32. Width 24 at
       position 5 of 12 gives 10; a duration of 0 gives 0, so only the first source shows. */
    const int64_t edge = duration ? (int64_t)width * rec->position / duration : 0;
    vmap->vmapLockPixels(rec->source1);
    vmap->vmapLockPixels(rec->source2);
    vmap->vmapLockPixels(rec->destination);
    const uint8_t* first = (const uint8_t*)vmap->vmapGetPixels(rec->source1);
    const uint8_t* second = (const uint8_t*)vmap->vmapGetPixels(rec->source2);
    uint8_t* out = (uint8_t*)vmap->vmapGetPixels(rec->destination);
    const int32_t firstRow = vmap->vmapGetRowbytes(rec->source1);
    const int32_t secondRow = vmap->vmapGetRowbytes(rec->source2);
    const int32_t outRow = vmap->vmapGetRowbytes(rec->destination);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            /* Left of the edge the second source has come in; right of it the first still shows. */
            const uint8_t* from = x < edge ? second + (ptrdiff_t)y * secondRow : first + (ptrdiff_t)y * firstRow;
            /* Each frame is stepped by its own row bytes, since the three may be padded
               differently. */
            memcpy(out + (ptrdiff_t)y * outRow + (size_t)x * gScript.pixelBytes, from + (size_t)x * gScript.pixelBytes,
                   gScript.pixelBytes);
        }
    vmap->vmapUnlockPixels(rec->destination);
    vmap->vmapUnlockPixels(rec->source2);
    vmap->vmapUnlockPixels(rec->source1);
}

static int16_t Dialog(LegacyTransitionRecord* rec)
{
    const TlMemoryFuncs* memory = rec->pluginSuites->memoryFuncs;
    if (gScript.dialogDataSize)
    {
        /* Reuses the private data from an earlier dialog by resizing it, and asks the host for a
           new handle only when there is none. If resizing fails, the record keeps its old handle
           and no fetch takes place. */
        TlHandle data = rec->privateData;
        if (!data)
            data = memory->newHandleClear(gScript.dialogDataSize);
        else if (memory->setHandleSize(data, gScript.dialogDataSize) != 0)
            return -1;
        memset(*data, gScript.dialogByte, gScript.dialogDataSize);
        rec->privateData = data;
    }
    if (gScript.dialogFetches)
    {
        /* The callback gets the address of a local copy, so rec->source1 keeps its value whatever
           happens to the handle. The result is only logged and does not change the dialog's
           answer. */
        VmapHand target = rec->source1;
        TlRect bounds;
        rec->pluginSuites->vmapFuncs->vmapGetBounds(target, &bounds);
        gLog.dialogFetchResult =
            rec->callback(0, gScript.dialogFetchesNoSource ? 2 : 1, &target, &bounds, rec->callbackData);
    }
    return gScript.dialogResult;
}

/* The two queries and unknown selectors work without a record; render, dialog, clean-up and format
   calls read it and need one. */
int16_t xEffect(int16_t selector, LegacyTransitionRecord** data)
{
    LegacyTransitionRecord* rec = data ? *data : NULL;
    /* Selectors outside the log's arrays are not counted but still reach the switch, which answers
       0. */
    if (selector >= 0 && selector < kSelectors)
    {
        ++gLog.calls[selector];
        /* Keeps only the latest record for each selector. */
        if (rec)
            memcpy(gLog.lastRecord[selector], rec, kRecordBytes);
        else
            ++gLog.nullRecords;
    }
    switch (selector)
    {
    case kLegacyTransition_Render:
        if (gScript.crashOnRender)
            WriteNowhere();
        /* Details stop after 64 renders while renderCount goes on, so a reader must not use it
           unchecked as an array bound. */
        if (gLog.renderCount < kMaxLoggedCalls)
        {
            gLog.renderPositions[gLog.renderCount] = rec->position;
            gLog.renderDurations[gLog.renderCount] = rec->duration;
            gLog.renderFieldFlags[gLog.renderCount] = rec->fieldFlags;
        }
        ++gLog.renderCount;
        if (gScript.keepInstanceData && !rec->instanceData)
            rec->instanceData = malloc(16);
        Wipe(rec);
        return gScript.renderResult;
    case kLegacyTransition_SetupDialog: return Dialog(rec);
    case kLegacyTransition_CleanUp:
        ++gLog.cleanUps;
        /* Clearing the field makes a second clean-up harmless and lets a later render store a new
           block. */
        free(rec->instanceData);
        rec->instanceData = NULL;
        return 0;
    case kLegacyTransition_OptionsQuery: return gScript.optionsAnswer;
    case kLegacyTransition_PixelFormats:
        if (gScript.endlessFormats && gScript.formatCount > 0)
        {
            rec->sentinel = gScript.formats[0];
            return 0;
        }
        /* With two formats, indexes 0 and 1 are answered with 0 and a format; index 2 gets 1,
           which ends the list. */
        if (rec->formatIndex < gScript.formatCount)
        {
            rec->sentinel = gScript.formats[rec->formatIndex];
            return 0;
        }
        return 1;
    case kLegacyTransition_CacheQuery: return gScript.cacheAnswer;
    default: return 0;
    }
}
