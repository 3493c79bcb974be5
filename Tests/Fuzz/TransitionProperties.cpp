// What a legacy transition's module and instances read from outside: the property list beside the library (its
// names, options and description text) and the plug-in's answers (its pixel formats, options and cache
// answers), with the private data a project hands an instance. The input is the property-list file, a zero
// byte, then the plug-in's answers (see Answers) and the private data. The test wipe of Tests/LegacyTransition
// gives the answers it is told to.

#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/RegistryKey.h"
#include "Platform/PluginLoader/Sidecar.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Src/Legacy/TransitionFactory.h"
#include "Src/Legacy/TransitionInstance.h"
#include "Tests/Fuzz/ScratchFolder.h"
#include "WipeScript.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The module asks for pixel formats at most this often, so that a plug-in that keeps naming them cannot hold it.
constexpr size_t kMaxPixelFormats = 64;

/// The plug-in's answers as the input lays them out, after the zero byte.
struct Answers
{
    int16_t mOptions;
    int16_t mCache;
    uint8_t mFormatCount; ///< at most kMaxFormats are kept
    uint8_t mEndless;     ///< names its first format at every question
    TlPixelFormat mFormats[kMaxFormats];
};

/// The wipe, copied once into the scratch folder, where each input writes the property list beside it.
struct Wipe
{
    Wipe()
    {
        ML::PluginSupport::SetStateFolder(FuzzSupport::ScratchFolder() / "state");
        std::filesystem::copy_file(VANTREL_FUZZ_WIPE, mLibrary);
        // The library the plug-in object loads, so that the script is the plug-in's own.
        void* const handle = ::dlopen(mLibrary.c_str(), RTLD_NOW);
        const auto script =
            handle ? reinterpret_cast<WipeTestScriptFunction>(::dlsym(handle, "WipeTestScript")) : nullptr;
        if (!script)
            std::abort();
        mScript = script();
    }
    const std::filesystem::path mLibrary = FuzzSupport::ScratchFolder() / "Wipe.so";
    WipeScript* mScript = nullptr;
};

void Script(WipeScript& outScript, const Answers& inAnswers)
{
    outScript.optionsAnswer = inAnswers.mOptions;
    outScript.cacheAnswer = inAnswers.mCache;
    outScript.formatCount = std::min<int>(inAnswers.mFormatCount, kMaxFormats);
    outScript.endlessFormats = inAnswers.mEndless & 1;
    std::memcpy(outScript.formats, inAnswers.mFormats, sizeof outScript.formats);
}

/// Every question the project and the render ask of the module.
void QueryModule(ML::VideoTransitionModule& inModule)
{
    static_cast<void>(inModule.GetTitle());
    static_cast<void>(inModule.GetMatchName());
    static_cast<void>(inModule.GetVersion());
    static_cast<void>(inModule.GetCategory());
    static_cast<void>(inModule.GetDescription());
    static_cast<void>(inModule.IsOptionByte6Bit3Clear());
    static_cast<void>(inModule.IsObsolete());
    static_cast<void>(inModule.GetFilterInfo());
    zumcore::utility::RegistryKey key;
    bool cacheable = false;
    static_cast<void>(inModule.WriteCache(key, cacheable));
}

void QueryTransition(ML::VideoTransition& inTransition, const MF::BinaryData& inPrivateData)
{
    static_cast<void>(inTransition.GetDescription());
    static_cast<void>(inTransition.GetOptionByte4Bits());
    const std::vector<uint8_t> second = inTransition.GetOptionByte5Bits();
    // A new instance starts with every choice the second option byte offers.
    if (inTransition.GetSelectionBitList() != second)
        std::abort();
    for (const auto ask : {&ML::VideoTransition::IsOptionByte6Bit0Set, &ML::VideoTransition::IsOptionByte7Set,
                           &ML::VideoTransition::IsOptionByte8Set, &ML::VideoTransition::IsOptionByte6Bit2Set,
                           &ML::VideoTransition::IsOptionByte9Set, &ML::VideoTransition::IsOptionByte10Set,
                           &ML::VideoTransition::IsOptionByte11Set, &ML::VideoTransition::HasSetupDialog,
                           &ML::VideoTransition::IsOptionByte6Bit6Set, &ML::VideoTransition::NeedsSetupDialog,
                           &ML::VideoTransition::PreservesFullyOpaquePixels})
        static_cast<void>((inTransition.*ask)());
    static_cast<void>(inTransition.GetDisplayName());
    static_cast<void>(inTransition.GetCategory());

    // The formats are asked once and kept: never none, never more than a bounded question allows.
    std::vector<zummediatypes::PixelFormat> formats;
    inTransition.GetSupportedPixelFormats(formats);
    std::vector<zummediatypes::PixelFormat> again{zummediatypes::kPixelFormat_BGRA_4444_8u};
    inTransition.GetSupportedPixelFormats(again);
    if (formats.empty() || formats.size() > kMaxPixelFormats || again != formats)
        std::abort();

    inTransition.SetPrivateData(inPrivateData);
    const zumcore::classref::InterfaceRef<ML::VideoTransition> clone(inTransition.CloneTransition());
    if (!clone || inTransition.GetPrivateData() != inPrivateData || clone->GetPrivateData() != inPrivateData)
        std::abort(); // the private data did not come back whole
}

/// The square-pixel questions of a render, which may ask the plug-in for its options.
void AskSquarePixels(ML::VideoTransitionModule& inModule, const ML::VideoTransition& inTransition)
{
    LegacyTransitionRecord record = inTransition.GetRecord();
    bool squareFetch = false;
    for (const double aspect : {1.0, 0.9, 1.5})
        for (const float border : {0.0f, 2.0f, 2.5f})
            static_cast<void>(inModule.NeedsSquarePixels(&record, aspect, 720, border, squareFetch));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    static Wipe sWipe;
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(inData, 0, inSize));
    const size_t listSize = split ? size_t(split - inData) : inSize;
    FuzzSupport::WriteBytes(ML::SidecarPathFor(sWipe.mLibrary), inData, listSize);

    Answers answers{};
    const uint8_t* rest = split ? split + 1 : inData + inSize;
    const size_t restSize = size_t(inData + inSize - rest);
    std::memcpy(&answers, rest, std::min(restSize, sizeof answers));
    Script(*sWipe.mScript, answers);
    const size_t privateSize = restSize > sizeof answers ? restSize - sizeof answers : 0;
    const MF::BinaryData privateData(rest + (restSize - privateSize), privateSize);

    const auto plugin = ML::PluginImpl::Create(sWipe.mLibrary);
    const zumcore::classref::InterfaceRefVector<ML::ITaRL> lists = plugin->GetTaRLs();
    static const std::shared_ptr<ML::VideoTransitionFactory> sFactory = ML::VideoTransitionFactory::Create();
    uint32_t status = 0;
    const zumcore::classref::InterfaceRef<ML::VideoTransitionModule> module(
        sFactory->LoadPlugins(zumcore::classref::InterfaceRef<ML::IPlugin>(plugin), lists, 0, status));
    if (!module)
        return 0;
    QueryModule(*module);
    {
        const zumcore::classref::InterfaceRef<ML::VideoTransition> transition = ML::VideoTransition::Create(module);
        QueryTransition(*transition, privateData);
        AskSquarePixels(*module, *transition);
    }
    return 0;
}
