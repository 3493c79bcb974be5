// The records a tracker hands the tracking suite in a handle: a header with a time and a size, then that many
// bytes, again and again. A handle that ends inside a record, or a time that ticks cannot hold, posts nothing;
// else every record becomes a keyframe holding exactly its bytes.

#include "Src/FXSupport/Suites/TrackingSuite.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::optional<ML::BinaryKeyframeVector> keyframes = ML::ParseProgressRecords(inData, inSize);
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
