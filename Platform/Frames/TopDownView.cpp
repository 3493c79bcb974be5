/*
 * Turns a frame's bottom-up memory into a view with a negative row distance. The view holds no
 * reference, so the caller must keep the frame alive while using it.
 */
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
    const TopDownRows span = inOneField
                                 ? TopDownRowsOfField(FieldOfIndex(inFieldType, inFieldIndex == 0 ? 0 : 1), height)
                                 : TopDownRowsOfFrame(height);
    if (span.count == 0)
        return {};
    // In a frame 4 rows high, the whole view starts at memory row 3 and steps by -1; the upper
    // field also starts at row 3, steps by -2 and has 2 rows.
    return {memory->GetPixels() + static_cast<intptr_t>(span.top) * rows->GetRowBytes(),
            span.step * rows->GetRowBytes(), bounds.Width(), span.count};
}

} // namespace VF
