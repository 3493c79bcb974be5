/* A plug-in that uses the host's handle suite and utility callbacks the way real plug-ins do, and reports what it
 * saw. It links nothing of the host. */
#include "CallbackProbe.h"

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"

#include <stddef.h>

#define HANDLE_SUITE_VERSION 2
#define FIRST_SIZE 64
#define SECOND_SIZE 128
#define MARKER_BYTE 0x5A

typedef double (*GaussianFunction)(double);

/* Walks one handle through creation, resize and disposal. If the suite cannot be acquired, the
   remaining fields keep whatever the caller put in them. */
static void UseHandleSuite(const KX_InData* inData, CallbackProbe* outProbe)
{
    const void* table = NULL;
    outProbe->acquire_result = inData->basic_suite->AcquireSuite(kKXHandleSuite, HANDLE_SUITE_VERSION, &table);
    if (outProbe->acquire_result != 0 || !table)
        return;
    const KX_HandleSuite2* suite = (const KX_HandleSuite2*)table;

    KX_Handle handle = suite->host_new_handle(FIRST_SIZE);
    unsigned char* block = (unsigned char*)suite->host_lock_handle(handle);
    if (block)
        block[0] = MARKER_BYTE;
    outProbe->size_after_new = suite->host_get_handle_size(handle);
    /* Unlocked before the resize, which may move the block; the address is fetched again with a
       new lock afterwards. */
    suite->host_unlock_handle(handle);

    /* The handle goes in by address, so the calls below use whatever handle the resize leaves in
       the variable. */
    outProbe->resize_result = suite->host_resize_handle(SECOND_SIZE, &handle);
    outProbe->size_after_resize = suite->host_get_handle_size(handle);
    block = (unsigned char*)suite->host_lock_handle(handle);
    /* -1 lies outside 0 to 255, so a failed lock cannot pass for a byte that was read. */
    outProbe->first_byte_after_resize = block ? block[0] : -1;
    suite->host_unlock_handle(handle);
    suite->host_dispose_handle(handle);
    outProbe->resize_null_result = suite->host_resize_handle(SECOND_SIZE, NULL);

    /* Released only after the last call through the suite's table. */
    outProbe->release_result = inData->basic_suite->ReleaseSuite(kKXHandleSuite, HANDLE_SUITE_VERSION);
}

static void UseUtilityCallbacks(const KX_InData* inData, CallbackProbe* outProbe)
{
    const KX_UtilCallbacks* utils = inData->utils;
    outProbe->host_id_result = utils->app(inData->effect_ref, KX_AppSelector_HOST_ID, &outProbe->host_id);

    const uint8_t* mult = NULL;
    outProbe->mult_result = utils->app(inData->effect_ref, KX_AppSelector_MULTIPLY_TABLE, &mult);
    /* Row 128, column 255 is entry 33023 of the table. */
    outProbe->mult_128_255 = mult ? mult[128 * 256 + 255] : -1;

    KX_AnyFunction function = NULL;
    outProbe->lookup_result =
        utils->get_callback_addr(inData->effect_ref, KX_Quality_BEST, KX_CallbackMode_STRAIGHT_ALPHA,
                                 KX_CallbackSelector_GAUSSIAN_VALUE, &function);
    /* The lookup hands back a generic function pointer, which must be cast to its real signature
       before the call. */
    outProbe->gaussian_at_half = function ? ((GaussianFunction)function)(0.5) : -1.0;

    /* The hypotenuse of 3 and 4 is 5, so the text becomes "42:ok:5.0", well within the 64
       characters of the field. */
    utils->ansi_sprintf(outProbe->formatted, "%d:%s:%.1f", 42, "ok", utils->ansi_hypot(3.0, 4.0));
}

KX_Err EffectMain(int32_t inCommand, KX_InData* inData, KX_OutData* outData, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)outData;
    (void)params;
    (void)output;
    /* Checked before extra is cast, since it is taken as a probe only for this one command. */
    if (inCommand != KX_Cmd_GLOBAL_SETUP || !inData || !extra)
        return KX_Err_BAD_ARGUMENT;
    CallbackProbe* probe = (CallbackProbe*)extra;
    UseHandleSuite(inData, probe);
    UseUtilityCallbacks(inData, probe);
    return KX_Err_NONE;
}
