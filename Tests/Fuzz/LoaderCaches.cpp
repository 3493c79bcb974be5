// The JSON files the plug-in loader keeps in the state folder between runs: the cache of what each module
// factory made of each plug-in file, the effect-type registry and the store of known plug-ins. Another process,
// an older build or a damaged disk may have written anything there; the next start must read it, rebuild what
// does not read, and go on. The input is the text of all three files. Since a cache record is only believed
// for a file whose size and time it holds, the input may name the scanned files by tokens, replaced by their
// path and stamps, and the module factories by their order of registration ("$FACTORY_0" ...), so that the
// fuzzer reaches the records that the factories read back.

#include "API/Inc/Filter/Vantrel.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"
#include "Platform/PluginLoader/EffectTypeRegistry.h"
#include "Platform/PluginLoader/KnownPlugins.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/System/Files.h"
#include "Tests/Fuzz/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLibraryToken = "$LIBRARY";
constexpr std::string_view kLibraryStampToken = "$LIBRARY_STAMP";
constexpr std::string_view kSidecarStampToken = "$SIDECAR_STAMP";
constexpr std::string_view kFactoryToken = "$FACTORY_";

/// One list of each kind that the module factories take.
constexpr std::string_view kSidecar = R"([
    {"kind": "eFKT", "matchName": "FX.Fuzz Effect", "title": "Effect", "category": "Fuzz", "version": 1,
     "apiVersion": 13},
    {"kind": "TLFT", "matchName": "TL.Fuzz Filter", "title": "Filter", "version": 1, "filterInfo": {"flags": 0},
     "params": [{"name": "Amount", "dataType": 2}]},
    {"kind": "TLtr", "matchName": "TL.Fuzz Transition", "title": "Transition", "version": 1,
     "properties": {"pOPT": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12], "TEXT": "About"}}
])";

struct Scene
{
    fs::path mPlugins;
    fs::path mLibrary;
    fs::path mStateFolders[2];
    std::string mLibraryStamp;
    std::string mSidecarStamp;
    std::vector<std::string> mFactoryKeys;
};

std::string StampOf(const fs::path& inFile)
{
    std::error_code error;
    const std::optional<zumcore::system::FileStatus> status = zumcore::system::GetFileStatus(inFile, error);
    if (!status)
        std::abort();
    return "[" + std::to_string(status->mSize) + "," +
           std::to_string(int64_t(status->mLastWrite.time_since_epoch().count())) + "]";
}

const Scene& TheScene()
{
    static const Scene sScene = [] {
        if (ML::Vantrel::Initialize() != 0)
            std::abort();
        Scene scene;
        const fs::path& root = FuzzSupport::ScratchFolder();
        scene.mPlugins = root / "plugins";
        fs::create_directories(scene.mPlugins);
        // Not a library the loader can open: whatever the cache does not settle is refused, not run.
        scene.mLibrary = scene.mPlugins / "fuzz.so";
        const std::string library = "not a library";
        FuzzSupport::WriteBytes(scene.mLibrary, reinterpret_cast<const uint8_t*>(library.data()), library.size());
        const fs::path sidecar = scene.mPlugins / "fuzz.tarl.json";
        FuzzSupport::WriteBytes(sidecar, reinterpret_cast<const uint8_t*>(kSidecar.data()), kSidecar.size());
        scene.mLibraryStamp = StampOf(scene.mLibrary);
        scene.mSidecarStamp = StampOf(sidecar);
        scene.mStateFolders[0] = root / "state-a";
        scene.mStateFolders[1] = root / "state-b";
        for (const ML::RegisteredPluginModuleFactory& factory : ML::GetPluginModuleFactories())
            scene.mFactoryKeys.push_back(factory.mID.ToString());
        ML::SetPluginLoaderReportSink([](std::string_view) {});
        return scene;
    }();
    return sScene;
}

void Replace(std::string& ioText, std::string_view inToken, const std::string& inValue)
{
    for (size_t at = ioText.find(inToken); at != std::string::npos; at = ioText.find(inToken, at + inValue.size()))
        ioText.replace(at, inToken.size(), inValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const Scene& scene = TheScene();
    std::string text(reinterpret_cast<const char*>(inData), inSize);
    // The longer tokens first: each begins with the shorter one.
    Replace(text, kLibraryStampToken, scene.mLibraryStamp);
    Replace(text, kSidecarStampToken, scene.mSidecarStamp);
    Replace(text, kLibraryToken, scene.mLibrary.string());
    for (size_t i = 0; i < scene.mFactoryKeys.size(); ++i)
        Replace(text, std::string(kFactoryToken) + std::to_string(i), scene.mFactoryKeys[i]);

    // Each run in a folder other than the last one's, so that no process-wide view of a file outlives its run.
    static size_t sRun = 0;
    const fs::path& state = scene.mStateFolders[sRun++ % 2];
    fs::create_directories(state);
    for (const char* name : {"plugin-cache.json", "effect-types.json", "known-plugins.json"})
        FuzzSupport::WriteBytes(state / name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ML::PluginSupport::SetStateFolder(state);

    ML::EffectTypeVector types;
    static_cast<void>(ML::ReadFromRegistry(zumcore::utility::ImmutableString("FX.Fuzz Effect"), types));
    const std::string library = scene.mLibrary.string();
    static_cast<void>(
        ML::PluginSupport::FindFXVideoModule(zumcore::utility::WideString(library.begin(), library.end())));
    static_cast<void>(ML::ScanPluginFolders({scene.mPlugins}));
    ML::TerminatePluginModuleFactories();
    return 0;
}
