#pragma once
// The objects behind the drawing suites' references. A reference is a number, not an address: it names a slot
// of the live-object table and the slot's generation, and is only ever turned back into an object through that
// table, so a null, stale or foreign reference is refused without anything being read through it.

#include "API/Inc/Plugin/DrawingSuites.h"

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace zumui::plotkin {

enum class ObjectKind : uint8_t
{
    kDrawing,
    kSupplier,
    kSurface,
    kPen,
    kBrush,
    kPath
};

class DrawingObject
{
public:
    explicit DrawingObject(ObjectKind inKind) : mKind(inKind) {}
    virtual ~DrawingObject() = default;
    DrawingObject(const DrawingObject&) = delete;
    DrawingObject& operator=(const DrawingObject&) = delete;

    /// The reference it is published under; null before Publish and after Forget or Withdraw.
    void* GetRef() const { return mRef; }

    const ObjectKind mKind;

private:
    friend class LiveObjects;
    void* mRef = nullptr;
};

/// Makes the object reachable through its reference (GetRef) until Forget; throws when the table cannot take
/// it. [any thread]
void Publish(DrawingObject* inObject);
/// Removes the pen, brush or path that inRef stands for from the table and hands it to the caller; null when
/// inRef stands for no live object of those kinds. [any thread]
DrawingObject* Withdraw(const void* inRef) noexcept;
/// Ends the object's reference; the object stays the caller's. [any thread]
void Forget(DrawingObject* inObject) noexcept;
/// The live object inRef stands for when it has inKind; null otherwise. [any thread]
DrawingObject* FindObject(const void* inRef, ObjectKind inKind) noexcept;

template <class T>
T* Find(const void* inRef) noexcept
{
    return static_cast<T*>(FindObject(inRef, T::kKind));
}

struct Pen final : DrawingObject
{
    static constexpr ObjectKind kKind = ObjectKind::kPen;
    Pen(const PK_ColorRGBA& inColor, double inWidth) : DrawingObject(kKind), mColor(inColor), mWidth(inWidth) {}

    PK_ColorRGBA mColor;
    double mWidth;
};

struct Brush final : DrawingObject
{
    static constexpr ObjectKind kKind = ObjectKind::kBrush;
    explicit Brush(const PK_ColorRGBA& inColor) : DrawingObject(kKind), mColor(inColor) {}

    PK_ColorRGBA mColor;
};

/// A figure recorded in user space; it is laid into a context, under that context's transform, when drawn.
class Path final : public DrawingObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::kPath;
    Path();

    void MoveTo(double inX, double inY);
    void LineTo(double inX, double inY);
    void CurveTo(const PK_Point& inControl1, const PK_Point& inControl2, const PK_Point& inEnd);
    /// Angles in degrees; a positive sweep turns clockwise on a screen whose y grows downwards.
    void Arc(const PK_Point& inCentre, double inRadius, double inStartDegrees, double inSweepDegrees);
    void Close();

    /// Replaces the context's current path with this one.
    void LayInto(cairo_t* inContext) const;

private:
    enum class Op : uint8_t
    {
        kMove,
        kLine,
        kCurve,
        kArc,
        kClose
    };
    struct Segment
    {
        Op mOp;
        // Move and line: the point; curve: both controls and the end; arc: centre, radius, start and end in
        // radians.
        double mValues[6];
    };

    static constexpr size_t kTypicalSegments = 16;

    std::vector<Segment> mSegments;
};

class Supplier final : public DrawingObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::kSupplier;
    Supplier() : DrawingObject(kKind) {}
};

/// Draws on one image through a context whose state (transform, policies) is kept as a stack.
class Surface final : public DrawingObject
{
public:
    static constexpr ObjectKind kKind = ObjectKind::kSurface;
    explicit Surface(cairo_t* inContext);

    int32_t SaveState();
    int32_t RestoreState();
    int32_t Fill(const Brush& inBrush, const Path& inPath, int32_t inFillRule);
    int32_t Stroke(const Pen& inPen, const Path& inPath);
    int32_t Transform(const PK_Matrix& inMatrix);
    int32_t SetAntiAliasPolicy(int32_t inPolicy);
    int32_t SetInterpolationPolicy(int32_t inPolicy);

private:
    int32_t Result() const;

    /// What a save keeps. The context's own saves would keep more, but everything else that drawing depends on
    /// (source, line width, fill rule, path) is set anew by each fill and stroke, so it need not be kept.
    struct SavedState
    {
        cairo_matrix_t mTransform;
        cairo_antialias_t mAntiAlias;
        int32_t mInterpolation;
    };

    cairo_t* mContext;
    int32_t mInterpolation;
    std::vector<SavedState> mSaved;
};

/// What a drawing reference stands for: the supplier and the surface of one image.
struct Drawing final : DrawingObject
{
    static constexpr ObjectKind kKind = ObjectKind::kDrawing;
    Drawing(Supplier* inSupplier, Surface* inSurface) : DrawingObject(kKind), mSupplier(inSupplier), mSurface(inSurface)
    {}

    Supplier* const mSupplier;
    Surface* const mSurface;
};

} // namespace zumui::plotkin
