#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/VideoRenderer/RenderFrame.h"

#include <gtest/gtest.h>

using namespace zummediatypes;
using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

/// Forgets whatever renderer a test installed.
struct RendererReset
{
    ~RendererReset() { ML::ResetFrameRenderer(); }
};

InterfaceRef<ML::IRenderFrame> MakeRenderFrame()
{
    return InterfaceRef<ML::IRenderFrame>(zumcore::classref::CreateClassInstanceRef(ML::kRenderFrameClassID));
}

/// A source the renderer is asked to render; any object will do.
struct Source final : zumcore::classref::Unknown
{
    void* QueryInterface(const zumcore::utility::Guid&) override { return nullptr; }
};

int32_t RenderWith(ML::IRenderFrame& inRenderFrame, const InterfaceRef<UnknownBase>& inSource,
                   InterfaceRef<MF::IVideoFrame>& outFrame, int32_t* outStatus)
{
    return inRenderFrame.Render(TickTime(1000), FrameRate(500), inSource, {kPixelFormat_ARGB_4444_8u}, true, 1000, {},
                                outFrame, outStatus, false, kPixelFormat_Invalid, {}, {});
}

} // namespace

TEST(RenderFrame, IsMadeByTheClassFactoryUnderItsIdentifierAndName)
{
    EXPECT_TRUE(MakeRenderFrame());
    EXPECT_TRUE(InterfaceRef<ML::IRenderFrame>(zumcore::classref::CreateClassInstanceRef(ML::kRenderFrameClassIDName)));
    EXPECT_NE(MakeRenderFrame(), MakeRenderFrame()) << "each request is an object of its own";
}

TEST(RenderFrame, HandsTheRendererEverythingItWasToldAndReturnsItsFrame)
{
    RendererReset reset;
    const InterfaceRef<ML::IRenderFrame> renderFrame = MakeRenderFrame();
    ASSERT_TRUE(renderFrame);
    renderFrame->SetMode(2);
    renderFrame->SetSubMode(0);
    renderFrame->SetOutputRect({0, 0, 6, 4}, PixelAspectRatio(10, 11));
    renderFrame->SetSourceRect({1, 2, 3, 4}, PixelAspectRatio(4, 3));
    renderFrame->SetQuality(kRenderQuality_Low);
    renderFrame->SetFieldType(kFieldType_LowerFirst);
    renderFrame->SetOption(1);
    renderFrame->SetTrackIndex(3);
    renderFrame->SetColorInfoID(7);

    ML::RenderFrameRequest seen;
    ML::SetFrameRenderer([&seen](const ML::RenderFrameRequest& inRequest, InterfaceRef<MF::IVideoFrame>& outFrame) {
        seen = inRequest;
        const int32_t made =
            VF::CreateVideoFrame(outFrame, inRequest.pixelFormats.front(), inRequest.outputRect.Width(),
                                 inRequest.outputRect.Height(), inRequest.outputPixelAspectRatio, true, false);
        return made < 0 ? made : ML::kRenderFrameResult_Rendered;
    });

    const auto source = zumcore::classref::MakeShared<Source>();
    InterfaceRef<MF::IVideoFrame> frame;
    int32_t status = 0;
    EXPECT_EQ(RenderWith(*renderFrame, InterfaceRef<UnknownBase>(source), frame, &status),
              ML::kRenderFrameResult_Rendered);
    EXPECT_EQ(status, ML::kRenderFrameResult_Rendered);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetBounds(), (MF::FrameRect{0, 0, 6, 4}));
    EXPECT_EQ(frame->GetPixelFormat(), kPixelFormat_ARGB_4444_8u);

    EXPECT_EQ(seen.mode, 2);
    EXPECT_EQ(seen.subMode, 0);
    EXPECT_EQ(seen.option, 1);
    EXPECT_EQ(seen.sourceRect, (zumcore::geom::RectT<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(seen.sourcePixelAspectRatio, PixelAspectRatio(4, 3));
    EXPECT_EQ(seen.quality, kRenderQuality_Low);
    EXPECT_EQ(seen.fieldType, kFieldType_LowerFirst);
    EXPECT_EQ(seen.trackIndex, 3);
    EXPECT_EQ(seen.colorInfoID, 7);
    EXPECT_EQ(seen.time.GetTicks(), 1000);
    EXPECT_EQ(seen.frameDuration.GetTicksPerFrame(), 500);
    EXPECT_EQ(seen.source.Get(), source.get());
    EXPECT_TRUE(seen.renderFlag);
    EXPECT_EQ(seen.renderOption, 1000);
    EXPECT_FALSE(seen.secondRenderFlag);
    EXPECT_EQ(seen.forcedFormat, kPixelFormat_Invalid);
    EXPECT_EQ(renderFrame->GetRequest().trackIndex, 3);
}

TEST(RenderFrame, FailsWithoutAFrameWhenNoRendererOrNoPictureComes)
{
    RendererReset reset;
    const InterfaceRef<ML::IRenderFrame> renderFrame = MakeRenderFrame();
    ASSERT_TRUE(renderFrame);
    InterfaceRef<MF::IVideoFrame> frame;
    ASSERT_GE(VF::CreateVideoFrame(frame, kPixelFormat_BGRA_4444_8u, 2, 2, kPixelAspectRatio_Square, true, false), 0);

    // With no renderer the caller's old frame does not pass for a result.
    EXPECT_EQ(RenderWith(*renderFrame, {}, frame, nullptr), ML::kRenderFrameResult_NoRenderer);
    EXPECT_FALSE(frame);

    struct Case
    {
        const char* what;
        int32_t answer;
        bool makesFrame;
        int32_t expected;
    };
    const Case cases[] = {
        {"a failure drops the frame it left", -7, true, -7},
        {"success without a frame is no success", ML::kRenderFrameResult_Rendered, false,
         ML::kRenderFrameResult_NoRenderer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ML::SetFrameRenderer([&c](const ML::RenderFrameRequest&, InterfaceRef<MF::IVideoFrame>& outFrame) {
            if (c.makesFrame)
                VF::CreateVideoFrame(outFrame, kPixelFormat_BGRA_4444_8u, 1, 1, kPixelAspectRatio_Square, true, false);
            return c.answer;
        });
        int32_t status = 0;
        EXPECT_EQ(RenderWith(*renderFrame, {}, frame, &status), c.expected);
        EXPECT_EQ(status, c.expected);
        EXPECT_FALSE(frame);
    }
}
