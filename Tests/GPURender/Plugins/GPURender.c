/* An effect that renders in two phases. Its pre-render checks out its input layer and its "Other" layer under two
   checkout IDs, states the output size and flags the test chose and leaves data with a delete function, which
   counts its calls or crashes. Its smart render checks both layers' pixels out, and the output, and checks in what
   the test asks it to. What the callbacks answered is kept for the test to read. */
#include "EffectExtras.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

enum
{
    kInputCheckoutID = 10,
    kOtherCheckoutID = 20,
    kUnknownCheckoutID = 30,
    kLogSize = 64
};

/* What the test reads back, by TestValue(index). */
enum
{
    kValue_PreRenderCalls,
    kValue_RequestLeft,
    kValue_RequestTop,
    kValue_RequestRight,
    kValue_RequestBottom,
    kValue_ChannelMask,
    kValue_BitsPerChannel,
    kValue_InputCheckoutResult,
    kValue_OtherCheckoutResult,
    kValue_ResultLeft,
    kValue_ResultTop,
    kValue_ResultRight,
    kValue_ResultBottom,
    kValue_ResultRatioNum,
    kValue_ResultRatioDen,
    kValue_ResultWidth,
    kValue_ResultHeight,
    kValue_GuidMixIn,
    kValue_RenderCalls,
    kValue_InputPixelsResult,
    kValue_InputPixelsWidth,
    kValue_InputPixelsHeight,
    kValue_OtherPixelsResult,
    kValue_OtherPixelsWidth,
    kValue_OtherPixelsHeight,
    kValue_UnknownPixelsResult,
    kValue_UnknownPixelsNull,
    kValue_CheckinUnknownResult,
    kValue_OutputResult,
    kValue_OutputWidth,
    kValue_OutputHeight,
    kValue_OutputIsGPU,
    kValue_Deletions,
    kValue_DeletedData,
    kValue_UnknownParamCheckoutResult,
    kValue_UnknownParamResultKept,
    kValue_Count
};

static int32_t sValues[kValue_Count];
static int32_t sLog[kLogSize];
static int32_t sLogCount;
static uint32_t sOutFlags;
static KX_Rect sMaxResult;
static uint16_t sPreRenderFlags;
static int32_t sCrashInDelete;
static int32_t sCheckInOther;
static int32_t sSetupSize = -1;
static int32_t sFailPreRender;
static int32_t sNextData = 1;

void TestSetOutFlags(uint32_t inFlags)
{
    sOutFlags = inFlags;
}
void TestSetPreRenderOutput(int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottom, uint16_t inFlags)
{
    sMaxResult.left = inLeft;
    sMaxResult.top = inTop;
    sMaxResult.right = inRight;
    sMaxResult.bottom = inBottom;
    sPreRenderFlags = inFlags;
}
void TestSetCrashInDelete(int32_t inCrash)
{
    sCrashInDelete = inCrash;
}
void TestSetCheckInOther(int32_t inCheckIn)
{
    sCheckInOther = inCheckIn;
}
/* When not -1: the width and height frame set-up asks for. */
void TestSetSetupSize(int32_t inSize)
{
    sSetupSize = inSize;
}
/* When not 0: the pre-render fills its output as usual, then answers an error. */
void TestSetFailPreRender(int32_t inFail)
{
    sFailPreRender = inFail;
}
int32_t TestValue(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < kValue_Count ? sValues[inIndex] : -1;
}
int32_t TestLogCount(void)
{
    return sLogCount < kLogSize ? sLogCount : kLogSize;
}
int32_t TestLogEntry(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < kLogSize ? sLog[inIndex] : -1;
}
void TestReset(void)
{
    memset(sValues, 0, sizeof(sValues));
    sLogCount = 0;
    sFailPreRender = 0;
}

/* Data handed back for deletion carries the number of the pre-render that made it. */
static void DeleteData(void* inData)
{
    ++sValues[kValue_Deletions];
    sValues[kValue_DeletedData] = *(int32_t*)inData;
    free(inData);
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((no_sanitize("address", "thread", "undefined"))) static void CrashingDelete(void* inData)
{
    /* It frees the data before it crashes: a second call would free it twice. */
    free(inData);
    ++sValues[kValue_Deletions];
    int* volatile target = 0;
    *(volatile int*)target = 1;
}

static KX_Err PreRender(struct KX_InData* inData, KX_PreRenderExtra* inExtra)
{
    ++sValues[kValue_PreRenderCalls];
    const KX_PreRenderInput* input = inExtra->input;
    sValues[kValue_RequestLeft] = input->request_rect.left;
    sValues[kValue_RequestTop] = input->request_rect.top;
    sValues[kValue_RequestRight] = input->request_rect.right;
    sValues[kValue_RequestBottom] = input->request_rect.bottom;
    sValues[kValue_ChannelMask] = input->channel_mask;
    sValues[kValue_BitsPerChannel] = input->bits_per_channel;

    const KX_Rect request = {10, 20, 110, 70};
    KX_CheckoutResult result;
    memset(&result, 0xEE, sizeof(result));
    sValues[kValue_InputCheckoutResult] =
        inExtra->callbacks->checkout_layer(inData->effect_ref, 0, kInputCheckoutID, &request, inData->current_time,
                                           inData->time_step, inData->time_scale, &result);
    sValues[kValue_ResultLeft] = result.result_rect.left;
    sValues[kValue_ResultTop] = result.result_rect.top;
    sValues[kValue_ResultRight] = result.max_result_rect.right;
    sValues[kValue_ResultBottom] = result.max_result_rect.bottom;
    sValues[kValue_ResultRatioNum] = result.pixel_aspect_ratio.num;
    sValues[kValue_ResultRatioDen] = (int32_t)result.pixel_aspect_ratio.den;
    sValues[kValue_ResultWidth] = result.reference_width;
    sValues[kValue_ResultHeight] = result.reference_height;
    sValues[kValue_OtherCheckoutResult] =
        inExtra->callbacks->checkout_layer(inData->effect_ref, 1, kOtherCheckoutID, NULL, inData->current_time,
                                           inData->time_step, inData->time_scale, NULL);
    sValues[kValue_GuidMixIn] = inExtra->callbacks->GuidMixInPtr(inData->effect_ref);
    /* A parameter the effect does not have: the parameter checkout's error, and the result as it was. */
    KX_CheckoutResult untouched;
    memset(&untouched, 0xEE, sizeof(untouched));
    sValues[kValue_UnknownParamCheckoutResult] =
        inExtra->callbacks->checkout_layer(inData->effect_ref, 7, kOtherCheckoutID, &request, inData->current_time,
                                           inData->time_step, inData->time_scale, &untouched);
    sValues[kValue_UnknownParamResultKept] = untouched.result_rect.left == (int32_t)0xEEEEEEEE;

    KX_PreRenderOutput* output = inExtra->output;
    output->result_rect = sMaxResult;
    output->max_result_rect = sMaxResult;
    output->flags = sPreRenderFlags;
    int32_t* data = (int32_t*)malloc(sizeof(int32_t));
    *data = sNextData++;
    output->pre_render_data = data;
    output->delete_pre_render_data = sCrashInDelete ? CrashingDelete : DeleteData;
    return sFailPreRender ? KX_Err_GENERIC : KX_Err_NONE;
}

static KX_Err SmartRender(struct KX_InData* inData, KX_SmartRenderExtra* inExtra)
{
    ++sValues[kValue_RenderCalls];
    const KX_SmartRenderCallbacks* callbacks = inExtra->callbacks;
    KX_LayerDef* input = NULL;
    KX_LayerDef* other = NULL;
    KX_LayerDef* unknown = (KX_LayerDef*)&sValues; /* must come back null */
    KX_LayerDef* output = NULL;
    sValues[kValue_InputPixelsResult] = callbacks->checkout_layer_pixels(inData->effect_ref, kInputCheckoutID, &input);
    if (input)
    {
        sValues[kValue_InputPixelsWidth] = input->width;
        sValues[kValue_InputPixelsHeight] = input->height;
    }
    sValues[kValue_OtherPixelsResult] = callbacks->checkout_layer_pixels(inData->effect_ref, kOtherCheckoutID, &other);
    if (other)
    {
        sValues[kValue_OtherPixelsWidth] = other->width;
        sValues[kValue_OtherPixelsHeight] = other->height;
    }
    sValues[kValue_UnknownPixelsResult] =
        callbacks->checkout_layer_pixels(inData->effect_ref, kUnknownCheckoutID, &unknown);
    sValues[kValue_UnknownPixelsNull] = unknown == NULL;
    sValues[kValue_CheckinUnknownResult] = callbacks->checkin_layer_pixels(inData->effect_ref, kUnknownCheckoutID);
    sValues[kValue_OutputResult] = callbacks->checkout_output(inData->effect_ref, &output);
    if (output)
    {
        sValues[kValue_OutputWidth] = output->width;
        sValues[kValue_OutputHeight] = output->height;
        sValues[kValue_OutputIsGPU] = output->gpu_frame != NULL && output->data == NULL;
    }
    /* The input layer always goes back; the other only when the test asks, else the host must free it. */
    callbacks->checkin_layer_pixels(inData->effect_ref, kInputCheckoutID);
    if (sCheckInOther)
        callbacks->checkin_layer_pixels(inData->effect_ref, kOtherCheckoutID);
    return KX_Err_NONE;
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    (void)inParams;
    (void)inOutput;
    if (sLogCount < kLogSize)
        sLog[sLogCount] = inCommand;
    ++sLogCount;
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP: outData->out_flags = sOutFlags; return KX_Err_NONE;
    case KX_Cmd_PARAMS_SETUP:
    {
        KX_ParamDef def;
        memset(&def, 0, sizeof(def));
        def.param_type = KX_Param_LAYER;
        def.id = 1;
        strncpy(def.name, "Other", sizeof(def.name) - 1);
        return inData->interact.add_param(inData->effect_ref, -1, &def);
    }
    case KX_Cmd_FRAME_SETUP:
        if (sSetupSize >= 0)
        {
            outData->width = sSetupSize;
            outData->height = sSetupSize;
        }
        return KX_Err_NONE;
    case KX_Cmd_SMART_PRE_RENDER: return PreRender(inData, (KX_PreRenderExtra*)inExtra);
    case KX_Cmd_SMART_RENDER_GPU: return SmartRender(inData, (KX_SmartRenderExtra*)inExtra);
    default: return KX_Err_NONE;
    }
}
