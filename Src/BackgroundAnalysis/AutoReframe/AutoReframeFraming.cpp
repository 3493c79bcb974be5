/*
 * Combines the generated and user keyframes into one Position path and queues the edits that store
 * it. UpdatePositionKeyframes holds the upgrade lock from the first read to the execution, so the
 * path is written against the same project state it was computed from. On the way, user keyframes
 * are clamped to the range in which the clip covers the frame, merged with the generated ones and
 * shifted by the static offset. The merge relies on both lists being in time order, and its
 * interval comes from a cache shared between callers.
 */
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeFraming.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectEditing.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace ML::AutoReframe {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

constexpr float kPercent = 100.0f;
constexpr float kHalf = 0.5f;
constexpr float kCentre = 0.5f;
// The fallback when no real range can be worked out: one full frame to either side of the centre
// at 0.5.
constexpr PositionRange kUnclampedRange{-0.5f, 1.5f};

constexpr std::string_view kIntervalSetting = "AutoReframe.AdjustFramingInterval";
constexpr double kDefaultIntervalSeconds = 1.5;

using PositionKeyframeRange = MF::KeyframeRange<MF::PointValue, PositionKeyframe>;

PositionKeyframes ReadAllKeyframes(const InterfaceRef<BE::IComponentParam>& inParam)
{
    PositionKeyframeRange range;
    inParam->GetKeyframes(kWholeRangeStart, kWholeRangeEnd, range);
    return std::move(range.GetKeyframes());
}

// A missing parameter counts as the wrong type, so callers need no separate null test before
// reading keyframes as points.
bool IsPointParam(const InterfaceRef<BE::IComponentParam>& inParam)
{
    return inParam && inParam->GetValueType() == MF::kParamValueTypeOf<MF::PointValue>;
}

// Minimum first, so that an inverted range leaves every value at its maximum.
double Clamp(double inValue, const PositionRange& inRange)
{
    // With the range {0.6, 0.4}, 0.1 is first raised to 0.6 and then lowered to 0.4, and 0.7 goes
    // straight to 0.4. std::clamp would not do here, as its behaviour is undefined when the
    // minimum exceeds the maximum.
    double value = inValue;
    if (value < inRange.mMin)
        value = inRange.mMin;
    if (value > inRange.mMax)
        value = inRange.mMax;
    return value;
}

/// The debug setting as last read, and the change count of the database it was read at.
struct CachedInterval
{
    std::mutex mMutex;
    // Any database count other than -1 makes the first call read the setting.
    int64_t mChangeCount = -1;
    // Atomic because it is loaded after the mutex has been released.
    std::atomic<double> mSeconds{kDefaultIntervalSeconds};
};

/// The new Position path from the parameters, all present and of point type.
PositionKeyframes ComposePath(const InterfaceRef<BE::IComponent>& inComponent,
                              const InterfaceRef<BE::ITrackItem>& inTrackItem,
                              const InterfaceRef<BE::IComponentParam>& inGenerated,
                              const InterfaceRef<BE::IComponentParam>& inUser,
                              const InterfaceRef<BE::IComponentParam>& inStaticTransform,
                              const InterfaceRef<BE::IComponentParam>& inAdjustFraming)
{
    PositionKeyframes generated = ReadAllKeyframes(inGenerated);
    PositionKeyframes user = ReadAllKeyframes(inUser);
    PositionRange xRange;
    PositionRange yRange;
    // When this is false the user's keyframes go into the merge as they are, without clamping to
    // the fallback range.
    const bool haveRange = GetAllowedPositionRange(inComponent, inTrackItem, xRange, yRange);

    PositionKeyframes path;
    // A user path that does not vary over time holds no edits to merge, so the generated path is
    // taken whole and the checkbox is not consulted.
    if (!inUser->IsTimeVarying())
    {
        path = std::move(generated);
    }
    else
    {
        // Stays false if the checkbox cannot be read, which leads to the merge below.
        bool adjustFraming = false;
        ReadCurrentValue(inAdjustFraming, adjustFraming);
        if (adjustFraming)
        {
            // The user took the path over: it stands as they made it, inside the frame or not.
            path = std::move(user);
        }
        else
        {
            if (haveRange)
            {
                // Clamping comes before the merge and touches the user's keyframes alone;
                // generated ones pass through unchanged.
                for (PositionKeyframe& keyframe : user)
                {
                    const MF::PointValue value = keyframe.GetValue();
                    keyframe.SetValue({Clamp(value.x, xRange), Clamp(value.y, yRange)});
                }
            }
            PositionKeyframeSet merged;
            MergeKeyframes(generated, user, GetAdjustFramingInterval(), merged);
            path.assign(merged.begin(), merged.end());
        }
    }

    MF::PointValue offset;
    // The offset is added last, to whichever path was chosen and after clamping, so it can carry a
    // keyframe beyond the allowed range. An animated or unreadable static transform adds nothing.
    if (!inStaticTransform->IsTimeVarying() && ReadCurrentValue(inStaticTransform, offset))
    {
        for (PositionKeyframe& keyframe : path)
        {
            const MF::PointValue value = keyframe.GetValue();
            keyframe.SetValue({value.x + offset.x, value.y + offset.y});
        }
    }
    return path;
}

void AddPositionPath(const InterfaceRef<BE::ICompoundAction>& inAction, const InterfaceRef<BE::IComponent>& inComponent,
                     const InterfaceRef<BE::ITrackItem>& inTrackItem)
{
    const InterfaceRef<BE::IComponentParam> generated =
        inComponent->GetParam(kAutoReframeFilter_GeneratedPositionIndex);
    const InterfaceRef<BE::IComponentParam> user = inComponent->GetParam(kAutoReframeFilter_UserPositionIndex);
    const InterfaceRef<BE::IComponentParam> staticTransform =
        inComponent->GetParam(kAutoReframeFilter_UserStaticTransformIndex);
    const InterfaceRef<BE::IComponentParam> position = inComponent->GetParam(kAutoReframeFilter_PositionIndex);
    const InterfaceRef<BE::IComponentParamEditor> positionEditor(position);
    const InterfaceRef<BE::IComponentParam> adjustFraming =
        inComponent->GetParam(kAutoReframeFilter_AdjustFramingCheckboxIndex);
    // If one parameter is missing or of another type, no Position edit is queued, yet the caller
    // still goes on to the scale height.
    if (!IsPointParam(generated) || !IsPointParam(user) || !IsPointParam(staticTransform) || !IsPointParam(position) ||
        !positionEditor || !adjustFraming)
        return;

    const PositionKeyframes path =
        ComposePath(inComponent, inTrackItem, generated, user, staticTransform, adjustFraming);
    // The actions are queued in the order they must run: Position is made time-varying, its old
    // keyframes are cleared, then the new ones are set. Clearing later would wipe the new path. An
    // empty path leaves Position with no keyframes.
    if (!position->IsTimeVarying())
        inAction->AddAction(positionEditor->CreateSetTimeVaryingAction(true));
    inAction->AddAction(positionEditor->CreateRemoveKeyframesAction(kWholeRangeStart, kWholeRangeEnd));
    for (const PositionKeyframe& keyframe : path)
        inAction->AddAction(positionEditor->CreateSetKeyframeAction(keyframe, true));
}

} // namespace

void UpdatePositionKeyframes(const InterfaceRef<BE::ITrackItem>& inTrackItem, bool inNotify)
{
    BE::ScopedUpgradeLock lock("ML::AutoReframe::UpdatePositionKeyframes");
    const InterfaceRef<BE::ICompoundAction> action = NewCompoundAction();
    const InterfaceRef<BE::IComponent> component = GetAutoReframeComponent(inTrackItem);
    if (component)
        AddPositionPath(action, component, inTrackItem);

    // Without the effect this throws, and nothing has been run.
    const InterfaceRef<BE::IComponentParam> generatedScale =
        component->GetParam(kAutoReframeFilter_GeneratedScaleIndex);
    float generatedPercent = 0.0f;
    // The parameter holds a percentage while UpdateScaleHeight is handed a factor, so 150 becomes
    // 1.5. An unreadable scale skips this step and keeps the Position edits.
    if (ReadCurrentValue(generatedScale, generatedPercent))
        UpdateScaleHeight(inTrackItem, component, generatedPercent / kPercent, action);

    const InterfaceRef<BE::IExecutor> executor(BE::TrackItemUtils::GetSequence(inTrackItem));
    // Nothing runs when no edit was queued or the track item has no sequence to execute on.
    if (action && !action->IsEmpty() && executor)
        BE::ExecuteActionWithoutUndo(executor, InterfaceRef<BE::IAction>(action), inNotify, BE::UpgradeValidator{});
}

bool GetAllowedPositionRange(const InterfaceRef<BE::IComponent>& inComponent,
                             const InterfaceRef<BE::ITrackItem>& inTrackItem, PositionRange& outXRange,
                             PositionRange& outYRange)
{
    // Set before the first check, so that each early return leaves both ranges usable.
    outXRange = kUnclampedRange;
    outYRange = kUnclampedRange;
    const InterfaceRef<BE::IMasterClip> masterClip = BE::TrackItemUtils::GetMasterClip(inTrackItem);
    if (!inComponent || !masterClip)
        return false;
    const InterfaceRef<BE::IVideoClip> videoClip(masterClip->GetClip(BE::kMediaType_Video));
    const InterfaceRef<BE::ISequence> sequence = BE::TrackItemUtils::GetSequence(inTrackItem);
    if (!videoClip || !sequence)
        return false;
    float generatedPercent = 0.0f;
    if (!ReadCurrentValue(inComponent->GetParam(kAutoReframeFilter_GeneratedScaleIndex), generatedPercent))
        return false;

    const zumcore::geom::RectT<int32_t> clipBounds = videoClip->GetFrameBounds();
    const zumcore::geom::RectT<int32_t> frame = sequence->GetFrameRect();
    const int32_t sequenceWidth = frame.Width();
    const int32_t sequenceHeight = frame.Height();
    // How far the scaled clip exceeds the frame, in pixels; negative when it is smaller. A 1920 by
    // 1080 clip at 100 percent in a 1080 by 1080 frame gives dx 840 and dy 0.
    const float dx = static_cast<float>(clipBounds.Width()) * generatedPercent * (1.0f / kPercent) -
                     static_cast<float>(sequenceWidth);
    const float dy = static_cast<float>(clipBounds.Height()) * generatedPercent * (1.0f / kPercent) -
                     static_cast<float>(sequenceHeight);
    // In 64 bits: a frame of two large sides would wrap a 32-bit product and pass as having an area.
    if (static_cast<int64_t>(sequenceWidth) * static_cast<int64_t>(sequenceHeight) <= 0)
        return false;
    // Half the excess, as a fraction of the frame, is the room on either side of the centre. In
    // that example rx is 840 / 1080 / 2, about 0.389, so x may run from 0.111 to 0.889 while y is
    // fixed at 0.5. A negative excess puts the minimum above the maximum.
    const float rx = (dx / static_cast<float>(sequenceWidth)) * kHalf;
    const float ry = (dy / static_cast<float>(sequenceHeight)) * kHalf;
    outXRange = {kCentre - rx, kCentre + rx};
    outYRange = {kCentre - ry, kCentre + ry};
    return true;
}

void MergeKeyframes(const PositionKeyframes& inGenerated, const PositionKeyframes& inUser, TickTime inInterval,
                    PositionKeyframeSet& outMerged)
{
    // User keyframes go in first because the set refuses a second keyframe at the same time, which
    // lets the user's win over a generated one.
    for (const PositionKeyframe& keyframe : inUser)
        outMerged.insert(keyframe);

    // Generated keyframes arrive in time order, so each goes in at or after the place of the one before: the
    // insert is handed the first keyframe that is not earlier, and need not search.
    auto place = outMerged.begin();
    const auto insertGenerated = [&](const PositionKeyframe& inKeyframe) {
        // The place only moves forward, and inserting into a std::set leaves it valid. The time
        // test skips a generated keyframe that meets one already there.
        while (place != outMerged.end() && place->GetTime() < inKeyframe.GetTime())
            ++place;
        if (place == outMerged.end() || place->GetTime() != inKeyframe.GetTime())
            outMerged.insert(place, inKeyframe);
    };

    size_t generated = 0;
    size_t user = 0;
    while (generated < inGenerated.size() && user < inUser.size())
    {
        // With an interval of 1.5 s and a user keyframe at 4 s, the window is 2.5 to 5.5 s, both
        // ends included. Generated keyframes at 2, 3, 5.5 and 6 s are then kept, dropped, dropped
        // and, after the user index moves on, kept.
        const TickTime time(inGenerated[generated].GetTime());
        const TickTime userTime(inUser[user].GetTime());
        // Saturating, so that an interval near the limits of the tick count cannot wrap around.
        const TickTime earliest = userTime - inInterval;
        const TickTime latest = userTime + inInterval;
        if (earliest <= time && time <= latest)
        {
            ++generated;
        }
        else if (time > latest)
        {
            // The generated keyframe is not settled yet; it is tested again against the next user
            // keyframe.
            ++user;
        }
        else
        {
            // It lies before this window, and later user keyframes have windows that start no
            // earlier, so it can be kept at once.
            insertGenerated(inGenerated[generated]);
            ++generated;
        }
    }
    // What remains lies past the last user window, or there were no user keyframes and the whole
    // generated path is copied.
    for (; generated < inGenerated.size(); ++generated)
        insertGenerated(inGenerated[generated]);
}

TickTime GetAdjustFramingInterval()
{
    static CachedInterval sCache;
    zumcore::debug::DebugDatabase& database = zumcore::debug::DebugDatabase::Instance();
    // Read before the setting itself: if the database changes in between, the older count is
    // stored with the value and the next call reads again.
    const int64_t changeCount = database.GetChangeCount();
    {
        std::lock_guard lock(sCache.mMutex);
        if (changeCount != sCache.mChangeCount)
        {
            sCache.mSeconds.exchange(
                zumcore::debug::GetDebugDatabaseDouble(database, kIntervalSetting, kDefaultIntervalSeconds));
            sCache.mChangeCount = changeCount;
        }
    }
    const double seconds = sCache.mSeconds.load();
    // A zero interval still drops a generated keyframe at exactly the time of a user one.
    if (seconds == 0.0)
        return TickTime(0);
    return TickTime(
        zumcore::utility::FloatToInt<int64_t>(seconds * static_cast<double>(zummediatypes::kTicksPerSecond)));
}

} // namespace ML::AutoReframe
