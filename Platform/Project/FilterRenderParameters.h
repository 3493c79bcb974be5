#pragma once
// What the renderer asks of one filter render: the output's size, field order, quality, pixel aspect ratio and
// scale, the stream it belongs to, and its colour. A plain value.

#include "Platform/Base/ColorSpace.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/VideoFormat.h"

#include <array>
#include <cstdint>

namespace BE {

class FilterRenderParameters
{
public:
    /// The renderer's colour description: 20 bytes that filters hand on without reading them.
    using ColorInfoBytes = std::array<uint8_t, 20>;

    int32_t GetWidth() const { return mWidth; }
    void SetWidth(int32_t inWidth) { mWidth = inWidth; }
    int32_t GetHeight() const { return mHeight; }
    void SetHeight(int32_t inHeight) { mHeight = inHeight; }
    zummediatypes::FieldType GetFieldType() const { return mFieldType; }
    void SetFieldType(zummediatypes::FieldType inFieldType) { mFieldType = inFieldType; }
    int32_t GetQuality() const { return mQuality; }
    void SetQuality(int32_t inQuality) { mQuality = inQuality; }
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const { return mPixelAspectRatio; }
    void SetPixelAspectRatio(const zummediatypes::PixelAspectRatio& inRatio) { mPixelAspectRatio = inRatio; }
    /// 1 renders at full resolution, 0.5 at half.
    float GetRenderScale() const { return mRenderScale; }
    void SetRenderScale(float inScale) { mRenderScale = inScale; }
    zumcore::utility::ImmutableString GetStreamLabel() const { return mStreamLabel; }
    void SetStreamLabel(const zumcore::utility::ImmutableString& inLabel) { mStreamLabel = inLabel; }
    const ColorInfoBytes& GetColorInfo() const { return mColorInfo; }
    void SetColorInfo(const ColorInfoBytes& inBytes) { mColorInfo = inBytes; }
    zummediatypes::color::ColorSpace GetColorSpace() const { return mColorSpace; }
    void SetColorSpace(const zummediatypes::color::ColorSpace& inSpace) { mColorSpace = inSpace; }

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Progressive;
    int32_t mQuality = zummediatypes::kRenderQuality_High;
    zummediatypes::PixelAspectRatio mPixelAspectRatio;
    float mRenderScale = 1.0f;
    zumcore::utility::ImmutableString mStreamLabel;
    // The renderer's default: id -1, then the double 1.0, then two zero words.
    ColorInfoBytes mColorInfo{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    zummediatypes::color::ColorSpace mColorSpace;
};

} // namespace BE
