/* An effect of the host's own family that reaches the private suites through the basic suite, as such effects
   do. In its idle event it does what the test asked for: report a tracker's keyframes or edit its mask path. The
   colour match and the stabiliser's calls are made through functions the test calls with a reference of its
   own. Every handle it makes is scribbled over and freed before it returns, so the host must have copied what
   it keeps. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectPrivateSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stdint.h>
#include <string.h>

enum
{
    kAction_None = 0,
    kAction_Tracking = 1,
    kAction_AddMaskPoint = 2,
    kAction_InsertMaskPoint = 3,
    kAction_MaxResults = 8,
    kScribble = 0xEE
};

static int32_t sAction;
static int32_t sParamCount;
static int32_t sCheckboxParam = -1; /* a plug-in index declared as a checkbox that defaults to on */
static int32_t sFloatParam = -1;    /* one declared as a float slider that defaults to 0.25 */
static uint32_t sParam;
static int32_t sPathIndex = -1;
static int32_t sResults[kAction_MaxResults];
static int32_t sResultCount;

void TestSetAction(int32_t inAction, uint32_t inParam, int32_t inPathIndex)
{
    sAction = inAction;
    sParam = inParam;
    sPathIndex = inPathIndex;
    sResultCount = 0;
}
/* How many parameters the effect declares; the host keeps their values, which the effect never reads. */
void TestSetParamCount(int32_t inCount)
{
    sParamCount = inCount;
}
void TestSetDefaultParams(int32_t inCheckbox, int32_t inFloat)
{
    sCheckboxParam = inCheckbox;
    sFloatParam = inFloat;
}
int32_t TestResultCount(void)
{
    return sResultCount;
}
int32_t TestResult(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < sResultCount ? sResults[inIndex] : -1;
}

static void Record(int32_t inResult)
{
    if (sResultCount < kAction_MaxResults)
        sResults[sResultCount++] = inResult;
}

static const void* Acquire(const LDBasicSuite* inBasic, const char* inName, int32_t inVersion)
{
    const void* suite = 0;
    if (!inBasic || inBasic->AcquireSuite(inName, inVersion, &suite) != kLDErr_None)
        return 0;
    return suite;
}

static KX_Handle NewBytes(const KX_HandleSuite2* inHandles, const void* inBytes, uint64_t inSize)
{
    KX_Handle handle = inHandles->host_new_handle(inSize);
    if (handle && inSize)
    {
        memcpy(inHandles->host_lock_handle(handle), inBytes, (size_t)inSize);
        inHandles->host_unlock_handle(handle);
    }
    return handle;
}

static void Free(const KX_HandleSuite2* inHandles, KX_Handle inHandle)
{
    const int32_t size = inHandles->host_get_handle_size(inHandle);
    if (size > 0)
    {
        memset(inHandles->host_lock_handle(inHandle), kScribble, (size_t)size);
        inHandles->host_unlock_handle(inHandle);
    }
    inHandles->host_dispose_handle(inHandle);
}

/* Two keyframes at the end, and a progress report of two records: 3 bytes at 1/2 s and none at 0. */
static void ReportTracking(const LDBasicSuite* inBasic, KX_ProgressInfo inRef)
{
    const KX_HandleSuite2* handles = (const KX_HandleSuite2*)Acquire(inBasic, kKXHandleSuite, 2);
    const KX_TrackingSuite1* tracking = (const KX_TrackingSuite1*)Acquire(inBasic, kTalvioPrivateTrackingSuite, 2);
    if (!handles || !tracking)
    {
        Record(-1);
        return;
    }
    static const uint8_t kFirst[] = {1, 2, 3};
    static const uint8_t kSecond[] = {9, 8};
    const KX_TrackingTime firstTime = {1, 2};
    const KX_TrackingTime secondTime = {3, 1};
    KX_Handle first = NewBytes(handles, kFirst, sizeof kFirst);
    KX_Handle second = NewBytes(handles, kSecond, sizeof kSecond);
    Record(tracking->tracking_complete(inRef, sParam, &firstTime, first, &secondTime, second));

    uint8_t records[2 * sizeof(KX_TrackingRecordHeader) + 3];
    const KX_TrackingRecordHeader head1 = {1, 2, 3};
    const KX_TrackingRecordHeader head2 = {0, 5, 0};
    memcpy(records, &head1, sizeof head1);
    records[sizeof head1] = 4;
    records[sizeof head1 + 1] = 5;
    records[sizeof head1 + 2] = 6;
    memcpy(records + sizeof head1 + 3, &head2, sizeof head2);
    KX_Handle progress = NewBytes(handles, records, sizeof records);
    Record(tracking->tracking_progress(inRef, sParam, progress, 1));

    Free(handles, first);
    Free(handles, second);
    Free(handles, progress);
    inBasic->ReleaseSuite(kTalvioPrivateTrackingSuite, 2);
    inBasic->ReleaseSuite(kKXHandleSuite, 2);
}

static void EditMask(const LDBasicSuite* inBasic, KX_ProgressInfo inRef, int32_t inAction)
{
    const KX_MaskingSuite1* masking = (const KX_MaskingSuite1*)Acquire(inBasic, kTalvioPrivateMaskingSuite, 1);
    if (!masking)
    {
        Record(-1);
        return;
    }
    if (inAction == kAction_AddMaskPoint)
        Record(masking->add_mask_point(inRef, sParam, sPathIndex, 5.0f, 6.0f, 0, 0));
    else
        Record(masking->add_mask_point_at_point_index(inRef, sParam, sPathIndex, 0, 0.5f, 0, 0));
    inBasic->ReleaseSuite(kTalvioPrivateMaskingSuite, 1);
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)outData;
    (void)inParams;
    (void)inOutput;
    (void)inExtra;
    if (inCommand == KX_Cmd_PARAMS_SETUP)
    {
        for (int32_t i = 0; i < sParamCount; ++i)
        {
            KX_ParamDef definition;
            memset(&definition, 0, sizeof definition);
            definition.param_type = KX_Param_NO_DATA;
            if (i + 1 == sCheckboxParam)
            {
                definition.param_type = KX_Param_CHECKBOX;
                definition.u.checkbox.default_value = 1;
            }
            else if (i + 1 == sFloatParam)
            {
                definition.param_type = KX_Param_FLOAT_SLIDER;
                definition.u.float_slider.valid_max = 1;
                definition.u.float_slider.slider_max = 1;
                definition.u.float_slider.default_value = 0.25f;
            }
            strcpy(definition.name, "Value");
            const KX_Err added = inData->interact.add_param(inData->effect_ref, -1, &definition);
            if (added != KX_Err_NONE)
                return added;
        }
        return KX_Err_NONE;
    }
    if (inCommand != KX_Cmd_IDLE_EVENT)
        return KX_Err_NONE;
    if (sAction == kAction_Tracking)
        ReportTracking(inData->basic_suite, inData->effect_ref);
    else if (sAction == kAction_AddMaskPoint || sAction == kAction_InsertMaskPoint)
        EditMask(inData->basic_suite, inData->effect_ref, sAction);
    return KX_Err_NONE;
}

/* The colour match the effect computed: 3 bytes of match data (none with inWithData 0). */
int32_t TestColorMatch(const LDBasicSuite* inBasic, KX_ProgressInfo inRef, int64_t inTime, int32_t inWithData,
                       int32_t inReset)
{
    static const uint16_t kText[] = {'m', 'a', 't', 'c', 'h', 0};
    static const uint8_t kMatch[] = {7, 7, 7};
    const KX_HandleSuite2* handles = (const KX_HandleSuite2*)Acquire(inBasic, kKXHandleSuite, 2);
    const KX_ColorMatchingSuite1* matching =
        (const KX_ColorMatchingSuite1*)Acquire(inBasic, kTalvioPrivateColorMatchingSuite, 1);
    if (!handles || !matching)
        return -1;
    KX_Handle data = NewBytes(handles, kMatch, inWithData ? sizeof kMatch : 0);
    const int32_t result = matching->set_params(inRef, inTime, kText, data, inReset);
    Free(handles, data);
    return result;
}

/* Asks for the mode and the reference frame; returns what the reference-frame query answered. */
int32_t TestColorMatchReference(const LDBasicSuite* inBasic, uint32_t* outMode, int32_t* outTimeline, int32_t* outTrack,
                                int64_t* outTime)
{
    const KX_ColorMatchingSuite1* matching =
        (const KX_ColorMatchingSuite1*)Acquire(inBasic, kTalvioPrivateColorMatchingSuite, 1);
    if (!matching || matching->is_color_match_mode(outMode) != KX_Err_NONE)
        return -1;
    return matching->get_current_reference_frame(outTimeline, outTrack, outTime);
}

/* What the stabiliser asks when an analysis ends. */
int32_t TestStabilizerAnalysisEnded(const LDBasicSuite* inBasic, KX_ProgressInfo inRef, KX_Boolean inSuccess,
                                    uint32_t inDurationMs, uint32_t inFrames)
{
    const KX_AnalysisHostSuite2* analysis = (const KX_AnalysisHostSuite2*)Acquire(inBasic, kAnalysisHostSuite, 2);
    const KX_StabilizerHostSuite7* stabilizer =
        (const KX_StabilizerHostSuite7*)Acquire(inBasic, kStabilizerHostSuite, 7);
    if (!analysis || !stabilizer)
        return -1;
    KX_Boolean rendering = 1;
    KX_Boolean saving = 1;
    if (analysis->is_render_queue_rendering(&rendering) != 0 || analysis->is_fast_saving_mode(&saving) != 0 ||
        rendering || saving)
        return -2;
    if (analysis->is_render_queue_rendering(0) != KX_SuiteErr_FAILED ||
        analysis->get_temp_project_path(0) != KX_SuiteErr_NOT_IMPLEMENTED ||
        stabilizer->mask_effect_world_with_polygon(0) != 0)
        return -3;
    analysis->log_stabilizer_analytics(inRef, inSuccess, inDurationMs, inFrames);
    return 0;
}
