/* The effect API's world: a pixel buffer handed across the plug-in boundary. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_EFFECTWORLD_H
#define VANTREL_PLUGIN_EFFECTWORLD_H

#include "PluginBase.h"

KX_EXTERN_C_BEGIN

/* Bits of KX_LayerDef.world_flags. */
enum
{
    /* The host made the world (new_world, scratch worlds of the blur suite). */
    KX_WorldFlag_HOST_MADE = 1u << 1,
    /* The top byte holds the depth code. */
    KX_WorldFlag_DEPTH_SHIFT = 24
};
#define KX_WorldFlag_DEPTH_MASK 0xFF000000u

/* Depth codes, in the top byte of KX_LayerDef.world_flags. */
enum
{
    KX_WorldDepth_8 = 0,
    KX_WorldDepth_16 = 1,
    KX_WorldDepth_32 = 2
};

/* Bits of the flags argument of new_world. */
enum
{
    KX_NewWorldFlag_CLEAR_PIXELS = 1u << 0
};

/* A world: 120 bytes whose offsets are part of the interface. Pixels are 8-bit KX_Pixel, top row first. A world
 * that is the value of a layer parameter also carries the parameter's fields (layer_value, layer_hint,
 * default_value); any other world keeps them as the host wrote them.
 *
 * The host binds a world to the frame behind it through frame_binding (CPU frames) or gpu_frame (GPU frames), so a
 * byte copy of the record reaches the same frame. Plug-ins must not change either. */
typedef struct KX_LayerDef
{
    uint64_t layer_value; /* layer parameter: the layer the value refers to, written when values are filled in */
    int64_t layer_hint;   /* layer parameter: the plug-in's hint, read once when the parameter is added */
    uint32_t world_flags; /* KX_WorldFlag_* */
    uint32_t reserved0;
    KX_Pixel* data;   /* first pixel of the top row; null for a world over a GPU frame */
    int32_t rowbytes; /* bytes from one row to the next; negative for bottom-up buffers */
    int32_t width;
    int32_t height;
    KX_Rect extent; /* host-allocated worlds: 0, 0 and the 16-bit signed readings of width and height */
    uint32_t reserved1;
    void* gpu_frame;     /* non-null for a world over a GPU frame */
    void* frame_binding; /* the host frame behind a world over a CPU frame */
    uint64_t reserved2;
    uint32_t pixel_aspect_num;
    uint32_t pixel_aspect_den; /* 0 when the world carries no ratio */
    uint64_t reserved3;
    KX_Point origin;       /* position of the world's top-left pixel in its layer */
    int32_t pixel_format;  /* pixel format code of the editing SDK */
    int32_t default_value; /* layer parameter: default layer value; -1 in a world the host allocated */
} KX_LayerDef;

KX_CHECK_SIZE(KX_LayerDef, 120);
KX_CHECK_OFFSET(KX_LayerDef, layer_value, 0);
KX_CHECK_OFFSET(KX_LayerDef, layer_hint, 8);
KX_CHECK_OFFSET(KX_LayerDef, world_flags, 16);
KX_CHECK_OFFSET(KX_LayerDef, data, 24);
KX_CHECK_OFFSET(KX_LayerDef, rowbytes, 32);
KX_CHECK_OFFSET(KX_LayerDef, width, 36);
KX_CHECK_OFFSET(KX_LayerDef, height, 40);
KX_CHECK_OFFSET(KX_LayerDef, extent, 44);
KX_CHECK_OFFSET(KX_LayerDef, gpu_frame, 64);
KX_CHECK_OFFSET(KX_LayerDef, frame_binding, 72);
KX_CHECK_OFFSET(KX_LayerDef, pixel_aspect_num, 88);
KX_CHECK_OFFSET(KX_LayerDef, pixel_aspect_den, 92);
KX_CHECK_OFFSET(KX_LayerDef, origin, 104);
KX_CHECK_OFFSET(KX_LayerDef, pixel_format, 112);
KX_CHECK_OFFSET(KX_LayerDef, default_value, 116);

KX_EXTERN_C_END

#endif
