#pragma once
// Mask outlines as the mask effect stores them in its binary path parameter: one shape, or a container of
// several flattened shapes when the mask has more than one path. Readers check every count and size against the
// bytes that are left before they read, so damaged data is refused, never read past.
//
// Shape: "VMSK", u16 version 1, u16 shape type, u32 flags (bit 0 closed), u32 point count, then per point an i32
// point type, six little-endian floats (position x, y, in-handle x, y, out-handle x, y; handles are absolute, a
// handle on its point is none) and a u32 point flags word.
// Container: "VMPS", u16 version 1, u16 reserved 0, u32 path count, then per path a u32 size and that many bytes.

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Mask {

/// What a point is. A corner has no handles of its own; a smooth point keeps its handles in line.
enum MaskPointType : int32_t
{
    kMaskPointType_Corner = 1,
    kMaskPointType_Smooth = 2,
};

/// Bits of a point's flags word.
enum MaskPointFlags : uint32_t
{
    kMaskPointFlag_Enabled = 1, ///< the point takes part in the outline
};

/// The kind of outline, which decides how the user edits it.
enum MaskShapeType : uint16_t
{
    kMaskShapeType_Polygon = 0, ///< points and handles edited one by one
    kMaskShapeType_Ellipse = 1, ///< four smooth points kept on an ellipse
    kMaskShapeType_Rectangle = 2,
};

struct MaskPoint
{
    int32_t mType = kMaskPointType_Corner;
    zumcore::geom::PointT<float> mPosition{};
    zumcore::geom::PointT<float> mInHandle{};
    zumcore::geom::PointT<float> mOutHandle{};
    uint32_t mFlags = kMaskPointFlag_Enabled;

    /// An enabled corner at inPosition, its handles on it.
    static MaskPoint Corner(zumcore::geom::PointT<float> inPosition);

    friend bool operator==(const MaskPoint&, const MaskPoint&) = default;
};

class MaskShape
{
public:
    /// An open polygon without points.
    MaskShape() = default;
    /// An ellipse in the rectangle, as four smooth points from the top, clockwise, closed.
    static MaskShape Ellipse(const zumcore::geom::RectT<float>& inBounds);

    /// Reads one whole shape; false, outShape untouched, when the bytes are not one. [any thread]
    static bool UnFlatten(const void* inData, size_t inSize, MaskShape& outShape);
    /// The stored form. [any thread]
    MF::BinaryData Flatten() const;

    void AddPoint(const MaskPoint& inPoint) { mPoints.push_back(inPoint); }
    /// Splits the segment that starts at point inIndex with a corner inPosition (0 to 1) along it, which
    /// becomes point inIndex + 1; false, nothing changed, when no segment starts there or the place lies beyond
    /// what a float holds.
    bool AddIntermediatePoint(uint32_t inIndex, float inPosition);
    /// False, nothing changed, for an index that names no point.
    bool DeletePoint(uint32_t inIndex);
    void CloseShape() { mClosed = true; }
    /// False, nothing changed, for an index that names no point.
    bool SetPointType(uint32_t inIndex, int32_t inType);
    /// Makes the outline freely editable. The points and handles stay where they are, so it looks the same.
    void ChangeShapeTypeToPolygon() { mType = kMaskShapeType_Polygon; }

    MaskShapeType GetShapeType() const { return mType; }
    bool IsClosed() const { return mClosed; }
    const std::vector<MaskPoint>& GetPoints() const { return mPoints; }

    friend bool operator==(const MaskShape&, const MaskShape&) = default;

private:
    MaskShapeType mType = kMaskShapeType_Polygon;
    bool mClosed = false;
    std::vector<MaskPoint> mPoints;
};

} // namespace Mask

/// The paths of a mask with several, over a copy of their stored bytes.
class MaskAdditionalPathWrapper
{
public:
    /// Reads the container; empty bytes are no container and break the input contract. Damaged bytes make a
    /// wrapper without paths that IsValid reports. [any thread]
    MaskAdditionalPathWrapper(const void* inData, size_t inSize);
    /// A container of the paths given, in order.
    static MaskAdditionalPathWrapper FromPaths(const std::vector<MF::BinaryData>& inPaths);

    bool IsValid() const { return mValid; }
    size_t GetPathCount() const { return mPaths.size(); }
    /// The bytes of path inIndex; empty when the index names no path.
    std::optional<MF::BinaryData> GetNthAdditionalPath(size_t inIndex) const;
    /// Replaces path inIndex; false, nothing changed, when the index names no path.
    bool UpdatePath(const MF::BinaryData& inPath, size_t inIndex);
    /// The stored form of the container. [any thread]
    MF::BinaryData GetFlattenedAdditionalPathsData() const;

private:
    MaskAdditionalPathWrapper() = default;

    std::vector<MF::BinaryData> mPaths;
    bool mValid = false;
};
