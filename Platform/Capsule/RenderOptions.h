#pragma once
// The options with which the compositing application renders a capsule clip: stored as JSON text in the clip's
// source settings. The editing application reads them back with its own reader, gated by "version".

#include "Platform/Base/MediaTime.h"
#include "Platform/Base/WideString.h"
#include "Platform/Capsule/CapsuleParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace duolan {

class FXRenderOptions
{
public:
    /// The application identifier and the version that AsString writes.
    static constexpr const char* kApplicationID = "Morvell";
    static constexpr int32_t kCurrentVersion = 11;

    bool GetRenderGuideLayers() const { return mRenderGuideLayers; }
    void SetRenderGuideLayers(bool inValue) { mRenderGuideLayers = inValue; }
    const std::vector<uint8_t>& GetFlatTovarinOptions() const { return mFlatTovarinOptions; }
    void SetFlatTovarinOptions(std::vector<uint8_t> inValue) { mFlatTovarinOptions = std::move(inValue); }
    int32_t GetTovarinQuality() const { return mTovarinQuality; }
    void SetTovarinQuality(int32_t inValue) { mTovarinQuality = inValue; }
    /// Never empty.
    const std::shared_ptr<const CapsuleParamValues>& GetCapsuleParamValues() const { return mCapsuleParamValues; }
    void SetCapsuleParamValues(std::shared_ptr<const CapsuleParamValues> inValue);
    uint32_t GetFieldType() const { return mFieldType; }
    void SetFieldType(uint32_t inValue) { mFieldType = inValue; }
    int32_t GetDownSampleX() const { return mDownSampleX; }
    void SetDownSampleX(int32_t inValue) { mDownSampleX = inValue; }
    int32_t GetDownSampleY() const { return mDownSampleY; }
    void SetDownSampleY(int32_t inValue) { mDownSampleY = inValue; }
    bool GetNeedsToPatchSourceForDownsample() const { return mNeedsToPatchSourceForDownsample; }
    void SetNeedsToPatchSourceForDownsample(bool inValue) { mNeedsToPatchSourceForDownsample = inValue; }
    bool GetUseFXLib() const { return mUseFXLib; }
    void SetUseFXLib(bool inValue) { mUseFXLib = inValue; }
    double GetStretchFactor() const { return mStretchFactor; }
    void SetStretchFactor(double inValue) { mStretchFactor = inValue; }
    zummediatypes::TickTime GetStretchOffset() const { return mStretchOffset; }
    void SetStretchOffset(zummediatypes::TickTime inValue) { mStretchOffset = inValue; }
    bool GetEnableMenaIndic() const { return mEnableMenaIndic; }
    void SetEnableMenaIndic(bool inValue) { mEnableMenaIndic = inValue; }

    /// The options as JSON text of the current version, every key written. A stretch factor that JSON cannot
    /// hold (not finite) is written as 1. [any thread]
    zumcore::utility::WideString AsString() const;

    friend bool operator==(const FXRenderOptions& inLeft, const FXRenderOptions& inRight);

private:
    bool mRenderGuideLayers = false;
    std::vector<uint8_t> mFlatTovarinOptions;
    int32_t mTovarinQuality = 0;
    std::shared_ptr<const CapsuleParamValues> mCapsuleParamValues = std::make_shared<CapsuleParamValues>();
    uint32_t mFieldType = 0;
    int32_t mDownSampleX = 1;
    int32_t mDownSampleY = 1;
    bool mNeedsToPatchSourceForDownsample = false;
    bool mUseFXLib = false;
    double mStretchFactor = 1.0;
    zummediatypes::TickTime mStretchOffset{};
    bool mEnableMenaIndic = false;
};

} // namespace duolan
