/* An effect with an options dialog. While its dialog is "open" (command 9) it does what the test set up: changes
   parameter values in the parameter array and marks them changed, replaces its sequence data by a new handle with a
   new value, asks for a new render, fails, or calls back into the test. Its sequence data is a counter kept in host
   handles, live as "LIVE" and the value, flat as "FLAT" and the value. It logs every command, with the parameter
   index for command 13, and notes what its dialog saw. */
#include "EffectExtras.h"
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "EffectUtilitySuite.h"

#include <stdint.h>
#include <string.h>

enum
{
    kParam_Amount = 1, /* float slider 0 to 100, default 10, supervised */
    kParam_Size = 2,   /* slider 0 to 100, default 5, supervised */
    kParam_Show = 3,   /* checkbox, not supervised */
    kParamCount = 3,

    kLogSize = 256,
    kMaxCommand = 64,
    kNoValue = -1,
    kLiveTag = 0x4556494C, /* "LIVE" */
    kFlatTag = 0x54414C46  /* "FLAT" */
};

typedef struct Data
{
    uint32_t tag;
    int32_t value;
} Data;

/* What the last dialog found. */
typedef struct DialogSeen
{
    int32_t width; /* the in-data's */
    int32_t height;
    int32_t output_width; /* the output world's */
    int32_t output_height;
    int32_t input_width; /* the input layer's */
    int32_t input_height;
    uint32_t input_pixel;   /* the input layer's top left pixel, as the bytes lie */
    int32_t sequence_value; /* the live value of its data, or kNoValue */
    double clip_speed;
    int32_t speed_result;
} DialogSeen;

static int32_t sLog[kLogSize];
static int32_t sLogCount;
static KX_Err sResults[kMaxCommand];
static uint32_t sOutFlags[kMaxCommand];
static uint32_t sGlobalOutFlags;
static uint32_t sGlobalOutFlags2;
static int32_t sInitialValue;
static int32_t sDialogValue = kNoValue;
static double sChanges[kParamCount + 1];
static int sChanged[kParamCount + 1];
static void (*sDialogHook)(void);
static DialogSeen sSeen;
static uint32_t sSupervise = KX_ParamFlag_SUPERVISE;
static int32_t sParamCount = kParamCount;

void TestReset(uint32_t inGlobalOutFlags)
{
    sLogCount = 0;
    memset(sResults, 0, sizeof sResults);
    memset(sOutFlags, 0, sizeof sOutFlags);
    memset(sChanged, 0, sizeof sChanged);
    sGlobalOutFlags = inGlobalOutFlags;
    sGlobalOutFlags2 = 0;
    sInitialValue = 0;
    sDialogValue = kNoValue;
    sDialogHook = 0;
    memset(&sSeen, 0, sizeof sSeen);
    sSupervise = KX_ParamFlag_SUPERVISE;
    sParamCount = kParamCount;
}
/* Whether Amount and Size are supervised; a supervised parameter also has the host refresh the controls. */
void TestSetSupervised(int32_t inSupervised)
{
    sSupervise = inSupervised ? KX_ParamFlag_SUPERVISE : 0;
}
/* 0: the plug-in declares no parameters; else all of them. */
void TestSetParamCount(int32_t inCount)
{
    sParamCount = inCount;
}
int32_t TestLogCount(void)
{
    return sLogCount;
}
/* The command, and for command 13 the parameter index times 256 added. */
int32_t TestLogEntry(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < sLogCount ? sLog[inIndex] : -1;
}
void TestClearLog(void)
{
    sLogCount = 0;
}
void TestSetGlobalOutFlags2(uint32_t inFlags)
{
    sGlobalOutFlags2 = inFlags;
}
void TestSetResult(int32_t inCommand, KX_Err inResult)
{
    sResults[inCommand] = inResult;
}
void TestSetOutFlags(int32_t inCommand, uint32_t inFlags)
{
    sOutFlags[inCommand] = inFlags;
}
void TestSetInitialValue(int32_t inValue)
{
    sInitialValue = inValue;
}
/* The value the dialog leaves in new sequence data; kNoValue leaves the data alone. */
void TestSetDialogValue(int32_t inValue)
{
    sDialogValue = inValue;
}
/* The dialog sets parameter inIndex to inValue and marks it changed. */
void TestSetDialogChange(int32_t inIndex, double inValue)
{
    if (inIndex < 1 || inIndex > kParamCount)
        return;
    sChanges[inIndex] = inValue;
    sChanged[inIndex] = 1;
}
void TestSetDialogHook(void (*inHook)(void))
{
    sDialogHook = inHook;
}
const DialogSeen* TestDialogSeen(void)
{
    return &sSeen;
}

static KX_Handle NewData(const KX_InData* inData, uint32_t inTag, int32_t inValue)
{
    KX_Handle handle = inData->utils->host_new_handle(sizeof(Data));
    if (!handle)
        return 0;
    Data* data = (Data*)inData->utils->host_lock_handle(handle);
    data->tag = inTag;
    data->value = inValue;
    inData->utils->host_unlock_handle(handle);
    return handle;
}

/* The value of a handle with the tag; kNoValue for anything else. */
static int32_t ValueOf(const KX_InData* inData, KX_Handle inHandle, uint32_t inTag)
{
    if (!inHandle || inData->utils->host_get_handle_size(inHandle) != (int32_t)sizeof(Data))
        return kNoValue;
    const Data* data = (const Data*)inData->utils->host_lock_handle(inHandle);
    const int32_t value = data->tag == inTag ? data->value : kNoValue;
    inData->utils->host_unlock_handle(inHandle);
    return value;
}

static KX_Err Replace(KX_InData* inData, KX_OutData* outData, uint32_t inFrom, uint32_t inTo)
{
    const int32_t value = ValueOf(inData, inData->sequence_data, inFrom);
    if (value == kNoValue)
        return KX_Err_BAD_ARGUMENT;
    inData->utils->host_dispose_handle(inData->sequence_data);
    outData->sequence_data = NewData(inData, inTo, value);
    return outData->sequence_data ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
}

static KX_Err Add(KX_InData* inData, KX_ParamDef* ioDefinition, const char* inName, uint32_t inFlags)
{
    strcpy(ioDefinition->name, inName);
    ioDefinition->flags = inFlags;
    return inData->interact.add_param(inData->effect_ref, -1, ioDefinition);
}

static KX_Err SetupParams(KX_InData* inData)
{
    if (sParamCount < kParamCount)
        return KX_Err_NONE;
    KX_ParamDef def;
    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_FLOAT_SLIDER;
    def.u.float_slider.valid_max = 100;
    def.u.float_slider.slider_max = 100;
    def.u.float_slider.default_value = 10;
    def.u.float_slider.value = 10;
    KX_Err err = Add(inData, &def, "Amount", sSupervise);

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_SLIDER;
    def.u.slider.valid_max = 100;
    def.u.slider.slider_max = 100;
    def.u.slider.default_value = 5;
    def.u.slider.value = 5;
    err |= Add(inData, &def, "Size", sSupervise);

    memset(&def, 0, sizeof def);
    def.param_type = KX_Param_CHECKBOX;
    err |= Add(inData, &def, "Show", 0);
    return err;
}

static void SetValue(KX_ParamDef* ioDef, double inValue)
{
    switch (ioDef->param_type)
    {
    case KX_Param_FLOAT_SLIDER: ioDef->u.float_slider.value = inValue; break;
    case KX_Param_SLIDER: ioDef->u.slider.value = (int32_t)inValue; break;
    case KX_Param_CHECKBOX: ioDef->u.checkbox.value = inValue != 0; break;
    default: break;
    }
}

static KX_Err Dialog(KX_InData* inData, KX_OutData* outData, KX_ParamDef** inParams, const KX_LayerDef* inOutput)
{
    memset(&sSeen, 0, sizeof sSeen);
    sSeen.width = inData->width;
    sSeen.height = inData->height;
    if (inOutput)
    {
        sSeen.output_width = inOutput->width;
        sSeen.output_height = inOutput->height;
    }
    if (inParams && inParams[0] && inParams[0]->u.layer.data)
    {
        const KX_LayerDef* input = &inParams[0]->u.layer;
        sSeen.input_width = input->width;
        sSeen.input_height = input->height;
        memcpy(&sSeen.input_pixel, input->data, sizeof sSeen.input_pixel);
    }
    sSeen.sequence_value = ValueOf(inData, inData->sequence_data, kLiveTag);
    const KX_UtilitySuite13* utility = 0;
    if (inData->basic_suite->AcquireSuite(kKXUtilitySuite, 13, (const void**)&utility) == 0 && utility)
    {
        sSeen.speed_result = utility->GetClipSpeed(inData->effect_ref, &sSeen.clip_speed);
        inData->basic_suite->ReleaseSuite(kKXUtilitySuite, 13);
    }
    if (sDialogHook)
        sDialogHook();

    for (int32_t index = 1; index <= kParamCount; ++index)
    {
        /* The array holds the input layer and the parameters the plug-in declared. */
        if (!sChanged[index] || index >= inData->num_params || !inParams || !inParams[index])
            continue;
        SetValue(inParams[index], sChanges[index]);
        inParams[index]->id |= KX_ParamChange_VALUE;
    }
    if (sResults[KX_Cmd_DO_DIALOG] != KX_Err_NONE)
        return sResults[KX_Cmd_DO_DIALOG];
    if (sDialogValue != kNoValue)
    {
        if (ValueOf(inData, inData->sequence_data, kLiveTag) == kNoValue)
            return KX_Err_BAD_ARGUMENT;
        inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = NewData(inData, kLiveTag, sDialogValue);
    }
    return KX_Err_NONE;
}

KX_Err EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                  KX_LayerDef* inOutput, void* inExtra)
{
    if (inCommand < 0 || inCommand >= kMaxCommand)
        return KX_Err_BAD_ARGUMENT;
    int32_t entry = inCommand;
    if (inCommand == KX_Cmd_USER_CHANGED_PARAM && inExtra)
        entry += ((const KX_UserChangedParamExtra*)inExtra)->param_index << 8;
    if (sLogCount < kLogSize)
        sLog[sLogCount++] = entry;
    outData->out_flags |= sOutFlags[inCommand];
    /* A failing dialog fails after the user has changed values in it. */
    if (sResults[inCommand] != KX_Err_NONE && inCommand != KX_Cmd_DO_DIALOG)
        return sResults[inCommand];

    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP:
        outData->out_flags = sGlobalOutFlags;
        outData->out_flags2 = sGlobalOutFlags2;
        return KX_Err_NONE;
    case KX_Cmd_PARAMS_SETUP: return SetupParams(inData);
    case KX_Cmd_SEQUENCE_SETUP:
        outData->sequence_data = NewData(inData, kLiveTag, sInitialValue);
        return outData->sequence_data ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
    case KX_Cmd_SEQUENCE_RESETUP: return Replace(inData, outData, kFlatTag, kLiveTag);
    case KX_Cmd_SEQUENCE_FLATTEN: return Replace(inData, outData, kLiveTag, kFlatTag);
    case KX_Cmd_SEQUENCE_SETDOWN:
        if (inData->sequence_data)
            inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = 0;
        return KX_Err_NONE;
    case KX_Cmd_DO_DIALOG: return Dialog(inData, outData, inParams, inOutput);
    default: return KX_Err_NONE;
    }
}
