#pragma once
// The effective path of the Auto Reframe effect: the generated path, the user's path and static offset, and the
// Adjust Framing checkbox combined into Position, and the scale height brought up to date. Every edit goes into
// one compound action run without undo.

#include "Platform/Base/Allocator.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"

#include <set>

namespace ML::AutoReframe {

/// Orders keyframes by time alone, so that a set keeps one keyframe per time.
struct KeyframeTimeLess
{
    bool operator()(const PositionKeyframe& inA, const PositionKeyframe& inB) const
    {
        return inA.GetTime() < inB.GetTime();
    }
};
using PositionKeyframeSet =
    std::set<PositionKeyframe, KeyframeTimeLess, zumcore::allocator::STLAllocator<PositionKeyframe>>;

/// A range of one coordinate, minimum then maximum; the minimum may lie above the maximum.
struct PositionRange
{
    float mMin = 0.0f;
    float mMax = 0.0f;
};

/// Rewrites Position from the generated and user paths and refreshes the scale height; inNotify is handed to the
/// executor. A track item without the effect throws the null-pointer exception, having changed nothing.
/// [any thread; takes the upgrade lock]
void UpdatePositionKeyframes(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem, bool inNotify);

/// The centre positions at which the clip, at the generated scale, still covers the frame; false, with both
/// ranges at (-0.5, 1.5), when the clip, sequence or scale is missing or the frame has no area. [any thread]
bool GetAllowedPositionRange(const zumcore::classref::InterfaceRef<BE::IComponent>& inComponent,
                             const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                             PositionRange& outXRange, PositionRange& outYRange);

/// Adds every user keyframe to outMerged, and each generated keyframe that lies more than inInterval ticks from
/// the user keyframes the time-ordered walk meets; the first keyframe at a time wins. Both inputs are in time
/// order. One walk over both, with an insert each that needs no search for the generated ones. [any thread]
void MergeKeyframes(const PositionKeyframes& inGenerated, const PositionKeyframes& inUser,
                    zummediatypes::TickTime inInterval, PositionKeyframeSet& outMerged);

/// The interval around a user keyframe within which generated keyframes give way, from the debug setting
/// "AutoReframe.AdjustFramingInterval" in seconds (1.5 when absent); read again only when the settings change.
/// [any thread]
zummediatypes::TickTime GetAdjustFramingInterval();

} // namespace ML::AutoReframe
