// Mask shapes, mask path containers and shape path edits: what they write reads back the same, damaged bytes
// are refused without reading past them, and edits at indexes that name nothing change nothing.

#include "Platform/Graphics/MaskShape.h"
#include "Platform/Graphics/ShapePathEdit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using zumcore::geom::PointT;

// Leaves the outline open, which the index tests rely on: its points are 0 to 2, and point 2
// starts no segment until CloseShape is called.
Mask::MaskShape Triangle()
{
    Mask::MaskShape shape;
    shape.AddPoint(Mask::MaskPoint::Corner({0, 0}));
    shape.AddPoint(Mask::MaskPoint::Corner({10, 0}));
    shape.AddPoint(Mask::MaskPoint::Corner({10, 10}));
    return shape;
}

// Copies the data into a vector so a test can cut or overwrite it. The braces hold two pointers,
// which cannot convert to bytes, so they select the iterator range constructor and not a list of
// two elements.
std::vector<uint8_t> Bytes(const MF::BinaryData& inData)
{
    return {inData.GetData(), inData.GetData() + inData.GetSize()};
}

// Overwrites four bytes in place, lowest byte first: 0xFFFFFFF0 is stored as F0 FF FF FF. The
// caller must make sure that inOffset + 4 lies within the vector, as nothing here checks it.
void PutU32(std::vector<uint8_t>& ioBytes, size_t inOffset, uint32_t inValue)
{
    for (size_t i = 0; i < 4; ++i)
        ioBytes[inOffset + i] = static_cast<uint8_t>(inValue >> (8 * i));
}

// Where the header fields of a flattened shape lie.
constexpr size_t kShapeTypeOffset = 6;
constexpr size_t kShapeFlagsOffset = 8;
constexpr size_t kShapeCountOffset = 12;
constexpr size_t kFirstPointOffset = 16;
// From here the offsets belong to the path container, not to a single shape, so 8 is the count
// here but the flags above.
constexpr size_t kContainerCountOffset = 8;
constexpr size_t kFirstPathSizeOffset = 12;

TEST(MaskShape, ReadsBackWhatItWrites)
{
    // The loop takes each shape by value because it edits it. The default shape has no point 0, so
    // the result of SetPointType is left unchecked.
    for (Mask::MaskShape shape : {Mask::MaskShape(), Triangle(), Mask::MaskShape::Ellipse({0, 0, 20, 10})})
    {
        shape.SetPointType(0, Mask::kMaskPointType_Smooth);
        const MF::BinaryData flat = shape.Flatten();
        Mask::MaskShape read;
        ASSERT_TRUE(Mask::MaskShape::UnFlatten(flat.GetData(), flat.GetSize(), read));
        EXPECT_EQ(read, shape);
    }
    const Mask::MaskShape ellipse = Mask::MaskShape::Ellipse({0, 0, 20, 10});
    EXPECT_EQ(ellipse.GetShapeType(), Mask::kMaskShapeType_Ellipse);
    EXPECT_TRUE(ellipse.IsClosed());
    ASSERT_EQ(ellipse.GetPoints().size(), 4u);
    // Point 1 is the middle of the right edge: x is 20, and y is halfway between 0 and 10.
    EXPECT_EQ(ellipse.GetPoints()[1].mPosition, (PointT<float>{20, 5}));
}

TEST(MaskShape, RefusesDamagedBytesWithoutReadingPastThem)
{
    const std::vector<uint8_t> good = Bytes(Triangle().Flatten());
    Mask::MaskShape read = Triangle();
    // Closing the shape makes it differ from the open triangle in the good bytes, so a refused
    // read that stored its result anyway would show in the last comparison.
    read.CloseShape();
    const Mask::MaskShape before = read;
    // Every cut is refused; the copy on the heap has exactly the cut's length, so a read past it would show.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_FALSE(Mask::MaskShape::UnFlatten(cut.data(), cut.size(), read)) << length;
    }
    struct Damage
    {
        const char* mWhat;
        size_t mOffset;
        uint32_t mValue;
    };
    // The bits are copied with memcpy, since a cast would convert the value instead of keeping its
    // representation.
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    uint32_t nanBits = 0;
    std::memcpy(&nanBits, &notANumber, sizeof nanBits);
    for (const Damage& damage :
         {Damage{"count far past the bytes", kShapeCountOffset, 0xFFFFFFFFu},
          Damage{"one point more than there is", kShapeCountOffset, 4}, Damage{"unknown flags", kShapeFlagsOffset, 6},
          Damage{"not a number", kFirstPointOffset + 4, nanBits}})
    {
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, damage.mOffset, damage.mValue);
        EXPECT_FALSE(Mask::MaskShape::UnFlatten(bytes.data(), bytes.size(), read)) << damage.mWhat;
    }
    std::vector<uint8_t> unknownType = good;
    // Only one byte is changed. PutU32 at offset 6 would cover bytes 6 to 9 and so spill into the
    // flags at 8, and the refusal could then have another cause.
    unknownType[kShapeTypeOffset] = 9;
    EXPECT_FALSE(Mask::MaskShape::UnFlatten(unknownType.data(), unknownType.size(), read));
    std::vector<uint8_t> trailing = good;
    // One extra byte is enough for a refusal: the length has to match the content exactly, not
    // merely suffice.
    trailing.push_back(0);
    EXPECT_FALSE(Mask::MaskShape::UnFlatten(trailing.data(), trailing.size(), read));
    EXPECT_FALSE(Mask::MaskShape::UnFlatten(nullptr, 0, read));
    EXPECT_EQ(read, before) << "a refused read leaves the shape alone";
}

TEST(MaskShape, EditsAtIndexesThatNameNothingChangeNothing)
{
    Mask::MaskShape open = Triangle();
    // Halfway from (0, 0) to (10, 0) gives (5, 0). It goes in at index 1, which moves the later
    // points up, so the last one is now point 3.
    EXPECT_TRUE(open.AddIntermediatePoint(0, 0.5f));
    ASSERT_EQ(open.GetPoints().size(), 4u);
    EXPECT_EQ(open.GetPoints()[1].mPosition, (PointT<float>{5, 0}));
    EXPECT_EQ(open.GetPoints()[1].mType, Mask::kMaskPointType_Corner);
    // The last point of an open outline starts no segment; a closed one's runs back to the first.
    EXPECT_FALSE(open.AddIntermediatePoint(3, 0.5f));
    EXPECT_FALSE(open.AddIntermediatePoint(0, std::numeric_limits<float>::quiet_NaN()));
    open.CloseShape();
    // Segment 3 now runs from (10, 10) back to (0, 0). Position 2 is treated as 1, so the new
    // point 4 lands on the first point.
    EXPECT_TRUE(open.AddIntermediatePoint(3, 2.0f)) << "positions past the end clamp to it";
    EXPECT_EQ(open.GetPoints()[4].mPosition, (PointT<float>{0, 0}));

    Mask::MaskShape shape = Triangle();
    const Mask::MaskShape before = shape;
    EXPECT_FALSE(shape.DeletePoint(3));
    EXPECT_FALSE(shape.SetPointType(3, Mask::kMaskPointType_Smooth));
    EXPECT_EQ(shape, before);
    EXPECT_TRUE(shape.DeletePoint(1));
    EXPECT_EQ(shape.GetPoints().size(), 2u);
}

TEST(MaskAdditionalPaths, ReadBackAndRefuseDamagedContainers)
{
    const MF::BinaryData first = Triangle().Flatten();
    const MF::BinaryData second = Mask::MaskShape::Ellipse({0, 0, 4, 4}).Flatten();
    const MF::BinaryData flat = MaskAdditionalPathWrapper::FromPaths({first, second}).GetFlattenedAdditionalPathsData();

    MaskAdditionalPathWrapper read(flat.GetData(), flat.GetSize());
    ASSERT_TRUE(read.IsValid());
    ASSERT_EQ(read.GetPathCount(), 2u);
    EXPECT_EQ(read.GetNthAdditionalPath(1), second);
    EXPECT_FALSE(read.GetNthAdditionalPath(2));
    // Two paths have indexes 0 and 1, so an update at 2 is refused and does not append.
    EXPECT_FALSE(read.UpdatePath(first, 2));
    EXPECT_TRUE(read.UpdatePath(first, 1));
    const MF::BinaryData updated = read.GetFlattenedAdditionalPathsData();
    // A three-point path has replaced a four-point one, and the container must still read back
    // after being written again.
    EXPECT_EQ(MaskAdditionalPathWrapper(updated.GetData(), updated.GetSize()).GetNthAdditionalPath(1), first);

    const std::vector<uint8_t> good = Bytes(flat);
    // Starts at 1, so nothing is claimed here about a container of zero bytes.
    for (size_t length = 1; length < good.size(); ++length)
    {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(length));
        EXPECT_FALSE(MaskAdditionalPathWrapper(cut.data(), cut.size()).IsValid()) << length;
    }
    // Sizes and counts that would wrap an offset, or promise more than there is.
    for (const auto& [offset, value] :
         {std::pair{kFirstPathSizeOffset, 0xFFFFFFFFu}, std::pair{kFirstPathSizeOffset, 0xFFFFFFF0u},
          std::pair{kContainerCountOffset, 0xFFFFFFFFu}, std::pair{kContainerCountOffset, 3u}})
    {
        // For example, a first size of 0xFFFFFFF0 added to 16, the offset just after the size
        // field, wraps to 0 in 32 bits and could pass a careless bounds check.
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, offset, value);
        const MaskAdditionalPathWrapper damaged(bytes.data(), bytes.size());
        EXPECT_FALSE(damaged.IsValid()) << offset << " " << value;
        // A refused container reports no paths, so a loop over its count does nothing.
        EXPECT_EQ(damaged.GetPathCount(), 0u);
    }
}

TEST(ShapePathEdit, EditsAPathAndWritesItBack)
{
    const std::vector<BE::ShapePath::Vertex> vertices = {{{0, 0}, {}, {}}, {{10, 0}, {}, {}}, {{10, 10}, {}, {}}};
    const MF::BinaryData flat = BE::ShapePath::Flatten(vertices, true);
    std::optional<BE::ShapePathEdit> path = BE::ShapePathEdit::Create(flat.GetData(), flat.GetSize());
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->IsClosed());
    path->AddLinePoint({0, 10});
    // The added point (0, 10) is vertex 3, so its segment leads to (0, 0). The midpoint (0, 5)
    // becomes vertex 4, and index 5 is the first that names nothing.
    EXPECT_TRUE(path->AddIntermediatePoint(3, 0.5f)) << "the closing segment, back to the first vertex";
    EXPECT_FALSE(path->AddIntermediatePoint(5, 0.5f));
    EXPECT_FALSE(path->DeletePoint(5));
    ASSERT_EQ(path->GetPointCount(), 5u);
    EXPECT_EQ(path->GetVertices()[4].anchor, (PointT<float>{0, 5}));
    // Removing (0, 0) makes (10, 0) the first of four vertices, which is what the written bytes
    // must show below.
    EXPECT_TRUE(path->DeletePoint(0));
    path->SetClosed(false);

    const MF::BinaryData written = path->GetBinaryData();
    const std::shared_ptr<const BE::ShapePath> read = BE::ShapePath::Create(written.GetData(), written.GetSize());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->IsClosed());
    ASSERT_EQ(read->GetVertices().size(), 4u);
    EXPECT_EQ(read->GetVertices()[0].anchor, (PointT<float>{10, 0}));

    // A curved segment is split on its curve, not on its chord.
    const std::vector<BE::ShapePath::Vertex> arc = {{{0, 0}, {}, {0, 8}}, {{8, 0}, {0, 8}, {}}};
    const MF::BinaryData arcFlat = BE::ShapePath::Flatten(arc, false);
    std::optional<BE::ShapePathEdit> curved = BE::ShapePathEdit::Create(arcFlat.GetData(), arcFlat.GetSize());
    ASSERT_TRUE(curved);
    ASSERT_TRUE(curved->AddIntermediatePoint(0, 0.5f));
    EXPECT_EQ(curved->GetVertices()[1].anchor, (PointT<float>{4, 6}));

    const uint8_t garbage[] = {1, 2, 3};
    EXPECT_FALSE(BE::ShapePathEdit::Create(garbage, sizeof garbage));
    // Each Flatten call makes its own temporary, and both live until the whole expression ends.
    // Pointer and size fit together because Triangle gives the same shape each time.
    EXPECT_FALSE(BE::ShapePathEdit::Create(Triangle().Flatten().GetData(), Triangle().Flatten().GetSize()))
        << "a mask is no shape path";
}

} // namespace
