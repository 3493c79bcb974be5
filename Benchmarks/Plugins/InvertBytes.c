/* Two effects over one kernel that inverts every byte: "NativeMain" renders 8-bit BGRA as the frames hold it,
   "EightBitMain" declares no pixel format, so the host converts to and from 8-bit ARGB for it. The kernel is
   exported, so that a benchmark can time it alone on worlds of its own. */
#include "EffectInData.h"
#include "EffectPixelSuites.h"
#include "EffectProtocol.h"
#include "EffectSuites.h"
#include "LegacySDK.h"

#include <stddef.h>
#include <string.h>

enum
{
    kBytesPerPixel = 4
};

/* Sixteen bytes at a time, so that the kernel runs at the speed of memory and the host's share stands out. */
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

void BenchInvertBytes(const KX_LayerDef* input, KX_LayerDef* output)
{
    const int32_t width = input->width < output->width ? input->width : output->width;
    const int32_t height = input->height < output->height ? input->height : output->height;
    const size_t rowBytes = (size_t)width * kBytesPerPixel;
    const size_t wholeVectors = rowBytes / sizeof(Bytes16);
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* in = (const uint8_t*)input->data + (ptrdiff_t)y * input->rowbytes;
        uint8_t* out = (uint8_t*)output->data + (ptrdiff_t)y * output->rowbytes;
        for (size_t i = 0; i < wholeVectors; ++i)
        {
            Bytes16 bytes;
            memcpy(&bytes, in + i * sizeof(Bytes16), sizeof bytes);
            bytes = ~bytes;
            memcpy(out + i * sizeof(Bytes16), &bytes, sizeof bytes);
        }
        for (size_t x = wholeVectors * sizeof(Bytes16); x < rowBytes; ++x)
            out[x] = (uint8_t)~in[x];
    }
}

static KX_Err DeclareNativeFormat(const KX_InData* in_data)
{
    const KX_PixelFormatSuite1* formats = 0;
    if (in_data->basic_suite->AcquireSuite(kKXPixelFormatSuite, 1, (const void**)&formats) != 0)
        return KX_Err_NONE;
    formats->clear_supported_pixel_formats(in_data->effect_ref);
    formats->add_supported_pixel_format(in_data->effect_ref, kTlPixelFormat_BGRA_4444_8u);
    in_data->basic_suite->ReleaseSuite(kKXPixelFormatSuite, 1);
    return KX_Err_NONE;
}

static KX_Err Render(KX_ParamDef** params, KX_LayerDef* output)
{
    BenchInvertBytes(&params[0]->u.layer, output);
    return KX_Err_NONE;
}

KX_Err NativeMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params, KX_LayerDef* output,
                  void* extra)
{
    (void)out_data;
    (void)extra;
    switch (command)
    {
    case KX_Cmd_GLOBAL_SETUP: return DeclareNativeFormat(in_data);
    case KX_Cmd_RENDER: return Render(params, output);
    default: return KX_Err_NONE;
    }
}

KX_Err EightBitMain(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,
                    KX_LayerDef* output, void* extra)
{
    (void)in_data;
    (void)out_data;
    (void)extra;
    return command == KX_Cmd_RENDER ? Render(params, output) : KX_Err_NONE;
}
