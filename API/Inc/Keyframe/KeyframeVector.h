#pragma once
// Series of keyframes as the project model hands them over: a vector that knows its value type, and the
// answer to "which keyframes lie between two times, and what are the values at both ends".

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Base/Allocator.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace MF {

class KeyframeVectorBase
{
public:
    virtual ~KeyframeVectorBase() = default;
    virtual ParamValueType GetValueType() const = 0;

protected:
    KeyframeVectorBase() = default;
    KeyframeVectorBase(const KeyframeVectorBase&) = default;
    KeyframeVectorBase& operator=(const KeyframeVectorBase&) = default;
};

/// Keyframes of one value type, by value, in the order they were added: nothing sorts or merges them.
template <class K>
class KeyframeVector : public KeyframeVectorBase, public std::vector<K, zumcore::allocator::STLAllocator<K>>
{
public:
    using std::vector<K, zumcore::allocator::STLAllocator<K>>::vector;

    /// The tag of the keyframes' value type, also when there are none. [any thread]
    ParamValueType GetValueType() const override { return kParamValueTypeOf<typename K::ValueType>; }
};

class KeyframeRangeBase
{
public:
    virtual ~KeyframeRangeBase() = default;
    virtual ParamValueType GetValueType() const = 0;

protected:
    KeyframeRangeBase() = default;
    KeyframeRangeBase(const KeyframeRangeBase&) = default;
    KeyframeRangeBase& operator=(const KeyframeRangeBase&) = default;
};

/// Filled by a component parameter for a start and an end time: its keyframes in that span, in the parameter's
/// order, and its values at both ends. A new range is empty, with zero times and value-initialised values.
template <class T, class K>
class KeyframeRange : public KeyframeRangeBase
{
    static_assert(std::is_same_v<typename K::ValueType, T>, "a range holds keyframes of its own value type");

public:
    ParamValueType GetValueType() const override { return kParamValueTypeOf<T>; }

    const KeyframeVector<K>& GetKeyframes() const { return mKeyframes; }
    KeyframeVector<K>& GetKeyframes() { return mKeyframes; }

    /// The span asked for, in ticks.
    int64_t GetStartTime() const { return mStartTime; }
    void SetStartTime(int64_t inTime) { mStartTime = inTime; }
    int64_t GetEndTime() const { return mEndTime; }
    void SetEndTime(int64_t inTime) { mEndTime = inTime; }

    /// The parameter's values at the two ends of the span.
    const T& GetStartValue() const { return mStartValue; }
    void SetStartValue(const T& inValue) { mStartValue = inValue; }
    const T& GetEndValue() const { return mEndValue; }
    void SetEndValue(const T& inValue) { mEndValue = inValue; }

private:
    KeyframeVector<K> mKeyframes;
    int64_t mStartTime = 0;
    T mStartValue{};
    int64_t mEndTime = 0;
    T mEndValue{};
};

} // namespace MF
