/* The graphics effects as one plug-in library: each entry point declares nothing of its own and renders its
   input unchanged, since the host evaluates their geometry itself from their parameters. */
#include "GraphicsFixtureTable.h"

#include "EffectInData.h"
#include "EffectProtocol.h"
#include "EffectWorld.h"

#include <stdlib.h>
#include <string.h>

/* A graphics layer's transform, opacity and pins, after the parameters that make its content. */
#define GFX_LAYER_TRANSFORM                                                                                            \
    {"Position", GFX_Value_Point, 0.5, 0.5}, {"Scale Height", GFX_Value_Float, 100.0, 0.0},                            \
        {"Scale Width", GFX_Value_Float, 100.0, 0.0}, {"Uniform Scale", GFX_Value_Bool, 1.0, 0.0},                     \
        {"Rotation", GFX_Value_Float, 0.0, 0.0}, {"Opacity", GFX_Value_Float, 100.0, 0.0},                             \
        {"Anchor Point", GFX_Value_Point, 0.5, 0.5}, {"Pin Left", GFX_Value_Bool, 0.0, 0.0},                           \
        {"Pin Top", GFX_Value_Bool, 0.0, 0.0}, {"Pin Right", GFX_Value_Bool, 0.0, 0.0},                                \
        {"Pin Bottom", GFX_Value_Bool, 0.0, 0.0}, {"Pin Parent Width", GFX_Value_Float, 0.0, 0.0},                     \
        {"Pin Parent Height", GFX_Value_Float, 0.0, 0.0},                                                              \
    {                                                                                                                  \
        "Pin Parent Rotation", GFX_Value_Float, 0.0, 0.0                                                               \
    }

/* Motion and the groups: the same transform, with Motion's anti-flicker or the groups' own value at 6. */
#define GFX_GROUP_TRANSFORM(EXTRA_NAME, EXTRA_KIND)                                                                    \
    {"Position", GFX_Value_Point, 0.5, 0.5}, {"Scale Height", GFX_Value_Float, 100.0, 0.0},                            \
        {"Scale Width", GFX_Value_Float, 100.0, 0.0}, {"Uniform Scale", GFX_Value_Bool, 1.0, 0.0},                     \
        {"Rotation", GFX_Value_Float, 0.0, 0.0}, {"Anchor Point", GFX_Value_Point, 0.5, 0.5},                          \
        {EXTRA_NAME, EXTRA_KIND, 0.0, 0.0}, {"Pin Left", GFX_Value_Bool, 0.0, 0.0},                                    \
        {"Pin Top", GFX_Value_Bool, 0.0, 0.0}, {"Pin Right", GFX_Value_Bool, 0.0, 0.0},                                \
        {"Pin Bottom", GFX_Value_Bool, 0.0, 0.0}, {"Pin Parent Width", GFX_Value_Float, 0.0, 0.0},                     \
        {"Pin Parent Height", GFX_Value_Float, 0.0, 0.0},                                                              \
    {                                                                                                                  \
        "Pin Parent Rotation", GFX_Value_Float, 0.0, 0.0                                                               \
    }

/* These tables give each effect's parameters in index order, kEffects ties them to match names and
   entry points, and GFX_GetEffects hands the list to the loader. The fixture builder turns a table
   into parameter specs and then sets values by index, so order and kind are part of the contract:
   moving a row would put a value on the wrong parameter. Rendering uses none of these values, as
   every entry point goes through PassThrough, which copies the input layer to the output. */
static const GFX_ParamDesc kTextParams[] = {{"Source Text", GFX_Value_Binary, 0.0, 0.0},
                                            {"Transform", GFX_Value_GroupStart, 0.0, 0.0},
                                            GFX_LAYER_TRANSFORM,
                                            {"Transform End", GFX_Value_GroupEnd, 0.0, 0.0}};
/* Two content parameters and the group start come before the transform, so Position is at index 3
   here, against 2 for text. Both have to agree with the position indexes that the builder passes
   to SetTransform. */
static const GFX_ParamDesc kShapeParams[] = {{"Path", GFX_Value_Binary, 0.0, 0.0},
                                             {"Style", GFX_Value_Binary, 0.0, 0.0},
                                             {"Transform", GFX_Value_GroupStart, 0.0, 0.0},
                                             GFX_LAYER_TRANSFORM,
                                             {"Transform End", GFX_Value_GroupEnd, 0.0, 0.0}};
/* No content parameters and no group markers, so the transform starts at index 0. */
static const GFX_ParamDesc kClipParams[] = {GFX_LAYER_TRANSFORM};
/* Serves both the group and the sub-group. Compared with a layer, the anchor moves up to index 5
   and the extra value takes 6, so the pins start at 7 in both layouts. */
static const GFX_ParamDesc kGroupParams[] = {GFX_GROUP_TRANSFORM("Group Value", GFX_Value_Float)};
/* The extra value is a Double here and a Float for the groups. The builder steps over index 6 for
   both, so it keeps its default of 0. */
static const GFX_ParamDesc kMotionParams[] = {GFX_GROUP_TRANSFORM("Anti-flicker Filter", GFX_Value_Double)};
static const GFX_ParamDesc kOpacityParams[] = {{"Opacity", GFX_Value_Float, 100.0, 0.0},
                                               {"Blend Mode", GFX_Value_Int32, 0.0, 0.0}};

/* Works on true arrays only: on a pointer, such as a function parameter, sizeof would give the
   pointer's size and a wrong count. */
#define GFX_COUNT(ARRAY) ((int32_t)(sizeof(ARRAY) / sizeof((ARRAY)[0])))

/* Each row holds the match name, the entry point's name, the parameter count and the table. The
   builder looks match names up by exact comparison and throws when none fits, and the second
   string has to equal the name of a GFX_ENTRY function below. */
static const GFX_EffectDesc kEffects[] = {
    {"FX.Vantrel Text", "TextMain", GFX_COUNT(kTextParams), kTextParams},
    {"FX.Vantrel Shape", "ShapeMain", GFX_COUNT(kShapeParams), kShapeParams},
    {"FX.Vantrel Clip", "ClipMain", GFX_COUNT(kClipParams), kClipParams},
    {"FX.Vantrel Graphic Group", "GroupMain", GFX_COUNT(kGroupParams), kGroupParams},
    {"FX.Vantrel Graphic Sub Group", "SubGroupMain", GFX_COUNT(kGroupParams), kGroupParams},
    {"FX.Vantrel Motion", "MotionMain", GFX_COUNT(kMotionParams), kMotionParams},
    {"FX.Vantrel Opacity", "OpacityMain", GFX_COUNT(kOpacityParams), kOpacityParams},
};

/* The loader finds this function by its name in the library. The returned table is static and
   belongs to the library, so it is valid only while the library stays loaded; outCount must not be
   null. */
const GFX_EffectDesc* GFX_GetEffects(int32_t* outCount)
{
    *outCount = GFX_COUNT(kEffects);
    return kEffects;
}

/* Commands other than render succeed without doing anything, and so does a render call that lacks
   its input or output. */
static KX_Err PassThrough(int32_t command, KX_ParamDef** params, KX_LayerDef* output)
{
    if (command != KX_Cmd_RENDER || params == 0 || params[0] == 0 || output == 0)
        return KX_Err_NONE;
    /* Parameter 0 is the input layer. */
    const KX_LayerDef* input = &params[0]->u.layer;
    /* Only the rows that both layers have are copied; further output rows keep their content. */
    const int32_t rows = input->height < output->height ? input->height : output->height;
    /* A negative rowbytes means that rows run backwards in memory. The copy length needs the size
       without the sign, while the row offsets below keep the sign. */
    const int32_t inBytes = input->rowbytes < 0 ? -input->rowbytes : input->rowbytes;
    const int32_t outBytes = output->rowbytes < 0 ? -output->rowbytes : output->rowbytes;
    /* The shorter row decides: with rowbytes of 4096 in and -4000 out, 4000 bytes are copied for
       each row, and output row 2 starts 8000 bytes before data. */
    const size_t bytes = (size_t)(inBytes < outBytes ? inBytes : outBytes);
    /* Widening y to intptr_t first keeps the offset from overflowing 32 bits on large layers, and
       the char casts make it count bytes. */
    for (int32_t y = 0; y < rows; ++y)
        memcpy((char*)output->data + (intptr_t)y * output->rowbytes,
               (const char*)input->data + (intptr_t)y * input->rowbytes, bytes);
    return KX_Err_NONE;
}

/* Defines one exported function with the full plug-in signature. The void casts mark the arguments
   that PassThrough does not need as deliberately unused. */
#define GFX_ENTRY(NAME)                                                                                                \
    GFX_EXPORT KX_Err NAME(int32_t command, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** params,            \
                           KX_LayerDef* output, void* extra)                                                           \
    {                                                                                                                  \
        (void)in_data;                                                                                                 \
        (void)out_data;                                                                                                \
        (void)extra;                                                                                                   \
        return PassThrough(command, params, output);                                                                   \
    }

/* The macro expands to a whole function, so no semicolon follows. A new effect needs a line here
   as well as a row in kEffects. */
GFX_ENTRY(TextMain)
GFX_ENTRY(ShapeMain)
GFX_ENTRY(ClipMain)
GFX_ENTRY(GroupMain)
GFX_ENTRY(SubGroupMain)
GFX_ENTRY(MotionMain)
GFX_ENTRY(OpacityMain)
