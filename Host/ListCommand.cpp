/*
 * Scans the plug-in folders, gathers a plain-text record of each video filter module the factory
 * reports, sorts the records and writes them as text or JSON. RunList drives it: the scan comes
 * first because the factory is then asked for the modules, and each one passes through Describe,
 * which creates a live filter to query its parameters. Everything is turned into strings at that
 * stage, so the two writers work on the same records and touch no plug-in. Problems do not stop
 * the listing; they end up in the exit code.
 */
#include "Host/ListCommand.h"

#include "API/Inc/Filter/FilterModule.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Host/ExitCodes.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/VideoFilter.h"

#include <boost/make_shared.hpp>
#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>

namespace VantrelHost {

namespace {

using zumcore::classref::InterfaceRef;

/// The name of the log, in the state folder, that tells what each scan had to load.
constexpr const char* kScanLogName = "vantrel-host.log";

// One parameter, held as display text. The bounds are filled in together or not at all, so the
// writers test mMinimum alone to decide whether a range is shown.
struct ParameterEntry
{
    std::string mName;
    std::string mType;
    std::string mMinimum; ///< empty without a range
    std::string mMaximum;
    std::string mDefault;
};

// One module's record. When the effect could not be set up, mParameters stays empty and the other
// fields are still listed.
struct EffectEntry
{
    std::string mMatchName;
    std::string mTitle;
    std::string mKind;
    std::string mFile;
    std::vector<ParameterEntry> mParameters;
};

// Invalid sequences become the replacement character instead of failing, so the result is always
// valid UTF-8, which WriteJSON needs.
std::string ToUTF8(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

// A null value gives empty text, which the writers take to mean that there is nothing to show.
std::string TextOf(const boost::shared_ptr<MF::ParamValueBase>& inValue)
{
    return inValue ? ToUTF8(inValue->ToString()) : std::string();
}

std::string KindName(uint32_t inFilterType)
{
    switch (inFilterType)
    {
    case ML::kFilterType_Legacy: return "legacy filter";
    case ML::kFilterType_Effect: return "effect";
    case ML::kFilterType_GPU: return "GPU filter";
    case ML::kFilterType_EffectGPU: return "GPU effect";
    default: return "unknown";
    }
}

// Adds one line per run, since the file is opened for appending. Errors are not passed on: the
// error_code overload keeps a folder that cannot be created from throwing, and a stream that did
// not open drops what is written to it, so the listing goes ahead without the log.
void AppendScanLog(const ML::PluginScanReport& inReport)
{
    const std::filesystem::path folder = ML::PluginSupport::GetStateFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::ofstream log(folder / kScanLogName, std::ios::app);
    log << "scan: files " << inReport.mFiles << ", skipped " << inReport.mFilesSkipped << ", libraries loaded "
        << inReport.mLibrariesLoaded << ", modules " << inReport.mModulesAdded << ", from cache "
        << inReport.mModulesRestored << '\n';
}

/// What the listing calls each of the project's control kinds.
std::string ControlKindName(int32_t inControlKind)
{
    switch (static_cast<uint32_t>(inControlKind))
    {
    case BE::kParamControlKind_Slider: return "slider";
    case BE::kParamControlKind_FixedSlider: return "fixed slider";
    case BE::kParamControlKind_Angle: return "angle";
    case BE::kParamControlKind_Checkbox: return "checkbox";
    case BE::kParamControlKind_Color: return "color";
    case BE::kParamControlKind_Point: return "point";
    case BE::kParamControlKind_Popup: return "popup";
    case BE::kParamControlKind_FloatSlider: return "float slider";
    case BE::kParamControlKind_Plain: return "no data";
    case BE::kParamControlKind_Fixed: return "fixed";
    case BE::kParamControlKind_GroupStart: return "group start";
    case BE::kParamControlKind_GroupEnd: return "group end";
    case BE::kParamControlKind_Layer: return "layer";
    case BE::kParamControlKind_Timecode: return "timecode";
    case BE::kParamControlKind_Button: return "button";
    case BE::kParamControlKind_Custom: return "arbitrary data";
    default: return "none";
    }
}

/// A value of the type the project keeps for a parameter; empty for a type it keeps no value of.
template <class... Types>
boost::shared_ptr<MF::ParamValueBase> MakeValueOf(int32_t inValueKind)
{
    boost::shared_ptr<MF::ParamValueBase> value;
    // The fold over || stops at the first type whose kind number matches, so at most one value is
    // allocated. With kind equal to that of float, the uint32_t and int32_t tests give false, the
    // float value is made, and the remaining types are not looked at. With no match, value stays
    // null.
    static_cast<void>(((MF::detail::ParamValueTypeOf<Types>::kValue == inValueKind
                            ? (value = boost::make_shared<MF::ParamValue<Types>>(), true)
                            : false) ||
                       ...));
    return value;
}

// The value types the listing can show. A kind outside this list gives null, and DescribeParameter
// then leaves the default and both bounds empty.
boost::shared_ptr<MF::ParamValueBase> MakeValue(int32_t inValueKind)
{
    return MakeValueOf<uint32_t, int32_t, float, bool, uint64_t, MF::PointValue, double, MF::BinaryData>(inValueKind);
}

// Needs inIndex below the filter's GetNumParams. The filter writes into values the caller
// supplies, so each query first gets an object of the parameter's own value kind.
ParameterEntry DescribeParameter(BE::IVideoFilter& inFilter, uint32_t inIndex)
{
    ParameterEntry entry;
    entry.mName = ToUTF8(inFilter.GetParamDescription(inIndex));
    entry.mType = ControlKindName(inFilter.GetParamControlType(inIndex));
    const int32_t valueKind = inFilter.GetParamValueKind(inIndex);
    if (const auto value = MakeValue(valueKind))
    {
        inFilter.GetParamDefaultValue(inIndex, *value);
        entry.mDefault = TextOf(value);
    }
    // Arbitrary data is a block of the plug-in's; it has no range.
    const auto minimum = MakeValue(valueKind);
    const auto maximum = MakeValue(valueKind);
    // Binary data does get a value from MakeValue, so the null checks alone would let it through;
    // the explicit kind test is what skips the range query.
    if (minimum && maximum && valueKind != MF::kParamValueType_BinaryData)
    {
        inFilter.GetParamValidRange(inIndex, *minimum, *maximum);
        entry.mMinimum = TextOf(minimum);
        entry.mMaximum = TextOf(maximum);
    }
    return entry;
}

/// Describes one module through an instance of its effect; false, with one line to outErrors, when no instance
/// can be made, so its parameters are unknown.
bool Describe(ML::IVideoFilterFactory& inFactory, InterfaceRef<ML::IVideoFilterModule> inModule, EffectEntry& outEntry,
              std::ostream& outErrors)
{
    outEntry.mKind = KindName(inModule->GetFilterType());
    // Takes its own reference before inModule is moved into the factory call below; after that
    // move inModule can no longer be queried. If the reference comes out empty, the name, title
    // and file stay blank.
    InterfaceRef<ML::IFilterModule> filterModule(inModule);
    if (filterModule)
    {
        const ML::FilterInfo info = filterModule->GetFilterInfo();
        outEntry.mMatchName = info.mMatchName.ToString();
        outEntry.mTitle = info.mTitle;
        outEntry.mFile = info.mPath;
    }
    const InterfaceRef<BE::IVideoFilter> filter = inFactory.CreateVideoFilter(std::move(inModule));
    if (!filter)
    {
        // The entry already holds its name and file here, which is why the identity is read before
        // the filter is created. The caller keeps the entry even though this returns false.
        outErrors << "vantrel-host: " << outEntry.mMatchName << " (" << outEntry.mFile
                  << "): the effect did not set up, so its parameters are unknown\n";
        return false;
    }
    const uint32_t count = filter->GetNumParams();
    for (uint32_t index = 0; index < count; ++index)
        outEntry.mParameters.push_back(DescribeParameter(*filter, index));
    return true;
}

void WriteText(const std::vector<EffectEntry>& inEffects, std::ostream& outList)
{
    for (const EffectEntry& effect : inEffects)
    {
        outList << effect.mMatchName << "\n  title: " << effect.mTitle << "\n  kind: " << effect.mKind
                << "\n  file: " << effect.mFile << '\n';
        for (const ParameterEntry& parameter : effect.mParameters)
        {
            outList << "  parameter \"" << parameter.mName << "\": " << parameter.mType;
            if (!parameter.mMinimum.empty())
                outList << ", range " << parameter.mMinimum << " to " << parameter.mMaximum;
            outList << ", default " << parameter.mDefault << '\n';
        }
    }
}

// Writes an array with one object per effect. Keys come out in the order they are inserted,
// because the type is ordered_json. The bounds and the default are strings, not JSON numbers.
void WriteJSON(const std::vector<EffectEntry>& inEffects, std::ostream& outList)
{
    nlohmann::ordered_json effects = nlohmann::ordered_json::array();
    for (const EffectEntry& effect : inEffects)
    {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
        for (const ParameterEntry& parameter : effect.mParameters)
        {
            // A braced list in which each element is a pair starting with a string becomes an
            // object, so this gives {"name": ..., "type": ...}, not an array of arrays.
            nlohmann::ordered_json entry = {{"name", parameter.mName}, {"type", parameter.mType}};
            if (!parameter.mMinimum.empty())
            {
                entry["min"] = parameter.mMinimum;
                entry["max"] = parameter.mMaximum;
            }
            entry["default"] = parameter.mDefault;
            parameters.push_back(std::move(entry));
        }
        effects.push_back({{"matchName", effect.mMatchName},
                           {"title", effect.mTitle},
                           {"kind", effect.mKind},
                           {"file", effect.mFile},
                           {"parameters", std::move(parameters)}});
    }
    // The 2 is the indent width. With no effects this prints []. dump throws on a string that is
    // not valid UTF-8, and RunHost's handler turns that into a message and the failure code.
    outList << effects.dump(2) << '\n';
}

} // namespace

int RunList(const ListOptions& inOptions, std::ostream& outList, std::ostream& outErrors)
{
    const ML::PluginScanReport report = ML::ScanPluginFolders(inOptions.mPluginFolders);
    AppendScanLog(report);
    // A skipped file or an unreadable folder does not stop the listing, but it does make the exit
    // code a failure: with one file skipped out of ten, the effects found are still written and
    // the result is 1.
    bool complete = report.mFilesSkipped == 0 && report.mFoldersUnreadable == 0;

    InterfaceRef<ML::IVideoFilterFactory> factory(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    std::vector<InterfaceRef<ML::IVideoFilterModule>> modules;
    factory->GetVideoFilterModules(ML::kFilterType_LegacyOrEffect, modules);

    std::vector<EffectEntry> effects;
    for (InterfaceRef<ML::IVideoFilterModule>& module : modules)
    {
        EffectEntry entry;
        // Describe stands on the left of && so that it runs for each module. With the operands
        // swapped, the first failure would short-circuit the call, and later effects would be
        // listed as blank entries.
        complete = Describe(*factory, std::move(module), entry, outErrors) && complete;
        effects.push_back(std::move(entry));
    }
    // Makes the output independent of the order in which the factory returns modules. The
    // comparison is by character code, so "Zoom" comes before "blur"; entries with equal match
    // names have no guaranteed order between them.
    std::sort(effects.begin(), effects.end(),
              [](const EffectEntry& inA, const EffectEntry& inB) { return inA.mMatchName < inB.mMatchName; });
    if (inOptions.mJSON)
        WriteJSON(effects, outList);
    else
        WriteText(effects, outList);
    return complete ? kExit_Success : kExit_Failure;
}

} // namespace VantrelHost
