// Parameter definitions as effect plug-ins add them during parameter set-up and change them later: records laid
// out by the plug-in, whose every field may hold anything. The input is a run of records followed by the text
// that their label and choice pointers point at. A name may fill its field without a terminating zero.

#include "Platform/Base/MediaTime.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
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
    return 0;
}
