/* A fixture around a sample effect: it loads the sample's library, hands every command on to it and logs each
   with the in-data's field. As the test asks, it also keeps sequence data (a counter, live as "LIVE" and the
   value, flat as "FLAT" and the value); hands the sample, as its input, the picture of a layer parameter it adds
   or its own input layer checked out kLaterFrames frames on; lets it draw into the background the host offers;
   adds a checkbox that changes nothing; asks for a larger output in which the sample draws at a margin; and
   fails or crashes in one command. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "LegacySDK.h"

#include <dlfcn.h>
#include <stdint.h>
#include <string.h>

typedef KX_Err (*EntryPoint)(int32_t, struct KX_InData*, KX_OutData*, struct KX_ParamDef**, KX_LayerDef*, void*);

enum
{
    kLogSize = 4096,
    kNoCommand = -1,
    kLiveTag = 0x4556494C, /* "LIVE" */
    kFlatTag = 0x54414C46, /* "FLAT" */
    kLayerParamID = 101,
    kCheckboxParamID = 102,
    kLayerParam = 1,
    kLaterInput = 2,
    kLaterFrames = 4
};

typedef struct Data
{
    uint32_t tag;
    int32_t value;
} Data;

static EntryPoint sSample;
static int32_t sLog[kLogSize];
static int32_t sLogCount;
static int32_t sFailCommand = kNoCommand;
static int32_t sCrashCommand = kNoCommand;
static int32_t sWithLayer;
static int32_t sWithCheckbox;
static int32_t sMargin;
static int32_t sInitialValue;
static int32_t sLastRenderValue = -1;
static int32_t sBackgroundMode = kNoCommand; /* the transfer mode declared; kNoCommand for none */
static int32_t sBackgroundModeSeen;

int32_t TestUseSample(const char* inPath)
{
    void* library = dlopen(inPath, RTLD_NOW | RTLD_LOCAL);
    sSample = library ? (EntryPoint)dlsym(library, "EffectMain") : 0;
    return sSample != 0;
}
void TestSetFailCommand(int32_t inCommand)
{
    __atomic_store_n(&sFailCommand, inCommand, __ATOMIC_SEQ_CST);
}
void TestSetCrashCommand(int32_t inCommand)
{
    __atomic_store_n(&sCrashCommand, inCommand, __ATOMIC_SEQ_CST);
}
void TestSetExtras(int32_t inWithLayer, int32_t inWithCheckbox, int32_t inMargin)
{
    sWithLayer = inWithLayer;
    sWithCheckbox = inWithCheckbox;
    sMargin = inMargin;
}
void TestSetInitialValue(int32_t inValue)
{
    sInitialValue = inValue;
}
/* Declares the transfer mode for 8-bit BGRA backgrounds at set-up, and draws into the background at render. */
void TestSetBackgroundMode(int32_t inMode)
{
    sBackgroundMode = inMode;
}
/* The transfer mode the last render was handed with its background. */
int32_t TestBackgroundModeSeen(void)
{
    return __atomic_load_n(&sBackgroundModeSeen, __ATOMIC_SEQ_CST);
}
/* The sequence data value the last render found; -1 when it found none. */
int32_t TestLastRenderValue(void)
{
    return __atomic_load_n(&sLastRenderValue, __ATOMIC_SEQ_CST);
}
int32_t TestLogCount(void)
{
    const int32_t count = __atomic_load_n(&sLogCount, __ATOMIC_SEQ_CST);
    return count < kLogSize ? count : kLogSize;
}
/* The command in the low byte, the field in the next. */
int32_t TestLogEntry(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < kLogSize ? __atomic_load_n(&sLog[inIndex], __ATOMIC_SEQ_CST) : -1;
}
void TestClearLog(void)
{
    __atomic_store_n(&sLogCount, 0, __ATOMIC_SEQ_CST);
}

static void Log(int32_t inCommand, const struct KX_InData* inData)
{
    const int32_t index = __atomic_fetch_add(&sLogCount, 1, __ATOMIC_SEQ_CST);
    if (index < kLogSize)
        __atomic_store_n(&sLog[index], inCommand | (inData->field << 8), __ATOMIC_SEQ_CST);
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

/* The value of a handle with the tag; -1 for anything else. */
static int32_t ValueOf(const KX_InData* inData, KX_Handle inHandle, uint32_t inTag)
{
    if (!inHandle || inData->utils->host_get_handle_size(inHandle) != (int32_t)sizeof(Data))
        return -1;
    const Data* data = (const Data*)inData->utils->host_lock_handle(inHandle);
    const int32_t value = data->tag == inTag ? data->value : -1;
    inData->utils->host_unlock_handle(inHandle);
    return value;
}

static KX_Err AddExtras(KX_InData* inData)
{
    KX_ParamDef def;
    if (sWithLayer == kLayerParam)
    {
        memset(&def, 0, sizeof def);
        def.param_type = KX_Param_LAYER;
        def.id = kLayerParamID;
        strcpy(def.name, "Layer");
        def.u.layer.default_value = (int32_t)0xFFFFFFFF; /* the effect's own layer */
        const KX_Err added = inData->interact.add_param(inData->effect_ref, -1, &def);
        if (added != KX_Err_NONE)
            return added;
    }
    if (sWithCheckbox)
    {
        memset(&def, 0, sizeof def);
        def.param_type = KX_Param_CHECKBOX;
        def.id = kCheckboxParamID;
        strcpy(def.name, "Unused");
        return inData->interact.add_param(inData->effect_ref, -1, &def);
    }
    return KX_Err_NONE;
}

/* The sample's render: with a layer parameter, onto its picture instead of the input; with a margin, into the part
   of the output that the margin leaves. */
static KX_Err Render(struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
                     KX_LayerDef* inOutput, void* inExtra)
{
    const int32_t layerIndex = inData->num_params - 1 - (sWithCheckbox ? 1 : 0);
    KX_ParamDef layer;
    KX_ParamDef* input = inParams[0];
    if (sWithLayer)
    {
        memset(&layer, 0, sizeof layer);
        const int32_t later = sWithLayer == kLaterInput;
        const KX_Err checkedOut = inData->interact.checkout_param(
            inData->effect_ref, later ? 0 : layerIndex, inData->current_time + later * kLaterFrames * inData->time_step,
            inData->time_step, inData->time_scale, &layer);
        if (checkedOut != KX_Err_NONE)
            return checkedOut;
        if (!layer.u.layer.data)
        {
            inData->interact.checkin_param(inData->effect_ref, &layer);
            return KX_Err_BAD_ARGUMENT;
        }
        inParams[0] = &layer;
    }
    KX_LayerDef target = *inOutput;
    if (sBackgroundMode != kNoCommand)
    {
        const KX_BackgroundFrameSuite1* suite = 0;
        if (inData->basic_suite->AcquireSuite(kKXBackgroundFrameSuite, 1, (const void**)&suite) != 0)
            return KX_Err_BAD_ARGUMENT;
        KX_LayerDef* background = 0;
        int32_t mode = kNoCommand;
        suite->get_background_frame(inData->effect_ref, &background, &mode);
        inData->basic_suite->ReleaseSuite(kKXBackgroundFrameSuite, 1);
        __atomic_store_n(&sBackgroundModeSeen, mode, __ATOMIC_SEQ_CST);
        if (!background)
            return KX_Err_BAD_ARGUMENT;
        target = *background;
    }
    if (sMargin > 0)
    {
        const intptr_t pixelBytes = inOutput->pixel_format == (int32_t)kTlPixelFormat_BGRA_4444_32f ? 16 : 4;
        target.data =
            (KX_Pixel*)((char*)inOutput->data + (intptr_t)sMargin * inOutput->rowbytes + sMargin * pixelBytes);
        target.width = inOutput->width - 2 * sMargin;
        target.height = inOutput->height - 2 * sMargin;
    }
    const KX_Err result = sSample(KX_Cmd_RENDER, inData, outData, inParams, &target, inExtra);
    if (sWithLayer)
    {
        inParams[0] = input;
        inData->interact.checkin_param(inData->effect_ref, &layer);
    }
    return result;
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    Log(inCommand, inData);
    if (inCommand == __atomic_load_n(&sCrashCommand, __ATOMIC_SEQ_CST))
    {
        int* volatile target = 0;
        *(volatile int*)target = 1;
    }
    if (inCommand == __atomic_load_n(&sFailCommand, __ATOMIC_SEQ_CST))
        return KX_Err_GENERIC;
    if (!sSample)
        return KX_Err_GENERIC;
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP:
    {
        const KX_Err result = sSample(inCommand, inData, outData, inParams, inOutput, inExtra);
        if (sMargin > 0)
            outData->out_flags |= KX_OutFlag_OUTPUT_MAY_EXPAND;
        if (result == KX_Err_NONE && sBackgroundMode != kNoCommand)
        {
            const KX_BackgroundFrameSuite1* suite = 0;
            if (inData->basic_suite->AcquireSuite(kKXBackgroundFrameSuite, 1, (const void**)&suite) != 0)
                return KX_Err_BAD_ARGUMENT;
            const KX_Err added = suite->add_supported_background_transfer_mode(inData->effect_ref, sBackgroundMode,
                                                                               kTlPixelFormat_BGRA_4444_8u);
            inData->basic_suite->ReleaseSuite(kKXBackgroundFrameSuite, 1);
            return added;
        }
        return result;
    }
    case KX_Cmd_PARAMS_SETUP:
    {
        const KX_Err result = sSample(inCommand, inData, outData, inParams, inOutput, inExtra);
        return result != KX_Err_NONE ? result : AddExtras(inData);
    }
    case KX_Cmd_SEQUENCE_SETUP:
        outData->sequence_data = NewData(inData, kLiveTag, sInitialValue);
        return outData->sequence_data ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
    case KX_Cmd_SEQUENCE_RESETUP:
    {
        const int32_t value = ValueOf(inData, inData->sequence_data, kFlatTag);
        if (value < 0)
            return KX_Err_BAD_ARGUMENT;
        inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = NewData(inData, kLiveTag, value);
        return KX_Err_NONE;
    }
    case KX_Cmd_SEQUENCE_FLATTEN:
    {
        const int32_t value = ValueOf(inData, inData->sequence_data, kLiveTag);
        if (value < 0)
            return KX_Err_BAD_ARGUMENT;
        inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = NewData(inData, kFlatTag, value);
        return KX_Err_NONE;
    }
    case KX_Cmd_SEQUENCE_SETDOWN:
        if (inData->sequence_data)
            inData->utils->host_dispose_handle(inData->sequence_data);
        outData->sequence_data = 0;
        return KX_Err_NONE;
    case KX_Cmd_FRAME_SETUP:
        if (sMargin > 0)
        {
            outData->width += 2 * sMargin;
            outData->height += 2 * sMargin;
            outData->origin.h = sMargin;
            outData->origin.v = sMargin;
        }
        return sSample(inCommand, inData, outData, inParams, inOutput, inExtra);
    case KX_Cmd_RENDER:
    {
        const int32_t live = ValueOf(inData, inData->sequence_data, kLiveTag);
        __atomic_store_n(&sLastRenderValue, live, __ATOMIC_SEQ_CST);
        return Render(inData, outData, inParams, inOutput, inExtra);
    }
    default: return sSample(inCommand, inData, outData, inParams, inOutput, inExtra);
    }
}
