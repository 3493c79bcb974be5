/*
 * Reads, writes and edits mask outlines, and packs several flattened outlines into one container.
 * Both readers parse into local storage and hand over the result only after the last byte has been
 * accounted for, so a refused input leaves no partial data behind. The writers emit the fields in
 * the order the readers consume them, and the two must change together. The container treats its
 * paths as plain bytes: whether one is a shape is found out only when it is given to
 * MaskShape::UnFlatten.
 */
#include "Platform/Graphics/MaskShape.h"

#include "Platform/Base/Errors.h"
#include "Platform/Graphics/ByteStream.h"
#include "Platform/Graphics/CubicSegment.h"

#include <array>
#include <cmath>

namespace Mask {

namespace {

using zumcore::geom::PointT;
using zumcore::graphics::ByteReader;
using zumcore::graphics::ByteWriter;

constexpr std::array<char, 4> kShapeMagic{'V', 'M', 'S', 'K'};
constexpr uint16_t kFormatVersion = 1;
constexpr uint32_t kShapeFlag_Closed = 1;
// Type and flags words plus three coordinate pairs: 2 x 4 + 6 x 4 = 32 bytes. UnFlatten uses this
// to bound the point count, so it must match what Flatten writes per point.
constexpr size_t kPointBytes = 2 * sizeof(uint32_t) + 6 * sizeof(float);
// The handle length of a quarter ellipse drawn as one cubic segment, as a share of the radius.
constexpr float kQuarterArcHandle = 0.5522847498f;

// Guards the cast to MaskShapeType in UnFlatten; a new shape type must be added here as well or
// its stored shapes are refused.
bool KnownShapeType(uint16_t inType)
{
    return inType == kMaskShapeType_Polygon || inType == kMaskShapeType_Ellipse || inType == kMaskShapeType_Rectangle;
}

} // namespace

MaskPoint MaskPoint::Corner(PointT<float> inPosition)
{
    MaskPoint point;
    point.mType = kMaskPointType_Corner;
    point.mPosition = inPosition;
    point.mInHandle = inPosition;
    point.mOutHandle = inPosition;
    point.mFlags = kMaskPointFlag_Enabled;
    return point;
}

// For bounds 0, 0, 200, 100 the centre is (100, 50) and the handle lengths are about 110.5 / 2 =
// 55.2 and 27.6, so the top point (100, 0) gets its in-handle at (44.8, 0) and its out-handle at
// (155.2, 0). The handles are absolute positions, and each in-handle faces the previous point in
// the list.
MaskShape MaskShape::Ellipse(const zumcore::geom::RectT<float>& inBounds)
{
    const float centerX = (inBounds.left + inBounds.right) / 2;
    const float centerY = (inBounds.top + inBounds.bottom) / 2;
    const float handleX = (inBounds.right - inBounds.left) / 2 * kQuarterArcHandle;
    const float handleY = (inBounds.bottom - inBounds.top) / 2 * kQuarterArcHandle;
    const auto smooth = [](PointT<float> inAt, PointT<float> inIn, PointT<float> inOut) {
        MaskPoint point;
        point.mType = kMaskPointType_Smooth;
        point.mPosition = inAt;
        point.mInHandle = inIn;
        point.mOutHandle = inOut;
        return point;
    };
    MaskShape shape;
    shape.mType = kMaskShapeType_Ellipse;
    shape.mClosed = true;
    shape.mPoints = {
        smooth({centerX, inBounds.top}, {centerX - handleX, inBounds.top}, {centerX + handleX, inBounds.top}),
        smooth({inBounds.right, centerY}, {inBounds.right, centerY - handleY}, {inBounds.right, centerY + handleY}),
        smooth({centerX, inBounds.bottom}, {centerX + handleX, inBounds.bottom}, {centerX - handleX, inBounds.bottom}),
        smooth({inBounds.left, centerY}, {inBounds.left, centerY + handleY}, {inBounds.left, centerY - handleY}),
    };
    return shape;
}

bool MaskShape::UnFlatten(const void* inData, size_t inSize, MaskShape& outShape)
{
    if (inData == nullptr)
        return false;
    ByteReader reader(inData, inSize);
    // The order of the operands matters: the magic is consumed first and the version is read from
    // the bytes after it.
    if (!reader.Magic(kShapeMagic) || reader.U16() != kFormatVersion)
        return false;
    const uint16_t type = reader.U16();
    const uint32_t flags = reader.U32();
    const uint32_t count = reader.U32();
    // Unknown flag bits are refused, not dropped. The count is tested against the remaining bytes
    // before the resize below, so a damaged count cannot cause a huge allocation.
    if (!reader.Good() || !KnownShapeType(type) || (flags & ~kShapeFlag_Closed) != 0 ||
        !reader.Holds(count, kPointBytes))
        return false;
    MaskShape shape;
    shape.mType = static_cast<MaskShapeType>(type);
    shape.mClosed = (flags & kShapeFlag_Closed) != 0;
    shape.mPoints.resize(count);
    for (MaskPoint& point : shape.mPoints)
    {
        // Point type and point flags are kept as stored, without a range check, so values unknown
        // here survive a read and write.
        point.mType = static_cast<int32_t>(reader.U32());
        for (PointT<float>* coordinates : {&point.mPosition, &point.mInHandle, &point.mOutHandle})
        {
            coordinates->x = reader.F32();
            coordinates->y = reader.F32();
            if (!std::isfinite(coordinates->x) || !std::isfinite(coordinates->y))
                return false;
        }
        point.mFlags = reader.U32();
    }
    // Bytes left over after the last point mean the data is not exactly one shape.
    if (!reader.AtEnd())
        return false;
    outShape = std::move(shape);
    return true;
}

// The result is 16 bytes of header plus 32 per point, so an ellipse with its four points takes 144
// bytes.
MF::BinaryData MaskShape::Flatten() const
{
    ByteWriter writer;
    writer.Bytes(kShapeMagic.data(), kShapeMagic.size());
    writer.U16(kFormatVersion);
    writer.U16(mType);
    writer.U32(mClosed ? kShapeFlag_Closed : 0);
    writer.U32(static_cast<uint32_t>(mPoints.size()));
    for (const MaskPoint& point : mPoints)
    {
        writer.U32(static_cast<uint32_t>(point.mType));
        for (const PointT<float>& coordinates : {point.mPosition, point.mInHandle, point.mOutHandle})
        {
            writer.F32(coordinates.x);
            writer.F32(coordinates.y);
        }
        writer.U32(point.mFlags);
    }
    return writer.Finish();
}

bool MaskShape::AddIntermediatePoint(uint32_t inIndex, float inPosition)
{
    const std::optional<size_t> end = zumcore::graphics::SegmentEnd(mPoints.size(), mClosed, inIndex);
    if (!end)
        return false;
    const MaskPoint& from = mPoints[inIndex];
    const MaskPoint& to = mPoints[*end];
    // The new position is computed before the insertion, because inserting may move the vector's
    // storage and leave from and to dangling.
    const std::optional<PointT<float>> at =
        zumcore::graphics::CubicPointAt(from.mPosition, from.mOutHandle, to.mInHandle, to.mPosition, inPosition);
    if (!at)
        return false;
    mPoints.insert(mPoints.begin() + inIndex + 1, MaskPoint::Corner(*at));
    return true;
}

bool MaskShape::DeletePoint(uint32_t inIndex)
{
    if (inIndex >= mPoints.size())
        return false;
    // Later points move down by one index, so indexes held by a caller past this one no longer
    // name the same points. The shape type and the closed state stay as they were.
    mPoints.erase(mPoints.begin() + inIndex);
    return true;
}

// Changes the type word alone: the value is not checked against MaskPointType, and the handles
// keep their positions.
bool MaskShape::SetPointType(uint32_t inIndex, int32_t inType)
{
    if (inIndex >= mPoints.size())
        return false;
    mPoints[inIndex].mType = inType;
    return true;
}

} // namespace Mask

namespace {

constexpr std::array<char, 4> kContainerMagic{'V', 'M', 'P', 'S'};
constexpr uint16_t kContainerVersion = 1;

} // namespace

// Each early return leaves the defaults in place, no paths and mValid false. A well-formed
// container with a count of 0 is valid, so an empty path list alone does not signal damage.
MaskAdditionalPathWrapper::MaskAdditionalPathWrapper(const void* inData, size_t inSize)
{
    ZUM_CONTRACT(inData != nullptr && inSize != 0);
    zumcore::graphics::ByteReader reader(inData, inSize);
    if (!reader.Magic(kContainerMagic) || reader.U16() != kContainerVersion || reader.U16() != 0)
        return;
    const uint32_t count = reader.U32();
    // A path takes at least its 4-byte size word, which bounds the count before the reserve.
    if (!reader.Holds(count, sizeof(uint32_t)))
        return;
    std::vector<MF::BinaryData> paths;
    paths.reserve(count);
    const auto* bytes = static_cast<const uint8_t*>(inData);
    // The header is 4 + 4 + 4 = 12 bytes. Two paths of 10 and 5 bytes move the offset through 16,
    // 26, 30 and 35, which must equal inSize. The offset never passes inSize, so the subtractions
    // in the loop cannot wrap.
    size_t offset = 4 + 2 * sizeof(uint16_t) + sizeof(uint32_t);
    for (uint32_t index = 0; index < count; ++index)
    {
        // Each size is checked against what is left, so that no sum can wrap.
        if (inSize - offset < sizeof(uint32_t))
            return;
        zumcore::graphics::ByteReader sizeReader(bytes + offset, sizeof(uint32_t));
        const uint32_t size = sizeReader.U32();
        offset += sizeof(uint32_t);
        if (inSize - offset < size)
            return;
        paths.emplace_back(bytes + offset, size);
        offset += size;
    }
    if (offset != inSize)
        return;
    mPaths = std::move(paths);
    mValid = true;
}

// Valid even for an empty list, unlike a wrapper whose bytes were refused.
MaskAdditionalPathWrapper MaskAdditionalPathWrapper::FromPaths(const std::vector<MF::BinaryData>& inPaths)
{
    MaskAdditionalPathWrapper wrapper;
    wrapper.mPaths = inPaths;
    wrapper.mValid = true;
    return wrapper;
}

std::optional<MF::BinaryData> MaskAdditionalPathWrapper::GetNthAdditionalPath(size_t inIndex) const
{
    if (inIndex >= mPaths.size())
        return std::nullopt;
    return mPaths[inIndex];
}

// The replacement may have a different length, since sizes are written afresh when the container
// is flattened.
bool MaskAdditionalPathWrapper::UpdatePath(const MF::BinaryData& inPath, size_t inIndex)
{
    if (inIndex >= mPaths.size())
        return false;
    mPaths[inIndex] = inPath;
    return true;
}

MF::BinaryData MaskAdditionalPathWrapper::GetFlattenedAdditionalPathsData() const
{
    zumcore::graphics::ByteWriter writer;
    writer.Bytes(kContainerMagic.data(), kContainerMagic.size());
    writer.U16(kContainerVersion);
    writer.U16(0);
    writer.U32(static_cast<uint32_t>(mPaths.size()));
    for (const MF::BinaryData& path : mPaths)
    {
        writer.U32(static_cast<uint32_t>(path.GetSize()));
        writer.Bytes(path.GetData(), path.GetSize());
    }
    return writer.Finish();
}
