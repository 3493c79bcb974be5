// The parameter blob of a legacy filter, laid out by the descriptions of its property list. Both come from
// outside: the list from the file beside the plug-in, the blob from the project or the plug-in. The input is the
// property-list file, a zero byte, then the blob. Every value must be read within the blob, and a value read
// out must compare equal to the blob it came from. The values read then become a component's parameters, of
// their own types, and are written to blobs again, a new one and the short one they came from: each must read
// back the same.

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/Sidecar.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Legacy/FilterBlob.h"
#include "Tests/Fuzz/ScratchFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace {

constexpr uint32_t kMaxFuzzBlobSize = 64u << 20;

/// A keyframe holding a NaN equals nothing, itself included.
bool HoldsNaN(const MF::KeyframeBase& inKeyframe)
{
    if (const auto* value = dynamic_cast<const MF::Keyframe<double>*>(&inKeyframe))
        return std::isnan(value->GetValue());
    if (const auto* value = dynamic_cast<const MF::Keyframe<float>*>(&inKeyframe))
        return std::isnan(value->GetValue());
    return false;
}

/// The keyframes of every value the blob holds, by index; empty where there is none.
std::vector<boost::shared_ptr<MF::KeyframeBase>> ReadEveryValue(TlHandle inBlob, const ML::ParamLayout& inLayout)
{
    std::vector<boost::shared_ptr<MF::KeyframeBase>> values;
    // One index past the end: the queries must answer nothing there.
    for (uint32_t index = 0; index <= inLayout.GetCount(); ++index)
    {
        static_cast<void>(inLayout.Describe(index));
        boost::shared_ptr<MF::KeyframeBase> keyframe =
            ML::KeyframeFromBlob(inBlob, inLayout, index, zummediatypes::TickTime());
        if (keyframe && !HoldsNaN(*keyframe) && !ML::BlobValueEquals(inBlob, inLayout, index, *keyframe))
            std::abort();
        if (index < inLayout.GetCount())
            values.push_back(std::move(keyframe));
    }
    static_cast<void>(ML::WholeBlobKeyframe(inBlob));
    return values;
}

/// A parameter spec of value type T: holding the keyframe's value when it is one of T, or T's default when there
/// is no keyframe and inKind is T's.
template <class T>
bool SpecOfType(const MF::KeyframeBase* inKeyframe, int32_t inKind, std::optional<BE::ParamSpec>& outSpec)
{
    const auto* typed = dynamic_cast<const MF::Keyframe<T>*>(inKeyframe);
    if (!typed && (inKeyframe || inKind != MF::kParamValueTypeOf<T>))
        return false;
    outSpec = BE::ParamSpec::Of<T>(u"P", typed ? typed->GetValue() : T{});
    // Infinities are values a blob may hold, so the range must not clamp them.
    if constexpr (std::is_floating_point_v<T>)
        outSpec->Range(-std::numeric_limits<T>::infinity(), std::numeric_limits<T>::infinity());
    return true;
}

/// The parameter description for any of the value types a blob is read as.
template <class... T>
std::optional<BE::ParamSpec> SpecOf(const MF::KeyframeBase* inKeyframe, int32_t inKind)
{
    std::optional<BE::ParamSpec> spec;
    static_cast<void>((SpecOfType<T>(inKeyframe, inKind, spec) || ...));
    return spec;
}

/// Writes the values as component parameters into a new blob and into a copy of inBlob, growing one that is too
/// short: each value must read back as it was, and each the blob was too short for as its parameter's default.
/// Parameters without description hold the whole blob, as the filter gives them; nothing reads those back.
void WriteEveryValue(TlHandle inBlob, const ML::ParamLayout& inLayout,
                     const std::vector<boost::shared_ptr<MF::KeyframeBase>>& inValues)
{
    std::vector<BE::ParamSpec> specs;
    std::vector<size_t> specIndexes;
    for (size_t index = 0; index < inValues.size(); ++index)
    {
        boost::shared_ptr<MF::KeyframeBase> value = inValues[index];
        const ML::TaRLParamDescription* description = inLayout.Describe(uint32_t(index));
        if (!description)
            value = ML::WholeBlobKeyframe(inBlob);
        const int32_t kind = description ? ML::HostValueKindOf(description->mDataType) : -1;
        std::optional<BE::ParamSpec> spec =
            SpecOf<MF::BinaryData, int8_t, uint8_t, int32_t, uint32_t, uint64_t, float, double, bool>(value.get(),
                                                                                                      kind);
        if (!spec)
        {
            if (value || kind >= 0)
                std::abort(); // a value type the blob's reader makes but no parameter holds
            continue;
        }
        specs.push_back(std::move(*spec));
        specIndexes.push_back(index);
    }
    // A plug-in may ask for blobs as large as a handle holds, which is more than the fuzzer's memory limit; a
    // larger one must be refused without a block being made for it.
    if (specs.empty() || (inLayout.GetBlobSize() > kMaxFuzzBlobSize &&
                          inLayout.GetBlobSize() <= uint32_t(std::numeric_limits<int32_t>::max())))
        return;
    const BE::Ref<BE::IProject> project = BE::CreateProject(u"Fuzz");
    const auto clip =
        BE::CreateMasterClip(project, u"Clip",
                             BE::CreateMedia(BE::VideoMediaInfo(
                                 u"clip.mp4", 16, 8, zummediatypes::FrameRate(zummediatypes::kTicksPerSecond / 25),
                                 zummediatypes::TickTime(zummediatypes::kTicksPerSecond))));
    const BE::Ref<BE::IComponent> component =
        BE::AddComponent(BE::Ref<BE::IComponentOwner>(clip), "FX.Fuzz", u"Fuzz", specs);
    // The filter's parameters keep the descriptions' indexes; one it has no value for is missing.
    BE::ComponentParamVector params(inValues.size());
    for (size_t i = 0; i < specIndexes.size(); ++i)
        params[specIndexes[i]] = component->GetParam(i);

    for (TlHandle start : {TlHandle(nullptr), ML::CopyHandle(inBlob).release()})
    {
        TlHandle blob = start;
        const bool written = ML::WriteParamsToBlob(blob, inLayout, params, zummediatypes::TickTime());
        const ML::OwnedHandle owned(blob);
        if (!written)
            continue; // out of memory
        if (!blob || uint32_t(std::max(TlGetHandleSize(blob), 0)) < inLayout.GetBlobSize())
            std::abort(); // the blob does not hold every value
        for (size_t i = 0; i < specIndexes.size(); ++i)
        {
            const uint32_t index = uint32_t(specIndexes[i]);
            const ML::TaRLParamDescription* description = inLayout.Describe(index);
            const boost::shared_ptr<MF::KeyframeBase>& value = inValues[index];
            // Two defaults cannot come back: an empty opaque value is written as the description's size of zeros,
            // and a colour reads back opaque.
            if (!description || (!value && (description->mDataType == kLegacyParam_Opaque ||
                                            description->mDataType == kLegacyParam_Color)))
                continue;
            const MF::KeyframeBase& expected = value ? *value : *specs[i].mDefault;
            if (!HoldsNaN(expected) && !ML::BlobValueEquals(blob, inLayout, index, expected))
                std::abort(); // a value written does not read back
        }
    }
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
        WriteEveryValue(blob.get(), layout, ReadEveryValue(blob.get(), layout));
        static_cast<void>(ReadEveryValue(nullptr, layout));
    }
    return 0;
}
