/* What the blit test plug-in found out through the host's callbacks, handed over through the entry point's extra
 * argument. */
#ifndef VANTREL_TESTS_BLITPROBE_H
#define VANTREL_TESTS_BLITPROBE_H

#include "PluginBase.h"

#include <stdint.h>

#define BLIT_PROBE_WIDTH 3

typedef struct BlitProbe
{
    int32_t worlds_result;
    int32_t straight_blend_result;
    KX_Pixel straight_blend[BLIT_PROBE_WIDTH];
    int32_t premultiplied_blend_result;
    KX_Pixel premultiplied_blend[BLIT_PROBE_WIDTH];
    int32_t premultiply_result;
    KX_Pixel premultiplied[BLIT_PROBE_WIDTH];
    int32_t copy_result;
    KX_Pixel copied[BLIT_PROBE_WIDTH];
    int32_t convolve_result;
    KX_Pixel convolved[BLIT_PROBE_WIDTH];
    int32_t composite_result;
    KX_Pixel composited[BLIT_PROBE_WIDTH];
    int32_t hls_result;
    KX_Fixed hls[3];
    KX_Pixel from_hls;
    int32_t luminance_result;
    uint32_t luminance;
    int32_t premultiplied_hue_result;
    uint32_t premultiplied_hue;
    int32_t dispose_result;
} BlitProbe;

#endif
