#pragma once
// The parameter blob of a legacy filter: the values of all its parameters, concatenated without padding in the
// order of the property list's descriptions, each as its description's data type says. The layout comes from
// the descriptions alone, so every value sits where the plug-in looks for it, whatever the project holds.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginLoader/TaRL.h"
#include "Platform/Project/VideoFilterForward.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace MF {
class BinaryData;
}

namespace ML {

/// Owns a memory handle of the legacy SDK.
struct HandleDisposer
{
    void operator()(TlHandle inHandle) const noexcept { TlDisposeHandle(inHandle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<TlHandle>, HandleDisposer>;

/// A new handle holding a copy of inHandle's block; empty for a null handle or when memory runs out.
OwnedHandle CopyHandle(TlHandle inHandle);

/// Where each parameter's value lies in the blob.
class ParamLayout
{
public:
    struct Entry
    {
        std::optional<TaRLParamDescription> mDescription; ///< empty when the description cannot be read
        uint32_t mOffset = 0;
        uint32_t mSize = 0;
    };

    /// Reads the descriptions of the property list, which may be empty. [any thread]
    explicit ParamLayout(const zumcore::classref::InterfaceRef<ITaRL>& inTaRL);

    /// Whether the list holds a filter description at all; without, every query gives its default.
    bool HasList() const { return mHasList; }
    /// Whether the filter description could be read.
    bool HasInfo() const { return mHasInfo; }
    uint32_t GetFlags() const { return mFlags; }
    uint32_t GetCount() const { return static_cast<uint32_t>(mEntries.size()); }
    /// The parameter's place; null past the last parameter.
    const Entry* Find(uint32_t inIndex) const { return inIndex < mEntries.size() ? &mEntries[inIndex] : nullptr; }
    /// The description of a parameter; null when it cannot be read.
    const TaRLParamDescription* Describe(uint32_t inIndex) const;
    /// The byte count of all values.
    uint32_t GetBlobSize() const { return mBlobSize; }

private:
    bool mHasList = false;
    bool mHasInfo = false;
    uint32_t mFlags = 0;
    std::vector<Entry> mEntries;
    uint32_t mBlobSize = 0;
};

/// The bytes a value of the data type takes; 0 for data types without value and unknown ones.
uint32_t ParamValueSize(const TaRLParamDescription& inDescription);
/// The project's value kind of the data type (MF::ParamValueType); -1 for data types without value.
int32_t HostValueKindOf(int32_t inDataType);

/// Writes the parameters' values at inTime into the blob, growing it when it is too small. The handle may move,
/// so ioBlob is updated. False, with the blob as it was, when memory runs out or the values would not fit in a
/// handle. [under the instance lock]
bool WriteParamsToBlob(TlHandle& ioBlob, const ParamLayout& inLayout, const BE::ComponentParamVector& inParams,
                       zummediatypes::TickTime inTime);

/// Hands the value of parameter inIndex in the blob to outValue, as its host kind; nothing when the blob ends
/// before the value or the parameter has none. [under the instance lock]
void ReadParamFromBlob(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex, MF::ParamValueBase& outValue);

/// Whether the blob's value of parameter inIndex equals the keyframe's value; false when either is missing.
bool BlobValueEquals(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex,
                     const MF::KeyframeBase& inKeyframe);

/// The blob's value of parameter inIndex as a keyframe at inTime (an opaque value at time zero); empty when the
/// parameter has no value or the blob ends before it.
boost::shared_ptr<MF::KeyframeBase> KeyframeFromBlob(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex,
                                                     zummediatypes::TickTime inTime);

/// The whole blob as an opaque keyframe at time zero, for parameters the descriptions do not explain.
boost::shared_ptr<MF::KeyframeBase> WholeBlobKeyframe(TlHandle inBlob);

} // namespace ML
