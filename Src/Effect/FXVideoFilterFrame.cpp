// The commands of one frame, or one field of it: frame set-up, render and frame set-down, with the worlds,
// parameter values and in-data each needs, and the larger output frame a plug-in may ask for in frame set-up.

#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Core/Trace.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/Action.h"
#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterChecks.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/FXSupport/FXSmartRenderExtras.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ML {

using zumcore::classref::InterfaceRef;
using FramePoint = zumcore::geom::PointT<int32_t>;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

namespace {

constexpr int32_t kResult_CommandFailed = -1;
/// The largest output a plug-in may expand to; larger requests are scaled down as a whole.
constexpr int64_t kMaxExpandedWidth = 16384;
constexpr int64_t kMaxExpandedHeight = 8192;
/// The world flags every world of a render carries: the host made it. Its depth byte is kept.
constexpr uint32_t kRenderWorldFlags = KX_WorldFlag_HOST_MADE;
constexpr int32_t kTransferMode_None = -1;
constexpr int32_t kTransferMode_Background = 2;
constexpr int32_t kFrameTraceLevel = 6;
constexpr const char* kTraceCategory = "FXVideoFilter";
constexpr const char* kDoRenderFunction = "ML::FXVideoFilter::DoRender";

void SetRenderWorldFlags(KX_LayerDef& ioWorld)
{
    ioWorld.world_flags = (ioWorld.world_flags & KX_WorldFlag_DEPTH_MASK) | kRenderWorldFlags;
}

/// A world the render made, released once when the scope ends.
class ScopedWorld
{
public:
    ScopedWorld() { std::memset(&mWorld, 0, sizeof(mWorld)); }
    ~ScopedWorld() { Release(); }
    ScopedWorld(const ScopedWorld&) = delete;
    ScopedWorld& operator=(const ScopedWorld&) = delete;

    /// A new zeroed 8-bit ARGB world of inFrame's size.
    bool MakeEightBit(const FrameRef& inFrame)
    {
        Release();
        const MF::FrameRect bounds = inFrame->GetBounds();
        mBound =
            VF::NewKX_WorldWithNewVideoFrame(bounds.Width(), bounds.Height(), zummediatypes::kPixelFormat_ARGB_4444_8u,
                                             inFrame->GetPixelAspectRatio(), &mWorld);
        if (mBound)
            SetRenderWorldFlags(mWorld);
        return mBound;
    }
    /// A world over inFrame's pixels: the whole frame, or with inOneField field inField of it.
    bool MakeOver(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType, int32_t inField)
    {
        Release();
        mBound =
            VF::NewKX_WorldFromExistingVideoFrame(inFrame, &mWorld, inOneField, inFieldType, inOneField ? inField : 0);
        if (mBound)
            SetRenderWorldFlags(mWorld);
        return mBound;
    }
    void Release()
    {
        if (mBound)
            VF::DisposeKX_WorldFromVideoFrame(&mWorld);
        mBound = false;
    }
    /// Hands the world to a record that releases it itself.
    void Detach() { mBound = false; }
    bool IsBound() const { return mBound; }
    KX_LayerDef* Get() { return mBound ? &mWorld : nullptr; }

private:
    KX_LayerDef mWorld;
    bool mBound = false;
};

/// A world over a GPU frame, released once when the scope ends.
class ScopedGPUWorld
{
public:
    ScopedGPUWorld() { std::memset(&mWorld, 0, sizeof(mWorld)); }
    ~ScopedGPUWorld() { Release(); }
    ScopedGPUWorld(const ScopedGPUWorld&) = delete;
    ScopedGPUWorld& operator=(const ScopedGPUWorld&) = delete;

    bool MakeOver(const FrameRef& inFrame)
    {
        Release();
        mBound = VF::InitEffectWorldGPU(inFrame, &mWorld) >= 0;
        if (mBound)
            SetRenderWorldFlags(mWorld);
        return mBound;
    }
    void Release()
    {
        if (mBound)
            VF::DispposeEffectWorldGPU(&mWorld);
        mBound = false;
    }
    KX_LayerDef* Get() { return mBound ? &mWorld : nullptr; }

private:
    KX_LayerDef mWorld;
    bool mBound = false;
};

/// The module's names, which a command's smart-render extras borrow for their reports.
struct ModuleNames
{
    zumcore::utility::WideString mTitle;
    zumcore::utility::ImmutableString mMatchName;
};

/// Publishes a command's smart-render extras in the effect reference for as long as the command runs; the
/// plug-in's callbacks find them there and answer nothing outside it.
class PublishedExtras
{
public:
    PublishedExtras(FXEffectReference& inRef, FXSmartRenderExtras& inExtras) : mRef(inRef)
    {
        mRef.SetSmartRenderExtras(&inExtras);
    }
    ~PublishedExtras() { mRef.SetSmartRenderExtras(nullptr); }
    PublishedExtras(const PublishedExtras&) = delete;
    PublishedExtras& operator=(const PublishedExtras&) = delete;

private:
    FXEffectReference& mRef;
};

KX_Rect RequestOf(int64_t inLeft, int64_t inTop, int64_t inRight, int64_t inBottom)
{
    return KX_Rect{static_cast<int32_t>(inLeft), static_cast<int32_t>(inTop), static_cast<int32_t>(inRight),
                   static_cast<int32_t>(inBottom)};
}

/// Parameter records checked out for one frame; released when the frame is done, whatever way it ends.
class CheckedOutRenderParams
{
public:
    ~CheckedOutRenderParams()
    {
        if (mList && !mRecords.empty())
            mList->ReleaseParamDefs(mRecords.data());
    }
    void Checkout(const boost::shared_ptr<FXParameterList>& inList, const zummediatypes::TickTime& inTime,
                  const BE::ComponentParamVector& inParams, const FXLayerRect& inLayerRect,
                  const FXLayerCheckout& inLayer)
    {
        mRecords.assign(static_cast<size_t>(inList->GetNumParams()) + 2, nullptr);
        inList->FillInParamValues(inTime, FXParameterList::ComponentParams(inParams.data(), inParams.size()),
                                  inLayerRect, inLayer, mRecords.data());
        mList = inList;
    }
    /// The array the plug-in receives; entry 0 is the input layer. Never null, so a plug-in without parameters
    /// still finds its input where it looks.
    KX_ParamDef** Get()
    {
        if (mRecords.empty())
            mRecords.assign(2, nullptr);
        return mRecords.data();
    }
    KX_ParamDef* InputLayer() { return mRecords.empty() ? nullptr : mRecords.front(); }
    const boost::shared_ptr<FXParameterList>& List() const { return mList; }

private:
    boost::shared_ptr<FXParameterList> mList;
    std::vector<KX_ParamDef*> mRecords;
};

/// What the effect reference borrows for one frame, handed back on every way out.
class BorrowedFrameState
{
public:
    explicit BorrowedFrameState(FXEffectReference& inRef) : mRef(inRef) {}
    ~BorrowedFrameState()
    {
        mRef.SetBackgroundFrame(nullptr, kTransferMode_None);
        mRef.SetGPUFrameReference({});
    }
    BorrowedFrameState(const BorrowedFrameState&) = delete;
    BorrowedFrameState& operator=(const BorrowedFrameState&) = delete;

private:
    FXEffectReference& mRef;
};

void ClearFrame(const FrameRef& inFrame)
{
    if (MF::IVideoFrameClearable* clearable =
            zumcore::classref::QueryInterfacePointer<MF::IVideoFrameClearable>(inFrame))
        clearable->Clear();
}

/// The output rectangle after frame set-up, in 64 bits: a plug-in's sizes and origins may add up beyond 32.
struct ExpandedOutput
{
    int64_t mWidth = 0;
    int64_t mHeight = 0;
    int64_t mOriginX = 0;
    int64_t mOriginY = 0;
};

ExpandedOutput ComputeExpandedOutput(const KX_OutData& inOutData, const FXRect& inLayer, const FXRect& inLayerRectT,
                                     bool inSingleField, bool inTwoFields, int32_t inField, bool inMayExpand,
                                     const FrameRef& inOutput)
{
    ExpandedOutput out;
    const FXRect bounds = BoundsOf(inOutput);
    const FramePoint origin = OriginOf(inOutput);
    if (!inMayExpand)
    {
        out.mWidth = bounds.width;
        out.mHeight = bounds.height;
        out.mOriginX = origin.x;
        out.mOriginY = origin.y;
        return out;
    }
    const int64_t layerX = std::min(inLayer.x, 0);
    const int64_t layerY = int64_t{std::min(inLayer.y, 0)} * (inSingleField ? 2 : 1);
    out.mWidth = inOutData.width;
    out.mHeight = inOutData.height;
    out.mOriginX = inOutData.origin.h - layerX;
    out.mOriginY = inOutData.origin.v - layerY;
    if (out.mOriginX < 0)
    {
        out.mWidth -= out.mOriginX;
        out.mOriginX = 0;
    }
    if (out.mOriginY < 0)
    {
        out.mHeight -= out.mOriginY;
        out.mOriginY = 0;
    }
    out.mWidth = std::max<int64_t>(out.mWidth, int64_t{inLayerRectT.width} + out.mOriginX);
    out.mHeight = std::max<int64_t>(out.mHeight, int64_t{inLayerRectT.height} + out.mOriginY);
    if (inField == kFXFieldMode_SecondField)
    {
        // The second field must keep what the first one produced.
        if (out.mOriginX < origin.x)
        {
            out.mWidth += origin.x - out.mOriginX;
            out.mOriginX = origin.x;
        }
        if (out.mOriginY < origin.y)
        {
            out.mHeight += origin.y - out.mOriginY;
            out.mOriginY = origin.y;
        }
        out.mWidth = std::max<int64_t>(out.mWidth, int64_t{bounds.width} - origin.x + out.mOriginX);
        out.mHeight = std::max<int64_t>(out.mHeight, int64_t{bounds.height} - origin.y + out.mOriginY);
    }
    // Both fields keep their parity in the larger frame.
    if (inTwoFields && ((out.mOriginY - origin.y) % 2) != 0)
    {
        ++out.mOriginY;
        ++out.mHeight;
    }
    if (((out.mHeight - bounds.height) % 2) != 0)
        ++out.mHeight;
    return out;
}

/// Scales a request beyond the largest frame down as a whole, keeping it centred.
void LimitExpandedOutput(ExpandedOutput& ioOut)
{
    double scale = 1.0;
    if (ioOut.mWidth >= kMaxExpandedWidth)
        scale = static_cast<double>(kMaxExpandedWidth) / static_cast<double>(ioOut.mWidth);
    if (ioOut.mHeight >= kMaxExpandedHeight)
        scale = std::min(scale, static_cast<double>(kMaxExpandedHeight) / static_cast<double>(ioOut.mHeight));
    if (scale >= 1.0)
        return;
    const auto width = zumcore::utility::FloatToInt<int64_t>(static_cast<double>(ioOut.mWidth) * scale);
    const auto height = zumcore::utility::FloatToInt<int64_t>(static_cast<double>(ioOut.mHeight) * scale);
    ioOut.mOriginX = std::max<int64_t>(0, ioOut.mOriginX - (ioOut.mWidth - width) / 2);
    ioOut.mOriginY = std::max<int64_t>(0, ioOut.mOriginY - (ioOut.mHeight - height) / 2);
    ioOut.mWidth = width;
    ioOut.mHeight = height;
}

} // namespace

int32_t FXVideoFilter::RenderOnGPU(const FrameRef& inOutput, KX_OutData& ioOutData,
                                   const zumcore::utility::WideString& inTitle,
                                   const zumcore::utility::ImmutableString& inMatchName)
{
    ScopedGPUWorld world;
    if (!world.MakeOver(inOutput))
        return kResult_CannotMakeFrame;
    const MF::FrameRect bounds = inOutput->GetBounds();
    FXSmartRenderExtras extras(RequestOf(bounds.left, bounds.top, int64_t{bounds.left} + bounds.Width(),
                                         int64_t{bounds.top} + bounds.Height()),
                               0, KX_ChannelMask_ALL, false,
                               static_cast<uint16_t>(GetPixelFormatBitDepth(inOutput->GetPixelFormat())),
                               mInData.GetInData(), &inTitle, &inMatchName);
    extras.SetOutputWorld(world.Get());
    KX_SmartRenderExtra extra;
    extras.GetSmartRenderExtra(extra);
    PublishedExtras published(mEffectReference, extras);
    if (CallFXFilter(KX_Cmd_SMART_RENDER_GPU, mInData.GetInData(), &ioOutData, nullptr, nullptr, &extra, false) !=
        KX_Err_NONE)
        return kResult_CommandFailed;
    return kResult_Success;
}

int32_t FXVideoFilter::DoRender(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                                int64_t /*inUnused*/, int64_t inDuration, const FrameRef& inSource,
                                const FrameRef& inBackground, FrameRef& inOutDestination, int32_t inField,
                                bool inUseBackground, bool inTwoFieldRender, const BE::ComponentParamVector& inParams,
                                bool inDialogMode, InterfaceRef<BE::IAction>& outAction, uint8_t* outForceRerender,
                                uint16_t* outPreRenderFlags)
{
    FX_VIDEO_FILTER_CONTRACT(inSource != nullptr, "inSource != 0", kDoRenderFunction, __LINE__);
    FX_VIDEO_FILTER_CONTRACT(inOutDestination != nullptr, "inOutDestination != 0", kDoRenderFunction, __LINE__);
    const bool preRenderGPU = mRenderState.IsInPreRenderGPU();
    const bool renderGPU = mRenderState.IsInRenderGPU();
    const bool gpuPhase = preRenderGPU || renderGPU;

    int32_t result = kResult_Success;
    KX_OutData outData;
    std::memset(&outData, 0, sizeof(outData));

    // The GPU path works on the frames' own pixels.
    const bool eightBitOnly = !gpuPhase && IsEightBitOnly();
    if (!eightBitOnly && inTwoFieldRender)
    {
        mRenderState.SetHeight(static_cast<int32_t>(static_cast<uint32_t>(mRenderState.GetHeight()) / 2));
        mRenderState.SetSingleFieldRender(true);
        mRenderState.SetEightBitOnly(false);
    }
    else
    {
        mRenderState.SetEightBitOnly(eightBitOnly);
        if (eightBitOnly)
            mRenderState.SetPixelFormat(zummediatypes::kPixelFormat_ARGB_4444_8u);
    }
    mRenderState.SetFieldMode(inField);
    PushRenderState();

    const bool singleField = mRenderState.IsSingleFieldRender();
    const zummediatypes::FieldType fieldType = mRenderState.GetFieldType();
    // The plug-in's worlds: the record of each is released once, on every way out.
    ScopedWorld inputWorld;
    ScopedWorld backgroundWorld;
    ScopedWorld outputWorld;
    CheckedOutRenderParams params;
    BorrowedFrameState borrowed(mEffectReference);

    if (const boost::shared_ptr<FXParameterList> list = mEffectReference.GetParameterList())
    {
        const FXRect layerRect = CalculateLayerRect();
        FXLayerCheckout checkout;
        checkout.mLayerTime = CalculateMediaTime(mEffectReference, inParamTime);
        checkout.mInputFrame = inSource;
        const FXRenderState stateCopy = mRenderState;
        checkout.mRenderState = &stateCopy;
        checkout.mSequence = mEffectReference.GetSequence();
        checkout.mOwnTrackID = static_cast<uint32_t>(mEffectReference.GetTrackID());
        checkout.mRenderReference = GetStreamRenderReference();
        checkout.mVideoClip = GetVideoClip();
        checkout.mFrameDuration = GetSourceTimebase();
        // In the GPU phases the plug-in checks its layers out itself, through the smart-render extras.
        checkout.mRenderLayers = !gpuPhase;
        params.Checkout(list, inParamTime, inParams,
                        FXLayerRect{layerRect.x, layerRect.y, layerRect.width, layerRect.height}, checkout);
        mInData.SetNumParams(list->GetNumParams() + 1);
    }

    // The input layer: a world over the source, unless the checkout already gave it pixels. A world made here
    // passes to the record, whose release at the end of the frame is the only one.
    KX_ParamDef* input = params.InputLayer();
    if (input && !input->u.layer.data && !input->u.layer.gpu_frame)
    {
        const bool made = eightBitOnly ? inputWorld.MakeEightBit(inSource) &&
                                             CopyFrameToEightBitWorld(inSource, inputWorld.Get(), mRenderState)
                                       : inputWorld.MakeOver(inSource, singleField, fieldType, inField);
        if (!made)
            return kResult_CannotMakeFrame;
        // The parameter's own bytes stay as the checkout wrote them.
        KX_LayerDef& layer = input->u.layer;
        const KX_LayerDef& world = *inputWorld.Get();
        const uint64_t value = layer.layer_value;
        const int64_t hint = layer.layer_hint;
        const int32_t defaultValue = layer.default_value;
        layer = world;
        layer.layer_value = value;
        layer.layer_hint = hint;
        layer.default_value = defaultValue;
        inputWorld.Detach();
    }

    zummediatypes::TickTime remainder;
    mInData.SetTime(inPluginTime, inDuration, mEffectReference.GetClipSpeed(), remainder);
    mEffectReference.SetCurrentTime(inPluginTime, remainder);

    if (inUseBackground && inBackground)
    {
        const bool made = eightBitOnly ? backgroundWorld.MakeEightBit(inBackground) &&
                                             CopyFrameToEightBitWorld(inBackground, backgroundWorld.Get(), mRenderState)
                                       : backgroundWorld.MakeOver(inBackground, singleField, fieldType, inField);
        if (!made)
            return kResult_CannotMakeFrame;
        mEffectReference.SetBackgroundFrame(backgroundWorld.Get(), kTransferMode_Background);
    }
    else
    {
        mEffectReference.SetBackgroundFrame(nullptr, kTransferMode_None);
    }
    mEffectReference.SetGPUFrameReference(IsTransition() && inBackground ? inBackground : FrameRef());

    // The GPU phases hand the plug-in no CPU world of the output: the pre-render's frame has no pixels, and the
    // render gets a GPU world once the output's size is settled.
    if (!gpuPhase)
    {
        const bool madeOutput = eightBitOnly ? outputWorld.MakeEightBit(inOutDestination)
                                             : outputWorld.MakeOver(inOutDestination, singleField, fieldType, inField);
        if (!madeOutput)
            return kResult_CannotMakeFrame;
    }
    ModuleNames names;
    if (gpuPhase && mModule)
    {
        names.mTitle = mModule->GetTitle();
        names.mMatchName = mModule->GetMatchName();
    }

    KX_LayerDef* inputLayer = params.InputLayer() ? &params.InputLayer()->u.layer : nullptr;
    if (inDialogMode)
    {
        SetupInDataForRender(inSource, inOutDestination, inputLayer, outputWorld.Get(), &outData, false, nullptr,
                             nullptr, nullptr);
        const KX_Err dialog = CallFXFilter(KX_Cmd_DO_DIALOG, mInData.GetInData(), &outData, params.Get(),
                                           outputWorld.Get(), nullptr, false);
        ClearAllClones();
        if (dialog != KX_Err_NONE)
            return kResult_CommandFailed;
        mInData.SetSequenceData(outData.sequence_data);
        mInData.SetSequenceDataFlat(false);
        mSequenceDataChanged = true;
        if (const boost::shared_ptr<FXParameterList>& list = params.List())
        {
            const int32_t count = list->GetNumParams();
            for (int32_t index = 1; index <= count; ++index)
            {
                const KX_ParamDef* record = params.Get()[index];
                if (record && (record->id & KX_ParamChange_VALUE) != 0)
                    CallUserChangedParam(index, params.Get(), inParamTime);
            }
            MultiCompoundAction edits;
            EditCollector collector(edits);
            list->UpdateParamValues(inParamTime,
                                    FXParameterList::ComponentParams(mComponentParams.data(), mComponentParams.size()),
                                    static_cast<uint32_t>(mInData.GetWidth()),
                                    static_cast<uint32_t>(mInData.GetHeight()), params.Get(), collector);
            InterfaceRef<BE::ICompoundAction> combined = edits.GetCombinedCompoundAction();
            if (combined && !combined->IsEmpty())
                outAction = InterfaceRef<BE::IAction>(std::move(combined));
        }
        if (outForceRerender)
            *outForceRerender = (outData.out_flags & KX_OutFlag_RERENDER) != 0 ? 1 : 0;
        const uint32_t moduleFlags = mModule ? mModule->GetOutFlags() : 0;
        if ((moduleFlags & KX_OutFlag_UPDATE_PARAMS_UI_AFTER_DIALOG) != 0)
        {
            CallFXFilter(KX_Cmd_UPDATE_PARAMS_UI, mInData.GetInData(), &outData, params.Get(), nullptr, nullptr, false);
            ClearAllClones();
            if (mEffectReference.TestAndClearUpdateParamsUIPending() && mUIUpdateQueue)
                mUIUpdateQueue->Request();
        }
        return result;
    }

    if (preRenderGPU)
    {
        // The plug-in states what it will produce; the render follows in DoRenderGPU.
        const MF::FrameRect sourceBounds = inSource->GetBounds();
        const uint32_t right =
            std::max(static_cast<uint32_t>(mRenderState.GetWidth()), static_cast<uint32_t>(sourceBounds.Width()));
        const uint32_t bottom =
            std::max(static_cast<uint32_t>(mRenderState.GetHeight()), static_cast<uint32_t>(sourceBounds.Height()));
        FXSmartRenderExtras extras(RequestOf(0, 0, right, bottom), 0, KX_ChannelMask_ALL, false,
                                   static_cast<uint16_t>(GetPixelFormatBitDepth(inSource->GetPixelFormat())),
                                   mInData.GetInData(), &names.mTitle, &names.mMatchName);
        KX_PreRenderExtra extra;
        extras.GetPreRenderExtra(extra);
        KX_Err preRendered = KX_Err_NONE;
        {
            PublishedExtras published(mEffectReference, extras);
            preRendered = CallFXFilter(KX_Cmd_SMART_PRE_RENDER, mInData.GetInData(), &outData, params.Get(), nullptr,
                                       &extra, false);
        }
        // What a plug-in that failed left in its output record is no promise the GPU render could keep.
        if (preRendered != KX_Err_NONE)
            return kResult_CommandFailed;
        const KX_PreRenderOutput& produced = extras.GetPreRenderOutput();
        const int64_t width = int64_t{produced.max_result_rect.right} - produced.max_result_rect.left;
        const int64_t height = int64_t{produced.max_result_rect.bottom} - produced.max_result_rect.top;
        if (outPreRenderFlags)
            *outPreRenderFlags = produced.flags;
        const MF::FrameRect bounds = inOutDestination->GetBounds();
        // A size of nothing, or beyond any frame, leaves the output as it is.
        if ((width != bounds.Width() || height != bounds.Height()) && width > 0 && height > 0 && width <= INT32_MAX &&
            height <= INT32_MAX)
        {
            FrameRef replacement;
            const int32_t created =
                VF::CreateCustomVideoFrame(replacement, inOutDestination->GetPixelFormat(), static_cast<int32_t>(width),
                                           static_cast<int32_t>(height), 0, inOutDestination->GetPixelAspectRatio(),
                                           inOutDestination->GetColorSpace());
            // The renderer would otherwise plan the GPU render for a size it does not get.
            if (created < 0)
                return created;
            if (!replacement)
                return kResult_CannotMakeFrame;
            replacement->SetOrigin(inOutDestination->GetOrigin());
            inOutDestination = replacement;
        }
        return result;
    }

    FXRect layerRectT;
    SetupInDataForRender(inSource, inOutDestination, inputLayer, outputWorld.Get(), &outData, gpuPhase, &layerRectT,
                         nullptr, nullptr);
    if (CallFXFilter(KX_Cmd_FRAME_SETUP, mInData.GetInData(), &outData, params.Get(), outputWorld.Get(), nullptr,
                     false) != KX_Err_NONE)
    {
        if (zumcore::debug::TraceEnabled(kTraceCategory, kFrameTraceLevel))
            zumcore::debug::Trace(kTraceCategory, kFrameTraceLevel, "KX_Cmd_FRAME_SETUP failed.\n");
        ClearFrame(inOutDestination);
        return result;
    }

    const uint32_t outFlags = mModule ? mModule->GetOutFlags() : 0;
    const bool mayExpand = (outFlags & KX_OutFlag_OUTPUT_MAY_EXPAND) != 0;
    const FXRect layer = CalculateLayerRect();
    ExpandedOutput expanded = ComputeExpandedOutput(outData, layer, layerRectT, singleField, inTwoFieldRender, inField,
                                                    mayExpand, inOutDestination);
    mInData.SetFrameData(outData.frame_data);

    bool canRender = true;
    LimitExpandedOutput(expanded);
    if (expanded.mWidth < 1 || expanded.mHeight < 1 || expanded.mOriginX > INT32_MAX || expanded.mOriginY > INT32_MAX)
    {
        // Sizes that add up to nothing, or beyond any frame, are the plug-in's error.
        result = kResult_CommandFailed;
        canRender = false;
    }

    const auto width = static_cast<int32_t>(expanded.mWidth);
    const auto height = static_cast<int32_t>(expanded.mHeight);
    const FramePoint outOrigin{static_cast<int32_t>(expanded.mOriginX), static_cast<int32_t>(expanded.mOriginY)};
    const FXRect bounds = BoundsOf(inOutDestination);
    if (canRender && bounds.width == width && bounds.height == height && OriginOf(inOutDestination) == outOrigin)
    {
        if (eightBitOnly && mayExpand)
            ClearWorld(outputWorld.Get());
    }
    else if (canRender)
    {
        outputWorld.Release();
        FrameRef replacement;
        const bool fieldFrame = inField != kFXFieldMode_WholeFrame;
        int32_t created = 0;
        if (renderGPU && MF::IsGPUAccelerationAvailable())
        {
            const InterfaceRef<VF::ICompletionEventVideoFrame> device(inOutDestination);
            created = VF::CreateGPUVideoFrame(replacement, device ? device->GetGPUDevice() : VF::GPUDevice{0},
                                              inOutDestination->GetPixelFormat(), width, height,
                                              inOutDestination->GetPixelAspectRatio(), fieldType, outOrigin,
                                              inOutDestination->GetColorSpace(), 0, 0, 0, nullptr, nullptr, false);
        }
        else
        {
            created = VF::CreateVideoFrame(replacement, inOutDestination->GetPixelFormat(), width, height,
                                           inOutDestination->GetPixelAspectRatio(), inOutDestination->GetColorSpace(),
                                           fieldFrame, fieldFrame);
        }
        if (created < 0 || !replacement)
        {
            result = created < 0 ? created : kResult_CannotMakeFrame;
            canRender = false;
        }
        else
        {
            replacement->SetFieldType(fieldType);
            replacement->SetOrigin(outOrigin);
            inOutDestination = CopySourceToDestination(inOutDestination, replacement, inField, renderGPU);
            // On the GPU the world is made over the new frame just before the render.
            bool made = renderGPU;
            if (!renderGPU && eightBitOnly)
            {
                made = outputWorld.MakeEightBit(inOutDestination);
                if (made)
                    ClearWorld(outputWorld.Get());
            }
            else if (!renderGPU)
            {
                made = outputWorld.MakeOver(inOutDestination, singleField, fieldType, inField);
            }
            if (!made)
            {
                result = kResult_CannotMakeFrame;
                canRender = false;
            }
        }
    }

    if (canRender)
    {
        const FXRect finalBounds = BoundsOf(inOutDestination);
        const FXRect expandedRect{finalBounds.x, finalBounds.y, width, height};
        SetupInDataForRender(inSource, inOutDestination, inputLayer, outputWorld.Get(), &outData, gpuPhase, nullptr,
                             &expandedRect, &outOrigin);
        mRenderState.SetWidth(finalBounds.width);
        mRenderState.SetHeight(finalBounds.height);
        mRenderState.SetPixelAspectRatio(inOutDestination->GetPixelAspectRatio());
        PushRenderState();

        if (renderGPU)
        {
            result = RenderOnGPU(inOutDestination, outData, names.mTitle, names.mMatchName);
        }
        else if (CallFXFilter(KX_Cmd_RENDER, mInData.GetInData(), &outData, params.Get(), outputWorld.Get(), nullptr,
                              false) != KX_Err_NONE)
        {
            result = kResult_CommandFailed;
            outputWorld.Release();
        }
        else if (eightBitOnly)
        {
            if (!CopyEightBitWorldToFrame(outputWorld.Get(), inOutDestination, inField))
                result = kResult_CannotMakeFrame;
            // A plug-in that composites onto the background draws into its world; the frame must see it.
            if (backgroundWorld.IsBound() && mEffectReference.WasBackgroundFrameUsed())
                CopyEightBitWorldToFrame(backgroundWorld.Get(), inBackground, inField);
        }
    }

    const KX_Err setdown =
        CallFXFilter(KX_Cmd_FRAME_SETDOWN, mInData.GetInData(), &outData, params.Get(), nullptr, nullptr, false);
    // The plug-in has freed its frame data; a later command must not see the stale handle.
    mInData.SetFrameData(nullptr);
    if (setdown != KX_Err_NONE && result >= 0)
        result = kResult_CommandFailed;

    if (inUseBackground && inBackground && mEffectReference.WasBackgroundFrameUsed())
        inOutDestination = inBackground; // the plug-in rendered into the background's pixels
    return result;
}

} // namespace ML
