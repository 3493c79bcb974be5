/* Shared ground of every record a plug-in sees: the compile-time layout check, packing and the small value types.
 * Plain C11, also valid C++; includes only standard C headers. Records are laid out for 64-bit targets (8-byte
 * pointers), and every size and stated offset is checked where the record is defined. */
#ifndef VANTREL_PLUGIN_PLUGINBASE_H
#define VANTREL_PLUGIN_PLUGINBASE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define KX_STATIC_ASSERT(inCondition, inMessage) static_assert(inCondition, inMessage)
#define KX_ALIGNOF(inType) alignof(inType)
#define KX_EXTERN_C_BEGIN extern "C" {
#define KX_EXTERN_C_END }
#else
#define KX_STATIC_ASSERT(inCondition, inMessage) _Static_assert(inCondition, inMessage)
#define KX_ALIGNOF(inType) _Alignof(inType)
#define KX_EXTERN_C_BEGIN
#define KX_EXTERN_C_END
#endif

/* Checks a record's size and a field's offset; the message names the record and field. */
#define KX_CHECK_SIZE(inType, inSize) KX_STATIC_ASSERT(sizeof(inType) == (inSize), #inType " size")
#define KX_CHECK_OFFSET(inType, inField, inOffset)                                                                     \
    KX_STATIC_ASSERT(offsetof(inType, inField) == (inOffset), #inType "." #inField " offset")

/* Packed records have no padding and may place any field at any byte. Never take the address of one of their
 * fields: copy it out and in with memcpy. */
#define KX_PACKED __attribute__((packed))

KX_STATIC_ASSERT(sizeof(void*) == 8, "plug-in records are laid out for 64-bit targets");

/* A plug-in's boolean is one byte: 0 is false, anything else true. */
typedef uint8_t KX_Boolean;

/* Signed 32-bit result of every effect call and callback; 0 is success. */
typedef int32_t KX_Err;

/* 16.16 fixed-point number. */
typedef int32_t KX_Fixed;

typedef struct KX_Point
{
    int32_t h;
    int32_t v;
} KX_Point;
KX_CHECK_SIZE(KX_Point, 8);

/* Integer rectangle; right and bottom are exclusive. */
typedef struct KX_Rect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} KX_Rect;
KX_CHECK_SIZE(KX_Rect, 16);

/* Two 16.16 coordinates. */
typedef struct KX_FixedPoint
{
    KX_Fixed x;
    KX_Fixed y;
} KX_FixedPoint;
KX_CHECK_SIZE(KX_FixedPoint, 8);

typedef struct KX_RationalScale
{
    int32_t num;
    uint32_t den;
} KX_RationalScale;
KX_CHECK_SIZE(KX_RationalScale, 8);

typedef struct KX_UnsignedRatio
{
    uint32_t num;
    uint32_t den;
} KX_UnsignedRatio;
KX_CHECK_SIZE(KX_UnsignedRatio, 8);

/* 3 x 3 matrix, row-major. A point is the row vector [x y 1]; the translation sits in the last row. */
typedef struct KX_FloatMatrix3
{
    double mat[3][3];
} KX_FloatMatrix3;
KX_CHECK_SIZE(KX_FloatMatrix3, 72);

/* One 8-bit pixel, in memory order alpha, red, green, blue. Passed by value it packs into 32 bits with alpha in the
 * lowest byte. */
typedef struct KX_Pixel
{
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} KX_Pixel;
KX_CHECK_SIZE(KX_Pixel, 4);

/* Memory handle of the host: a pointer to a pointer to the block. */
typedef void** KX_Handle;

/* The host's effect reference, first argument of most callbacks; opaque to plug-ins. */
typedef struct KX_ProgressInfoOpaque* KX_ProgressInfo;

#endif
