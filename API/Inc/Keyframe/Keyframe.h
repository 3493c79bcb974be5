#pragma once
// One keyframe of an effect parameter: its time, its temporal interpolation and ease, and a value. The project
// model fills keyframes and takes them back; equality and the digest decide whether a parameter changed.

#include "API/Inc/Keyframe/ParamValueType.h"
#include "Platform/Base/Allocator.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/HashValueMixer.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace MF {

/// Selects one side of a keyframe: what leads into it or what leaves it.
enum KeyframeDirection : int32_t
{
    kfDirection_Incoming = 0,
    kfDirection_Outgoing = 1,
};

/// A temporal ease record. The project model gives its two numbers their meaning; the host only keeps them.
struct KeyframeEase
{
    double mA = 0.0;
    double mB = 0.0;

    friend bool operator==(const KeyframeEase&, const KeyframeEase&) = default;
};

namespace detail {

inline void CheckDirection(KeyframeDirection inDirection, const char* inFunction)
{
    if (!(inDirection == kfDirection_Incoming || inDirection == kfDirection_Outgoing))
        zumcore::debug::FailContract("inDirection == kfDirection_Incoming || inDirection == kfDirection_Outgoing",
                                     inFunction, __FILE__, __LINE__);
}

/// Feeds a number's memory image: stored digests were made of little-endian integers and IEEE 754 floats.
template <class T>
void HashBytesOf(zumcore::utility::HashValueMixerState& ioState, const T& inValue)
{
    static_assert(std::is_arithmetic_v<T> && std::endian::native == std::endian::little);
    zumcore::utility::UpdateHashState(ioState, &inValue, sizeof(T));
}

inline void HashText(zumcore::utility::HashValueMixerState& ioState, std::string_view inText)
{
    zumcore::utility::UpdateHashState(ioState, inText.data(), inText.size());
}

} // namespace detail

class KeyframeBase
{
public:
    virtual ~KeyframeBase() = default;

    /// A new copy of the keyframe. Throws only when memory runs out. [any thread]
    virtual boost::shared_ptr<KeyframeBase> Clone() const = 0;
    /// Whether inOther is a keyframe of the same type with the same value and timing (see Keyframe). [any thread]
    virtual bool IsEqual(const KeyframeBase& inOther) const = 0;
    /// A digest of what IsEqual compares; stable across runs and machines. [any thread]
    virtual zumcore::utility::Guid HashKeyFrame() const = 0;
    virtual ParamValueType GetValueType() const = 0;

    /// Position in ticks (254016000000 per second).
    int64_t GetTime() const { return mTime; }
    void SetTime(int64_t inTime) { mTime = inTime; }

    /// The two temporal interpolation fields; the project model numbers them.
    uint32_t GetInterpolationA() const { return mInterpolationA; }
    void SetInterpolationA(uint32_t inValue) { mInterpolationA = inValue; }
    uint32_t GetInterpolationB() const { return mInterpolationB; }
    void SetInterpolationB(uint32_t inValue) { mInterpolationB = inValue; }

    /// The ease record of one side; any other direction fails the input contract.
    const KeyframeEase& GetTemporalEase(KeyframeDirection inDirection) const
    {
        detail::CheckDirection(inDirection, "MF::KeyframeBase::GetTemporalEase");
        return inDirection == kfDirection_Incoming ? mEaseIn : mEaseOut;
    }
    void SetTemporalEase(KeyframeDirection inDirection, const KeyframeEase& inEase)
    {
        detail::CheckDirection(inDirection, "MF::KeyframeBase::SetTemporalEase");
        (inDirection == kfDirection_Incoming ? mEaseIn : mEaseOut) = inEase;
    }

protected:
    KeyframeBase() = default;
    KeyframeBase(const KeyframeBase&) = default;
    KeyframeBase& operator=(const KeyframeBase&) = default;

    bool TimingEquals(const KeyframeBase& inOther) const
    {
        return mTime == inOther.mTime && mInterpolationA == inOther.mInterpolationA &&
               mInterpolationB == inOther.mInterpolationB && mEaseIn == inOther.mEaseIn && mEaseOut == inOther.mEaseOut;
    }

    void HashTiming(zumcore::utility::HashValueMixerState& ioState) const
    {
        detail::HashBytesOf(ioState, mTime);
        detail::HashBytesOf(ioState, mInterpolationA);
        detail::HashBytesOf(ioState, mInterpolationB);
        for (const KeyframeEase* ease : {&mEaseIn, &mEaseOut})
        {
            detail::HashBytesOf(ioState, ease->mA);
            detail::HashBytesOf(ioState, ease->mB);
        }
    }

private:
    int64_t mTime = 0;
    uint32_t mInterpolationA = 0;
    uint32_t mInterpolationB = 0;
    KeyframeEase mEaseIn;
    KeyframeEase mEaseOut;
};

/// Spatial interpolation kinds of a point keyframe.
enum : uint32_t
{
    kSpatialKind_None = 0, ///< a straight path: no tangents
    kSpatialKind_Bezier = 5,
};

/// Bits of a point keyframe's spatial flags.
enum : uint32_t
{
    kSpatialFlag_Continuous = 2, ///< the two tangents stay in line
    kSpatialFlag_Automatic = 4,  ///< the tangents are worked out by the project model
};

/// What the motion-path code keeps with a point keyframe: the path it sampled from this keyframe on.
struct PointKeyframePathCache
{
    std::vector<PointValue, zumcore::allocator::STLAllocator<PointValue>> mSamples;
};

namespace detail {

template <class T>
struct SpatialFields
{};

// Point keyframes also carry the shape of the path in space. None of it takes part in equality or the digest.
template <>
struct SpatialFields<PointValue>
{
    uint32_t mKind = kSpatialKind_Bezier;
    uint32_t mFlags = kSpatialFlag_Automatic;
    PointValue mTangentIn;
    PointValue mTangentOut;
    std::optional<PointKeyframePathCache> mPathCache;
};

} // namespace detail

/// A keyframe holding a value of one of the thirteen parameter value types.
///
/// Equality and digest: a point keyframe compares and digests its value and timing but not its spatial fields;
/// a binary-data keyframe only its bytes, whatever its time (stored digests of binary data were made so);
/// every other keyframe its value and timing. Floating-point members compare as numbers (a NaN equals nothing).
template <ParamValueKind T>
class Keyframe final : public KeyframeBase
{
public:
    using ValueType = T;

    static constexpr bool kIsPoint = std::is_same_v<T, PointValue>;
    static constexpr bool kIsBinary = std::is_same_v<T, BinaryData>;

    Keyframe() = default;
    Keyframe(const Keyframe&) = default;
    Keyframe& operator=(const Keyframe&) = default;

    const T& GetValue() const { return mValue; }
    void SetValue(const T& inValue) { mValue = inValue; }

    boost::shared_ptr<KeyframeBase> Clone() const override
    {
        return boost::allocate_shared<Keyframe>(zumcore::allocator::STLAllocator<Keyframe>(), *this);
    }

    bool IsEqual(const KeyframeBase& inOther) const override
    {
        if (inOther.GetValueType() != GetValueType())
            return false;
        const auto* other = dynamic_cast<const Keyframe*>(&inOther);
        if (!other)
            return false;
        if constexpr (kIsBinary)
            return mValue == other->mValue;
        else if constexpr (kIsPoint)
            return mValue.x == other->mValue.x && mValue.y == other->mValue.y && TimingEquals(*other);
        else
            return mValue == other->mValue && TimingEquals(*other);
    }

    zumcore::utility::Guid HashKeyFrame() const override
    {
        zumcore::utility::HashValueMixerState state;
        if constexpr (kIsBinary)
        {
            detail::HashText(state, "ArbKeyframe::HashKeyFrame");
            detail::HashBytesOf(state, static_cast<int32_t>(kParamValueTypeOf<T>));
            zumcore::utility::UpdateHashState(state, mValue.GetData(), mValue.GetSize());
        }
        else
        {
            detail::HashText(state, kIsPoint ? "PointKeyframe::HashKeyFrame" : "Keyframe::HashKeyFrame");
            detail::HashBytesOf(state, static_cast<int32_t>(kParamValueTypeOf<T>));
            if constexpr (kIsPoint)
            {
                detail::HashBytesOf(state, mValue.x);
                detail::HashBytesOf(state, mValue.y);
            }
            else
            {
                detail::HashBytesOf(state, mValue);
            }
            HashTiming(state);
        }
        zumcore::utility::Guid digest;
        static_cast<void>(zumcore::utility::GetHashResult(state, digest));
        return digest;
    }

    ParamValueType GetValueType() const override { return kParamValueTypeOf<T>; }

    /// Spatial interpolation kind and flags (kSpatialKind_..., kSpatialFlag_...); Bezier and automatic when new.
    uint32_t GetSpatialKind() const requires kIsPoint { return mSpatial.mKind; }
    void SetSpatialKind(uint32_t inKind) requires kIsPoint { mSpatial.mKind = inKind; }
    uint32_t GetSpatialFlags() const requires kIsPoint { return mSpatial.mFlags; }
    void SetSpatialFlags(uint32_t inFlags) requires kIsPoint { mSpatial.mFlags = inFlags; }

    /// A tangent as an offset from the value; any other direction fails the input contract.
    const PointValue& GetSpatialTangent(KeyframeDirection inDirection) const requires kIsPoint
    {
        detail::CheckDirection(inDirection, "MF::Keyframe::GetSpatialTangent");
        return inDirection == kfDirection_Incoming ? mSpatial.mTangentIn : mSpatial.mTangentOut;
    }
    void SetSpatialTangent(KeyframeDirection inDirection, const PointValue& inTangent) requires kIsPoint
    {
        detail::CheckDirection(inDirection, "MF::Keyframe::SetSpatialTangent");
        (inDirection == kfDirection_Incoming ? mSpatial.mTangentIn : mSpatial.mTangentOut) = inTangent;
    }

    /// The motion-path code's cache; empty until it stores one. Copies carry it along.
    const std::optional<PointKeyframePathCache>& GetPathCache() const requires kIsPoint { return mSpatial.mPathCache; }
    std::optional<PointKeyframePathCache>& GetPathCache() requires kIsPoint { return mSpatial.mPathCache; }

private:
    T mValue{};
    [[no_unique_address]] detail::SpatialFields<T> mSpatial;
};

} // namespace MF
