#include "Platform/Drawing/DrawingObjects.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <unordered_map>

namespace zumui::plotkin {

namespace {

class LiveObjects
{
public:
    void Add(DrawingObject* inObject)
    {
        std::lock_guard lock(mMutex);
        mObjects.emplace(inObject, inObject->mKind);
    }

    DrawingObject* RemoveReleasable(const void* inAddress) noexcept
    {
        std::lock_guard lock(mMutex);
        auto found = mObjects.find(inAddress);
        if (found == mObjects.end() || !IsReleasable(found->second))
            return nullptr;
        DrawingObject* object = ToObject(found->first);
        mObjects.erase(found);
        return object;
    }

    void Remove(DrawingObject* inObject) noexcept
    {
        std::lock_guard lock(mMutex);
        mObjects.erase(inObject);
    }

    DrawingObject* Find(const void* inAddress, ObjectKind inKind) noexcept
    {
        std::lock_guard lock(mMutex);
        auto found = mObjects.find(inAddress);
        if (found == mObjects.end() || found->second != inKind)
            return nullptr;
        return ToObject(found->first);
    }

private:
    // Only published objects are in the table, under their own address.
    static DrawingObject* ToObject(const void* inKey) { return static_cast<DrawingObject*>(const_cast<void*>(inKey)); }

    static bool IsReleasable(ObjectKind inKind)
    {
        return inKind == ObjectKind::kPen || inKind == ObjectKind::kBrush || inKind == ObjectKind::kPath;
    }

    std::mutex mMutex;
    std::unordered_map<const void*, ObjectKind> mObjects;
};

LiveObjects& GetLiveObjects()
{
    // Never destroyed, so that drawings that end during process exit still find it.
    static LiveObjects* sObjects = new LiveObjects;
    return *sObjects;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Device coordinates beyond this are outside what the library rasterises exactly; arcs larger than that on the
// device would only cost seconds to flatten into points it cannot place.
constexpr double kMaxDeviceRadius = double(1 << 23);
constexpr double kFullTurnDegrees = 360.0;

cairo_antialias_t ToAntiAlias(int32_t inPolicy)
{
    switch (inPolicy)
    {
    case kPKPolicy_None: return CAIRO_ANTIALIAS_NONE;
    case kPKPolicy_Fast: return CAIRO_ANTIALIAS_FAST;
    default: return CAIRO_ANTIALIAS_BEST;
    }
}

bool IsPolicy(int32_t inPolicy)
{
    return inPolicy >= kPKPolicy_None && inPolicy <= kPKPolicy_Best;
}

void SetSourceColor(cairo_t* inContext, const PK_ColorRGBA& inColor)
{
    cairo_set_source_rgba(inContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

bool IsFiniteMatrix(const cairo_matrix_t& inMatrix)
{
    return std::isfinite(inMatrix.xx) && std::isfinite(inMatrix.yx) && std::isfinite(inMatrix.xy) &&
           std::isfinite(inMatrix.yy) && std::isfinite(inMatrix.x0) && std::isfinite(inMatrix.y0);
}

} // namespace

void Publish(DrawingObject* inObject)
{
    GetLiveObjects().Add(inObject);
}

DrawingObject* Withdraw(const void* inAddress) noexcept
{
    if (!inAddress)
        return nullptr;
    return GetLiveObjects().RemoveReleasable(inAddress);
}

void Forget(DrawingObject* inObject) noexcept
{
    GetLiveObjects().Remove(inObject);
}

DrawingObject* FindObject(const void* inAddress, ObjectKind inKind) noexcept
{
    if (!inAddress)
        return nullptr;
    return GetLiveObjects().Find(inAddress, inKind);
}

void Path::MoveTo(double inX, double inY)
{
    mSegments.push_back({Op::kMove, {inX, inY}});
}

void Path::LineTo(double inX, double inY)
{
    mSegments.push_back({Op::kLine, {inX, inY}});
}

void Path::CurveTo(const PK_Point& inControl1, const PK_Point& inControl2, const PK_Point& inEnd)
{
    mSegments.push_back({Op::kCurve, {inControl1.x, inControl1.y, inControl2.x, inControl2.y, inEnd.x, inEnd.y}});
}

void Path::Arc(const PK_Point& inCentre, double inRadius, double inStartDegrees, double inSweepDegrees)
{
    // Beyond a full turn an arc only retraces its circle; the bound also keeps the number of segments the
    // drawing library makes of it small.
    const double sweep = std::clamp(inSweepDegrees, -kFullTurnDegrees, kFullTurnDegrees);
    const double start = inStartDegrees * kRadiansPerDegree;
    mSegments.push_back({Op::kArc, {inCentre.x, inCentre.y, inRadius, start, start + sweep * kRadiansPerDegree}});
}

void Path::Close()
{
    mSegments.push_back({Op::kClose, {}});
}

void Path::LayInto(cairo_t* inContext) const
{
    cairo_new_path(inContext);
    cairo_matrix_t transform;
    cairo_get_matrix(inContext, &transform);
    // At least the largest factor by which the transform lengthens a distance.
    const double stretch = std::sqrt(transform.xx * transform.xx + transform.yx * transform.yx +
                                     transform.xy * transform.xy + transform.yy * transform.yy);
    for (const Segment& segment : mSegments)
    {
        const double* v = segment.mValues;
        switch (segment.mOp)
        {
        case Op::kMove: cairo_move_to(inContext, v[0], v[1]); break;
        case Op::kLine: cairo_line_to(inContext, v[0], v[1]); break;
        case Op::kCurve: cairo_curve_to(inContext, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Op::kArc:
            // Angles grow from +x towards +y, which is clockwise when y grows downwards. The arc is joined
            // to the current point by a line.
            if (v[2] * stretch > kMaxDeviceRadius)
            {
                cairo_line_to(inContext, v[0] + v[2] * std::cos(v[3]), v[1] + v[2] * std::sin(v[3]));
                cairo_line_to(inContext, v[0] + v[2] * std::cos(v[4]), v[1] + v[2] * std::sin(v[4]));
            }
            else if (v[4] >= v[3])
                cairo_arc(inContext, v[0], v[1], v[2], v[3], v[4]);
            else
                cairo_arc_negative(inContext, v[0], v[1], v[2], v[3], v[4]);
            break;
        case Op::kClose: cairo_close_path(inContext); break;
        }
    }
}

Surface::Surface(cairo_t* inContext) : DrawingObject(kKind), mContext(inContext), mInterpolation(kPKPolicy_Fast)
{
    cairo_set_antialias(mContext, ToAntiAlias(kPKPolicy_Fast));
}

int32_t Surface::SaveState()
{
    mSaved.push_back(mInterpolation);
    cairo_save(mContext);
    return Result();
}

int32_t Surface::RestoreState()
{
    // An unbalanced restore would leave the context unusable for good.
    if (mSaved.empty())
        return kPKErr_BadParameter;
    mInterpolation = mSaved.back();
    mSaved.pop_back();
    cairo_restore(mContext);
    return Result();
}

int32_t Surface::Fill(const Brush& inBrush, const Path& inPath, int32_t inFillRule)
{
    if (inFillRule != kPKFillRule_Winding && inFillRule != kPKFillRule_EvenOdd)
        return kPKErr_BadParameter;
    inPath.LayInto(mContext);
    SetSourceColor(mContext, inBrush.mColor);
    cairo_set_fill_rule(mContext,
                        inFillRule == kPKFillRule_Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(mContext);
    return Result();
}

int32_t Surface::Stroke(const Pen& inPen, const Path& inPath)
{
    inPath.LayInto(mContext);
    SetSourceColor(mContext, inPen.mColor);
    cairo_set_line_width(mContext, inPen.mWidth);
    cairo_stroke(mContext);
    return Result();
}

int32_t Surface::Transform(const PK_Matrix& inMatrix)
{
    const float* m = inMatrix.m;
    // Row vectors: x' = x m0 + y m3 + m6, y' = x m1 + y m4 + m7. Only affine matrices can be drawn with.
    if (m[2] != 0.0f || m[5] != 0.0f || m[8] != 1.0f)
        return kPKErr_BadParameter;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m[0], m[1], m[3], m[4], m[6], m[7]);
    cairo_matrix_t current;
    cairo_get_matrix(mContext, &current);
    cairo_matrix_t product;
    cairo_matrix_multiply(&product, &matrix, &current);
    // A transform that cannot be inverted would leave the context unusable for good; refuse it instead.
    cairo_matrix_t inverse = product;
    if (!IsFiniteMatrix(product) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || !IsFiniteMatrix(inverse))
        return kPKErr_BadParameter;
    cairo_set_matrix(mContext, &product);
    return Result();
}

int32_t Surface::SetAntiAliasPolicy(int32_t inPolicy)
{
    if (!IsPolicy(inPolicy))
        return kPKErr_BadParameter;
    cairo_set_antialias(mContext, ToAntiAlias(inPolicy));
    return Result();
}

int32_t Surface::SetInterpolationPolicy(int32_t inPolicy)
{
    if (!IsPolicy(inPolicy))
        return kPKErr_BadParameter;
    // Kept with the state; these suites draw no images, which is all it would change.
    mInterpolation = inPolicy;
    return kPKErr_None;
}

int32_t Surface::Result() const
{
    return cairo_status(mContext) == CAIRO_STATUS_SUCCESS ? kPKErr_None : kPKErr_Failure;
}

} // namespace zumui::plotkin
