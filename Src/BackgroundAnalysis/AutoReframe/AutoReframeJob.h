#pragma once
// One reframing analysis of a track item: writes the fill scale, asks the provider where to crop the scaled clip
// over time, turns the crops into Position offsets from the frame centre, completes the usage record and hands
// keyframes and scale to the tracker. Every callback it hands out holds it only weakly, so a job the tracker
// has let go of delivers nothing.

#include "API/Inc/Filter/AnalysisProviders.h"
#include "Src/BackgroundAnalysis/AnalysisJob.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeAnalytics.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeWriters.h"

#include <functional>

namespace ML::AutoReframe {

/// The square-pixel frame size of the track item's video clip; (0, 0) without one. [any thread]
FrameSize GetClipFrameSize(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
/// The square-pixel size of a frame of that rectangle and pixel aspect. [any thread]
FrameSize GetSequenceFrameSize(const zumcore::geom::RectT<int32_t>& inFrameRect,
                               const zummediatypes::PixelAspectRatio& inPixelAspectRatio);
/// The scale at which the clip covers the frame, one side matching. [any thread]
float GetFillScale(FrameSize inClipSize, FrameSize inSequenceSize);
/// Whether the clip's aspect is at least the frame's. [any thread]
bool IsClipWiderThanSequence(FrameSize inClipSize, FrameSize inSequenceSize);

class AutoReframeAnalysisJob final : public BackgroundAnalysis::AnalysisJob
{
public:
    using ProgressCallback = std::function<void(float)>;
    using ResultCallback = std::function<void(PositionKeyframes, float)>;

    /// Measures clip and frame and works out the scale; made under the project's read lock. [tracker]
    AutoReframeAnalysisJob(zumcore::classref::InterfaceRef<BE::ISequence> inSequence,
                           zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem,
                           std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor,
                           const MotionPresetValues& inPreset, const ScopedAnalytics& inAnalytics,
                           ProgressCallback inProgress, ResultCallback inResult);
    ~AutoReframeAnalysisJob() override;

    /// Without a provider does nothing at all; otherwise writes the scale and either delivers an empty path at
    /// once (the clip fits) or asks the provider. [tracker, no locks held]
    void Start() override;
    /// No progress or result is delivered after this, except by a build already under way. [any thread]
    void Cancel() override;

    /// Whether the clip at inScale overflows the frame by half a pixel or more. [any thread]
    static bool IsReframeNeeded(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                                FrameSize inClipSize, FrameSize inSequenceSize, float inScale);
    /// The keyframes of the provider's crops, in clip time; the usage record is sent and the result queued.
    void BuildPositionKeyframes(const CropRectangles& inCrops, float inScale);

    FrameSize GetClipSize() const { return mClipSize; }
    FrameSize GetSequenceSize() const { return mSequenceSize; }
    float GetScale() const { return mScale; }

private:
    void CallProgressCallback(float inProgress);

    const ProgressCallback mProgress;
    const ResultCallback mResult;
    const MotionPresetValues mPreset;
    const FrameSize mClipSize;
    const FrameSize mSequenceSize;
    const float mScale;
    const int64_t mStartTime;
    ScopedAnalytics mAnalytics;
};

} // namespace ML::AutoReframe
