/* What the custom-UI test plug-in is told and what it saw. The test writes the answers into the control block
 * that custom_ui_control() returns, sends events, and reads back the records the plug-in received. */
#ifndef VANTREL_TESTS_CUSTOMUI_H
#define VANTREL_TESTS_CUSTOMUI_H

#include "DrawingSuites.h"
#include "EffectExtras.h"

#include <stdint.h>

enum
{
    kCustomUIMaxEvents = 64,
    kCustomUIEventTypes = 11,
    /* Plug-in indexes of the parameters: "Level" tells the plug-in of user changes, "Amount" does not, and
       "Centre" is a point, whose handle the host draws and drags. */
    kCustomUILevelParam = 1,
    kCustomUIAmountParam = 2,
    kCustomUICentreParam = 3
};

/* One event as the plug-in received it. */
typedef struct CustomUISeen
{
    KX_EventExtra extra;
    /* Bytes 0 to 7 of the context record, and the drawing at offset 48. */
    uint32_t context_marker;
    uint32_t context_kind;
    uint64_t context_drawing;
    int32_t width;
    int32_t height;
    int32_t num_params;
    double level;
    int32_t drew; /* 1 when the draw event filled its square */
} CustomUISeen;

typedef struct CustomUIControl
{
    /* Answers, by event type. */
    KX_Err codes[kCustomUIEventTypes];
    uint32_t out_flags[kCustomUIEventTypes];      /* written into the event record's out_flags */
    uint32_t out_data_flags[kCustomUIEventTypes]; /* written into the out-data record's out_flags */
    /* Written into a click's or drag's record when not 0. */
    int32_t mouse_x;
    uint8_t byte_56;
    /* Written into a cursor query's record when not 0. */
    int32_t cursor;
    /* A drag sets "Level" to this value, and marks it changed, when it is not 0. */
    double drag_level;
    /* What the user-changed-parameter command answers. */
    KX_Err changed_code;
    /* The square a draw event fills, in the drawing's pixels, and its colour. */
    float square[4]; /* left, top, right, bottom */
    PK_ColorRGBA colour;

    /* Results. */
    int32_t event_count;
    CustomUISeen events[kCustomUIMaxEvents];
    int32_t changed_count;
    int32_t changed_index[kCustomUIMaxEvents];
    double changed_level[kCustomUIMaxEvents];
} CustomUIControl;

#endif
