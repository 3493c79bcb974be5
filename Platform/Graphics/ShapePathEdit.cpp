/*
 * Edits a private copy of a parsed path's vertices, so the shared, constant ShapePath it came from
 * stays as it was. The indexed edits check that their place exists before they touch the vector.
 */
#include "Platform/Graphics/ShapePathEdit.h"

#include "Platform/Graphics/CubicSegment.h"

namespace BE {

namespace {

ShapePath::Vertex Corner(zumcore::geom::PointT<float> inAt)
{
    // Tangents are relative to the anchor: zero ones make the segments on both sides straight.
    return ShapePath::Vertex{inAt, {}, {}};
}

} // namespace

std::optional<ShapePathEdit> ShapePathEdit::Create(const void* inData, size_t inSize)
{
    const std::shared_ptr<const ShapePath> path = ShapePath::Create(inData, inSize);
    if (!path)
        return std::nullopt;
    return ShapePathEdit(path->GetVertices(), path->IsClosed());
}

void ShapePathEdit::AddLinePoint(zumcore::geom::PointT<float> inPoint)
{
    mVertices.push_back(Corner(inPoint));
}

bool ShapePathEdit::AddIntermediatePoint(uint32_t inIndex, float inPosition)
{
    const std::optional<size_t> end = zumcore::graphics::SegmentEnd(mVertices.size(), mClosed, inIndex);
    if (!end)
        return false;
    const ShapePath::Vertex& from = mVertices[inIndex];
    const ShapePath::Vertex& to = mVertices[*end];
    const auto plus = [](zumcore::geom::PointT<float> inA, zumcore::geom::PointT<float> inB) {
        return zumcore::geom::PointT<float>{inA.x + inB.x, inA.y + inB.y};
    };
    // The curve takes absolute control points, so each relative tangent is added to its own
    // anchor: anchor (10, 0) with out-tangent (5, 5) gives (15, 5).
    const std::optional<zumcore::geom::PointT<float>> at = zumcore::graphics::CubicPointAt(
        from.anchor, plus(from.anchor, from.outTangent), plus(to.anchor, to.inTangent), to.anchor, inPosition);
    if (!at)
        return false;
    // The insert may move the storage, so from and to must not be read after it. When inIndex is
    // the last vertex, the position is the end and the corner is appended.
    mVertices.insert(mVertices.begin() + inIndex + 1, Corner(*at));
    return true;
}

bool ShapePathEdit::DeletePoint(uint32_t inIndex)
{
    if (inIndex >= mVertices.size())
        return false;
    mVertices.erase(mVertices.begin() + inIndex);
    return true;
}

} // namespace BE
