/*
 * Checks two calculations against tables of inputs and expected results: where a clip's rectangle
 * falls in the layer for a given render scale and field setting, and which bit depth a pixel
 * format's trait bits stand for.
 */
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/FXVideoFilter.h"

#include <gtest/gtest.h>

namespace {

using zummediatypes::PixelFormat;

constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};

TEST(RenderGeometry, LayerRectCentresTheClipInItsFrame)
{
    struct Case
    {
        int32_t mClipWidth;
        int32_t mClipHeight;
        float mScale;
        bool mSingleField;
        ML::FXRect mExpected;
    };
    // The rectangles are left, top, width and height. A 1280x720 clip in the 1920x1080 layer
    // starts at (1920-1280)/2 = 320 and (1080-720)/2 = 180; a clip 2000 wide starts at -40, since
    // it is centred and not cropped. A single field halves the height alone.
    const Case cases[] = {
        {1920, 1080, 1.0f, false, {0, 0, 1920, 1080}},    {1920, 1080, 0.5f, false, {0, 0, 960, 540}},
        {1920, 1080, 1.0f, true, {0, 0, 1920, 540}},      {1280, 720, 1.0f, false, {320, 180, 1280, 720}},
        {2000, 1000, 1.0f, false, {-40, 40, 2000, 1000}},
    };
    auto project = BE::CreateProject(u"Geometry");
    for (const Case& c : cases)
    {
        auto clip = BE::CreateMasterClip(project, u"Clip",
                                         BE::CreateMedia(BE::VideoMediaInfo(u"clip.mp4", c.mClipWidth, c.mClipHeight,
                                                                            k25, zummediatypes::TickTime(10, k25))));
        ML::FXEffectReference ref;
        ref.SetMasterClip(clip);
        ref.SetLayerRect({0, 0, 1920, 1080});
        ML::FXRenderState state;
        state.SetRenderScale(c.mScale);
        state.SetSingleFieldRender(c.mSingleField);
        EXPECT_EQ(ML::FXVideoFilter::CalculateLayerRect(ref, state), c.mExpected) << c.mClipWidth << " " << c.mScale;
    }
}

TEST(RenderGeometry, PixelFormatBitDepth)
{
    using namespace zummediatypes;
    struct Case
    {
        uint32_t mTraits;
        int32_t mDepth;
    };
    // The depth code sits above kPixelTraits_DepthShift: 1 gives 10 bits, 3 gives 16, 4 gives 24,
    // and a code without a depth, such as 6, gives 0.
    const Case cases[] = {
        {kPixelTraits_Packed8, 8},
        {kPixelTraits_Packed | (1u << kPixelTraits_DepthShift), 10},
        {kPixelTraits_Packed16, 16},
        {kPixelTraits_Packed | (3u << kPixelTraits_DepthShift), 16},
        {kPixelTraits_Packed | (4u << kPixelTraits_DepthShift), 24},
        {kPixelTraits_Packed32f, 32},
        {kPixelTraits_Packed | (6u << kPixelTraits_DepthShift), 0},
        {kPixelTraits_Packed16 | 0x100000u, 0}, // bit 20 set: not a packed format of this kind
        {kPixelTraits_Depth16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ML::GetPixelFormatBitDepth(PixelFormat(1, c.mTraits)), c.mDepth) << std::hex << c.mTraits;
}

} // namespace
