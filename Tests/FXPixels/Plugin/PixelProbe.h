/* What the pixel test plug-in was given and what it found out, handed over through the entry point's extra
 * argument. */
#ifndef VANTREL_TESTS_PIXELPROBE_H
#define VANTREL_TESTS_PIXELPROBE_H

#include "EffectWorld.h"

#include <stdint.h>

#define PIXEL_PROBE_SCRATCH_WIDTH 5
#define PIXEL_PROBE_SCRATCH_HEIGHT 3
#define PIXEL_PROBE_SCRATCH_PIXELS (PIXEL_PROBE_SCRATCH_WIDTH * PIXEL_PROBE_SCRATCH_HEIGHT)
#define PIXEL_PROBE_GENERIC_COUNT 10

typedef struct PixelProbe
{
    /* Given by the host: a world over a frame to invert into a second one of the same size. */
    KX_LayerDef* source;
    KX_LayerDef* destination;

    int32_t invert_result;
    int32_t invert_calls;
    int32_t invert_in_order; /* 1 when the calls came in row order */

    int32_t new_world_result;
    int32_t new_world_bad_size_result;
    int32_t scratch_width;
    int32_t scratch_height;
    uint32_t scratch_flags;
    int32_t fill_result;
    KX_Pixel filled[PIXEL_PROBE_SCRATCH_PIXELS];

    int32_t origin_result;
    KX_Pixel shifted[PIXEL_PROBE_SCRATCH_PIXELS];

    int32_t lut_result;
    KX_Pixel mapped[PIXEL_PROBE_SCRATCH_PIXELS];

    int32_t extract_result;
    int32_t plane_row_bytes;
    uint8_t first_plane_bytes[4];
    int32_t insert_result;
    KX_Pixel inserted[PIXEL_PROBE_SCRATCH_PIXELS];

    int32_t suite_acquire_result;
    int32_t generic_result;
    int32_t generic_calls[PIXEL_PROBE_GENERIC_COUNT];
    int32_t generic_totals_right; /* 1 when every call was told the count */
    int32_t generic_stop_result;

    int32_t dispose_result;
} PixelProbe;

#endif
