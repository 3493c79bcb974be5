// The project's questions about one parameter of an effect instance, answered by the instance's copy of the
// plug-in's definitions. Indexes are host indexes; the list maps them past its input layer.
//
// An instance without a list, and an index past the list, get the answers of an effect without parameters.

#include "Src/Effect/FXVideoFilter.h"

#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

namespace ML {

using zumcore::utility::WideString;

namespace {

/// The answers of an effect without parameters.
constexpr int32_t kNoParam_ValueKind = -1;
// These constants cannot be told from a real answer of the same value. A caller that must know
// whether a parameter exists should compare its index with GetNumParams first.
constexpr int32_t kNoParam_ControlType = 1;
constexpr int32_t kNoParam_Units = 0;
constexpr int32_t kNoParam_Precision = 1;
constexpr float kNoParam_Exponent = 1.0f;
constexpr int32_t kNoParam_DisplayStyle = 1;
constexpr int32_t kNoParam_ID = 0;

/// Slider display flag: show the value in the alternative form.
constexpr uint16_t kSliderDisplayFlag_Alternative = 1u << 3;

// The list takes signed indexes, so a host index above 2147483647 turns negative here: 0xFFFFFFFF
// becomes -1, the index of the input layer. AskParam therefore tests the sign as well as the
// pointer.
int32_t HostIndex(uint32_t inIndex)
{
    return static_cast<int32_t>(inIndex);
}

} // namespace

/// Runs inQuery on the parameter of inIndex, or answers inNone without a list or such a parameter.
template <class Result, class Query>
static Result AskParam(const FXEffectReference& inEffectRef, uint32_t inIndex, Result inNone, Query inQuery)
{
    // The shared pointer is held until the query has returned, so the list outlives the call even
    // if the effect reference lets go of it meanwhile.
    const boost::shared_ptr<FXParameterList> list = inEffectRef.GetParameterList();
    if (!list)
        return inNone;
    const FXParameterList::ParamPtr param = list->GetParameter(HostIndex(inIndex));
    // The list also hands out its input layer for index -1, which is no parameter of the project's.
    if (!param || HostIndex(inIndex) < 0)
        return inNone;
    // Result is deduced from inNone alone and whatever the query returns is converted to it. The
    // type of the fallback thus decides the type of the answer.
    return inQuery(*param);
}

// Runs inQuery on the whole list. No index is checked here: a query that captures one hands it to
// the list as it is, and inNone covers only the case of no list at all.
template <class Result, class Query>
static Result AskList(const FXEffectReference& inEffectRef, Result inNone, Query inQuery)
{
    const boost::shared_ptr<FXParameterList> list = inEffectRef.GetParameterList();
    return list ? inQuery(*list) : inNone;
}

// The count leaves out the input layer, so valid host indexes run from 0 to the count minus one.
uint32_t FXVideoFilter::GetNumParams()
{
    return AskList(mEffectReference, 0u,
                   [](const FXParameterList& list) { return static_cast<uint32_t>(list.GetNumParams()); });
}

int32_t FXVideoFilter::GetParamValueKind(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, kNoParam_ValueKind,
                    [](const FXParameter& param) { return param.GetHostParamType(); });
}

// Without such a parameter both outputs keep what the caller put in them, so the caller should set
// them beforehand. The 0 passed to AskParam and returned by the lambda only gives the template a
// Result; it is discarded.
void FXVideoFilter::GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    AskParam(mEffectReference, inIndex, 0, [&](const FXParameter& param) {
        param.GetValidRange(outMin, outMax);
        return 0;
    });
}

void FXVideoFilter::GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax)
{
    AskParam(mEffectReference, inIndex, 0, [&](const FXParameter& param) {
        param.GetSliderRange(outMin, outMax);
        return 0;
    });
}

// As with the ranges, outValue is left untouched when there is no such parameter.
void FXVideoFilter::GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue)
{
    AskParam(mEffectReference, inIndex, 0, [&](const FXParameter& param) {
        param.GetDefaultValue(outValue);
        return 0;
    });
}

// An index without a parameter answers false, that is, not at its default.
bool FXVideoFilter::IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe)
{
    return AskParam(mEffectReference, inIndex, false,
                    [&](const FXParameter& param) { return param.IsDefaultValue(inKeyframe); });
}

// This goes to the list rather than through AskParam, because the list itself carries out the
// change. Without a list nothing happens; the index is passed on without a range check.
void FXVideoFilter::ApplyParamValueAsDefault(uint32_t inIndex)
{
    if (const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList())
        list->ApplyValueAsDefault(HostIndex(inIndex));
}

WideString FXVideoFilter::GetParamDescription(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, WideString(),
                    [](const FXParameter& param) { return param.FillHostParamDescription(); });
}

WideString FXVideoFilter::GetParamControlLabel(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, WideString(),
                    [](const FXParameter& param) { return param.GetControlLabel(); });
}

// The list answers this one, not the parameter, so kNoParam_ControlType is used only when there is
// no list. For an index out of range the answer is the list's own.
int32_t FXVideoFilter::GetParamControlType(uint32_t inIndex)
{
    return AskList(mEffectReference, kNoParam_ControlType,
                   [&](const FXParameterList& list) { return list.GetParamControlKind(HostIndex(inIndex)); });
}

int32_t FXVideoFilter::GetParamUnits(uint32_t inIndex)
{
    return AskList(mEffectReference, kNoParam_Units, [&](const FXParameterList& list) {
        return static_cast<int32_t>(list.GetGroupParamType(HostIndex(inIndex)));
    });
}

// The flags live in a union, so param_type has to be looked at first to know which member may be
// read. Types other than the two sliders answer false. The mask is 8: flags of 10 (8 + 2) give
// true, flags of 7 (4 + 2 + 1) give false.
bool FXVideoFilter::GetParamDisplayOption(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, false, [](const FXParameter& param) {
        const KX_ParamDef& definition = param.GetParamDef();
        switch (definition.param_type)
        {
        case KX_Param_FIXED_SLIDER:
            return (definition.u.fixed_slider.display_flags & kSliderDisplayFlag_Alternative) != 0;
        case KX_Param_FLOAT_SLIDER:
            return (definition.u.float_slider.display_flags & kSliderDisplayFlag_Alternative) != 0;
        default: return false;
        }
    });
}

int32_t FXVideoFilter::GetParamPrecision(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, kNoParam_Precision,
                    [](const FXParameter& param) { return param.GetPrecision(); });
}

// The fallback is true, and it pairs with the fallback of GetParamExponent: raising a value to the
// power 1.0 leaves it as it is.
bool FXVideoFilter::ParamUsesExponent(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, true, [](const FXParameter& param) { return param.UsesExponent(); });
}

float FXVideoFilter::GetParamExponent(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, kNoParam_Exponent,
                    [](const FXParameter& param) { return param.GetExponent(); });
}

bool FXVideoFilter::GetParamTimecodeDisplay(uint32_t inIndex, zummediatypes::TimeDisplay& outDisplay,
                                            zummediatypes::TickTime& outFrameDuration)
{
    return AskParam(mEffectReference, inIndex, false, [&](const FXParameter& param) {
        // The caller's duration is an input as well: its ticks are the starting value, so it comes
        // back unchanged if the parameter does not write one.
        int64_t frameDuration = outFrameDuration.GetTicks();
        const bool shown = param.GetTimecodeDisplay(outDisplay, frameDuration);
        // Written back whether or not a timecode is shown. Only a missing parameter skips this
        // step.
        outFrameDuration = zummediatypes::TickTime(frameDuration);
        return shown;
    });
}

bool FXVideoFilter::GetParamTimecodeOption(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, false,
                    [](const FXParameter& param) { return param.GetTimecodeOption(); });
}

bool FXVideoFilter::CanParamVaryOverTime(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, false, [](const FXParameter& param) { return param.IsAnimatable(); });
}

int32_t FXVideoFilter::GetParamDisplayStyle(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, kNoParam_DisplayStyle,
                    [](const FXParameter& param) { return param.GetDisplayStyle(); });
}

bool FXVideoFilter::ParamCannotInterpolate(uint32_t inIndex)
{
    return AskParam(mEffectReference, inIndex, false,
                    [](const FXParameter& param) { return param.CannotInterpolate(); });
}

int32_t FXVideoFilter::GetParamID(uint32_t inIndex)
{
    return AskList(mEffectReference, kNoParam_ID,
                   [&](const FXParameterList& list) { return list.GetParamID(HostIndex(inIndex)); });
}

zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> FXVideoFilter::GetArbitraryData(uint32_t inIndex)
{
    // AskParam does not fit here because the object is fetched from the list by entry, so the
    // method makes its own checks.
    const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList();
    // The list is asked by entry, past its input layer; out of range there is no object.
    if (!list || inIndex >= static_cast<uint32_t>(list->GetNumParams()))
        return {};
    // Entry 0 is the input layer, hence the step of one. With three parameters, host index 2 reads
    // entry 3, and host index 3 has already been refused. The test above compares unsigned values,
    // so a huge index is refused before the cast could make it negative.
    return list->GetParamArbData(HostIndex(inIndex) + 1);
}

// Without such a parameter ioChoices keeps its old contents; it is not emptied here.
void FXVideoFilter::GetParamPopupChoices(uint32_t inIndex, std::vector<WideString>& ioChoices)
{
    AskParam(mEffectReference, inIndex, 0, [&](const FXParameter& param) {
        param.GetPopupChoices(ioChoices);
        return 0;
    });
}

void FXVideoFilter::GetParamUISize(uint32_t inIndex, int32_t& outWidth, int32_t& outHeight)
{
    AskParam(mEffectReference, inIndex, 0, [&](const FXParameter& param) {
        param.GetUISize(outWidth, outHeight);
        return 0;
    });
}

// Without a list a parameter counts as enabled, and IsParamVisible likewise answers true.
bool FXVideoFilter::IsParamEnabled(uint32_t inIndex)
{
    return AskList(mEffectReference, true,
                   [&](const FXParameterList& list) { return list.IsParamEnabled(HostIndex(inIndex)); });
}

bool FXVideoFilter::IsParamVisible(uint32_t inIndex)
{
    return AskList(mEffectReference, true,
                   [&](const FXParameterList& list) { return list.IsParamVisible(HostIndex(inIndex)); });
}

bool FXVideoFilter::IsParamCollapsed(uint32_t inIndex)
{
    // A plug-in that does not use the start-collapsed flag has every group start collapsed.
    if (!mModule->UsesParamGroupStartCollapsedFlag())
        return true;
    // Reached only when the module uses the flag, so the answer without a list depends on the
    // module: true from the test above, false from here.
    return AskList(mEffectReference, false,
                   [&](const FXParameterList& list) { return list.IsParamCollapsed(HostIndex(inIndex)); });
}

} // namespace ML
