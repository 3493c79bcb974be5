// The drawing suites' tables. Every function refuses a null or unknown reference before it reads anything
// through it, and nothing thrown inside leaves a function.

#include "Platform/Drawing/DrawingObjects.h"
#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/PluginSupport/SuiteRegistry.h"

#include <cmath>
#include <memory>

namespace zumui::plotkin {

namespace {

// inObject must be published already: GetRef is null before that, and the caller would be handed a
// null reference. The cast changes only the type; the value stays the table's number and must not
// be dereferenced.
template <class Ref>
Ref ToRef(DrawingObject* inObject)
{
    return reinterpret_cast<Ref>(inObject->GetRef());
}

/// Runs inBody, which answers a result code; an exception becomes a failure.
template <class Body>
int32_t Guarded(Body&& inBody) noexcept
{
    // The suite functions are called through plain function tables, so an exception must not
    // travel into the caller. Because of noexcept, one that got past this handler would end the
    // process. An allocation failure in Supply or while a path grows ends here as kPKErr_Failure.
    try
    {
        return inBody();
    }
    catch (...)
    {
        return kPKErr_Failure;
    }
}

// NaN and infinity are stopped here, before they can be recorded in a path.
bool IsFinite(const PK_Point& inPoint)
{
    return std::isfinite(inPoint.x) && std::isfinite(inPoint.y);
}

bool IsColor(const PK_ColorRGBA* inColor)
{
    // The null test comes first so that the fields are read only from a real colour. Only
    // finiteness is checked, not range: a red of 1.5 passes.
    return inColor && std::isfinite(inColor->red) && std::isfinite(inColor->green) && std::isfinite(inColor->blue) &&
           std::isfinite(inColor->alpha);
}

/// Publishes a new object and hands out its reference; *outRef stays null on failure.
template <class T, class Ref, class... Args>
int32_t Supply(Ref* outRef, Args&&... inArgs)
{
    // The unique_ptr owns the object until Publish has returned, so when the table cannot take it
    // the object is deleted and the exception goes on to Guarded. After release() no pointer here
    // owns it; it lives until its reference is given to ReleaseObject.
    auto object = std::make_unique<T>(std::forward<Args>(inArgs)...);
    Publish(object.get());
    *outRef = ToRef<Ref>(object.release());
    return kPKErr_None;
}

/// Runs inBody on the live path; refuses an unknown path or non-finite coordinates.
template <class Body>
int32_t EditPath(PK_PathRef inPath, bool inFinite, Body&& inBody) noexcept
{
    // Callers work out inFinite before the path is looked up, so a refused call leaves the path
    // exactly as it was. The flag carries every argument check a caller has, not just finiteness;
    // AddArc also puts its radius test into it.
    return Guarded([&]() -> int32_t {
        Path* path = Find<Path>(inPath);
        if (!path || !inFinite)
            return kPKErr_BadParameter;
        inBody(*path);
        return kPKErr_None;
    });
}

/// Runs inBody on the live surface, which answers the result.
template <class Body>
int32_t OnSurface(PK_SurfaceRef inSurface, Body&& inBody) noexcept
{
    // The lookup sits inside Guarded together with the body, so further lookups and drawing in
    // inBody are covered by the same handler.
    return Guarded([&]() -> int32_t {
        Surface* surface = Find<Surface>(inSurface);
        if (!surface)
            return kPKErr_BadParameter;
        return inBody(*surface);
    });
}

// Draw suite

int32_t GetSupplier(PK_DrawingRef inDrawing, PK_SupplierRef* outSupplier)
{
    // The out pointer is checked and cleared before the drawing is looked up, so a caller that
    // ignores the result code reads null rather than an old value. No Guarded is needed, since
    // Find is noexcept and nothing is allocated.
    if (!outSupplier)
        return kPKErr_BadParameter;
    *outSupplier = nullptr;
    Drawing* drawing = Find<Drawing>(inDrawing);
    if (!drawing)
        return kPKErr_BadParameter;
    *outSupplier = ToRef<PK_SupplierRef>(drawing->mSupplier);
    return kPKErr_None;
}

// The surface belongs to the drawing's image, not to the caller; ReleaseObject refuses its
// reference.
int32_t GetSurface(PK_DrawingRef inDrawing, PK_SurfaceRef* outSurface)
{
    if (!outSurface)
        return kPKErr_BadParameter;
    *outSurface = nullptr;
    Drawing* drawing = Find<Drawing>(inDrawing);
    if (!drawing)
        return kPKErr_BadParameter;
    *outSurface = ToRef<PK_SurfaceRef>(drawing->mSurface);
    return kPKErr_None;
}

// Supplier suite

int32_t NewPen(PK_SupplierRef inSupplier, const PK_ColorRGBA* inColor, float inWidth, PK_PenRef* outPen)
{
    if (!outPen)
        return kPKErr_BadParameter;
    *outPen = nullptr;
    // The supplier only has to be live; nothing of it is used to build the pen. A width of 0 is
    // accepted and -1 refused. NaN needs the isfinite test, because NaN < 0.0f is false and would
    // slip past the comparison.
    if (!Find<Supplier>(inSupplier) || !IsColor(inColor) || !std::isfinite(inWidth) || inWidth < 0.0f)
        return kPKErr_BadParameter;
    return Guarded([&]() -> int32_t { return Supply<Pen>(outPen, *inColor, inWidth); });
}

int32_t NewBrush(PK_SupplierRef inSupplier, const PK_ColorRGBA* inColor, PK_BrushRef* outBrush)
{
    if (!outBrush)
        return kPKErr_BadParameter;
    *outBrush = nullptr;
    if (!Find<Supplier>(inSupplier) || !IsColor(inColor))
        return kPKErr_BadParameter;
    return Guarded([&]() -> int32_t { return Supply<Brush>(outBrush, *inColor); });
}

int32_t NewPath(PK_SupplierRef inSupplier, PK_PathRef* outPath)
{
    if (!outPath)
        return kPKErr_BadParameter;
    *outPath = nullptr;
    if (!Find<Supplier>(inSupplier))
        return kPKErr_BadParameter;
    // The new path is empty; the path suite's functions add to it through the reference.
    return Guarded([&]() -> int32_t { return Supply<Path>(outPath); });
}

// Withdraw yields only pens, brushes and paths, so a supplier, surface or drawing reference gets
// kPKErr_BadParameter and its object is left alone. The object leaves the table before it is
// deleted at the end of this function, so a second release of the same reference finds nothing and
// is refused as well.
int32_t ReleaseObject(void* inObject)
{
    std::unique_ptr<DrawingObject> object(Withdraw(inObject));
    return object ? kPKErr_None : kPKErr_BadParameter;
}

// Surface suite

int32_t SaveState(PK_SurfaceRef inSurface)
{
    return OnSurface(inSurface, [](Surface& surface) { return surface.SaveState(); });
}

int32_t RestoreState(PK_SurfaceRef inSurface)
{
    return OnSurface(inSurface, [](Surface& surface) { return surface.RestoreState(); });
}

int32_t FillPath(PK_SurfaceRef inSurface, PK_BrushRef inBrush, PK_PathRef inPath, int32_t inFillRule)
{
    // Find checks the kind as well as the slot, so a pen reference passed as inBrush comes back
    // null and the call is refused before anything is drawn. inFillRule goes on unchecked;
    // Surface::Fill answers for it.
    return OnSurface(inSurface, [&](Surface& surface) {
        const Brush* brush = Find<Brush>(inBrush);
        const Path* path = Find<Path>(inPath);
        return brush && path ? surface.Fill(*brush, *path, inFillRule) : kPKErr_BadParameter;
    });
}

int32_t StrokePath(PK_SurfaceRef inSurface, PK_PenRef inPen, PK_PathRef inPath)
{
    return OnSurface(inSurface, [&](Surface& surface) {
        const Pen* pen = Find<Pen>(inPen);
        const Path* path = Find<Path>(inPath);
        return pen && path ? surface.Stroke(*pen, *path) : kPKErr_BadParameter;
    });
}

int32_t Transform(PK_SurfaceRef inSurface, const PK_Matrix* inMatrix)
{
    // A null matrix and an unknown surface give the same result code.
    return OnSurface(inSurface,
                     [&](Surface& surface) { return inMatrix ? surface.Transform(*inMatrix) : kPKErr_BadParameter; });
}

// The policy number is not examined here; the result is whatever the surface answers.
int32_t SetInterpolationPolicy(PK_SurfaceRef inSurface, int32_t inPolicy)
{
    return OnSurface(inSurface, [&](Surface& surface) { return surface.SetInterpolationPolicy(inPolicy); });
}

int32_t SetAntiAliasPolicy(PK_SurfaceRef inSurface, int32_t inPolicy)
{
    return OnSurface(inSurface, [&](Surface& surface) { return surface.SetAntiAliasPolicy(inPolicy); });
}

// Path suite

int32_t MoveTo(PK_PathRef inPath, float inX, float inY)
{
    return EditPath(inPath, std::isfinite(inX) && std::isfinite(inY), [&](Path& path) { path.MoveTo(inX, inY); });
}

int32_t LineTo(PK_PathRef inPath, float inX, float inY)
{
    return EditPath(inPath, std::isfinite(inX) && std::isfinite(inY), [&](Path& path) { path.LineTo(inX, inY); });
}

int32_t BezierTo(PK_PathRef inPath, PK_Point inControl1, PK_Point inControl2, PK_Point inEnd)
{
    return EditPath(inPath, IsFinite(inControl1) && IsFinite(inControl2) && IsFinite(inEnd),
                    [&](Path& path) { path.CurveTo(inControl1, inControl2, inEnd); });
}

int32_t AddArc(PK_PathRef inPath, PK_Point inCentre, float inRadius, float inStartAngle, float inSweepAngle)
{
    // A radius of 0 is valid, a negative one is not. The sweep may have either sign, which sets
    // the direction of the arc; both angles are still in degrees here and Path::Arc takes them so.
    const bool valid = IsFinite(inCentre) && std::isfinite(inRadius) && inRadius >= 0.0f &&
                       std::isfinite(inStartAngle) && std::isfinite(inSweepAngle);
    return EditPath(inPath, valid, [&](Path& path) { path.Arc(inCentre, inRadius, inStartAngle, inSweepAngle); });
}

int32_t CloseFigure(PK_PathRef inPath)
{
    // There are no coordinates to check, hence the constant true.
    return EditPath(inPath, true, [](Path& path) { path.Close(); });
}

constexpr PK_DrawSuite1 kDrawSuite = {.GetSupplier = GetSupplier, .GetSurface = GetSurface};

// Callers reach functions by their position in the table, so the reserved entries must stay to
// keep the later ones in place. Designated initialisers have to follow the order in which the
// struct declares its members.
constexpr PK_SupplierSuite1 kSupplierSuite = {.NewPen = NewPen,
                                              .NewBrush = NewBrush,
                                              .reserved2 = {},
                                              .NewPath = NewPath,
                                              .reserved7 = {},
                                              .ReleaseObject = ReleaseObject};

// Version 2 of the surface suite adds nothing that is named here, so both versions share the table.
constexpr PK_SurfaceSuite kSurfaceSuite = {
    .SaveState = SaveState,
    .RestoreState = RestoreState,
    .reserved2 = {},
    .FillPath = FillPath,
    .StrokePath = StrokePath,
    .reserved5 = {},
    .Transform = Transform,
    .reserved9 = {},
    .SetInterpolationPolicy = SetInterpolationPolicy,
    .reserved12 = {},
    .SetAntiAliasPolicy = SetAntiAliasPolicy,
};

constexpr PK_PathSuite1 kPathSuite = {.MoveTo = MoveTo,
                                      .LineTo = LineTo,
                                      .BezierTo = BezierTo,
                                      .reserved3 = {},
                                      .AddArc = AddArc,
                                      .CloseFigure = CloseFigure};

int32_t RegisterAll()
{
    struct Registration
    {
        const char* mName;
        int32_t mVersion;
        const void* mTable;
    };
    // The array is local, but the tables it points to have static storage, so their addresses stay
    // good after this function returns.
    const Registration kRegistrations[] = {
        {kPKDrawSuite, kPKDrawSuiteVersion, &kDrawSuite},
        {kPKSupplierSuite, kPKSupplierSuiteVersion, &kSupplierSuite},
        {kPKSurfaceSuite, kPKSurfaceSuiteVersion1, &kSurfaceSuite},
        {kPKSurfaceSuite, kPKSurfaceSuiteVersion2, &kSurfaceSuite},
        {kPKPathSuite, kPKPathSuiteVersion, &kPathSuite},
    };
    for (const Registration& registration : kRegistrations)
    {
        const int32_t result =
            ML::LindellSupport::RegisterSuite(registration.mName, registration.mVersion, registration.mTable);
        // The first failure ends the loop and is returned; suites registered before it are not
        // taken back. If the third entry fails, the draw and supplier suites remain registered.
        if (result != 0)
            return result;
    }
    return 0;
}

} // namespace

int32_t RegisterDrawingSuites()
{
    // A function-local static is initialised once even when several threads arrive together. Later
    // calls return the first result, a failure included, without trying again.
    static const int32_t sResult = RegisterAll();
    return sResult;
}

} // namespace zumui::plotkin
