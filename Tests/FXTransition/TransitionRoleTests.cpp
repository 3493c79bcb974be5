// Effect plug-ins as transitions: the factory lists, finds and makes only those that registered a transition
// input; the settings of a legacy transition go into the parameters by role and back onto the transition item,
// reach the render, and the start and end parameters follow the transition.

#include "FXTransition/TransitionFixture.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Effect/FXVideoFilter.h"

#include <optional>

namespace {

using namespace FXTransitionTest;

// The settings transition's parameters, by plug-in number.
enum : uint32_t
{
    // The numbers run on without gaps from 2, which makes kColour 6, kDirection 8, kStart 10 and
    // kEnd 11. MakeSettings also casts 2 to 9 to role values, so reordering the list changes the
    // roles given.
    kFirstPoint = 2,
    kSecondPoint,
    kThirdPoint,
    kWidthParam,
    kColour,
    kFlag,
    kDirection,
    kDirectionMap,
    kStart,
    kEnd,
};

/// Eight map entries, lowest nibble first; entries not given are unavailable.
int32_t PackMap(std::initializer_list<uint8_t> inEntries)
{
    // Starting from all ones makes every nibble 15, the unavailable entry. {1, 15, 3} gives
    // 0xFFFFFFF1 after the first entry, the same after the second, and 0xFFFFF3F1 after the third.
    uint32_t packed = 0xFFFFFFFFu;
    uint32_t shift = 0;
    for (uint8_t entry : inEntries)
    {
        // Clears the nibble, then puts the entry in. An entry above 15 would spill into the next
        // nibble, and a ninth entry would shift by 32 bits, which is undefined. The cast keeps the
        // shift unsigned, so 15 in the top nibble does not overflow an int.
        packed = (packed & ~(0xFu << shift)) | uint32_t(entry) << shift;
        shift += 4;
    }
    return int32_t(packed);
}

// Reads the value at time zero. T is the type the parameter is read as: double for the width,
// uint64_t for the colour, int32_t for the direction, bool for the flag.
template <class T>
T ValueOf(const BE::Ref<BE::IComponentParam>& inParam)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(TickTime(), 0, keyframe);
    return keyframe.GetValue();
}

// The parameter makes the keyframe action through its editor interface and then executes it
// itself, leaving no undo step. Callers that pass a literal or a constant name T explicitly, so
// that the keyframe type does not depend on deduction.
template <class T>
void SetValue(const BE::Ref<BE::IComponentParam>& inParam, const T& inValue)
{
    MF::Keyframe<T> keyframe;
    keyframe.SetValue(inValue);
    BE::ExecuteActionWithoutUndo(
        InterfaceRef<BE::IExecutor>(inParam),
        InterfaceRef<BE::IComponentParamEditor>(inParam)->CreateSetKeyframeAction(keyframe, false), false);
}

// Adds what the settings tests share: a transition with its roles assigned, its parameters as a
// list, and one set of settings to write and compare against.
class RoleTest : public TransitionFixture
{
protected:
    /// The settings transition under inMatchName, its parameters given their roles and a direction map.
    InterfaceRef<BE::IVideoTransition> MakeSettings(const char* inMatchName, int32_t inMap)
    {
        InterfaceRef<BE::IVideoTransition> transition = MakeTransition(inMatchName);
        if (!transition)
            return {};
        // Roles go to parameters 2 to 9 only. Start and end, 10 and 11, get none: the transition
        // reports those by number through GetTransitionStartParam and GetTransitionEndParam.
        for (uint32_t number = kFirstPoint; number <= kDirectionMap; ++number)
            InterfaceRef<BE::IComponentParamPrivate>(Param(number))->SetTransitionRole(BE::TransitionParamRole(number));
        SetValue<int32_t>(Param(kDirectionMap), inMap);
        return transition;
    }

    /// The parameters of the last item's transition, as the project hands them over.
    BE::ComponentParamVector Params() const
    {
        // Filled in plug-in order from 1 to 11, so parameter n sits at index n - 1. The list
        // belongs to the last item, so it has to be taken before another transition is made.
        BE::ComponentParamVector params;
        for (uint32_t number = 1; number <= kEnd; ++number)
            params.push_back(Param(number));
        return params;
    }

    // Every fraction here is exact in binary, so a value survives the trip from float to double
    // and back and can be compared for equality. The three points and the three colour bytes all
    // differ, so a mix-up between roles or channels shows.
    static BE::VideoTransitionSettings SomeSettings()
    {
        BE::VideoTransitionSettings settings;
        settings.mStartPoint = {0.25f, 0.75f};
        settings.mEndPoint = {0.125f, 0.5f};
        settings.mCenterPoint = {0.625f, 0.375f};
        settings.mBorderWidth = 3.5f;
        settings.mBorderColor[0] = 255;
        settings.mBorderColor[1] = 128;
        settings.mBorderColor[2] = 0;
        settings.mOptionFlag = 1;
        settings.mSelectionBits = {0b0100};
        return settings;
    }
};

TEST_F(RoleTest, OnlyEffectsWithATransitionInputAreTransitions)
{
    std::vector<ML::IVideoTransitionFactory::ModuleRef> modules;
    Factory()->GetVideoTransitionModules(modules);
    std::vector<std::string> names;
    names.reserve(modules.size());
    for (const auto& module : modules)
        names.emplace_back(module->GetMatchName().View());
    // A count of exactly one also catches a transition that is listed twice, which a plain search
    // would miss.
    for (const char* name : {kDissolve, kInset, kOtherSettings, kPlain})
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    EXPECT_EQ(std::count(names.begin(), names.end(), kFilter), 0);

    // A filter is neither found nor made as a transition.
    EXPECT_FALSE(Factory()->FindModuleByMatchName(zumcore::utility::ImmutableString(kFilter)));
    EXPECT_FALSE(Factory()->CreateTransitionByMatchName(zumcore::utility::ImmutableString(kFilter)));

    // If prefixes were taken off repeatedly, this name and kDissolve would come down to the same
    // text, and the lookup would find the dissolve.
    const ML::IVideoTransitionFactory::ModuleRef module =
        Factory()->FindModuleByMatchName(zumcore::utility::ImmutableString("FX.FX.Sample Dissolve"));
    EXPECT_FALSE(module) << "only one prefix is taken off";
    const ML::IVideoTransitionFactory::ModuleRef dissolve =
        Factory()->FindModuleByMatchName(zumcore::utility::ImmutableString(kDissolve));
    ASSERT_TRUE(dissolve);
    EXPECT_EQ(dissolve->GetTitle(), u"Dissolve");
    EXPECT_EQ(dissolve->GetCategory(), u"Sample Transitions");
    EXPECT_TRUE(dissolve->IsOptionByte6Bit2Set());
    EXPECT_FALSE(dissolve->IsOptionByte9Set());
    EXPECT_EQ(InterfaceRef<ML::ITransitionModule>(ML::IVideoTransitionFactory::ModuleRef(dissolve))->GetMediaType(),
              BE::kMediaType_Video);

    const InterfaceRef<BE::IVideoTransition> inset = MakeTransition(kInset);
    const InterfaceRef<BE::IVideoTransition> plain = MakeTransition(kPlain);
    ASSERT_TRUE(inset);
    ASSERT_TRUE(plain);
    // Parameter numbers count from 1, here 10 and 11, which leaves 0 free to mean that there is no
    // such parameter, as the plain transition answers.
    EXPECT_EQ(inset->GetTransitionStartParam(), kStart);
    EXPECT_EQ(inset->GetTransitionEndParam(), kEnd);
    EXPECT_EQ(plain->GetTransitionStartParam(), 0u);
    zumcore::geom::PointT<float> point;
    // No settings have been written yet, so this is the centre a new transition starts with: the
    // middle, in fractions of the frame.
    inset->GetCenterPoint(point);
    EXPECT_EQ(point, (zumcore::geom::PointT<float>{0.5f, 0.5f}));
    EXPECT_EQ(InterfaceRef<BE::ITransition>(InterfaceRef<BE::IVideoTransition>(inset))->GetMediaType(),
              BE::kTransitionMediaType_Video);
    EXPECT_EQ(InterfaceRef<BE::ITransition>(InterfaceRef<BE::IVideoTransition>(inset))->GetMatchName().View(), kInset);
}

TEST_F(RoleTest, SettingsRoundTripThroughTheTrackItemAndReachTheRender)
{
    // The third map entry is 3, so mask bit 2 leads to direction 2. The entry of 15 marks bit 1 as
    // unavailable.
    const InterfaceRef<BE::IVideoTransition> transition = MakeSettings(kInset, PackMap({1, 15, 3}));
    ASSERT_TRUE(transition);
    const BE::VideoTransitionSettings settings = SomeSettings();
    InterfaceRef<BE::IFXVideoTransition>(InterfaceRef<BE::IVideoTransition>(transition))
        ->WriteTransitionSettings(&settings);

    EXPECT_EQ(ValueOf<MF::PointValue>(Param(kFirstPoint)), (MF::PointValue{0.25, 0.75}));
    EXPECT_EQ(ValueOf<MF::PointValue>(Param(kSecondPoint)), (MF::PointValue{0.125, 0.5}));
    EXPECT_EQ(ValueOf<MF::PointValue>(Param(kThirdPoint)), (MF::PointValue{0.625, 0.375}));
    EXPECT_EQ(ValueOf<double>(Param(kWidthParam)), 3.5);
    // The colour parameter packs four components with 255 first, ahead of the three border colour
    // bytes, which carry no alpha of their own.
    EXPECT_EQ(ValueOf<uint64_t>(Param(kColour)), BE::ConvertValueToColorParameter(255, 255, 128, 0));
    EXPECT_TRUE(ValueOf<bool>(Param(kFlag)));
    // Bit 2 of the mask: map entry 3 stands for the value 2.
    EXPECT_EQ(ValueOf<int32_t>(Param(kDirection)), 2);

    // The render reads the instance's parameters: the colour it fills with is the one just written.
    FrameRef source;
    FrameRef destination;
    ASSERT_EQ(
        VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {1, 1}, true, true), 0);
    ASSERT_EQ(VF::CreateVideoFrame(destination, zummediatypes::kPixelFormat_BGRA_4444_8u, kWidth, kHeight, {1, 1}, true,
                                   true),
              0);
    // The request carries only the quality and none of the settings written above, so a matching
    // colour in the result has to come from the instance's parameters.
    BE::VideoTransitionSettings request;
    request.mRenderQuality = zummediatypes::kRenderQuality_High;
    ASSERT_GE(transition->RenderTransitionFrame(request, source, source, destination, {}, {}, 2, kFrames,
                                                TickTime(2, kRate), kRate, 0),
              0);
    // Read from the top byte down, this is 255, 255, 128, 0: opaque, followed by the three border
    // colour bytes in the order SomeSettings gives them.
    EXPECT_EQ(testclips::PixelAt(destination, 4, 7), 0xFFFF8000u);

    // Read back onto a fresh item, every field comes back as written.
    const InterfaceRef<BE::IVideoTransitionTrackItem> item =
        BE::CreateVideoTransitionTrackItem(mSequence, 0, TickTime(), TickTime(kFrames, kRate));
    // The fresh item never goes into mItems, so Params still reads the transition's own item while
    // the settings land on the new one.
    InterfaceRef<BE::IFXVideoTransition>(InterfaceRef<BE::IVideoTransition>(transition))
        ->ReadTransitionSettings(item, Params());
    const BE::VideoTransitionSettings back = item->GetTransitionSettings();
    EXPECT_EQ(back.mStartPoint, settings.mStartPoint);
    EXPECT_EQ(back.mEndPoint, settings.mEndPoint);
    EXPECT_EQ(back.mCenterPoint, settings.mCenterPoint);
    EXPECT_EQ(back.mBorderWidth, settings.mBorderWidth);
    // The colour is a plain array, so its three bytes are copied into a vector to be compared by
    // content instead of by address.
    EXPECT_EQ(std::vector<uint8_t>(back.mBorderColor, back.mBorderColor + 3), (std::vector<uint8_t>{255, 128, 0}));
    EXPECT_EQ(back.mOptionFlag, 1);
    EXPECT_EQ(back.mSelectionBits, std::vector<uint8_t>{0b0100});
}

TEST_F(RoleTest, DirectionsGoThroughTheMapBothWays)
{
    const struct
    {
        // Each byte is a mask whose bit n selects map entry n, and an entry stands for the
        // direction one below it. With {1, 15, 3}, mask 0b0100 picks entry 3 and so direction 2,
        // while 0b0110 stops at bit 1, whose entry is 15. In the last case direction 0 matches the
        // entries of 1 at bits 0 and 2, so two masks come back.
        std::vector<uint8_t> mMasks;
        std::initializer_list<uint8_t> mMap;
        std::optional<int32_t> mWritten; ///< the direction written; none leaves the old value
        std::vector<uint8_t> mReadBack;  ///< the masks the written or old value gives back
    } cases[] = {
        // The lowest set bit decides; an unavailable direction writes nothing.
        {{0b0110}, {1, 15, 3}, std::nullopt, {}},
        {{0b0100}, {1, 15, 3}, 2, {0b0100}},
        {{}, {1, 15, 3}, std::nullopt, {}},
        // Every direction of the value comes back.
        {{0b0001}, {1, 3, 1}, 0, {0b0001, 0b0100}},
    };
    // Direction 7 would need a map entry of 8, which none of the maps has. It therefore differs
    // from every direction written, and when it is left in place it reads back as no mask at all.
    constexpr int32_t kOldDirection = 7;
    for (const auto& c : cases)
    {
        // Each case gets its own transition, so neither the map nor the direction of an earlier
        // case can carry over.
        const InterfaceRef<BE::IVideoTransition> transition = MakeSettings(kInset, PackMap(c.mMap));
        ASSERT_TRUE(transition);
        SetValue<int32_t>(Param(kDirection), kOldDirection);
        BE::VideoTransitionSettings settings = SomeSettings();
        settings.mSelectionBits = c.mMasks;
        const InterfaceRef<BE::IFXVideoTransition> fx{InterfaceRef<BE::IVideoTransition>(transition)};
        fx->WriteTransitionSettings(&settings);
        EXPECT_EQ(ValueOf<int32_t>(Param(kDirection)), c.mWritten.value_or(kOldDirection));

        // Reading onto a fresh item means the masks found there come from this read and not from
        // the settings written above.
        const InterfaceRef<BE::IVideoTransitionTrackItem> item =
            BE::CreateVideoTransitionTrackItem(mSequence, 0, TickTime(), TickTime(kFrames, kRate));
        fx->ReadTransitionSettings(item, Params());
        EXPECT_EQ(item->GetTransitionSettings().mSelectionBits, c.mReadBack);
    }
}

TEST_F(RoleTest, AnEffectThatReplacesNoLegacyTransitionLeavesTheProjectAlone)
{
    // Roles and map are set up just as for kInset, and the plug-in code is the same, so the match
    // name is the only thing that can stop the settings from passing.
    const InterfaceRef<BE::IVideoTransition> transition = MakeSettings(kOtherSettings, PackMap({1}));
    ASSERT_TRUE(transition);
    // Taken after MakeSettings, which edits the direction map itself and would otherwise blur the
    // comparison.
    const uint64_t changes = mProject->GetChangeCount();
    const BE::VideoTransitionSettings settings = SomeSettings();
    const InterfaceRef<BE::IFXVideoTransition> fx{InterfaceRef<BE::IVideoTransition>(transition)};
    fx->WriteTransitionSettings(&settings);
    const InterfaceRef<BE::IVideoTransitionTrackItem> item =
        BE::CreateVideoTransitionTrackItem(mSequence, 0, TickTime(), TickTime(kFrames, kRate));
    fx->ReadTransitionSettings(item, Params());
    EXPECT_EQ(mProject->GetChangeCount(), changes);
    // SomeSettings holds a width of 3.5, so zero in the parameter shows that nothing was written,
    // and zero on the item that nothing was read back.
    EXPECT_EQ(ValueOf<double>(Param(kWidthParam)), 0.0);
    EXPECT_EQ(item->GetTransitionSettings().mBorderWidth, 0.0f);
}

TEST_F(RoleTest, StartAndEndFollowTheTransitionAndTellThePluginOnce)
{
    const InterfaceRef<BE::IVideoFilter> inset{MakeTransition(kInset)};
    ASSERT_TRUE(inset);
    // Sets the plug-in's counters back after the transition has been made, so the counts below
    // start from zero and cover only the calls in this test.
    Call<void (*)()>("TestReset")();
    const auto changed = Call<int32_t (*)()>("TestChangedCount");
    const auto last = Call<int32_t (*)()>("TestLastChanged");

    // The time is in ticks, and the parameter holds the same number as a double.
    inset->SetTransitionStart(TickTime(1200));
    EXPECT_EQ(ValueOf<double>(Param(kStart)), 1200.0);
    EXPECT_EQ(changed(), 1);
    EXPECT_EQ(last(), int32_t(kStart));
    inset->SetTransitionEnd(TickTime(4800));
    EXPECT_EQ(ValueOf<double>(Param(kEnd)), 4800.0);
    EXPECT_EQ(changed(), 2);
    EXPECT_EQ(last(), int32_t(kEnd));
    // The value already there changes nothing and is not reported.
    inset->SetTransitionStart(TickTime(1200));
    // Comparing the count, and not just the value, is what tells an ignored call from one that
    // wrote 1200 again.
    EXPECT_EQ(changed(), 2);

    // Without start and end parameters, or with numbers beyond its parameters, the calls are ignored.
    for (const char* name : {kPlain, kBeyond})
    {
        // Making the transition also makes its item the last one, so Param(kStart) below reads
        // this transition and no longer the inset. The plug-in's count is not reset and has to
        // stay at 2.
        const InterfaceRef<BE::IVideoFilter> other{MakeTransition(name)};
        ASSERT_TRUE(other) << name;
        other->SetTransitionStart(TickTime(1200));
        other->SetTransitionEnd(TickTime(4800));
        EXPECT_EQ(ValueOf<double>(Param(kStart)), 0.0) << name;
        EXPECT_EQ(changed(), 2) << name;
    }
}

} // namespace

namespace {

using namespace FXTransitionTest;

using DialogTest = TransitionFixture;

TEST_F(DialogTest, TheDialogPreviewsTheOutgoingClipAtTheTimeIntoTheTransition)
{
    std::vector<ML::RenderFrameRequest> requests;
    // Stands in for the renderer: it keeps each request for the checks below and answers with a
    // blank 320 by 240 frame, or with -1 when the frame cannot be created.
    ML::SetFrameRenderer([&](const ML::RenderFrameRequest& inRequest, FrameRef& outFrame) {
        requests.push_back(inRequest);
        return VF::CreateVideoFrame(outFrame, zummediatypes::kPixelFormat_BGRA_4444_32f, 320, 240, {1, 1}, true, true) <
                       0
                   ? -1
                   : int32_t(ML::kRenderFrameResult_Rendered);
    });
    const InterfaceRef<BE::IVideoTransition> dissolve = MakeTransition(kDissolve);
    ASSERT_TRUE(dissolve);
    // Track by track: the outgoing clip on track 0 first.
    const std::vector<BE::Ref<BE::ITrackItem>> items =
        mSequence->GetTrackItemGroup()->GetTrackItems(BE::kMediaType_Video);
    // Just the two clips: the transition item made by MakeTransition is not among the sequence's
    // track items.
    ASSERT_EQ(items.size(), 2u);
    const BE::Ref<BE::ITrackItem>& outgoing = items[0];
    const BE::Ref<BE::ITrackItem>& incoming = items[1];
    // Taken once the transition exists, so that only changes made by the dialog can move the
    // count.
    const uint64_t changes = mProject->GetChangeCount();

    // The dissolve's dialog changes none of its parameters, so nothing reaches the project.
    EXPECT_EQ(dissolve->ShowTransitionSetupDialog(TickTime(2, kRate), TickTime(5, kRate), TickTime(kFrames, kRate),
                                                  kRate, outgoing, incoming, mSequence),
              ML::FXVideoFilter::kResult_Success);
    // The renderer holds a reference to the local requests, so it has to be taken out before the
    // test returns.
    ML::ResetFrameRenderer();
    EXPECT_EQ(mProject->GetChangeCount(), changes);
    ASSERT_EQ(requests.size(), 1u);
    const ML::RenderFrameRequest& request = requests.front();
    // The transition starts at frame 2 and the dialog is opened at frame 5, so the preview is 5 -
    // 2 = 3 frames in. At normal speed from the clip's start, that is media frame 3.
    EXPECT_EQ(request.time, TickTime(3, kRate));
    EXPECT_EQ(request.frameDuration, kRate);
    EXPECT_EQ(request.outputRect, (zumcore::geom::RectT<int32_t>{0, 0, 320, 240}));
    EXPECT_EQ(request.pixelFormats, std::vector<zummediatypes::PixelFormat>{zummediatypes::kPixelFormat_BGRA_4444_32f});
    const BE::Ref<BE::IClip> clip = InterfaceRef<BE::IClipTrackItem>(outgoing)->GetChildClip()->GetClip();
    // Compares object identity: the request has to name the clip inside the outgoing track item,
    // not the incoming one and not the sequence.
    EXPECT_EQ(request.source.GetObject(), clip.GetObject());
}

} // namespace

namespace {

using namespace FXTransitionTest;

using PreviewTimeTest = TransitionFixture;

TEST_F(PreviewTimeTest, ThePreviewFollowsTheClipsSpeedAndDirection)
{
    const InterfaceRef<BE::IVideoTransition> dissolve = MakeTransition(kDissolve);
    ASSERT_TRUE(dissolve);
    // Forwards, the media frame is the frames into the transition times the speed: 3 * 2 = 6.
    // Reversed, it counts back from frame 9: 9 - 3 = 6 at normal speed and 9 - 4 = 5 at double
    // speed. The last case gives 9 - 12 = -3, which is held at 0.
    const struct
    {
        double mSpeed;
        bool mReversed;
        int64_t mIntoTransition; ///< frames after the transition starts
        int64_t mExpected;       ///< media frame of the preview
    } cases[] = {
        {2.0, false, 3, 6},
        // Backwards from the last frame of the clip's media.
        {1.0, true, 3, kFrames - 1 - 3},
        {2.0, true, 2, kFrames - 1 - 4},
        // Further back than the media goes: its first frame.
        {2.0, true, 6, 0},
    };
    for (const auto& c : cases)
    {
        BE::SequenceFormat format;
        format.mWidth = kWidth;
        format.mHeight = kHeight;
        format.mFrameRate = kRate;
        // Each case edits the clip into a sequence of its own. Its duration is the media length
        // divided by the speed, so at double speed five sequence frames cover all ten media
        // frames.
        BE::SequenceBuilder edit(mProject, u"Preview", format);
        edit.AddVideoTracks(1);
        const BE::Ref<BE::ITrackItem> outgoing = edit.AddClip(
            0, BE::CreateMasterClip(mProject, u"Clip", testclips::OpenMedia(mRoot / "first.mkv")),
            {.mDuration = TickTime(int64_t(kFrames / c.mSpeed), kRate), .mSpeed = c.mSpeed, .mReversed = c.mReversed});
        const BE::Ref<BE::IClip> clip = InterfaceRef<BE::IClipTrackItem>(outgoing)->GetChildClip()->GetClip();
        // The reversed cases count back from the end of the media, so their expected frames hold
        // only if the clip reaches that end.
        ASSERT_EQ(clip->GetOutPoint(false), TickTime(kFrames, kRate)) << "the clip plays all its media";

        std::vector<TickTime> times;
        ML::SetFrameRenderer([&](const ML::RenderFrameRequest& inRequest, FrameRef& outFrame) {
            times.push_back(inRequest.time);
            return VF::CreateVideoFrame(outFrame, zummediatypes::kPixelFormat_BGRA_4444_32f, 320, 240, {1, 1}, true,
                                        true) < 0
                       ? -1
                       : int32_t(ML::kRenderFrameResult_Rendered);
        });
        const TickTime start(1, kRate);
        // The transition starts at frame 1 and not 0, so a preview that used the sequence time
        // without subtracting the start would be off. The incoming clip is empty, as the time
        // comes from the outgoing one.
        dissolve->ShowTransitionSetupDialog(start, TickTime(1 + c.mIntoTransition, kRate), TickTime(kFrames, kRate),
                                            kRate, outgoing, {}, mSequence);
        // Taken out in every round, before the times vector the renderer refers to goes out of
        // scope.
        ML::ResetFrameRenderer();
        ASSERT_EQ(times.size(), 1u);
        EXPECT_EQ(times.front(), TickTime(c.mExpected, kRate))
            << "speed " << c.mSpeed << (c.mReversed ? " reversed" : "") << ", frame " << c.mIntoTransition;
    }
}

} // namespace
