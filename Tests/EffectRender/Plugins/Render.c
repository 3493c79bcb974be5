/* An effect that inverts every byte of its input, as the test sets it up before the plug-in is started: its out
   flags, a larger output it asks for in frame set-up (the input then sits at the margin's top left and the margin
   is filled with kMarginByte), and a command in which it fails or crashes. It logs every command it receives with
   the in-data's field, for the test to read; renders on several threads at once log safely. */
#include "EffectInData.h"
#include "EffectParams.h"
#include "EffectProtocol.h"

#include <stdint.h>
#include <string.h>

enum
{
    kLogSize = 4096,
    kMarginByte = 0x11,
    kNoCommand = -1
};

static int32_t sLog[kLogSize];
static int32_t sLogCount;
static uint32_t sOutFlags;
static uint32_t sOutFlags2;
static int32_t sFailCommand = kNoCommand;
static int32_t sCrashCommand = kNoCommand;
static int32_t sMarginLeft, sMarginTop, sMarginRight, sMarginBottom;
static int32_t sSetupSize = -1; /* when not -1: the width and height frame set-up asks for */
/* When set, render asks it for the background world, as a host suite would hand it out, and draws there. */
static KX_LayerDef* (*sBackgroundHook)(KX_ProgressInfo);

void TestSetBackgroundHook(KX_LayerDef* (*inHook)(KX_ProgressInfo))
{
    sBackgroundHook = inHook;
}

void TestSetOutFlags(uint32_t inFlags, uint32_t inFlags2)
{
    sOutFlags = inFlags;
    sOutFlags2 = inFlags2;
}
void TestSetFailCommand(int32_t inCommand)
{
    __atomic_store_n(&sFailCommand, inCommand, __ATOMIC_SEQ_CST);
}
void TestSetCrashCommand(int32_t inCommand)
{
    __atomic_store_n(&sCrashCommand, inCommand, __ATOMIC_SEQ_CST);
}
void TestSetMargins(int32_t inLeft, int32_t inTop, int32_t inRight, int32_t inBottom)
{
    sMarginLeft = inLeft;
    sMarginTop = inTop;
    sMarginRight = inRight;
    sMarginBottom = inBottom;
}
void TestSetSetupSize(int32_t inSize)
{
    sSetupSize = inSize;
}
int32_t TestLogCount(void)
{
    const int32_t count = __atomic_load_n(&sLogCount, __ATOMIC_SEQ_CST);
    return count < kLogSize ? count : kLogSize;
}
/* The command in the low byte, the field in the next, the in-data's current time above them. */
int32_t TestLogEntry(int32_t inIndex)
{
    return inIndex >= 0 && inIndex < kLogSize ? __atomic_load_n(&sLog[inIndex], __ATOMIC_SEQ_CST) : -1;
}
void TestClearLog(void)
{
    __atomic_store_n(&sLogCount, 0, __ATOMIC_SEQ_CST);
}

/* The utility callback block as the last render command found it, kept only when asked for: renders on several
 * threads would race on it. */
static int32_t sKeepRenderBlock;
static KX_UtilCallbacks sRenderBlock;
void TestKeepRenderBlock(int32_t inKeep)
{
    __atomic_store_n(&sKeepRenderBlock, inKeep, __ATOMIC_SEQ_CST);
}
void TestRenderBlock(KX_UtilCallbacks* outBlock)
{
    memcpy(outBlock, &sRenderBlock, sizeof(sRenderBlock));
}

static void Log(int32_t inCommand, const struct KX_InData* inData)
{
    const int32_t index = __atomic_fetch_add(&sLogCount, 1, __ATOMIC_SEQ_CST);
    if (index < kLogSize)
        __atomic_store_n(&sLog[index], inCommand | (inData->field << 8) | (inData->current_time << 16),
                         __ATOMIC_SEQ_CST);
}

static uint8_t* Row(const KX_LayerDef* inWorld, int32_t inRow)
{
    return (uint8_t*)inWorld->data + (intptr_t)inRow * inWorld->rowbytes;
}

static void Render(const KX_LayerDef* inInput, KX_LayerDef* ioOutput)
{
    for (int32_t y = 0; y < ioOutput->height; ++y)
        memset(Row(ioOutput, y), kMarginByte, (size_t)ioOutput->width * sizeof(KX_Pixel));
    for (int32_t y = 0; y < inInput->height; ++y)
    {
        const int32_t outY = y + sMarginTop;
        if (outY < 0 || outY >= ioOutput->height)
            continue;
        const uint8_t* in = Row(inInput, y);
        uint8_t* out = Row(ioOutput, outY) + (size_t)sMarginLeft * sizeof(KX_Pixel);
        int32_t width = inInput->width;
        if (width > ioOutput->width - sMarginLeft)
            width = ioOutput->width - sMarginLeft;
        for (int32_t i = 0; i < width * (int32_t)sizeof(KX_Pixel); ++i)
            out[i] = (uint8_t)(255 - in[i]);
    }
}

/* The sanitizers' checks are off here, so that the fault itself happens. */
__attribute__((no_sanitize("address", "thread", "undefined"))) KX_Err
EffectMain(int32_t inCommand, struct KX_InData* inData, KX_OutData* outData, struct KX_ParamDef** inParams,
           KX_LayerDef* inOutput, void* inExtra)
{
    (void)inExtra;
    Log(inCommand, inData);
    if (inCommand == __atomic_load_n(&sCrashCommand, __ATOMIC_SEQ_CST))
    {
        int* volatile target = 0;
        *(volatile int*)target = 1;
    }
    if (inCommand == __atomic_load_n(&sFailCommand, __ATOMIC_SEQ_CST))
        return KX_Err_GENERIC;
    switch (inCommand)
    {
    case KX_Cmd_GLOBAL_SETUP:
        outData->out_flags = sOutFlags;
        outData->out_flags2 = sOutFlags2;
        return KX_Err_NONE;
    case KX_Cmd_FRAME_SETUP:
        if (sSetupSize >= 0)
        {
            outData->width = sSetupSize;
            outData->height = sSetupSize;
        }
        else
        {
            outData->width += sMarginLeft + sMarginRight;
            outData->height += sMarginTop + sMarginBottom;
        }
        outData->origin.h = sMarginLeft;
        outData->origin.v = sMarginTop;
        return KX_Err_NONE;
    case KX_Cmd_DO_DIALOG: outData->out_flags |= KX_OutFlag_RERENDER; return KX_Err_NONE;
    case KX_Cmd_RENDER:
        if (__atomic_load_n(&sKeepRenderBlock, __ATOMIC_SEQ_CST) && inData->utils)
            memcpy(&sRenderBlock, inData->utils, sizeof(sRenderBlock));
        if (!inParams || !inParams[0] || !inOutput || !inParams[0]->u.layer.data || !inOutput->data)
            return KX_Err_BAD_ARGUMENT;
        {
            KX_LayerDef* target = inOutput;
            if (sBackgroundHook)
                target = sBackgroundHook(inData->effect_ref);
            if (!target || !target->data)
                return KX_Err_BAD_ARGUMENT;
            Render(&inParams[0]->u.layer, target);
            return KX_Err_NONE;
        }
    default: return KX_Err_NONE;
    }
}
