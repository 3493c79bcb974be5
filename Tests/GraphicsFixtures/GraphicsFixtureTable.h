/* The intrinsic and graphics effects as plug-ins for tests: Motion, Opacity, and the layers and groups of a
   graphic (text, shape, clip, graphic group and sub-group). Each effect is an entry point of one library; this
   table gives their match names and their parameters in index order, with defaults, so that the tests build
   the effects' components exactly as the host knows them. Plain C. */
#ifndef VANTREL_GRAPHICS_FIXTURE_TABLE_H
#define VANTREL_GRAPHICS_FIXTURE_TABLE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum
{
    GFX_Value_Point = 1,  /* two doubles: x, y */
    GFX_Value_Float = 2,  /* x */
    GFX_Value_Double = 3, /* x */
    GFX_Value_Bool = 4,   /* x != 0 */
    GFX_Value_Int32 = 5,  /* x */
    GFX_Value_Binary = 6, /* empty */
    GFX_Value_GroupStart = 7,
    GFX_Value_GroupEnd = 8
} GFX_ValueKind;

typedef struct
{
    const char* name;
    int32_t kind; /* GFX_ValueKind */
    double x;
    double y;
} GFX_ParamDesc;

typedef struct
{
    const char* matchName;
    const char* entryPoint;
    int32_t paramCount;
    const GFX_ParamDesc* params;
} GFX_EffectDesc;

/* The effects, in a fixed order; outCount receives their number. */
#ifdef _WIN32
#define GFX_EXPORT
#else
#define GFX_EXPORT __attribute__((visibility("default")))
#endif
GFX_EXPORT const GFX_EffectDesc* GFX_GetEffects(int32_t* outCount);

#ifdef __cplusplus
}
#endif

#endif
