#pragma once
// What the frame-fetch callback of a legacy filter serves for one call: the renderer of the filter's input
// during a render, the track item's clip during the setup dialog. Published under a callback instance ID for
// the call only.

#include "API/Inc/Plugin/LegacySDK.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/VideoFormat.h"

#include <atomic>
#include <cstdint>

namespace BE {
struct ITrackItem;
}

namespace ML {

class SubTreeRender;

class TalvioVideoFilterCallbackData final : public zumcore::classref::Unknown
{
public:
    static constexpr zumcore::utility::Guid kIID{0xb085591b, 0x9865, 0x46d1, 0x9e, 0x63, 0x64,
                                                 0xc0,       0xb2,   0x96,   0xad, 0x6a};

    enum Mode : uint32_t
    {
        kMode_Setup = 0,
        kMode_Render = 1,
    };

    struct Values
    {
        Mode mMode = kMode_Setup;
        zumcore::classref::InterfaceRef<SubTreeRender> mFrameSource; ///< render only
        zumcore::classref::InterfaceRef<BE::ITrackItem> mTrackItem;  ///< setup dialog only
        TDB_TimeRecord mTimeRecord{};                                ///< the instance's frame rate
        zummediatypes::TickTime mTimeOffset;                         ///< added to render fetch times
        zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Progressive;
        uint32_t mWidth = 0; ///< of the source frame, not of a square-pixel copy
        uint32_t mHeight = 0;
        float mScale = 1.0f;
        bool mSquarePixels = true;
    };

    static zumcore::classref::InterfaceRef<TalvioVideoFilterCallbackData> Create(Values inValues);

    explicit TalvioVideoFilterCallbackData(Values inValues) : mValues(std::move(inValues)) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    const Values& Get() const { return mValues; }
    /// The field pass the render is in: 0, then 1 before its second pass. [the render's thread]
    uint8_t GetFieldIndex() const { return mFieldIndex.load(std::memory_order_relaxed); }
    void SetFieldIndex(uint8_t inIndex) { mFieldIndex.store(inIndex, std::memory_order_relaxed); }

    /// Serves one fetch into the port; 0 when the frame was delivered, else 0xFFFF. [the plug-in call's thread]
    int16_t Fetch(int32_t inTime, VmapHand inPort, const TlRect& inBox) const;

private:
    int16_t FetchForRender(int32_t inTime, VmapHand inPort) const;
    int16_t FetchForSetup(int32_t inTime, VmapHand inPort, const TlRect& inBox) const;

    const Values mValues;
    std::atomic<uint8_t> mFieldIndex{0};
};

/// The answers of the frame-fetch callback.
inline constexpr int16_t kLegacyFetch_Done = 0;
inline constexpr int16_t kLegacyFetch_Refused = static_cast<int16_t>(0xFFFF);

} // namespace ML
