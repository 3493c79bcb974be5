// The state a capsule filter keeps in the project: its template's parameters and frame, as UTF-16 JSON text
// {"capsuleparams", "framesize"}. Older projects stored the parameters alone, in the link's own form.

#include "Platform/Capsule/CapsuleJSON.h"
#include "Src/Capsule/CapsuleJSONValues.h"
#include "Src/Capsule/CapsuleParamTypes.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"

#include <boost/variant/get.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace ML {

namespace {

using zumcore::serialization::GetVariantInObject;
using zumcore::serialization::JSONValue;

constexpr const char* kKeyCapsuleParams = "capsuleparams";
constexpr const char* kKeyFrameSize = "framesize";
/// The key by which the older form is recognised.
constexpr const char* kKeyOlderParams = "capParams";
/// Some writers put the value one level down, under this key.
constexpr const char* kKeyWrapped = "SerializerWrappedObject";

/// The parameters of the older form: the whole text, unwrapped.
duolan::CapsuleParams ReadOlderForm(const JSONValue& inWhole)
{
    const JSONValue* value = &inWhole;
    if (const JSONValue* wrapped = GetVariantInObject(inWhole, kKeyWrapped))
        value = wrapped;
    if (value->is_null())
        throw std::runtime_error("JSON not well-formed");
    return zumcore::serialization::JSONConvert<duolan::CapsuleParams>(*value);
}

/// A parameter of the template always holds the properties that the filter's queries read, of the types they
/// read; one restored without them would make the first query throw into the project, so it is damaged state.
void CheckQueriedProperties(const duolan::CapsuleParams& inParams, const zumcore::geom::RectT<int>& inFrameRect)
{
    using namespace duolan;
    using zumcore::utility::WideString;
    for (const CapsuleParam& param : inParams.GetParams())
    {
        try
        {
            static_cast<void>(Capsule::GetHostDefault(param, Capsule::FrameSizeOf(inFrameRect)));
            const CapsuleParamType type = param.GetType();
            if (type == kCapsuleParamType_Checkbox ||
                Capsule::GetCapsuleTypeInfo(type).mValueKind != Capsule::kNoValueKind)
                static_cast<void>(param.GetProperty<WideString>(kCapsuleParamProperty_Description));
            if (type == kCapsuleParamType_Number)
            {
                static_cast<void>(param.GetProperty<double>(kCapsuleParamProperty_Minimum));
                static_cast<void>(param.GetProperty<double>(kCapsuleParamProperty_Maximum));
                static_cast<void>(param.GetProperty<int>(kCapsuleParamProperty_Precision));
            }
            if (type == kCapsuleParamType_Menu)
                static_cast<void>(param.GetProperty<std::vector<WideString>>(kCapsuleParamProperty_MenuItems));
        }
        catch (const std::out_of_range&)
        {
            throw duolan::exCapsuleFormat("a capsule parameter lacks a property");
        }
        catch (const boost::bad_get&)
        {
            throw duolan::exCapsuleFormat("a capsule parameter holds a property of another type");
        }
    }
}

} // namespace

int32_t FXCapsuleFilter::GetPrivateInstanceData(MF::BinaryData& outData)
{
    if (mCapsuleParams.GetCount() == 0)
        return 0;
    JSONValue state = JSONValue::object();
    Capsule::AddEncoded(state, kKeyCapsuleParams, Capsule::EncodeCapsuleParams(mCapsuleParams));
    Capsule::AddEncoded(state, kKeyFrameSize, Capsule::EncodeRect(mFrameRect));
    outData = Capsule::TextToBinary(zumcore::serialization::GetJSONString(state, false));
    return 0;
}

int32_t FXCapsuleFilter::SetPrivateInstanceData(const MF::BinaryData& inData)
{
    // Only a filter made without parameters takes a state: one made from a template keeps the template's.
    if (mCapsuleParams.GetCount() != 0 || inData.GetSize() == 0)
        return 0;
    const JSONValue state = zumcore::serialization::JSONParse(Capsule::BinaryToText(inData));

    // Everything is read before anything changes, so that damaged state leaves the filter as it was.
    std::optional<duolan::CapsuleParams> params;
    if (const JSONValue* value = GetVariantInObject(state, kKeyCapsuleParams))
        params = zumcore::serialization::JSONConvert<duolan::CapsuleParams>(*value);
    else if (zumcore::serialization::ObjectHasProperty(state, kKeyOlderParams))
        params = ReadOlderForm(state);
    std::optional<zumcore::geom::RectT<int>> frameRect;
    if (const JSONValue* value = GetVariantInObject(state, kKeyFrameSize))
        frameRect = Capsule::DecodeRect(value);

    if (params)
        CheckQueriedProperties(*params, frameRect.value_or(mFrameRect));
    if (params)
        mCapsuleParams = std::move(*params);
    if (frameRect)
        mFrameRect = *frameRect;
    return 0;
}

} // namespace ML
