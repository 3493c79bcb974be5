/*
 * Turns stored bytes into immutable, shared path and style objects, and writes the same two
 * formats back. Each Create checks counts against the remaining bytes before allocating, refuses
 * non-finite numbers and trailing bytes, and returns null on failure. A path computes its bounding
 * box once, in its constructor, from the true extremes of its cubic segments and not from their
 * control points. The Flatten functions are static and write what they are given without those
 * checks, so values that Create refuses can be written but not read back.
 */
#include "Platform/Graphics/ShapePath.h"

#include "Platform/Graphics/ByteStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace BE {

namespace {

using zumcore::geom::PointT;
using zumcore::geom::RectT;
using zumcore::graphics::ByteReader;
using zumcore::graphics::ByteWriter;

constexpr std::array<char, 4> kPathMagic{'V', 'S', 'H', 'P'};
constexpr std::array<char, 4> kStyleMagic{'V', 'S', 'T', 'Y'};
constexpr uint16_t kFormatVersion = 1;
constexpr uint16_t kPathFlag_Closed = 1;
// Anchor, in-tangent and out-tangent as x, y pairs, 24 bytes per vertex. A shadow also takes 24:
// its visibility word and five floats.
constexpr size_t kFloatsPerVertex = 6;
constexpr size_t kFloatsPerShadow = 5;

/// Grows the interval [ioLow, ioHigh] over one axis of a cubic segment, extremes included.
void CoverCubic(double inP0, double inP1, double inP2, double inP3, double& ioLow, double& ioHigh)
{
    const auto cover = [&](double inValue) {
        ioLow = std::min(ioLow, inValue);
        ioHigh = std::max(ioHigh, inValue);
    };
    // The cubic Bezier polynomial in Bernstein form, for one axis.
    const auto valueAt = [&](double inU) {
        const double v = 1.0 - inU;
        return v * v * v * inP0 + 3.0 * v * v * inU * inP1 + 3.0 * v * inU * inU * inP2 + inU * inU * inU * inP3;
    };
    cover(inP0);
    cover(inP3);
    // The derivative's roots: a u^2 + b u + c = 0.
    const double a = -inP0 + 3.0 * inP1 - 3.0 * inP2 + inP3;
    // These are the coefficients of the derivative divided by 3, which leaves its roots unchanged.
    const double b = 2.0 * (inP0 - 2.0 * inP1 + inP2);
    const double c = inP1 - inP0;
    const auto coverRoot = [&](double inU) {
        // Roots outside the segment belong to parts of the curve that are not drawn, and the two
        // ends are already covered.
        if (inU > 0.0 && inU < 1.0)
            cover(valueAt(inU));
    };
    // With a near 0 the equation is linear and the quadratic formula would divide by almost
    // nothing. Control values 0, 10, 10, 0 give a = 0, b = -20, c = 10, so u = 0.5 and the value
    // 7.5: the interval becomes 0 to 7.5, not 0 to 10. If b vanishes too, the slope is constant
    // and the ends suffice.
    if (std::abs(a) < 1e-12)
    {
        if (std::abs(b) > 1e-12)
            coverRoot(-c / b);
        return;
    }
    const double discriminant = b * b - 4.0 * a * c;
    // No real root means the axis runs in one direction throughout, so its ends are its extremes.
    if (discriminant < 0.0)
        return;
    const double root = std::sqrt(discriminant);
    coverRoot((-b + root) / (2.0 * a));
    coverRoot((-b - root) / (2.0 * a));
}

// Tangents are offsets from their anchor here, so they are added to it to get control points; mask
// handles, in contrast, are absolute. An empty path gets an all-zero rectangle, since the starting
// limits below would otherwise reach the float conversion.
RectT<float> BoundsOf(const std::vector<ShapePath::Vertex>& inVertices, bool inClosed)
{
    if (inVertices.empty())
        return {};
    // The interval starts inverted so that the first covered value sets both ends. It takes
    // lowest() for the upper end, because min() of a floating type is a small positive number.
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    const auto segment = [&](const ShapePath::Vertex& inFrom, const ShapePath::Vertex& inTo) {
        CoverCubic(inFrom.anchor.x, inFrom.anchor.x + inFrom.outTangent.x, inTo.anchor.x + inTo.inTangent.x,
                   inTo.anchor.x, left, right);
        CoverCubic(inFrom.anchor.y, inFrom.anchor.y + inFrom.outTangent.y, inTo.anchor.y + inTo.inTangent.y,
                   inTo.anchor.y, top, bottom);
    };
    segment(inVertices.front(), inVertices.front());
    for (size_t index = 1; index < inVertices.size(); ++index)
        segment(inVertices[index - 1], inVertices[index]);
    // A closed path also has the curve from its last vertex back to its first, which may bulge
    // beyond the others.
    if (inClosed && inVertices.size() > 1)
        segment(inVertices.back(), inVertices.front());
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)};
}

bool Finite(float inValue)
{
    return std::isfinite(inValue);
}

} // namespace

// Members are initialised in the order of their declaration, and the bounds are computed from the
// stored members, so mVertices and mClosed must be declared before mBounds.
ShapePath::ShapePath(std::vector<Vertex> inVertices, bool inClosed)
    : mVertices(std::move(inVertices)), mClosed(inClosed), mBounds(BoundsOf(mVertices, mClosed))
{}

std::shared_ptr<const ShapePath> ShapePath::Create(const void* inData, size_t inSize)
{
    if (inData == nullptr)
        return nullptr;
    ByteReader reader(inData, inSize);
    if (!reader.Magic(kPathMagic) || reader.U16() != kFormatVersion)
        return nullptr;
    const uint16_t flags = reader.U16();
    const uint32_t count = reader.U32();
    if (!reader.Holds(count, kFloatsPerVertex * sizeof(float)))
        return nullptr;
    std::vector<Vertex> vertices(count);
    for (Vertex& vertex : vertices)
    {
        for (PointT<float>* point : {&vertex.anchor, &vertex.inTangent, &vertex.outTangent})
        {
            point->x = reader.F32();
            point->y = reader.F32();
            if (!Finite(point->x) || !Finite(point->y))
                return nullptr;
        }
    }
    if (!reader.AtEnd())
        return nullptr;
    return std::make_shared<const ShapePath>(std::move(vertices), (flags & kPathFlag_Closed) != 0);
}

// Writes 12 bytes of header and 24 per vertex, so three vertices take 84 bytes. The order of
// anchor, in-tangent, out-tangent must match the loop in Create.
MF::BinaryData ShapePath::Flatten(const std::vector<Vertex>& inVertices, bool inClosed)
{
    ByteWriter writer;
    writer.Bytes(kPathMagic.data(), kPathMagic.size());
    writer.U16(kFormatVersion);
    writer.U16(inClosed ? kPathFlag_Closed : 0);
    writer.U32(static_cast<uint32_t>(inVertices.size()));
    for (const Vertex& vertex : inVertices)
        for (const PointT<float>& point : {vertex.anchor, vertex.inTangent, vertex.outTangent})
        {
            writer.F32(point.x);
            writer.F32(point.y);
        }
    return writer.Finish();
}

ShapeStyle::ShapeStyle(std::vector<float> inStrokeWidths, std::vector<Shadow> inShadows)
    : mStrokeWidths(std::move(inStrokeWidths)), mShadows(std::move(inShadows))
{}

float ShapeStyle::GetCombinedStrokeWidth() const
{
    // The float start value matters: an integer 0 would make accumulate truncate after each
    // addition. Widths 2 and 3.5 give 5.5, and no strokes give 0.
    return std::accumulate(mStrokeWidths.begin(), mStrokeWidths.end(), 0.0f);
}

std::shared_ptr<const ShapeStyle> ShapeStyle::Create(const void* inData, size_t inSize)
{
    if (inData == nullptr)
        return nullptr;
    ByteReader reader(inData, inSize);
    if (!reader.Magic(kStyleMagic) || reader.U16() != kFormatVersion || reader.U16() != 0)
        return nullptr;
    const uint32_t strokeCount = reader.U32();
    if (!reader.Holds(strokeCount, sizeof(float)))
        return nullptr;
    std::vector<float> strokes(strokeCount);
    for (float& width : strokes)
    {
        width = reader.F32();
        // Refusing negative widths keeps one stroke from cancelling another in the combined width.
        if (!Finite(width) || width < 0.0f)
            return nullptr;
    }
    // The shadow count follows the stroke widths, so its place depends on the stroke count and it
    // can be read only after them.
    const uint32_t shadowCount = reader.U32();
    if (!reader.Holds(shadowCount, sizeof(uint32_t) + kFloatsPerShadow * sizeof(float)))
        return nullptr;
    std::vector<Shadow> shadows(shadowCount);
    for (Shadow& shadow : shadows)
    {
        const uint32_t visible = reader.U32();
        // Values other than 0 and 1 are refused, so an accepted word is written back unchanged by
        // Flatten.
        if (visible > 1)
            return nullptr;
        shadow.visible = visible != 0;
        for (float* value : {&shadow.angle, &shadow.distance, &shadow.size, &shadow.blur, &shadow.opacity})
        {
            *value = reader.F32();
            if (!Finite(*value))
                return nullptr;
        }
    }
    if (!reader.AtEnd())
        return nullptr;
    return std::make_shared<const ShapeStyle>(std::move(strokes), std::move(shadows));
}

// Two strokes and one shadow take 12 + 2 x 4 + 4 + 24 = 48 bytes. The five shadow floats must keep
// the order in which Create reads them.
MF::BinaryData ShapeStyle::Flatten(const std::vector<float>& inStrokeWidths, const std::vector<Shadow>& inShadows)
{
    ByteWriter writer;
    writer.Bytes(kStyleMagic.data(), kStyleMagic.size());
    writer.U16(kFormatVersion);
    writer.U16(0);
    writer.U32(static_cast<uint32_t>(inStrokeWidths.size()));
    for (float width : inStrokeWidths)
        writer.F32(width);
    writer.U32(static_cast<uint32_t>(inShadows.size()));
    for (const Shadow& shadow : inShadows)
    {
        writer.U32(shadow.visible ? 1 : 0);
        for (float value : {shadow.angle, shadow.distance, shadow.size, shadow.blur, shadow.opacity})
            writer.F32(value);
    }
    return writer.Finish();
}

} // namespace BE
