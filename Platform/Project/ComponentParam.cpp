// Component parameters: a static value, keyframes, ranges, and the actions that edit them.

#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/ProjectMessages.h"
#include "Platform/Project/TransitionTrackItem.h"

#include <boost/nowide/utf/convert.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

namespace BE::detail {

namespace {

using MF::PointValue;

// Binary searches in Evaluate, SpanOf and CreateSetKeyframeAction rely on this list being sorted
// by time, so whoever edits it must keep the order.
template <class T>
using KeyframeList = std::vector<MF::Keyframe<T>>;

/// Everything an action may change; an action keeps a copy of it to undo.
template <class T>
struct ParamState
{
    // Turning this off keeps mKeyframes, so turning it on again brings the old animation back.
    // While it is on with no keyframes left, the static value still applies.
    bool mTimeVarying = false;
    // A whole keyframe and not just a T, because GetStaticValue and Evaluate hand it out with its
    // interpolation settings. Its time starts at 0, and setting the static value leaves the time
    // alone.
    MF::Keyframe<T> mStatic;
    KeyframeList<T> mKeyframes; ///< in time order, one at each time
    // The range is only stored and reported: neither edits nor Evaluate clamp a value to it.
    T mMinimum{};
    T mMaximum{};
};

// Narrows a type-erased value or keyframe to the parameter's own T and throws on any other type.
// Callers do this before they write a result, change the state or build an action, so a mismatch
// leaves everything as it was.
template <class Wanted, class Given>
Wanted& Expect(Given& inGiven)
{
    auto* wanted = dynamic_cast<Wanted*>(&inGiven);
    if (!wanted)
        throw exSerializeableTypeMismatch();
    return *wanted;
}

// Points on the spatial path

PointValue operator+(PointValue inA, PointValue inB)
{
    return {inA.x + inB.x, inA.y + inB.y};
}

PointValue operator-(PointValue inA, PointValue inB)
{
    return {inA.x - inB.x, inA.y - inB.y};
}

PointValue operator*(PointValue inA, double inFactor)
{
    return {inA.x * inFactor, inA.y * inFactor};
}

// An automatic tangent follows the line from the previous keyframe to the next, a sixth of it long, which
// makes the path through three keyframes the smooth spline that passes through all of them.
constexpr double kAutomaticTangentShare = 1.0 / 6.0;

// Gives the tangent as an offset from the keyframe, not as a point. With keyframes at (0,0),
// (60,0) and (120,60), the middle one's automatic outgoing tangent is (120,60) / 6 = (20,10) and
// its incoming one is (-20,-10).
PointValue TangentOf(const KeyframeList<PointValue>& inKeys, size_t inIndex, MF::KeyframeDirection inSide)
{
    const auto& key = inKeys[inIndex];
    // Zero offsets put the control points on the keyframes themselves, so a span whose two ends
    // both lack a Bezier tangent is a straight line.
    if (key.GetSpatialKind() != MF::kSpatialKind_Bezier)
        return {};
    if (!(key.GetSpatialFlags() & MF::kSpatialFlag_Automatic))
        return key.GetSpatialTangent(inSide);
    // At either end of the list the keyframe stands in for its missing neighbour. In the example,
    // the first keyframe gets ((60,0) - (0,0)) / 6 = (10,0).
    const PointValue previous = inKeys[inIndex > 0 ? inIndex - 1 : inIndex].GetValue();
    const PointValue next = inKeys[std::min(inIndex + 1, inKeys.size() - 1)].GetValue();
    const PointValue tangent = (next - previous) * kAutomaticTangentShare;
    return inSide == MF::kfDirection_Outgoing ? tangent : tangent * -1.0;
}

PointValue CubicBezier(PointValue inP0, PointValue inP1, PointValue inP2, PointValue inP3, double inT)
{
    // The four weights add up to 1, so the curve starts exactly at inP0 for inT = 0 and ends
    // exactly at inP3 for inT = 1.
    const double u = 1.0 - inT;
    return inP0 * (u * u * u) + inP1 * (3.0 * u * u * inT) + inP2 * (3.0 * u * inT * inT) + inP3 * (inT * inT * inT);
}

/// What a parameter's kind adds to blending its values.
struct BlendRule
{
    IVideoFilterArbData* mArbData = nullptr; ///< blends binary data; without it, binary data holds
    bool mColor = false;                     ///< the value is a packed colour
};

// The packed number mixes channels: its low bits would carry a share of the channel above them.
uint64_t BlendColors(uint64_t inFrom, uint64_t inTo, double inFraction)
{
    float from[4];
    float to[4];
    ConvertColorParameterToValue(inFrom, from[0], from[1], from[2], from[3]);
    ConvertColorParameterToValue(inTo, to[0], to[1], to[2], to[3]);
    // Each channel moves in a straight line by the same fraction, so equal channels stay equal
    // however the others change.
    const auto channel = [&](int inIndex) {
        return static_cast<float>(from[inIndex] + (to[inIndex] - from[inIndex]) * inFraction);
    };
    return ConvertValueToColorParameter(channel(0), channel(1), channel(2), channel(3));
}

/// The value inFraction of the way through the span from keyframe inIndex to the next one.
template <class T>
T Blend(const KeyframeList<T>& inKeys, size_t inIndex, double inFraction, const BlendRule& inRule)
{
    // A keyframe after inIndex must exist. Evaluate guarantees this by blending only when it has
    // found one on both sides of the time.
    const T& from = inKeys[inIndex].GetValue();
    const T& to = inKeys[inIndex + 1].GetValue();
    // There is nothing between false and true, so a bool keeps the earlier keyframe's value until
    // the next one.
    if constexpr (std::is_same_v<T, bool>)
        return from;
    else if constexpr (std::is_integral_v<T>)
    {
        if constexpr (std::is_same_v<T, uint64_t>)
        {
            // Only the 64-bit unsigned type can hold a packed colour; every other integer blends
            // as a plain number even when mColor is set.
            if (inRule.mColor)
                return BlendColors(from, to, inFraction);
        }
        // In long double, which holds every 64-bit integer exactly: through a double, values above 2^53 lost
        // their low bits even between equal keyframes, and values above 2^63 overflowed.
        const long double value = static_cast<long double>(from) +
                                  (static_cast<long double>(to) - static_cast<long double>(from)) * inFraction;
        // Rounds to the nearest integer, halves away from zero: from 10 to 20 at 0.25 gives 12.5,
        // stored as 13. A bare cast would cut it to 12 and pull positive values down.
        return static_cast<T>(std::round(value));
    }
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(static_cast<double>(from) +
                              (static_cast<double>(to) - static_cast<double>(from)) * inFraction);
    else if constexpr (std::is_same_v<T, PointValue>)
    {
        // The tangents are offsets, so each is added to its own keyframe to get a control point.
        // For the span (0,0) to (60,0) of the example in TangentOf, the control points are (10,0)
        // and (40,-10), and halfway the path is at (26.25, -3.75).
        const PointValue out = TangentOf(inKeys, inIndex, MF::kfDirection_Outgoing);
        const PointValue in = TangentOf(inKeys, inIndex + 1, MF::kfDirection_Incoming);
        return CubicBezier(from, from + out, to + in, to, inFraction);
    }
    else
    {
        static_assert(std::is_same_v<T, MF::BinaryData>);
        if (!inRule.mArbData)
            return from;
        MF::BinaryData blended;
        inRule.mArbData->Interpolate(from, to, inFraction, blended);
        return blended;
    }
}

/// The value at inTime, with the timing of the keyframe that governs it. Runs on a copy of the state, so that
/// an effect's blending code is called without any lock held.
template <class T>
MF::Keyframe<T> Evaluate(const ParamState<T>& inState, TickTime inTime, const BlendRule& inRule)
{
    // Finds the last keyframe at or before the time and blends towards the one after it. Before
    // the first keyframe the first one's value holds, and from the last one on the last one's
    // value holds.
    const auto& keys = inState.mKeyframes;
    MF::Keyframe<T> result;
    if (!inState.mTimeVarying || keys.empty())
        result = inState.mStatic;
    else
    {
        const int64_t time = inTime.GetTicks();
        // upper_bound skips a keyframe that lies exactly at the time, so such a keyframe ends up
        // as the one before, not the one after.
        auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](int64_t inValue, const auto& inKey) { return inValue < inKey.GetTime(); });
        if (after == keys.begin())
            result = keys.front();
        else if (after == keys.end())
            result = keys.back();
        else
        {
            const auto before = after - 1;
            // Copies the whole keyframe first, so that the result carries its interpolation and
            // spatial settings; only the value is then replaced by a blended one.
            result = *before;
            // Exactly on a keyframe its stored value is returned untouched, with no rounding and
            // no call into the effect's blending code. Hold keeps that value until the next
            // keyframe.
            if (before->GetTime() != time && before->GetInterpolationA() != kKeyframeInterpolation_Hold)
            {
                // Keyframes at 100 and 300 with a time of 150 give 50 / 200 = 0.25. The divisor
                // cannot be zero, since no two keyframes share a time.
                const double fraction = static_cast<double>(time - before->GetTime()) /
                                        static_cast<double>(after->GetTime() - before->GetTime());
                result.SetValue(Blend(keys, static_cast<size_t>(before - keys.begin()), fraction, inRule));
            }
        }
    }
    // The result bears the time asked for, even when the value comes from the static keyframe or
    // from a keyframe at another time.
    result.SetTime(inTime.GetTicks());
    return result;
}

template <class T>
class ComponentParamImpl;

/// Selects the constructor that copies a parameter.
struct CopyOf
{};

/// Copies a parameter of any value type for another component.
class ParamCopier
{
public:
    // Has no template argument, so that CopyComponentParam can copy a parameter without knowing
    // its value type.
    virtual ~ParamCopier() = default;
    virtual Ref<IComponentParam> CopyUnder(std::weak_ptr<ComponentImpl> inComponent) const = 0;
};

/// An edit of one parameter: a change of its state, undone by putting the earlier state back.
template <class T>
class ParamEditAction final : public IAction
{
public:
    using Edit = std::function<void(ParamState<T>&)>;

    // The action holds a strong reference, so the parameter lives at least as long as any action
    // that may still undo or repeat an edit of it.
    ParamEditAction(std::shared_ptr<ComponentParamImpl<T>> inParam, Edit inEdit)
        : mParam(std::move(inParam)), mEdit(std::move(inEdit))
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IAction>(this, inIID);
    }

    // Works on a copy, so an edit that throws leaves the parameter unchanged and nothing to undo.
    // The lock is taken once to read and once to write, not in between, so edits of one parameter
    // have to run one after another.
    void Do() override
    {
        ParamState<T> state = mParam->GetState();
        ParamState<T> before = state;
        mEdit(state);
        mParam->SetState(std::move(state));
        mBefore = std::move(before);
        // Comes after SetState has released the lock, so that listeners can read the new value
        // back from the parameter.
        mParam->AnnounceChange();
    }

    // Puts the whole earlier state back, not only the part the edit touched. Actions on one
    // parameter must therefore be undone in the reverse order of Do, or later edits are lost with
    // this one.
    void Undo() override
    {
        if (!mBefore)
            return;
        // Taking the saved state empties mBefore, so a second Undo does nothing until Do has run
        // again.
        mParam->SetState(*std::exchange(mBefore, std::nullopt));
        mParam->AnnounceChange();
    }

private:
    const std::shared_ptr<ComponentParamImpl<T>> mParam;
    // Runs again at each Do, against the state of that moment, so it must own its arguments and
    // give the same edit each time.
    const Edit mEdit;
    std::optional<ParamState<T>> mBefore;
};

// Changes take two routes. The Create...Action methods change nothing themselves: they return an
// action whose Do replaces mState and tells the listeners. The Set... methods for names, slider
// range, lock, motion path and transition role act at once, outside undo and without a message.
// Readers either copy mState under a shared lock or read the few fields they need.
template <class T>
class ComponentParamImpl final : public IComponentParam,
                                 public IComponentParamEditor,
                                 public IComponentParamPrivate,
                                 public ParamCopier,
                                 public ExecutorBase
{
public:
    ComponentParamImpl(const ParamSpec& inSpec, std::weak_ptr<ComponentImpl> inComponent)
        : mComponent(std::move(inComponent)), mName(inSpec.mName), mControlKind(inSpec.mControlKind),
          mArbData(inSpec.mArbData)
    {
        // The default was already checked by CreateComponentParam. Its type chose T, and the range
        // must be of that same T or Expect throws out of the constructor.
        ZUM_CONTRACT(inSpec.mMinimum && inSpec.mMaximum);
        mState.mStatic = Expect<const MF::Keyframe<T>>(*inSpec.mDefault);
        mState.mStatic.SetTime(0);
        mState.mMinimum = Expect<const MF::ParamValue<T>>(*inSpec.mMinimum).GetValue();
        mState.mMaximum = Expect<const MF::ParamValue<T>>(*inSpec.mMaximum).GetValue();
        // The slider range starts as the full range and goes its own way from there:
        // CreateRangeAction does not move it.
        mSliderMinimum = mState.mMinimum;
        mSliderMaximum = mState.mMaximum;
    }

    /// A copy of inSource as it stands, under inComponent.
    ComponentParamImpl(const ComponentParamImpl& inSource, CopyOf, std::weak_ptr<ComponentImpl> inComponent)
        : mComponent(std::move(inComponent)), mControlKind(inSource.mControlKind), mArbData(inSource.mArbData),
          mTransitionRole(inSource.GetTransitionRole())
    {
        // Only the source needs locking, as nobody else can see the new object yet. The fields
        // copied here are those that can change under the source's mutex, which is why they are
        // not in the initializer list.
        std::shared_lock lock(inSource.mMutex);
        mName = inSource.mName;
        mTransientName = inSource.mTransientName;
        mLocked = inSource.mLocked;
        mMotionPathHidden = inSource.mMotionPathHidden;
        mState = inSource.mState;
        mSliderMinimum = inSource.mSliderMinimum;
        mSliderMaximum = inSource.mSliderMaximum;
    }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IComponentParam, IComponentParamEditor, IComponentParamPrivate,
                                                   IExecutor>(this, inIID);
    }

    // The role is a single value that no other data depends on, so a relaxed atomic is enough and
    // mMutex is not needed.
    TransitionParamRole GetTransitionRole() const override { return mTransitionRole.load(std::memory_order_relaxed); }
    void SetTransitionRole(TransitionParamRole inRole) override
    {
        mTransitionRole.store(inRole, std::memory_order_relaxed);
    }

    Ref<IComponent> GetComponent() const override { return RefOf<IComponent>(mComponent); }
    WideString GetName() const override
    {
        std::shared_lock lock(mMutex);
        return mTransientName.empty() ? mName : mTransientName;
    }
    MF::ParamValueType GetValueType() const override { return MF::kParamValueTypeOf<T>; }
    uint32_t GetControlKind() const override { return mControlKind; }

    bool IsTimeVarying() const override
    {
        std::shared_lock lock(mMutex);
        return mState.mTimeVarying;
    }

    // Counts the stored keyframes even while the parameter is not time varying, when GetKeyframes
    // returns none.
    size_t GetKeyframeCount() const override
    {
        std::shared_lock lock(mMutex);
        return mState.mKeyframes.size();
    }

    void GetValue(TickTime inTime, uint32_t, MF::KeyframeBase& outKeyframe) const override
    {
        auto& out = Expect<MF::Keyframe<T>>(outKeyframe);
        out = Evaluate(GetState(), inTime, GetBlendRule());
    }

    void GetStaticValue(MF::KeyframeBase& outKeyframe) const override
    {
        auto& out = Expect<MF::Keyframe<T>>(outKeyframe);
        out = GetState().mStatic;
    }

    void GetKeyframes(TickTime inStart, TickTime inEnd, MF::KeyframeRangeBase& outRange) const override
    {
        auto& range = Expect<MF::KeyframeRange<T, MF::Keyframe<T>>>(outRange);
        // One snapshot serves the list and both end values, so they agree even if another thread
        // edits the parameter meanwhile.
        const ParamState<T> state = GetState();
        auto& keys = range.GetKeyframes();
        keys.clear();
        // Both ends of the range are included. A parameter that does not vary gives an empty list,
        // and its static value at both ends.
        if (state.mTimeVarying)
            for (const auto& key : state.mKeyframes)
                if (key.GetTime() >= inStart.GetTicks() && key.GetTime() <= inEnd.GetTicks())
                    keys.push_back(key);
        range.SetStartTime(inStart.GetTicks());
        range.SetEndTime(inEnd.GetTicks());
        // The end values are evaluated, so they are there without a keyframe at either end. With
        // keyframes at 100 and 300, a range from 150 to 300 lists only the one at 300 and starts
        // with the value blended at 150.
        range.SetStartValue(Evaluate(state, inStart, GetBlendRule()).GetValue());
        range.SetEndValue(Evaluate(state, inEnd, GetBlendRule()).GetValue());
    }

    // Keeps a short run of keyframes in the caller's cache, so that nearby times need no copy of
    // the whole state. A null cache or one for another value type falls back to GetValue.
    void GetValueWithCache(TickTime inTime, MF::KeyframeCacheBase* ioCache,
                           MF::KeyframeBase& outKeyframe) const override
    {
        auto* cache = dynamic_cast<MF::KeyframeCache<MF::Keyframe<T>>*>(ioCache);
        if (!cache)
            return GetValue(inTime, 0, outKeyframe);
        auto& out = Expect<MF::Keyframe<T>>(outKeyframe);
        // A hit is answered from the cache alone, without looking at mState. After an edit, the
        // caller must reset the cache to see the new keyframes.
        if (!cache->ContainsTime(inTime.GetTicks()))
        {
            std::shared_lock lock(mMutex);
            const auto& keys = mState.mKeyframes;
            // The lock is released inside this branch because GetValue locks mMutex again, and one
            // thread may not lock a shared_mutex twice.
            if (!mState.mTimeVarying || keys.size() < 2 || inTime.GetTicks() < keys.front().GetTime() ||
                inTime.GetTicks() > keys.back().GetTime())
            {
                // Outside the keyframes the value is an end's or the static one: nothing worth caching.
                lock.unlock();
                cache->Reset(0);
                return GetValue(inTime, 0, outKeyframe);
            }
            const size_t span = SpanOf(keys, inTime.GetTicks());
            // The run starts one keyframe before the span, where there is one. With keyframes at
            // 0, 100, 200 and 300 and a time of 250, the span starts at index 2 and the run at
            // index 1, so stepping back a little still hits the cache.
            const size_t first = span >= 1 ? span - 1 : 0;
            const size_t last = std::min(first + MF::KeyframeCache<MF::Keyframe<T>>::kCapacity, keys.size());
            KeyframeList<T> cached(keys.begin() + static_cast<std::ptrdiff_t>(first),
                                   keys.begin() + static_cast<std::ptrdiff_t>(last));
            if constexpr (std::is_same_v<T, PointValue>)
            {
                // Tangents that follow the neighbours are taken as they stand now, so that the cached span does
                // not depend on keyframes outside it.
                for (size_t i = 0; i < cached.size(); ++i)
                    ResolveTangents(keys, first + i, cached[i]);
            }
            lock.unlock();
            // The cache is filled from a local copy, after the lock is gone.
            cache->Assign(cached.begin(), cached.end());
        }
        // Goes through the same Evaluate as an uncached read, so both ways blend by the same
        // rules.
        ParamState<T> window;
        window.mTimeVarying = true;
        for (uint32_t i = 0; i < cache->GetCount(); ++i)
            window.mKeyframes.push_back(cache->GetEntry(i));
        out = Evaluate(window, inTime, GetBlendRule());
    }

    // Picks the keyframe closest to inTime within the tolerance, limits included, and the earlier
    // one on a tie: with keyframes at 100 and 200, a time of 150 and a tolerance of 50 give 100.
    // outTime is untouched when the result is false.
    bool FindKeyframeNear(TickTime inTime, TickTime inTolerance, TickTime& outTime) const override
    {
        std::shared_lock lock(mMutex);
        if (!mState.mTimeVarying)
            return false;
        const int64_t time = inTime.GetTicks();
        // The sign of the tolerance does not matter: -50 searches as far as 50.
        const int64_t tolerance = std::abs(inTolerance.GetTicks());
        std::optional<int64_t> best;
        for (const auto& key : mState.mKeyframes)
        {
            const int64_t distance = key.GetTime() > time ? key.GetTime() - time : time - key.GetTime();
            if (distance >= 0 && distance <= tolerance && (!best || distance < std::abs(*best - time)))
                best = key.GetTime();
        }
        if (best)
            outTime = TickTime(*best);
        return best.has_value();
    }

    // Strictly earlier, so repeated calls walk back one keyframe at a time and end with
    // kNoKeyframeTime. The loop does not stop at the first match: in time order, the last match is
    // the nearest.
    void FindPreviousKeyframeTime(TickTime& ioTime) const override
    {
        std::shared_lock lock(mMutex);
        TickTime found = kNoKeyframeTime;
        if (mState.mTimeVarying)
            for (const auto& key : mState.mKeyframes)
                if (key.GetTime() < ioTime.GetTicks())
                    found = TickTime(key.GetTime());
        ioTime = found;
    }

    void FindNextKeyframeTime(TickTime& ioTime) const override
    {
        std::shared_lock lock(mMutex);
        TickTime found = kNoKeyframeTime;
        // Here the first match in time order is the nearest, so the search can stop there.
        if (mState.mTimeVarying)
            for (const auto& key : mState.mKeyframes)
                if (key.GetTime() > ioTime.GetTicks())
                {
                    found = TickTime(key.GetTime());
                    break;
                }
        ioTime = found;
    }

    bool GetKeyframeAt(TickTime inTime, MF::KeyframeBase& outKeyframe) const override
    {
        auto& out = Expect<MF::Keyframe<T>>(outKeyframe);
        std::shared_lock lock(mMutex);
        if (!mState.mTimeVarying)
            return false;
        // Wants the exact time; FindKeyframeNear is the one with a tolerance. outKeyframe keeps
        // its content when there is no such keyframe.
        for (const auto& key : mState.mKeyframes)
            if (key.GetTime() == inTime.GetTicks())
            {
                out = key;
                return true;
            }
        return false;
    }

    bool IsLocked() const override
    {
        std::shared_lock lock(mMutex);
        return mLocked;
    }

    bool IsMotionPathHidden() const override
    {
        std::shared_lock lock(mMutex);
        return mMotionPathHidden;
    }

    // True only strictly inside a span that holds. With a Hold keyframe at 0 and the next at 100,
    // time 50 is in a gap, while 0 and 100 are not.
    bool IsMotionPathGapAt(TickTime inTime) const override
    {
        std::shared_lock lock(mMutex);
        const auto& keys = mState.mKeyframes;
        if (!mState.mTimeVarying || keys.size() < 2 || inTime.GetTicks() <= keys.front().GetTime() ||
            inTime.GetTicks() >= keys.back().GetTime())
            return false;
        const auto& key = keys[SpanOf(keys, inTime.GetTicks())];
        return key.GetTime() != inTime.GetTicks() && key.GetInterpolationA() == kKeyframeInterpolation_Hold;
    }

    // Drops the transient name too, as it would otherwise keep hiding the new one.
    void SetName(const zumcore::utility::ImmutableString& inName) override
    {
        const WideString name = WideOf(inName);
        std::unique_lock lock(mMutex);
        mName = name;
        mTransientName.clear();
    }

    void SetTransientName(const zumcore::utility::ImmutableString& inName) override
    {
        const WideString name = WideOf(inName);
        std::unique_lock lock(mMutex);
        // An empty name ends the override, and GetName returns mName again.
        mTransientName = name;
    }

    void GetMinimum(MF::ParamValueBase& outValue) const override { Read(outValue, &ParamState<T>::mMinimum); }
    void GetMaximum(MF::ParamValueBase& outValue) const override { Read(outValue, &ParamState<T>::mMaximum); }

    void GetSliderMinimum(MF::ParamValueBase& outValue) const override
    {
        auto& out = Expect<MF::ParamValue<T>>(outValue);
        std::shared_lock lock(mMutex);
        out.SetValue(mSliderMinimum);
    }

    void GetSliderMaximum(MF::ParamValueBase& outValue) const override
    {
        auto& out = Expect<MF::ParamValue<T>>(outValue);
        std::shared_lock lock(mMutex);
        out.SetValue(mSliderMaximum);
    }

    Ref<IVideoFilterArbData> GetArbData() const override { return mArbData; }

    Ref<IComponentParam> Copy() const override { return CopyUnder(mComponent); }

    // The copy has its own mutex and state, so later edits of one do not reach the other; only the
    // arbitrary data object is shared.
    Ref<IComponentParam> CopyUnder(std::weak_ptr<ComponentImpl> inComponent) const override
    {
        return InterfaceRef<IComponentParam>(
            zumcore::classref::MakeShared<ComponentParamImpl<T>>(*this, CopyOf{}, std::move(inComponent)));
    }

    /// Tells the component's listeners that this parameter changed. A copy made with Copy is no parameter of
    /// the component, so its edits say nothing.
    void AnnounceChange()
    {
        auto component = mComponent.lock();
        if (!component)
            return;
        InterfaceRef<IComponentParam> self(SelfOf(this));
        // A negative index means the component does not list this parameter.
        if (component->GetParamIndex(self) < 0)
            return;
        // Must be called without mMutex held: a listener that reads the parameter would lock it
        // again.
        component->Station().Post(
            ComponentParamsChangedMessage(InterfaceRef<IComponent>(component), ComponentParamList{self}));
    }

    Ref<IAction> CreateSetKeyframeAction(const MF::KeyframeBase& inKeyframe, bool inAnimate) override
    {
        // Copied into the action, which may run long after the caller's keyframe is gone.
        const MF::Keyframe<T> key = Expect<const MF::Keyframe<T>>(inKeyframe);
        return MakeAction([key, inAnimate](ParamState<T>& ioState) {
            // Without animation only the value is taken: the time and interpolation of the given
            // keyframe are ignored.
            if (!ioState.mTimeVarying && !inAnimate)
            {
                ioState.mStatic.SetValue(key.GetValue());
                return;
            }
            // Setting a keyframe with inAnimate starts the animation, and keyframes kept from an
            // earlier one count again.
            ioState.mTimeVarying = true;
            auto& keys = ioState.mKeyframes;
            auto at = std::lower_bound(keys.begin(), keys.end(), key.GetTime(),
                                       [](const auto& inKey, int64_t inValue) { return inKey.GetTime() < inValue; });
            // Replacing a keyframe at the same time keeps times unique, which the division in
            // Evaluate needs. With keyframes at 0, 100 and 200, one at 100 replaces the second,
            // and one at 150 goes in before 200.
            if (at != keys.end() && at->GetTime() == key.GetTime())
                *at = key;
            else
                keys.insert(at, key);
        });
    }

    // Touches neither the keyframes nor the static value. Turning animation off therefore shows
    // mStatic as last set, not the value the animation had at some time.
    Ref<IAction> CreateSetTimeVaryingAction(bool inTimeVarying) override
    {
        return MakeAction([inTimeVarying](ParamState<T>& ioState) { ioState.mTimeVarying = inTimeVarying; });
    }

    Ref<IAction> CreateRemoveKeyframesAction(TickTime inStart, TickTime inEnd) override
    {
        return MakeAction([inStart, inEnd](ParamState<T>& ioState) {
            // Both ends are included, so equal times remove a single keyframe. Removing the last
            // one leaves the parameter time varying, and Evaluate then falls back to the static
            // value.
            std::erase_if(ioState.mKeyframes, [&](const auto& inKey) {
                return inKey.GetTime() >= inStart.GetTicks() && inKey.GetTime() <= inEnd.GetTicks();
            });
        });
    }

    Ref<IAction> CreateRangeAction(const MF::ParamValueBase& inMinimum, const MF::ParamValueBase& inMaximum) override
    {
        const T minimum = Expect<const MF::ParamValue<T>>(inMinimum).GetValue();
        const T maximum = Expect<const MF::ParamValue<T>>(inMaximum).GetValue();
        // Values already outside the new range stay as they are.
        return MakeAction([minimum, maximum](ParamState<T>& ioState) {
            ioState.mMinimum = minimum;
            ioState.mMaximum = maximum;
        });
    }

    void SetSliderMinimum(const MF::ParamValueBase& inValue) override
    {
        const T value = Expect<const MF::ParamValue<T>>(inValue).GetValue();
        std::unique_lock lock(mMutex);
        mSliderMinimum = value;
    }

    void SetSliderMaximum(const MF::ParamValueBase& inValue) override
    {
        const T value = Expect<const MF::ParamValue<T>>(inValue).GetValue();
        std::unique_lock lock(mMutex);
        mSliderMaximum = value;
    }

    void SetLocked(bool inLocked) override
    {
        std::unique_lock lock(mMutex);
        mLocked = inLocked;
    }

    void SetMotionPathHidden(bool inHidden) override
    {
        std::unique_lock lock(mMutex);
        mMotionPathHidden = inHidden;
    }

    std::shared_ptr<ProjectImpl> FindProject() const override
    {
        // The component is held weakly and may be gone; the parameter then belongs to no project.
        auto component = mComponent.lock();
        return component ? component->FindProject() : nullptr;
    }

    bool IsInTemporaryCopy() const override
    {
        auto component = mComponent.lock();
        return component && component->IsInTemporaryCopy();
    }

    ParamState<T> GetState() const
    {
        std::shared_lock lock(mMutex);
        return mState;
    }

    void SetState(ParamState<T> inState)
    {
        std::unique_lock lock(mMutex);
        mState = std::move(inState);
    }

private:
    /// The index of the keyframe that starts the span holding inTicks; inTicks lies within the keyframes.
    static size_t SpanOf(const KeyframeList<T>& inKeys, int64_t inTicks)
    {
        // Among keyframes at 0, 100 and 200, a time of 150 gives 1. The time of the last keyframe
        // gives its own index, 2, which has no keyframe after it.
        auto after = std::upper_bound(inKeys.begin(), inKeys.end(), inTicks,
                                      [](int64_t inValue, const auto& inKey) { return inValue < inKey.GetTime(); });
        return static_cast<size_t>(std::max<std::ptrdiff_t>(after - inKeys.begin() - 1, 0));
    }

    // Writes automatic tangents into the keyframe and clears the flag, so that TangentOf later
    // returns them as stored. inIndex counts in the full list, where the real neighbours are, not
    // in the cached run.
    static void ResolveTangents(const KeyframeList<T>& inKeys, size_t inIndex,
                                MF::Keyframe<T>& ioKey) requires std::is_same_v<T, PointValue>
    {
        if (ioKey.GetSpatialKind() != MF::kSpatialKind_Bezier ||
            !(ioKey.GetSpatialFlags() & MF::kSpatialFlag_Automatic))
            return;
        ioKey.SetSpatialTangent(MF::kfDirection_Incoming, TangentOf(inKeys, inIndex, MF::kfDirection_Incoming));
        ioKey.SetSpatialTangent(MF::kfDirection_Outgoing, TangentOf(inKeys, inIndex, MF::kfDirection_Outgoing));
        ioKey.SetSpatialFlags(ioKey.GetSpatialFlags() & ~MF::kSpatialFlag_Automatic);
    }

    static WideString WideOf(const zumcore::utility::ImmutableString& inName)
    {
        const std::string_view text = inName.View();
        const std::u16string wide =
            boost::nowide::utf::convert_string<char16_t>(text.data(), text.data() + text.size());
        return WideString(wide.begin(), wide.end());
    }

    // The rule borrows mArbData, which is const and lives as long as the parameter, so a rule must
    // not outlive the parameter it came from.
    BlendRule GetBlendRule() const { return {mArbData.Get(), mControlKind == kParamControlKind_Color}; }

    Ref<IAction> MakeAction(typename ParamEditAction<T>::Edit inEdit)
    {
        return InterfaceRef<IAction>(
            zumcore::classref::MakeShared<ParamEditAction<T>>(SelfOf(this), std::move(inEdit)));
    }

    void Read(MF::ParamValueBase& outValue, T ParamState<T>::*inField) const
    {
        auto& out = Expect<MF::ParamValue<T>>(outValue);
        std::shared_lock lock(mMutex);
        out.SetValue(mState.*inField);
    }

    const std::weak_ptr<ComponentImpl> mComponent;
    WideString mName;               ///< under mMutex
    WideString mTransientName;      ///< under mMutex; shown instead of mName while not empty
    bool mLocked = false;           ///< under mMutex
    bool mMotionPathHidden = false; ///< under mMutex
    // Const, like mArbData and mComponent, and so read without the lock.
    const uint32_t mControlKind;
    const Ref<IVideoFilterArbData> mArbData;
    std::atomic<TransitionParamRole> mTransitionRole{kTransitionParamRole_None};

    // Also guards mState and the slider range below. It is not held while an effect blends values
    // or listeners are told of a change, as both may call back into the parameter.
    mutable std::shared_mutex mMutex;
    ParamState<T> mState;
    T mSliderMinimum{};
    T mSliderMaximum{};
};

template <class T>
Ref<IComponentParam> Make(const ParamSpec& inSpec, std::weak_ptr<ComponentImpl> inComponent)
{
    return InterfaceRef<IComponentParam>(
        zumcore::classref::MakeShared<ComponentParamImpl<T>>(inSpec, std::move(inComponent)));
}

} // namespace

Ref<IComponentParam> CopyComponentParam(const Ref<IComponentParam>& inParam, std::weak_ptr<ComponentImpl> inComponent)
{
    // ParamCopier is not among the interfaces QueryInterface answers, so it is reached by a cast.
    // The parameter must be one made here.
    const auto* copier = dynamic_cast<const ParamCopier*>(inParam.GetObject());
    ZUM_CONTRACT(copier != nullptr);
    return copier->CopyUnder(std::move(inComponent));
}

Ref<IComponentParam> CreateComponentParam(const ParamSpec& inSpec, std::weak_ptr<ComponentImpl> inComponent)
{
    ZUM_CONTRACT(inSpec.mDefault != nullptr);
    // The type of the default value decides T for the whole life of the parameter.
    switch (inSpec.mDefault->GetValueType())
    {
    case MF::kParamValueType_Int8: return Make<int8_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_UInt8: return Make<uint8_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Int16: return Make<int16_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_UInt16: return Make<uint16_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Int32: return Make<int32_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_UInt32: return Make<uint32_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Int64: return Make<int64_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_UInt64: return Make<uint64_t>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Float: return Make<float>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Double: return Make<double>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Bool: return Make<bool>(inSpec, std::move(inComponent));
    case MF::kParamValueType_BinaryData: return Make<MF::BinaryData>(inSpec, std::move(inComponent));
    case MF::kParamValueType_Point: return Make<PointValue>(inSpec, std::move(inComponent));
    }
    ZUM_CONTRACT(!"a parameter value type");
    return {};
}

} // namespace BE::detail
