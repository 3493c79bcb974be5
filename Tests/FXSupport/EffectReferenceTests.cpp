/*
 * Tests the record that ties an effect to its module, its place in the project and the state of a
 * running call. A small timeline with one clip item supplies the project side, and a wrapper
 * around that item adds neighbours at its head and tail. An effect takes its owner from the
 * setters, and answers about bounds, track and sequence follow from the owner set last. A
 * CallScope changes some answers, namely the module and the clip in point, until it ends.
 * Assertion sinks and module finders are shared by the process, so a test that replaces one puts
 * it back.
 */
#include "Platform/Base/Logging.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Support/FakeModules.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ML;
using namespace VantrelTest;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// A frame rate is held as the number of ticks one frame lasts, here a twenty-fifth of a second.
constexpr zummediatypes::FrameRate kRate25{zummediatypes::kTicksPerSecond / 25};

TickTime Seconds(int64_t inSeconds)
{
    return TickTime(inSeconds * zummediatypes::kTicksPerSecond);
}

// One 10-second clip, placed on video track 1 at 4 s showing its media from 2 s.
struct Timeline
{
    // Members are built in the order they are declared, and the clip and the sequence builder both
    // take the project, so it has to stay first.
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Demo");
    BE::Ref<BE::IMasterClip> mBeach = BE::CreateMasterClip(
        mProject, u"Beach", BE::CreateMedia(BE::VideoMediaInfo(u"/media/beach.mp4", 1920, 1080, kRate25, Seconds(10))));
    BE::SequenceBuilder mEdit{mProject, u"Edit", BE::SequenceFormat{}};
    BE::Ref<BE::ITrackItem> mItem;

    Timeline()
    {
        mEdit.AddVideoTracks(2);
        // The item covers 4 to 7 s of the sequence and shows 2 to 5 s of the media. The expected
        // in and out points in the tests below are worked out from these numbers.
        mItem = mEdit.AddClip(1, mBeach, {.mStart = Seconds(4), .mInPoint = Seconds(2), .mDuration = Seconds(3)});
    }
};

TickTime HalfSeconds(int64_t inHalves)
{
    // Multiplies before it halves, so odd counts keep their half: 5 gives 2.5 s, where 5 / 2 on
    // its own would be cut to 2.
    return TickTime(inHalves * zummediatypes::kTicksPerSecond / 2);
}

// A clip item that transitions reach over: it plays the clip of a real item, with the given items at its head
// and its tail, as a model with transitions would give them.
class OverlappedClipItem final : public BE::ITrackItem, public BE::IClipTrackItem
{
public:
    OverlappedClipItem(BE::Ref<BE::ITrackItem> inItem, BE::Ref<BE::ITrackItem> inHead, BE::Ref<BE::ITrackItem> inTail)
        : mItem(std::move(inItem)), mHead(std::move(inHead)), mTail(std::move(inTail))
    {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        // Both interfaces are answered by this one object, so a caller that holds it as a track
        // item can reach the head and tail items too.
        return zumcore::classref::AnswerInterfaces<BE::ITrackItem, BE::IClipTrackItem>(this, inIID);
    }
    BE::MediaType GetMediaType() const override { return mItem->GetMediaType(); }
    BE::TrackItemType GetType() const override { return mItem->GetType(); }
    TickTime GetStart() const override { return mItem->GetStart(); }
    TickTime GetEnd() const override { return mItem->GetEnd(); }
    TickTime GetDuration() const override { return mItem->GetDuration(); }
    TickTime GetTimeOffset() const override { return mItem->GetTimeOffset(); }
    BE::Ref<BE::ITrack> GetTrack() const override { return mItem->GetTrack(); }
    size_t GetTrackIndex() const override { return mItem->GetTrackIndex(); }
    BE::Ref<BE::ISequence> GetSequence() const override { return mItem->GetSequence(); }
    // The wrapped item is held as a plain track item, so its clip interface has to be asked for
    // first.
    BE::Ref<BE::IChildClip> GetChildClip() const override { return BE::Ref<BE::IClipTrackItem>(mItem)->GetChildClip(); }
    // Head and tail come from the constructor and not from the wrapped item; they are what makes
    // the clip's effective range wider.
    BE::Ref<BE::ITrackItem> GetHeadTrackItem() const override { return mHead; }
    BE::Ref<BE::ITrackItem> GetTailTrackItem() const override { return mTail; }

private:
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::ITrackItem> mHead;
    BE::Ref<BE::ITrackItem> mTail;
};

} // namespace

TEST(FXEffectReference, IsValidOnlyWithBothMarkersAndANullReferenceBreaksTheContract)
{
    FXEffectReference effect;
    EXPECT_TRUE(FXEffectReference::IsValidEffectRef(effect.AsProgressInfo()));
    EXPECT_THROW(FXEffectReference::IsValidEffectRef(nullptr), zumcore::config::InputContractException);

    // A byte image of a live block, with either end wiped: the first marker sits in the block's fixed head, the
    // second further on.
    constexpr size_t kHead = sizeof(uintptr_t) + 2 * sizeof(void*) + sizeof(uint32_t);
    // With 8-byte pointers kHead is 8 + 16 + 4 = 28, which puts the first marker at bytes 24 to
    // 27. The buffer is aligned like the real type because it is read as one.
    alignas(FXEffectReference) uint8_t image[sizeof(FXEffectReference)];
    // A raw copy of the bytes, not a second object: no constructor or destructor runs on it, so it
    // must serve for nothing but the marker check.
    std::memcpy(image, static_cast<const void*>(&effect), sizeof(image));
    EXPECT_TRUE(FXEffectReference::IsValidEffectRef(image));
    std::memset(image + kHead - sizeof(uint32_t), 0, sizeof(uint32_t));
    EXPECT_FALSE(FXEffectReference::IsValidEffectRef(image));
    // Brings the first marker back, so that the next check fails because of the second one alone.
    std::memcpy(image, static_cast<const void*>(&effect), sizeof(image));
    std::memset(image + kHead, 0, sizeof(image) - kHead);
    EXPECT_FALSE(FXEffectReference::IsValidEffectRef(image));
}

TEST(FXEffectReference, ContractReportsNameTheCheckedArgumentAndTheFunction)
{
    std::vector<std::pair<std::string, std::string>> reports;
    // The sink writes to a local vector, so the previous sink must be back before this test ends.
    // Each failed contract reaches the sink and still throws.
    auto previous = zumcore::logging::SetAssertionSink([&](const zumcore::logging::AssertionReport& inReport) {
        reports.emplace_back(inReport.mExpression, inReport.mFunction);
    });
    const InterfaceRef<BE::IClipTrackItem> noItem;
    EXPECT_THROW(FXEffectReference::IsValidEffectRef(nullptr), zumcore::config::InputContractException);
    EXPECT_THROW(CalculateClipEffectiveInPoint(noItem), zumcore::config::InputContractException);
    EXPECT_THROW(CalculateClipEffectiveOutPoint(noItem), zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);

    // The reports must arrive in call order, with the argument under the name the checked function
    // gives it, not the name used by the caller.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"inEffectRef != 0", "ML::FXEffectReference::IsValidEffectRef"},
        {"inClipTrackItem != 0", "ML::CalculateClipEffectiveInPoint"},
        {"inClipTrackItem != 0", "ML::CalculateClipEffectiveOutPoint"},
    };
    EXPECT_EQ(reports, expected);
}

TEST(FXEffectReference, CopiesShareInstanceIDsAndOpaqueDataButNotPendingFlags)
{
    auto object = ML::CreateTimelineSuiteObject();
    // Declared outside the block so that the ID can still be looked up once the effect is gone.
    int32_t id = 0;
    {
        FXEffectReference effect;
        effect.SetCallbackInstanceID(boost::shared_ptr<InstanceID>(new InstanceID(object)));
        id = effect.GetCallbackInstanceID();
        ASSERT_NE(id, 0);
        effect.SetUpdateParamsUIPending();
        effect.SetBackgroundProgressState(2);
        effect.SetClipSpeed(2.5);
        {
            FXEffectReference copy(effect);
            EXPECT_EQ(copy.GetCallbackInstanceID(), id);
            EXPECT_EQ(copy.GetOpaqueEffectData(), effect.GetOpaqueEffectData());
            EXPECT_EQ(copy.GetClipSpeed(), 2.5);
            // Reading clears the flag, but the copy has its own, so the source still finds its
            // flag set further down.
            EXPECT_FALSE(copy.TestAndClearUpdateParamsUIPending());
            EXPECT_EQ(copy.GetBackgroundProgressState(), 0);
            FXEffectReference assigned;
            assigned = effect;
            EXPECT_EQ(assigned.GetCallbackInstanceID(), id);
            EXPECT_FALSE(assigned.TestAndClearUpdateParamsUIPending());
            // Gives this one reference new opaque data; the source keeps the data it had.
            assigned.ResetOpaqueEffectData();
            EXPECT_NE(assigned.GetOpaqueEffectData(), effect.GetOpaqueEffectData());
        }
        // The copies are gone, the source still holds the ID.
        EXPECT_EQ(GetRefFromCallbackInstanceID(id), object);
        EXPECT_TRUE(effect.TestAndClearUpdateParamsUIPending());
        // The first call took the flag away, so the second finds nothing pending.
        EXPECT_FALSE(effect.TestAndClearUpdateParamsUIPending());
        // The result tells whether the state changed: from 2 to 2 it did not, from 2 to 3 it did.
        EXPECT_FALSE(effect.SetBackgroundProgressState(2));
        EXPECT_TRUE(effect.SetBackgroundProgressState(3));
    }
    // The effect was the last holder of the instance ID, so the number no longer leads to the
    // object, although the object itself is still held here.
    EXPECT_TRUE(GetRefFromCallbackInstanceID(id).IsEmpty());
    EXPECT_EQ(FXEffectReference().GetCallbackInstanceID(), 0);
    EXPECT_EQ(FXEffectReference().GetFilterInstanceID(), 0);
}

using FXEffectReferenceModule = ModuleFixture;

TEST_F(FXEffectReferenceModule, ResolvesItsModuleByIndexOutsideACallAndTheCallsModuleWithin)
{
    // The index in mModules is the module ID the effect looks up below.
    mModules[2] = MakeModule(nullptr, "FX.ORVN Mosaic");
    FXEffectModuleRef callModule = MakeModule(nullptr, "FX.Other");
    FXEffectReference effect;
    EXPECT_TRUE(effect.GetModule().IsEmpty());
    effect.SetModuleID(2);
    EXPECT_EQ(effect.GetModule(), mModules[2]);
    {
        // While the scope lasts, the module of the call goes before the one found by ID; when it
        // ends, the lookup by ID applies again.
        FXEffectReference::CallScope call(&effect, callModule);
        EXPECT_EQ(effect.GetModule(), callModule);
    }
    EXPECT_EQ(effect.GetModule(), mModules[2]);
    // A scope may be opened without an effect and then changes nothing.
    FXEffectReference::CallScope nothing(nullptr, callModule);

    // Asked once: a later change of module does not change the answer.
    EXPECT_TRUE(effect.IsMosaicEffect());
    effect.SetModuleID(5);
    EXPECT_TRUE(effect.IsMosaicEffect());
    FXEffectReference other;
    // A new reference with the same ID answers no, so the yes above was a kept answer and did not
    // come from module 5.
    other.SetModuleID(5);
    EXPECT_FALSE(other.IsMosaicEffect());
}

TEST(FXEffectReference, WithoutAModuleFactoryTheLookupBreaksTheContract)
{
    // An empty finder is a broken contract and throws, unlike an ID without a module, which gives
    // an empty reference. The finder is shared by the process, so the previous one is installed
    // again at the end.
    FXModuleFinder previous = InstallFXModuleFinder({});
    FXEffectReference effect;
    EXPECT_THROW(effect.GetModule(), zumcore::config::InputContractException);
    InstallFXModuleFinder(previous);
}

TEST(FXEffectReference, AddsTheClipInPointOnlyDuringACallOnATrackItem)
{
    Timeline timeline;
    FXEffectReference onItem;
    onItem.SetTrackItem(timeline.mItem);
    FXEffectReference onClip;
    onClip.SetMasterClip(timeline.mBeach);
    const TickTime time = Seconds(1);
    TickTime out;

    // No call is running on the effect yet, so the time comes back as it went in.
    onItem.ApplyClipInPoint(time, out);
    EXPECT_EQ(out, time);
    {
        // Two scopes are open at once, each on its own effect, so neither may disturb the other.
        FXEffectReference::CallScope itemCall(&onItem, {});
        FXEffectReference::CallScope clipCall(&onClip, {});
        onItem.ApplyClipInPoint(time, out);
        // The item shows its media from 2 s, so 1 s into the item is 3 s into the clip.
        EXPECT_EQ(out, time + Seconds(2));
        onClip.ApplyClipInPoint(time, out);
        // An effect on the master clip itself already counts in clip time, so nothing is added.
        EXPECT_EQ(out, time);
        onItem.SetIgnoreClipInPoint(true);
        onItem.ApplyClipInPoint(time, out);
        EXPECT_EQ(out, time);
        onItem.SetIgnoreClipInPoint(false);
    }
    onItem.ApplyClipInPoint(time, out);
    EXPECT_EQ(out, time);
    EXPECT_THROW(CalculateClipEffectiveInPoint({}), zumcore::config::InputContractException);
    // In point plus duration: 2 s + 3 s = 5 s.
    EXPECT_EQ(CalculateClipEffectiveOutPoint(InterfaceRef<BE::IClipTrackItem>(timeline.mItem)), Seconds(5));
}

TEST(FXEffectReference, ItemsOverTheHeadAndTailWidenTheClipsEffectivePoints)
{
    Timeline timeline;
    // Reaching from 3 s over the head of the item at 4 s, and over its end at 7 s on to 8.5 s.
    const BE::Ref<BE::ITrackItem> head =
        timeline.mEdit.AddClip(0, timeline.mBeach, {.mStart = Seconds(3), .mDuration = Seconds(2)});
    // Lasts 2.5 s from 6 s on, so it ends at 8.5 s, 1.5 s after the clip item. Both neighbours sit
    // on track 0, apart from the item on track 1.
    const BE::Ref<BE::ITrackItem> tail =
        timeline.mEdit.AddClip(0, timeline.mBeach, {.mStart = Seconds(6), .mDuration = HalfSeconds(5)});
    const InterfaceRef<BE::IClipTrackItem> overlapped(
        zumcore::classref::MakeShared<OverlappedClipItem>(timeline.mItem, head, tail));
    // The head item starts 1 s before the clip item, so the in point moves from 2 s back to 1 s.
    EXPECT_EQ(CalculateClipEffectiveInPoint(overlapped), Seconds(1));
    // The tail item runs on for 1.5 s, so the out point moves from 5 s to 6.5 s, or 13 half
    // seconds.
    EXPECT_EQ(CalculateClipEffectiveOutPoint(overlapped), HalfSeconds(13));

    FXEffectReference effect;
    effect.SetTrackItem(InterfaceRef<BE::ITrackItem>(overlapped));
    FXEffectReference::CallScope call(&effect, {});
    TickTime out;
    effect.ApplyClipInPoint(Seconds(1), out);
    // The widened in point is the one added: 1 s + 1 s, where the bare item would give 3 s.
    EXPECT_EQ(out, Seconds(2));
}

TEST(FXEffectReference, FindsItsOwnerSequenceAndTrack)
{
    Timeline timeline;
    FXEffectReference effect;
    // 0 stands for no track, both without an owner and with an item whose sequence has not been
    // set.
    EXPECT_EQ(effect.GetTrackID(), 0);
    EXPECT_TRUE(effect.GetMasterClipOrSequence().IsEmpty());

    effect.SetMasterClip(timeline.mBeach);
    EXPECT_EQ(effect.GetMasterClip(), timeline.mBeach);
    EXPECT_TRUE(effect.GetTrackItem().IsEmpty());
    EXPECT_EQ(effect.GetMasterClipOrSequence(), timeline.mBeach);

    effect.SetTrackItem(timeline.mItem);
    // An effect has one owner at a time: setting the track item drops the master clip.
    EXPECT_TRUE(effect.GetMasterClip().IsEmpty());
    EXPECT_EQ(effect.GetTrackItem(), timeline.mItem);
    // A track item without a sequence has none to act on.
    EXPECT_TRUE(effect.GetMasterClipOrSequence().IsEmpty());
    EXPECT_EQ(effect.GetTrackID(), 0);

    // The item does lie in this sequence, but the effect does not look that up for itself; it has
    // to be told.
    effect.SetSequence(timeline.mEdit.GetSequence(), 12);
    EXPECT_EQ(effect.GetContainingTimelineID(), 12);
    EXPECT_EQ(effect.GetMasterClipOrSequence(), timeline.mEdit.GetSequence());
    // Index 1 is the second video track, the one the timeline places its item on.
    const auto track = timeline.mEdit.GetSequence()->GetTrackGroup(BE::kMediaType_Video)->GetTrack(1);
    EXPECT_EQ(effect.GetTrackID(), track->GetID());

    effect.SetTransformTrackItem(timeline.mItem);
    EXPECT_EQ(effect.GetTransformTrackItem(), timeline.mItem);
    effect.SetTransformTrackItem({});
    EXPECT_TRUE(effect.GetTransformTrackItem().IsEmpty());
}

TEST(FXEffectReference, MeasuresItsOwnersMedia)
{
    Timeline timeline;
    FXEffectReference effect;
    // Without an owner the effect has no media to measure, so it gives back the rectangle and
    // ratio set here.
    effect.SetLayerRect({1, 2, 30, 40});
    effect.SetLayerPixelAspectRatio({4, 3});
    EXPECT_EQ(effect.GetLayerBounds(), (FXRect{1, 2, 30, 40}));
    EXPECT_EQ(effect.GetPixelAspectRatio(), zummediatypes::PixelAspectRatio(4, 3));

    effect.SetMasterClip(timeline.mBeach);
    // The size of the owner's media now goes before the layer rectangle, and its square pixels
    // before the 4:3 ratio.
    EXPECT_EQ(effect.GetLayerBounds(), (FXRect{0, 0, 1920, 1080}));
    EXPECT_EQ(effect.GetPixelAspectRatio(), zummediatypes::kPixelAspectRatio_Square);
    effect.SetTrackItem(timeline.mItem);
    EXPECT_EQ(effect.GetLayerBounds(), (FXRect{0, 0, 1920, 1080}));
    // An empty clip still gives a usable frame rate, so the result can be divided by without a
    // check for zero.
    EXPECT_EQ(GetMasterClipFrameRate({}).GetTicksPerFrame(), 8475667200);
    EXPECT_EQ(GetMasterClipFrameRate(timeline.mBeach), kRate25);
}

TEST(FXEffectReference, FitsATrackItemsFrameByTheItemsOwnFittingMode)
{
    Timeline timeline;
    const BE::Ref<BE::ITrackItem> fitted = timeline.mEdit.AddClip(
        0, timeline.mBeach, {.mStart = Seconds(0), .mDuration = Seconds(2), .mFrameFitting = BE::kFrameFitting_Fit});
    FXEffectReference effect;
    effect.SetLayerRect({0, 0, 1280, 720});
    effect.SetLayerPixelAspectRatio(zummediatypes::kPixelAspectRatio_Square);
    effect.SetTrackItem(fitted);
    // 1920 x 1080 and 1280 x 720 have the same shape, so scaling by 2/3 fills the layer exactly.
    EXPECT_EQ(effect.GetLayerBounds(), (FXRect{0, 0, 1280, 720}));
    // An item placed at its own size keeps the clip's frame.
    effect.SetTrackItem(timeline.mItem);
    EXPECT_EQ(effect.GetLayerBounds(), (FXRect{0, 0, 1920, 1080}));
}

TEST(FXEffectReference, FitsClipBoundsIntoTheLayerByMode)
{
    using zummediatypes::PixelAspectRatio;
    // One call of FitClipBoundsToLayer: the rectangles hold left, top, width and height, and the
    // clip's own pixels are square in each case.
    struct Case
    {
        FXRect clip;
        int32_t mode;
        FXRect layer;
        PixelAspectRatio layerRatio;
        FXRect expected;
    };
    const PixelAspectRatio square;
    // Fit takes the smaller scale and Fill the larger. For a 1000 x 1000 layer Fit uses 1000 /
    // 1920, so the height is 562.5 and becomes 563; Fill uses 1000 / 1080, so the width is 1777.8
    // and becomes 1778. Mode 3 takes the layer's width and height as they are and keeps the clip's
    // corner at 5, 6. In a 1 x 1 layer the height of 0.56 still comes out as 1. With no fitting, a
    // layer of zero width or a zero pixel ratio, the clip's bounds come back unchanged.
    const Case cases[] = {
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fit, {0, 0, 1280, 720}, square, {0, 0, 1280, 720}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fit, {0, 0, 1000, 1000}, square, {0, 0, 1000, 563}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fill, {0, 0, 1000, 1000}, square, {0, 0, 1778, 1000}},
        {{5, 6, 1920, 1080}, 3, {0, 0, 960, 1080}, square, {5, 6, 960, 1080}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fit, {0, 0, 1, 1}, square, {0, 0, 1, 1}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_None, {0, 0, 10, 10}, square, {0, 0, 1920, 1080}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fit, {0, 0, 0, 10}, square, {0, 0, 1920, 1080}},
        {{0, 0, 1920, 1080}, kFXFrameFitting_Fit, {0, 0, 10, 10}, PixelAspectRatio(0, 1), {0, 0, 1920, 1080}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(FitClipBoundsToLayer(test.clip, test.mode, test.layer, test.layerRatio, square), test.expected)
            << test.mode << " " << test.layer.width;
}

TEST(FXEffectReference, KeepsOneUpdateRecordPerParameterAndItsMarksWhileTheCountStays)
{
    Timeline timeline;
    // Two parameters are enough to swap their order and then to change their number.
    auto component = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(timeline.mItem), "FX.Test", u"Test",
                                      {BE::ParamSpec::Of(u"A", 1.0f), BE::ParamSpec::Of(u"B", 2.0f)});
    BE::ComponentParamVector params{component->GetParam(0), component->GetParam(1)};
    FXEffectReference effect;
    effect.SetComponentParams(params);
    ASSERT_EQ(effect.GetUpdateUIList()->size(), 2u);
    (*effect.GetUpdateUIList())[1].Mark(VideoFilterUpdateUI::kChange_Value);

    std::swap(params[0], params[1]);
    effect.SetComponentParams(params);
    // After the swap the first record names the second parameter of the component, but the mark
    // set above stays at index 1. Marks belong to the position and not to the parameter.
    EXPECT_EQ((*effect.GetUpdateUIList())[0].GetParam(), component->GetParam(1));
    EXPECT_TRUE((*effect.GetUpdateUIList())[1].IsMarked(VideoFilterUpdateUI::kChange_Value));
    // Hands the effect its own list; setting it again must neither empty it nor lose the marks.
    effect.SetComponentParams(*effect.GetComponentParams());
    EXPECT_TRUE((*effect.GetUpdateUIList())[1].IsMarked(VideoFilterUpdateUI::kChange_Value));

    // Going from two parameters to one changes the count, so the list is built to the new size and
    // its record carries no mark.
    params.pop_back();
    effect.SetComponentParams(params);
    ASSERT_EQ(effect.GetUpdateUIList()->size(), 1u);
    EXPECT_FALSE((*effect.GetUpdateUIList())[0].IsMarked(VideoFilterUpdateUI::kChange_Value));
    EXPECT_EQ(effect.GetComponentParam(0), component->GetParam(1));
    // An index past the last parameter gives an empty reference and does not throw.
    EXPECT_TRUE(effect.GetComponentParam(1).IsEmpty());
}

TEST(FXEffectReference, HandsOutTheBackgroundFrameAndAppliesRelativeTransforms)
{
    FXEffectReference effect;
    KX_LayerDef world{};
    effect.SetBackgroundFrame(&world, 2);
    EXPECT_FALSE(effect.WasBackgroundFrameUsed());
    // Handing out the frame is what marks it as used; setting it does not.
    EXPECT_EQ(effect.GetBackgroundFrame(), &world);
    EXPECT_TRUE(effect.WasBackgroundFrameUsed());
    // Setting a frame, even a null one, starts the used mark afresh.
    effect.SetBackgroundFrame(nullptr, FXEffectReference::kTransferMode_None);
    EXPECT_FALSE(effect.WasBackgroundFrameUsed());
    EXPECT_EQ(effect.GetBackgroundTransferMode(), FXEffectReference::kTransferMode_None);

    // Without a handler, and below with a handler that holds no function, the transform is dropped
    // quietly.
    effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Rotate, 1.0f));
    effect.SetRelativeTransformHandler(std::make_shared<RelativeTransformHandler>());
    effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Rotate, 1.0f));
    float angle = 0;
    // The handler writes to a local variable by reference, so it must not be called once this test
    // is over.
    effect.SetRelativeTransformHandler(std::make_shared<RelativeTransformHandler>(
        [&angle](const RelativeTransformData& inData) { inData.GetAngle(angle); }));
    effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Rotate, 30.0f));
    EXPECT_EQ(angle, 30.0f);
    effect.ClearRelativeTransformHandler();
    effect.ApplyRelativeTransform(RelativeTransformData(kRelativeTransform_Rotate, 60.0f));
    // The 60 degrees sent after the handler was cleared went nowhere, so the angle is still the 30
    // from before.
    EXPECT_EQ(angle, 30.0f);
}
