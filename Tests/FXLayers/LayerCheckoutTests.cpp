#include "Importer/TestClips.h"

#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/TopDownView.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/FXTrackRender.h"
#include "Src/FXSupport/Parameters/FXParameter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace zummediatypes;
using zumcore::classref::InterfaceRef;

namespace {

constexpr FrameRate kFrame{kTicksPerSecond / 25};
constexpr int64_t kMillisecond = kTicksPerSecond / 1000;

TickTime Frames(int64_t inCount)
{
    return TickTime(inCount, kFrame);
}

ML::FXRenderState LayerState(int32_t inWidth = 32, int32_t inHeight = 16)
{
    ML::FXRenderState state;
    state.SetWidth(inWidth);
    state.SetHeight(inHeight);
    state.SetFieldType(kFieldType_Progressive);
    state.SetPixelFormat(kPixelFormat_BGRA_4444_8u);
    state.SetEightBitOnly(false);
    state.SetQuality(kRenderQuality_High);
    return state;
}

/// A sequence of three video tracks: the effect's own on track 0 (media frames from 0), another on track 1
/// (media frames from 20) and an empty one on top, over frames 0 to 20.
class LayerCheckoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ML::VideoRenderer::Initialize(), 0);
        testclips::WriteClip(mFolder.Path() / "clip.mkv", {});
        mProject = BE::CreateProject(u"Layers");
        mClip = BE::CreateMasterClip(mProject, u"Clip", testclips::OpenMedia(mFolder.Path() / "clip.mkv"));
        BE::SequenceFormat format;
        format.mWidth = 32;
        format.mHeight = 16;
        format.mFrameRate = kFrame;
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(3);
        mOwnItem = edit.AddClip(0, mClip, {.mStart = Frames(0), .mInPoint = Frames(0), .mDuration = Frames(20)});
        edit.AddClip(1, mClip, {.mStart = Frames(0), .mInPoint = Frames(20), .mDuration = Frames(20)});
        mSequence = edit.GetSequence();
        BE::Ref<BE::ITrackGroup> group = mSequence->GetTrackGroup(BE::kMediaType_Video);
        for (size_t index = 0; index < 3; ++index)
            mTrackIDs[index] = static_cast<uint32_t>(group->GetTrack(index)->GetID());
    }
    void TearDown() override { ML::VideoRenderer::Shutdown(); }

    /// A layer parameter as the project holds it, with inValue as its value.
    BE::Ref<BE::IComponentParam> LayerParam(uint32_t inValue)
    {
        BE::Ref<BE::IComponent> component =
            BE::AddComponent(BE::Ref<BE::IComponentOwner>(mOwnItem), "FX.Test", u"Test",
                             {BE::ParamSpec::Of<uint32_t>(u"Layer", inValue, BE::kParamControlKind_Layer)});
        return component->GetParam(0);
    }

    ML::FXLayerCheckout Checkout(const ML::FXRenderState& inState, TickTime inLayerTime)
    {
        ML::FXLayerCheckout layer;
        layer.mLayerTime = inLayerTime;
        layer.mRenderState = &inState;
        layer.mSequence = mSequence;
        layer.mOwnTrackID = mTrackIDs[0];
        layer.mFrameDuration = kFrame;
        layer.mRenderLayers = true;
        return layer;
    }

    testclips::TempFolder mFolder;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mClip;
    BE::Ref<BE::ITrackItem> mOwnItem;
    BE::Ref<BE::ISequence> mSequence;
    uint32_t mTrackIDs[3] = {};
};

/// A plug-in's layer definition; its buffer holds a pointer the plug-in left there, which no checkout may hand back.
KX_ParamDef LayerDefinition(uint32_t inFlags = 0)
{
    KX_ParamDef definition{};
    definition.param_type = KX_Param_LAYER;
    definition.flags = static_cast<int32_t>(inFlags);
    std::memcpy(definition.name, "Other", 6);
    definition.u.layer.data = reinterpret_cast<KX_Pixel*>(uintptr_t{0x1234});
    return definition;
}

/// The frame index a checked-out buffer shows; -1 for a picture of no single frame, -2 for no picture.
int32_t IndexOf(const KX_ParamDef& inRecord)
{
    const VF::FrameRef frame = VF::GetKXWorldFrameMapping(&inRecord.u.layer);
    return frame ? testclips::FrameIndexOf(frame) : -2;
}

} // namespace

// Each layer value gives its picture: another track, the own track, a track that may only come from above, no
// layer at all, an unknown track, and a time outside the sequence's video.
TEST_F(LayerCheckoutTest, LayerValuesFetchTheirPictures)
{
    const uint32_t other = mTrackIDs[1], own = mTrackIDs[0];
    struct Case
    {
        const char* mName;
        uint32_t mValue;
        uint32_t mFlags;
        int64_t mLayerFrame;
        int32_t mIndex; ///< -2: no picture; -3: a blank picture
    };
    const Case cases[] = {
        {"other track", other, 0, 3, 23},
        {"own layer", ML::kFXLayer_Own, 0, 3, 3},
        {"own track by ID", own, 0, 5, 5},
        {"above the own track", other, KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT, 3, 23},
        {"not above the own track", own, KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT, 4, 4},
        {"empty track", mTrackIDs[2], 0, 3, -3},
        {"unknown track", 99, 0, 3, -3},
        {"after the video", other, 0, 25, -2},
    };
    const ML::FXRenderState state = LayerState();
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.mName);
        ML::FXParameter param(LayerDefinition(entry.mFlags), nullptr);
        KX_ParamDef record{};
        ASSERT_EQ(param.HostValueToParamDef(Frames(entry.mLayerFrame), LayerParam(entry.mValue), {},
                                            Checkout(state, Frames(entry.mLayerFrame)), &record),
                  0);
        if (entry.mIndex == -3)
        {
            const VF::FrameRef frame = VF::GetKXWorldFrameMapping(&record.u.layer);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->GetBounds(), (zumcore::geom::RectT<int32_t>{0, 0, 32, 16}));
            EXPECT_EQ(testclips::PixelAt(frame, 5, 5), 0u);
        }
        else
            EXPECT_EQ(IndexOf(record), entry.mIndex);
        if (entry.mIndex == -2)
        {
            // The plug-in's own pointer from its definition does not come back as a picture.
            EXPECT_EQ(record.u.layer.data, nullptr);
            EXPECT_EQ(record.u.layer.frame_binding, nullptr);
        }
        param.ReleaseParamDefContents(&record);
    }

    ML::FXParameter param(LayerDefinition(), nullptr);
    // Both records start with every byte zero, padding too, so that they can be compared whole.
    KX_ParamDef record;
    std::memset(&record, 0, sizeof(record));
    ASSERT_EQ(
        param.HostValueToParamDef(Frames(3), LayerParam(ML::kFXLayer_None), {}, Checkout(state, Frames(3)), &record),
        0);
    KX_ParamDef expected;
    std::memset(&expected, 0, sizeof(expected));
    std::memcpy(expected.name, "Other", 6);
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): every byte, padding too, must be as it was
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0);
}

// An 8-bit-only render gets an 8-bit copy, half as high for one field; the input layer takes the caller's frame;
// the GPU pre-render only asks for the own layer, by its checkout ID.
TEST_F(LayerCheckoutTest, BuffersFollowTheRender)
{
    ML::FXRenderState eightBit = LayerState();
    eightBit.SetEightBitOnly(true);
    eightBit.SetSingleFieldRender(true);
    eightBit.SetFieldMode(ML::kFXFieldMode_FirstField);
    ML::FXParameter param(LayerDefinition(), nullptr);
    KX_ParamDef record{};
    ASSERT_EQ(
        param.HostValueToParamDef(Frames(3), LayerParam(mTrackIDs[1]), {}, Checkout(eightBit, Frames(3)), &record), 0);
    EXPECT_EQ(record.u.layer.height, 8);
    EXPECT_EQ(record.u.layer.width, 32);
    EXPECT_EQ(VF::GetKXWorldVideoFramePixelType(&record.u.layer), kPixelFormat_ARGB_4444_8u);
    param.ReleaseParamDefContents(&record);

    const ML::FXRenderState state = LayerState();
    ML::FXLayerCheckout input = Checkout(state, Frames(3));
    ASSERT_EQ(VF::CreateVideoFrame(input.mInputFrame, kPixelFormat_BGRA_4444_8u, 32, 16, {1, 1}, true, true), 0);
    ASSERT_EQ(param.HostValueToParamDef(Frames(3), nullptr, {}, input, &record), 0);
    EXPECT_EQ(VF::GetKXWorldFrameMapping(&record.u.layer).GetObject(), input.mInputFrame.GetObject());
    param.ReleaseParamDefContents(&record);

    ML::FXRenderState gpu = LayerState();
    gpu.SetInPreRenderGPU(true);
    gpu.SetLayerCheckout(7, true);
    std::optional<uint32_t> requested;
    gpu.SetGPUFrameRequestCallback([&](unsigned int inID, bool, const TickTime&,
                                       const InterfaceRef<BE::IVideoSegments>&, unsigned int, PixelFormat, unsigned int,
                                       unsigned int, const PixelAspectRatio&) {
        requested = inID;
        return 0;
    });
    ASSERT_EQ(param.HostValueToParamDef(Frames(3), nullptr, {}, Checkout(gpu, Frames(3)), &record), 0);
    EXPECT_EQ(requested, 7u);
    EXPECT_EQ(record.u.layer.data, nullptr);
}

// A frame that no buffer can be made of is a failure the plug-in hears of, with no pointer left behind.
TEST(LayerBuffers, AFrameWithoutPixelsFailsTheCheckout)
{
    VF::FrameRef sizeOnly;
    ASSERT_EQ(VF::CreateCustomVideoFrame(sizeOnly, kPixelFormat_BGRA_4444_8u, 32, 16, 0, {1, 1}, {}), 0);
    KX_ParamDef record = LayerDefinition();
    for (bool eightBit : {false, true})
    {
        ML::FXRenderState state = LayerState();
        state.SetEightBitOnly(eightBit);
        EXPECT_EQ(ML::FXParameter::MakeLayerFromFrame(sizeOnly, state, record), ML::kFXLayerOutOfMemory);
        EXPECT_EQ(record.u.layer.data, nullptr);
        EXPECT_EQ(record.u.layer.frame_binding, nullptr);
    }
}

// An 8-bit copy of another layer is made as the effect's own input is: a single field of a progressive frame is
// its first, and an interlaced whole frame keeps the field the render shows and fills in the other.
TEST(LayerBuffers, EightBitCopiesFollowTheFieldsOfTheRender)
{
    constexpr int32_t kHeight = 6;
    // Each picture row is told apart by its red byte, the lower field's far from the upper field's.
    auto redOf = [](int32_t inRow) { return uint8_t(inRow % 2 == 0 ? 10 + inRow : 200 + inRow); };
    auto makeFrame = [&](FieldType inType) {
        VF::FrameRef frame;
        EXPECT_EQ(VF::CreateVideoFrame(frame, kPixelFormat_ARGB_4444_8u, 2, kHeight, {1, 1}, true, true), 0);
        frame->SetFieldType(inType);
        const VF::TopDownView view = VF::ViewTopDown(frame, false, inType, 0);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < 2; ++x)
            {
                uint8_t* pixel = view.pixels + ptrdiff_t(y) * view.rowBytes + ptrdiff_t(x) * 4;
                pixel[0] = 255;
                pixel[1] = redOf(y);
            }
        return frame;
    };
    auto redOfRow = [](const KX_LayerDef& inLayer, int32_t inRow) {
        return reinterpret_cast<const uint8_t*>(inLayer.data)[ptrdiff_t(inRow) * inLayer.rowbytes + 1];
    };

    ML::FXRenderState oneField = LayerState(2, kHeight);
    oneField.SetEightBitOnly(true);
    oneField.SetFieldType(kFieldType_UpperFirst);
    oneField.SetFieldMode(ML::kFXFieldMode_SecondField);
    oneField.SetSingleFieldRender(true);
    KX_ParamDef record = LayerDefinition();
    ASSERT_EQ(ML::FXParameter::MakeLayerFromFrame(makeFrame(kFieldType_Progressive), oneField, record), 0);
    ASSERT_EQ(record.u.layer.height, kHeight / 2);
    for (int32_t y = 0; y < kHeight / 2; ++y)
        EXPECT_EQ(redOfRow(record.u.layer, y), redOf(2 * y)) << "row " << y;
    VF::DisposeKX_WorldFromVideoFrame(&record.u.layer);

    ML::FXRenderState whole = LayerState(2, kHeight);
    whole.SetEightBitOnly(true);
    whole.SetFieldType(kFieldType_UpperFirst);
    whole.SetFieldMode(ML::kFXFieldMode_WholeFrame);
    record = LayerDefinition();
    ASSERT_EQ(ML::FXParameter::MakeLayerFromFrame(makeFrame(kFieldType_UpperFirst), whole, record), 0);
    for (int32_t y = 0; y < kHeight; y += 2)
        EXPECT_EQ(redOfRow(record.u.layer, y), redOf(y)) << "row " << y;
    int32_t changed = 0;
    for (int32_t y = 1; y < kHeight; y += 2)
        changed += redOfRow(record.u.layer, y) == redOf(y) ? 0 : 1;
    EXPECT_EQ(changed, kHeight / 2);
    VF::DisposeKX_WorldFromVideoFrame(&record.u.layer);
}

// Track renders land on the field grid of the frame: a quarter frame on, onto the half-frame grid, and for a
// field mode onto its field; a render that fails gives a blank frame of the layer's size.
TEST(FXTrackRender, RendersOnTheFieldGridAndBlankWhenTheRenderFails)
{
    struct RendererReset
    {
        ~RendererReset() { ML::ResetFrameRenderer(); }
    } reset;
    ML::RenderFrameRequest seen;
    bool fail = false;
    ML::SetFrameRenderer([&](const ML::RenderFrameRequest& inRequest, InterfaceRef<MF::IVideoFrame>& outFrame) {
        seen = inRequest;
        if (fail)
            return int32_t(-1);
        VF::CreateVideoFrame(outFrame, kPixelFormat_BGRA_4444_8u, 4, 4, {1, 1}, true, true);
        return int32_t(ML::kRenderFrameResult_Rendered);
    });

    struct Case
    {
        int32_t mFieldMode;
        int64_t mMilliseconds;
        int64_t mRendered;
    };
    const Case cases[] = {
        {ML::kFXFieldMode_WholeFrame, 0, 0},    {ML::kFXFieldMode_WholeFrame, 15, 20},
        {ML::kFXFieldMode_WholeFrame, 31, 40},  {ML::kFXFieldMode_SecondField, 0, 20},
        {ML::kFXFieldMode_SecondField, 15, 20}, {ML::kFXFieldMode_FirstField, 25, 0},
    };
    ML::FXTrackRender render;
    for (const Case& entry : cases)
    {
        ML::FXRenderState state = LayerState();
        state.SetFieldMode(entry.mFieldMode);
        VF::FrameRef frame;
        render.RenderSourceFrame(frame, TickTime(entry.mMilliseconds * kMillisecond), nullptr, kFrame, state, 0, {}, {},
                                 {}, 2);
        EXPECT_EQ(seen.time, TickTime(entry.mRendered * kMillisecond)) << entry.mMilliseconds;
        EXPECT_EQ(seen.trackIndex, 2);
        EXPECT_EQ(seen.outputRect, (zumcore::geom::RectT<int32_t>{0, 0, 32, 16}));
        EXPECT_EQ(seen.pixelFormats, std::vector<PixelFormat>{kPixelFormat_BGRA_4444_8u});
        EXPECT_TRUE(frame);
    }

    fail = true;
    ML::FXRenderState state = LayerState(20, 10);
    VF::FrameRef frame;
    render.RenderSourceFrame(frame, TickTime(), nullptr, kFrame, state, 0, {}, {}, {}, -1);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetBounds(), (zumcore::geom::RectT<int32_t>{0, 0, 20, 10}));
}
