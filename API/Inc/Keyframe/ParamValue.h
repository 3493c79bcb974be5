#pragma once
// A single typed parameter value with a text form, shared through boost::shared_ptr.

#include "API/Inc/Keyframe/ParamValueType.h"
#include "Platform/Base/WideString.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <charconv>
#include <string_view>
#include <type_traits>

namespace MF {

namespace detail {

// Significant digits of the text forms; 17 read a double back exactly.
inline constexpr int kDoubleTextDigits = 17;
inline constexpr int kFloatTextDigits = 12;

/// The printf "%.*g" form of the C locale, whatever the process locale.
inline std::string_view FormatGeneral(char (&outBuffer)[32], double inValue, int inDigits)
{
    const auto result =
        std::to_chars(outBuffer, outBuffer + sizeof(outBuffer), inValue, std::chars_format::general, inDigits);
    return {outBuffer, result.ptr};
}

template <class T>
zumcore::utility::WideString ToText(const T& inValue)
{
    char buffer[32];
    if constexpr (std::is_same_v<T, bool>)
        return zumcore::utility::WidenAscii(inValue ? "true" : "false");
    else if constexpr (std::is_integral_v<T>)
        return zumcore::utility::WidenAscii({buffer, std::to_chars(buffer, buffer + sizeof(buffer), inValue).ptr});
    else if constexpr (std::is_same_v<T, float>)
        return zumcore::utility::WidenAscii(FormatGeneral(buffer, inValue, kFloatTextDigits));
    else if constexpr (std::is_same_v<T, double>)
        return zumcore::utility::WidenAscii(FormatGeneral(buffer, inValue, kDoubleTextDigits));
    else if constexpr (std::is_same_v<T, PointValue>)
        return ToText(inValue.x) + u":" + ToText(inValue.y);
    else
    {
        static_assert(std::is_same_v<T, BinaryData>);
        // The bytes themselves are not shown.
        return u"BinaryData";
    }
}

} // namespace detail

class ParamValueBase
{
public:
    virtual ~ParamValueBase() = default;
    virtual ParamValueType GetValueType() const = 0;
    /// The value as text, independent of the locale: numbers as printf's "%i", "%llu" or "%.*g" (float with 12
    /// digits, double with 17), bool as "true" or "false", a point as "x:y". [any thread]
    virtual zumcore::utility::WideString ToString() const = 0;

protected:
    ParamValueBase() = default;
    ParamValueBase(const ParamValueBase&) = default;
    ParamValueBase& operator=(const ParamValueBase&) = default;
};

template <ParamValueKind T>
class ParamValue : public ParamValueBase
{
public:
    ParamValue() = default;
    explicit ParamValue(const T& inValue) : mValue(inValue) {}

    ParamValueType GetValueType() const override { return kParamValueTypeOf<T>; }
    zumcore::utility::WideString ToString() const override { return detail::ToText(mValue); }

    virtual void SetValue(const T& inValue) { mValue = inValue; }
    virtual T GetValue() const { return mValue; }
    /// A new copy. Throws only when memory runs out. [any thread]
    virtual boost::shared_ptr<ParamValueBase> Clone() const { return boost::make_shared<ParamValue>(*this); }

private:
    T mValue{};
};

} // namespace MF
