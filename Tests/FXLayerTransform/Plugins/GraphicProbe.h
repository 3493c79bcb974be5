/* What the graphic probe plug-in hands in and finds out. The test fills the inputs, sends an event, and reads
 * the results through graphic_probe(). */
#ifndef VANTREL_TESTS_GRAPHICPROBE_H
#define VANTREL_TESTS_GRAPHICPROBE_H

#include "PluginBase.h"

#include <stdint.h>

typedef struct GraphicProbe
{
    /* Inputs. */
    KX_FixedPoint layer_point;
    KX_FixedPoint source_point;
    KX_FixedPoint sequence_point;
    int64_t params_time;
    float position[2];
    float anchor[2];
    float scale[2];
    float rotation;
    float relative[2];

    /* Through the event callbacks. */
    int32_t layer_to_comp_result;
    KX_FixedPoint comp_point;
    int32_t comp_to_layer_result;
    KX_FixedPoint layer_point_back;
    int32_t source_to_frame_result;
    KX_FixedPoint frame_point;
    int32_t frame_to_source_result;
    KX_FixedPoint source_point_back;
    int32_t exists;
    int32_t info_result;

    /* Through the graphic animation suite. */
    int32_t acquire_result;
    int32_t to_track_result;
    KX_FixedPoint track_point;
    int32_t to_sequence_result;
    KX_FixedPoint sequence_point_back;
    int32_t params_result;
    uint32_t reference_id;

    /* Through the relative transform suite. */
    int32_t translate_result;
    int32_t scale_result;
    int32_t rotate_result;
} GraphicProbe;

#define GRAPHIC_PROBE_SCALE_FLAGS 0x5u

#endif
