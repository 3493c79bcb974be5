// The records a tracker hands the tracking suite in a handle: a header with a time and a size, then that many
// bytes, again and again. A handle that ends inside a record, or a time that ticks cannot hold, posts nothing;
// else every record becomes a keyframe holding exactly its bytes. The same bytes, in a handle, go through the
// suite functions to a live instance: refused records answer an error and post nothing.

#include "Platform/Memory/Memory.h"
#include "Src/FXSupport/Suites/TrackingSuite.h"
#include "Src/Legacy/FilterBlob.h"
#include "Tests/Fuzz/LiveEffect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kTrackParam = 1;

/// Hands the bytes to the tracker's suite functions as a plug-in would; the answer must agree with the reader.
void ReportThroughSuite(const uint8_t* inData, size_t inSize, bool inReadable)
{
    static FuzzSupport::LiveEffect sTracker(
        "FX.Fuzz Tracker", {BE::ParamSpec::Of(u"Track", MF::BinaryData()), BE::ParamSpec::Of(u"Amount", 1.0)});
    const KX_TrackingSuite1& suite = ML::kTrackingSuite1;
    const ML::OwnedHandle records(TlNewHandle(uint32_t(inSize)));
    if (inSize != 0)
        std::memcpy(*records, inData, inSize);
    const auto handle = reinterpret_cast<KX_Handle>(records.get());
    const KX_Err expected = inReadable ? KX_Err_NONE : KX_Err_BAD_ARGUMENT;
    if (suite.tracking_progress(sTracker.Ref(), kTrackParam, handle, 0) != expected ||
        ML::Memory::GetHandleLockCount(records.get()) != 0)
        std::abort();
    // The first record's time stamps the ends of a finished track; the whole handle is their value.
    KX_TrackingRecordHeader header{};
    std::memcpy(&header, inData, std::min(inSize, sizeof header));
    const KX_TrackingTime time{header.time_value, header.time_scale};
    const KX_Err complete = suite.tracking_complete(sTracker.Ref(), kTrackParam, &time, handle, &time, nullptr);
    if ((complete == KX_Err_NONE) != ML::TrackingTimeToTicks(time).has_value())
        std::abort();
    // Not a binary parameter: the numeric one, one past the end and the input layer's index.
    for (const uint32_t param : {2u, 3u, 0u})
        if (suite.tracking_progress(sTracker.Ref(), param, handle, 1) != KX_Err_UNRECOGNIZED_PARAM_TYPE)
            std::abort();
    FuzzSupport::LiveEffect::RunMainThread();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::optional<ML::BinaryKeyframeVector> keyframes = ML::ParseProgressRecords(inData, inSize);
    ReportThroughSuite(inData, inSize, keyframes.has_value());
    if (!keyframes)
        return 0;
    // The records, laid end to end again, are the input.
    size_t offset = 0;
    for (const ML::BinaryKeyframe& keyframe : *keyframes)
    {
        KX_TrackingRecordHeader header;
        std::memcpy(&header, inData + offset, sizeof header);
        offset += sizeof header;
        const MF::BinaryData& bytes = keyframe.GetValue();
        if (bytes.GetSize() != header.size ||
            (bytes.GetSize() != 0 && std::memcmp(bytes.GetData(), inData + offset, bytes.GetSize()) != 0) ||
            keyframe.GetTime() != ML::TrackingTimeToTicks({header.time_value, header.time_scale}))
            std::abort();
        offset += bytes.GetSize();
    }
    if (offset != inSize)
        std::abort();
    return 0;
}
