#pragma once
// The module's own interfaces of an effect plug-in instance beside the project's filter interface: what the
// on-monitor controls and the effect controls ask of it, what the GPU renderer asks, and whether background
// analysis of its clip is running.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/VideoFilterForward.h"
#include "Src/Effect/FXEventRecords.h"
#include "Src/Effect/RelativeTransformData.h"
#include "Src/FXSupport/FXEffectReference.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ML {

class MultiCompoundAction;

/// Parameter indexes are host indexes: from 0, without the plug-in's input layer.
struct IFXVideoFilter : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc1e58cfb, 0x2722, 0x4afa, 0x9a, 0x0d, 0xc4,
                                                 0xcc,       0xcc,   0x14,   0x06, 0x9b};

    /// Tells the instance where the monitor shows the frame, for coordinate conversions. [main thread]
    virtual void SetDisplayRects(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect) = 0;
    /// The monitor's scale, screen pixels per sequence pixel; the built-in handles keep a hit radius of 12
    /// screen pixels. [user-interface thread]
    virtual void SetViewZoom(float inZoom) = 0;

    // On-screen events. Each takes the event's time (a sequence time) and the caller's collector of the
    // parameter edits the event makes, which the caller runs as one undoable step. Results are host codes.
    // [user-interface thread]

    /// Opens a user-interface context on a drawing; kind 2 shows no point handles. outContextID names it until
    /// EventCloseContext.
    virtual int32_t EventNewContext(PK_DrawingRef inDrawing, int32_t inContextKind, int32_t& outContextID,
                                    const zummediatypes::TickTime& inTime, MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventCloseContext(int32_t inContextID, const zummediatypes::TickTime& inTime,
                                      MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventActivate(int32_t inContextID, const zummediatypes::TickTime& inTime,
                                  MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventDeactivate(int32_t inContextID, const zummediatypes::TickTime& inTime,
                                    MultiCompoundAction* ioActions) = 0;
    /// Draws the effect's controls into the context's drawing; inDrawGraphicPaths lets Text and Shape draw their
    /// motion paths.
    virtual int32_t EventDraw(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                              const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                              MultiCompoundAction* ioActions, bool inDrawGraphicPaths) = 0;
    /// Whether the click was taken, by a built-in handle or the plug-in.
    virtual bool EventMouseDown(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                FXHostMouseEvent& ioMouse, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                                MultiCompoundAction* ioActions) = 0;
    /// Ends every drag of the built-in handles; the plug-in is not told.
    virtual int32_t EventMouseUp(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                 FXHostMouseEvent& ioMouse, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                                 MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventRotate(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                const FXGestureValues& inGesture, const zummediatypes::TickTime& inTime,
                                int32_t inParamIndex, MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventMagnify(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                 const FXGestureValues& inGesture, const zummediatypes::TickTime& inTime,
                                 int32_t inParamIndex, MultiCompoundAction* ioActions) = 0;
    /// inWriteBack: whether the plug-in's changed values go to the project on this event.
    virtual int32_t EventDrag(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                              FXHostMouseEvent& ioMouse, const zummediatypes::TickTime& inTime, int32_t inParamIndex,
                              MultiCompoundAction* ioActions, bool inWriteBack) = 0;
    virtual int32_t EventIdle(int32_t inContextID, const zummediatypes::TickTime& inTime,
                              MultiCompoundAction* ioActions) = 0;
    virtual int32_t EventKeyDown(int32_t inContextID, const FXHostKeyEvent& inKey,
                                 const zummediatypes::TickTime& inTime, MultiCompoundAction* ioActions) = 0;
    /// Sets ioCursor.mCursor to the cursor to show.
    virtual int32_t EventSetCursor(int32_t inContextID, const FXRect& inDisplayRect, int32_t inAreaKind,
                                   FXHostCursorEvent& ioCursor, const zummediatypes::TickTime& inTime,
                                   int32_t inParamIndex, MultiCompoundAction* ioActions) = 0;

    /// Tells the plug-in that the user changed a parameter; its edits go to ioActions. Returns 0.
    /// [user-interface thread]
    virtual int32_t DoUserChangedParam(const zummediatypes::TickTime& inTime, uint32_t inIndex,
                                       MultiCompoundAction* ioActions) = 0;
    /// Lets the plug-in update the controls of its parameters; inIsSequenceTime says inTime is a sequence
    /// time. [user-interface thread]
    virtual int32_t DoUpdateParamsUI(const zummediatypes::TickTime& inTime, bool inIsSequenceTime) = 0;

    // View transforms between the monitor and the effect's layer, at a sequence time. [user-interface thread]

    virtual void TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                               const zummediatypes::TickTime& inTime, zumcore::geom::PointT<int32_t>& ioPoint) = 0;
    virtual void TrackToScreen(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                               const zummediatypes::TickTime& inTime, zumcore::geom::PointT<float>& ioPoint) = 0;
    /// A point of the layer's source, which the layer transform does not move.
    virtual void TrackToScreenSource(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                                     const zummediatypes::TickTime& inTime, zumcore::geom::PointT<float>& ioPoint) = 0;
    virtual void ScreenToTrack(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect,
                               const zummediatypes::TickTime& inTime, zumcore::geom::PointT<int32_t>& ioPoint,
                               bool inIncludeGraphics) = 0;
    /// Whether the monitor point lies on the layer.
    virtual bool SelectLayer(zumcore::geom::PointT<int32_t> inPoint, const FXRect& inDisplayAreaRect,
                             const FXRect& inFrameRect, const zummediatypes::TickTime& inTime,
                             bool inIncludeGraphics) = 0;
    /// Whether a keyframe of a point parameter lies under the monitor point; names it.
    virtual bool IsMouseAtPointKeyframe(zumcore::geom::PointT<int32_t> inPoint,
                                        zumcore::classref::InterfaceRef<BE::IComponentParam>& outParam,
                                        zummediatypes::TickTime& outTime) = 0;

    /// Whether the effect can be handled directly on the monitor. [main thread]
    virtual bool SupportsDirectManipulation() = 0;
    /// Appends the entries of a popup parameter; leaves ioChoices alone for other parameters. [main thread]
    virtual void GetParamPopupChoices(uint32_t inIndex, std::vector<zumcore::utility::WideString>& ioChoices) = 0;
    /// The size the plug-in asks for its custom control; outputs unchanged without one. [main thread]
    virtual void GetParamUISize(uint32_t inIndex, int32_t& outWidth, int32_t& outHeight) = 0;
    /// The notifier station that the instance's refresh messages go to, registered on first request; the same
    /// name for the instance's life. [user-interface thread]
    virtual zumcore::utility::ImmutableString GetStationName() = 0;
    virtual bool IsParamEnabled(uint32_t inIndex) = 0;
    virtual bool IsParamVisible(uint32_t inIndex) = 0;
    /// Whether a group starts collapsed. [main thread]
    virtual bool IsParamCollapsed(uint32_t inIndex) = 0;
    /// The function that carries out the relative moves the plug-in asks for; instances that have none ignore
    /// it. [main thread]
    // NOLINTNEXTLINE(performance-unnecessary-value-param): an instance that keeps the handler takes it by move
    virtual void SetRelativeTransformHandler(std::shared_ptr<RelativeTransformHandler> /*inHandler*/) {}
    virtual void ClearRelativeTransformHandler() {}
    /// The track item whose transform the on-monitor controls follow; an empty reference clears it. [main thread]
    virtual void SetTransformTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) = 0;
    virtual zumcore::classref::InterfaceRef<BE::ITrackItem> GetTransformTrackItem() = 0;
};

/// What the GPU renderer asks of an effect instance.
struct IFXVideoFilterGPU : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9bec81c8, 0x5418, 0x4317, 0xab, 0x99, 0xfc,
                                                 0xdf,       0xde,   0xee,   0x41, 0xa8};

    /// Tells the renderer the size the GPU render will make, in outFrame (a frame without pixels), and whether
    /// the plug-in can render on the GPU. The plug-in's checkouts of other layers reach inFrameRequest, which
    /// stays with the instance. [render thread, under no instance lock]
    virtual int32_t PreRenderGPU(const zummediatypes::TickTime& inParamTime,
                                 const zummediatypes::TickTime& inPluginTime, zummediatypes::FrameRate inFrameRate,
                                 zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                                 BE::FilterRenderParameters& inRenderParameters,
                                 const BE::ComponentParamVector& inParams, FXGPUFrameRequestCallback inFrameRequest,
                                 zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame,
                                 bool& outGPURenderPossible) = 0;
    /// Renders into ioFrame, a GPU frame, or into a larger one that replaces it; the plug-in gets the layers it
    /// asked for in the pre-render through inRender. [render thread, under no project or instance lock]
    virtual int32_t DoRenderGPU(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                                zummediatypes::FrameRate inFrameRate, int64_t inPosition, int64_t inDuration,
                                zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                                zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                                BE::FilterRenderParameters& inRenderParameters,
                                const BE::ComponentParamVector& inParams, FXGPURenderCallback inRender,
                                zumcore::classref::InterfaceRef<MF::IVideoFrame>& ioFrame) = 0;
    /// Whether the plug-in takes times wider than 32 bits of its time scale. [any thread]
    virtual bool UsesWideTimeInput() = 0;
    /// The effect's duration in frames; 0 when it sits on nothing. [any thread]
    virtual int64_t CalculateClipDuration() = 0;
};

/// Whether background analysis of the effect's clip is under way.
struct IVideoFilterBackgroundProgress : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe1ab8fa7, 0xfdb0, 0x456a, 0x83, 0x4f, 0xb0,
                                                 0x86,       0x07,   0x88,   0x76, 0xce};

    /// The progress state the analysis last reported, 0 to 3; sets the plug-in's data up first when it is
    /// not. [main thread]
    virtual uint8_t GetBackgroundProgressStatus() = 0;
};

} // namespace ML
