// Legacy filters as the application meets them: found by the loader, made by match name, rendered, given their
// dialogs and their private data, and survived when they misbehave.

#include "LegacyFixture.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Frames/Vmap.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Legacy/FilterFileCallbacks.h"
#include "Tests/Support/Keyframes.h"

#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace LegacyTest;
using VantrelTest::Key;

namespace {

constexpr int32_t kWidth = 16;
// An even height, so the two fields of an interlaced render get four rows each.
constexpr int32_t kHeight = 8;
constexpr int16_t kAccepted = 0;
constexpr int16_t kCancelled = 1;

// The expected result of the posterize sample, in the same integer steps. For 100 and 4 levels:
// 100 * 4 / 256 = 1, then 1 * 255 / 3 = 85. Reordering the divisions changes the rounding, and one
// level would divide by zero.
uint8_t Posterized(uint8_t inValue, int32_t inLevels)
{
    return static_cast<uint8_t>(inValue * inLevels / 256 * 255 / (inLevels - 1));
}

// Gives neighbouring pixels and channels different values, so a shifted or swapped pixel is
// noticed. The sum wraps at 256: x 15, y 7, channel 3 gives 581, stored as 69.
uint8_t Gradient(int32_t inX, int32_t inY, int32_t inChannel)
{
    return static_cast<uint8_t>(inX * 13 + inY * 29 + inChannel * 61);
}

/// The blob of a record, as bytes.
std::vector<uint8_t> BlobOf(const LegacyFilterRecord& inRecord)
{
    // A handle points to a pointer to the data, so both levels are checked. A record without a
    // blob gives an empty vector.
    const TlHandle specs = RECORD(inRecord, specsHandle);
    if (!specs || !*specs)
        return {};
    // Copied out at once, because the handle belongs to the call and may be changed or freed after
    // it.
    return std::vector<uint8_t>(*specs, *specs + TlGetHandleSize(specs));
}

/// What one render call of the scripted plug-in saw.
struct SeenCall
{
    int16_t mFieldFlags;
    int32_t mPart;
    int32_t mTotal;
    int32_t mQuality;
    TlRect mBounds;
    TDB_TimeRecord mFrameTime;
};

// Copies everything while the call is running. The bounds come from the destination picture
// itself, so they show whether the plug-in got a whole frame or one field.
SeenCall See(const LegacyFilterRecord& inRecord)
{
    SeenCall seen{RECORD(inRecord, fieldFlags),
                  RECORD(inRecord, part),
                  RECORD(inRecord, total),
                  RECORD(inRecord, renderQualityFlag),
                  {},
                  RECORD(inRecord, frameTime)};
    VF::vmapGetBounds(RECORD(inRecord, destination), &seen.mBounds);
    return seen;
}

/// The input of the effect: frame n is flat grey of value n.
class NumberedInput final : public ML::SubTreeRender
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::SubTreeRender>(this, inIID);
    }
    int32_t Render(const TickTime& inTime, FrameRef& outFrame, zummediatypes::PixelFormat, int32_t inWidth,
                   int32_t inHeight, float, bool) override
    {
        // Keeps the low eight bits of the frame number, so frames 256 apart look alike. The
        // picture is made at whatever size the caller asks for.
        const auto frame = static_cast<uint8_t>(inTime.ToFrame64(kNTSC));
        outFrame = MakeFrame(inWidth, inHeight, [&](int32_t, int32_t, int32_t) { return frame; });
        return 0;
    }
};

} // namespace

TEST_F(LegacyFixture, FiltersAreFoundAndCreatedByMatchNameColdAndWarmAlsoInsideAMetaPlugin)
{
    // Run once after the cold scan and once after the warm one, since a module restored from the
    // cache must be indistinguishable from one freshly loaded.
    const auto expectFilters = [&] {
        const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kPosterizeName);
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->GetType(), BE::kVideoFilterType_Legacy);
        EXPECT_EQ(filter->GetDisplayName(), u"Posterize");
        EXPECT_EQ(filter->GetNumParams(), 1u);
        EXPECT_NE(filter->GetFilterInstanceID(), 0);
        const InterfaceRef<ML::TalvioVideoFilter> meta = Create(kMetaFilterName);
        ASSERT_TRUE(meta);
        EXPECT_EQ(meta->GetDisplayName(), u"Meta Filter");
        // Without a script the meta entry answers the argument its loader gave it.
        EXPECT_EQ(Module(kMetaFilterName)->CallPlugin(kLegacyFilter_SetupQuery, nullptr), 7);
        std::vector<InterfaceRef<ML::IVideoFilterModule>> modules;
        Central()->GetVideoFilterModules(ML::kFilterType_Legacy, modules);
        EXPECT_EQ(modules.size(), 6u);
    };
    const ML::PluginScanReport cold = Scan();
    // One module from each of the six libraries, with nothing taken from a cache.
    EXPECT_EQ(cold.mModulesAdded, 6u);
    EXPECT_EQ(cold.mLibrariesLoaded, 6u);
    expectFilters();
    // Legacy filters are no effects.
    EXPECT_FALSE(Central()->FindVideoFilterModuleOfKind(zumcore::utility::ImmutableString(kPosterizeName),
                                                        ML::kFilterType_Effect));

    // A later start makes the same modules from the cache; only the meta-plug-in library, whose entries no cache
    // keeps, is loaded again.
    DropFactory();
    RegisterFactory();
    const ML::PluginScanReport warm = ML::ScanPluginFolders({mPlugins});
    // Restored modules also count as added: five from the cache and the meta-plug-in's one make
    // six, with a single library loaded.
    EXPECT_EQ(warm.mModulesRestored, 5u);
    EXPECT_EQ(warm.mModulesAdded, 6u);
    EXPECT_EQ(warm.mLibrariesLoaded, 1u);
    expectFilters();
}

TEST_F(LegacyFixture, KeyframedPosterizeGivesExactPixelsProgressiveInFieldsAndWithNonSquarePixels)
{
    Scan();
    struct Case
    {
        const char* mMatchName;
        zummediatypes::FieldType mFieldType;
        zummediatypes::PixelAspectRatio mRatio;
    };
    // The square copy of the sample renders non-square sources through square-pixel frames.
    for (const Case& testCase : {Case{kPosterizeName, zummediatypes::kFieldType_Progressive, {1, 1}},
                                 Case{kPosterizeName, zummediatypes::kFieldType_LowerFirst, {1, 1}},
                                 Case{kPosterizeName, zummediatypes::kFieldType_UpperFirst, {1, 1}},
                                 Case{kPosterizeName, zummediatypes::kFieldType_Progressive, {9, 10}},
                                 Case{kSquarePosterizeName, zummediatypes::kFieldType_Progressive, {9, 10}}})
    {
        SCOPED_TRACE(testCase.mMatchName + std::string(" ") + std::to_string(testCase.mFieldType));
        const BE::ComponentParamVector params =
            AddEffect(testCase.mMatchName, {BE::ParamSpec::Of<int32_t>(u"Levels", 4)}, kNTSC, testCase.mFieldType);
        BE::Ref<BE::IComponentParamEditor> editor(params.front());
        auto animate = BE::CreateCompoundAction();
        // Levels run from 2 at frame 0 to 12 at frame 10, and the render takes place at frame 5,
        // between the keyframes.
        animate->AddAction(editor->CreateSetKeyframeAction(Key(TickTime(), int32_t{2}), true));
        animate->AddAction(editor->CreateSetKeyframeAction(Key(TickTime(10, kNTSC), int32_t{12}), true));
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), BE::Ref<BE::IAction>(animate), true);

        const InterfaceRef<ML::TalvioVideoFilter> filter = Create(testCase.mMatchName);
        ASSERT_TRUE(filter);
        filter->SetSequence(mSequence);
        filter->SetParameterVector(params);
        // The project asks for the default first, which also gives the instance its blob.
        MF::ParamValue<int32_t> levelsDefault;
        filter->GetParamDefaultValue(0, levelsDefault);
        EXPECT_EQ(levelsDefault.GetValue(), 4);

        const TickTime time(5, kNTSC);
        MF::Keyframe<int32_t> atTime;
        // The expected level is read from the parameter itself, so the test does not depend on the
        // interpolation curve.
        params.front()->GetValue(time, 0, atTime);
        const int32_t levels = atTime.GetValue();
        // A value strictly between the two keyframes proves that the render below uses an
        // interpolated level and not one of the ends.
        ASSERT_GT(levels, 2);
        ASSERT_LT(levels, 12);
        // A flat picture stays exact through the square-pixel copies; a gradient shows every pixel's place.
        const bool square = testCase.mRatio == zummediatypes::PixelAspectRatio{1, 1};
        const FrameRef source = MakeFrame(
            kWidth, kHeight,
            [&](int32_t x, int32_t y, int32_t c) { return square ? Gradient(x, y, c) : uint8_t(100 + c * 40); },
            testCase.mRatio);
        FrameRef out;
        ASSERT_EQ(filter->RenderFilter(time, time, kNTSC, 5, 20, source, {}, {}, {}, Request(testCase.mFieldType),
                                       params, out),
                  ML::kLegacyModuleResult_Completed);
        ASSERT_TRUE(out);
        ASSERT_EQ(out->GetBounds(), source->GetBounds());
        EXPECT_EQ(out->GetPixelAspectRatio(), testCase.mRatio);
        // Checks every channel of every pixel. Channel 3 must pass through unchanged while the
        // other three are posterized.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                for (int32_t c = 0; c < 4; ++c)
                {
                    // The expected value is worked out from the source at the same place, so a
                    // field put back on the wrong rows fails for the gradient.
                    const uint8_t in = ChannelAt(source, x, y, c);
                    ASSERT_EQ(ChannelAt(out, x, y, c), c == 3 ? in : Posterized(in, levels)) << x << "," << y;
                }
    }
    ExpectNoHandleLeft();
}

// The scripted plug-in notes what it is told on each render call, and the table holds what each
// pass should have told it.
TEST_F(LegacyFixture, TheRecordTellsPositionFieldsAndSizeOfEachPass)
{
    Scan();
    std::vector<SeenCall> calls;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector == kLegacyFilter_Render)
            calls.push_back(See(*ioRecord));
        return 0;
    };
    struct Case
    {
        const char* mMatchName;
        zummediatypes::FieldType mFieldType;
        int64_t mPosition;
        int64_t mDuration;
        std::vector<std::pair<int16_t, int32_t>> mPasses; ///< field flags and part
        int32_t mTotal;
    };
    // Part and total count in samples, so a position of 5 frames is 5 * ss.
    const int32_t ss = kNTSCSampleSize;
    // Interlaced sources get two passes, and both numbers count fields: position 5 of 10 becomes
    // parts 10 and 11 of 20. A negative position becomes 0, and a total too large for 32 bits
    // stops at 2147483647. The last row's plug-in gets one whole frame in spite of the interlaced
    // source.
    const std::vector<Case> cases{
        {kScriptedName, zummediatypes::kFieldType_Progressive, 5, 10, {{0, 5 * ss}}, 10 * ss},
        {kScriptedName, zummediatypes::kFieldType_LowerFirst, 5, 10, {{0x1200, 10 * ss}, {0x200, 11 * ss}}, 20 * ss},
        {kScriptedName, zummediatypes::kFieldType_UpperFirst, 5, 10, {{0x1100, 10 * ss}, {0x100, 11 * ss}}, 20 * ss},
        {kScriptedName, zummediatypes::kFieldType_Progressive, -3, int64_t{1} << 40, {{0, 0}}, 2147483647},
        {kFieldInterpolateName, zummediatypes::kFieldType_LowerFirst, 5, 10, {{0, 5 * ss}}, 10 * ss},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.mMatchName + std::string(" ") + std::to_string(testCase.mFieldType));
        AddEffect(testCase.mMatchName, {}, kNTSC, testCase.mFieldType);
        const InterfaceRef<ML::TalvioVideoFilter> filter = Create(testCase.mMatchName);
        filter->SetSequence(mSequence);
        // The vector is shared by all cases, so the calls of the one before are dropped first.
        calls.clear();
        FrameRef out;
        const TickTime time(7, kNTSC);
        ASSERT_EQ(filter->RenderFilter(time, time, kNTSC, testCase.mPosition, testCase.mDuration,
                                       MakeFrame(kWidth, kHeight, Gradient), {}, {}, {},
                                       Request(testCase.mFieldType, zummediatypes::kRenderQuality_Low), {}, out),
                  ML::kLegacyModuleResult_Completed);
        // Has to hold before the loop, which uses the call's index in the list of expected passes.
        ASSERT_EQ(calls.size(), testCase.mPasses.size());
        for (size_t i = 0; i < calls.size(); ++i)
        {
            EXPECT_EQ(calls[i].mFieldFlags, testCase.mPasses[i].first);
            EXPECT_EQ(calls[i].mPart, testCase.mPasses[i].second);
            EXPECT_EQ(calls[i].mTotal, testCase.mTotal);
            EXPECT_EQ(calls[i].mQuality, 1);
            // The frame time comes from the time argument, frame 7, and not from the position in
            // the item, which is 5 in most rows.
            EXPECT_EQ(calls[i].mFrameTime.value, 7u * kNTSCSampleSize);
            EXPECT_EQ(calls[i].mFrameTime.sampleSize, kNTSCSampleSize);
            // Two passes mean one field each, so the destination has 4 rows; a single pass gets
            // all 8.
            const int32_t rows = calls.size() == 2 ? kHeight / 2 : kHeight;
            EXPECT_EQ(calls[i].mBounds.bottom - calls[i].mBounds.top, rows);
        }
    }

    // A non-square source reaches a plug-in that renders in square pixels at its square width.
    AddEffect(kScriptedName, {});
    calls.clear();
    // A copy of the recording handler. Calling CurrentHandler() from inside its replacement would
    // call the replacement again without end.
    const Handler record = CurrentHandler();
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector == kLegacyFilter_PixelAspectQuery)
            return kLegacyFilterAspect_SquareDialog | kLegacyFilterAspect_SquareRender;
        return record(inSelector, ioRecord);
    };
    FrameRef out;
    const FrameRef source = MakeFrame(20, kHeight, Gradient, {9, 10});
    ASSERT_GE(Create(kScriptedName)->RenderFilter({}, {}, kNTSC, 0, 1, source, {}, {}, {}, Request(), {}, out), 0);
    ASSERT_EQ(calls.size(), 1u);
    // 20 columns with a 9:10 pixel ratio cover the width of 18 square pixels. The result is
    // brought back to the source's 20 columns.
    EXPECT_EQ(calls[0].mBounds.right - calls[0].mBounds.left, 18);
    EXPECT_EQ(out->GetBounds().Width(), 20);
}

TEST_F(LegacyFixture, APluginThatFetchesThePreviousFrameGetsIt)
{
    Scan();
    AddEffect(kScriptedName, {});
    // A value the callback does not give in these tests, so a callback that never ran cannot pass
    // for an answer of 0 or -1.
    int16_t fetched = -2;
    intptr_t callbackData = 0;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector != kLegacyFilter_Render)
            return 0;
        const TDB_TimeRecord now = RECORD(*ioRecord, frameTime);
        TlRect bounds{};
        VF::vmapGetBounds(RECORD(*ioRecord, destination), &bounds);
        callbackData = RECORD(*ioRecord, callbackData);
        // Asks for the time one sample size before the current one, frame 8 during the render of
        // frame 9, and lets the callback draw it straight into the destination.
        fetched = RECORD(*ioRecord, callback)(static_cast<int32_t>(now.value - now.sampleSize),
                                              RECORD(*ioRecord, destination), &bounds, callbackData);
        return 0;
    };
    const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kScriptedName);
    filter->SetSequence(mSequence);
    const auto input = zumcore::classref::MakeShared<NumberedInput>();
    FrameRef out;
    const TickTime time(9, kNTSC);
    ASSERT_GE(filter->RenderFilter(time, time, kNTSC, 9, 20, MakeFrame(kWidth, kHeight, Gradient), {},
                                   InterfaceRef<UnknownBase>(input), {}, Request(), {}, out),
              0);
    EXPECT_EQ(fetched, 0);
    // NumberedInput paints frame 8 with the value 8 in all channels, so one pixel is enough to
    // show which frame arrived.
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(ChannelAt(out, 3, 2, c), 8);
    // The callback's data lived for the call only.
    TlRect bounds{0, 0, kWidth, kHeight};
    // Wraps the finished frame to give the callback a valid target, so the refusals below can only
    // be due to the stale callback data. The wrapper has to be disposed of by hand.
    VmapHand anyPort = VF::NewVmapFromVideoFrame(out);
    EXPECT_EQ(ML::TalvioVideoFilter::SDKCallback_VideoFilter(0, anyPort, &bounds, callbackData), -1);
    EXPECT_EQ(ML::TalvioVideoFilter::SDKCallback_VideoFilter(-1, anyPort, &bounds, callbackData), -1);
    VF::DisposeVmapFromVideoFrame(anyPort);
}

TEST_F(LegacyFixture, APluginReadsFrame900OfA2997FileThroughTheFileCallbacks)
{
    testclips::TempFolder media;
    testclips::ClipSpec spec;
    spec.mWidth = 8;
    spec.mHeight = 8;
    // Long enough for frame 900 to lie inside the clip.
    spec.mFrames = 931;
    spec.mFrameDuration = kNTSC;
    spec.mKeyFrameInterval = 30;
    const std::filesystem::path clip = media.Path() / "ntsc.mkv";
    testclips::WriteClip(clip, spec);
    // Installed before the render, whose plug-in reaches the file functions through the suites in
    // its record.
    ASSERT_EQ(ML::InstallLegacyFileCallbacks(), 0);
    Scan();
    AddEffect(kScriptedName, {});

    // A file specification is a fixed number of leading bytes, left zero here, followed by the
    // path and a terminating zero.
    std::vector<char> fileSpec(kTlFileSpecPathOffset, 0);
    const std::string path = clip.string();
    fileSpec.insert(fileSpec.end(), path.begin(), path.end());
    fileSpec.push_back(0);
    // The three results start at -2, which differs from success and from the refusal value -1, so
    // a call that was never made is noticed.
    int32_t videoResult = -2;
    int32_t timebaseResult = -2;
    int32_t boundsResult = -2;
    TDB_TimeRecord timebase{};
    TlRect fileBounds{};
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector != kLegacyFilter_Render)
            return 0;
        const piSuites* suites = RECORD(*ioRecord, pluginSuites);
        // The pointer is copied from its byte offset inside the suites, which works whatever the
        // alignment of the field.
        TlFileFuncs* files = nullptr;
        // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer, copied as one
        std::memcpy(&files, reinterpret_cast<const char*>(suites) + offsetof(piSuites, fileFuncs), sizeof files);
        timebaseResult = files->getFileTimebase(fileSpec.data(), 0, &timebase);
        boundsResult = files->getFileVideoBounds(fileSpec.data(), &fileBounds);
        TlRect target{0, 0, 8, 8};
        // Draws into the render's own destination, so the fetched picture comes out as the result
        // of RenderFilter and can be examined after the call.
        videoResult = files->getFileVideo(fileSpec.data(), 900, RECORD(*ioRecord, destination), &target);
        // A function the host does not support still has a working entry, which answers -1.
        EXPECT_EQ(files->refused32(), -1);
        return 0;
    };
    FrameRef out;
    ASSERT_GE(Create(kScriptedName)
                  ->RenderFilter({}, {}, kNTSC, 0, 1, MakeFrame(8, 8, Gradient), {}, {}, {}, Request(), {}, out),
              0);
    EXPECT_EQ(timebaseResult, 0);
    EXPECT_EQ(timebase.scale, 30000u);
    EXPECT_EQ(timebase.sampleSize, kNTSCSampleSize);
    // The value is the length of the whole file in samples: 931 frames of one sample size each.
    EXPECT_EQ(timebase.value, 931u * kNTSCSampleSize);
    EXPECT_EQ(boundsResult, 0);
    EXPECT_EQ(fileBounds.right, 8);
    EXPECT_EQ(fileBounds.bottom, 8);
    ASSERT_EQ(videoResult, 0);
    // The pictures carry the low eight bits of their frame number, so frame 900 reads as 132.
    EXPECT_EQ(testclips::FrameIndexOf(out), 900 & 0xFF);
}

TEST_F(LegacyFixture, DialogsAcceptAndCancelAndPrivateDataSurvivesSaveReloadAndClone)
{
    Scan();
    // The plug-in's defaults: Amount -2, Gain 1.5, Tint red 0x12 green 0x34 blue 0x56, Data 1 2 3, Enabled. The
    // project made the parameters with them, as it does.
    const std::vector<uint8_t> defaults{0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x12, 0x34, 0x56, 0, 1, 2, 3, 1};
    // The same three bytes stand at offsets 14 to 16 of the defaults. The blob is packed without
    // gaps: Amount at 0, Gain at 2, Tint at 10, Data at 14 and Enabled at 17, 18 bytes in all.
    const uint8_t opaque[] = {1, 2, 3};
    const BE::ComponentParamVector params = AddEffect(
        kScriptedName,
        {BE::ParamSpec::Of<int32_t>(u"Amount", -2), BE::ParamSpec::Of<double>(u"Gain", 1.5),
         BE::ParamSpec::Of<uint64_t>(u"Tint", BE::ConvertValueToColorParameter(255, 0x12, 0x34, 0x56)),
         BE::ParamSpec::Of(u"Data", MF::BinaryData(opaque, sizeof opaque)), BE::ParamSpec::Of<bool>(u"Enabled", true)});
    int16_t dialogAnswer = kAccepted;
    std::vector<uint8_t> seenBlob;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector == kLegacyFilter_InitSpecs)
        {
            // The plug-in allocates the blob and hands it over in the record; the host keeps it as
            // the instance's data from then on.
            TlHandle specs = TlNewHandleClear(kScriptedBlobSize);
            std::memcpy(*specs, defaults.data(), defaults.size());
            VANTREL_RECORD_SET(*ioRecord, specsHandle, specs);
        }
        if (inSelector == kLegacyFilter_SetupDialog)
        {
            // The user sets Amount to 7 in the dialog.
            TlHandle specs = RECORD(*ioRecord, specsHandle);
            (*specs)[0] = 7;
            (*specs)[1] = 0;
            return dialogAnswer;
        }
        if (inSelector == kLegacyFilter_Render)
            seenBlob = BlobOf(*ioRecord);
        return 0;
    };
    const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kScriptedName);
    filter->SetSequence(mSequence);
    filter->SetParameterVector(params);
    const FrameRef source = MakeFrame(kWidth, kHeight, Gradient);
    // Without parameters to refresh it from, a render shows the blob the instance holds.
    const auto render = [&](ML::TalvioVideoFilter& inFilter, const BE::ComponentParamVector& inParams = {}) {
        FrameRef out;
        EXPECT_GE(inFilter.RenderFilter({}, {}, kNTSC, 0, 1, source, {}, {}, {}, Request(), inParams, out), 0);
    };
    // Showing the dialog does not change the project by itself. It returns an action, and the
    // parameters take the new values when that action runs.
    const auto runAction = [&](const BE::Ref<BE::IAction>& inAction) {
        ASSERT_TRUE(inAction);
        BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), inAction, true);
    };

    // The first dialog brings the defaults, and the user's change on accepting.
    BE::Ref<BE::IAction> action;
    EXPECT_EQ(filter->ShowSetupDialog({}, {}, source, mItem, 10, action), 0);
    runAction(action);
    MF::Keyframe<int32_t> amount;
    params[0]->GetValue({}, 0, amount);
    // The dialog changed bytes 0 and 1 from 0xFE 0xFF, which is -2, to 7 and 0, and the action
    // carried the 7 into the first parameter.
    EXPECT_EQ(amount.GetValue(), 7);
    MF::Keyframe<uint64_t> tint;
    params[2]->GetValue({}, 0, tint);
    // The parameters the dialog did not touch must come through the blob and back unchanged.
    EXPECT_EQ(tint.GetValue(), BE::ConvertValueToColorParameter(255, 0x12, 0x34, 0x56));
    MF::Keyframe<MF::BinaryData> data;
    params[3]->GetValue({}, 0, data);
    EXPECT_EQ(data.GetValue(), MF::BinaryData(opaque, sizeof opaque));
    // Passing the parameters makes the host write their values into the blob first, so this also
    // checks the way from project to plug-in.
    render(*filter, params);
    std::vector<uint8_t> expected = defaults;
    expected[0] = 7;
    expected[1] = 0;
    EXPECT_EQ(seenBlob, expected);

    // A cancelled dialog changes nothing; the plug-in's edit of its copy is dropped.
    dialogAnswer = kCancelled;
    BE::Ref<BE::IAction> none;
    // The former handler is copied into the capture before the new one replaces it, so the
    // selectors other than the dialog still reach it.
    CurrentHandler() = [&, previous = CurrentHandler()](int16_t inSelector, LegacyFilterRecord* ioRecord) {
        if (inSelector == kLegacyFilter_SetupDialog)
            (*RECORD(*ioRecord, specsHandle))[0] = 99;
        return inSelector == kLegacyFilter_SetupDialog ? kCancelled : previous(inSelector, ioRecord);
    };
    EXPECT_EQ(filter->ShowSetupDialog({}, {}, source, mItem, 10, none), ML::TalvioVideoFilter::kLegacyDialog_Refused);
    EXPECT_FALSE(none);
    // Rendered without parameters, which would otherwise overwrite the blob and hide a 99 left
    // behind by the cancelled dialog.
    render(*filter);
    EXPECT_EQ(seenBlob, expected);

    // Saved, reloaded into a new instance, cloned: the blob goes along, and the clone's is its own.
    MF::BinaryData saved;
    ASSERT_EQ(filter->GetPrivateInstanceData(saved), 0);
    EXPECT_EQ(std::vector<uint8_t>(saved.GetData(), saved.GetData() + saved.GetSize()), expected);
    const InterfaceRef<ML::TalvioVideoFilter> reloaded = Create(kScriptedName);
    // A new instance has no blob yet and reports -1. The saved data must stay intact through that
    // failure, because the next line loads it.
    EXPECT_EQ(reloaded->GetPrivateInstanceData(saved), -1);
    ASSERT_EQ(reloaded->SetPrivateInstanceData(saved), 0);
    // Empty data is refused, and the blob loaded just before stays, as the clone's render shows.
    EXPECT_EQ(reloaded->SetPrivateInstanceData(MF::BinaryData()), -1);
    const InterfaceRef<ML::TalvioVideoFilter> clone(reloaded->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->GetFilterInstanceID(), reloaded->GetFilterInstanceID());
    // Shorter than the plug-in's own blob and passed on as it is: without parameters, nothing
    // stretches or completes it.
    const uint8_t other[] = {1, 2};
    render(*clone);
    EXPECT_EQ(seenBlob, expected);
    ASSERT_EQ(clone->SetPrivateInstanceData(MF::BinaryData(other, sizeof other)), 0);
    render(*clone);
    EXPECT_EQ(seenBlob, std::vector<uint8_t>(std::begin(other), std::end(other)));
    // The clone was given other data meanwhile, so this would show a blob shared between the two.
    render(*reloaded);
    EXPECT_EQ(seenBlob, expected);
    // A default query keeps the loaded values.
    MF::ParamValue<int32_t> amountDefault;
    reloaded->GetParamDefaultValue(0, amountDefault);
    // The default is the plug-in's -2, not the 7 in the loaded blob, and the render after it shows
    // that asking did not replace that blob.
    EXPECT_EQ(amountDefault.GetValue(), -2);
    render(*reloaded);
    EXPECT_EQ(seenBlob, expected);
}

TEST_F(LegacyFixture, HostilePluginsLeaveTheHostWorkingWithNoHandleOrIDLeft)
{
    Scan();
    // Every ID that the plug-in was shown, checked at the end to make sure none of them still
    // leads to an object.
    std::vector<int32_t> ids;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        // Some selectors are sent without a record, such as the cache query, so there is nothing
        // to read then.
        if (ioRecord)
        {
            ids.push_back(RECORD(*ioRecord, callID));
            ids.push_back(RECORD(*ioRecord, timelineID));
            ids.push_back(static_cast<int32_t>(RECORD(*ioRecord, callbackData)));
        }
        switch (inSelector)
        {
        case kLegacyFilter_PixelFormats:
            // A list without end: the same format, over and over.
            VANTREL_RECORD_SET(*ioRecord, marker, uint32_t{kTlPixelFormat_ARGB_4444_8u});
            return 0;
        // The plug-in never frees this handle. The count at the end of the test therefore also
        // checks that the host disposes of the blobs it is given.
        case kLegacyFilter_InitSpecs:
        {
            // A blob far shorter than its parameters.
            VANTREL_RECORD_SET(*ioRecord, specsHandle, TlNewHandleClear(1));
            return 0;
        }
        case kLegacyFilter_Render:
        {
            // A plug-in that takes instance data of its own and gives it back when the instance goes.
            if (!RECORD(*ioRecord, instanceData))
                VANTREL_RECORD_SET(*ioRecord, instanceData, TlNewHandleClear(8));
            return 0;
        }
        // Instance data belongs to the plug-in, which frees it when told that the instance goes
        // away.
        case kLegacyFilter_Dispose: TlDisposeHandle(RECORD(*ioRecord, instanceData)); return 0;
        default: return 0;
        }
    };
    {
        const BE::ComponentParamVector params = AddEffect(
            kScriptedName, {BE::ParamSpec::Of<int32_t>(u"Amount", 5), BE::ParamSpec::Of<double>(u"Gain", 2.0)});
        const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kScriptedName);
        filter->SetParameterVector(params);
        std::vector<zummediatypes::PixelFormat> formats;
        filter->GetSupportedPixelFormats(formats);
        EXPECT_FALSE(formats.empty());
        // The plug-in never ends its list, so the host has to stop asking by itself, after 64
        // formats at the latest.
        EXPECT_LE(formats.size(), 64u);

        // The short default blob gives what it holds and no more; the render's blob grows to all values.
        MF::ParamValue<double> gain(-1.0);
        filter->GetParamDefaultValue(1, gain);
        // Gain would start at byte 2 of a blob that is one byte long, so the query must leave the
        // caller's -1 alone instead of reading past the end.
        EXPECT_EQ(gain.GetValue(), -1.0);
        std::vector<uint8_t> rendered;
        // A copy, so the replacement below can add its recording and pass each call on without
        // calling itself.
        const Handler script = CurrentHandler();
        CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) {
            if (inSelector == kLegacyFilter_Render)
                rendered = BlobOf(*ioRecord);
            return script(inSelector, ioRecord);
        };
        FrameRef out;
        // The second render finds the instance data that the first one stored, so the plug-in
        // allocates it just once.
        for (int32_t frame = 0; frame < 2; ++frame)
            ASSERT_GE(filter->RenderFilter({}, {}, kNTSC, frame, 2, MakeFrame(kWidth, kHeight, Gradient), {}, {}, {},
                                           Request(), params, out),
                      0);
        // The host extended the one-byte blob to the full size before writing the parameters into
        // it.
        ASSERT_EQ(rendered.size(), kScriptedBlobSize);
        EXPECT_EQ(rendered[0], 5);
        double renderedGain = 0;
        // Gain starts at offset 2, which is not aligned for a double, so its bytes are copied out
        // and not read through a pointer.
        std::memcpy(&renderedGain, rendered.data() + 2, sizeof renderedGain);
        EXPECT_EQ(renderedGain, 2.0);
    }
    // The filter went away with the scope above, so an ID that still resolved would lead to a dead
    // instance or call.
    for (const int32_t id : ids)
        EXPECT_FALSE(ML::GetRefFromCallbackInstanceID(id)) << id;

    // A plug-in that crashes on every render: each render still completes, and each crash is recorded.
    AddEffect("TL.Test Crashing", {});
    const InterfaceRef<ML::TalvioVideoFilter> crashing = Create("TL.Test Crashing");
    ASSERT_TRUE(crashing);
    for (int32_t attempt = 0; attempt < 2; ++attempt)
    {
        FrameRef out;
        EXPECT_EQ(crashing->RenderFilter({}, {}, kNTSC, 0, 1, MakeFrame(kWidth, kHeight, Gradient), {}, {}, {},
                                         Request(), {}, out),
                  ML::kLegacyModuleResult_Completed);
    }
    // One crash for each of the two renders: the first neither stops later calls to the plug-in
    // nor goes uncounted.
    EXPECT_EQ(mCrashes.load(), 2);
    ExpectNoHandleLeft();
}

// The handler counts how often each question arrives, which shows which answers the module keeps
// and which it asks for again.
TEST_F(LegacyFixture, TheModuleAsksForFormatsAndAspectOnceAndForCachingEachTime)
{
    Scan();
    int32_t formatQuestions = 0;
    int32_t aspectQuestions = 0;
    int16_t aspectAnswer = 0;
    int16_t cacheAnswer = 0;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        switch (inSelector)
        {
        case kLegacyFilter_PixelFormats:
        {
            ++formatQuestions;
            const int32_t index = RECORD(*ioRecord, formatIndex);
            const TlPixelFormat formats[] = {kTlPixelFormat_ARGB_4444_8u, kTlPixelFormat_BGRA_4444_32f};
            // Any index past the two formats ends the list with a non-zero answer.
            if (index >= 2)
                return 1;
            VANTREL_RECORD_SET(*ioRecord, marker, formats[index]);
            return 0;
        }
        case kLegacyFilter_PixelAspectQuery: ++aspectQuestions; return aspectAnswer;
        // The cache query concerns the module and not an instance, so it comes without a record.
        case kLegacyFilter_CacheQuery: EXPECT_EQ(ioRecord, nullptr); return cacheAnswer;
        default: return 0;
        }
    };
    const InterfaceRef<ML::TalvioVideoFilterModule> module = Module(kScriptedName);
    const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kScriptedName);
    // The caller's formats stay before the plug-in's on the first query, and are not kept.
    std::vector<zummediatypes::PixelFormat> formats{zummediatypes::kPixelFormat_BGRA_4444_8u};
    filter->GetSupportedPixelFormats(formats);
    const std::vector<zummediatypes::PixelFormat> plugins{zummediatypes::kPixelFormat_ARGB_4444_8u,
                                                          zummediatypes::kPixelFormat_BGRA_4444_32f};
    // The caller's one format followed by the plug-in's two.
    EXPECT_EQ(formats.size(), 3u);
    EXPECT_EQ(std::vector(formats.begin() + 1, formats.end()), plugins);
    // This time the kept list replaces what the caller passed in, so the three entries become two.
    filter->GetSupportedPixelFormats(formats);
    EXPECT_EQ(formats, plugins);
    // Indices 0, 1 and 2 were asked once each during the first query, and the second query added
    // none.
    EXPECT_EQ(formatQuestions, 3);

    // An answer of 0 is asked again; any other is kept, -1 of a failed call too.
    LegacyFilterRecord record{};
    EXPECT_EQ(module->GetAspectFlags(&record), 0u);
    aspectAnswer = 3;
    EXPECT_EQ(module->GetAspectFlags(&record), 3u);
    aspectAnswer = 1;
    EXPECT_EQ(module->GetAspectFlags(&record), 3u);
    // The first answer, 0, was not kept, so the second call asked again and got 3. The third call
    // returned that 3 without asking, although the plug-in would have said 1.
    EXPECT_EQ(aspectQuestions, 2);

    // An answer of 2 forbids caching. 0 allows it, and so does -1, the result of a failed call.
    for (const auto& [answer, cacheable] : {std::pair{int16_t{2}, false}, {int16_t{0}, true}, {int16_t{-1}, true}})
    {
        cacheAnswer = answer;
        zumcore::utility::RegistryKey key;
        // Starts as the opposite of the expected answer, so WriteCache has to set it for the test
        // to pass.
        bool outCacheable = !cacheable;
        EXPECT_EQ(module->WriteCache(key, outCacheable), ML::kLegacyModuleResult_Completed);
        EXPECT_EQ(outCacheable, cacheable) << answer;
    }
    EXPECT_EQ(module->GetModuleID(), "Talvio Video Filter");
    EXPECT_EQ(module->GetFilterType(), ML::kFilterType_Legacy);
}

TEST_F(LegacyFixture, ParameterQueriesAnswerFromTheDescriptions)
{
    // The queries below refer to these entries by position: 0 Amount, 1 Show, 2 Tint, 3 Blob, 4
    // Gap, 5 Ratio.
    AddLibrary(VANTREL_TEST_PLUGIN_SCRIPTED, "Described", "TL.Test Described", R"([
        {"name": "$$$/Test/Amount=Amount", "dataType": 2, "uiType": 2, "validMin": -100.7, "validMax": 100.7,
         "sliderMin": -10, "sliderMax": 10, "flags": 8},
        {"name": "Show", "dataType": 13, "uiType": 8},
        {"name": "Tint", "dataType": 12, "uiType": 5, "sliderMin": 1, "sliderMax": 200},
        {"name": "Blob", "dataType": 0, "opaqueSize": 5},
        {"name": "Gap", "dataType": 8},
        {"name": "Ratio", "dataType": 11, "uiType": 0}
    ])");
    std::ofstream(mPlugins / "Bare.tarl.json")
        << R"([{"kind": "TLFT", "matchName": "TL.Test Bare", "title": "Bare", "category": "Tests"}])";
    std::filesystem::copy_file(VANTREL_TEST_PLUGIN_SCRIPTED, mPlugins / "Bare.so");
    Scan();

    const InterfaceRef<ML::TalvioVideoFilter> filter = Create("TL.Test Described");
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetNumParams(), 6u);
    std::vector<uint32_t> kinds;
    filter->GetParamKinds(kinds);
    // Gap is left out here although GetNumParams counts it, so positions in this list are not
    // parameter indices: Ratio is parameter 5 but stands fifth, at index 4.
    EXPECT_EQ(kinds, (std::vector<uint32_t>{2, 13, 12, 0, 11}));
    EXPECT_EQ(filter->GetParamValueKind(0), MF::kParamValueType_Int32);
    EXPECT_EQ(filter->GetParamValueKind(2), MF::kParamValueType_UInt64);
    // Two different failures: a described parameter of an unsupported type gives -1, while an
    // index past the end gives the binary type.
    EXPECT_EQ(filter->GetParamValueKind(4), -1);
    EXPECT_EQ(filter->GetParamValueKind(9), MF::kParamValueType_BinaryData);
    // The name is a key and a text joined by an equals sign, and only the text after the sign is
    // shown.
    EXPECT_EQ(filter->GetParamDescription(0), u"Amount");
    // A checkbox has its name beside the control, so the description is empty and the control
    // label holds it.
    EXPECT_EQ(filter->GetParamDescription(1), u"");
    EXPECT_EQ(filter->GetParamControlLabel(1), u"Show");
    EXPECT_EQ(filter->GetParamControlType(0), 1);
    EXPECT_EQ(filter->GetParamControlType(1), 4);
    EXPECT_EQ(filter->GetParamControlType(3), 9);
    EXPECT_EQ(filter->GetParamControlType(5), 10);
    EXPECT_TRUE(filter->CanParamVaryOverTime(0));
    EXPECT_FALSE(filter->CanParamVaryOverTime(1));
    EXPECT_EQ(filter->GetOpaqueParamSize(3), 5u);

    MF::ParamValue<int32_t> low;
    MF::ParamValue<int32_t> high;
    filter->GetParamValidRange(0, low, high);
    // Limits with a fraction are cut towards zero for an integer parameter: -100.7 becomes -100
    // and 100.7 becomes 100, so neither end lies outside the plug-in's own range.
    EXPECT_EQ(low.GetValue(), -100);
    EXPECT_EQ(high.GetValue(), 100);
    MF::ParamValue<uint64_t> tintLow;
    MF::ParamValue<uint64_t> tintHigh;
    filter->GetParamSliderRange(2, tintLow, tintHigh);
    EXPECT_EQ(tintLow.GetValue(), 1u);
    EXPECT_EQ(tintHigh.GetValue(), 200u);
    // Both start at 1 to show that they are overwritten. Ratio states no limits, and its range is
    // then everything a float can hold.
    MF::ParamValue<float> ratioLow(1.0f);
    MF::ParamValue<float> ratioHigh(1.0f);
    filter->GetParamValidRange(5, ratioLow, ratioHigh);
    EXPECT_EQ(ratioLow.GetValue(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(ratioHigh.GetValue(), std::numeric_limits<float>::max());

    // A list without a filter description has no parameters.
    const InterfaceRef<ML::TalvioVideoFilter> bare = Create("TL.Test Bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetNumParams(), 0u);
    // With no description at all, index 0 gives -1 and control 17. That differs from an index past
    // the end of an existing list, which gives the binary type and control 9.
    EXPECT_EQ(bare->GetParamValueKind(0), -1);
    EXPECT_EQ(bare->GetParamControlType(0), 17);
    EXPECT_EQ(bare->GetParamDescription(0), u"");
}

// Two threads render the same instance and a third renders another, while the main thread changes
// both. Each render has to see a complete state, either before or after a change.
TEST_F(LegacyFixture, InstancesRenderOnSeveralThreadsWhileTheProjectChangesThem)
{
    Scan();
    AddEffect(kPosterizeName, {BE::ParamSpec::Of<int32_t>(u"Levels", 4)});
    const InterfaceRef<ML::TalvioVideoFilter> first = Create(kPosterizeName);
    const InterfaceRef<ML::TalvioVideoFilter> second = Create(kPosterizeName);
    const int32_t levels = 4;
    // The sample's blob is its level count as a 32-bit integer. Set directly, it lets the renders
    // run without parameters.
    const MF::BinaryData blob(&levels, sizeof levels);
    ASSERT_EQ(first->SetPrivateInstanceData(blob), 0);
    ASSERT_EQ(second->SetPrivateInstanceData(blob), 0);
    const FrameRef source = MakeFrame(kWidth, kHeight, Gradient);
    // Shared by three threads, hence atomic. The threads only count failures, and the test judges
    // the total after they have ended.
    std::atomic<int32_t> failures{0};
    const auto renderMany = [&](ML::TalvioVideoFilter& inFilter) {
        for (int32_t frame = 0; frame < 50; ++frame)
        {
            FrameRef out;
            // Checks one pixel of each picture, which is enough to notice a render that ran with a
            // missing or half-written blob.
            if (inFilter.RenderFilter({}, {}, kNTSC, frame, 50, source, {}, {}, {}, Request(), {}, out) < 0 ||
                ChannelAt(out, 1, 1, 0) != Posterized(ChannelAt(source, 1, 1, 0), levels))
                ++failures;
        }
    };
    std::thread a([&] { renderMany(*first); });
    std::thread b([&] { renderMany(*first); });
    std::thread c([&] { renderMany(*second); });
    for (int32_t change = 0; change < 50; ++change)
    {
        first->SetParameterVector({});
        first->SetSequence(mSequence);
        // Sets the same bytes again, so the blob is replaced under the running renders while the
        // expected picture stays the same.
        static_cast<void>(first->SetPrivateInstanceData(blob));
        std::vector<zummediatypes::PixelFormat> formats;
        second->GetSupportedPixelFormats(formats);
    }
    // All three are joined before the count is read, and before the locals they refer to go out of
    // scope.
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(LegacyFixture, ADialogFetchesFramesOfItsTrackItemsClip)
{
    testclips::TempFolder media;
    testclips::ClipSpec spec;
    spec.mWidth = kWidth;
    spec.mHeight = kHeight;
    const std::filesystem::path path = media.Path() / "clip.mkv";
    testclips::WriteClip(path, spec);
    Scan();
    mProject = BE::CreateProject(u"Dialog");
    const zummediatypes::FrameRate rate = spec.mFrameDuration;
    BE::SequenceBuilder edit(mProject, u"Edit", BE::SequenceFormat{kWidth, kHeight, rate, {1, 1}});
    edit.AddVideoTracks(1);
    const auto clip = BE::CreateMasterClip(mProject, u"Clip", testclips::OpenMedia(path));
    // Twenty frames from the start of the clip, so a time in the sequence and a time in the clip
    // are the same frame.
    mItem = edit.AddClip(0, clip, {.mStart = TickTime(), .mInPoint = TickTime(), .mDuration = TickTime(20, rate)});

    std::vector<int16_t> answers;
    uint32_t fetchedFrame = 0;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector != kLegacyFilter_SetupDialog)
            return 0;
        const VmapHand port = RECORD(*ioRecord, destination);
        const intptr_t data = RECORD(*ioRecord, callbackData);
        const LegacyFilterFrameFetch fetch = RECORD(*ioRecord, callback);
        TlRect box{};
        VF::vmapGetBounds(port, &box);
        const TDB_TimeRecord now = RECORD(*ioRecord, frameTime);
        // Left and right are exchanged, which makes a box of negative width. The callback has to
        // refuse it with -1 before drawing anything.
        const TlRect inverted{box.right, box.top, box.left, box.bottom};
        answers.push_back(fetch(static_cast<int32_t>(now.value), port, &inverted, data));
        // The same call with a proper box succeeds, so the refusal before it was due to the box
        // alone.
        answers.push_back(fetch(static_cast<int32_t>(now.value), port, &box, data));
        fetchedFrame = *static_cast<const uint8_t*>(VF::vmapGetPixels(port)); // blue of the top-left pixel
        return kCancelled;
    };
    const InterfaceRef<ML::TalvioVideoFilter> filter = Create(kScriptedName);
    // The builder's sequence, the one that contains the track item whose frames are fetched.
    filter->SetSequence(edit.GetSequence());
    BE::Ref<BE::IAction> action;
    EXPECT_EQ(filter->ShowSetupDialog({}, TickTime(6, rate), MakeFrame(kWidth, kHeight, Gradient), mItem, 20, action),
              ML::TalvioVideoFilter::kLegacyDialog_Refused);
    // The first answer is for the inverted box, the second for the valid one.
    EXPECT_EQ(answers, (std::vector<int16_t>{-1, 0}));
    // The dialog was opened at frame 6, and the clip's pictures carry their frame number in the
    // blue channel.
    EXPECT_EQ(fetchedFrame, 6u);
}

TEST_F(LegacyFixture, EachUserInterfaceTypeGetsItsControl)
{
    AddLibrary(VANTREL_TEST_PLUGIN_SCRIPTED, "Controls", "TL.Test Controls", R"([
        {"name": "Edit opaque", "dataType": 0, "uiType": 0, "opaqueSize": 2},
        {"name": "Edit", "dataType": 3, "uiType": 0},
        {"name": "One", "dataType": 3, "uiType": 1},
        {"name": "Slider", "dataType": 3, "uiType": 2},
        {"name": "Double slider", "dataType": 10, "uiType": 2},
        {"name": "Float slider", "dataType": 11, "uiType": 2},
        {"name": "Three", "dataType": 3, "uiType": 3},
        {"name": "Four", "dataType": 3, "uiType": 4},
        {"name": "Colour", "dataType": 12, "uiType": 5},
        {"name": "Six", "dataType": 3, "uiType": 6},
        {"name": "Seven", "dataType": 3, "uiType": 7},
        {"name": "Checkbox", "dataType": 13, "uiType": 8},
        {"name": "Unknown", "dataType": 3, "uiType": 9}
    ])");
    Scan();
    const InterfaceRef<ML::TalvioVideoFilter> filter = Create("TL.Test Controls");
    ASSERT_TRUE(filter);
    // In the order of the list above. The data type matters for two controls: an edit field gives
    // 9 for opaque data and 10 otherwise, and a slider gives 1 for an integer and 2 for a float or
    // double. An unknown interface type gives 17.
    const int32_t expected[] = {9, 10, 3, 1, 2, 2, 6, 10, 5, 10, 10, 4, 17};
    // Stops here if a description was dropped, since every later index would then be compared with
    // the wrong control.
    ASSERT_EQ(filter->GetNumParams(), std::size(expected));
    for (uint32_t index = 0; index < std::size(expected); ++index)
        EXPECT_EQ(filter->GetParamControlType(index), expected[index]) << "parameter " << index;
    // A description that cannot be read.
    EXPECT_EQ(filter->GetParamControlType(std::size(expected)), 9);
}

TEST_F(LegacyFixture, DefaultsAskedForParametersWithoutDefaultStillBecomeTheBlobRendersSend)
{
    AddLibrary(VANTREL_TEST_PLUGIN_SCRIPTED, "Bytes", "TL.Test Bytes", R"([
        {"name": "Level", "dataType": 1, "uiType": 2},
        {"name": "Mask", "dataType": 4, "uiType": 0}
    ])");
    Scan();
    InstallScript("TL.Test Bytes");
    // One byte for each parameter: 0x7F for Level and 0x05 for Mask.
    const std::vector<uint8_t> defaults{0x7F, 0x05};
    int32_t defaultQueries = 0;
    std::vector<uint8_t> seenBlob;
    CurrentHandler() = [&](int16_t inSelector, LegacyFilterRecord* ioRecord) -> int16_t {
        if (inSelector == kLegacyFilter_InitSpecs)
        {
            // Counts the fetches, so the test can tell a kept blob from one asked for again.
            ++defaultQueries;
            TlHandle specs = TlNewHandleClear(static_cast<uint32_t>(defaults.size()));
            std::memcpy(*specs, defaults.data(), defaults.size());
            VANTREL_RECORD_SET(*ioRecord, specsHandle, specs);
        }
        if (inSelector == kLegacyFilter_Render)
            seenBlob = BlobOf(*ioRecord);
        return 0;
    };
    {
        const InterfaceRef<ML::TalvioVideoFilter> filter = Create("TL.Test Bytes");
        ASSERT_TRUE(filter);
        // Neither data type has a default of its own, but asking fetches the plug-in's defaults once.
        MF::ParamValue<int8_t> level(3);
        filter->GetParamDefaultValue(0, level);
        // The caller's value stays although the blob holds 0x7F for it, because this data type
        // reports no default.
        EXPECT_EQ(level.GetValue(), 3);
        // The value 5 equals the byte in the blob, yet the answer is false: without a default of
        // its own, no value of this parameter counts as the default.
        EXPECT_FALSE(filter->IsParamValueDefault(1, boost::make_shared<MF::Keyframe<uint8_t>>(Key<uint8_t>({}, 5))));
        // The second question found the blob fetched by the first and did not ask the plug-in
        // again.
        EXPECT_EQ(defaultQueries, 1);

        FrameRef out;
        ASSERT_GE(filter->RenderFilter({}, {}, kNTSC, 0, 1, MakeFrame(kWidth, kHeight, Gradient), {}, {}, {}, Request(),
                                       {}, out),
                  0);
        // No parameters and no private data were given, so the bytes the plug-in sees here are the
        // ones the default query fetched.
        EXPECT_EQ(seenBlob, defaults);
    }
    // Placed after the inner scope, so the filter has already released its blob when the handles
    // are counted.
    ExpectNoHandleLeft();
}
