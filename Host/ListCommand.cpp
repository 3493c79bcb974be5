#include "Host/ListCommand.h"

#include "API/Inc/Filter/FilterModule.h"
#include "API/Inc/Filter/ParameterDescription.h"
#include "API/Inc/Filter/VideoFilterFactory.h"
#include "Host/ExitCodes.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"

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

struct ParameterEntry
{
    std::string mName;
    std::string mType;
    std::string mMinimum; ///< empty without a range
    std::string mMaximum;
    std::string mDefault;
};

struct EffectEntry
{
    std::string mMatchName;
    std::string mTitle;
    std::string mKind;
    std::string mFile;
    std::vector<ParameterEntry> mParameters;
};

std::string ToUTF8(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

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

/// Describes one module; false, with one line to outErrors, when its parameters cannot be had.
bool Describe(InterfaceRef<ML::IVideoFilterModule> inModule, EffectEntry& outEntry, std::ostream& outErrors)
{
    outEntry.mKind = KindName(inModule->GetFilterType());
    InterfaceRef<ML::IFilterModule> filter(inModule);
    if (filter)
    {
        const ML::FilterInfo info = filter->GetFilterInfo();
        outEntry.mMatchName = info.mMatchName.ToString();
        outEntry.mTitle = info.mTitle;
        outEntry.mFile = info.mPath;
    }
    InterfaceRef<ML::IFilterParameterDescriptions> parameters(std::move(inModule));
    std::vector<ML::ParameterDescription> descriptions;
    if (!parameters || !parameters->DescribeParameters(descriptions))
    {
        outErrors << "vantrel-host: " << outEntry.mMatchName << " (" << outEntry.mFile
                  << "): the effect did not set up, so its parameters are unknown\n";
        return false;
    }
    for (const ML::ParameterDescription& description : descriptions)
    {
        outEntry.mParameters.push_back({description.mName, description.mType, TextOf(description.mMinimum),
                                        TextOf(description.mMaximum), TextOf(description.mDefault)});
    }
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

void WriteJSON(const std::vector<EffectEntry>& inEffects, std::ostream& outList)
{
    nlohmann::ordered_json effects = nlohmann::ordered_json::array();
    for (const EffectEntry& effect : inEffects)
    {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
        for (const ParameterEntry& parameter : effect.mParameters)
        {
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
    outList << effects.dump(2) << '\n';
}

} // namespace

int RunList(const ListOptions& inOptions, std::ostream& outList, std::ostream& outErrors)
{
    const ML::PluginScanReport report = ML::ScanPluginFolders(inOptions.mPluginFolders);
    AppendScanLog(report);
    bool complete = report.mFilesSkipped == 0;

    InterfaceRef<ML::IVideoFilterFactory> factory(
        zumcore::classref::CreateClassInstanceRef(ML::kVideoFilterFactoryClassID));
    std::vector<InterfaceRef<ML::IVideoFilterModule>> modules;
    factory->GetVideoFilterModules(ML::kFilterType_Effect, modules);

    std::vector<EffectEntry> effects;
    for (InterfaceRef<ML::IVideoFilterModule>& module : modules)
    {
        EffectEntry entry;
        complete = Describe(std::move(module), entry, outErrors) && complete;
        effects.push_back(std::move(entry));
    }
    std::sort(effects.begin(), effects.end(),
              [](const EffectEntry& inA, const EffectEntry& inB) { return inA.mMatchName < inB.mMatchName; });
    if (inOptions.mJSON)
        WriteJSON(effects, outList);
    else
        WriteText(effects, outList);
    return complete ? kExit_Success : kExit_Failure;
}

} // namespace VantrelHost
