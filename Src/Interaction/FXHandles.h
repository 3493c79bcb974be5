#pragma once
// The built-in handles of the intrinsic effects on the program monitor: the transform box of Motion and of
// graphic groups (scale handles, rotation ring, anchor, move area), motion paths with their keyframes and
// tangents, the anchors of Text and Shape layers, the trackpad gestures and the arrow-key nudge.
//
// One FXHandles belongs to each effect instance and keeps what links a click to its drags. Every operation
// copies what it needs of the instance (its effect reference at the event's time, its parameters) under the
// instance lock and then works on the copies; parameter reads and keyframe writes go through the project
// model. Edits are appended to the caller's collector, so that one event becomes one undoable step.
//
// Points: "screen" is the monitor (the event's point), "sequence" the sequence frame's pixels, "layer" the
// clip frame's pixels, and normalised values are what point parameters store (fractions of the layer bounds,
// or of the source rectangle for Motion's position).

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Plugin/DrawingSuites.h"
#include "API/Inc/Plugin/PluginBase.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/VideoFilterForward.h"
#include "Src/Effect/FXEventRecords.h"

#include <array>
#include <cstdint>

namespace ML {

class FXEffectReference;
struct FXRect;
class FXVideoFilter;
class MultiCompoundAction;

/// Which built-in effect an instance is, from its match name.
struct FXEffectKinds
{
    bool mIsMotion = false;
    bool mIsText = false;
    bool mIsShape = false;
    bool mIsGraphicGroup = false;
    bool mIsGraphicSubGroup = false;
    bool mIsAutoReframe = false;

    /// Motion and the graphic groups carry the transform box.
    bool IsTransformEffect() const { return mIsMotion || mIsGraphicGroup || mIsGraphicSubGroup; }
    bool IsInGroup() const { return mIsGraphicGroup || mIsGraphicSubGroup; }
    bool IsTextOrShape() const { return mIsText || mIsShape; }
};

/// What the handles keep between events. All false, zero or empty at construction unless stated.
struct FXHandleState
{
    static constexpr double kDefaultHitRadius = 12.0;
    static constexpr int32_t kNoHandle = -1;

    bool mPointParamDragActive = false; ///< a point handle of the plug-in's parameters is being dragged
    zumcore::geom::PointT<int32_t> mLastClickPoint;

    bool mMoveDragActive = false;
    zumcore::geom::PointT<double> mMoveLastPoint;
    zumcore::geom::PointT<double> mMoveCatchUpPoint;
    zumcore::geom::PointT<double> mMoveStartValue;
    bool mMoveStartCaptured = false;
    bool mMoveAxisHorizontal = false;
    bool mMoveAxisLatched = false;

    bool mScaleDragActive = false;
    zumcore::geom::PointT<double> mScaleLastPoint;
    int32_t mScaleHandleIndex = kNoHandle;

    bool mRotateDragActive = false;
    float mRotateLastAngle = 0.0f;

    bool mAnchorDragActive = false;
    zumcore::geom::PointT<double> mAnchorRefPoint;
    int32_t mAnchorSnapIndex = kNoHandle;
    bool mAnchorOnlyMode = false;

    bool mTangentDragActive = false;
    bool mTangentIncoming = false;
    MF::Keyframe<MF::PointValue> mTangentKeyframe;
    zumcore::classref::InterfaceRef<BE::IComponentParam> mTangentParam;
    uint32_t mTangentParamIndex = 0;

    bool mPathKeyframeDragActive = false;
    MF::Keyframe<MF::PointValue> mPathKeyframe;
    zumcore::classref::InterfaceRef<BE::IComponentParam> mPathParam;
    uint32_t mPathParamIndex = 0;

    bool mGraphicAnchorDragActive = false;
    zumcore::geom::PointT<double> mGraphicAnchorLastPoint;

    double mHitRadius = kDefaultHitRadius;
    int32_t mLastCursor = kHostCursor_None;

    /// Whether a drag other than the anchor's is under way: the cursor then stays as it was.
    bool IsDragging() const
    {
        return mPointParamDragActive || mMoveDragActive || mScaleDragActive || mPathKeyframeDragActive ||
               mTangentDragActive || mRotateDragActive;
    }
};

class FXHandles
{
public:
    /// What NudgePosition answers: the key moved the layer, or the plug-in may have it.
    static constexpr int32_t kKey_Handled = 0;
    static constexpr int32_t kKey_NotHandled = static_cast<int32_t>(0xA00F0001u);

    explicit FXHandles(FXVideoFilter& inOwner) : mOwner(inOwner) {}
    FXHandles(const FXHandles&) = delete;
    FXHandles& operator=(const FXHandles&) = delete;

    FXHandleState& GetState() { return mState; }
    const FXHandleState& GetState() const { return mState; }

    // Shared geometry, hit tests and cursors (FXHandlesGeometry.cpp).

    /// The hit radius in sequence pixels becomes 12 screen pixels at the zoom.
    void SetViewZoom(float inZoom);
    /// Ends every drag: the mouse button is up.
    void EndDrags();
    /// Strictly closer than the hit radius.
    bool IsWithinHitRadius(zumcore::geom::PointT<double> inA, zumcore::geom::PointT<double> inB) const;
    /// Whether the mouse (read as 16-bit values) lies within 6 screen pixels (|dx| + |dy|) of the normalised
    /// point of the path.
    bool IsMouseAtPathPoint(const FXEffectReference& inEffect, zumcore::geom::PointT<int32_t> inMouse,
                            zumcore::geom::PointT<double> inValue) const;
    /// A normalised path point on the screen, through inLayerToSequence for layers that are not transform
    /// effects.
    zumcore::geom::PointT<float> PathPointToScreen(const FXEffectReference& inEffect,
                                                   zumcore::geom::PointT<double> inValue,
                                                   const KX_FloatMatrix3& inLayerToSequence) const;
    /// PathPointToScreen for a caller that places many points: inMonitorFrame is the monitor's frame rectangle
    /// of a transform effect, null for any other.
    static zumcore::geom::PointT<float> PlacePathPoint(const FXRect* inMonitorFrame, const FXEffectReference& inEffect,
                                                       zumcore::geom::PointT<double> inValue,
                                                       const KX_FloatMatrix3& inLayerToSequence);
    /// Whether Motion's anchor is drawn and can be taken: outside the layer, or on a layer big enough on the
    /// screen.
    bool IsAnchorHandleVisible(const zummediatypes::TickTime& inTime);
    /// The span of a motion path about inTime: 15 s, widened to the keyframes just outside it.
    void GetMotionPathRange(const zummediatypes::TickTime& inTime,
                            const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                            zummediatypes::TickTime& outStart, zummediatypes::TickTime& outEnd) const;
    /// The cursor over the transform box of a transform effect; kept for the next query during a drag.
    int32_t AdjustTransformCursor(const zummediatypes::TickTime& inTime, const FXHostCursorEvent& inCursor);
    /// Sets the anchor cursor over a Text or Shape layer's anchor; false when the mouse is elsewhere.
    bool AdjustGraphicAnchorCursor(const zummediatypes::TickTime& inTime, FXHostCursorEvent& ioCursor,
                                   uint32_t inPositionIndex);
    /// The parameters that belong to the layer's own controls rather than to a built-in handle.
    bool IsTextDocumentParam(int32_t inParamIndex) const;
    bool IsTextGroupEndParam(int32_t inParamIndex) const;
    bool IsShapePathOrGroupEndParam(int32_t inParamIndex) const;

    // The transform box, gestures and nudge (FXHandlesTransform.cpp). Clicks answer whether they took the
    // click, and take nothing on an effect without the box.

    bool ClickAnchorHandle(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    bool ClickRotationRing(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    bool ClickScaleHandle(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    bool ClickLayerBody(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    void DragAnchorHandle(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                          MultiCompoundAction& ioActions);
    void DragScaleHandle(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                         MultiCompoundAction& ioActions);
    void DragLayerPosition(const zummediatypes::TickTime& inTime, zumcore::geom::PointT<int32_t> inMouse,
                           uint32_t inModifiers, MultiCompoundAction& ioActions, uint32_t inFlags);
    void DragRotationRing(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                          MultiCompoundAction& ioActions);
    /// Stores inValue in ioKeyframe (read from parameter inParamIndex) and writes it.
    void SetRotationKeyframe(float inValue, uint32_t inParamIndex, MF::Keyframe<float>& ioKeyframe,
                             MultiCompoundAction& ioActions);
    /// Writes one scale value and tells the plug-in of the change.
    void SetScaleKeyframe(float inValue, const zummediatypes::TickTime& inTime, uint32_t inParamIndex,
                          MultiCompoundAction& ioActions);
    /// Moves Motion's position by the arrow keys; 0 when it moved, else the host's "not handled".
    int32_t NudgePosition(const zummediatypes::TickTime& inTime, const FXHostKeyEvent& inKey,
                          MultiCompoundAction& ioActions);

    /// The keyframe an edit of inParam at inTime changes: the one within BE::kMinKeyframeDistance, else a new
    /// one at inTime with the parameter's interpolation (spatial too, for points). T is the parameter's value
    /// type (float, bool or MF::PointValue).
    template <class T>
    static MF::Keyframe<T> ReadKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                                        const zummediatypes::TickTime& inTime);
    /// Stores inValue in ioKeyframe and appends the parameter's edit under inParamIndex; writes nothing when the
    /// value is unchanged.
    template <class T>
    static void WriteKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                              uint32_t inParamIndex, MF::Keyframe<T>& ioKeyframe, const T& inValue,
                              MultiCompoundAction& ioActions);
    /// Appends the edit that stores ioKeyframe as it is.
    static void StoreKeyframe(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                              uint32_t inParamIndex, const MF::KeyframeBase& inKeyframe,
                              MultiCompoundAction& ioActions);
    /// The parameter's value at inTime.
    template <class T>
    static T ValueAt(const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                     const zummediatypes::TickTime& inTime);

    // Motion paths and Text and Shape anchors (FXHandlesPaths.cpp).

    bool ClickMotionPathTangent(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    bool ClickPathTangentOfParam(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                                 const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                                 uint32_t inParamIndex);
    bool ClickMotionPathKeyframe(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse);
    bool ClickPathKeyframeOfParam(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                                  const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam,
                                  uint32_t inParamIndex);
    void DragPathKeyframe(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                          MultiCompoundAction& ioActions);
    void DragPathTangent(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                         MultiCompoundAction& ioActions);
    bool ClickTextAnchor(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse, int32_t inParamIndex);
    bool ClickShapeAnchor(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse, int32_t inParamIndex);
    /// inSkip (bit value 1 of the drag's flags) moves the reference point only.
    void DragTextAnchor(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                        MultiCompoundAction& ioActions, bool inSkip);
    void DragShapeAnchor(const zummediatypes::TickTime& inTime, const FXHostMouseEvent& inMouse,
                         MultiCompoundAction& ioActions, bool inSkip);

    // Drawing (FXHandlesDrawing.cpp), through the drawing suites; nothing is drawn when one is missing.

    /// The box, its eight handles and the anchor's snap indicator of a transform effect.
    void DrawTransformBox(const zummediatypes::TickTime& inTime, PK_DrawingRef inDrawing);
    /// One dot per frame of the path's span and a mark per keyframe, with Bezier tangents.
    void DrawMotionPath(const zummediatypes::TickTime& inTime,
                        const zumcore::classref::InterfaceRef<BE::IComponentParam>& inParam, PK_DrawingRef inDrawing);

    /// The parameter at a host index; empty past the end. [any thread]
    static zumcore::classref::InterfaceRef<BE::IComponentParam> ParamAt(const BE::ComponentParamVector& inParams,
                                                                        uint32_t inIndex);

private:
    using HandlePoints = std::array<zumcore::geom::PointT<double>, 8>;

    /// A screen point in sequence pixels.
    static zumcore::geom::PointT<double> MouseToSequence(const FXEffectReference& inEffect,
                                                         zumcore::geom::PointT<int32_t> inMouse);
    /// The eight scale handles of the box in sequence pixels, in handle order.
    static HandlePoints BoxPoints(const FXEffectReference& inEffect, bool inInGroup);
    /// The eight points of the rotation ring in sequence pixels, in handle order; false, with no ring, while a
    /// scale is zero or the parameters are missing.
    bool RingPoints(const FXEffectReference& inEffect, const BE::ComponentParamVector& inParams, bool inInGroup,
                    HandlePoints& outPoints) const;
    /// The distance of two screen points in single precision, as the anchor's visibility and snapping measure it.
    static float ScreenDistance(zumcore::geom::PointT<double> inA, zumcore::geom::PointT<double> inB);
    /// Where a normalised anchor sits, in sequence pixels.
    static zumcore::geom::PointT<double> AnchorToSequence(const FXEffectReference& inEffect,
                                                          zumcore::geom::PointT<double> inAnchor, bool inInGroup);

    FXVideoFilter& mOwner;
    FXHandleState mState;
};

} // namespace ML
