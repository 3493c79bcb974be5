// The effect module's description of its parameters for lists of plug-ins.

#include "API/Inc/Plugin/EffectParams.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXPluginVideoFilterModule.h"

#include <boost/nowide/utf/convert.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <array>
#include <string_view>

namespace ML {

namespace {

/// The control each parameter type shows, by type; the unsupported types show none.
constexpr std::array<std::string_view, KX_Param_TIMECODE + 1> kTypeNames = {
    "layer",   "slider",       "fixed slider",   "angle", "checkbox",    "color",     "point",  "popup",    "",
    "no data", "float slider", "arbitrary data", "",      "group start", "group end", "button", "timecode",
};

std::string_view TypeName(int32_t inParamType)
{
    if (inParamType < 0 || static_cast<size_t>(inParamType) >= kTypeNames.size())
        return {};
    return kTypeNames[static_cast<size_t>(inParamType)];
}

/// A value of the type the project keeps for the parameter; empty for a type it keeps no value of.
template <class... Types>
boost::shared_ptr<MF::ParamValueBase> MakeValueOf(int32_t inHostType)
{
    boost::shared_ptr<MF::ParamValueBase> value;
    static_cast<void>(((MF::detail::ParamValueTypeOf<Types>::kValue == inHostType
                            ? (value = boost::make_shared<MF::ParamValue<Types>>(), true)
                            : false) ||
                       ...));
    return value;
}

boost::shared_ptr<MF::ParamValueBase> MakeHostValue(int32_t inHostType)
{
    return MakeValueOf<uint32_t, int32_t, float, bool, uint64_t, MF::PointValue, double, MF::BinaryData>(inHostType);
}

std::string ToUTF8(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

ParameterDescription Describe(const FXParameter& inParameter)
{
    ParameterDescription description;
    description.mName = ToUTF8(inParameter.FillHostParamDescription());
    description.mType = TypeName(inParameter.GetParamType());
    const int32_t hostType = inParameter.GetHostParamType();
    description.mDefault = MakeHostValue(hostType);
    if (description.mDefault)
        inParameter.GetDefaultValue(*description.mDefault);
    // Arbitrary data is a block of the plug-in's; it has no range.
    if (hostType != MF::kParamValueType_BinaryData)
    {
        description.mMinimum = MakeHostValue(hostType);
        description.mMaximum = MakeHostValue(hostType);
        if (description.mMinimum && description.mMaximum)
            inParameter.GetValidRange(*description.mMinimum, *description.mMaximum);
    }
    return description;
}

} // namespace

bool FXPluginVideoFilterModule::DescribeParameters(std::vector<ParameterDescription>& outParameters)
{
    outParameters.clear();
    if (!SetupFilter())
        return false;
    const FXParameterList& parameters = GetParameterList();
    for (int32_t index = 0; index < parameters.GetNumParams(); ++index)
    {
        if (const FXParameterList::ParamPtr parameter = parameters.GetParameter(index))
            outParameters.push_back(Describe(*parameter));
    }
    return true;
}

} // namespace ML
