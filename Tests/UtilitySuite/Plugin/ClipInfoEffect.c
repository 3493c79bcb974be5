/* A plug-in that prints what the utility suite tells it about a clip, the way an effect that burns clip
 * information into the picture would. It links nothing of the host. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectSuites.h"
#include "EffectUtilitySuite.h"
#include "LegacySDK.h"

#include <stdio.h>
#include <string.h>

#define TEXT_SIZE 96

/* Appends "key=text|", or "key=!code|" when the call failed; frees the string. */
static void AppendText(const TlSDKStringSuite1* inStrings, char* ioReport, size_t inSize, const char* inKey,
                       KX_Err inResult, TlSDKString* ioText)
{
    char text[TEXT_SIZE] = "";
    size_t used = strlen(ioReport);
    if (inResult != KX_Err_NONE)
    {
        snprintf(ioReport + used, inSize - used, "%s=!%d|", inKey, (int)inResult);
        return;
    }
    uint32_t size = TEXT_SIZE;
    inStrings->CopyToUTF8(ioText, text, &size);
    inStrings->Dispose(ioText);
    snprintf(ioReport + used, inSize - used, "%s=%s|", inKey, text);
}

static void AppendNumber(char* ioReport, size_t inSize, const char* inKey, KX_Err inResult, long long inValue)
{
    size_t used = strlen(ioReport);
    if (inResult != KX_Err_NONE)
        snprintf(ioReport + used, inSize - used, "%s=!%d|", inKey, (int)inResult);
    else
        snprintf(ioReport + used, inSize - used, "%s=%lld|", inKey, inValue);
}

/* Describes the clip on a track (-1: the effect's own) at a sequence time, and what lies under the time on the
 * track that layer parameter 1 names. Returns the acquisition's result. */
int32_t ClipInfoDescribe(const LDBasicSuite* inBasic, KX_ProgressInfo inEffect, int32_t inTrackID, int64_t inTime,
                         char* outReport, size_t inSize)
{
    const void* table = NULL;
    const void* strings = NULL;
    int32_t result = inBasic->AcquireSuite(kKXUtilitySuite, 13, &table);
    if (result != 0)
        return result;
    result = inBasic->AcquireSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1, &strings);
    if (result != 0)
        return result;
    const TlSDKStringSuite1* stringSuite = (const TlSDKStringSuite1*)strings;
    const KX_UtilitySuite13* suite = (const KX_UtilitySuite13*)table;
    TlSDKString text;
    outReport[0] = 0;

    AppendText(stringSuite, outReport, inSize, "clip", suite->GetClipName2(inEffect, 0, &text), &text);
    AppendText(stringSuite, outReport, inSize, "master", suite->GetMasterClipName(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "item", suite->GetTrackItemName(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "file", suite->GetFileNameByTrackID(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "tape", suite->GetTapeNameString(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "comment", suite->GetCommentString(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "good", suite->GetGoodMetadataString(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "codec", suite->GetVideoCodecString(inEffect, inTrackID, inTime, &text),
               &text);
    AppendText(stringSuite, outReport, inSize, "size",
               suite->GetVideoResolutionString(inEffect, inTrackID, inTime, &text), &text);

    KX_Err err = KX_Err_NONE;
    int64_t sequenceTime = 0;
    err = suite->GetSequenceTime(inEffect, &sequenceTime);
    AppendNumber(outReport, inSize, "seq", err, sequenceTime);
    int32_t frames = 0;
    err = suite->GetClipStart(inEffect, &frames);
    AppendNumber(outReport, inSize, "start", err, frames);
    err = suite->GetClipDuration(inEffect, &frames);
    AppendNumber(outReport, inSize, "duration", err, frames);
    err = suite->GetTrackItemStart(inEffect, &frames);
    AppendNumber(outReport, inSize, "itemstart", err, frames);
    uint32_t timecode = 0;
    uint32_t format = 0;
    err = suite->GetMediaTimecode2(inEffect, 1, &timecode, &format);
    AppendNumber(outReport, inSize, "tc", err, timecode);
    AppendNumber(outReport, inSize, "format", err, format);
    int64_t mediaTime = 0;
    int64_t rate = 0;
    err = suite->GetSourceTrackCurrentMediaTimeInfo(inEffect, 1, 0, inTime, &mediaTime, &rate, &format);
    AppendNumber(outReport, inSize, "srctime", err, mediaTime);
    AppendNumber(outReport, inSize, "srcrate", err, rate);
    err = suite->GetSourceTrackMediaTimecode2(inEffect, 1, 1, 1, inTime, &timecode);
    AppendNumber(outReport, inSize, "srctc", err, timecode);
    uint8_t flag = 7;
    err = suite->IsTrackEmpty(inEffect, 1, inTime, &flag);
    AppendNumber(outReport, inSize, "empty", err, flag);
    flag = 7;
    err = suite->IsOnAdjustmentLayer(inEffect, &flag);
    AppendNumber(outReport, inSize, "adjustment", err, flag);

    inBasic->ReleaseSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1);
    inBasic->ReleaseSuite(kKXUtilitySuite, 13);
    return 0;
}

/* The table of a version, or null when it is not served. */
const void* ClipInfoAcquire(const LDBasicSuite* inBasic, int32_t inVersion)
{
    const void* table = NULL;
    if (inBasic->AcquireSuite(kKXUtilitySuite, inVersion, &table) != 0)
        return NULL;
    inBasic->ReleaseSuite(kKXUtilitySuite, inVersion);
    return table;
}

/* As an effect: each render describes the clip on the track the test chose, at the render's sequence time, into a
 * report of the rendering thread's own; set-up asks for layers in the render's format and names the instance. */
static int32_t sTrack = -1;
static _Thread_local char sReport[1024];

void ClipInfoSetTrack(int32_t inTrackID)
{
    __atomic_store_n(&sTrack, inTrackID, __ATOMIC_SEQ_CST);
}

const char* ClipInfoLastReport(void)
{
    return sReport;
}

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)outData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand == KX_Cmd_PARAMS_SETUP)
    {
        /* The layer whose clip the renders describe. */
        KX_ParamDef def;
        memset(&def, 0, sizeof(def));
        def.param_type = KX_Param_LAYER;
        def.id = 1;
        strncpy(def.name, "Source", sizeof(def.name) - 1);
        return inData->interact.add_param(inData->effect_ref, -1, &def);
    }
    if (inCommand != KX_Cmd_RENDER && inCommand != KX_Cmd_SEQUENCE_SETUP)
        return KX_Err_NONE;
    const void* table = NULL;
    if (inData->basic_suite->AcquireSuite(kKXUtilitySuite, 13, &table) != 0)
        return KX_Err_GENERIC;
    const KX_UtilitySuite13* suite = (const KX_UtilitySuite13*)table;
    KX_Err result = KX_Err_NONE;
    if (inCommand == KX_Cmd_SEQUENCE_SETUP)
    {
        const void* strings = NULL;
        TlSDKString name;
        result = inData->basic_suite->AcquireSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1, &strings);
        if (result == 0 && ((const TlSDKStringSuite1*)strings)->AllocateFromUTF8("Clip Info \xC3\xA9", &name) == 0)
            result = suite->SetEffectInstanceName(inData->effect_ref, &name);
        inData->basic_suite->ReleaseSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1);
        if (result == KX_Err_NONE)
            result = suite->EffectWantsCheckedOutFramesToMatchRenderPixelFormat(inData->effect_ref);
        if (result == KX_Err_NONE)
            result = suite->EffectDependsOnClipName2(inData->effect_ref, NULL, 3);
        if (result == KX_Err_NONE)
            result = suite->EffectDependsOnClipName(inData->effect_ref, NULL);
    }
    else
    {
        int64_t time = 0;
        result = suite->GetSequenceTime(inData->effect_ref, &time);
        if (result == KX_Err_NONE)
            result = ClipInfoDescribe(inData->basic_suite, inData->effect_ref,
                                      __atomic_load_n(&sTrack, __ATOMIC_SEQ_CST), time, sReport, sizeof sReport);
    }
    inData->basic_suite->ReleaseSuite(kKXUtilitySuite, 13);
    return result;
}
