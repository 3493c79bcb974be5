#include "Platform/Frames/TopDownView.h"

#include "Platform/Frames/FrameRows.h"

namespace VF {

TopDownView ViewTopDown(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType,
                        int32_t inFieldIndex)
{
    if (!inFrame)
        return {};
    zumcore::classref::InterfaceRef<IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    const MF::FrameRect bounds = inFrame->GetBounds();
    if (!memory || !rows || bounds.IsEmpty())
        return {};
    const int32_t height = bounds.Height();
    FieldRows span{0, height};
    int32_t step = 1;
    if (inOneField)
    {
        span = FieldRowsOf(FieldOfIndex(inFieldType, inFieldIndex == 0 ? 0 : 1), height);
        step = 2;
    }
    if (span.count == 0)
        return {};
    const int32_t topRow = span.first + step * (span.count - 1);
    return {memory->GetPixels() + static_cast<intptr_t>(topRow) * rows->GetRowBytes(), -step * rows->GetRowBytes(),
            bounds.Width(), span.count};
}

} // namespace VF
