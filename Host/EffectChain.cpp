/*
 * Turns effect requests from the command line into video filters and components on a track item of
 * a sequence. For each request in turn, the filter is found and created, its parameters are
 * planned against the settings, the component is made from that plan, and the keyframes are added
 * last because they need the component's own parameters. Planning touches only the filter, so a
 * bad name or value is reported before that request's component exists. Parameters are matched by
 * position throughout: an index means the same one in the filter, the plan and the component.
 */
#include "Host/EffectChain.h"

#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"

#include <boost/make_shared.hpp>
#include <boost/nowide/utf/convert.hpp>

#include <charconv>
#include <cmath>
#include <type_traits>

namespace VantrelHost {

namespace {

using zumcore::classref::InterfaceRef;
using KeyframeRef = boost::shared_ptr<MF::KeyframeBase>;

std::string ToUTF8(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

zumcore::utility::WideString ToWide(const std::string& inText)
{
    // Goes through UTF-16 and then copies unit by unit, so a character outside the basic plane
    // becomes two elements of the result.
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return zumcore::utility::WideString(wide.begin(), wide.end());
}

// The types a setting's text can be parsed into. Points and binary data fall outside and can only
// keep their defaults.
template <class T>
constexpr bool kSettable = std::is_arithmetic_v<T>;

/// Reads a value without the locale; false when the text is not one whole value of T.
template <class T>
bool ParseValue(const std::string& inText, T& outValue)
{
    // Bool is handled apart because from_chars has no overload for it. Just these four spellings
    // are taken, in lower case.
    if constexpr (std::is_same_v<T, bool>)
    {
        if (inText == "true" || inText == "1")
            return (outValue = true), true;
        if (inText == "false" || inText == "0")
            return (outValue = false), true;
        return false;
    }
    else
    {
        const char* end = inText.data() + inText.size();
        const auto [last, error] = std::from_chars(inText.data(), end, outValue);
        // from_chars reads "nan" and "inf" as valid numbers. A NaN has to be stopped here, since
        // both comparisons of the later range check would be false for it and let it through.
        if constexpr (std::is_floating_point_v<T>)
            if (!std::isfinite(outValue))
                return false;
        // The whole text must be used up: for an integer, "1.5" stops at the point and is refused
        // instead of becoming 1.
        return error == std::errc() && last == end && !inText.empty();
    }
}

template <class T>
std::string FormatValue(const T& inValue)
{
    if constexpr (std::is_same_v<T, bool>)
        return inValue ? "true" : "false";
    else
    {
        // Ample for the shortest form that to_chars writes for the number types planned here; the
        // question mark only stands in if it ever did not fit.
        char text[64];
        const auto [last, error] = std::to_chars(text, text + sizeof text, inValue);
        return error == std::errc() ? std::string(text, last) : std::string("?");
    }
}

/// One parameter of the component to be made, and the keyframes it gets once it exists.
struct PlannedParam
{
    // Its default is the value the parameter holds without keyframes; an untimed setting replaces
    // it.
    BE::ParamSpec mSpec;
    std::vector<KeyframeRef> mKeyframes;
};

// Plans one parameter at a time for a single effect. It holds references to the filter and the
// match name, so it must not outlive either.
class ParamPlanner
{
public:
    ParamPlanner(BE::IVideoFilter& inFilter, const std::string& inMatchName)
        : mFilter(inFilter), mMatchName(inMatchName)
    {}

    /// The parameter at inIndex with the setting applied; false, with outError, for a value it does not take.
    template <class T>
    bool Plan(uint32_t inIndex, const std::string& inName, const ParameterSetting* inSetting, PlannedParam& outParam,
              std::string& outError)
    {
        MF::ParamValue<T> defaultValue;
        mFilter.GetParamDefaultValue(inIndex, defaultValue);
        outParam.mSpec = BE::ParamSpec::Of<T>(ToWide(inName), defaultValue.GetValue(),
                                              static_cast<uint32_t>(mFilter.GetParamControlType(inIndex)));
        // Binary data has no minimum or maximum; it carries the filter's arbitrary data instead.
        if constexpr (std::is_same_v<T, MF::BinaryData>)
            outParam.mSpec.WithArbData(mFilter.GetArbitraryData(inIndex));
        else
        {
            MF::ParamValue<T> minimum;
            MF::ParamValue<T> maximum;
            mFilter.GetParamValidRange(inIndex, minimum, maximum);
            outParam.mSpec.Range(minimum.GetValue(), maximum.GetValue());
        }
        // Without a setting the filter's own default stands.
        if (!inSetting)
            return true;
        // The choice is made at compile time, since ParseValue and FormatValue would not compile
        // for points or binary data.
        if constexpr (kSettable<T>)
            return ApplySetting<T>(inIndex, *inSetting, outParam, outError);
        outError = Where(inName) + " cannot be set from the command line";
        return false;
    }

private:
    template <class T>
    bool ApplySetting(uint32_t inIndex, const ParameterSetting& inSetting, PlannedParam& ioParam, std::string& outError)
    {
        MF::ParamValue<T> minimum;
        MF::ParamValue<T> maximum;
        mFilter.GetParamValidRange(inIndex, minimum, maximum);
        // One setting may mix both kinds of key: an untimed one replaces the default, the last of
        // them winning, and each timed one adds a keyframe. The first bad key fails the whole
        // setting.
        for (const ParameterKey& key : inSetting.mKeys)
        {
            T value{};
            if (!ParseValue(key.mValue, value))
            {
                outError = Where(inSetting.mName) + ": \"" + key.mValue + "\" is not a value of it";
                return false;
            }
            // Both ends of the range are accepted.
            if (value < minimum.GetValue() || value > maximum.GetValue())
            {
                outError = Where(inSetting.mName) + ": " + key.mValue + " is outside its range " +
                           FormatValue(minimum.GetValue()) + " to " + FormatValue(maximum.GetValue());
                return false;
            }
            if (!key.mTimed)
            {
                // The cast relies on the spec having been made by ParamSpec::Of with this same T,
                // as Plan does just before.
                static_cast<MF::Keyframe<T>&>(*ioParam.mSpec.mDefault).SetValue(value);
                continue;
            }
            auto keyframe = boost::make_shared<MF::Keyframe<T>>();
            // Rounded to the nearest tick, because a product that lands just under a whole tick
            // would otherwise be cut to the one before.
            keyframe->SetTime(static_cast<int64_t>(std::llround(key.mSeconds * zummediatypes::kTicksPerSecond)));
            keyframe->SetValue(value);
            ioParam.mKeyframes.push_back(std::move(keyframe));
        }
        return true;
    }

    std::string Where(const std::string& inName) const { return mMatchName + ": parameter \"" + inName + "\""; }

    // The filter is only asked about its parameters here; the plan is what changes.
    BE::IVideoFilter& mFilter;
    const std::string& mMatchName;
};

/// Calls inPlan with the C++ type of a value kind; false when the project keeps no value of that kind.
template <class... Types, class Plan>
bool WithValueType(int32_t inValueKind, Plan&& inPlan, bool& outPlanned)
{
    // The fold tries the types in order and stops at the first whose kind matches. Two answers
    // come out: the return value says whether the kind is known, outPlanned whether inPlan
    // succeeded. The Types{} value is passed only for its type.
    return (
        (MF::detail::ParamValueTypeOf<Types>::kValue == inValueKind ? (outPlanned = inPlan(Types{}), true) : false) ||
        ...);
}

/// The effect's parameters as the component will hold them.
bool PlanParams(BE::IVideoFilter& inFilter, const EffectRequest& inRequest, std::vector<PlannedParam>& outParams,
                std::string& outError)
{
    ParamPlanner planner(inFilter, inRequest.mMatchName);
    const uint32_t count = inFilter.GetNumParams();
    std::vector<std::string> names;
    // Converted once so that the settings can be compared with them byte for byte.
    for (uint32_t index = 0; index < count; ++index)
        names.push_back(ToUTF8(inFilter.GetParamDescription(index)));
    // Checked before any planning, so a misspelt name is an error listing the real ones and not a
    // setting silently dropped.
    for (const ParameterSetting& setting : inRequest.mSettings)
        if (std::find(names.begin(), names.end(), setting.mName) == names.end())
        {
            outError = inRequest.mMatchName + " has no parameter \"" + setting.mName + "\"";
            if (!names.empty())
            {
                outError += " (it has";
                for (size_t index = 0; index < names.size(); ++index)
                    outError += (index ? ", \"" : " \"") + names[index] + "\"";
                outError += ")";
            }
            return false;
        }

    for (uint32_t index = 0; index < count; ++index)
    {
        // The last setting of a name wins, as on any command line.
        const ParameterSetting* setting = nullptr;
        // An earlier setting of the same name is passed over whole: its keyframes are not merged
        // and its values are not even parsed.
        for (const ParameterSetting& candidate : inRequest.mSettings)
            if (candidate.mName == names[index])
                setting = &candidate;
        PlannedParam param;
        bool planned = false;
        // The generic lambda turns the type of the value it is given into Plan's template
        // argument.
        const auto plan = [&](auto inType) {
            return planner.Plan<decltype(inType)>(index, names[index], setting, param, outError);
        };
        if (!WithValueType<uint32_t, int32_t, float, bool, uint64_t, MF::PointValue, double, MF::BinaryData>(
                inFilter.GetParamValueKind(index), plan, planned))
        {
            outError = inRequest.mMatchName + ": parameter \"" + names[index] + "\" has a type the host cannot hold";
            return false;
        }
        // The kind was known but the setting was refused; Plan has already filled outError.
        if (!planned)
            return false;
        outParams.push_back(std::move(param));
    }
    return true;
}

// Gathers the keyframes of all parameters into one compound action and runs it once, without undo.
// inParams must be in the order of the component's parameters.
void AddKeyframes(const BE::Ref<BE::ISequence>& inSequence, const BE::Ref<BE::IComponent>& inComponent,
                  const std::vector<PlannedParam>& inParams)
{
    auto all = BE::CreateCompoundAction();
    bool any = false;
    for (size_t index = 0; index < inParams.size(); ++index)
    {
        if (inParams[index].mKeyframes.empty())
            continue;
        InterfaceRef<BE::IComponentParamEditor> editor(inComponent->GetParam(index));
        for (const KeyframeRef& keyframe : inParams[index].mKeyframes)
            all->AddAction(editor->CreateSetKeyframeAction(*keyframe, true));
        any = true;
    }
    // With no timed keys at all, nothing is executed on the sequence.
    if (any)
        BE::ExecuteActionWithoutUndo(InterfaceRef<BE::IExecutor>(inSequence), InterfaceRef<BE::IAction>(all), true);
}

} // namespace

// Appends one entry to outChain per request, in request order. An unknown effect or a refused
// setting is kBadUsage; a filter that cannot be created is kFailed. Either ends the work at once,
// and effects already built stay in outChain and on inItem.
ChainResult BuildEffectChain(const std::vector<EffectRequest>& inRequests, const BE::Ref<BE::ISequence>& inSequence,
                             const BE::Ref<BE::ITrackItem>& inItem, std::vector<ChainedEffect>& outChain,
                             std::string& outError)
{
    InterfaceRef<ML::IVideoFilterFactory> factory(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    for (const EffectRequest& request : inRequests)
    {
        const zumcore::utility::ImmutableString matchName(request.mMatchName);
        auto module = factory->FindVideoFilterModuleOfKind(matchName, ML::kFilterType_LegacyOrEffect);
        if (!module)
        {
            outError = "no effect \"" + request.mMatchName + "\" in the plug-in folders";
            return ChainResult::kBadUsage;
        }
        ChainedEffect effect;
        effect.mMatchName = request.mMatchName;
        effect.mFilter = factory->CreateVideoFilter(std::move(module));
        // The effect was found but gave no filter, which is not the user's mistake, hence the
        // different result.
        if (!effect.mFilter)
        {
            outError = request.mMatchName + ": the effect did not set up";
            return ChainResult::kFailed;
        }
        std::vector<PlannedParam> params;
        if (!PlanParams(*effect.mFilter, request, params, outError))
            return ChainResult::kBadUsage;

        // Only the specs go into the new component; the keyframes stay behind in params for
        // AddKeyframes.
        std::vector<BE::ParamSpec> specs;
        specs.reserve(params.size());
        for (const PlannedParam& param : params)
            specs.push_back(param.mSpec);
        const BE::Ref<BE::IComponent> component =
            BE::AddComponent(BE::Ref<BE::IComponentOwner>(inItem), request.mMatchName, u"Effect", specs);
        AddKeyframes(inSequence, component, params);
        // Kept in index order, so an entry of mParams lines up with the filter's parameter of the
        // same index.
        for (size_t index = 0; index < component->GetParamCount(); ++index)
            effect.mParams.push_back(component->GetParam(index));
        // The component and the chain entry refer to the same filter, which is then told its
        // sequence and track item.
        component->SetVideoFilter(effect.mFilter);
        effect.mFilter->SetSequence(inSequence);
        effect.mFilter->SetTrackItem(inItem);
        // Moved last, since the lines above still use the entry's filter.
        outChain.push_back(std::move(effect));
    }
    return ChainResult::kBuilt;
}

} // namespace VantrelHost
