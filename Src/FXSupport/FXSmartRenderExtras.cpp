/*
 * Holds what a plug-in is given for a pre-render and the smart render after it, and answers the
 * callbacks it makes meanwhile. The callbacks are static, so they find the running object through
 * the effect reference and refuse the call when there is none. In the pre-render a layer checkout
 * records the request in the effect's render state; in the smart render the checkout ID fetches a
 * GPU frame, whose buffer stays in mCheckedOut until it is checked in or the object dies. The
 * plug-in's own pre-render data lives in mPreRenderOutput and is released before the next
 * pre-render or on destruction, under a guard that turns a fault into a report.
 */
#include "Src/FXSupport/FXSmartRenderExtras.h"

#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/PluginSupport/ErrorReport.h"
#include "Platform/System/FaultGuard.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace ML {

namespace {

// The narrow texts and kGuardLine go into the debug dictionary of a guarded fault, the wide ones
// and kReportLine into the error report. They are fixed values and do not follow the code when it
// moves.
constexpr char kGuardSourceFile[] = "Src/FXSupport/FXSmartRenderExtras.cpp";
constexpr char16_t kReportSourceFile[] = u"Src/FXSupport/FXSmartRenderExtras.cpp";
constexpr int32_t kGuardLine = 103;
constexpr int32_t kReportLine = 88;
constexpr char kGuardFunction[] = "ML::FXSmartRenderExtras::DeletePreRenderData";
constexpr char16_t kReportFunction[] = u"ML::ReportDeletePreRenderDataError";
// The title and message keys are handed to the report as keys, while the component type key is
// looked up through the Localizer before it becomes a report property.
constexpr std::string_view kReportMessageKey =
    "$$$/ErrorReport/FXSmartRenderExtras/CallFXDisposePreRenderDataError=GPU effect returned error.";
constexpr std::string_view kReportTitleKey =
    "$$$/ErrorReport/FXSmartRenderExtras/GPURenderErrorTitle=GPU Plug-in Render Error";
constexpr std::string_view kComponentTypeKey = "$$$/ErrorReport/ComponentTypeFXVideoFilter=FXVideoFilter";
constexpr std::string_view kCrashedComponentKind = "FXVideoFilter";
/// The delete function runs on behalf of the pre-render command, so reports name that command.
constexpr int32_t kReportedCommand = KX_Cmd_SMART_PRE_RENDER;
constexpr KX_RationalScale kSquarePixels{1, 1};

std::u16string WideText(const zumcore::utility::WideString* inText)
{
    // A null text becomes an empty string, so a missing name does not prevent the report or the
    // dialog.
    return inText ? std::u16string(inText->begin(), inText->end()) : std::u16string();
}

std::u16string MatchNameText(const zumcore::utility::ImmutableString* inName)
{
    if (!inName)
        return {};
    const zumcore::utility::WideString wide = MF::CodePageMultiByteToUTF16(inName->View());
    return WideText(&wide);
}

/// The object of the command that is running, or null outside the pre-render and smart-render commands.
FXSmartRenderExtras* RunningExtras(FXEffectReference& inEffect)
{
    return inEffect.GetSmartRenderExtras();
}

} // namespace

void FXSmartRenderExtras::ReleaseGPUWorld::operator()(KX_LayerDef* inWorld) const noexcept
{
    // The GPU side has to be disposed of while the structure that describes it still exists; only
    // then can the structure itself be deleted.
    VF::DispposeEffectWorldGPU(inWorld);
    delete inWorld;
}

// The names are needed for as long as the object lives, because the destructor may have to report
// an error with them. inInData supplies the parameter functions for layer checkouts, which are
// refused when it is null.
FXSmartRenderExtras::FXSmartRenderExtras(const KX_Rect& inRequest, int32_t inField, int32_t inChannelMask,
                                         KX_Boolean inPreserveRGB, uint16_t inBitsPerChannel, KX_InData* inInData,
                                         const zumcore::utility::WideString* inComponentName,
                                         const zumcore::utility::ImmutableString* inMatchName)
    : mComponentName(inComponentName), mMatchName(inMatchName), mInData(inInData)
{
    // The structures are cleared before the request is filled in, since clearing them later would
    // wipe it. The zeroed output also makes DeletePreRenderData do nothing until a plug-in has
    // stored data.
    std::memset(&mPreRenderInput, 0, sizeof(mPreRenderInput));
    std::memset(&mPreRenderOutput, 0, sizeof(mPreRenderOutput));
    std::memset(&mSmartRenderInput, 0, sizeof(mSmartRenderInput));
    mPreRenderInput.request_rect = inRequest;
    mPreRenderInput.field = inField;
    mPreRenderInput.channel_mask = inChannelMask;
    mPreRenderInput.preserve_rgb_of_zero_alpha = inPreserveRGB;
    mPreRenderInput.bits_per_channel = inBitsPerChannel;
    mPreRenderCallbacks.checkout_layer = CBPreRenderCheckoutLayer;
    mPreRenderCallbacks.GuidMixInPtr = CBPreRenderGuidMixInPtr;
    mSmartRenderCallbacks.checkout_layer_pixels = CBSmartRenderCheckoutLayerPixels;
    mSmartRenderCallbacks.checkin_layer_pixels = CBSmartRenderCheckinLayerPixels;
    mSmartRenderCallbacks.checkout_output = CBSmartRenderCheckoutOutput;
}

FXSmartRenderExtras::~FXSmartRenderExtras()
{
    // This releases the data of the last pre-render, which no further GetPreRenderExtra will do.
    // Buffers still in mCheckedOut go afterwards, when the members are destroyed.
    DeletePreRenderData();
}

void FXSmartRenderExtras::GetPreRenderExtra(KX_PreRenderExtra& outExtra)
{
    // The old data must go before the output is cleared, because clearing erases both the data
    // pointer and the function that frees it. Clearing also removes the null function left by a
    // failed deletion, so the next pre-render starts afresh.
    DeletePreRenderData();
    std::memset(&mPreRenderOutput, 0, sizeof(mPreRenderOutput));
    outExtra.input = &mPreRenderInput;
    outExtra.output = &mPreRenderOutput;
    outExtra.callbacks = &mPreRenderCallbacks;
}

void FXSmartRenderExtras::GetSmartRenderExtra(KX_SmartRenderExtra& outExtra)
{
    // Unlike GetPreRenderExtra, this leaves the pre-render output alone, so the data the plug-in
    // made there is still alive during the smart render.
    outExtra.input = &mSmartRenderInput;
    outExtra.callbacks = &mSmartRenderCallbacks;
}

void FXSmartRenderExtras::DeletePreRenderData() noexcept
{
    void* const data = mPreRenderOutput.pre_render_data;
    const KX_DeletePreRenderDataFunction deleteData = mPreRenderOutput.delete_pre_render_data;
    // Both parts are needed: data without a function is left untouched, and a function without
    // data is not called.
    if (!data || !deleteData)
        return;
    // Nothing in the guarded call owns a resource: a fault jumps straight out of it.
    const zumcore::system::GuardOutcome outcome = zumcore::system::RunGuarded([data, deleteData] { deleteData(data); });
    if (outcome.Completed())
    {
        // Clearing the pointer keeps a later call, such as the one from the destructor, from
        // freeing the same data twice.
        mPreRenderOutput.pre_render_data = nullptr;
        return;
    }
    // The data stays where the plug-in left it: what the function did to it before it failed is unknown.
    zumcore::utility::exceptions::ReportGuardedFault(
        outcome, zumcore::debug::CreateDebugDictionary(zumcore::utility::StringValue(kGuardSourceFile), kGuardLine,
                                                       zumcore::utility::StringValue(kGuardFunction)));
    ReportDeletePreRenderDataError(mComponentName, mMatchName);
    // A second attempt, from the destructor, would run the crashing function again on the same data.
    mPreRenderOutput.delete_pre_render_data = nullptr;
}

void ReportDeletePreRenderDataError(const zumcore::utility::WideString* inComponentName,
                                    const zumcore::utility::ImmutableString* inMatchName) noexcept
{
    // The function is noexcept and is reached from a destructor, so an exception that got out
    // would end the process.
    try
    {
        // The name is built outside the condition because the dialog below needs it even when
        // error reporting is disabled.
        const std::u16string componentName = WideText(inComponentName);
        MF::ErrorReport& report = MF::ErrorReport::Get();
        if (report.IsEnabled())
        {
            MF::ErrorProperties properties{
                {"moduleFilePath", std::u16string(kReportSourceFile)},
                {"moduleLine", int64_t{kReportLine}},
                {"moduleFunction", std::u16string(kReportFunction)},
                {"effect", MatchNameText(inMatchName)},
                {"errorCode", int64_t{KX_Err_GENERIC}},
                {"componentName", componentName},
                {"componentType", zumcore::config::Localizer::Get(kComponentTypeKey)},
                {"componentSelector", int64_t{kReportedCommand}},
            };
            report.Report(kReportTitleKey, kReportMessageKey, std::move(properties));
        }
        ShowPluginCrashReportDialog(kCrashedComponentKind, componentName, kReportedCommand);
    }
    catch (...)
    {
        // Out of memory for the texts: the render goes on without the report.
    }
}

KX_Err FXSmartRenderExtras::CBPreRenderCheckoutLayer(KX_ProgressInfo inEffectRef, int32_t inIndex, int32_t inCheckoutID,
                                                     const KX_Rect* inRequest, int32_t inTime, int32_t inTimeStep,
                                                     uint32_t inTimeScale, KX_CheckoutResult* outResult)
{
    return HostCall("ML::FXSmartRenderExtras::CBPreRenderCheckoutLayer", inEffectRef,
                    [&](FXEffectReference& effect) -> KX_Err {
                        FXSmartRenderExtras* extras = RunningExtras(effect);
                        if (!extras || !extras->mInData)
                            return KX_Err_BAD_ARGUMENT;
                        // The parameter checkout and the layer render read which layer is asked for from the
                        // render state the effect reference holds.
                        FXRenderState state = effect.GetRenderState();
                        // The state is a local copy, so the change takes effect only through
                        // SetRenderState, and that has to happen before checkout_param runs. The
                        // second argument tells whether parameter index 0 was asked for.
                        state.SetLayerCheckout(static_cast<uint32_t>(inCheckoutID), inIndex == 0);
                        effect.SetRenderState(state);

                        const KX_InData& inData = *extras->mInData;
                        KX_ParamDef definition;
                        std::memset(&definition, 0, sizeof(definition));
                        const KX_Err checkout = inData.interact.checkout_param(inData.effect_ref, inIndex, inTime,
                                                                               inTimeStep, inTimeScale, &definition);
                        // A failed checkout is passed on as it is: outResult has not been written
                        // and nothing is checked in, but the render state keeps the new request.
                        if (checkout != KX_Err_NONE)
                            return checkout;
                        if (outResult)
                        {
                            // The result is optional, and without a request it stays all zeros.
                            std::memset(outResult, 0, sizeof(*outResult));
                            if (inRequest)
                            {
                                // The answer echoes the request instead of measuring the layer. A
                                // request from left 100 to right 740 is reported as that same
                                // rectangle with a reference width of 640, and the pixels are
                                // always given as square.
                                outResult->result_rect = *inRequest;
                                outResult->max_result_rect = *inRequest;
                                outResult->pixel_aspect_ratio = kSquarePixels;
                                outResult->reference_width = inRequest->right - inRequest->left;
                                outResult->reference_height = inRequest->bottom - inRequest->top;
                            }
                        }
                        // The pre-render only registers the request: what was checked out goes back at once.
                        inData.interact.checkin_param(inData.effect_ref, &definition);
                        return KX_Err_NONE;
                    });
}

KX_Err FXSmartRenderExtras::CBPreRenderGuidMixInPtr(KX_ProgressInfo /*inEffectRef*/)
{
    return GuardedCall("ML::FXSmartRenderExtras::CBPreRenderGuidMixInPtr", KX_Err(KX_Err_GENERIC),
                       []() -> KX_Err { return KX_Err_NOT_IMPLEMENTED; });
}

KX_Err FXSmartRenderExtras::CBSmartRenderCheckoutLayerPixels(KX_ProgressInfo inEffectRef, int32_t inCheckoutID,
                                                             KX_LayerDef** outPixels)
{
    // Whatever way the call ends, a plug-in that reads its pointer finds no stale buffer.
    if (outPixels)
        *outPixels = nullptr;
    return HostCall("ML::FXSmartRenderExtras::CBSmartRenderCheckoutLayerPixels", inEffectRef, Required(outPixels),
                    [&](FXEffectReference& effect) -> KX_Err {
                        FXSmartRenderExtras* extras = RunningExtras(effect);
                        if (!extras)
                            return KX_Err_BAD_ARGUMENT;
                        // The copy of the state is kept for the whole call because frameOf may
                        // refer to a callback inside it.
                        const FXRenderState state = effect.GetRenderState();
                        const FXGPURenderCallback& frameOf = state.GetGPURenderCallback();
                        // An empty callback raises the exception that calling an empty
                        // std::function would raise, and HostCall deals with it.
                        if (!frameOf)
                            throw std::bad_function_call();
                        zumcore::classref::InterfaceRef<MF::IVideoFrame> frame;
                        const int32_t delivered = frameOf(static_cast<uint32_t>(inCheckoutID), frame);
                        // No frame for the ID is an answer the plug-in understands: success and no buffer.
                        if (delivered < 0 || !frame)
                            return KX_Err_NONE;

                        // Until initialization succeeds, a plain unique_ptr owns the structure, so
                        // a failure frees only the memory and does not dispose of a GPU world that
                        // was never set up.
                        auto world = std::make_unique<KX_LayerDef>();
                        std::memset(world.get(), 0, sizeof(KX_LayerDef));
                        if (VF::InitEffectWorldGPU(frame, world.get()) < 0)
                            return KX_Err_GENERIC;
                        // From here on the deleter also disposes of the GPU side.
                        GPUWorld owned(world.release());
                        // The pointer is taken now because owned is empty once try_emplace has
                        // moved it into the map. If the ID is already present, try_emplace leaves
                        // owned alone and the new world is released on return: a second checkout
                        // of ID 7 gets the first buffer and drops its own.
                        KX_LayerDef* const handedOut = owned.get();
                        // A second checkout of an ID still checked out keeps the first buffer, which the plug-in
                        // may still be using, and hands that one out again.
                        const auto [entry, inserted] = extras->mCheckedOut.try_emplace(inCheckoutID, std::move(owned));
                        *outPixels = inserted ? handedOut : entry->second.get();
                        return KX_Err_NONE;
                    });
}

KX_Err FXSmartRenderExtras::CBSmartRenderCheckinLayerPixels(KX_ProgressInfo inEffectRef, int32_t inCheckoutID)
{
    return HostCall("ML::FXSmartRenderExtras::CBSmartRenderCheckinLayerPixels", inEffectRef,
                    [&](FXEffectReference& effect) -> KX_Err {
                        FXSmartRenderExtras* extras = RunningExtras(effect);
                        if (!extras)
                            return KX_Err_BAD_ARGUMENT;
                        // Erasing the entry releases the buffer, so the pointer handed out for
                        // this ID is invalid afterwards. Checkouts are not counted: one check-in
                        // ends them all for that ID. An ID that is not checked out erases nothing
                        // and still succeeds.
                        extras->mCheckedOut.erase(inCheckoutID);
                        return KX_Err_NONE;
                    });
}

KX_Err FXSmartRenderExtras::CBSmartRenderCheckoutOutput(KX_ProgressInfo inEffectRef, KX_LayerDef** outOutput)
{
    // As with the layer pixels, the pointer is cleared before the checks, so a refused call leaves
    // null behind.
    if (outOutput)
        *outOutput = nullptr;
    return HostCall("ML::FXSmartRenderExtras::CBSmartRenderCheckoutOutput", inEffectRef, Required(outOutput),
                    [&](FXEffectReference& effect) -> KX_Err {
                        FXSmartRenderExtras* extras = RunningExtras(effect);
                        // The output world is not entered in mCheckedOut, so checking in a layer
                        // ID never releases it.
                        if (!extras)
                            return KX_Err_BAD_ARGUMENT;
                        *outOutput = extras->mOutputWorld;
                        return KX_Err_NONE;
                    });
}

} // namespace ML
