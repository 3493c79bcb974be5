// An effect's options dialog, through a real plug-in loaded from disk on a clip of real media in a sequence: the
// values it changes come back as one action that the caller executes and undoes, its sequence data is saved and
// reloaded, failures and throws leave the instance as it was, and the instance stays held while the dialog is open.

#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "Importer/TestClips.h"
#include "Platform/Base/Errors.h"
#include "Platform/Core/MainThread.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginSupport/Players.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Platform/VideoRenderer/VideoRenderer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/EffectOnClip.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <vector>

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

const std::filesystem::path kPlugin = VANTREL_TEST_DIALOG_EFFECT;
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};
constexpr int32_t kClipWidth = 32;
constexpr int32_t kClipHeight = 16;
constexpr int32_t kClipFrames = 8;
constexpr uint8_t kShownFrame = 3;
constexpr const char* kMatchName = "FX.Test Dialog";
constexpr int32_t kCommandFailed = -1;
constexpr uint32_t kFlatTag = 0x54414C46;

// The plug-in's parameters; the project counts them from 0.
enum : int32_t
{
    kAmount = 1,
    kSize = 2,
    kShow = 3,
};
constexpr size_t Host(int32_t inPluginIndex)
{
    return static_cast<size_t>(inPluginIndex - 1);
}
/// A command 13 in the plug-in's log, with the index it named.
constexpr int32_t Told(int32_t inIndex)
{
    return KX_Cmd_USER_CHANGED_PARAM + (inIndex << 8);
}

/// What the plug-in's last dialog found, as it keeps it.
struct DialogSeen
{
    int32_t mWidth;
    int32_t mHeight;
    int32_t mOutputWidth;
    int32_t mOutputHeight;
    int32_t mInputWidth;
    int32_t mInputHeight;
    uint32_t mInputPixel;
    int32_t mSequenceValue;
    double mMasterClipSpeed;
    int32_t mSpeedResult;
};

template <class T>
T ValueAt(const BE::Ref<BE::IComponentParam>& inParam, TickTime inTime = {})
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(inTime, 0, keyframe);
    return keyframe.GetValue();
}

/// An action that does nothing, handed in where the dialog must leave the caller's action alone.
class Sentinel final : public BE::IAction
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<BE::IAction>(this, inIID);
    }
    void Do() override {}
    void Undo() override {}
};

/// The plug-in on a clip of a one-track sequence whose media is a real file. The test's thread is the main thread.
class Dialog : public VantrelTest::EffectOnClipFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartEffectHost("vantrel-dialog", kPlugin, "dialog"));
        mLibrary.WriteEffects({kMatchName}, "Dialog");
        Call<void (*)(uint32_t)>("TestReset")(0);
        testclips::WriteClip(mRoot / "clip.mkv",
                             {.mWidth = kClipWidth, .mHeight = kClipHeight, .mFrames = kClipFrames});
        const std::vector<VF::FrameRef> frames = testclips::DecodeAll(mRoot / "clip.mkv");
        ASSERT_EQ(frames.size(), static_cast<size_t>(kClipFrames));
        mSource = frames[kShownFrame];
    }

    void TearDown() override
    {
        ML::ResetFrameRenderer();
        StopEffectHost();
    }

    std::vector<int32_t> Log()
    {
        std::vector<int32_t> log;
        for (int32_t i = 0, count = Call<int32_t (*)()>("TestLogCount")(); i < count; ++i)
            log.push_back(Call<int32_t (*)(int32_t)>("TestLogEntry")(i));
        return log;
    }
    /// The log from the dialog command on.
    std::vector<int32_t> LogFromDialog()
    {
        std::vector<int32_t> log = Log();
        const auto dialog = std::find(log.begin(), log.end(), KX_Cmd_DO_DIALOG);
        return std::vector<int32_t>(dialog, log.end());
    }
    void ClearLog() { Call<void (*)()>("TestClearLog")(); }
    void Change(int32_t inIndex, double inValue)
    {
        Call<void (*)(int32_t, double)>("TestSetDialogChange")(inIndex, inValue);
    }
    void SetResult(int32_t inCommand, KX_Err inResult)
    {
        Call<void (*)(int32_t, KX_Err)>("TestSetResult")(inCommand, inResult);
    }
    DialogSeen Seen()
    {
        DialogSeen seen;
        std::memcpy(&seen, Call<const void* (*)()>("TestDialogSeen")(), sizeof seen);
        return seen;
    }

    /// Starts the plug-in's module (its global out flags as set by TestReset) and puts an instance on a clip.
    void Start(bool inWithParams = true, const BE::ClipPlacement& inPlacement = {})
    {
        ASSERT_NO_FATAL_FAILURE(CreateModule());
        BE::ClipPlacement placement = inPlacement;
        if (placement.mDuration == TickTime())
            placement.mDuration = TickTime(kClipFrames / 2, k25);
        std::vector<BE::ParamSpec> specs;
        if (inWithParams)
            specs = {
                BE::ParamSpec::Of(u"Amount", 10.0, BE::kParamControlKind_FloatSlider).Range(0.0, 100.0),
                BE::ParamSpec::Of(u"Size", int32_t{5}, BE::kParamControlKind_Slider).Range(0, 100),
                BE::ParamSpec::Of(u"Show", false, BE::kParamControlKind_Checkbox),
            };
        ASSERT_NO_FATAL_FAILURE(Place(u"Dialog", testclips::OpenMedia(mRoot / "clip.mkv"),
                                      {kClipWidth, kClipHeight, k25, {1, 1}, {}, {}}, placement, kMatchName, u"Dialog",
                                      specs));
        mFilter = NewInstance();
        ClearLog();
    }

    int32_t ShowDialog(InterfaceRef<BE::IAction>& ioAction, ML::FXVideoFilter* inFilter = nullptr,
                       const FrameRef& inSource = {})
    {
        const TickTime time(1, k25);
        ML::FXVideoFilter& filter = inFilter ? *inFilter : *mFilter;
        return filter.ShowSetupDialog(time, time, inSource ? inSource : mSource, {}, 0, ioAction);
    }

    /// The flat data the project would save, as the tag and the value it holds.
    std::pair<uint32_t, int32_t> Saved(ML::FXVideoFilter& inFilter, MF::BinaryData* outBytes = nullptr)
    {
        MF::BinaryData bytes;
        EXPECT_EQ(inFilter.GetPrivateInstanceData(bytes), 0);
        std::pair<uint32_t, int32_t> flat{0, 0};
        if (bytes.GetSize() == sizeof(uint32_t) + sizeof(int32_t))
        {
            std::memcpy(&flat.first, bytes.GetData(), sizeof flat.first);
            std::memcpy(&flat.second, bytes.GetData() + sizeof flat.first, sizeof flat.second);
        }
        if (outBytes)
            *outBytes = bytes;
        return flat;
    }

    /// Whether another thread could take the instance's lock at once.
    static bool LockIsFree(ML::FXVideoFilter& inFilter)
    {
        return std::async(std::launch::async,
                          [&inFilter] {
                              zumcore::threads::ScopedLock lock(*inFilter.GetEffectMutex(), std::try_to_lock);
                              return lock.IsLocked();
                          })
            .get();
    }

    FrameRef mSource;
};

TEST_F(Dialog, ItsChangesBecomeOneActionAndItsSequenceDataSurvivesSaveAndReload)
{
    Call<void (*)(int32_t)>("TestSetInitialValue")(41);
    Start();
    Change(kAmount, 55);
    Change(kSize, 70);
    Call<void (*)(int32_t)>("TestSetDialogValue")(77);

    InterfaceRef<BE::IAction> action;
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    // Both supervised parameters are told of, in index order; supervision also has the controls refreshed.
    EXPECT_EQ(LogFromDialog(),
              (std::vector<int32_t>{KX_Cmd_DO_DIALOG, Told(kAmount), Told(kSize), KX_Cmd_UPDATE_PARAMS_UI}));
    const DialogSeen seen = Seen();
    EXPECT_EQ(seen.mSequenceValue, 41);
    // The picture's top left corner, in the 8-bit ARGB the plug-in takes: frame index in blue, row and column 0.
    const uint8_t corner[4] = {0xFF, 0, 0, kShownFrame};
    uint32_t expectedCorner = 0;
    std::memcpy(&expectedCorner, corner, sizeof expectedCorner);
    EXPECT_EQ(seen.mInputPixel, expectedCorner) << "the frame the user looks at";

    // The instance executes nothing; the caller's one action carries both values, and undoes both.
    ASSERT_TRUE(action);
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    BE::ExecuteAction(BE::Ref<BE::IExecutor>(mSequence), action, u"Test.Dialog", u"Dialog");
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 55.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 70);
    EXPECT_FALSE(ValueAt<bool>(mParams[Host(kShow)]));
    ASSERT_TRUE(mProject->Undo());
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 10.0);
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 5);
    EXPECT_FALSE(mProject->CanUndo()) << "one step";
    ASSERT_TRUE(mProject->Redo());

    // Saved, and loaded into a new instance: its next dialog finds the value the last one left.
    MF::BinaryData bytes;
    EXPECT_EQ(Saved(*mFilter, &bytes), (std::pair<uint32_t, int32_t>{kFlatTag, 77}));
    const InterfaceRef<ML::FXVideoFilter> reloaded(ML::FXVideoFilter::CreateAndInitialize(mModule));
    ASSERT_TRUE(reloaded);
    reloaded->SetPrivateInstanceData(bytes);
    reloaded->SetSequence(mSequence);
    reloaded->SetTrackItem(mItem);
    reloaded->SetParameterVector(mParams);
    ClearLog();
    Call<void (*)(uint32_t)>("TestReset")(0);
    const InterfaceRef<BE::IAction> sentinel(InterfaceRef<BE::IAction>(zumcore::classref::MakeShared<Sentinel>()));
    InterfaceRef<BE::IAction> untouched = sentinel;
    ASSERT_EQ(ShowDialog(untouched, &*reloaded), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Log(), (std::vector<int32_t>{KX_Cmd_SEQUENCE_RESETUP, KX_Cmd_DO_DIALOG, KX_Cmd_UPDATE_PARAMS_UI}));
    EXPECT_EQ(Seen().mSequenceValue, 77);
    EXPECT_EQ(untouched.GetObject(), sentinel.GetObject()) << "a dialog that changes nothing hands back nothing";
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 55.0) << "the reloaded values are the plug-in's";
}

TEST_F(Dialog, OnlySupervisedChangesAreToldAndARefreshFollowsOnlyWhenTheModuleAsks)
{
    // Supervised parameters, which also make the module ask for a refresh after the dialog.
    Start();
    Change(kShow, 1);
    Change(kSize, 9);
    InterfaceRef<BE::IAction> action;
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(LogFromDialog(), (std::vector<int32_t>{KX_Cmd_DO_DIALOG, Told(kSize), KX_Cmd_UPDATE_PARAMS_UI}));
    ASSERT_TRUE(action);
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), action, true);
    EXPECT_TRUE(ValueAt<bool>(mParams[Host(kShow)])) << "an unsupervised change is written all the same";
    EXPECT_EQ(ValueAt<int32_t>(mParams[Host(kSize)]), 9);

    // Nothing supervised and no refresh asked for: the changes alone.
    Call<void (*)(int32_t)>("TestSetSupervised")(0);
    Start();
    Change(kAmount, 30);
    action.Reset();
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(LogFromDialog(), std::vector<int32_t>{KX_Cmd_DO_DIALOG});
    ASSERT_TRUE(action);
    BE::ExecuteActionWithoutUndo(BE::Ref<BE::IExecutor>(mSequence), action, true);
    EXPECT_EQ(ValueAt<double>(mParams[Host(kAmount)]), 30.0);

    // An effect without parameters tells nothing and hands back nothing.
    Call<void (*)(int32_t)>("TestSetParamCount")(0);
    Start(/*inWithParams=*/false);
    action.Reset();
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(LogFromDialog(), std::vector<int32_t>{KX_Cmd_DO_DIALOG});
    EXPECT_FALSE(action);
}

TEST_F(Dialog, AFailedDialogChangesNothingAndAskedForRendersComeAfterTheLockIsFree)
{
    Call<void (*)(int32_t, uint32_t)>("TestSetOutFlags")(KX_Cmd_DO_DIALOG, KX_OutFlag_RERENDER);
    Call<void (*)(int32_t)>("TestSetInitialValue")(3);
    Start();
    std::vector<bool> lockFreeAtRender;
    std::vector<TickTime> renderTimes;
    ML::SetFrameRenderer([&](const ML::RenderFrameRequest& inRequest, FrameRef&) {
        lockFreeAtRender.push_back(LockIsFree(*mFilter));
        renderTimes.push_back(inRequest.time);
        return ML::kRenderFrameResult_Rendered;
    });

    // The plug-in fails its dialog after the user changed values in it: none of them is taken.
    Change(kAmount, 90);
    Call<void (*)(int32_t)>("TestSetDialogValue")(8);
    SetResult(KX_Cmd_DO_DIALOG, KX_Err_GENERIC);
    const InterfaceRef<BE::IAction> sentinel(InterfaceRef<BE::IAction>(zumcore::classref::MakeShared<Sentinel>()));
    InterfaceRef<BE::IAction> action = sentinel;
    EXPECT_EQ(ShowDialog(action), kCommandFailed);
    EXPECT_EQ(LogFromDialog(), std::vector<int32_t>{KX_Cmd_DO_DIALOG}) << "no command 13 or 14";
    EXPECT_EQ(action.GetObject(), sentinel.GetObject());
    EXPECT_TRUE(renderTimes.empty());
    EXPECT_EQ(Saved(*mFilter), (std::pair<uint32_t, int32_t>{kFlatTag, 3}));

    // The same dialog succeeding: a refresh follows in the same call, and one new render once the lock is free.
    SetResult(KX_Cmd_DO_DIALOG, KX_Err_NONE);
    Call<void (*)(int32_t)>("TestSetDialogValue")(-1);
    ClearLog();
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(LogFromDialog(), (std::vector<int32_t>{KX_Cmd_DO_DIALOG, Told(kAmount), KX_Cmd_UPDATE_PARAMS_UI}));
    EXPECT_NE(action.GetObject(), sentinel.GetObject());
    ASSERT_EQ(renderTimes.size(), 1u);
    EXPECT_EQ(lockFreeAtRender, std::vector<bool>{true});
    EXPECT_EQ(renderTimes[0], TickTime(1, k25)) << "the clip time, as media time of a clip placed at its start";
}

TEST_F(Dialog, TheInstanceIsHeldWhileTheDialogIsOpenAndPlayersStopBeforeIt)
{
    Start();
    static ML::FXVideoFilter* sFilter = nullptr;
    static std::vector<bool> sFreeInDialog;
    sFilter = &*mFilter;
    sFreeInDialog.clear();
    Call<void (*)(void (*)())>("TestSetDialogHook")(+[] { sFreeInDialog.push_back(LockIsFree(*sFilter)); });
    std::vector<bool> freeWhenStopped;
    const ML::PlayerRegistration player = ML::RegisterPlayer([&] { freeWhenStopped.push_back(LockIsFree(*mFilter)); });

    InterfaceRef<BE::IAction> action;
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(freeWhenStopped, std::vector<bool>{true});
    EXPECT_EQ(sFreeInDialog, std::vector<bool>{false});
    EXPECT_TRUE(LockIsFree(*mFilter));
    Call<void (*)(void (*)())>("TestSetDialogHook")(nullptr);
}

TEST_F(Dialog, ThePluginSeesTheSourceFrameAndTheSignedSpeedOfItsClip)
{
    struct Case
    {
        double mSpeed;
        bool mReversed;
        int32_t mWidth;
        int32_t mHeight;
    };
    for (const Case& testCase : {Case{1.0, false, kClipWidth, kClipHeight}, Case{2.0, true, kClipWidth, kClipHeight},
                                 Case{0.5, false, 1920, 1080}})
    {
        SCOPED_TRACE(testCase.mSpeed);
        Start(true, {.mDuration = TickTime(2, k25), .mSpeed = testCase.mSpeed, .mReversed = testCase.mReversed});
        FrameRef source;
        ASSERT_GE(VF::CreateVideoFrame(source, zummediatypes::kPixelFormat_BGRA_4444_8u, testCase.mWidth,
                                       testCase.mHeight, {}, false, false),
                  0);
        InterfaceRef<BE::IAction> action;
        ASSERT_EQ(ShowDialog(action, nullptr, source), ML::FXVideoFilter::kResult_Success);
        const DialogSeen seen = Seen();
        EXPECT_EQ(seen.mSpeedResult, KX_Err_NONE);
        EXPECT_EQ(seen.mMasterClipSpeed, testCase.mReversed ? -testCase.mSpeed : testCase.mSpeed);
        const ML::FXRenderState state = mFilter->GetEffectReference().GetRenderState();
        EXPECT_EQ((std::vector<int32_t>{state.GetWidth(), state.GetHeight(), seen.mOutputWidth, seen.mOutputHeight,
                                        seen.mInputWidth, seen.mInputHeight}),
                  (std::vector<int32_t>{testCase.mWidth, testCase.mHeight, testCase.mWidth, testCase.mHeight,
                                        testCase.mWidth, testCase.mHeight}));
        mFilter.Reset();
    }

    // On the master clip itself there is no track item to ask: the speed stored before is the one handed on.
    Start(true, {.mSpeed = 2.0, .mReversed = true});
    const InterfaceRef<ML::FXVideoFilter> onClip(ML::FXVideoFilter::CreateAndInitialize(mModule));
    ASSERT_TRUE(onClip);
    onClip->SetMasterClip(mMasterClip);
    onClip->SetParameterVector(mParams);
    InterfaceRef<BE::IAction> action;
    ASSERT_EQ(ShowDialog(action, &*onClip), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Seen().mMasterClipSpeed, 1.0) << "the master clip's own speed, from its set-up";
    onClip->GetEffectReference().SetClipSpeed(3.0);
    ASSERT_EQ(ShowDialog(action, &*onClip), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Seen().mMasterClipSpeed, 3.0);
}

TEST_F(Dialog, BrokenContractsSendNothingAndAThrowLeavesTheInstanceAsItWas)
{
    Call<void (*)(int32_t)>("TestSetInitialValue")(5);
    Start(true, {.mSpeed = 2.0});
    const InterfaceRef<BE::IAction> sentinel(InterfaceRef<BE::IAction>(zumcore::classref::MakeShared<Sentinel>()));
    InterfaceRef<BE::IAction> action = sentinel;
    const TickTime time(1, k25);
    EXPECT_THROW(mFilter->ShowSetupDialog(time, TickTime(-1), mSource, {}, 0, action),
                 zumcore::config::InputContractException);
    EXPECT_THROW(mFilter->ShowSetupDialog(time, time, FrameRef(), {}, 0, action),
                 zumcore::config::InputContractException);
    EXPECT_TRUE(Log().empty());

    // A render leaves its state; the dialog that throws must leave it too.
    ASSERT_EQ(ShowDialog(action), ML::FXVideoFilter::kResult_Success);
    ML::FXEffectReference& effect = mFilter->GetEffectReference();
    effect.SetClipSpeed(1.0);
    const ML::FXRenderState before = effect.GetRenderState();

    // A parameter vector the plug-in's list does not fit makes the preparation throw.
    BE::ComponentParamVector shortParams(mParams.begin(), mParams.end() - 1);
    mFilter->SetParameterVector(shortParams);
    FrameRef larger;
    ASSERT_GE(VF::CreateVideoFrame(larger, zummediatypes::kPixelFormat_BGRA_4444_8u, 64, 48, {}, false, false), 0);
    Change(kAmount, 20);
    ClearLog();
    EXPECT_THROW(ShowDialog(action, nullptr, larger), zumcore::config::InputContractException);
    EXPECT_EQ(action.GetObject(), sentinel.GetObject());
    EXPECT_EQ(effect.GetClipSpeed(), 1.0);
    EXPECT_EQ(effect.GetRenderState().GetWidth(), before.GetWidth());
    EXPECT_EQ(effect.GetRenderState().GetHeight(), before.GetHeight());
    EXPECT_TRUE(LockIsFree(*mFilter));
    // Not busy: the save flattens the data at once instead of answering a stored copy.
    EXPECT_EQ(Saved(*mFilter), (std::pair<uint32_t, int32_t>{kFlatTag, 5}));
    EXPECT_EQ(Log(), std::vector<int32_t>{KX_Cmd_SEQUENCE_FLATTEN});

    mFilter->SetParameterVector(mParams);
    ASSERT_EQ(ShowDialog(action, nullptr, larger), ML::FXVideoFilter::kResult_Success);
    EXPECT_EQ(Seen().mOutputWidth, 64);
}

TEST_F(Dialog, AThrowAfterTheDialogKeepsThePluginsDataAndAsksForNothing)
{
    // While the dialog is open the main thread goes on, and the project replaces the instance's parameters with
    // a vector the plug-in's list does not fit: writing the changes back then throws.
    Call<void (*)(int32_t, uint32_t)>("TestSetOutFlags")(KX_Cmd_DO_DIALOG, KX_OutFlag_RERENDER);
    Call<void (*)(int32_t)>("TestSetInitialValue")(2);
    Start();
    int32_t renders = 0;
    ML::SetFrameRenderer([&](const ML::RenderFrameRequest&, FrameRef&) {
        ++renders;
        return ML::kRenderFrameResult_Rendered;
    });
    static ML::FXVideoFilter* sFilter = nullptr;
    static BE::ComponentParamVector sShort;
    sFilter = &*mFilter;
    sShort.assign(mParams.begin(), mParams.end() - 1);
    Call<void (*)(void (*)())>("TestSetDialogHook")(+[] { sFilter->SetParameterVector(sShort); });
    Change(kAmount, 60);
    Call<void (*)(int32_t)>("TestSetDialogValue")(88);
    const ML::FXRenderState before = mFilter->GetEffectReference().GetRenderState();
    const InterfaceRef<BE::IAction> sentinel(InterfaceRef<BE::IAction>(zumcore::classref::MakeShared<Sentinel>()));
    InterfaceRef<BE::IAction> action = sentinel;

    EXPECT_THROW(ShowDialog(action), zumcore::config::InputContractException);
    EXPECT_EQ(LogFromDialog(), (std::vector<int32_t>{KX_Cmd_DO_DIALOG, Told(kAmount)})) << "no refresh after it";
    EXPECT_EQ(action.GetObject(), sentinel.GetObject());
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(mFilter->GetEffectReference().GetRenderState().GetWidth(), before.GetWidth());
    EXPECT_TRUE(LockIsFree(*mFilter));
    // The handle the plug-in left is the data now: its old one is gone.
    ClearLog();
    EXPECT_EQ(Saved(*mFilter), (std::pair<uint32_t, int32_t>{kFlatTag, 88}));
    EXPECT_EQ(Log(), std::vector<int32_t>{KX_Cmd_SEQUENCE_FLATTEN});
    Call<void (*)(void (*)())>("TestSetDialogHook")(nullptr);
}

} // namespace
