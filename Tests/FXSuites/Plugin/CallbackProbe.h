/* What the callback test plug-in found out, handed back through the entry point's extra argument. */
#ifndef VANTREL_TESTS_CALLBACKPROBE_H
#define VANTREL_TESTS_CALLBACKPROBE_H

#include <stdint.h>

typedef struct CallbackProbe
{
    int32_t acquire_result;
    int32_t release_result;
    int32_t size_after_new;
    int32_t first_byte_after_resize;
    int32_t resize_result;
    int32_t size_after_resize;
    int32_t resize_null_result;
    int32_t host_id_result;
    uint32_t host_id;
    int32_t mult_result;
    int32_t mult_128_255;
    int32_t lookup_result;
    double gaussian_at_half;
    char formatted[64];
} CallbackProbe;

#endif
