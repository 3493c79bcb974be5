/* What the sampling test plug-in was given and what it got back, handed over through the entry point's extra
 * argument. */
#ifndef VANTREL_TESTS_SAMPLINGPROBE_H
#define VANTREL_TESTS_SAMPLINGPROBE_H

#include "EffectSampling.h"

#include <stdint.h>

#define SAMPLING_PROBE_POSITIONS 4

typedef struct SamplingProbe
{
    /* Given by the host. */
    KX_LayerDef* source;
    KX_LayerDef* destination;
    KX_Fixed positions[SAMPLING_PROBE_POSITIONS][2];
    KX_Fixed area_radius;

    /* Found by the plug-in. */
    int32_t subpixel_results;
    KX_Pixel subpixel[SAMPLING_PROBE_POSITIONS];
    int32_t lookup_result;
    int32_t area_results;
    KX_Pixel area[SAMPLING_PROBE_POSITIONS];
    int32_t transform_result;
    int32_t transform_count_zero_result;
} SamplingProbe;

#endif
