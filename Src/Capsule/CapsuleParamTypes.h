#pragma once
// How the template's parameter types appear in the project: the value type and control kind of each, and the
// conversions between a template value (in the template's pixels and units) and a project value (relative to
// the frame).

#include "API/Inc/Keyframe/ParamValueType.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Capsule/CapsuleParams.h"

#include <cstdint>
#include <variant>

namespace ML::Capsule {

/// Control kinds of the project that only capsule parameters use.
enum : int32_t
{
    kCapsuleControl_StringList = 11,
    kCapsuleControl_Text = 23,
    kCapsuleControl_PlainString = 24,
    kCapsuleControl_Spreadsheet = 25,
    kCapsuleControl_String = 34,
};

/// The answers for a type outside the table and for an index past the end.
inline constexpr int32_t kNoValueKind = -1;
inline constexpr int32_t kNoControlKind = 17;

struct CapsuleTypeInfo
{
    int32_t mValueKind = kNoValueKind;
    int32_t mControlKind = kNoControlKind;
};

/// The project's value type and control kind of a template type; kNoValueKind and kNoControlKind for types the
/// filter does not know. [any thread]
CapsuleTypeInfo GetCapsuleTypeInfo(duolan::CapsuleParamType inType);

/// A value as the project holds it; empty when there is none.
using HostValue = std::variant<std::monostate, double, bool, uint64_t, float, MF::PointValue, int32_t, MF::BinaryData>;

/// The frame's size, which relates template pixels to the project's fractions of the frame.
struct FrameSize
{
    double mWidth = 0.0;
    double mHeight = 0.0;
};

FrameSize FrameSizeOf(const zumcore::geom::RectT<int32_t>& inFrameRect);

/// The project's default of a template parameter: its template value, converted. A text whose form is empty
/// has none. A missing property throws std::out_of_range, one of another alternative boost::bad_get; a
/// point held as a list shorter than two throws std::out_of_range. [any thread]
HostValue GetHostDefault(const duolan::CapsuleParam& inParam, const FrameSize& inFrame);

/// The JSON text of a text parameter's rich text; the project keeps it as a text parameter's value. [any thread]
zumcore::utility::WideString GetRichTextForm(const duolan::CapsuleParam& inParam);

/// The packed colour of a template colour, alpha kept on its own scale. [any thread]
uint64_t PackTemplateColor(const zumui::plotkin::ColorRGBA& inColor);

/// A double as a float, finite values held within the float range. [any thread]
float NarrowToFloat(double inValue);

} // namespace ML::Capsule
