#pragma once
// How far a rolling graphic's content moves: the union of its layers' boxes at the start and at the end of the
// item, the offsets that push it below the frame at the start and above it at the end, and the eased progress
// between them. Shared by the roll record the transform is built from and by the offsets the host asks for, so
// that both agree.

#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Graphics/GraphicsBox.h"
#include "Platform/Graphics/GraphicsTransform.h"

#include <cstdint>
#include <optional>

namespace ML::GraphicsFilterUtils {

/// The union of the boxes of one measurement. The first box is taken as it is, whatever its size; after it an
/// empty box gives way to the next one, and empty boxes add nothing.
class ContentBox
{
public:
    void Merge(const zumcore::geom::BoxT<int32_t>& inBox);
    bool HasBox() const { return mHasBox; }
    const zumcore::geom::BoxT<int32_t>& GetBox() const { return mBox; }

private:
    bool mHasBox = false;
    zumcore::geom::BoxT<int32_t> mBox{};
};

/// Vertical offsets of the content, in frame pixels, at the roll's start and end.
struct RollOffsets
{
    int32_t start = 0;
    int32_t end = 0;
};

/// The offsets for content measured as inStart and inEnd in the frame inFrame. Content that is not to end off
/// screen stops where its bottom meets the frame's bottom, and never moves down on its way.
RollOffsets ComputeRollOffsets(const BE::GraphicsRollSettings& inSettings, const zumcore::geom::BoxT<int32_t>& inFrame,
                               const zumcore::geom::BoxT<int32_t>& inStart, const zumcore::geom::BoxT<int32_t>& inEnd);

/// The roll's progress (0 to 1) at inTime, a time from the item's start, for an item lasting inDuration at the
/// sequence's inFrameRate: linear from the pre-roll to one frame before the post-roll, or eased when the eases
/// fit into that span; inOverride, when the chain sets the progress itself.
double ComputeRollProgress(zummediatypes::TickTime inTime, zummediatypes::TickTime inDuration,
                           zummediatypes::FrameRate inFrameRate, const BE::GraphicsRollSettings& inSettings,
                           std::optional<float> inOverride);

/// The offset at a progress, truncated toward zero.
int32_t RollOffsetAt(const RollOffsets& inOffsets, double inProgress);

} // namespace ML::GraphicsFilterUtils
