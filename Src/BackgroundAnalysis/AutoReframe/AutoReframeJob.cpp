/*
 * Scales a clip to fill the sequence frame, has a provider find the crop rectangles over time, and
 * turns those into position keyframes. Start writes the scale, then either delivers an empty path
 * at once or asks the provider and keeps the continuation that leads to BuildPositionKeyframes.
 * Sizes and scale are fixed at construction, so the request, the keyframes and the usage record
 * agree on them. Progress and results are posted to the job's executor instead of being called
 * directly.
 */
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeJob.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/BackgroundAnalysis/ProviderRegistry.h"

#include <cmath>

namespace ML::AutoReframe {

namespace {

using zumcore::classref::InterfaceRef;

constexpr int64_t kUnitsPerSecond = 10000000; // of GetSystemTime100ns
constexpr double kHalf = 0.5;

/// The nearest integer, halves away from zero.
int32_t Nearest(float inValue)
{
    return zumcore::utility::FloatToInt<int32_t>(std::round(inValue));
}

/// The nearest integer, halves up for positive values; for the others as the overflow test has always rounded
/// them, towards zero at a half.
int32_t HalfUp(float inValue)
{
    const float half = static_cast<float>(kHalf);
    if (inValue > 0.0f)
        return zumcore::utility::FloatToInt<int32_t>(inValue + half);
    const int32_t up = zumcore::utility::FloatToInt<int32_t>(inValue + half);
    if (inValue + half == static_cast<float>(up))
        return zumcore::utility::FloatToInt<int32_t>(inValue);
    return zumcore::utility::FloatToInt<int32_t>(inValue - half);
}

// Sizes are compared in square pixels, so that clips and sequences with different pixel aspect
// ratios can be set against each other.
FrameSize SquarePixelSize(const zumcore::geom::RectT<int32_t>& inRect, const zummediatypes::PixelAspectRatio& inRatio)
{
    const zumcore::geom::RectT<int32_t> square = zummediatypes::AdjustPixelAspectRectToSquarePixelRect(inRect, inRatio);
    return {square.Width(), square.Height()};
}

FrameSize SequenceSizeOf(const InterfaceRef<BE::ISequence>& inSequence)
{
    if (!inSequence)
        return {};
    return GetSequenceFrameSize(inSequence->GetFrameRect(), inSequence->GetPixelAspectRatio());
}

} // namespace

FrameSize GetClipFrameSize(const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    const InterfaceRef<BE::IVideoClip> videoClip(BE::TrackItemUtils::GetClip(inTrackItem));
    if (!videoClip)
        return {};
    return SquarePixelSize(videoClip->GetFrameBounds(), videoClip->GetPixelAspectRatio());
}

FrameSize GetSequenceFrameSize(const zumcore::geom::RectT<int32_t>& inFrameRect,
                               const zummediatypes::PixelAspectRatio& inPixelAspectRatio)
{
    return SquarePixelSize(inFrameRect, inPixelAspectRatio);
}

// The larger of the two side ratios, so that the scaled clip covers the frame with no gap. A 1920
// by 1080 clip in a 1080 by 1920 frame is the wider one, so the heights decide: 1920 / 1080, about
// 1.778, which makes the clip about 3413 by 1920.
float GetFillScale(FrameSize inClipSize, FrameSize inSequenceSize)
{
    const float clipWidth = static_cast<float>(inClipSize.mWidth);
    const float clipHeight = static_cast<float>(inClipSize.mHeight);
    // The lower bound of 1 keeps a clip of zero height or width from causing a division by zero.
    if (IsClipWiderThanSequence(inClipSize, inSequenceSize))
        return static_cast<float>(inSequenceSize.mHeight) / std::max(clipHeight, 1.0f);
    return static_cast<float>(inSequenceSize.mWidth) / std::max(clipWidth, 1.0f);
}

bool IsClipWiderThanSequence(FrameSize inClipSize, FrameSize inSequenceSize)
{
    // Equal aspects count as wider. An empty clip size gives 0 / 0, which is not a number and
    // compares false, so GetFillScale then goes by the widths.
    return static_cast<float>(inClipSize.mWidth) / static_cast<float>(inClipSize.mHeight) >=
           static_cast<float>(inSequenceSize.mWidth) / static_cast<float>(inSequenceSize.mHeight);
}

AutoReframeAnalysisJob::AutoReframeAnalysisJob(InterfaceRef<BE::ISequence> inSequence,
                                               InterfaceRef<BE::ITrackItem> inTrackItem,
                                               std::shared_ptr<zumcore::threads::AsyncThreadedExecutor> inExecutor,
                                               const MotionPresetValues& inPreset, const ScopedAnalytics& inAnalytics,
                                               ProgressCallback inProgress, ResultCallback inResult)
    : AnalysisJob(std::move(inSequence), std::move(inTrackItem), std::move(inExecutor)),
      mProgress(std::move(inProgress)), mResult(std::move(inResult)), mPreset(inPreset),
      mClipSize(GetClipFrameSize(mTrackItem)), mSequenceSize(SequenceSizeOf(mSequence)),
      mScale(GetFillScale(mClipSize, mSequenceSize)), mStartTime(GetSystemTime100ns()), mAnalytics(inAnalytics)
{}

AutoReframeAnalysisJob::~AutoReframeAnalysisJob() = default;

bool AutoReframeAnalysisJob::IsReframeNeeded(const InterfaceRef<BE::ITrackItem>& inTrackItem, FrameSize inClipSize,
                                             FrameSize inSequenceSize, float inScale)
{
    const InterfaceRef<BE::IVideoClip> videoClip(BE::TrackItemUtils::GetClip(inTrackItem));
    // Such a clip shows the tracks below it, which are framed already.
    if (videoClip && videoClip->IsAdjustmentLayer())
        return false;
    // The fill scale makes one side match the frame, so just the other can overflow. Rounding
    // keeps a float error from counting as overflow: 1920 by 1080 into 1280 by 720 scales by about
    // 0.6667, the width rounds to 1280, and no reframing is needed.
    if (IsClipWiderThanSequence(inClipSize, inSequenceSize))
        return HalfUp(static_cast<float>(inClipSize.mWidth) * inScale) > inSequenceSize.mWidth;
    return HalfUp(static_cast<float>(inClipSize.mHeight) * inScale) > inSequenceSize.mHeight;
}

void AutoReframeAnalysisJob::Start()
{
    const InterfaceRef<IAutoReframeAPIProvider> provider = GetAutoReframeAPIProvider();
    // Without a provider the job ends here, before the scale is written, and no result callback is
    // posted.
    if (!provider)
        return;
    // Comes before the overflow test, so the clip is scaled to fill the frame even when it needs
    // no reframing.
    WriteScale(mScale, mTrackItem);

    InterfaceRef<BE::IClip> clip;
    {
        BE::ScopedReadLock lock("ML::AutoReframe::AutoReframeAnalysisJob::Start");
        if (!IsReframeNeeded(mTrackItem, mClipSize, mSequenceSize, mScale))
        {
            // Released first because BuildPositionKeyframes takes its own read lock and later
            // sends the usage event and posts the result. The empty crop list still reaches the
            // result callback, as an empty path with the scale.
            lock.Unlock();
            BuildPositionKeyframes({}, mScale);
            return;
        }
        clip = BE::TrackItemUtils::GetClip(mTrackItem);
    }

    // The job owns the continuation, so a strong pointer captured in it would keep the two alive
    // in a cycle. With a weak one, callbacks that arrive after the job is gone do nothing.
    // shared_from_this requires that a shared_ptr already owns the job.
    const std::weak_ptr<AutoReframeAnalysisJob> weakJob =
        std::static_pointer_cast<AutoReframeAnalysisJob>(shared_from_this());
    // The size of the whole scaled clip in whole pixels, for example 3413 by 1920 for the 1920 by
    // 1080 clip above; the frame to be cut from it is passed separately.
    const FrameSize targetSize{Nearest(static_cast<float>(mClipSize.mWidth) * mScale),
                               Nearest(static_cast<float>(mClipSize.mHeight) * mScale)};
    zumcore::async::Future<CropRectangles> crops = provider->AnalyzeClip(
        clip,
        [weakJob](float inProgress) {
            if (const std::shared_ptr<AutoReframeAnalysisJob> job = weakJob.lock())
                job->CallProgressCallback(inProgress);
        },
        targetSize, mSequenceSize, mPreset);
    // A provider that answers nothing has nothing to deliver.
    if (crops.IsEmpty())
        return;
    zumcore::async::Future<void> continuation =
        crops.OnSuccessWithExecutor(crops.GetExecutor(), [weakJob, scale = mScale](const CropRectangles& inCrops) {
            if (const std::shared_ptr<AutoReframeAnalysisJob> job = weakJob.lock())
                job->BuildPositionKeyframes(inCrops, scale);
        });

    // The job has to hold on to the continuation for the result to be delivered; Cancel lets go of
    // it.
    KeepContinuation(std::move(continuation), "ML::AutoReframe::AutoReframeAnalysisJob::Start");
}

void AutoReframeAnalysisJob::Cancel()
{
    CancelContinuation("ML::AutoReframe::AutoReframeAnalysisJob::Cancel");
}

void AutoReframeAnalysisJob::BuildPositionKeyframes(const CropRectangles& inCrops, float inScale)
{
    // A cancelled job neither sends its usage record nor posts a result.
    if (IsCancelled())
        return;
    const double scaledWidth = static_cast<double>(mClipSize.mWidth) * static_cast<double>(inScale);
    const double scaledHeight = static_cast<double>(mClipSize.mHeight) * static_cast<double>(inScale);
    const double frameWidth = static_cast<double>(mSequenceSize.mWidth);
    const double frameHeight = static_cast<double>(mSequenceSize.mHeight);

    PositionKeyframes keyframes;
    keyframes.reserve(inCrops.size());
    {
        BE::ScopedReadLock lock("ML::AutoReframe::AutoReframeAnalysisJob::BuildPositionKeyframes");
        const InterfaceRef<BE::IClip> clip = BE::TrackItemUtils::GetClip(mTrackItem);
        const InterfaceRef<MF::ITimeTransform> timeTransform = clip ? clip->GetTimeTransform() : nullptr;
        // Without a time transform, or with an empty frame that would mean dividing by zero, the
        // job ends with no result and no usage record.
        if (!timeTransform || frameWidth <= 0.0 || frameHeight <= 0.0)
            return;
        for (const auto& [time, crop] : inCrops)
        {
            // The offset of the clip's centre from the frame's, in fractions of the frame: a crop centred in
            // the scaled clip gives (0, 0).
            const double x = -((crop.left + frameWidth * kHalf - scaledWidth * kHalf) * (1.0 / frameWidth));
            const double y = -((crop.top + frameHeight * kHalf - scaledHeight * kHalf) * (1.0 / frameHeight));
            PositionKeyframe keyframe;
            // Crop times go through the clip's time transform before they become keyframe times.
            keyframe.SetTime(timeTransform->Forward(time).GetTicks());
            keyframe.SetValue({x, y});
            keyframe.SetSpatialKind(MF::kSpatialKind_None);
            keyframe.SetSpatialFlags(0);
            keyframes.push_back(std::move(keyframe));
        }

        // Filled in while the read lock is held, because the IDs and the duration are read from
        // project objects.
        mAnalytics.AddSequenceId(InterfaceRef<BE::IUniqueSerializeable>(mSequence)->GetUniqueID());
        mAnalytics.AddProjectId(BE::GetProjectID(BE::GetActiveProject()));
        mAnalytics.AddContentSize(static_cast<uint32_t>(mClipSize.mWidth), static_cast<uint32_t>(mClipSize.mHeight));
        mAnalytics.AddSequenceSize(static_cast<uint32_t>(mSequenceSize.mWidth),
                                   static_cast<uint32_t>(mSequenceSize.mHeight));
        mAnalytics.AddReframeDirection(IsClipWiderThanSequence(mClipSize, mSequenceSize) ? kReframeDirection_Horizontal
                                                                                         : kReframeDirection_Vertical);
        mAnalytics.AddContentScale(mScale);
        mAnalytics.AddContentDuration(mTrackItem->GetDuration());
    }
    // The count has to be taken before the keyframes are moved into the callback below.
    mAnalytics.AddGeneratedKeyframesCount(keyframes.size());
    // Whole seconds, with the rest dropped: 25,900,000 units give 2. The time runs from the job's
    // construction, not from Start.
    mAnalytics.LogEventDuration((GetSystemTime100ns() - mStartTime) / kUnitsPerSecond);

    if (mResult)
    {
        // Posted after the read lock is released. The callback is copied into the task, so the
        // task does not depend on the job living until it runs; the lambda is mutable so that the
        // keyframes can be moved out of it.
        zumcore::threads::CallAsync(
            mExecutor,
            [result = mResult, keyframes = std::move(keyframes), inScale]() mutable {
                result(std::move(keyframes), inScale);
            },
            zumcore::threads::kDefaultPriority);
    }
}

void AutoReframeAnalysisJob::CallProgressCallback(float inProgress)
{
    // Cancelling stops further progress reports here, before they are posted.
    if (IsCancelled() || !mProgress)
        return;
    zumcore::threads::CallAsync(
        mExecutor, [progress = mProgress, inProgress] { progress(inProgress); }, zumcore::threads::kDefaultPriority);
}

} // namespace ML::AutoReframe
