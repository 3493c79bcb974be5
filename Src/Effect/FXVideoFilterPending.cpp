// Stand-ins for the operations that arrive with the render path and the on-monitor interaction code. Each
// does the least that keeps an instance sound: renders fail, clones are never made, time queries answer for an
// effect at the start of its clip. The files of those parts replace this one whole.

#include "Src/Effect/FXVideoFilter.h"

#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectUtils.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <mutex>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::threads::ScopedLock;

namespace {

constexpr int32_t kResult_GeneralFailure = static_cast<int32_t>(0xA00F0001u);
/// 30000/1001 frames a second.
constexpr zummediatypes::FrameRate kDefaultSourceTimebase{8475667200};
constexpr FXRect kDefaultSourceRect{0, 0, 2000, 2000};

/// Guards the render-reference holders of every instance and its clones.
zumcore::threads::RecursiveMutex& RenderReferenceMutex()
{
    static zumcore::threads::RecursiveMutex sMutex;
    return sMutex;
}

InterfaceRef<SubTreeRender> ReadHolder(const SubTreeRenderHolder& inHolder)
{
    ScopedLock lock(RenderReferenceMutex());
    return inHolder ? *inHolder : InterfaceRef<SubTreeRender>();
}

FXRect ToFXRect(const zumcore::geom::RectT<int32_t>& inRect)
{
    return FXRect{inRect.left, inRect.top, inRect.right - inRect.left, inRect.bottom - inRect.top};
}

} // namespace

int32_t FXVideoFilter::RenderFilter(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                                    const zummediatypes::FrameRate&, int64_t, int64_t, InterfaceRef<MF::IVideoFrame>,
                                    InterfaceRef<MF::IVideoFrame>, InterfaceRef<zumcore::classref::UnknownBase>,
                                    InterfaceRef<zumcore::classref::UnknownBase>, const BE::FilterRenderParameters&,
                                    const BE::ComponentParamVector&, InterfaceRef<MF::IVideoFrame>&)
{
    return kResult_GeneralFailure;
}

int32_t FXVideoFilter::RenderFilterInternal(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                                            const zummediatypes::FrameRate&, int64_t, int64_t,
                                            const InterfaceRef<MF::IVideoFrame>&, const InterfaceRef<MF::IVideoFrame>&,
                                            InterfaceRef<zumcore::classref::UnknownBase>,
                                            InterfaceRef<zumcore::classref::UnknownBase>,
                                            const BE::FilterRenderParameters&, const BE::ComponentParamVector&,
                                            InterfaceRef<MF::IVideoFrame>&, uint16_t*)
{
    return kResult_GeneralFailure;
}

void FXVideoFilter::PushRenderState()
{
    ZUM_CONTRACT(mRenderState.GetWidth() > 0 && mRenderState.GetHeight() > 0);
    ZUM_CONTRACT(mRenderState.GetFieldType() != zummediatypes::kFieldType_Invalid &&
                 mRenderState.GetFieldType() != zummediatypes::kFieldType_Unknown);
    mEffectReference.SetRenderState(mRenderState);
}

InterfaceRef<FXVideoFilter> FXVideoFilter::RetrieveOrCreateClone()
{
    return {};
}

void FXVideoFilter::ReturnClone(InterfaceRef<FXVideoFilter>) {}

void FXVideoFilter::ClearAllClones()
{
    if (DoNotCloneSequenceDataForRender())
        return;
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::ClearAllClones");
    mFreeClones.clear();
    mClonesInUse.clear();
}

InterfaceRef<BE::IVideoFilter> FXVideoFilter::Clone()
{
    return {};
}

InterfaceRef<FXVideoFilter> FXVideoFilter::InternalClone(bool)
{
    return {};
}

zummediatypes::TickTime FXVideoFilter::CalculateMediaTime(const FXEffectReference&,
                                                          const zummediatypes::TickTime& inTime)
{
    return inTime;
}

zummediatypes::TickTime FXVideoFilter::CalculateFilterTime(const zummediatypes::TickTime& inTime)
{
    return inTime;
}

zummediatypes::TickTime FXVideoFilter::CalculateEffectTime(const zummediatypes::TickTime& inTime, bool)
{
    return inTime;
}

double FXVideoFilter::CalculateClipSpeed()
{
    return 1.0;
}

int64_t FXVideoFilter::CalculateClipDuration()
{
    return 0;
}

FXRect FXVideoFilter::CalculateLayerRect(const FXEffectReference& inEffectRef, const FXRenderState&)
{
    FXRect rect = inEffectRef.GetLayerBounds();
    rect.x = 0;
    rect.y = 0;
    return rect;
}

FXRect FXVideoFilter::CalculateLayerRect()
{
    ScopedLock lock(mInstanceMutex);
    return CalculateLayerRect(mEffectReference, mRenderState);
}

zummediatypes::FrameRate FXVideoFilter::GetSourceTimebase()
{
    if (const auto masterClip = mEffectReference.GetMasterClip())
        return GetMasterClipFrameRate(masterClip);
    if (const auto sequence = mEffectReference.GetSequence())
        return sequence->GetFrameRate();
    return kDefaultSourceTimebase;
}

zummediatypes::PixelAspectRatio FXVideoFilter::GetSourcePixelAspectRatio()
{
    if (const auto masterClip = mEffectReference.GetMasterClip())
        return GetMasterClipPixelAspectRatio(masterClip);
    if (const auto sequence = mEffectReference.GetSequence())
        return sequence->GetPixelAspectRatio();
    return {};
}

FXRect FXVideoFilter::GetSourceRect()
{
    if (const auto masterClip = mEffectReference.GetMasterClip())
    {
        const FXRect bounds = GetMasterClipVideoBounds(masterClip);
        if (bounds.width >= 1 && bounds.height >= 1)
            return bounds;
    }
    if (const auto sequence = mEffectReference.GetSequence())
        return ToFXRect(sequence->GetFrameRect());
    return kDefaultSourceRect;
}

InterfaceRef<BE::IClip> FXVideoFilter::GetVideoClip()
{
    if (const auto masterClip = mEffectReference.GetMasterClip())
        return InterfaceRef<BE::IClip>(ML::GetVideoClip(masterClip));
    return BE::TrackItemUtils::GetClip(mEffectReference.GetTrackItem());
}

InterfaceRef<SubTreeRender> FXVideoFilter::GetStreamRenderReference()
{
    return ReadHolder(mStreamRenderReference);
}

InterfaceRef<SubTreeRender> FXVideoFilter::GetOtherRenderReference()
{
    return ReadHolder(mOtherRenderReference);
}

bool FXVideoFilter::EffectHasOpaqueData()
{
    const boost::shared_ptr<OpaqueEffectData> data = mEffectReference.GetOpaqueEffectData();
    return data && data->IsSet();
}

void FXVideoFilter::CreateRenderFrame(const zummediatypes::TickTime&, bool) {}

int32_t FXVideoFilter::DoRender(const zummediatypes::TickTime&, const zummediatypes::TickTime&, int64_t, int64_t,
                                const InterfaceRef<MF::IVideoFrame>&, const InterfaceRef<MF::IVideoFrame>&,
                                InterfaceRef<MF::IVideoFrame>&, int32_t, bool, bool, const BE::ComponentParamVector&,
                                bool, InterfaceRef<BE::IAction>&, uint8_t*, uint16_t*)
{
    return kResult_GeneralFailure;
}

void FXVideoFilter::SetupInDataForRender(const InterfaceRef<MF::IVideoFrame>&, const InterfaceRef<MF::IVideoFrame>&,
                                         KX_LayerDef*, KX_LayerDef*, KX_OutData*, bool, FXRect*, const FXRect*,
                                         const zumcore::geom::PointT<int32_t>*)
{}

InterfaceRef<MF::IVideoFrame> FXVideoFilter::CopySourceToDestination(const InterfaceRef<MF::IVideoFrame>&,
                                                                     const InterfaceRef<MF::IVideoFrame>& inNewFrame,
                                                                     int32_t, bool)
{
    return inNewFrame;
}

void FXVideoFilter::UpdateUI() {}

void FXVideoFilter::CallUserChangedParam(int32_t, KX_ParamDef**, const zummediatypes::TickTime&) {}

int32_t GetPixelFormatBitDepth(zummediatypes::PixelFormat)
{
    return 0;
}

} // namespace ML
