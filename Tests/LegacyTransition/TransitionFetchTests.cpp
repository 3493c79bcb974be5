// The transition frame fetch, called as a plug-in calls it, with callback data registered as a render or a
// dialog registers it.

#include "Platform/Frames/Vmap.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Src/Legacy/TransitionCallbackData.h"
#include "Src/Legacy/TransitionModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;

// Calls the transition's frame fetch directly, the way a plug-in would, and checks its answer, the
// target's pixels and the times passed on to the render objects. Callback data goes into the
// instance ID map first, and the resulting ID is all that the fetch receives to find it again.
// GreyRender stands in for the clips: its byte value 0x80 shows that a picture was made, while a 0
// means a blank or untouched target. The rate is given as ticks per frame, here 25 frames per
// second.
constexpr zummediatypes::FrameRate kRate{zummediatypes::kTicksPerSecond / 25};

/// A render object that makes frames of one grey value and remembers the times it was asked for.
class GreyRender final : public ML::SubTreeRender
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::SubTreeRender>(this, inIID);
    }
    // Fills every byte of each row, the alpha included, with the same value. The width times 4
    // holds only for formats of four bytes per pixel, such as the target's. The last two arguments
    // are ignored.
    int32_t Render(const TickTime& inTime, InterfaceRef<MF::IVideoFrame>& outFrame, zummediatypes::PixelFormat inFormat,
                   int32_t inWidth, int32_t inHeight, float, bool) override
    {
        // Noted before anything else, so even a render that failed would leave a trace.
        mTimes.push_back(inTime);
        const int32_t result = VF::CreateVideoFrame(outFrame, inFormat, inWidth, inHeight,
                                                    zummediatypes::kPixelAspectRatio_Square, true, true);
        const VmapHand vmap = VF::NewVmapFromVideoFrame(outFrame);
        for (int32_t y = 0; y < inHeight; ++y)
            std::memset(static_cast<uint8_t*>(VF::vmapGetPixels(vmap)) + ptrdiff_t(y) * VF::vmapGetRowbytes(vmap), 0x80,
                        size_t(inWidth) * 4);
        // Frees only the view; the frame goes back to the caller through outFrame.
        VF::DisposeVmapFromVideoFrame(vmap);
        return result;
    }
    std::vector<TickTime> mTimes;
};

class FetchTest : public ::testing::Test
{
protected:
    // The target is 8 by 4 pixels, which the bounds and sizes in the tests have to match.
    void SetUp() override
    {
        ASSERT_GE(VF::CreateVideoFrame(mTarget, zummediatypes::kPixelFormat_BGRA_4444_8u, 8, 4,
                                       zummediatypes::kPixelAspectRatio_Square, true, true),
                  0);
        mVmap = VF::NewVmapFromVideoFrame(mTarget);
    }
    // The vmap is disposed of here, while mTarget still holds the frame it looks into. The ID may
    // already have been removed by the test, so removing it twice has to be harmless.
    void TearDown() override
    {
        VF::DisposeVmapFromVideoFrame(mVmap);
        ML::RemoveIDFromInstanceIDMap(mID);
    }

    // Remembers a single ID for TearDown, so call it once per test; a second ID has to be removed
    // by the test itself. The mData member also keeps the registered object referenced until the
    // fixture ends.
    intptr_t Register(ML::TransitionCallbackData::Values inValues)
    {
        mData = ML::TransitionCallbackData::Create(std::move(inValues));
        mID = ML::CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(mData));
        return mID;
    }

    // Takes the bounds by value, so the callback gets the address of a private copy and cannot
    // alter a test's own rectangle.
    int16_t Fetch(int32_t inTime, uint16_t inSource, TlRect inBounds, intptr_t inID)
    {
        return ML::VideoTransitionModule::SDKCallback_VideoTransition(inTime, inSource, &mVmap, &inBounds, inID);
    }

    uint8_t FirstByte() const { return *static_cast<const uint8_t*>(VF::vmapGetPixels(mVmap)); }

    VF::FrameRef mTarget;
    VmapHand mVmap = nullptr;
    InterfaceRef<ML::TransitionCallbackData> mData;
    int32_t mID = 0;
};

// Each row of the table spoils one thing in a request that is otherwise good, so the refusal can
// be put down to that one thing.
TEST_F(FetchTest, RejectedRequestsLeaveTheBufferAlone)
{
    const std::shared_ptr<GreyRender> render = zumcore::classref::MakeShared<GreyRender>();
    ML::TransitionCallbackData::Values values;
    values.mMode = ML::TransitionCallbackData::kMode_Render;
    // One object serves both sources, so a single list of times shows whether either was rendered.
    values.mFirstRenderObject = values.mSecondRenderObject = InterfaceRef<ML::SubTreeRender>(render);
    values.mFrameRate = kRate;
    values.mWidth = 8;
    values.mHeight = 4;
    const intptr_t id = Register(values);
    const TlRect good{0, 0, 8, 4};
    VmapHand none = nullptr;
    // The rectangles are left, top, right, bottom: {2, 0, 2, 4} is 0 wide and {0, 3, 8, 3} is 0
    // high.
    const struct
    {
        const char* mWhat;
        int32_t mTime;
        uint16_t mSource;
        TlRect mBounds;
        intptr_t mID;
    } cases[] = {
        {"no width", 0, 1, {2, 0, 2, 4}, id},
        {"no height", 0, 1, {0, 3, 8, 3}, id},
        {"negative time", -1, 1, good, id},
        {"source 2", 0, 2, good, id},
        {"no ID", 0, 1, good, 0},
        {"unknown ID", 0, 1, good, id + 1000},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Fetch(test.mTime, test.mSource, test.mBounds, test.mID), kLegacyTransitionFetch_Refused)
            << test.mWhat;
    // These calls bypass Fetch(), which always passes the fixture's own vmap: first the handle is
    // null, then the pointer to it.
    TlRect bounds = good;
    EXPECT_EQ(ML::VideoTransitionModule::SDKCallback_VideoTransition(0, 1, &none, &bounds, id),
              kLegacyTransitionFetch_Refused);
    EXPECT_EQ(ML::VideoTransitionModule::SDKCallback_VideoTransition(0, 1, nullptr, &bounds, id),
              kLegacyTransitionFetch_Refused);
    // No render was even started, so the requests were turned down before any work and not after
    // it.
    EXPECT_TRUE(render->mTimes.empty());
    EXPECT_EQ(FirstByte(), 0);
    // Repeats a request with good arguments whose ID was valid until now, so only the removal
    // explains the refusal.
    ML::RemoveIDFromInstanceIDMap(mID);
    EXPECT_EQ(Fetch(0, 1, good, id), kLegacyTransitionFetch_Refused);
}

// Source 1 is answered by the first render object and source 0 by the second; two separate objects
// make a mix-up visible.
TEST_F(FetchTest, RenderObjectsMakeFramesAtTheSequenceTimeInFrames)
{
    const std::shared_ptr<GreyRender> first = zumcore::classref::MakeShared<GreyRender>();
    const std::shared_ptr<GreyRender> second = zumcore::classref::MakeShared<GreyRender>();
    ML::TransitionCallbackData::Values values;
    values.mMode = ML::TransitionCallbackData::kMode_Render;
    values.mFirstRenderObject = InterfaceRef<ML::SubTreeRender>(first);
    values.mSecondRenderObject = InterfaceRef<ML::SubTreeRender>(second);
    // The fetch time counts from here, so a request for time 0 asks for sequence frame 100.
    values.mTime = TickTime(100, kRate);
    values.mFrameRate = kRate;
    values.mWidth = 8;
    values.mHeight = 4;
    // Turns on the halving of the requested time that the first fetch below depends on.
    values.mFields = true;
    const intptr_t id = Register(values);
    // Units of one frame at this rate, so the test can express its request in frames.
    const uint32_t sampleSize = ML::ConvertFrameRateToTDB(kRate).sampleSize;
    // Field times are halved: 7 frames' worth of units is 3 frames; 0 stays 0.
    EXPECT_EQ(Fetch(int32_t(7 * sampleSize), 1, {0, 0, 8, 4}, id), kLegacyTransitionFetch_Done);
    EXPECT_EQ(Fetch(0, 0, {0, 0, 8, 4}, id), kLegacyTransitionFetch_Done);
    ASSERT_EQ(first->mTimes.size(), 1u);
    // 7 halved and rounded down is 3, and 100 + 3 = 103; without the halving it would be 107.
    EXPECT_EQ(first->mTimes[0], TickTime(103, kRate));
    ASSERT_EQ(second->mTimes.size(), 1u);
    EXPECT_EQ(second->mTimes[0], TickTime(100, kRate));
    EXPECT_EQ(FirstByte(), 0x80);
}

// The values hold no render objects, yet the fetch reports success: a missing picture is blank and
// not an error.
TEST_F(FetchTest, ASourceWithoutPicturesGivesABlankFrame)
{
    ML::TransitionCallbackData::Values values;
    values.mFrameRate = kRate;
    const intptr_t id = Register(values);
    const VmapHand vmap = VF::NewVmapFromVideoFrame(mTarget);
    // Dirties the first row, 8 pixels of 4 bytes, so that the 0 read afterwards must have been
    // written by the fetch.
    std::memset(VF::vmapGetPixels(vmap), 0x55, size_t{8} * 4);
    VF::DisposeVmapFromVideoFrame(vmap);
    EXPECT_EQ(Fetch(0, 1, {0, 0, 8, 4}, id), kLegacyTransitionFetch_Done);
    EXPECT_EQ(FirstByte(), 0);
    // Without a frame rate the time means nothing.
    const InterfaceRef<ML::TransitionCallbackData> noRate = ML::TransitionCallbackData::Create({});
    // Registered without Register(), which would overwrite the first ID; that is why it is removed
    // by hand below.
    const int32_t other = ML::CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(noRate));
    EXPECT_EQ(Fetch(0, 1, {0, 0, 8, 4}, other), kLegacyTransitionFetch_Refused);
    ML::RemoveIDFromInstanceIDMap(other);
}

} // namespace
