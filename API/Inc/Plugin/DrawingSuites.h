/* The drawing suites: pens, brushes, paths and the surface of a monitor drawing, which the application
 * registers and effect instances and custom-UI plug-ins acquire through the basic suite. A drawing reference is
 * what the host hands over with a draw event; everything else is made from it. Plain C, also valid C++. */
#ifndef VANTREL_PLUGIN_DRAWINGSUITES_H
#define VANTREL_PLUGIN_DRAWINGSUITES_H

#include "PluginBase.h"

KX_EXTERN_C_BEGIN

#define kPKDrawSuite "PLOTKIN Draw Suite"         /* 1 */
#define kPKSupplierSuite "PLOTKIN Supplier Suite" /* 1 */
#define kPKSurfaceSuite "PLOTKIN Surface Suite"   /* 1, 2: one table */
#define kPKPathSuite "PLOTKIN Path Suite"         /* 1 */

enum
{
    kPKDrawSuiteVersion = 1,
    kPKSupplierSuiteVersion = 1,
    kPKSurfaceSuiteVersion1 = 1,
    kPKSurfaceSuiteVersion2 = 2,
    kPKPathSuiteVersion = 1
};

/* Results: 0 done; kPKErr_BadParameter for a null or foreign object; kPKErr_Failure when the drawing library
 * refused (out of memory). */
enum
{
    kPKErr_None = 0,
    kPKErr_BadParameter = 0x21504152, /* '!PAR' */
    kPKErr_Failure = 0x66626172       /* 'fbar' */
};

/* Fill rules of FillPath. */
enum
{
    kPKFillRule_EvenOdd = 0,
    kPKFillRule_Winding = 1
};

/* Anti-aliasing and interpolation policies: 0 none (fastest), 1 fast, 2 best. */
enum
{
    kPKPolicy_None = 0,
    kPKPolicy_Fast = 1,
    kPKPolicy_Best = 2
};

typedef struct PK_Drawing* PK_DrawingRef;
typedef struct PK_Supplier* PK_SupplierRef;
typedef struct PK_Surface* PK_SurfaceRef;
typedef struct PK_Pen* PK_PenRef;
typedef struct PK_Brush* PK_BrushRef;
typedef struct PK_Path* PK_PathRef;

/* Straight colour, each channel 0 to 1. */
typedef struct PK_ColorRGBA
{
    float red;
    float green;
    float blue;
    float alpha;
} PK_ColorRGBA;
KX_CHECK_SIZE(PK_ColorRGBA, 16);

typedef struct PK_Point
{
    float x;
    float y;
} PK_Point;
KX_CHECK_SIZE(PK_Point, 8);

/* A 3 x 3 matrix, row by row; points are row vectors, so the translation is the third row. */
typedef struct PK_Matrix
{
    float m[9];
} PK_Matrix;
KX_CHECK_SIZE(PK_Matrix, 36);

typedef struct PK_DrawSuite1
{
    int32_t (*GetSupplier)(PK_DrawingRef drawing, PK_SupplierRef* supplier);
    int32_t (*GetSurface)(PK_DrawingRef drawing, PK_SurfaceRef* surface);
} PK_DrawSuite1;
KX_CHECK_SIZE(PK_DrawSuite1, 16);

/* Pens, brushes and paths live until ReleaseObject, which takes any of them. Unnamed slots are null. */
typedef struct PK_SupplierSuite1
{
    int32_t (*NewPen)(PK_SupplierRef supplier, const PK_ColorRGBA* color, float width, PK_PenRef* pen);
    int32_t (*NewBrush)(PK_SupplierRef supplier, const PK_ColorRGBA* color, PK_BrushRef* brush);
    void* reserved2[4];
    int32_t (*NewPath)(PK_SupplierRef supplier, PK_PathRef* path);
    void* reserved7[5];
    int32_t (*ReleaseObject)(void* object);
} PK_SupplierSuite1;
KX_CHECK_SIZE(PK_SupplierSuite1, 104);
KX_CHECK_OFFSET(PK_SupplierSuite1, NewPath, 48);
KX_CHECK_OFFSET(PK_SupplierSuite1, ReleaseObject, 96);

/* The drawing state (transform, policies) is saved and restored as a stack. */
typedef struct PK_SurfaceSuite
{
    int32_t (*SaveState)(PK_SurfaceRef surface);
    int32_t (*RestoreState)(PK_SurfaceRef surface);
    void* reserved2;
    int32_t (*FillPath)(PK_SurfaceRef surface, PK_BrushRef brush, PK_PathRef path, int32_t fill_rule);
    int32_t (*StrokePath)(PK_SurfaceRef surface, PK_PenRef pen, PK_PathRef path);
    void* reserved5[3];
    /* Multiplies the matrix into the current transform: later drawing is first transformed by it. */
    int32_t (*Transform)(PK_SurfaceRef surface, const PK_Matrix* matrix);
    void* reserved9[2];
    int32_t (*SetInterpolationPolicy)(PK_SurfaceRef surface, int32_t policy);
    void* reserved12;
    int32_t (*SetAntiAliasPolicy)(PK_SurfaceRef surface, int32_t policy);
} PK_SurfaceSuite;
KX_CHECK_SIZE(PK_SurfaceSuite, 112);
KX_CHECK_OFFSET(PK_SurfaceSuite, FillPath, 24);
KX_CHECK_OFFSET(PK_SurfaceSuite, Transform, 64);
KX_CHECK_OFFSET(PK_SurfaceSuite, SetInterpolationPolicy, 88);
KX_CHECK_OFFSET(PK_SurfaceSuite, SetAntiAliasPolicy, 104);

/* Angles in degrees, clockwise on the screen (y grows downwards); a sweep of 360 is a full circle. */
typedef struct PK_PathSuite1
{
    int32_t (*MoveTo)(PK_PathRef path, float x, float y);
    int32_t (*LineTo)(PK_PathRef path, float x, float y);
    int32_t (*BezierTo)(PK_PathRef path, PK_Point control1, PK_Point control2, PK_Point end);
    void* reserved3;
    int32_t (*AddArc)(PK_PathRef path, PK_Point centre, float radius, float start_angle, float sweep_angle);
    int32_t (*CloseFigure)(PK_PathRef path);
} PK_PathSuite1;
KX_CHECK_SIZE(PK_PathSuite1, 48);
KX_CHECK_OFFSET(PK_PathSuite1, AddArc, 32);

KX_EXTERN_C_END

#endif /* VANTREL_PLUGIN_DRAWINGSUITES_H */
