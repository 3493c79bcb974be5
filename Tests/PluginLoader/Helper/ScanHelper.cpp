// Scans a plug-in folder with the test factories and prints what each factory was handed, one module a line,
// then the numbers of the scan. Usage: PluginLoaderScanHelper STATE_FOLDER PLUGIN_FOLDER

#include "Platform/PluginSupport/StateFolder.h"
#include "PluginLoader/TestFactories.h"

#include <algorithm>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: PluginLoaderScanHelper STATE_FOLDER PLUGIN_FOLDER\n";
        return 2;
    }
    ML::PluginSupport::SetStateFolder(argv[1]);
    ML::SetPluginLoaderReportSink([](std::string_view) {});
    auto effects = zumcore::classref::MakeShared<LoaderTest::EffectFactory>();
    auto gpu = zumcore::classref::MakeShared<LoaderTest::AcceptAllFactory>();
    ML::RegisterPluginModuleFactory(LoaderTest::kEffectFactoryID,
                                    LoaderTest::InterfaceRef<ML::IPluginModuleFactory>(effects));
    ML::RegisterPluginModuleFactory(ML::kFXGPUVideoFilterFactoryID,
                                    LoaderTest::InterfaceRef<ML::IPluginModuleFactory>(gpu));

    const ML::PluginScanReport report = ML::ScanPluginFolders({argv[2]});

    std::vector<std::string> lines;
    for (const std::string& name : effects->MatchNames())
        lines.push_back("effect " + name);
    for (const std::string& name : gpu->MatchNames())
        lines.push_back("gpu " + name);
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        std::cout << line << '\n';
    std::cout << "loaded " << report.mLibrariesLoaded << '\n';
    return 0;
}
