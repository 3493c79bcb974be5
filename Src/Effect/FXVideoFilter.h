#pragma once
// One instance of an effect plug-in on one clip of the project: a track item of a sequence, or a master clip.
// It owns everything the plug-in sees of "its" instance (the in-data record, the effect reference, the
// sequence data and its own copy of the parameter definitions), and every command to the plug-in for this
// instance passes through it.
//
// The class is spread over files by concern: creation and lookup (FXVideoFilter.cpp), the command path
// (FXVideoFilterCommand.cpp), sequence data (FXVideoFilterSequenceData.cpp), attachment to the project and the
// idle event (FXVideoFilterAttach.cpp), the project's filter interface (FXVideoFilterInterface.cpp), parameter
// queries (FXVideoFilterParams.cpp), the render path with its clones and time queries, and the on-screen
// events (FXVideoFilterEvents.cpp), parameter user-interface updates (FXVideoFilterParamsUI.cpp), point
// handles with the view transforms (FXVideoFilterPoints.cpp) and the instance as a transition
// (FXVideoFilterTransition.cpp). The built-in handles are FXHandles.
//
// Lock order: a project lock, then mInstanceMutex, then leaf mutexes. mSequenceDataMutex is never held
// together with mInstanceMutex.

#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectInData.h"
#include "API/Inc/Plugin/EffectParams.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"
#include "Platform/Core/Message.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/PluginDependency.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/Project/VideoTransition.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/IFXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/Effect/VideoFilterBase.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/FXInstanceData.h"
#include "Src/Interaction/FXHandles.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zumcore::threads {
class QueueOnlyOnce;
} // namespace zumcore::threads

namespace BE {
struct IClip;
} // namespace BE

namespace ML {

class CheckedOutParams;

class FXVideoFilterModule;
class SubTreeRender;
class TimelineSuiteObject;

/// Asks the user interface to redraw what it shows of an effect instance; posted to the instance's station
/// when the plug-in asks for a refresh. Carries nothing but its type.
class FXFilterRefreshUIMessage : public zumcore::messaging::MessageImpl<FXFilterRefreshUIMessage>
{};

/// A render reference of the renderer, held in a holder that an instance shares with its clones, so that each
/// sees the latest render's reference. Guarded by one process-wide mutex.
using SubTreeRenderHolder = boost::shared_ptr<zumcore::classref::InterfaceRef<SubTreeRender>>;

/// The instance's class, as the class factory knows it.
inline constexpr const char* kFXVideoFilterClassID = "kFXVideoFilterClassID";

class FXVideoFilter : public VideoFilter,
                      public IFXVideoFilter,
                      public IFXVideoFilterGPU,
                      public BE::Utils::PluginDependencyRegistry,
                      public IVideoFilterBackgroundProgress,
                      public BE::IVideoSourcePrefsDataManipulator,
                      public BE::ITransition,
                      public BE::IVideoTransition,
                      public BE::IFXVideoTransition
{
public:
    static constexpr zumcore::utility::Guid kIID{0x3c56693d, 0x4f7c, 0x4e27, 0x8b, 0x9b, 0x32,
                                                 0x56,       0x4d,   0x16,   0x88, 0xe0};
    /// The result of a render that went well, and of one that found nothing to attach to.
    static constexpr int32_t kResult_Success = 0x20070000;
    static constexpr int32_t kResult_NotAttached = static_cast<int32_t>(0xA00D0003u);
    static constexpr int32_t kResult_CannotMakeFrame = static_cast<int32_t>(0xA00F0006u);

    // Creation and lookup.

    /// A new instance bound to no module and attached to nothing. [any thread]
    static zumcore::classref::InterfaceRef<FXVideoFilter> Create();
    /// A new instance of the module's effect; empty when the module's plug-in cannot be started. Sends no
    /// command for the instance. [main thread]
    static zumcore::classref::InterfaceRef<BE::IVideoFilter>
    CreateAndInitialize(const zumcore::classref::InterfaceRef<FXVideoFilterModule>& inModule);

    FXVideoFilter();
    /// Sets the plug-in's data down when it is set up, else frees stored flat data. Never throws.
    ~FXVideoFilter() override;
    FXVideoFilter(const FXVideoFilter&) = delete;
    FXVideoFilter& operator=(const FXVideoFilter&) = delete;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;
    /// The instance as a shared reference. [any thread]
    zumcore::classref::InterfaceRef<FXVideoFilter> GetSharedFromThis();
    /// For a source-settings effect on a master clip, translates its parameters into the preferences of the
    /// clip's media and stores them through the media's action; stops silently where a piece is missing or the
    /// media keeps no preferences. [main thread, under no instance lock]
    virtual void UpdateSourcePrefsData();

    // Command path.

    /// Sends one command to the plug-in for this instance, with its data handles locked for the call, and
    /// posts a refresh to the instance's station when the plug-in asks for one. The caller holds the instance
    /// lock. Null records break the input contract. [the caller's thread]
    KX_Err CallFXFilter(int32_t inCommand, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** inParams,
                        KX_LayerDef* inOutput, void* inExtra, bool inLockModule);
    /// Posts one refresh message to the instance's station; nothing without one. [any thread]
    void AsyncRefreshUI();

    // Sequence data.

    /// Sets the plug-in's data up, or up again from flat data, when the instance is attached and has no live
    /// data; a duration of 0 asks the instance. Re-entry during its own command does nothing. [any thread]
    void SequenceSetup(const zummediatypes::TickTime& inTime, int64_t inDuration);
    /// Fills the checked-out parameter array at inTime for a command that renders no layer (layer parameters
    /// stay empty) and sets the in-data's count, the input layer included. [under the instance lock]
    void FillParamsWithoutLayers(const zummediatypes::TickTime& inTime, const BE::ComponentParamVector& inComponents,
                                 CheckedOutParams& ioParams);
    /// Unflattens stored data (command 6) and drops the clones. [under the instance lock]
    void SequenceResetup();
    /// Flattens live data in place (command 7). [any thread]
    void SequenceFlatten();
    /// Sets live data down (command 8), or frees flat data. [under the instance lock, or at teardown]
    void SequenceSetdown();
    /// The flat copy of the plug-in's data for the project; the stored copy when the instance is busy, held by
    /// another thread or unchanged. Returns 0. [main thread]
    int32_t GetPrivateInstanceData(MF::BinaryData& outData) override;
    /// Stores flat data from the project, unflattened by the next set-up. Returns 0. [main thread]
    int32_t SetPrivateInstanceData(const MF::BinaryData& inData) override;

    // Attachment and the idle event.

    void SetTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) override;
    void SetMasterClip(zumcore::classref::InterfaceRef<BE::IMasterClip> inMasterClip) override;
    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    /// Posts one idle event to the main thread unless one is pending. [any thread]
    void QueueIdleEvent();
    /// Sends the idle event when the project and the instance are free, else posts it again. [main thread]
    void CallIdleEvent();

    // Render request.

    /// Renders on a clone when the module allows clones, else on the instance itself.
    int32_t RenderFilter(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                         const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inStreamRenderReference,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inGPURenderReference,
                         const BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) override;
    /// The render on this instance; outPreRenderFlags receives the GPU pre-render's flags word. [under no lock]
    int32_t
    RenderFilterInternal(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                         const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                         const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inSource,
                         const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inBackground,
                         const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inStreamRenderReference,
                         const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inGPURenderReference,
                         const BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame, uint16_t* outPreRenderFlags);
    /// Copies the render state into the in-data record and the effect reference. A zero size or an unknown
    /// field type breaks the input contract. [under the instance lock]
    void PushRenderState();

    // Clones.

    /// A clone for one render; empty when the module forbids clones. [any thread]
    zumcore::classref::InterfaceRef<FXVideoFilter> RetrieveOrCreateClone();
    /// Gives a clone back to the pool; one the pool no longer knows is dropped. [any thread]
    void ReturnClone(zumcore::classref::InterfaceRef<FXVideoFilter> inClone);
    /// Drops every pooled clone; clones still rendering are dropped when returned. [any thread]
    void ClearAllClones();
    /// A new independent instance with this one's settings. [main thread]
    zumcore::classref::InterfaceRef<BE::IVideoFilter> Clone() override;
    /// A clone for rendering (inForRender) or a new independent instance. [any thread]
    zumcore::classref::InterfaceRef<FXVideoFilter> InternalClone(bool inForRender);

    // Effect time and source format.

    /// The media time of inTime for the effect's placement. [under the caller's locks]
    static zummediatypes::TickTime CalculateMediaTime(const FXEffectReference& inEffectRef,
                                                      const zummediatypes::TickTime& inTime);
    /// The inverse of the media time. [under the caller's locks]
    zummediatypes::TickTime CalculateFilterTime(const zummediatypes::TickTime& inTime);
    /// The time the plug-in sees; inIsMediaTime says inTime is a media time already. [under the caller's locks]
    zummediatypes::TickTime CalculateEffectTime(const zummediatypes::TickTime& inTime, bool inIsMediaTime);
    double CalculateClipSpeed();
    int64_t CalculateClipDuration() override;
    /// Where the effect's layer sits in the rendered frame. [any thread]
    static FXRect CalculateLayerRect(const FXEffectReference& inEffectRef, const FXRenderState& inRenderState);
    /// The same for this instance, under its lock. [any thread]
    FXRect CalculateLayerRect();
    /// The frame duration of the effect's source. [under the caller's locks]
    zummediatypes::FrameRate GetSourceTimebase();
    zummediatypes::PixelAspectRatio GetSourcePixelAspectRatio();
    FXRect GetSourceRect();
    /// The clip the effect sits on; empty when there is none.
    zumcore::classref::InterfaceRef<BE::IClip> GetVideoClip();
    /// The latest render's stream render reference, or empty. [any thread]
    zumcore::classref::InterfaceRef<SubTreeRender> GetStreamRenderReference();
    /// Whether the effect registered data shared by its instances. [any thread]
    bool EffectHasOpaqueData();
    /// Asks the renderer to render the effect's clip at inTime again. [any thread]
    void CreateRenderFrame(const zummediatypes::TickTime& inTime, bool inFlag);

    // Frame command sequence and render geometry.

    /// Sends the commands of one frame or field (0 first, 1 second, 2 whole frame), or the dialog commands.
    /// ioDestination may be replaced by a larger frame. [under the instance lock]
    int32_t DoRender(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                     int64_t inUnused, int64_t inDuration,
                     const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inSource,
                     const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inBackground,
                     zumcore::classref::InterfaceRef<MF::IVideoFrame>& inOutDestination, int32_t inField,
                     bool inUseBackground, bool inTwoFieldRender, const BE::ComponentParamVector& inParams,
                     bool inDialogMode, zumcore::classref::InterfaceRef<BE::IAction>& outAction,
                     uint8_t* outForceRerender, uint16_t* outPreRenderFlags);
    /// Fills the geometry of the in-data, out-data and world records for a render; the optional rectangles
    /// are those frame set-up produced. [under the instance lock]
    void SetupInDataForRender(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inSource,
                              const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inOutput,
                              KX_LayerDef* ioInputWorld, KX_LayerDef* ioOutputWorld, KX_OutData* ioOutData,
                              bool inGPUPhase, FXRect* outLayerRect, const FXRect* inExpandedRect,
                              const zumcore::geom::PointT<int32_t>* inOutputOrigin);
    /// Carries a first field into an enlarged frame; the frame that holds the result. [under the instance lock]
    zumcore::classref::InterfaceRef<MF::IVideoFrame>
    CopySourceToDestination(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inOldFrame,
                            const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inNewFrame, int32_t inField,
                            bool inGPU);
    /// Whether the plug-in renders only ARGB 8-bit: it registered no format, or that one alone. [any thread]
    bool IsEightBitOnly();

    // The project's filter interface.

    zumcore::utility::ImmutableString GetMatchName() override;
    zumcore::utility::WideString GetDisplayName() override;
    zumcore::utility::ImmutableString GetCategory() override;
    int32_t GetFilterInstanceID() override;
    int32_t GetType() override;
    int32_t SetupReferences(int32_t inFirstValue, int32_t inSecondValue,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstReference,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondReference) override;
    /// Shows the plug-in's dialog over inSource at inClipTime, holding the instance lock throughout; the values
    /// the plug-in changed reach outAction as one compound action for the caller to execute. A negative
    /// sequence time or an empty source breaks the input contract. (FXVideoFilterDialog.cpp) [main thread]
    int32_t ShowSetupDialog(const zummediatypes::TickTime& inClipTime, const zummediatypes::TickTime& inSequenceTime,
                            zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                            zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem, int64_t inDuration,
                            zumcore::classref::InterfaceRef<BE::IAction>& outAction) override;
    /// Whether the effect changes nothing at inTime; only Motion, Opacity and Procamp can say so, from their
    /// values. (FXVideoFilterIdentity.cpp) [any thread]
    bool IsIdentity(const zummediatypes::TickTime& inTime, const BE::ComponentParamVector& inParams) override;
    /// Whether fully opaque pixels stay so at all times: from the plug-in's flags, or for Motion and Opacity
    /// from their values over all time. [any thread]
    bool PreservesFullyOpaquePixels(const BE::ComponentParamVector& inParams) override;
    bool SupportsBackgroundTransferMode(zummediatypes::PixelFormat inFormat) override;
    bool IsNonParamVary() override;
    bool IsObsolete() override;
    bool IsGraphicsEffect() override;
    bool GetDefaultSpecsFlag() override;
    bool IsZatimEffect() override;

    // Parameter queries, by host index.

    uint32_t GetNumParams() override;
    int32_t GetParamValueKind(uint32_t inIndex) override;
    void GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) override;
    void GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) override;
    void GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue) override;
    bool IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe) override;
    void ApplyParamValueAsDefault(uint32_t inIndex) override;
    zumcore::utility::WideString GetParamDescription(uint32_t inIndex) override;
    zumcore::utility::WideString GetParamControlLabel(uint32_t inIndex) override;
    int32_t GetParamControlType(uint32_t inIndex) override;
    int32_t GetParamUnits(uint32_t inIndex) override;
    bool GetParamDisplayOption(uint32_t inIndex) override;
    int32_t GetParamPrecision(uint32_t inIndex) override;
    bool ParamUsesExponent(uint32_t inIndex) override;
    float GetParamExponent(uint32_t inIndex) override;
    bool GetParamTimecodeDisplay(uint32_t inIndex, zummediatypes::TimeDisplay& outDisplay,
                                 zummediatypes::TickTime& outFrameDuration) override;
    bool GetParamTimecodeOption(uint32_t inIndex) override;
    bool CanParamVaryOverTime(uint32_t inIndex) override;
    int32_t GetParamDisplayStyle(uint32_t inIndex) override;
    bool ParamCannotInterpolate(uint32_t inIndex) override;
    int32_t GetParamID(uint32_t inIndex) override;
    void SetParameterVector(const BE::ComponentParamVector& inParams) override;
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override;
    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetArbitraryData(uint32_t inIndex) override;

    // Setup state, owners and render facts.

    bool IsClean() override;
    void ClearDirty() override;
    void MarkDirty() override;
    bool HasSetupDialog() override;
    bool IsEffectPlugin() override;
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() override;
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTrackItem() override;
    zumcore::classref::InterfaceRef<BE::IMasterClip> GetMasterClip() override;
    bool DoNotCloneSequenceDataForRender() override;
    bool IsOutsideRenderExclusions() override;
    void GetStreamLabels(BE::StreamLabelSet& ioLabels) override;
    bool EffectDependsOnClipName(std::vector<uint32_t>& ioDependencies) override;
    zumcore::classref::InterfaceRef<BE::ICompoundAction> GetStagedCompoundAction() override;
    void SetDefaultValueFlag(bool inValue) override;
    bool IsSourceSettingsEffect() override;
    void SetGraphicsLayerIndex(uint32_t inIndex) override;
    uint32_t GetGraphicsLayerIndex() override;
    void SetGraphicAnimationValue(uint32_t inValue) override;
    uint32_t GetGraphicAnimationValue() override;

    // IFXVideoFilter

    void SetDisplayRects(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect) override;
    bool SupportsDirectManipulation() override;
    void GetParamPopupChoices(uint32_t inIndex, std::vector<zumcore::utility::WideString>& ioChoices) override;
    void GetParamUISize(uint32_t inIndex, int32_t& outWidth, int32_t& outHeight) override;
    zumcore::utility::ImmutableString GetStationName() override;
    bool IsParamEnabled(uint32_t inIndex) override;
    bool IsParamVisible(uint32_t inIndex) override;
    bool IsParamCollapsed(uint32_t inIndex) override;
    void SetRelativeTransformHandler(std::shared_ptr<RelativeTransformHandler> inHandler) override;
    void ClearRelativeTransformHandler() override;
    void SetTransformTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) override;
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTransformTrackItem() override;

    // On-screen events (FXVideoFilterEventSlots.cpp; the event commands in FXVideoFilterEvents.cpp).

    void SetViewZoom(float inZoom) override;
    int32_t EventNewContext(PK_DrawingRef inDrawing, int32_t inContextKind, int32_t& outContextID,
                            const zummediatypes::TickTime& inTime, MultiCompoundAction* ioActions) override;
    int32_t EventCloseContext(int32_t inContextID, const zummediatypes::TickTime& inTime,
                              MultiCompoundAction* ioActions) override;
    int32_t EventActivate(int32_t inContextID, const zummediatypes::TickTime& inTime,
                          MultiCompoundAction* ioActions) override;
    int32_t EventDeactivate(int32_t inContextID, const zummediatypes::TickTime& inTime,
                            MultiCompoundAction* ioActions) override;
    int32_t EventDraw(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                      const zummediatypes::TickTime& inTime, int32_t inParamIndex, MultiCompoundAction* ioActions,
                      bool inDrawGraphicPaths) override;
    bool EventMouseDown(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind, FXHostMouseEvent& ioMouse,
                        const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                        MultiCompoundAction* ioActions) override;
    int32_t EventMouseUp(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                         FXHostMouseEvent& ioMouse, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                         MultiCompoundAction* ioActions) override;
    int32_t EventRotate(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                        const FXGestureValues& inGesture, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                        MultiCompoundAction* ioActions) override;
    int32_t EventMagnify(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                         const FXGestureValues& inGesture, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                         MultiCompoundAction* ioActions) override;
    int32_t EventDrag(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind, FXHostMouseEvent& ioMouse,
                      const zummediatypes::TickTime& inTime, int32_t inParamIndex, MultiCompoundAction* ioActions,
                      bool inWriteBack) override;
    int32_t EventIdle(int32_t inContextID, const zummediatypes::TickTime& inTime,
                      MultiCompoundAction* ioActions) override;
    int32_t EventKeyDown(int32_t inContextID, const FXHostKeyEvent& inKey, const zummediatypes::TickTime& inTime,
                         MultiCompoundAction* ioActions) override;
    int32_t EventSetCursor(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                           FXHostCursorEvent& ioCursor, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                           MultiCompoundAction* ioActions) override;

    /// Sends the event command with inExtra; returns the plug-in's code, unmapped. inWriteBack writes the values
    /// the plug-in changed to the project also for the effects whose handles write their own. [user-interface
    /// thread, under no instance lock]
    KX_Err DoEvent(KX_EventExtra& ioExtra, const zummediatypes::TickTime& inTime, MultiCompoundAction* ioActions,
                   bool inWriteBack);
    /// Carries the control changes the plug-in made on an event's copy of the effect reference (marks and the
    /// request to publish them) over to the instance's own. [takes the instance lock]
    void KeepParamsUIChanges(FXEffectReference& ioLocal);
    /// A click or drag for the plug-in; whether it handled it. ioMouse receives what the plug-in left.
    bool DoClickOrDragEvent(int32_t inEventType, KX_Handle inContext, const FXRect& inDisplayRect, int32_t inAreaKind,
                            FXHostMouseEvent& ioMouse, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                            MultiCompoundAction* ioActions, bool inWriteBack);
    /// Tells the plug-in that the user changed the parameter of plug-in index inIndex (host index + 1), when it
    /// asked to be told; the plug-in's code. [under the locks the caller needs]
    KX_Err CallUserChangedParam(int32_t inIndex, KX_ParamDef** inParams, const zummediatypes::TickTime& inTime);
    /// The context of an id that EventNewContext gave; 0xA0070015 and null when it names none. [any thread]
    static int32_t GetContextHandle(int32_t inContextID, KX_Handle& outContext);
    /// The drawing a context was opened on. [any thread]
    static PK_DrawingRef GetContextDrawingRef(KX_Handle inContext);
    /// Which built-in effect this is; worked out on first use. [any thread]
    FXEffectKinds GetEffectKinds();
    /// Motion, a graphic group, Text, Shape or automatic reframing. [any thread]
    bool HasBuiltInHandles();
    /// Refreshes the graphics transform of a Text, Shape or graphic sub-group layer. [user-interface thread]
    void ComputeGraphicsTransform();
    /// The effect's kinds when a rotate or magnify gesture edits its built-in transform: an effect with built-in
    /// handles other than Text and Shape, and a collector for the edits. [user-interface thread]
    std::optional<FXEffectKinds> GestureKinds(const MultiCompoundAction* inActions);

    // Parameter user-interface updates (FXVideoFilterParamsUI.cpp).

    int32_t DoUserChangedParam(const zummediatypes::TickTime& inTime, uint32_t inIndex,
                               MultiCompoundAction* ioActions) override;
    int32_t DoUpdateParamsUI(const zummediatypes::TickTime& inTime, bool inIsSequenceTime) override;
    /// Broadcasts the parameter controls the plug-in changed; retries from the main-thread queue while the
    /// instance is busy. [main thread]
    void UpdateUI();

    // Point handles and view transforms (FXVideoFilterPoints.cpp).

    /// Whether the click took a point handle of the plug-in's parameters. [user-interface thread]
    bool ClickInPoint(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    void DragPoint(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                   MultiCompoundAction* ioActions);
    void DrawPoints(const zummediatypes::TickTime& inTime, KX_Handle inContext);
    bool IsMouseAtPointKeyframe(zumcore::geom::PointT<int32_t> inPoint,
                                zumcore::classref::InterfaceRef<BE::IComponentParam>& outParam,
                                zummediatypes::TickTime& outTime) override;
    void TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                       const zummediatypes::TickTime& inTime, zumcore::geom::PointT<int32_t>& ioPoint) override;
    void TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                       const zummediatypes::TickTime& inTime, zumcore::geom::PointT<float>& ioPoint) override;
    void TrackToScreenSource(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                             const zummediatypes::TickTime& inTime, zumcore::geom::PointT<float>& ioPoint) override;
    void ScreenToTrack(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                       const zummediatypes::TickTime& inTime, zumcore::geom::PointT<int32_t>& ioPoint,
                       bool inIncludeGraphics) override;
    bool SelectLayer(zumcore::geom::PointT<int32_t> inPoint, const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                     const zummediatypes::TickTime& inTime, bool inIncludeGraphics) override;

    // For the built-in handles.

    /// A copy of the effect reference at inTime (time offset 0), taken under the instance lock.
    FXEffectReference CopyEffectReference(const zummediatypes::TickTime& inTime);
    /// The parameters in host order, copied under the instance lock.
    BE::ComponentParamVector CopyComponentParams();
    /// The monitor's frame rectangle of the last SetDisplayRects.
    FXRect GetMonitorFrameRect();
    /// Moves a Text or Shape point by the layer's graphics transform; leaves others alone. [user-interface thread]
    void ApplyGraphicsTransform(const FXEffectReference& inEffect, const zummediatypes::TickTime& inTime1,
                                const zummediatypes::TickTime& inTime2, zumcore::geom::PointT<double>& ioPoint);
    /// Whether the project model asked to leave point handles alone while it sets default values.
    bool IsPointDragSuppressed() const { return mDefaultValueFlag; }
    FXHandles& GetHandles() { return mHandles; }

    // Source settings.

    /// Rewrites the source settings through the plug-in (command 29) from the parameters at inTime; the
    /// settings keep what they held when the command fails. inParams is not read: the instance's own are used.
    /// Returns 0. [main thread, under no instance lock]
    int32_t TranslateParamsToPrefs(const zummediatypes::TickTime& inTime, const BE::ComponentParamVector& inParams,
                                   MF::BinaryData* ioPrefsData) override;
    /// Sends command 29 on a copy of the settings; the plug-in's result. [under the instance lock]
    KX_Err CallTranslateParamsToPrefs(KX_ParamDef** inParams, const zummediatypes::TickTime& inTime,
                                      MF::BinaryData& ioPrefsData);

    // GPU render path (FXVideoFilterGPU.cpp). Both render on the instance itself, never on a clone.

    /// Error results of the GPU entries: no source frame; a source format the GPU path does not take.
    static constexpr int32_t kResult_NoSourceFrame = static_cast<int32_t>(0xA00F000Eu);
    static constexpr int32_t kResult_UnsupportedGPUFormat = static_cast<int32_t>(0xA00F000Cu);

    int32_t PreRenderGPU(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                         zummediatypes::FrameRate inFrameRate,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                         BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                         FXGPUFrameRequestCallback inFrameRequest,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame,
                         bool& outGPURenderPossible) override;
    int32_t DoRenderGPU(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                        zummediatypes::FrameRate inFrameRate, int64_t inPosition, int64_t inDuration,
                        zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                        zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                        BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                        FXGPURenderCallback inRender,
                        zumcore::classref::InterfaceRef<MF::IVideoFrame>& ioFrame) override;
    bool UsesWideTimeInput() override;
    /// The render state the last render left, for the renderer's and the tests' eyes. [under the instance lock]
    const FXRenderState& GetRenderState() const { return mRenderState; }

    // The instance as a transition (FXVideoFilterTransition.cpp). Answered only while the module registered
    // a transition input; most of IVideoTransition serves legacy transitions and has fixed answers here.

    zumcore::utility::Guid GetMediaType() override;
    zumcore::classref::InterfaceRef<BE::ITransition> CloneTransition() override;
    zumcore::utility::WideString GetDescription() override { return {}; }
    std::vector<uint8_t> GetOptionByte4Bits() override { return {}; }
    std::vector<uint8_t> GetOptionByte5Bits() override { return {}; }
    bool IsOptionByte6Bit0Set() override { return false; }
    bool IsOptionByte7Set() override { return false; }
    bool IsOptionByte8Set() override { return false; }
    bool IsOptionByte6Bit2Set() override { return true; }
    bool IsOptionByte9Set() override { return false; }
    bool IsOptionByte10Set() override { return false; }
    void GetStartPoint(zumcore::geom::PointT<float>& outPoint) override;
    void GetEndPoint(zumcore::geom::PointT<float>& outPoint) override;
    void GetCenterPoint(zumcore::geom::PointT<float>& outPoint) override;
    bool IsOptionByte11Set() override { return false; }
    /// The module's answer, from its out flags.
    bool PreservesFullyOpaquePixels() override;
    MF::BinaryData GetPrivateData() override;
    void SetPrivateData(MF::BinaryData inData) override;
    // The settings of a legacy transition do not reach an effect; its parameters hold them.
    void SetStartPoint(const zumcore::geom::PointT<float>&) override {}
    void SetEndPoint(const zumcore::geom::PointT<float>&) override {}
    void SetCenterPoint(const zumcore::geom::PointT<float>&) override {}
    void SetPosition(uint32_t) override {}
    void SetDuration(uint32_t) override {}
    void SetReverse(uint8_t) override {}
    void SetOptionFlag(uint8_t) override {}
    void SetSelectionBits(uint8_t) override {}
    void SetSelectionBitList(std::vector<uint8_t>) override {}
    std::vector<uint8_t> GetSelectionBitList() override { return {}; }
    void SetBorderWidth(float) override {}
    void SetBorderColor(const uint8_t (&)[3]) override {}
    void SetSoftness(uint32_t) override {}
    /// Renders through RenderFilter with the first source as the layer and the second as the background, at
    /// frame inPosition of inDuration, then copies the result into inDestination. The render quality, colour
    /// description and colour space come from inSettings; the rest of it is not read.
    int32_t
    RenderTransitionFrame(const BE::VideoTransitionSettings& inSettings,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inFirstSource,
                          zumcore::classref::InterfaceRef<MF::IVideoFrame> inSecondSource,
                          const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inDestination,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstRenderReference,
                          zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondRenderReference,
                          uint32_t inPosition, uint32_t inDuration, const zummediatypes::TickTime& inSequenceTime,
                          const zummediatypes::FrameRate& inFrameRate, int32_t inRenderArgument) override;
    bool IsOptionByte6Bit6Set() override { return false; }
    /// The plug-in has a dialog and asked for it at its last sequence set-up.
    bool NeedsSetupDialog() override;
    /// The filter's dialog over a preview of the outgoing clip (or the incoming one without it); its changes
    /// are executed on inSequence. Without a clip to preview the dialog's input contract fails.
    int32_t ShowTransitionSetupDialog(const zummediatypes::TickTime& inStartTime,
                                      const zummediatypes::TickTime& inCurrentTime,
                                      const zummediatypes::TickTime& inDuration,
                                      const zummediatypes::FrameRate& inFrameRate,
                                      zumcore::classref::InterfaceRef<BE::ITrackItem> inOutgoing,
                                      zumcore::classref::InterfaceRef<BE::ITrackItem> inIncoming,
                                      zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    uint32_t GetTransitionStartParam() override;
    uint32_t GetTransitionEndParam() override;
    /// Moves the module's transition start or end parameter to inTime's ticks and tells the plug-in; nothing
    /// when the module has none or the value is already there. [main thread, under no instance lock]
    void SetTransitionStart(const zummediatypes::TickTime& inTime) override;
    void SetTransitionEnd(const zummediatypes::TickTime& inTime) override;
    /// For the effects that replace a legacy transition: its settings into the parameters by role, and back.
    void WriteTransitionSettings(const BE::VideoTransitionSettings* inSettings) override;
    void ReadTransitionSettings(zumcore::classref::InterfaceRef<BE::IVideoTransitionTrackItem> inTrackItem,
                                const BE::ComponentParamVector& inParams) override;

    // IVideoFilterBackgroundProgress

    uint8_t GetBackgroundProgressStatus() override;

    // For the suites and the interaction code.

    /// The instance lock, which the opaque-data suite takes. [any thread]
    zumcore::threads::RecursiveMutex* GetEffectMutex() { return &mInstanceMutex; }
    boost::shared_ptr<OpaqueEffectData> GetOpaqueEffectData() const;
    /// The effect reference's updating-parameters-UI byte. [main thread]
    uint8_t* GetEffectUpdatingUIFlag();
    /// The latest render's other render reference, or empty. [any thread]
    zumcore::classref::InterfaceRef<SubTreeRender> GetOtherRenderReference();

    /// The effect reference the plug-in receives. [under the instance lock]
    FXEffectReference& GetEffectReference() { return mEffectReference; }
    const zumcore::classref::InterfaceRef<FXVideoFilterModule>& GetModule() const { return mModule; }

private:
    // Setup dialog (FXVideoFilterDialog.cpp).

    /// Puts back what a dialog changed when it throws.
    class DialogRollback;

    /// Second construction step: the parameter-UI queue, which holds the instance weakly.
    void Construct();
    /// Whether the module is used as a transition.
    bool IsTransition() const;
    /// Flattens in place; the caller holds the instance lock.
    void FlattenLocked();
    /// Sets stored data for the project aside; the caller holds the instance lock.
    void StoreFlatData(const MF::BinaryData& inData);
    /// The module's creation kind allows the fast-exit registry.
    bool UsesFastExitRegistry() const;
    /// Sends the smart render on the GPU into a GPU world over inOutput. [under the instance lock]
    int32_t RenderOnGPU(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inOutput, KX_OutData& ioOutData,
                        const zumcore::utility::WideString& inTitle,
                        const zumcore::utility::ImmutableString& inMatchName);

    /// Sets plug-in parameter inNumber (from 1) to inValue and tells the plug-in, unless it holds it already.
    void UpdateParamAndNotify(uint32_t inNumber, double inValue);

    zumcore::threads::RecursiveMutex mInstanceMutex;
    zumcore::classref::InterfaceRef<FXVideoFilterModule> mModule;
    FXEffectReference mEffectReference;
    FXInData mInData;
    bool mSequenceSetUp = false;
    bool mInSequenceSetup = false;
    // The monitor's frame rectangle, also copied into clones.
    FXRect mFrameRect;
    bool mRefreshUIGuard = false;
    FXRenderState mRenderState;
    zumcore::classref::InterfaceRef<TimelineSuiteObject> mTimelineSuiteObject;
    BE::ComponentParamVector mComponentParams;
    bool mDirty = false;
    std::shared_ptr<zumcore::threads::QueueOnlyOnce> mUIUpdateQueue;
    // Registered on first request, which a suite may make from several render threads at once.
    std::mutex mStationNameMutex;
    zumcore::utility::ImmutableString mStationName;
    FXEffectKinds mEffectKinds;
    bool mEffectKindsComputed = false;
    /// The graphics transform of a Text, Shape or sub-group layer, refreshed on events.
    zumcore::classref::InterfaceRef<BE::IGraphicsTransform> mGraphicsTransform;
    FXHandles mHandles{*this};
    SubTreeRenderHolder mStreamRenderReference;
    SubTreeRenderHolder mOtherRenderReference;
    std::vector<zumcore::classref::InterfaceRef<FXVideoFilter>> mFreeClones;
    std::vector<zumcore::classref::InterfaceRef<FXVideoFilter>> mClonesInUse;
    zumcore::threads::RecursiveMutex mSequenceDataMutex;
    MF::BinaryData mFlatSequenceData;
    /// Plug-in operations of this instance in progress; while not 0 the data is not flattened for the project.
    /// Changed under the instance lock, read without it.
    std::atomic<uint32_t> mBusyCount{0};
    bool mSequenceDataChanged = false;
    boost::shared_ptr<InstanceID> mTimelineInstanceID;
    /// Set by the project model while it writes default values; point handles are not dragged meanwhile.
    bool mDefaultValueFlag = false;
    MultiCompoundAction mPendingActions;
};

/// The bit depth of a pixel format: 0, 8, 10, 16, 24 or 32. [any thread]
int32_t GetPixelFormatBitDepth(zummediatypes::PixelFormat inFormat);

} // namespace ML
