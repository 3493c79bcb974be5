#pragma once
// The description of one render of an effect instance: output size and pixel format, the field being rendered,
// quality, pixel aspect ratio, render scale, the renderer's colour description, and the callbacks and phase flags
// of the GPU path. The instance keeps one, pushes it into its in-data and effect reference before each command,
// and hands copies to whoever must read it while the plug-in runs.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace BE {
struct IVideoSegments;
} // namespace BE

namespace MF {
struct IVideoFrame;
} // namespace MF

namespace ML {

/// The renderer's colour description of a render: 20 bytes, byte-packed (the double is unaligned). The host does
/// not interpret it; it is copied whole into the render state and on to frames the layer checkout makes.
class FXColorInfo
{
public:
    static constexpr size_t kSize = 20;
    static constexpr int32_t kDefaultID = -1;

    FXColorInfo() noexcept
    {
        const double kDefaultValue = 1.0;
        std::memcpy(mBytes + kIDOffset, &kDefaultID, sizeof(int32_t));
        std::memcpy(mBytes + kValueOffset, &kDefaultValue, sizeof(double));
    }

    /// The colour-information ID, the first 32-bit value. [any thread]
    int32_t GetID() const noexcept { return Read<int32_t>(kIDOffset); }
    double GetValue() const noexcept { return Read<double>(kValueOffset); }
    uint32_t GetWord(size_t inIndex) const noexcept
    {
        return Read<uint32_t>(kWordsOffset + inIndex * sizeof(uint32_t));
    }

    const uint8_t* GetBytes() const noexcept { return mBytes; }
    /// Takes the renderer's 20 bytes as they are.
    static FXColorInfo FromBytes(const void* inBytes) noexcept
    {
        FXColorInfo info;
        std::memcpy(info.mBytes, inBytes, kSize);
        return info;
    }

    friend bool operator==(const FXColorInfo& inA, const FXColorInfo& inB) noexcept
    {
        return std::memcmp(inA.mBytes, inB.mBytes, kSize) == 0;
    }

private:
    static constexpr size_t kIDOffset = 0;
    static constexpr size_t kValueOffset = 4;
    static constexpr size_t kWordsOffset = 12;

    template <class T>
    T Read(size_t inOffset) const noexcept
    {
        T value;
        std::memcpy(&value, mBytes + inOffset, sizeof(T));
        return value;
    }

    uint8_t mBytes[kSize] = {};
};
static_assert(sizeof(FXColorInfo) == FXColorInfo::kSize);

/// Which part of the frame a render makes.
enum FXFieldMode : int32_t
{
    kFXFieldMode_FirstField = 0,
    kFXFieldMode_SecondField = 1,
    kFXFieldMode_WholeFrame = 2,
};

/// The render quality of a request the renderer makes by default; it is a low one.
inline constexpr int32_t kFXRenderQuality_Low = 1;

/// Request qualities 1 and 2 are low; every other value is high.
constexpr bool IsLowRenderQuality(int32_t inQuality)
{
    return inQuality == kFXRenderQuality_Low || inQuality == kFXRenderQuality_Low + 1;
}

/// The renderer's callback through which the GPU pre-render registers the frames of other layers it needs:
/// (checkout ID, flags, time, source, size or flags, pixel format, width, height, pixel aspect ratio) -> result,
/// negative on failure.
using FXGPUFrameRequestCallback = std::function<int(
    unsigned int, bool, const zummediatypes::TickTime&, const zumcore::classref::InterfaceRef<BE::IVideoSegments>&,
    unsigned int, zummediatypes::PixelFormat, unsigned int, unsigned int, const zummediatypes::PixelAspectRatio&)>;

/// The renderer's callback through which the GPU render gets the frame delivered for a checkout ID; negative on
/// failure.
using FXGPURenderCallback = std::function<int32_t(uint32_t, zumcore::classref::InterfaceRef<MF::IVideoFrame>&)>;

/// A plain value: copies carry the callbacks as callables, so both copies call the same targets.
class FXRenderState
{
public:
    int32_t GetWidth() const { return mWidth; }
    void SetWidth(int32_t inWidth) { mWidth = inWidth; }
    /// Halved while one field is rendered at half height.
    int32_t GetHeight() const { return mHeight; }
    void SetHeight(int32_t inHeight) { mHeight = inHeight; }
    int32_t GetFieldMode() const { return mFieldMode; }
    void SetFieldMode(int32_t inFieldMode) { mFieldMode = inFieldMode; }
    zummediatypes::FieldType GetFieldType() const { return mFieldType; }
    void SetFieldType(zummediatypes::FieldType inFieldType) { mFieldType = inFieldType; }
    int32_t GetQuality() const { return mQuality; }
    void SetQuality(int32_t inQuality) { mQuality = inQuality; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const { return mPixelAspectRatio; }
    void SetPixelAspectRatio(const zummediatypes::PixelAspectRatio& inRatio) { mPixelAspectRatio = inRatio; }
    float GetRenderScale() const { return mRenderScale; }
    void SetRenderScale(float inScale) { mRenderScale = inScale; }
    /// True while one field is rendered into a half-height buffer.
    bool IsSingleFieldRender() const { return mSingleFieldRender; }
    void SetSingleFieldRender(bool inSingleField) { mSingleFieldRender = inSingleField; }
    zummediatypes::PixelFormat GetPixelFormat() const { return mPixelFormat; }
    void SetPixelFormat(zummediatypes::PixelFormat inFormat) { mPixelFormat = inFormat; }
    /// True when the plug-in takes only 8-bit ARGB, so that the host converts to and from it.
    bool IsEightBitOnly() const { return mEightBitOnly; }
    void SetEightBitOnly(bool inEightBitOnly) { mEightBitOnly = inEightBitOnly; }
    FXColorInfo GetColorInfo() const { return mColorInfo; }
    void SetColorInfo(const FXColorInfo& inInfo) { mColorInfo = inInfo; }

    /// Empty outside the GPU pre-render; calling an empty one throws std::bad_function_call.
    const FXGPUFrameRequestCallback& GetGPUFrameRequestCallback() const { return mGPUFrameRequest; }
    void SetGPUFrameRequestCallback(const FXGPUFrameRequestCallback& inCallback) { mGPUFrameRequest = inCallback; }
    /// Empty outside the GPU render.
    const FXGPURenderCallback& GetGPURenderCallback() const { return mGPURender; }
    void SetGPURenderCallback(const FXGPURenderCallback& inCallback) { mGPURender = inCallback; }
    bool IsInPreRenderGPU() const { return mInPreRenderGPU; }
    void SetInPreRenderGPU(bool inValue) { mInPreRenderGPU = inValue; }
    bool IsInRenderGPU() const { return mInRenderGPU; }
    void SetInRenderGPU(bool inValue) { mInRenderGPU = inValue; }

    /// The layer the smart-render checkout is rendering; both are written together, by that checkout only.
    bool IsInputLayerCheckout() const { return mInputLayerCheckout; }
    uint32_t GetLayerCheckoutID() const { return mLayerCheckoutID; }
    void SetLayerCheckout(uint32_t inCheckoutID, bool inIsInputLayer)
    {
        mLayerCheckoutID = inCheckoutID;
        mInputLayerCheckout = inIsInputLayer;
    }

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mFieldMode = kFXFieldMode_WholeFrame;
    // Invalid until a caller sets it, so that a record nobody filled in is refused before it reaches a plug-in.
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Invalid;
    int32_t mQuality = kFXRenderQuality_Low;
    zummediatypes::PixelAspectRatio mPixelAspectRatio;
    float mRenderScale = 1.0f;
    bool mSingleFieldRender = false;
    zummediatypes::PixelFormat mPixelFormat = zummediatypes::kPixelFormat_ARGB_4444_8u;
    bool mEightBitOnly = true;
    FXColorInfo mColorInfo;
    FXGPUFrameRequestCallback mGPUFrameRequest;
    FXGPURenderCallback mGPURender;
    bool mInPreRenderGPU = false;
    bool mInRenderGPU = false;
    bool mInputLayerCheckout = false;
    uint32_t mLayerCheckoutID = 0;
};

} // namespace ML
