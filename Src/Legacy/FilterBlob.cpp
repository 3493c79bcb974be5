/*
 * Translates between a legacy filter's packed parameter block and the project's typed parameters
 * and keyframes. A ParamLayout built from the property list gives the place of each value, and
 * both directions work from it. Writing collects the bytes of all values first and touches the
 * handle only afterwards, while reading finds the bytes through a bounds check and hands them to a
 * visitor as a typed value. The switches over data types (size, host kind, visited type) have to
 * agree with each other, because readers match the visited type exactly and ignore any other.
 */
#include "Src/Legacy/FilterBlob.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Component.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ML {

using zummediatypes::TickTime;

namespace {

constexpr uint32_t kByteMask = 0xFF;
// The blob stores three colour bytes and no alpha, so each colour read from it gets this alpha.
constexpr float kOpaqueAlpha = 255.0f;
constexpr uint32_t kGreenShift = 8;
constexpr uint32_t kBlueShift = 16;
/// The largest block a handle holds: its size is answered as a signed 32-bit number.
constexpr uint64_t kMaxBlobSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

/// The block of a handle as bytes, with its size; empty for a null handle.
struct BlobView
{
    // The view keeps a raw pointer into the handle's block, so it must not be used after the
    // handle is resized or disposed of. A negative size answer counts as zero.
    explicit BlobView(TlHandle inHandle)
        : mBytes(inHandle ? reinterpret_cast<const uint8_t*>(*inHandle) : nullptr),
          mSize(mBytes ? static_cast<uint32_t>(std::max(TlGetHandleSize(inHandle), 0)) : 0)
    {}

    /// The bytes of a value, or null when the blob ends before it.
    const uint8_t* At(uint32_t inOffset, uint32_t inSize) const
    {
        // Comparing with the remaining size avoids a sum that could wrap: offset 4294967295 plus
        // size 4 would come out as 3 and pass. With 10 bytes, offset 8 and size 4 fail because
        // only 2 remain.
        if (!mBytes || inOffset > mSize || inSize > mSize - inOffset)
            return nullptr;
        return mBytes + inOffset;
    }

    const uint8_t* mBytes;
    uint32_t mSize;
};

// Values are packed without padding, so a double may start at an odd offset; copying the bytes
// avoids a misaligned read. The caller must have checked that sizeof(T) bytes are there.
template <class T>
T Load(const uint8_t* inBytes)
{
    T value;
    std::memcpy(&value, inBytes, sizeof value);
    return value;
}

uint64_t ColorFromBytes(const uint8_t* inBytes)
{
    return BE::ConvertValueToColorParameter(kOpaqueAlpha, inBytes[0], inBytes[1], inBytes[2]);
}

// Packs red into the lowest byte, then green, then blue, and leaves the top byte zero. Red 1,
// green 2, blue 3 give 0x00030201, which lies in little-endian memory as 1, 2, 3, 0, the order
// ColorFromBytes reads.
uint32_t BytesFromColor(uint64_t inColor)
{
    float alpha = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    BE::ConvertColorParameterToValue(inColor, alpha, red, green, blue);
    // The fraction is dropped, not rounded, so 127.9 becomes 127. The mask keeps a channel from
    // spilling into its neighbour's bits.
    const auto channel = [](float inValue) { return static_cast<uint32_t>(static_cast<int32_t>(inValue)) & kByteMask; };
    return channel(red) | channel(green) << kGreenShift | channel(blue) << kBlueShift;
}

/// Calls inVisit with a value of the host kind that data type inDataType is read as, taken from inBytes; false
/// for a data type without value.
template <class Visit>
bool VisitBlobValue(int32_t inDataType, const uint8_t* inBytes, uint32_t inSize, Visit&& inVisit)
{
    // The fixed-size cases do not look at inSize: the caller must pass as many bytes as
    // ParamValueSize gives for the type, which ValueBytes ensures. The C++ type passed on must be
    // the one HostValueKindOf names, or the casts in the visitors find no match.
    switch (inDataType)
    {
    case kLegacyParam_Opaque: inVisit(MF::BinaryData(inBytes, inSize)); return true;
    case kLegacyParam_Int8: inVisit(Load<int8_t>(inBytes)); return true;
    // Widened because the host kind for 16-bit integers is the 32-bit one; HostValueBytes narrows
    // it again on the way back.
    case kLegacyParam_Int16: inVisit(int32_t{Load<int16_t>(inBytes)}); return true;
    case kLegacyParam_Int32:
    case kLegacyParam_Int32B: inVisit(Load<int32_t>(inBytes)); return true;
    case kLegacyParam_UInt8: inVisit(Load<uint8_t>(inBytes)); return true;
    case kLegacyParam_UInt16: inVisit(uint32_t{Load<uint16_t>(inBytes)}); return true;
    case kLegacyParam_UInt32: inVisit(Load<uint32_t>(inBytes)); return true;
    case kLegacyParam_Double: inVisit(Load<double>(inBytes)); return true;
    case kLegacyParam_Float: inVisit(Load<float>(inBytes)); return true;
    case kLegacyParam_Color: inVisit(ColorFromBytes(inBytes)); return true;
    case kLegacyParam_Boolean: inVisit(inBytes[0] != 0); return true;
    default: return false;
    }
}

/// The blob's bytes of parameter inIndex; null when it has no value there.
const uint8_t* ValueBytes(const BlobView& inBlob, const ParamLayout& inLayout, uint32_t inIndex,
                          const TaRLParamDescription*& outDescription, uint32_t& outSize)
{
    // The description handed out points into the layout and is valid only as long as the layout
    // is. The size is set only when the parameter has a description and a non-zero size, so
    // callers must test the returned pointer before using either output.
    const ParamLayout::Entry* entry = inLayout.Find(inIndex);
    outDescription = entry && entry->mDescription ? &*entry->mDescription : nullptr;
    if (!outDescription || entry->mSize == 0)
        return nullptr;
    outSize = entry->mSize;
    return inBlob.At(entry->mOffset, entry->mSize);
}

/// The bytes that a value of the parameter's host kind is stored as.
std::vector<uint8_t> HostValueBytes(const BE::IComponentParam& inParam, TickTime inTime, int32_t inDataType)
{
    // The parameter's own value kind selects the type to read; the data type only decides whether
    // a wider host value is narrowed or a colour is packed. A kind not listed gives no bytes,
    // which WriteParamsToBlob then pads with zeros to the described size.
    std::vector<uint8_t> bytes;
    const auto append = [&](const auto& inValue) {
        const auto* begin = reinterpret_cast<const uint8_t*>(&inValue);
        bytes.assign(begin, begin + sizeof inValue);
    };
    // The argument serves only to name the type; its value is not used. The keyframe type must
    // match the parameter's value kind, which is why each call sits under its own case.
    const auto read = [&](auto inTag) {
        using T = decltype(inTag);
        MF::Keyframe<T> keyframe;
        inParam.GetValue(inTime, 0, keyframe);
        return keyframe.GetValue();
    };
    switch (inParam.GetValueType())
    {
    case MF::kParamValueType_Int8: append(read(int8_t{})); break;
    case MF::kParamValueType_UInt8: append(read(uint8_t{})); break;
    // Stored as an explicit 0 or 1 byte, so the result does not depend on how the compiler
    // represents a bool.
    case MF::kParamValueType_Bool: append(uint8_t{read(bool{}) ? uint8_t{1} : uint8_t{0}}); break;
    case MF::kParamValueType_Int16: append(read(int16_t{})); break;
    case MF::kParamValueType_UInt16: append(read(uint16_t{})); break;
    case MF::kParamValueType_Int32:
        // Narrowing keeps the low 16 bits: 300 stays 300, while 70000 is stored as 4464.
        if (inDataType == kLegacyParam_Int16)
            append(static_cast<int16_t>(read(int32_t{})));
        else
            append(read(int32_t{}));
        break;
    case MF::kParamValueType_UInt32:
        if (inDataType == kLegacyParam_UInt16)
            append(static_cast<uint16_t>(read(uint32_t{})));
        else
            append(read(uint32_t{}));
        break;
    case MF::kParamValueType_Int64: append(read(int64_t{})); break;
    case MF::kParamValueType_UInt64:
        // A colour is a 64-bit value in the project but takes four bytes in the blob; without the
        // conversion the later cut to four bytes would keep just half of the 64-bit value.
        if (inDataType == kLegacyParam_Color)
            append(BytesFromColor(read(uint64_t{})));
        else
            append(read(uint64_t{}));
        break;
    case MF::kParamValueType_Float: append(read(float{})); break;
    case MF::kParamValueType_Double: append(read(double{})); break;
    case MF::kParamValueType_BinaryData:
    {
        const MF::BinaryData value = read(MF::BinaryData{});
        bytes.assign(value.GetData(), value.GetData() + value.GetSize());
        break;
    }
    default: break;
    }
    return bytes;
}

} // namespace

OwnedHandle CopyHandle(TlHandle inHandle)
{
    if (!inHandle)
        return {};
    // The call replaces the handle it is given with the new one, so it works on a local variable
    // and the original handle stays with its owner.
    TlHandle copy = inHandle;
    if (TlHandToHand(&copy) != kTlMemErr_None)
        return {};
    return OwnedHandle(copy);
}

// These sizes alone determine the offsets in ParamLayout, so changing one moves each value behind
// it. Only an opaque parameter brings its own size, which may be zero.
uint32_t ParamValueSize(const TaRLParamDescription& inDescription)
{
    switch (inDescription.mDataType)
    {
    case kLegacyParam_Opaque: return inDescription.mOpaqueSize;
    case kLegacyParam_Int8:
    case kLegacyParam_UInt8:
    case kLegacyParam_Boolean: return 1;
    case kLegacyParam_Int16:
    case kLegacyParam_UInt16: return 2;
    case kLegacyParam_Int32:
    case kLegacyParam_UInt32:
    case kLegacyParam_Int32B:
    case kLegacyParam_Float:
    case kLegacyParam_Color: return 4;
    case kLegacyParam_Double: return 8;
    default: return 0;
    }
}

// Small and large integers share a kind here: 16-bit ones map to the 32-bit kinds, signed and
// unsigned apart, while 8-bit ones keep their own.
int32_t HostValueKindOf(int32_t inDataType)
{
    switch (inDataType)
    {
    case kLegacyParam_Opaque: return MF::kParamValueType_BinaryData;
    case kLegacyParam_Int8: return MF::kParamValueType_Int8;
    case kLegacyParam_Int16:
    case kLegacyParam_Int32:
    case kLegacyParam_Int32B: return MF::kParamValueType_Int32;
    case kLegacyParam_UInt8: return MF::kParamValueType_UInt8;
    case kLegacyParam_UInt16:
    case kLegacyParam_UInt32: return MF::kParamValueType_UInt32;
    case kLegacyParam_Double: return MF::kParamValueType_Double;
    case kLegacyParam_Float: return MF::kParamValueType_Float;
    case kLegacyParam_Color: return MF::kParamValueType_UInt64;
    case kLegacyParam_Boolean: return MF::kParamValueType_Bool;
    default: return -1;
    }
}

// Three outcomes are kept apart: no list at all leaves the defaults, a list whose filter
// description fails gives one entry without description, and a readable one gives an entry per
// parameter.
ParamLayout::ParamLayout(const zumcore::classref::InterfaceRef<ITaRL>& inTaRL)
{
    if (!inTaRL || !inTaRL.GetObject())
        return;
    TaRLFilterInfo info{};
    const int32_t result = inTaRL->GetFilterInfo(info);
    if (result == kTaRLResult_NoFilterInfo)
        return;
    mHasList = true;
    mHasInfo = result >= 0;
    mFlags = mHasInfo ? info.mFlags : 0;
    // A list whose description cannot be read still has the one parameter it was made for.
    const uint32_t count = mHasInfo ? info.mNumParams : 1;
    mEntries.resize(count);
    // Summed in 64 bits, since opaque sizes come from the plug-in and could wrap a 32-bit total.
    // Types of 1, 8 and 2 bytes get offsets 0, 1 and 9 and a blob size of 11.
    uint64_t offset = 0;
    for (uint32_t index = 0; index < count; ++index)
    {
        Entry& entry = mEntries[index];
        TaRLParamDescription description{};
        // An entry skipped here keeps size zero and does not advance the offset, so the next
        // described value follows the previous described one directly.
        if (!mHasInfo || inTaRL->GetParamDescription(index, description) < 0)
            continue;
        entry.mDescription = description;
        // An offset too large for 32 bits is held at the maximum. That lies beyond any size a
        // handle can report, so BlobView::At answers null instead of reading at a wrapped offset.
        entry.mOffset = static_cast<uint32_t>(std::min<uint64_t>(offset, std::numeric_limits<uint32_t>::max()));
        entry.mSize = ParamValueSize(description);
        offset += entry.mSize;
    }
    mBlobSize = static_cast<uint32_t>(std::min<uint64_t>(offset, std::numeric_limits<uint32_t>::max()));
}

const TaRLParamDescription* ParamLayout::Describe(uint32_t inIndex) const
{
    const Entry* entry = Find(inIndex);
    return entry && entry->mDescription ? &*entry->mDescription : nullptr;
}

bool WriteParamsToBlob(TlHandle& ioBlob, const ParamLayout& inLayout, const BE::ComponentParamVector& inParams,
                       TickTime inTime)
{
    if (inParams.empty() || !inLayout.HasList())
        return true;
    // A description may name any opaque size: values that no handle could hold are not built at all.
    if (inLayout.GetBlobSize() > kMaxBlobSize)
        return false;
    // Each value goes where its description puts it; a value without description (the list's description
    // could not be read) follows the last one written.
    struct Placed
    {
        uint32_t mOffset;
        std::vector<uint8_t> mBytes;
    };
    std::vector<Placed> values;
    // Starts at the full layout size, so the block has room for described values even when fewer
    // parameters are passed in or some are null.
    uint64_t end = inLayout.GetBlobSize();
    uint64_t cursor = 0;
    for (uint32_t index = 0; index < inParams.size(); ++index)
    {
        const BE::Ref<BE::IComponentParam>& param = inParams[index];
        if (!param)
            continue;
        const TaRLParamDescription* description = inLayout.Describe(index);
        if (!description)
        {
            if (param->GetValueType() != MF::kParamValueType_BinaryData)
                continue;
            // With no readable description, opaque values of 10 and 6 bytes go to offsets 0 and
            // 10, and the end becomes 16. Values of other kinds are skipped and take no room.
            std::vector<uint8_t> bytes = HostValueBytes(*param, inTime, kLegacyParam_Opaque);
            const uint64_t next = cursor + bytes.size();
            if (next > kMaxBlobSize)
                return false;
            values.push_back({static_cast<uint32_t>(cursor), std::move(bytes)});
            cursor = next;
            end = std::max(end, cursor);
            continue;
        }
        const ParamLayout::Entry& entry = *inLayout.Find(index);
        std::vector<uint8_t> bytes = HostValueBytes(*param, inTime, description->mDataType);
        // The description's size holds: a longer value is cut, a shorter one padded with zeros.
        bytes.resize(entry.mSize);
        values.push_back({entry.mOffset, std::move(bytes)});
        cursor = uint64_t(entry.mOffset) + entry.mSize;
    }

    const uint32_t size = static_cast<uint32_t>(end);
    // By now all values are built and checked, so a failure to allocate or grow leaves the old
    // contents alone. A new block starts zeroed, so places without a parameter read as zero; an
    // existing block is never shrunk.
    if (!ioBlob)
    {
        ioBlob = TlNewHandleClear(size);
        if (!ioBlob)
            return false;
    }
    else if (static_cast<uint32_t>(std::max(TlGetHandleSize(ioBlob), 0)) < size &&
             TlSetHandleSize(ioBlob, size) != kTlMemErr_None)
        return false;
    if (size == 0)
        return true;
    // The block's address is taken only after the resize, because growing may move it.
    uint8_t* block = reinterpret_cast<uint8_t*>(*ioBlob);
    for (const Placed& value : values)
        if (!value.mBytes.empty())
            std::memcpy(block + value.mOffset, value.mBytes.data(), value.mBytes.size());
    return true;
}

void ReadParamFromBlob(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex, MF::ParamValueBase& outValue)
{
    const BlobView blob(inBlob);
    const TaRLParamDescription* description = nullptr;
    uint32_t size = 0;
    const uint8_t* bytes = ValueBytes(blob, inLayout, inIndex, description, size);
    if (!bytes)
        return;
    // The value is set only when outValue has exactly the visited type; with any other kind it
    // keeps what it held.
    VisitBlobValue(description->mDataType, bytes, size, [&](const auto& inValue) {
        using T = std::decay_t<decltype(inValue)>;
        if (auto* typed = dynamic_cast<MF::ParamValue<T>*>(&outValue))
            typed->SetValue(inValue);
    });
}

bool BlobValueEquals(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex, const MF::KeyframeBase& inKeyframe)
{
    const BlobView blob(inBlob);
    const TaRLParamDescription* description = nullptr;
    uint32_t size = 0;
    const uint8_t* bytes = ValueBytes(blob, inLayout, inIndex, description, size);
    if (!bytes)
        return false;
    // Stays false when the keyframe holds another type, even if the numbers would match: a 16-bit
    // blob value compares only with a 32-bit integer keyframe.
    bool equal = false;
    VisitBlobValue(description->mDataType, bytes, size, [&](const auto& inValue) {
        using T = std::decay_t<decltype(inValue)>;
        if (const auto* typed = dynamic_cast<const MF::Keyframe<T>*>(&inKeyframe))
            equal = typed->GetValue() == inValue; // a NaN equals nothing
    });
    return equal;
}

boost::shared_ptr<MF::KeyframeBase> KeyframeFromBlob(TlHandle inBlob, const ParamLayout& inLayout, uint32_t inIndex,
                                                     TickTime inTime)
{
    const BlobView blob(inBlob);
    const TaRLParamDescription* description = nullptr;
    uint32_t size = 0;
    const uint8_t* bytes = ValueBytes(blob, inLayout, inIndex, description, size);
    boost::shared_ptr<MF::KeyframeBase> made;
    if (!bytes)
        return made;
    // The keyframe's type follows from the data type alone, so the project's parameter is not
    // consulted; the caller has to pair the two.
    VisitBlobValue(description->mDataType, bytes, size, [&](const auto& inValue) {
        using T = std::decay_t<decltype(inValue)>;
        auto keyframe = boost::make_shared<MF::Keyframe<T>>();
        keyframe->SetValue(inValue);
        // Opaque values do not vary over time.
        keyframe->SetTime(std::is_same_v<T, MF::BinaryData> ? 0 : inTime.GetTicks());
        made = keyframe;
    });
    return made;
}

boost::shared_ptr<MF::KeyframeBase> WholeBlobKeyframe(TlHandle inBlob)
{
    const BlobView blob(inBlob);
    // Unlike KeyframeFromBlob this always returns a keyframe, so the result may be dereferenced
    // directly; for a null handle its value is simply left unset.
    auto keyframe = boost::make_shared<MF::Keyframe<MF::BinaryData>>();
    if (blob.mBytes)
        keyframe->SetValue(MF::BinaryData(blob.mBytes, blob.mSize));
    return keyframe;
}

} // namespace ML
