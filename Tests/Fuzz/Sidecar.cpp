// The property lists beside a plug-in library, read as the loader reads them at every scan. A file either
// reads whole or is refused with a reason; what it yields must answer every query of the loader's callers.

#include "Platform/PluginLoader/Sidecar.h"
#include "Tests/Fuzz/ScratchFolder.h"

#include <cstdlib>

namespace {

/// Every query a module makes of a property list, with the records it is handed.
void Query(const ML::ITaRL& inList)
{
    static_cast<void>(inList.GetKind());
    static_cast<void>(inList.IsEmpty());
    static_cast<void>(inList.GetEntryPointName());
    static_cast<void>(inList.GetTitle());
    static_cast<void>(inList.GetMatchName().ToString());
    static_cast<void>(inList.GetCategory());
    ML::TaRLMetaPlugin meta;
    static_cast<void>(inList.GetMetaPlugin(meta));
    ML::TaRLFilterInfo info{};
    if (inList.GetFilterInfo(info) != ML::kTaRLResult_Success)
        return;
    ML::TaRLParamDescription description{};
    for (uint32_t i = 0; i < info.mNumParams; ++i)
        if (inList.GetParamDescription(i, description) != ML::kTaRLResult_Success)
            std::abort(); // the count promised a description the list does not answer
    if (inList.GetParamDescription(info.mNumParams, description) != ML::kTaRLResult_NoSuchParam)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::filesystem::path sidecar = FuzzSupport::ScratchFolder() / "plugin.tarl.json";
    FuzzSupport::WriteBytes(sidecar, inData, inSize);
    zumcore::classref::InterfaceRefVector<ML::ITaRL> lists;
    std::string error;
    if (!ML::ReadSidecar(sidecar, ML::LibraryPathFor(sidecar), lists, error))
    {
        if (error.empty() || !lists.empty())
            std::abort(); // refused without a reason, or with half of the lists
        return 0;
    }
    for (const auto& list : lists)
        Query(*list);
    return 0;
}
