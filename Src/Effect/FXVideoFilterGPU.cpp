// The GPU renderer's way into the plug-in: a pre-render in which the plug-in states the size it will produce and
// registers the layers it needs, and the render, in which it checks those layers out. Both run on the instance
// itself under its lock, and tell the command sequence their phase through the render state.

#include "Platform/Frames/VideoFrame.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXVideoFilterModule.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

namespace {

constexpr int32_t kMinGPUBitDepth = 16;

/// Formats the GPU path takes: at least 16 bits a channel, in floating point.
bool IsGPUSourceFormat(zummediatypes::PixelFormat inFormat)
{
    return GetPixelFormatBitDepth(inFormat) >= kMinGPUBitDepth &&
           (inFormat.GetTraits() & zummediatypes::kPixelTraits_Float) != 0;
}

/// Holds one GPU phase flag of the instance's render state set, and clears it on every way out, in the
/// instance's state and in the copy its effect reference keeps: a checkout after the call must not reach the
/// renderer's callback of a render that is over.
class GPUPhase
{
public:
    using Setter = void (FXRenderState::*)(bool);

    GPUPhase(FXRenderState& ioState, FXEffectReference& ioReference, Setter inSetter)
        : mState(ioState), mReference(ioReference), mSetter(inSetter)
    {
        (mState.*mSetter)(true);
    }
    ~GPUPhase()
    {
        (mState.*mSetter)(false);
        FXRenderState published = mReference.GetRenderState();
        (published.*mSetter)(false);
        mReference.SetRenderState(published);
    }
    GPUPhase(const GPUPhase&) = delete;
    GPUPhase& operator=(const GPUPhase&) = delete;

private:
    FXRenderState& mState;
    FXEffectReference& mReference;
    Setter mSetter;
};

} // namespace

int32_t FXVideoFilter::PreRenderGPU(const zummediatypes::TickTime& inParamTime,
                                    const zummediatypes::TickTime& inPluginTime, zummediatypes::FrameRate inFrameRate,
                                    FrameRef inSource, BE::FilterRenderParameters& inRenderParameters,
                                    const BE::ComponentParamVector& inParams, FXGPUFrameRequestCallback inFrameRequest,
                                    FrameRef& outFrame, bool& outGPURenderPossible)
{
    if (!inSource)
        return kResult_NoSourceFrame;
    if (!IsGPUSourceFormat(inSource->GetPixelFormat()))
        return kResult_UnsupportedGPUFormat;

    zumcore::threads::ScopedLock lock(mInstanceMutex, "FXVideoFilter::PreRenderGPU");
    // The callback stays after the call; only the phase flag says whether it may be used.
    mRenderState.SetGPUFrameRequestCallback(inFrameRequest);
    GPUPhase phase(mRenderState, mEffectReference, &FXRenderState::SetInPreRenderGPU);
    uint16_t flags = 0;
    const int32_t result = RenderFilterInternal(inParamTime, inPluginTime, inFrameRate, 0, 0, inSource, FrameRef(), {},
                                                {}, inRenderParameters, inParams, outFrame, &flags);
    if (result >= 0)
        outGPURenderPossible = (flags & KX_PreRenderFlag_GPU_RENDER_POSSIBLE) != 0;
    return result;
}

int32_t FXVideoFilter::DoRenderGPU(const zummediatypes::TickTime& inParamTime,
                                   const zummediatypes::TickTime& inPluginTime, zummediatypes::FrameRate inFrameRate,
                                   int64_t inPosition, int64_t inDuration, FrameRef inSource, FrameRef inBackground,
                                   BE::FilterRenderParameters& inRenderParameters,
                                   const BE::ComponentParamVector& inParams, FXGPURenderCallback inRender,
                                   FrameRef& ioFrame)
{
    // Without a source there is no format to test, and nothing to render.
    if (!inSource)
        return kResult_NoSourceFrame;
    if (!IsGPUSourceFormat(inSource->GetPixelFormat()))
        return kResult_UnsupportedGPUFormat;

    const BE::ScopedReadLock projectLock;
    zumcore::threads::ScopedLock lock(mInstanceMutex, "FXVideoFilter::DoRenderGPU");
    mRenderState.SetGPURenderCallback(inRender);
    GPUPhase phase(mRenderState, mEffectReference, &FXRenderState::SetInRenderGPU);
    uint16_t flags = 0;
    return RenderFilterInternal(inParamTime, inPluginTime, inFrameRate, inPosition, inDuration, inSource, inBackground,
                                {}, {}, inRenderParameters, inParams, ioFrame, &flags);
}

bool FXVideoFilter::UsesWideTimeInput()
{
    return mModule && (mModule->GetOutFlags() & KX_OutFlag_WIDE_TIME_INPUT) != 0;
}

} // namespace ML
