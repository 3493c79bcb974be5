#pragma once
// Render-frame objects: one request to the renderer for the picture of a clip, sequence or track item at a time.
// A caller makes one through the class factory (kRenderFrameClassID), configures it with the setters and asks it
// to render. The object gathers everything it was told into a RenderFrameRequest and hands that to the installed
// frame renderer, which does the rendering. The integer settings and the fixed render arguments are the renderer's
// vocabulary: the object keeps them as given and lets the renderer read what it needs.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/ColorSpace.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ML {

/// The class of render-frame objects in the class factory, by identifier and by class-ID name.
inline constexpr zumcore::utility::Guid kRenderFrameClassID{0xe64c691f, 0xd466, 0x4b0f, 0x95, 0xdf, 0x82,
                                                            0x0b,       0x76,   0x28,   0x48, 0xdf};
inline constexpr char kRenderFrameClassIDName[] = "kRenderFrameClassID";

/// Results of IRenderFrame::Render.
enum : int32_t
{
    kRenderFrameResult_Rendered = 0x200D0000,
    /// No frame renderer is installed.
    kRenderFrameResult_NoRenderer = int32_t(0xA00D0010),
};

/// A colour description's id when the request carries none.
inline constexpr int32_t kRenderFrameNoColorInfo = -1;
/// A track index that names no track.
inline constexpr int32_t kRenderFrameNoTrack = -1;

/// Everything one render-frame object was told: its settings, then the arguments of its render call.
struct RenderFrameRequest
{
    int32_t mode = 0;
    int32_t subMode = 0;
    int32_t option = 0;
    /// Where the picture goes, with the ratio of its pixels.
    zumcore::geom::RectT<int32_t> outputRect;
    zummediatypes::PixelAspectRatio outputPixelAspectRatio;
    /// The part of the source that is wanted; empty for all of it.
    zumcore::geom::RectT<int32_t> sourceRect;
    zummediatypes::PixelAspectRatio sourcePixelAspectRatio;
    int32_t quality = zummediatypes::kRenderQuality_High;
    zummediatypes::FieldType fieldType = zummediatypes::kFieldType_Progressive;
    int32_t trackIndex = kRenderFrameNoTrack;
    int32_t colorInfoID = kRenderFrameNoColorInfo;

    zummediatypes::TickTime time;
    zummediatypes::FrameRate frameDuration;
    /// What to render: a clip, a sequence, a track item or their video segments.
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> source;
    /// The formats the caller accepts, in order of preference.
    std::vector<zummediatypes::PixelFormat> pixelFormats;
    bool renderFlag = false;
    int32_t renderOption = 0;
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> renderContext;
    bool secondRenderFlag = false;
    /// kPixelFormat_Invalid when the caller forces none.
    zummediatypes::PixelFormat forcedFormat;
    zummediatypes::color::ColorSpace colorSpace;
    zumcore::utility::Guid requestID;
};

/// One render request. An object serves one caller at a time.
struct IRenderFrame : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc2608a2c, 0x265d, 0x494a, 0x91, 0x06, 0xaa,
                                                 0x8e,       0x79,   0x47,   0x03, 0xbd};

    /// The renderer's integer settings of the request, kept as given. [caller's thread]
    virtual void SetMode(int32_t inMode) = 0;
    virtual void SetSubMode(int32_t inSubMode) = 0;
    virtual void SetOption(int32_t inOption) = 0;
    /// Where the picture goes and the ratio of its pixels. [caller's thread]
    virtual void SetOutputRect(const zumcore::geom::RectT<int32_t>& inRect,
                               const zummediatypes::PixelAspectRatio& inPixelAspectRatio) = 0;
    /// The part of the source that is wanted; an empty rectangle asks for all of it. [caller's thread]
    virtual void SetSourceRect(const zumcore::geom::RectT<int32_t>& inRect,
                               const zummediatypes::PixelAspectRatio& inPixelAspectRatio) = 0;
    virtual void SetQuality(int32_t inQuality) = 0;
    virtual void SetFieldType(zummediatypes::FieldType inFieldType) = 0;
    virtual void SetTrackIndex(int32_t inTrackIndex) = 0;
    virtual void SetColorInfoID(int32_t inColorInfoID) = 0;

    /// Renders inSource at inTime into outFrame through the installed frame renderer: kRenderFrameResult_Rendered
    /// with the frame, else a negative result and an empty outFrame. The result also goes to outStatus when one is
    /// given. Throws what the renderer throws. [caller's thread]
    virtual int32_t Render(const zummediatypes::TickTime& inTime, const zummediatypes::FrameRate& inFrameDuration,
                           const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inSource,
                           const std::vector<zummediatypes::PixelFormat>& inPixelFormats, bool inRenderFlag,
                           int32_t inRenderOption,
                           const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inRenderContext,
                           zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame, int32_t* outStatus,
                           bool inSecondRenderFlag, zummediatypes::PixelFormat inForcedFormat,
                           const zummediatypes::color::ColorSpace& inColorSpace,
                           const zumcore::utility::Guid& inRequestID) = 0;

    /// What the object has been told so far. [caller's thread]
    virtual RenderFrameRequest GetRequest() const = 0;
};

/// Renders what a request asks for into outFrame; kRenderFrameResult_Rendered or negative.
using FrameRenderer = std::function<int32_t(const RenderFrameRequest& inRequest,
                                            zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame)>;

/// Installs the renderer that render-frame objects hand their requests to, replacing the one before; an empty
/// function counts as none. [any thread]
void SetFrameRenderer(FrameRenderer inRenderer);
/// Forgets the frame renderer. [any thread]
void ResetFrameRenderer();

} // namespace ML
