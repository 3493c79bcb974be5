#pragma once
// Edits of a stored shape path, for the hosts' on-monitor tools: read the path, change its points, write it
// back in the same format (ShapePath.h).

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Graphics/ShapePath.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace BE {

class ShapePathEdit
{
public:
    /// The path in inData, to be edited; empty when the bytes are not one whole path. [any thread]
    static std::optional<ShapePathEdit> Create(const void* inData, size_t inSize);

    /// Appends a corner vertex at inPoint, joined to the last by a straight line.
    void AddLinePoint(zumcore::geom::PointT<float> inPoint);
    /// Splits the segment that starts at vertex inIndex with a corner vertex inPosition (0 to 1) along its curve,
    /// which becomes vertex inIndex + 1; false, nothing changed, when no segment starts there or the place lies
    /// beyond what a float holds.
    bool AddIntermediatePoint(uint32_t inIndex, float inPosition);
    /// Removes vertex inIndex; false, nothing changed, for an index that names no vertex.
    bool DeletePoint(uint32_t inIndex);

    size_t GetPointCount() const { return mVertices.size(); }
    const std::vector<ShapePath::Vertex>& GetVertices() const { return mVertices; }
    bool IsClosed() const { return mClosed; }
    void SetClosed(bool inClosed) { mClosed = inClosed; }

    /// The stored form of the edited path. [any thread]
    MF::BinaryData GetBinaryData() const { return ShapePath::Flatten(mVertices, mClosed); }

private:
    ShapePathEdit(std::vector<ShapePath::Vertex> inVertices, bool inClosed)
        : mVertices(std::move(inVertices)), mClosed(inClosed)
    {}

    std::vector<ShapePath::Vertex> mVertices;
    bool mClosed;
};

} // namespace BE
