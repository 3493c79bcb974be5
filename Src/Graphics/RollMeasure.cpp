/*
 * Turns measured content boxes and roll settings into a vertical offset. Boxes merged in a
 * ContentBox give ComputeRollOffsets its start and end positions, ComputeRollProgress turns a time
 * into a fraction, and RollOffsetAt blends the two positions by it.
 */
#include "Src/Graphics/RollMeasure.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Graphics/BezierUtils.h"

#include <algorithm>

namespace ML::GraphicsFilterUtils {

namespace {

using zumcore::geom::BoxT;
using zummediatypes::TickTime;

bool IsEmptyBox(const BoxT<int32_t>& inBox)
{
    return inBox.width < 1 || inBox.height < 1;
}

BoxT<int32_t> Union(const BoxT<int32_t>& inA, const BoxT<int32_t>& inB)
{
    const int32_t left = std::min(inA.x, inB.x);
    const int32_t top = std::min(inA.y, inB.y);
    const int32_t right = std::max(inA.x + inA.width, inB.x + inB.width);
    const int32_t bottom = std::max(inA.y + inA.height, inB.y + inB.height);
    return {left, top, right - left, bottom - top};
}

// Needs easedIn to lie before easingOut; ComputeRollProgress ensures this by coming here only when
// both eases together are shorter than the moving span.
double EasedProgress(TickTime inTime, TickTime inDuration, const BE::GraphicsRollSettings& inSettings)
{
    const TickTime moveStart = inSettings.preRoll;
    const TickTime moveEnd = inDuration - inSettings.postRoll;
    if (inTime <= moveStart)
        return 0.0;
    if (inTime >= moveEnd)
        return 1.0;
    const TickTime easedIn = inSettings.preRoll + inSettings.easeIn;
    const TickTime easingOut = inDuration - (inSettings.postRoll + inSettings.easeOut);
    const double u = MF::BezierUtils::GetBezierTValue(inTime, moveStart, easedIn, easingOut, moveEnd);
    return MF::BezierCore::GetBezierValue(u, 0.0, 0.0, 1.0, 1.0);
}

} // namespace

void ContentBox::Merge(const BoxT<int32_t>& inBox)
{
    if (!mHasBox)
    {
        mHasBox = true;
        mBox = inBox;
    }
    else if (IsEmptyBox(mBox))
    {
        // An empty box must not stay in the union: one at (0, 0) would stretch it to that corner.
        mBox = inBox;
    }
    else if (!IsEmptyBox(inBox))
    {
        mBox = Union(mBox, inBox);
    }
}

RollOffsets ComputeRollOffsets(const BE::GraphicsRollSettings& inSettings, const BoxT<int32_t>& inFrame,
                               const BoxT<int32_t>& inStart, const BoxT<int32_t>& inEnd)
{
    RollOffsets offsets;
    // In a frame 1080 high, content at y 400 starts at 680, which puts its top at 1080, just below
    // the frame.
    offsets.start = inSettings.startOffScreen ? inFrame.height - inStart.y : 0;
    if (inSettings.endOffScreen)
    {
        offsets.end = inFrame.y - inEnd.y - inEnd.height;
    }
    else
    {
        const int32_t bottomGap = inFrame.height - inEnd.y - inEnd.height;
        // Content ending at y 600 leaves a gap of 480. After a start of 680 the end is 480; after
        // a start of 0 that would be a move down, so the end is 0.
        offsets.end = bottomGap > offsets.start ? 0 : bottomGap;
    }
    return offsets;
}

double ComputeRollProgress(TickTime inTime, TickTime inDuration, zummediatypes::FrameRate inFrameRate,
                           const BE::GraphicsRollSettings& inSettings, std::optional<float> inOverride)
{
    // The content arrives on the last frame before the post-roll, not one frame
    // after it.
    const TickTime moving = (inDuration - inSettings.preRoll - inSettings.postRoll).AddFrames(-1, inFrameRate);
    double progress = 0.0;
    if (inOverride)
    {
        progress = *inOverride;
    }
    else if ((inSettings.easeIn == TickTime() && inSettings.easeOut == TickTime()) ||
             !(inSettings.easeIn + inSettings.easeOut < moving))
    {
        // With 100 frames, 10 of them pre-roll and 10 post-roll, moving is 79 frames and frame 89
        // gives (89 - 10) / 79 = 1. A span of zero or less is not divided by and leaves the
        // progress at 0.
        if (moving > TickTime())
            progress = (inTime - inSettings.preRoll) / moving;
    }
    else
    {
        progress = EasedProgress(inTime, inDuration, inSettings);
    }
    // An override from outside may be anything; NaN counts as not started.
    return progress > 0.0 ? std::min(progress, 1.0) : 0.0;
}

int32_t RollOffsetAt(const RollOffsets& inOffsets, double inProgress)
{
    // Subtracting as double keeps far-apart offsets from overflowing int32_t. From 680 to -600, a
    // progress of 0.5 gives 40.
    return zumcore::utility::FloatToInt<int32_t>((static_cast<double>(inOffsets.end) - inOffsets.start) * inProgress +
                                                 inOffsets.start);
}

} // namespace ML::GraphicsFilterUtils
