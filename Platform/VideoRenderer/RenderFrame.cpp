/*
 * Objects of the class registered here gather a render request and hand it to whichever renderer
 * is installed in the process. The setters and Render fill one RenderFrameRequest; Render then
 * copies the renderer out of a mutex-guarded slot, calls it and makes its result and frame agree.
 * SetFrameRenderer and ResetFrameRenderer change that slot, which all objects share, so existing
 * objects use the new renderer from their next Render on.
 */
#include "Platform/VideoRenderer/RenderFrame.h"

#include "Platform/Core/ClassFactory.h"

#include <mutex>
#include <utility>

namespace ML {
namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

/// The installed renderer. Never destroyed, since libraries that unload after this one may still reset it.
struct RendererSlot
{
    // Held only while mRenderer is copied or swapped, not while it runs.
    std::mutex mMutex;
    FrameRenderer mRenderer;
};

RendererSlot& Slot()
{
    // A function-local static is built on first use, once even if threads race, so a renderer can
    // be installed while other static objects are still being built.
    static RendererSlot* sSlot = new RendererSlot;
    return *sSlot;
}

FrameRenderer InstalledRenderer()
{
    // The copy lets the call run without the mutex: a renderer may render through another object
    // or replace itself without deadlock, and one replaced meanwhile lives until its call ends.
    std::lock_guard lock(Slot().mMutex);
    return Slot().mRenderer;
}

class RenderFrame final : public IRenderFrame
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IRenderFrame>(this, inIID);
    }

    // Values from the setters persist from one Render to the next; Render overwrites only the
    // fields it takes as arguments.
    void SetMode(int32_t inMode) override { mRequest.mode = inMode; }
    void SetSubMode(int32_t inSubMode) override { mRequest.subMode = inSubMode; }
    void SetOption(int32_t inOption) override { mRequest.option = inOption; }
    void SetOutputRect(const zumcore::geom::RectT<int32_t>& inRect,
                       const zummediatypes::PixelAspectRatio& inPixelAspectRatio) override
    {
        mRequest.outputRect = inRect;
        mRequest.outputPixelAspectRatio = inPixelAspectRatio;
    }
    void SetSourceRect(const zumcore::geom::RectT<int32_t>& inRect,
                       const zummediatypes::PixelAspectRatio& inPixelAspectRatio) override
    {
        mRequest.sourceRect = inRect;
        mRequest.sourcePixelAspectRatio = inPixelAspectRatio;
    }
    void SetQuality(int32_t inQuality) override { mRequest.quality = inQuality; }
    void SetFieldType(zummediatypes::FieldType inFieldType) override { mRequest.fieldType = inFieldType; }
    void SetTrackIndex(int32_t inTrackIndex) override { mRequest.trackIndex = inTrackIndex; }
    void SetColorInfoID(int32_t inColorInfoID) override { mRequest.colorInfoID = inColorInfoID; }

    int32_t Render(const zummediatypes::TickTime& inTime, const zummediatypes::FrameRate& inFrameDuration,
                   const InterfaceRef<UnknownBase>& inSource,
                   const std::vector<zummediatypes::PixelFormat>& inPixelFormats, bool inRenderFlag,
                   int32_t inRenderOption, const InterfaceRef<UnknownBase>& inRenderContext,
                   InterfaceRef<MF::IVideoFrame>& outFrame, int32_t* outStatus, bool inSecondRenderFlag,
                   zummediatypes::PixelFormat inForcedFormat, const zummediatypes::color::ColorSpace& inColorSpace,
                   const zumcore::utility::Guid& inRequestID) override
    {
        mRequest.time = inTime;
        mRequest.frameDuration = inFrameDuration;
        mRequest.source = inSource;
        mRequest.pixelFormats = inPixelFormats;
        mRequest.renderFlag = inRenderFlag;
        mRequest.renderOption = inRenderOption;
        mRequest.renderContext = inRenderContext;
        mRequest.secondRenderFlag = inSecondRenderFlag;
        mRequest.forcedFormat = inForcedFormat;
        mRequest.colorSpace = inColorSpace;
        mRequest.requestID = inRequestID;

        // Cleared first, so that a frame from an earlier call does not survive when no renderer is
        // installed.
        outFrame.Reset();
        int32_t result = kRenderFrameResult_NoRenderer;
        if (const FrameRenderer renderer = InstalledRenderer())
            result = renderer(mRequest, outFrame);
        // Callers test the frame as well as the result; neither may claim a picture the other denies.
        if (result != kRenderFrameResult_Rendered)
            outFrame.Reset();
        else if (!outFrame)
            result = kRenderFrameResult_NoRenderer;
        // The status is optional and repeats the return value, after the adjustment above.
        if (outStatus)
            *outStatus = result;
        return result;
    }

    RenderFrameRequest GetRequest() const override { return mRequest; }

private:
    RenderFrameRequest mRequest;
};

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
[[maybe_unused]] const bool sRegistered = [] {
    // Nothing reads sRegistered; its initializer runs for this side effect.
    zumcore::classref::ClassFactory::RegisterClass(
        kRenderFrameClassID, kRenderFrameClassIDName, "ML::RenderFrame", [](InterfaceRef<UnknownBase>& ioObject) {
            ioObject = InterfaceRef<UnknownBase>(zumcore::classref::MakeShared<RenderFrame>());
        });
    return true;
}();

} // namespace

void SetFrameRenderer(FrameRenderer inRenderer)
{
    // Declared before the lock, so it is destroyed after the mutex is released: whatever the old
    // renderer captured may then call back into the slot without deadlock.
    FrameRenderer previous;
    std::lock_guard lock(Slot().mMutex);
    previous = std::exchange(Slot().mRenderer, std::move(inRenderer));
}

void ResetFrameRenderer()
{
    // An empty renderer tests false in Render, which then answers kRenderFrameResult_NoRenderer.
    SetFrameRenderer({});
}

} // namespace ML
