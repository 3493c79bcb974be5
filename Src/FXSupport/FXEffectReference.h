#pragma once
// The context block of one effect plug-in instance. Its address is the effect reference of the in-data record:
// the plug-in passes it back to every host function, and from it the host finds the clip or track item the
// effect sits on, its sequence, module, parameters, render state and time, the rectangles of coordinate
// conversions, the instance IDs and the opaque data shared between instances.
//
// One lives in every instance and every module; event code makes short-lived copies. The owner serialises
// access; only the two pending bytes are set from other threads.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Plugin/PluginBase.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Project/VideoFilterForward.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/RelativeTransformData.h"
#include "Src/Effect/UnsetTime.h"
#include "Src/FXSupport/FXEffectModule.h"
#include "Src/FXSupport/FXInstanceData.h"
#include "Src/FXSupport/VideoFilterUpdateUI.h"

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <memory>
#include <vector>

namespace BE {
struct IClip;
struct IClipTrackItem;
struct IExecutor;
struct IVideoClip;
} // namespace BE

namespace ML {

class FXParameterList;
class FXSmartRenderExtras;
class MultiCompoundAction;

/// A rectangle as origin and size.
struct FXRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend constexpr bool operator==(const FXRect&, const FXRect&) = default;
};

/// The abort and progress functions a block carries; neither ever stops the plug-in. Never throw.
KX_Err FX40CB_abort(KX_ProgressInfo inEffectRef);
KX_Err FX40CB_progress(KX_ProgressInfo inEffectRef);

class FXEffectReference
{
public:
    /// The field setting a block starts with: no render has set one.
    static constexpr uint32_t kRenderFieldSetting_Unset = 3;
    /// The background transfer mode while no background frame is set.
    static constexpr int32_t kTransferMode_None = -1;

    FXEffectReference();
    /// Copies share the source's instance IDs and opaque data slot; their pending bytes start clear.
    FXEffectReference(const FXEffectReference& inOther);
    FXEffectReference& operator=(const FXEffectReference& inOther);
    ~FXEffectReference();

    /// Whether the pointer a plug-in passed is a live block: both markers hold their values. A null pointer
    /// breaks the input contract (throws), so that the caller's guard reports it. Every host function that takes
    /// an effect reference asks this first and answers KX_Err_BAD_ARGUMENT on false. [any thread]
    static bool IsValidEffectRef(const void* inEffectRef);
    /// The block behind a reference that passed IsValidEffectRef.
    static FXEffectReference& FromProgressInfo(KX_ProgressInfo inEffectRef)
    {
        return *reinterpret_cast<FXEffectReference*>(inEffectRef);
    }
    /// What a plug-in receives as its effect reference.
    KX_ProgressInfo AsProgressInfo() { return reinterpret_cast<KX_ProgressInfo>(this); }

    /// Holds the context of one plug-in call on the block the in-data points to, which may be null: the module
    /// and the clip's effective in point are set for the call and put back when it ends. Layers that the plug-in
    /// checked out during the call and did not check in (it failed, threw or faulted first) are released then.
    class CallScope
    {
    public:
        CallScope(FXEffectReference* inEffectRef, FXEffectModuleRef inModule);
        ~CallScope();
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

        /// Notes a layer checked out during the innermost call on this thread; nothing outside a call.
        /// [the calling thread]
        static void NoteCheckout(const KX_LayerDef& inLayer);
        /// Forgets the checkout of a layer that the plug-in checks in. [the calling thread]
        static void NoteCheckin(const KX_LayerDef& inLayer);

    private:
        struct Checkout
        {
            KX_LayerDef mLayer;
            /// The frame checked out, so that a binding released early and made again for another frame stays.
            zumcore::classref::InterfaceRef<MF::IVideoFrame> mFrame;
        };
        void ReleaseCheckouts() noexcept;

        FXEffectReference* mEffectRef;
        CallScope* mOuter;
        std::vector<Checkout> mCheckouts;
    };

    // Context of one plug-in call; only the command path sets it, through CallScope.
    void SetModule(FXEffectModuleRef inModule);
    /// 0 on a master clip, the effective in point of a clip track item; unchanged for any other owner.
    void UpdateClipInPoint();
    void ResetClipInPoint();

    // Owner and sequence, held weakly.
    void SetMasterClip(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip);
    void SetTrackItem(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
    /// Empty when the owner is gone or of the other kind.
    zumcore::classref::InterfaceRef<BE::IMasterClip> GetMasterClip() const;
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTrackItem() const;
    zumcore::classref::InterfaceRef<BE::IClipTrackItem> GetClipTrackItem() const;
    void SetSequence(const zumcore::classref::InterfaceRef<BE::ISequence>& inSequence, int32_t inTimelineID);
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() const;
    int32_t GetContainingTimelineID() const { return mState.mContainingTimelineID; }
    /// The master clip the effect is on, else the sequence of its track item; empty when neither exists.
    zumcore::classref::InterfaceRef<BE::IExecutor> GetMasterClipOrSequence() const;
    /// The ID of the video track the owner sits on; 0 without a sequence or such a track.
    int32_t GetTrackID() const;
    void SetTransformTrackItem(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTransformTrackItem() const;
    /// Whether the item is one of the video items of its own sequence. Takes the project's read lock. [any thread]
    static bool HasVideoTrackItemGroup(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);
    /// The first item that nests the owner's sequence, is one of its own sequence's video items and plays a
    /// sequence of that flavor; empty when none does. Takes the project's read lock. [any thread]
    zumcore::classref::InterfaceRef<BE::IClipTrackItem>
    FindNestedSequenceTrackItems(const zumcore::utility::ImmutableString& inFlavor) const;
    /// Whether the first item that nests the owner's sequence plays a sequence of that flavor; false when the
    /// owner is no track item or nothing nests its sequence. Takes the project's read lock. [any thread]
    bool IsFirstNestingTrackItemOfFlavor(const zumcore::utility::ImmutableString& inFlavor) const;

    // Module.
    /// The module of the current call, else the loaded module with the block's module ID (empty when none).
    FXEffectModuleRef GetModule() const;
    int32_t GetModuleID() const { return mState.mModuleID; }
    void SetModuleID(int32_t inModuleID) { mState.mModuleID = inModuleID; }
    /// Whether the effect is the mosaic effect, asked of the module once; the answer stays.
    bool IsMosaicEffect();

    // Parameters.
    boost::shared_ptr<FXParameterList> GetParameterList() const { return mState.mParameterList; }
    void SetParameterList(boost::shared_ptr<FXParameterList> inList) { mState.mParameterList = std::move(inList); }
    /// Keeps one update-UI record per parameter: rebuilt with clear marks when the count changes, otherwise
    /// repointed with the marks kept.
    void SetComponentParams(const BE::ComponentParamVector& inParams);
    const BE::ComponentParamVector* GetComponentParams() const { return &mState.mComponentParams; }
    /// Empty when the index is out of range.
    zumcore::classref::InterfaceRef<BE::IComponentParam> GetComponentParam(uint32_t inIndex) const;
    std::vector<VideoFilterUpdateUI>* GetUpdateUIList() { return &mState.mUpdateUIList; }
    MultiCompoundAction* GetCompoundAction() const { return mState.mCompoundAction; }
    /// Not owned; the caller sets null again after the call.
    void SetCompoundAction(MultiCompoundAction* inActions) { mState.mCompoundAction = inActions; }

    // Clip timing.
    double GetClipSpeed() const { return mState.mClipSpeed; }
    void SetClipSpeed(double inSpeed) { mState.mClipSpeed = inSpeed; }
    bool GetIgnoreClipInPoint() const { return mState.mIgnoreClipInPoint != 0; }
    void SetIgnoreClipInPoint(bool inIgnore) { mState.mIgnoreClipInPoint = inIgnore ? 1 : 0; }
    /// outTime = inTime plus the effective in point of the current call (nothing outside a call, or with the
    /// ignore flag set).
    void ApplyClipInPoint(zummediatypes::TickTime inTime, zummediatypes::TickTime& outTime) const;
    zummediatypes::TickTime GetCurrentTime() const { return mState.mCurrentTime; }
    zummediatypes::TickTime GetTimeOffset() const { return mState.mTimeOffset; }
    void SetCurrentTime(zummediatypes::TickTime inTime, zummediatypes::TickTime inOffset)
    {
        mState.mCurrentTime = inTime;
        mState.mTimeOffset = inOffset;
    }
    zummediatypes::FrameRate GetFrameDuration() const { return mState.mFrameDuration; }
    void SetFrameDuration(zummediatypes::FrameRate inDuration) { mState.mFrameDuration = inDuration; }
    uint32_t GetRenderFieldSetting() const { return mState.mRenderFieldSetting; }
    void SetRenderFieldSetting(uint32_t inSetting) { mState.mRenderFieldSetting = inSetting; }

    // Geometry.
    FXRect GetLayerRect() const { return mState.mLayerRect; }
    void SetLayerRect(const FXRect& inRect) { mState.mLayerRect = inRect; }
    FXRect GetFrameRect() const { return mState.mFrameRect; }
    void SetFrameRect(const FXRect& inRect) { mState.mFrameRect = inRect; }
    void SetDisplayAreaRect(const FXRect& inRect) { mState.mDisplayAreaRect = inRect; }
    zummediatypes::PixelAspectRatio GetLayerPixelAspectRatio() const { return mState.mLayerPixelAspectRatio; }
    void SetLayerPixelAspectRatio(const zummediatypes::PixelAspectRatio& inRatio)
    {
        mState.mLayerPixelAspectRatio = inRatio;
    }
    /// The ratio of the owner's video, else the stored layer ratio.
    zummediatypes::PixelAspectRatio GetPixelAspectRatio() const;
    /// The bounds of the owner's media, fitted into the layer rectangle as the clip's fitting mode asks.
    FXRect GetLayerBounds() const;

    // The current render.
    FXRenderState GetRenderState() const { return mState.mRenderState; }
    void SetRenderState(const FXRenderState& inState) { mState.mRenderState = inState; }
    const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& GetRenderReference() const
    {
        return mState.mRenderReference;
    }
    void SetRenderReference(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inRef)
    {
        mState.mRenderReference = std::move(inRef);
    }
    const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& GetGPURenderReference() const
    {
        return mState.mGPURenderReference;
    }
    void SetGPURenderReference(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inRef)
    {
        mState.mGPURenderReference = std::move(inRef);
    }
    const zumcore::classref::InterfaceRef<MF::IVideoFrame>& GetGPUFrameReference() const
    {
        return mState.mGPUFrameReference;
    }
    void SetGPUFrameReference(zumcore::classref::InterfaceRef<MF::IVideoFrame> inFrame)
    {
        mState.mGPUFrameReference = std::move(inFrame);
    }
    const zumcore::classref::InterfaceRef<BE::IVideoClip>& GetVideoClip() const { return mState.mVideoClip; }
    void SetVideoClip(zumcore::classref::InterfaceRef<BE::IVideoClip> inClip) { mState.mVideoClip = std::move(inClip); }
    FXSmartRenderExtras* GetSmartRenderExtras() const { return mState.mSmartRenderExtras; }
    /// Not owned; set for the duration of a smart pre-render or render.
    void SetSmartRenderExtras(FXSmartRenderExtras* inExtras) { mState.mSmartRenderExtras = inExtras; }
    /// Hands the background frame out, which marks it used.
    KX_LayerDef* GetBackgroundFrame();
    void SetBackgroundFrame(KX_LayerDef* inFrame, int32_t inTransferMode);
    int32_t GetBackgroundTransferMode() const { return mState.mBackgroundTransferMode; }
    bool WasBackgroundFrameUsed() const { return mState.mBackgroundFrameUsed != 0; }
    zumcore::utility::ImmutableString GetStreamLabel() const { return mState.mStreamLabel; }
    void SetStreamLabel(const zumcore::utility::ImmutableString& inLabel) { mState.mStreamLabel = inLabel; }

    // Instance IDs and shared data.
    /// The ID inside the filter instance ID; 0 when none is set.
    int32_t GetFilterInstanceID() const;
    int32_t GetCallbackInstanceID() const;
    void SetFilterInstanceID(boost::shared_ptr<InstanceID> inID) { mState.mFilterInstanceID = std::move(inID); }
    void SetCallbackInstanceID(boost::shared_ptr<InstanceID> inID) { mState.mCallbackInstanceID = std::move(inID); }
    boost::shared_ptr<OpaqueEffectData> GetOpaqueEffectData() const { return mState.mOpaqueEffectData; }
    /// A new, empty slot of its own, for a block that must not share its source's.
    void ResetOpaqueEffectData();

    // Graphics layers and transforms.
    uint32_t GetGraphicsLayerIndex() const { return mState.mGraphicsLayerIndex; }
    void SetGraphicsLayerIndex(uint32_t inIndex) { mState.mGraphicsLayerIndex = inIndex; }
    uint32_t GetGraphicAnimationValue() const { return mState.mGraphicAnimationValue; }
    void SetGraphicAnimationValue(uint32_t inValue) { mState.mGraphicAnimationValue = inValue; }
    const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& GetGraphicsTransform() const
    {
        return mState.mGraphicsTransform;
    }
    void SetGraphicsTransform(zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inTransform)
    {
        mState.mGraphicsTransform = std::move(inTransform);
    }
    void SetRelativeTransformHandler(std::shared_ptr<RelativeTransformHandler> inHandler)
    {
        mState.mRelativeTransformHandler = std::move(inHandler);
    }
    void ClearRelativeTransformHandler() { mState.mRelativeTransformHandler.reset(); }
    /// Calls the handler with the record; nothing when none, or an empty one, is set.
    void ApplyRelativeTransform(const RelativeTransformData& inData) const;

    // Flags.
    bool GetSequenceDataNeedsSerialization() const { return mState.mSequenceDataNeedsSerialization != 0; }
    void SetSequenceDataNeedsSerialization(bool inNeeds) { mState.mSequenceDataNeedsSerialization = inNeeds ? 1 : 0; }
    bool IsUpdatingParamsUI() const { return mState.mUpdatingParamsUI != 0; }
    /// The instance saves, sets and restores the byte around its parameter-UI update.
    uint8_t* GetUpdatingParamsUIFlag() { return &mState.mUpdatingParamsUI; }
    /// Asks for the plug-in's parameter controls to be refreshed. [any thread]
    void SetUpdateParamsUIPending() { mUpdateParamsUIPending.exchange(1); }
    /// Whether a refresh was asked for, clearing the request. [any thread]
    bool TestAndClearUpdateParamsUIPending() { return mUpdateParamsUIPending.exchange(0) != 0; }
    /// Stores the progress state of background work; true when it changed. [any thread]
    bool SetBackgroundProgressState(uint8_t inState) { return mBackgroundProgressState.exchange(inState) != inState; }
    uint8_t GetBackgroundProgressState() const { return mBackgroundProgressState.load(); }

private:
    // The fixed start of the block: a reserved word, the two functions and the first marker.
    struct Head
    {
        uintptr_t mReserved = 0;
        KX_Err (*mAbort)(KX_ProgressInfo) = FX40CB_abort;
        KX_Err (*mProgress)(KX_ProgressInfo) = FX40CB_progress;
        uint32_t mFirstMarker;
    };

    // Everything a copy takes over as it is.
    struct State
    {
        FXRect mDisplayAreaRect;
        FXRect mFrameRect;
        FXRect mLayerRect;
        zummediatypes::PixelAspectRatio mLayerPixelAspectRatio;
        zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> mRenderReference;
        zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> mGPURenderReference;
        int32_t mModuleID = 0;
        KX_LayerDef* mBackgroundFrame = nullptr;
        int32_t mBackgroundTransferMode = kTransferMode_None;
        uint8_t mBackgroundFrameUsed = 0;
        BE::ComponentParamVector mComponentParams;
        std::weak_ptr<zumcore::classref::UnknownBase> mSequence;
        int32_t mContainingTimelineID = 0;
        FXRenderState mRenderState;
        zummediatypes::TickTime mCurrentTime;
        std::weak_ptr<zumcore::classref::UnknownBase> mOwner;
        std::vector<VideoFilterUpdateUI> mUpdateUIList;
        FXEffectModuleRef mModule;
        zummediatypes::TickTime mClipEffectiveInPoint = kTime_Unset;
        uint32_t mRenderFieldSetting = kRenderFieldSetting_Unset;
        zummediatypes::TickTime mTimeOffset;
        zumcore::classref::InterfaceRef<BE::IVideoClip> mVideoClip;
        zummediatypes::FrameRate mFrameDuration;
        double mClipSpeed = 1.0;
        boost::shared_ptr<InstanceID> mCallbackInstanceID;
        boost::shared_ptr<InstanceID> mFilterInstanceID;
        uint8_t mMosaicCheckDone = 0;
        uint8_t mIsMosaicEffect = 0;
        boost::shared_ptr<FXParameterList> mParameterList;
        uint32_t mSecondMarker;
        uint8_t mIgnoreClipInPoint = 0;
        MultiCompoundAction* mCompoundAction = nullptr;
        boost::shared_ptr<OpaqueEffectData> mOpaqueEffectData;
        uint8_t mUpdatingParamsUI = 0;
        zumcore::utility::ImmutableString mStreamLabel;
        zumcore::classref::InterfaceRef<MF::IVideoFrame> mGPUFrameReference;
        uint8_t mSequenceDataNeedsSerialization = 0;
        uint32_t mGraphicsLayerIndex = 0;
        zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> mGraphicsTransform;
        std::weak_ptr<zumcore::classref::UnknownBase> mTransformTrackItem;
        uint32_t mGraphicAnimationValue = 0;
        FXSmartRenderExtras* mSmartRenderExtras = nullptr;
        std::shared_ptr<RelativeTransformHandler> mRelativeTransformHandler;
    };

    Head mHead;
    State mState;
    std::atomic<uint8_t> mUpdateParamsUIPending{0};
    std::atomic<uint8_t> mBackgroundProgressState{0};
};

/// The effect instance behind the reference, through its callback instance ID; empty when it is gone or the
/// object registered under the ID is no effect instance. [any thread]
zumcore::classref::InterfaceRef<FXVideoFilter> FindEffectInstance(const FXEffectReference& inEffect);

/// The effective in point of a clip track item: its clip's in point, earlier by as much as an item reaching over
/// its head starts before it. A null item breaks the input contract.
zummediatypes::TickTime
CalculateClipEffectiveInPoint(const zumcore::classref::InterfaceRef<BE::IClipTrackItem>& inItem);
/// The effective out point: its clip's out point, later by as much as an item reaching over its tail ends after
/// it.
zummediatypes::TickTime
CalculateClipEffectiveOutPoint(const zumcore::classref::InterfaceRef<BE::IClipTrackItem>& inItem);

/// How a clip's frame is fitted into a layer of another size.
enum FXFrameFitting : int32_t
{
    kFXFrameFitting_None = 0,
    kFXFrameFitting_Fit = 1,  ///< one scale, the smaller, so that the whole frame shows
    kFXFrameFitting_Fill = 2, ///< one scale, the larger, so that the layer is covered
    // any other value stretches each axis on its own
};

/// The clip's bounds scaled into the layer rectangle as inFitting asks, with each ratio's pixels; the bounds as
/// they are for no fitting or when a size or ratio is zero. A size that rounds to 0 becomes 1.
FXRect FitClipBoundsToLayer(const FXRect& inClipBounds, int32_t inFitting, const FXRect& inLayerRect,
                            const zummediatypes::PixelAspectRatio& inLayerRatio,
                            const zummediatypes::PixelAspectRatio& inClipRatio);

/// The master clip's video clip; empty when it has no video.
zumcore::classref::InterfaceRef<BE::IVideoClip>
GetVideoClip(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip);
/// The frame duration of its video; 1001/30000 s for an empty reference.
zummediatypes::FrameRate GetMasterClipFrameRate(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip);
/// The frame bounds of its video as origin and size; all zero without video.
FXRect GetMasterClipVideoBounds(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip);
/// The pixel aspect ratio of its video; square without video.
zummediatypes::PixelAspectRatio
GetMasterClipPixelAspectRatio(const zumcore::classref::InterfaceRef<BE::IMasterClip>& inMasterClip);

} // namespace ML
