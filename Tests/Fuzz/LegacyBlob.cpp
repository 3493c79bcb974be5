// The parameter blob of a legacy filter, laid out by the descriptions of its property list. Both come from
// outside: the list from the file beside the plug-in, the blob from the project or the plug-in. The input is the
// property-list file, a zero byte, then the blob. Every value must be read within the blob, and a value read
// out must compare equal to the blob it came from.

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Sidecar.h"
#include "Src/Legacy/FilterBlob.h"
#include "Tests/Fuzz/ScratchFolder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

/// A keyframe holding a NaN equals nothing, itself included.
bool HoldsNaN(const MF::KeyframeBase& inKeyframe)
{
    if (const auto* value = dynamic_cast<const MF::Keyframe<double>*>(&inKeyframe))
        return std::isnan(value->GetValue());
    if (const auto* value = dynamic_cast<const MF::Keyframe<float>*>(&inKeyframe))
        return std::isnan(value->GetValue());
    return false;
}

void ReadEveryValue(TlHandle inBlob, const ML::ParamLayout& inLayout)
{
    // One index past the end: the queries must answer nothing there.
    for (uint32_t index = 0; index <= inLayout.GetCount(); ++index)
    {
        static_cast<void>(inLayout.Describe(index));
        const boost::shared_ptr<MF::KeyframeBase> keyframe =
            ML::KeyframeFromBlob(inBlob, inLayout, index, zummediatypes::TickTime());
        if (!keyframe)
            continue;
        if (!HoldsNaN(*keyframe) && !ML::BlobValueEquals(inBlob, inLayout, index, *keyframe))
            std::abort();
    }
    static_cast<void>(ML::WholeBlobKeyframe(inBlob));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(inData, 0, inSize));
    const size_t listSize = split ? size_t(split - inData) : inSize;
    const std::filesystem::path sidecar = FuzzSupport::ScratchFolder() / "legacy.tarl.json";
    FuzzSupport::WriteBytes(sidecar, inData, listSize);
    zumcore::classref::InterfaceRefVector<ML::ITaRL> lists;
    std::string error;
    if (!ML::ReadSidecar(sidecar, ML::LibraryPathFor(sidecar), lists, error) || lists.empty())
        return 0;

    const size_t blobSize = split ? inSize - listSize - 1 : 0;
    ML::OwnedHandle blob(TlNewHandleClear(uint32_t(blobSize)));
    if (!blob)
        return 0;
    if (blobSize != 0)
        std::memcpy(*blob, split + 1, blobSize);
    for (const auto& list : lists)
    {
        const ML::ParamLayout layout(list);
        ReadEveryValue(blob.get(), layout);
        ReadEveryValue(nullptr, layout);
    }
    return 0;
}
