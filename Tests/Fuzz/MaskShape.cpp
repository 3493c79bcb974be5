// The bytes of mask and shape paths that effects keep in binary parameters and that the masking suite and the
// on-monitor tools edit. A reader refuses what is not whole; what it takes must survive the edits the tools
// make, and write out as bytes that read back to the same bytes. The same bytes, as the path parameter of a live
// mask and shape effect, go through every masking suite function a plug-in calls: what the edits leave in the
// project must read again.

#include "Platform/Graphics/MaskShape.h"
#include "Platform/Graphics/ShapePath.h"
#include "Platform/Graphics/ShapePathEdit.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/Suites/MaskingSuite.h"
#include "Tests/Fuzz/LiveEffect.h"

#include <cstdlib>

namespace {

constexpr uint32_t kPathParam = 1;
constexpr uint32_t kActiveParam = 2;
constexpr int64_t kLater = zummediatypes::kTicksPerSecond;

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

/// Every masking suite call on the path, as one command's edits, then applied as the instance applies them.
void CallMaskingSuite(FuzzSupport::LiveEffect& ioEffect, int32_t inPathIndex, KX_Boolean inSkip)
{
    const KX_MaskingSuite1& suite = ML::kMaskingSuite1;
    const KX_ProgressInfo ref = ioEffect.Ref();
    const int64_t time = kLater;
    ML::MultiCompoundAction pending;
    ioEffect.Effect().SetCompoundAction(&pending);
    const KX_Err results[] = {
        suite.add_mask_point_at_point_index(ref, kPathParam, inPathIndex, 0, 0.5f, inSkip, &time),
        suite.add_mask_point_at_point_index(ref, kPathParam, inPathIndex, UINT32_MAX, 0.5f, inSkip, &time),
        suite.delete_mask_point_at_point_index(ref, kPathParam, inPathIndex, 1, inSkip, &time),
        suite.add_mask_point(ref, kPathParam, inPathIndex, 3.0f, 4.0f, inSkip, &time),
        suite.close_mask_shape(ref, kPathParam, inPathIndex, inSkip, &time),
        suite.convert_ellipse_to_polygon(ref, kPathParam, inPathIndex),
        suite.update_mask_active_path_index(ref, kActiveParam, uint32_t(inPathIndex)),
        // Not the path: a numeric parameter and one past the end.
        suite.add_mask_point(ref, kActiveParam, inPathIndex, 1.0f, 1.0f, inSkip, &time),
        suite.close_mask_shape(ref, kActiveParam + 1, inPathIndex, inSkip, &time),
    };
    ioEffect.Effect().SetCompoundAction(nullptr);
    for (const KX_Err result : results)
        if (result == KX_Err_BAD_ARGUMENT)
            std::abort(); // a live instance, with every time given
    ioEffect.Execute(BE::Ref<BE::IAction>(pending.GetCombinedCompoundAction()));
}

/// Whether a value the edits left reads as what they wrote: a mask path or one path of a container, or on a
/// shape effect also a shape path (the polygon conversion works on any effect's mask path).
bool ReadsAgain(const MF::BinaryData& inValue, bool inShape, int32_t inPathIndex)
{
    if (inShape && BE::ShapePathEdit::Create(inValue.GetData(), inValue.GetSize()))
        return true;
    Mask::MaskShape shape;
    if (inPathIndex < 0)
        return Mask::MaskShape::UnFlatten(inValue.GetData(), inValue.GetSize(), shape);
    if (inValue.GetSize() == 0)
        return false;
    const MaskAdditionalPathWrapper paths(inValue.GetData(), inValue.GetSize());
    const std::optional<MF::BinaryData> path =
        paths.IsValid() ? paths.GetNthAdditionalPath(size_t(inPathIndex)) : std::nullopt;
    return path && Mask::MaskShape::UnFlatten(path->GetData(), path->GetSize(), shape);
}

void EditThroughSuite(const MF::BinaryData& inBytes)
{
    static FuzzSupport::LiveEffect sMask(
        ML::kMatchnameMask.View(), {BE::ParamSpec::Of(u"Paths", MF::BinaryData()), BE::ParamSpec::Of(u"Active", 0.0)});
    static FuzzSupport::LiveEffect sShape(ML::kMatchnameShape.View(), {BE::ParamSpec::Of(u"Shape", MF::BinaryData())});
    const std::vector<int64_t> animated = {0, kLater};
    for (const bool shape : {false, true})
        for (const std::vector<int64_t>& times : {std::vector<int64_t>(), animated})
            for (const int32_t pathIndex : {-1, 0, 1})
            {
                FuzzSupport::LiveEffect& effect = shape ? sShape : sMask;
                effect.SetBinaryValue(0, inBytes, times);
                CallMaskingSuite(effect, pathIndex, KX_Boolean(pathIndex == 0));
                for (const int64_t time : animated)
                {
                    const MF::BinaryData value = effect.BinaryValue(0, time);
                    if (!(value == inBytes) && !ReadsAgain(value, shape, pathIndex))
                        std::abort(); // an edit stored what does not read
                }
            }
    FuzzSupport::LiveEffect::RunMainThread();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const MF::BinaryData bytes(inData, inSize);
    ReadOne(bytes);
    EditThroughSuite(bytes);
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
