/* An effect that passes its input through, and fails or crashes in the command that the environment names:
   VANTREL_TEST_FAIL_IN holds the command's number, VANTREL_TEST_CRASH=1 turns the failure into a crash. */
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <stdlib.h>
#include <string.h>

static int32_t FailingCommand(void)
{
    const char* text = getenv("VANTREL_TEST_FAIL_IN");
    return text ? (int32_t)atoi(text) : -1;
}

static int Crashes(void)
{
    const char* text = getenv("VANTREL_TEST_CRASH");
    return text && strcmp(text, "1") == 0;
}

static void CopyInput(const KX_LayerDef* input, KX_LayerDef* output)
{
    const size_t bytes = (size_t)output->width * sizeof(KX_Pixel);
    for (int32_t y = 0; y < output->height; ++y)
        memcpy((char*)output->data + (intptr_t)y * output->rowbytes,
               (const char*)input->data + (intptr_t)y * input->rowbytes, bytes);
}

__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t command, struct KX_InData* in_data, KX_OutData* out_data, struct KX_ParamDef** params,
           KX_LayerDef* output, void* extra)
{
    (void)in_data;
    (void)out_data;
    (void)extra;
    if (command == FailingCommand())
    {
        if (Crashes())
        {
            int* volatile target = 0;
            *(volatile int*)target = 1;
        }
        return KX_Err_GENERIC;
    }
    if (command == KX_Cmd_RENDER)
        CopyInput(&params[0]->u.layer, output);
    return KX_Err_NONE;
}
