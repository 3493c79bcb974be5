// Bringing a capsule clip's source settings up to date: the project's parameter values go into the template's
// parameters, their values into the render options, and the options back into the settings as text after the
// settings' identifier prefix.

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Capsule/CapsuleJSON.h"
#include "Platform/Project/BackendProperties.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Src/Capsule/CapsuleJSONValues.h"
#include "Src/Capsule/CapsuleParamTypes.h"
#include "Src/Capsule/CapsuleRenderOptions.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace ML {

namespace {

using namespace duolan;
using zumcore::classref::InterfaceRef;
using zumcore::utility::WideString;

/// The settings begin with an identifier in text form, as long as "00000000-0000-0000-0000-000000000000".
constexpr size_t kPrefixLength = 36;
constexpr float kChannelScale = 255.0f;
constexpr char16_t kObjectOpen = u'{';
constexpr char16_t kObjectClose = u'}';

template <MF::ParamValueKind T>
T ValueAt(const BE::IComponentParam& inParam, zummediatypes::TickTime inTime)
{
    MF::Keyframe<T> keyframe;
    inParam.GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

/// A text value's rich text: JSON text when it is braced, else the text as one run.
TextEditInfo RichTextOf(const WideString& inText)
{
    if (!inText.empty() && inText.front() == kObjectOpen && inText.back() == kObjectClose)
        return zumcore::serialization::JSONConvert<TextEditInfo>(zumcore::serialization::JSONParse(inText));
    TextEditInfo info;
    info.ConvertIntoSingleTextRun(inText);
    return info;
}

/// Sets the template parameter's value properties from the project value at inTime.
void TakeProjectValue(CapsuleParamType inType, const BE::IComponentParam& inParam, zummediatypes::TickTime inTime,
                      const Capsule::FrameSize& inFrame, CapsuleParamProperties& ioProperties)
{
    auto& value = ioProperties[kCapsuleParamProperty_Value];
    switch (inType)
    {
    case kCapsuleParamType_Text:
    {
        TextEditInfo info = RichTextOf(Capsule::BinaryToText(ValueAt<MF::BinaryData>(inParam, inTime)));
        value = info.GetPlainText();
        ioProperties[kCapsuleParamProperty_RichText] = std::move(info);
        break;
    }
    case kCapsuleParamType_Number: value = ValueAt<double>(inParam, inTime); break;
    case kCapsuleParamType_Checkbox: value = ValueAt<bool>(inParam, inTime); break;
    case kCapsuleParamType_Color:
    {
        float alpha = 0, red = 0, green = 0, blue = 0;
        BE::ConvertColorParameterToValue(ValueAt<uint64_t>(inParam, inTime), alpha, red, green, blue);
        // Alpha stays on the scale it was packed with, as the template's defaults do.
        value = zumui::plotkin::ColorRGBA{red / kChannelScale, green / kChannelScale, blue / kChannelScale, alpha};
        break;
    }
    case kCapsuleParamType_Angle: value = double(ValueAt<float>(inParam, inTime)); break;
    case kCapsuleParamType_Point:
    {
        const auto point = ValueAt<MF::PointValue>(inParam, inTime);
        value = zumcore::geom::PointT<double>{point.x * inFrame.mWidth, point.y * inFrame.mHeight};
        break;
    }
    case kCapsuleParamType_PointAsNumbers:
    {
        const auto point = ValueAt<MF::PointValue>(inParam, inTime);
        value = std::vector<double>{point.x * inFrame.mWidth, point.y * inFrame.mHeight};
        break;
    }
    case kCapsuleParamType_Spreadsheet:
    {
        const auto parsed =
            zumcore::serialization::JSONParse(Capsule::BinaryToText(ValueAt<MF::BinaryData>(inParam, inTime)));
        value = Capsule::DecodeSpreadsheetValue(&parsed);
        break;
    }
    case kCapsuleParamType_Menu:
        // The project counts items from 0, templates from 1.
        value = int(uint32_t(ValueAt<int32_t>(inParam, inTime)) + 1u);
        break;
    case kCapsuleParamType_String: value = Capsule::BinaryToText(ValueAt<MF::BinaryData>(inParam, inTime)); break;
    default: break;
    }
}

/// Whether the template sends the type's values to the renderer.
bool IsTranslated(CapsuleParamType inType)
{
    return inType != kCapsuleParamType_PlainString && inType != kCapsuleParamType_StringList &&
           Capsule::GetCapsuleTypeInfo(inType).mValueKind != Capsule::kNoValueKind;
}

/// The settings split into the identifier prefix and the options text.
struct PrefsParts
{
    WideString mPrefix;
    WideString mOptions;
};

/// Empty settings have neither part. Settings that are an options text alone (as the first translation of
/// empty settings writes them) have no prefix either. Others too short for a prefix cannot be read.
std::optional<PrefsParts> SplitPrefs(const MF::BinaryData& inPrefs)
{
    const WideString text = Capsule::BinaryToText(inPrefs);
    if (text.empty())
        return PrefsParts();
    if (zumcore::serialization::JSONParse(text).is_object())
        return PrefsParts{{}, text};
    if (text.size() < kPrefixLength)
        return std::nullopt;
    return PrefsParts{text.substr(0, kPrefixLength), text.substr(kPrefixLength)};
}

} // namespace

int32_t FXCapsuleFilter::TranslateParamsToPrefs(const zummediatypes::TickTime& inTime,
                                                const BE::ComponentParamVector& inParams, MF::BinaryData* ioPrefsData)
{
    ZUM_CONTRACT(ioPrefsData != nullptr);
    const std::vector<CapsuleParam> templateParams = mCapsuleParams.GetParams();
    if (inParams.size() != templateParams.size())
        return 0;

    const Capsule::FrameSize frame = Capsule::FrameSizeOf(mFrameRect);
    std::vector<CapsuleParam> translated;
    bool allMatch = true;
    for (size_t i = 0; i < templateParams.size(); ++i)
    {
        CapsuleParam param = templateParams[i];
        if (!IsTranslated(param.GetType()))
            continue;
        const InterfaceRef<BE::IComponentParam>& projectParam = inParams[i];
        const Capsule::CapsuleTypeInfo info = Capsule::GetCapsuleTypeInfo(param.GetType());
        if (int32_t(projectParam->GetControlKind()) != info.mControlKind ||
            int32_t(projectParam->GetValueType()) != info.mValueKind)
        {
            // The rest is still read, so that its errors surface, but nothing is written.
            allMatch = false;
            continue;
        }
        CapsuleParamProperties properties = param.GetProperties();
        TakeProjectValue(param.GetType(), *projectParam, inTime, frame, properties);
        param.SetProperties(std::move(properties));
        translated.push_back(std::move(param));
    }
    if (!allMatch)
        return 0;

    const std::optional<PrefsParts> parts = SplitPrefs(*ioPrefsData);
    if (!parts)
        return 0;
    FXRenderOptions options;
    if (!parts->mOptions.empty())
        options = Capsule::RenderOptionsFromText(parts->mOptions);

    CapsuleParams values;
    values.SetParams(std::move(translated));
    options.SetCapsuleParamValues(std::make_shared<CapsuleParamValues>(values.GetParamValues()));

    if (const InterfaceRef<BE::ITrackItem> trackItem = GetTrackItem())
    {
        const InterfaceRef<BE::IClipTrackItem> clipTrackItem(trackItem);
        const double rate = clipTrackItem->GetChildClip()->GetClip()->GetSpeed();
        // A clip without a rate keeps the stretch the options had, rather than an infinite one.
        if (rate != 0.0 && std::isfinite(rate))
            options.SetStretchFactor(1.0 / rate);
        options.SetStretchOffset(trackItem->GetTimeOffset());
    }

    const InterfaceRef<BE::IProperties> properties(BE::GetBackend());
    BE::SerializeableValue<bool> titlerIndic(false);
    static_cast<void>(properties->GetProperty(BE::kPrefsTitlerIndic, titlerIndic));
    options.SetEnableMenaIndic(titlerIndic.GetValue());

    *ioPrefsData = Capsule::TextToBinary(parts->mPrefix + options.AsString());
    return 0;
}

} // namespace ML
