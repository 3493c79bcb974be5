/* What the interact test plug-in found out, handed back through the entry point's extra argument. */
#ifndef VANTREL_TESTS_INTERACTPROBE_H
#define VANTREL_TESTS_INTERACTPROBE_H

#include <stdint.h>

typedef struct InteractProbe
{
    /* Parameter set-up. */
    int32_t add_amount_result;
    int32_t add_enabled_result;
    int32_t add_at_zero_result;
    int32_t register_ui_result;
    const char* greeting;
    const char* greeting_again;
    const char* at_count;
    const char* past_count;
    /* A render. */
    int32_t checkout_result;
    int32_t checkout_id;
    double checked_out_amount;
    int32_t checkin_result;
    int32_t late_checkout_result;
    int32_t abort_result;
    int32_t audio_result;
} InteractProbe;

/* The parameter IDs the plug-in gives its parameters. */
#define INTERACT_AMOUNT_ID 7
#define INTERACT_ENABLED_ID 8
#define INTERACT_UI_FLAGS 1u

#endif
