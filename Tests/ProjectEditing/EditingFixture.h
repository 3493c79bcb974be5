/*
 * Messages posted during a test wait in an event loop until the test pumps it, so the test decides
 * when listeners run. The fixture installs that loop as the messaging executor, registers
 * recorders on stations, and at the end drains the loop before taking it away. Recorders collect
 * clones, which a test later picks out by message type. The paint filter stands beside this: its
 * renders depend only on its colour and the size of the source, so a test can recognise its output
 * and count how often it was asked.
 */
#pragma once
// What the project-editing tests share: the test's thread as the user-interface thread that delivers messages, a
// listener that keeps what it gets, and a filter that paints its output one colour.

#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/Notification.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VideoFilter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace EditingTests {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

// The rate is held as ticks per frame, not frames per second: a 25th of a second is one frame.
inline constexpr zummediatypes::FrameRate kRate25{zummediatypes::kTicksPerSecond / 25};

// Turns a frame count at 25 frames per second into a time, so Frames(50) is two seconds.
inline TickTime Frames(int64_t inFrames)
{
    return TickTime(inFrames, kRate25);
}

/// Keeps a copy of every message it is given.
class Recorder final : public zumcore::messaging::Listener
{
public:
    // The message comes by reference, so a clone is stored that can be examined long after the
    // delivery has ended.
    void Listen(const zumcore::messaging::Message& inMessage) override { mMessages.push_back(inMessage.Clone()); }

    // Picks the messages that cast to T, in the order they arrived, and skips the others. The
    // pointers belong to mMessages: once that is cleared they dangle, so call this again instead
    // of keeping an earlier result.
    template <class T>
    std::vector<const T*> Of() const
    {
        std::vector<const T*> found;
        for (const auto& message : mMessages)
            if (const T* typed = zumcore::messaging::MessageCast<T>(*message))
                found.push_back(typed);
        return found;
    }

    std::vector<std::shared_ptr<zumcore::messaging::Message>> mMessages;
};

class EditingFixture : public ::testing::Test
{
protected:
    // A derived fixture that overrides this calls it first, so that the executor is in place
    // before its own edits can post anything.
    void SetUp() override
    {
        mUIThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::messaging::SetUIThreadExecutor(mUIThread);
    }
    void TearDown() override
    {
        // Deliveries still queued run here, while the recorders are alive and the executor is
        // installed; only then is the executor replaced by an empty one.
        mUIThread->RunPending();
        zumcore::messaging::SetUIThreadExecutor({});
    }

    /// A recorder listening on the station of inObject (which must answer INotification).
    std::shared_ptr<Recorder> Listen(const InterfaceRef<zumcore::classref::UnknownBase>& inObject)
    {
        BE::Ref<BE::INotification> notification(inObject);
        EXPECT_TRUE(notification);
        return Listen(std::string(notification->GetStationName().View()));
    }
    // Also serves stations that are known by name and not through an object, such as the one for
    // project activation. The recorder is kept in mRecorders as well, so it lives as long as the
    // fixture even if the test drops the returned pointer.
    std::shared_ptr<Recorder> Listen(const std::string& inStation)
    {
        auto recorder = std::make_shared<Recorder>();
        EXPECT_TRUE(zumcore::messaging::AddListener(inStation, recorder));
        mRecorders.push_back(recorder);
        return recorder;
    }
    // Runs the queued deliveries on the calling thread. A test calls it after its edits and before
    // it looks at a recorder.
    void Pump() { mUIThread->RunPending(); }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mUIThread;
    std::vector<std::shared_ptr<Recorder>> mRecorders;
};

/// A filter whose output is one BGRA colour over the whole source; it counts its renders.
class PaintFilter final : public BE::IVideoFilter
{
public:
    // The bytes of inColor go into the frame in the machine's own order. On a little-endian
    // machine 0xFF0000FF is stored as FF 00 00 FF, which in BGRA is blue 255, green 0, red 0,
    // alpha 255: opaque blue.
    explicit PaintFilter(uint32_t inColor) : mColor(inColor) {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IVideoFilter>(this, inIID);
    }
    zumcore::utility::ImmutableString GetMatchName() override { return zumcore::utility::ImmutableString("FX.Paint"); }
    zumcore::utility::WideString GetDisplayName() override { return u"Paint"; }
    zumcore::utility::ImmutableString GetCategory() override { return {}; }
    int32_t GetFilterInstanceID() override { return 0; }
    int32_t GetType() override { return BE::kVideoFilterType_EffectPlugin; }
    int32_t SetupReferences(int32_t, int32_t, InterfaceRef<zumcore::classref::UnknownBase>,
                            InterfaceRef<zumcore::classref::UnknownBase>) override
    {
        return 0;
    }
    int32_t ShowSetupDialog(const TickTime&, const TickTime&, InterfaceRef<MF::IVideoFrame>,
                            InterfaceRef<BE::ITrackItem>, int64_t, InterfaceRef<BE::IAction>&) override
    {
        return 0;
    }
    // Makes a new frame of the source's width and height and fills it; of the source only the
    // bounds and the pixel aspect ratio are read. The count goes up first, so a render that fails
    // to get a frame is counted too. On that failure the result is -1 and outFrame stays as it
    // was.
    int32_t RenderFilter(const TickTime&, const TickTime&, const zummediatypes::FrameRate&, int64_t, int64_t,
                         InterfaceRef<MF::IVideoFrame> inSource, InterfaceRef<MF::IVideoFrame>,
                         InterfaceRef<zumcore::classref::UnknownBase>, InterfaceRef<zumcore::classref::UnknownBase>,
                         const BE::FilterRenderParameters&, const BE::ComponentParamVector&,
                         InterfaceRef<MF::IVideoFrame>& outFrame) override
    {
        ++mRenders;
        const auto bounds = inSource->GetBounds();
        VF::FrameRef frame;
        if (VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, bounds.Width(), bounds.Height(),
                                 inSource->GetPixelAspectRatio(), false, true) < 0)
            return -1;
        // Two views of the same frame: one gives the start of the pixels, the other the distance
        // between rows.
        InterfaceRef<VF::IVideoFrameMemoryAccess> memory(frame);
        InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
        for (int32_t row = 0; row < bounds.Height(); ++row)
        {
            // Rows are stepped by the frame's row bytes and not by width times four, because a row
            // may be padded. The cast widens the product before it is added to the pointer.
            uint8_t* line = memory->GetPixels() + static_cast<ptrdiff_t>(row) * rows->GetRowBytes();
            for (int32_t column = 0; column < bounds.Width(); ++column)
                std::memcpy(line + column * sizeof(mColor), &mColor, sizeof(mColor));
        }
        // Handed out only when every pixel has been written.
        outFrame = frame;
        return 0;
    }
    bool IsIdentity(const TickTime&, const BE::ComponentParamVector&) override { return false; }
    // The colour may have an alpha below 255, so opaque input need not stay opaque.
    bool PreservesFullyOpaquePixels(const BE::ComponentParamVector&) override { return false; }
    bool SupportsBackgroundTransferMode(zummediatypes::PixelFormat) override { return false; }
    bool IsNonParamVary() override { return false; }
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool GetDefaultSpecsFlag() override { return false; }
    bool IsZatimEffect() override { return false; }
    // With no parameters there is no valid index, so the per-parameter methods below just give
    // neutral answers.
    uint32_t GetNumParams() override { return 0; }
    void GetParamKinds(std::vector<uint32_t>&) override {}
    int32_t GetParamValueKind(uint32_t) override { return -1; }
    void GetParamValidRange(uint32_t, MF::ParamValueBase&, MF::ParamValueBase&) override {}
    void GetParamSliderRange(uint32_t, MF::ParamValueBase&, MF::ParamValueBase&) override {}
    void GetParamDefaultValue(uint32_t, MF::ParamValueBase&) override {}
    bool IsParamValueDefault(uint32_t, boost::shared_ptr<MF::KeyframeBase>) override { return false; }
    void ApplyParamValueAsDefault(uint32_t) override {}
    zumcore::utility::WideString GetParamDescription(uint32_t) override { return {}; }
    zumcore::utility::WideString GetParamControlLabel(uint32_t) override { return {}; }
    int32_t GetParamControlType(uint32_t) override { return 0; }
    int32_t GetParamUnits(uint32_t) override { return 0; }
    bool GetParamDisplayOption(uint32_t) override { return false; }
    int32_t GetParamPrecision(uint32_t) override { return 0; }
    bool ParamUsesExponent(uint32_t) override { return false; }
    float GetParamExponent(uint32_t) override { return 1.0f; }
    bool GetParamTimecodeDisplay(uint32_t, zummediatypes::TimeDisplay&, TickTime&) override { return false; }
    bool GetParamTimecodeOption(uint32_t) override { return false; }
    bool CanParamVaryOverTime(uint32_t) override { return false; }
    int32_t GetParamDisplayStyle(uint32_t) override { return 0; }
    bool ParamCannotInterpolate(uint32_t) override { return false; }
    int32_t GetParamID(uint32_t inIndex) override { return static_cast<int32_t>(inIndex); }
    void SetParameterVector(const BE::ComponentParamVector&) override {}
    // Appends to the caller's list without clearing it. The format is the one RenderFilter
    // creates.
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override
    {
        ioFormats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
    }
    InterfaceRef<BE::IVideoFilterArbData> GetArbitraryData(uint32_t) override { return {}; }
    bool IsClean() override { return true; }
    void ClearDirty() override {}
    void MarkDirty() override {}
    bool HasSetupDialog() override { return false; }
    bool IsEffectPlugin() override { return true; }
    // The clone has the same colour but its own counter starting at zero, so renders made through
    // a clone do not show in the original's mRenders.
    InterfaceRef<BE::IVideoFilter> Clone() override
    {
        return InterfaceRef<BE::IVideoFilter>(zumcore::classref::MakeShared<PaintFilter>(mColor));
    }
    InterfaceRef<BE::ISequence> GetSequence() override { return {}; }
    void SetSequence(InterfaceRef<BE::ISequence>) override {}
    InterfaceRef<BE::ITrackItem> GetTrackItem() override { return {}; }
    void SetTrackItem(InterfaceRef<BE::ITrackItem>) override {}
    InterfaceRef<BE::IMasterClip> GetMasterClip() override { return {}; }
    void SetMasterClip(InterfaceRef<BE::IMasterClip>) override {}
    int32_t GetPrivateInstanceData(MF::BinaryData&) override { return 0; }
    int32_t SetPrivateInstanceData(const MF::BinaryData&) override { return 0; }
    bool DoNotCloneSequenceDataForRender() override { return false; }
    bool IsOutsideRenderExclusions() override { return true; }

    const uint32_t mColor;
    // Atomic, so that renders on several threads are all counted.
    std::atomic<int32_t> mRenders{0};
};

} // namespace EditingTests
