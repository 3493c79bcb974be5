// Parameter definitions as effect plug-ins add them during parameter set-up and change them later: records laid
// out by the plug-in, whose every field may hold anything. The input is a run of records followed by the text
// that their label and choice pointers point at. A name may fill its field without a terminating zero. The
// values the records hold then go to a project's parameters of their host types and are read back into records:
// writing what was read back changes nothing.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr size_t kMaxRecords = 8;

/// The record as the plug-in would hand it: pointers it cannot have made from bytes are set to the text or null.
KX_ParamDef RecordFrom(const uint8_t* inBytes, const std::string& inText, std::optional<int32_t> inType = {})
{
    KX_ParamDef record;
    std::memcpy(&record, inBytes, sizeof record);
    if (inType)
        record.param_type = *inType;
    const char* text = inText.c_str();
    switch (record.param_type)
    {
    case KX_Param_LAYER: std::memset(&record.u.layer, 0, sizeof record.u.layer); break;
    case KX_Param_CHECKBOX: record.u.checkbox.label = inText.empty() ? nullptr : text; break;
    case KX_Param_POPUP: record.u.popup.choices = text; break;
    case KX_Param_BUTTON: record.u.button.label = inText.empty() ? nullptr : text; break;
    case KX_Param_ARBITRARY_DATA:
        record.u.arbitrary.default_handle = nullptr;
        record.u.arbitrary.value_handle = nullptr;
        record.u.arbitrary.refcon = nullptr;
        break;
    default: break;
    }
    return record;
}

void Query(const ML::FXParameter& inParam)
{
    static_cast<void>(inParam.GetHostParamType());
    static_cast<void>(inParam.GetParamControlKind());
    static_cast<void>(inParam.FillHostParamDescription());
    static_cast<void>(inParam.GetControlLabel());
    std::vector<zumcore::utility::WideString> choices;
    inParam.GetPopupChoices(choices);
    static_cast<void>(inParam.GetPrecision());
    static_cast<void>(inParam.GetDisplayStyle());
    static_cast<void>(inParam.UsesExponent());
    static_cast<void>(inParam.GetExponent());
    zummediatypes::TimeDisplay display{};
    int64_t frameDuration = 0;
    static_cast<void>(inParam.GetTimecodeDisplay(display, frameDuration));
    int32_t width = 0;
    int32_t height = 0;
    inParam.GetUISize(width, height);
    static_cast<void>(inParam.IsAnimatable());
    static_cast<void>(inParam.CannotInterpolate());
    static_cast<void>(inParam.GetGroupParamType());
}

void QueryList(const ML::FXParameterList& inList)
{
    // One index either side of the list: the queries must answer their neutral values there.
    for (int32_t index = -2; index <= inList.GetNumParams(); ++index)
    {
        static_cast<void>(inList.GetParamControlKind(index));
        static_cast<void>(inList.GetGroupParamType(index));
        static_cast<void>(inList.GetParamID(index));
        static_cast<void>(inList.IsParamEnabled(index));
        static_cast<void>(inList.IsParamVisible(index));
        static_cast<void>(inList.IsParamCollapsed(index));
        if (const ML::FXParameterList::ParamPtr param = inList.GetParameter(index))
            Query(*param);
    }
}

constexpr uint32_t kFrameWidth = 64;
constexpr uint32_t kFrameHeight = 32;
constexpr double kMaxPixels = 32767.0; // the whole part of a 16.16 number

/// The host value at time 0, as bytes: a NaN must compare equal to itself.
template <class T>
std::vector<uint8_t> ValueBytes(const BE::Ref<BE::IComponentParam>& inParam)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(zummediatypes::TickTime(), 0, keyframe);
    const T value = keyframe.GetValue();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return {bytes, bytes + sizeof value};
}

/// Writes the record's value to a host parameter of the parameter's type, reads it back into a record and
/// writes that again: the second write must leave the value as it is.
template <class T>
void FlowValue(ML::FXParameter& ioParam, KX_ParamDef inRecord)
{
    MF::ParamValue<T> initial;
    ioParam.GetDefaultValue(initial);
    const BE::Ref<BE::IProject> project = BE::CreateProject(u"Fuzz");
    BE::SequenceBuilder edit(project, u"Edit", BE::SequenceFormat{});
    edit.AddVideoTracks(1);
    const BE::Ref<BE::IExecutor> executor(edit.GetSequence());
    const auto clip = BE::CreateMasterClip(
        project, u"Clip",
        BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", kFrameWidth, kFrameHeight,
                                           zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / 25),
                                           zummediatypes::TickTime(zummediatypes::kTicksPerSecond))));
    const auto component =
        BE::AddComponent(edit.AddClip(0, clip, {.mDuration = zummediatypes::TickTime(zummediatypes::kTicksPerSecond)}),
                         "FX.Fuzz", u"Fuzz", {BE::ParamSpec::Of<T>(u"P", initial.GetValue())});
    const BE::Ref<BE::IComponentParam> host = component->GetParam(0);

    const auto write = [&](KX_ParamDef& ioRecord) {
        const auto actions = BE::CreateCompoundAction();
        ioParam.ParamDefToHostValue({}, host, &ioRecord, kFrameWidth, kFrameHeight, false, actions);
        BE::ExecuteActionWithoutUndo(executor, BE::Ref<BE::IAction>(actions), true);
    };
    write(inRecord);
    const std::vector<uint8_t> written = ValueBytes<T>(host);
    if constexpr (std::is_same_v<T, MF::PointValue>)
    {
        // A fraction whose pixels lie beyond what a record holds cannot come back.
        MF::Keyframe<T> point;
        host->GetValue({}, 0, point);
        if (!(std::abs(point.GetValue().x) * kFrameWidth < kMaxPixels &&
              std::abs(point.GetValue().y) * kFrameHeight < kMaxPixels))
            return;
    }
    KX_ParamDef back{};
    const ML::FXLayerRect frame{0, 0, int32_t(kFrameWidth), int32_t(kFrameHeight)};
    static_cast<void>(ioParam.HostValueToParamDef({}, host, frame, ML::FXLayerCheckout{}, &back));
    write(back);
    if (ValueBytes<T>(host) != written)
        std::abort(); // what was read back is not what the project holds
    ioParam.ReleaseParamDefContents(&back);
}

void FlowValues(const ML::FXParameterList& inList, const std::vector<KX_ParamDef>& inRecords)
{
    for (size_t i = 0; i < inRecords.size(); ++i)
    {
        const ML::FXParameterList::ParamPtr param = inList.GetParameter(int32_t(i + 1));
        if (!param)
            continue;
        // The stored definition, whose texts the parameter owns, with a value from the bytes: refused records
        // leave no parameter, so the list's indexes need not be the records'.
        KX_ParamDef record = param->GetParamDef();
        const KX_ParamDef& written = inRecords[i];
        if (record.param_type == KX_Param_POPUP)
            record.u.popup.value = written.u.popup.value;
        else if (record.param_type == KX_Param_CHECKBOX)
            record.u.checkbox.value = written.u.checkbox.value;
        else if (record.param_type != KX_Param_BUTTON)
            record.u = written.u;
        // Plug-ins are handed opaque colours: the alpha they write cannot come back.
        if (record.param_type == KX_Param_COLOR)
            record.u.color.value.alpha = UINT8_MAX;
        switch (param->GetHostParamType())
        {
        case MF::kParamValueType_Int32: FlowValue<int32_t>(*param, record); break;
        case MF::kParamValueType_Float: FlowValue<float>(*param, record); break;
        case MF::kParamValueType_Double: FlowValue<double>(*param, record); break;
        case MF::kParamValueType_Bool: FlowValue<bool>(*param, record); break;
        case MF::kParamValueType_UInt64: FlowValue<uint64_t>(*param, record); break;
        case MF::kParamValueType_Point: FlowValue<MF::PointValue>(*param, record); break;
        default: break; // layers are rendered, arbitrary data needs its plug-in's handlers
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const size_t count = std::min(inSize / sizeof(KX_ParamDef), kMaxRecords);
    if (count == 0)
        return 0;
    const size_t used = count * sizeof(KX_ParamDef);
    const std::string text(reinterpret_cast<const char*>(inData + used), inSize - used);

    ML::FXParameterList list;
    list.AddInputLayer();
    std::vector<KX_ParamDef> records;
    for (size_t i = 0; i < count; ++i)
    {
        records.push_back(RecordFrom(inData + i * sizeof(KX_ParamDef), text));
        static_cast<void>(list.AddParam(ML::FXParameterList::kAppendIndex, &records.back(), {}, -1));
    }
    static_cast<void>(list.HasMissingParams());
    static_cast<void>(list.SetGroupParamType(-1, 1));
    QueryList(list);

    // An instance works on a copy, and the plug-in later changes its definitions in place, keeping their types.
    ML::FXParameterList copy(list);
    for (size_t i = 0; i < count; ++i)
    {
        const KX_ParamDef changed =
            RecordFrom(inData + (i + 1) % count * sizeof(KX_ParamDef), text, records[i].param_type);
        ML::FXParamUIChanges changes;
        static_cast<void>(copy.SetParamDef(int32_t(i + 1), changed, changes));
    }
    QueryList(copy);
    FlowValues(list, records);
    return 0;
}
