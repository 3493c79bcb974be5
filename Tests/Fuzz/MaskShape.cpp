// The bytes of mask and shape paths that effects keep in binary parameters and that the masking suite and the
// on-monitor tools edit. A reader refuses what is not whole; what it takes must survive the edits the tools
// make, and write out as bytes that read back to the same bytes.

#include "Platform/Graphics/MaskShape.h"
#include "Platform/Graphics/ShapePath.h"
#include "Platform/Graphics/ShapePathEdit.h"

#include <cstdlib>

namespace {

/// Flattens, reads back and flattens again: the two stored forms must be equal. Bytes, not shapes, are
/// compared, since a NaN coordinate equals nothing.
void RoundTrip(const Mask::MaskShape& inShape)
{
    const MF::BinaryData stored = inShape.Flatten();
    Mask::MaskShape again;
    if (!Mask::MaskShape::UnFlatten(stored.GetData(), stored.GetSize(), again) || !(again.Flatten() == stored))
        std::abort();
}

void EditMask(Mask::MaskShape inShape)
{
    RoundTrip(inShape);
    const uint32_t count = uint32_t(inShape.GetPoints().size());
    for (uint32_t index = 0; index <= count && index < 4; ++index)
    {
        static_cast<void>(inShape.AddIntermediatePoint(index, 0.5f));
        static_cast<void>(inShape.SetPointType(index, Mask::kMaskPointType_Smooth));
    }
    static_cast<void>(inShape.AddIntermediatePoint(count + 8, 0.5f));
    static_cast<void>(inShape.DeletePoint(0));
    static_cast<void>(inShape.DeletePoint(uint32_t(inShape.GetPoints().size())));
    inShape.CloseShape();
    inShape.ChangeShapeTypeToPolygon();
    RoundTrip(inShape);
}

void EditPath(const MF::BinaryData& inPath)
{
    std::optional<BE::ShapePathEdit> edit = BE::ShapePathEdit::Create(inPath.GetData(), inPath.GetSize());
    if (!edit)
        return;
    const uint32_t count = uint32_t(edit->GetPointCount());
    for (uint32_t index = 0; index <= count && index < 4; ++index)
        static_cast<void>(edit->AddIntermediatePoint(index, 0.25f));
    static_cast<void>(edit->DeletePoint(0));
    static_cast<void>(edit->DeletePoint(uint32_t(edit->GetPointCount())));
    edit->AddLinePoint({1.0f, 2.0f});
    edit->SetClosed(!edit->IsClosed());
    const MF::BinaryData stored = edit->GetBinaryData();
    const std::optional<BE::ShapePathEdit> again = BE::ShapePathEdit::Create(stored.GetData(), stored.GetSize());
    if (!again || !(again->GetBinaryData() == stored))
        std::abort();
}

void ReadShapeLayer(const MF::BinaryData& inBytes)
{
    if (const auto path = BE::ShapePath::Create(inBytes.GetData(), inBytes.GetSize()))
        static_cast<void>(path->GetBounds());
    if (const auto style = BE::ShapeStyle::Create(inBytes.GetData(), inBytes.GetSize()))
        static_cast<void>(style->GetCombinedStrokeWidth());
}

void ReadOne(const MF::BinaryData& inBytes)
{
    ReadShapeLayer(inBytes);
    Mask::MaskShape shape;
    if (Mask::MaskShape::UnFlatten(inBytes.GetData(), inBytes.GetSize(), shape))
        EditMask(shape);
    EditPath(inBytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const MF::BinaryData bytes(inData, inSize);
    ReadOne(bytes);
    if (inSize == 0)
        return 0; // no container: the wrapper's input contract
    MaskAdditionalPathWrapper paths(inData, inSize);
    if (!paths.IsValid())
        return 0;
    for (size_t index = 0; index <= paths.GetPathCount(); ++index)
        if (const std::optional<MF::BinaryData> path = paths.GetNthAdditionalPath(index))
        {
            ReadOne(*path);
            static_cast<void>(paths.UpdatePath(Mask::MaskShape().Flatten(), index));
        }
    const MF::BinaryData stored = paths.GetFlattenedAdditionalPathsData();
    const MaskAdditionalPathWrapper again(stored.GetData(), stored.GetSize());
    if (!again.IsValid() || !(again.GetFlattenedAdditionalPathsData() == stored))
        std::abort();
    return 0;
}
