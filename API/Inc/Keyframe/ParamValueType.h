#pragma once
// The tag that names the value type of keyframes, parameter values, keyframe containers and serialisable
// values. The numbers are stored in projects and fed into keyframe digests.

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"

#include <cstdint>

namespace MF {

enum ParamValueType : int32_t
{
    kParamValueType_Int8 = 1,
    kParamValueType_UInt8 = 2,
    kParamValueType_Int16 = 3,
    kParamValueType_UInt16 = 4,
    kParamValueType_Int32 = 5,
    kParamValueType_UInt32 = 6,
    kParamValueType_Int64 = 7,
    kParamValueType_UInt64 = 8,
    kParamValueType_Float = 9,
    kParamValueType_Double = 10,
    // 11 and 13 belong to value types that this host does not instantiate.
    kParamValueType_Bool = 12,
    kParamValueType_BinaryData = 14,
    kParamValueType_Point = 15,
};

using PointValue = zumcore::geom::PointT<double>;

namespace detail {

template <class T>
struct ParamValueTypeOf;

template <ParamValueType kTag>
struct ParamValueTag
{
    static constexpr ParamValueType kValue = kTag;
};

// clang-format off
template <> struct ParamValueTypeOf<int8_t> : ParamValueTag<kParamValueType_Int8> {};
template <> struct ParamValueTypeOf<uint8_t> : ParamValueTag<kParamValueType_UInt8> {};
template <> struct ParamValueTypeOf<int16_t> : ParamValueTag<kParamValueType_Int16> {};
template <> struct ParamValueTypeOf<uint16_t> : ParamValueTag<kParamValueType_UInt16> {};
template <> struct ParamValueTypeOf<int32_t> : ParamValueTag<kParamValueType_Int32> {};
template <> struct ParamValueTypeOf<uint32_t> : ParamValueTag<kParamValueType_UInt32> {};
template <> struct ParamValueTypeOf<int64_t> : ParamValueTag<kParamValueType_Int64> {};
template <> struct ParamValueTypeOf<uint64_t> : ParamValueTag<kParamValueType_UInt64> {};
template <> struct ParamValueTypeOf<float> : ParamValueTag<kParamValueType_Float> {};
template <> struct ParamValueTypeOf<double> : ParamValueTag<kParamValueType_Double> {};
template <> struct ParamValueTypeOf<bool> : ParamValueTag<kParamValueType_Bool> {};
template <> struct ParamValueTypeOf<BinaryData> : ParamValueTag<kParamValueType_BinaryData> {};
template <> struct ParamValueTypeOf<PointValue> : ParamValueTag<kParamValueType_Point> {};
// clang-format on

} // namespace detail

/// One of the thirteen value types that parameters hold.
template <class T>
concept ParamValueKind = requires
{
    detail::ParamValueTypeOf<T>::kValue;
};

/// The tag of value type T.
template <ParamValueKind T>
inline constexpr ParamValueType kParamValueTypeOf = detail::ParamValueTypeOf<T>::kValue;

} // namespace MF
