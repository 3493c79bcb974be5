#pragma once
// The host's copy of one effect plug-in parameter: the definition the plug-in declared, and the conversions of
// its value between the project's keyframes and the records the plug-in reads and writes.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectParams.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/TimeDisplay.h"
#include "Platform/Base/WideString.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/Component.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <vector>

namespace BE {
struct ISequence;
struct IClip;
} // namespace BE

namespace ML {

class FXEffectReference;
class FXRenderState; // how the instance renders; read by layer checkouts
class SubTreeRender; // renders part of the sequence for layer checkouts

/// Where the effect's layer lies in the frame, in pixels.
struct FXLayerRect
{
    int32_t mX = 0;
    int32_t mY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

/// What a layer parameter needs to hand the plug-in a picture. Other parameter types never look at it.
struct FXLayerCheckout
{
    zummediatypes::TickTime mLayerTime;  ///< when other tracks are rendered
    VF::FrameRef mInputFrame;            ///< the picture the caller already has, if any
    const FXRenderState* mRenderState{}; ///< the render the picture is for
    BE::Ref<BE::ISequence> mSequence;
    uint32_t mOwnTrackID = 0;
    zumcore::classref::InterfaceRef<SubTreeRender> mRenderReference;
    BE::Ref<BE::IClip> mVideoClip; ///< of the master clip the effect is on
    zummediatypes::FrameRate mFrameDuration;
    bool mRenderLayers = false; ///< false: layers are handed over without pixels
};

/// What an update of a definition changed, as the parameter's user-interface record keeps it. Marks are only
/// ever set here; their owner clears them.
struct FXParamUIChanges
{
    bool mEnabled = false;
    bool mVisibility = false;
    bool mSize = false;
    bool mName = false;
    bool mSliderRange = false;
    bool mValue = false;
    bool mPopupChoices = false;

    friend bool operator==(const FXParamUIChanges&, const FXParamUIChanges&) = default;
};

/// Host flag of a parameter whose changes the plug-in must hear of at once.
inline constexpr uint32_t kFXHostFlag_SendParamChanges = 0x4000000;

/// Values of a layer parameter; any other value is the ID of a video track of the effect's sequence.
inline constexpr uint32_t kFXLayer_None = 0xFFFFFFFF;
inline constexpr uint32_t kFXLayer_Own = 0xFFFFFFFE;
inline constexpr uint32_t kFXLayer_TransitionInput = 0xFFFFFFFD;

/// Result of HostValueToParamDef when the frame library could not allocate a layer's pixels.
inline constexpr int32_t kFXLayerOutOfMemory = static_cast<int32_t>(0xA00F0006u);

/// One parameter of an effect plug-in. It owns the texts its stored definition points at and, for arbitrary
/// data, the handles it made; handles are only ever touched through the parameter's arbitrary-data object.
/// No lock of its own: the module's list is built during set-up, each instance works on its own copy under its
/// lock.
class FXParameter
{
public:
    using ArbDataRef = zumcore::classref::InterfaceRef<BE::IVideoFilterArbData>;

    /// Stores a copy of a definition the plug-in adds. An arbitrary-data default handle is taken over as it is.
    /// An unsupported type is kept and marked. [set-up thread]
    FXParameter(const KX_ParamDef& inDefinition, ArbDataRef inArbData);
    /// A copy for an effect instance, with texts and handles of its own. [instance thread]
    FXParameter(const FXParameter& inOther);
    FXParameter& operator=(const FXParameter&) = delete;
    virtual ~FXParameter();

    /// Copies a definition and makes the copy own its texts and value handle; 514 for a type that is not
    /// supported, 0 otherwise (also for the type that is kept but marked).
    KX_Err CopyParamDef(const KX_ParamDef& inSource, KX_ParamDef& outDestination);
    /// Derives the flags that follow from others: a name always terminated, time-invariance, popups never
    /// interpolating, and the host flags.
    void NormalizeFlags();
    /// Merges what the plug-in changed in its definition and marks what the user interface must show anew.
    void SetParamDef(const KX_ParamDef& inDefinition, FXParamUIChanges& ioChanges);
    /// Whether the record is this parameter's: same ID, type and name.
    bool MatchesParamDef(const KX_ParamDef& inDefinition) const;
    /// Makes the current value the default, when the plug-in asked for that.
    void ApplyValueAsDefault();
    /// The group type of a group start; any other type breaks the input contract.
    void SetGroupParamType(uint32_t inGroupType);

    int32_t GetParamType() const { return mParam.param_type; }
    int32_t GetParamID() const { return mParam.id; }
    /// The stored definition. [instance thread]
    const KX_ParamDef& GetParamDef() const { return mParam; }
    bool HasUnsupportedType() const { return mUnsupportedType; }
    uint32_t GetHostFlags() const { return mHostFlags; }
    const ArbDataRef& GetArbData() const { return mArbData; }

    /// Fills outRecord with the stored definition and the value at inTime; 0, or a layer's error. An empty
    /// component parameter throws the null-pointer exception for every type that reads one. [instance thread]
    int32_t HostValueToParamDef(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                                const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer, KX_ParamDef* outRecord);
    /// As HostValueToParamDef into a new record, which ReleaseParamDef gives back; null when a layer failed.
    /// Throws std::bad_alloc when memory runs out. [instance thread]
    KX_ParamDef* CheckoutParamDef(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                                  const FXLayerRect& inLayerRect, const FXLayerCheckout& inLayer);
    /// Adds to ioActions the set-keyframe action that gives the parameter the record's value at inTime, unless
    /// it already has that value. Points are rewritten in the record as fractions of inWidth and inHeight and
    /// are not written at all while either is 0. Popups and buttons take over new choices or labels.
    /// [instance thread]
    void ParamDefToHostValue(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                             KX_ParamDef* ioRecord, uint32_t inWidth, uint32_t inHeight, bool inAnimate,
                             const BE::Ref<BE::ICompoundAction>& ioActions);
    /// Gives the project the slider and choice ranges the plug-in now declares. [instance thread]
    void UpdateParamUIRange(const BE::Ref<BE::IComponentParam>& inParam, const BE::Ref<BE::ICompoundAction>& ioActions);
    /// Releases what a checked-out record holds and the record itself; null is ignored. Never throws.
    void ReleaseParamDef(KX_ParamDef* inRecord) noexcept;
    /// Releases what a record holds, leaving the record to its owner; null is ignored. Never throws.
    void ReleaseParamDefContents(KX_ParamDef* ioRecord) noexcept;

    /// Fetches the picture of layer value inLayer for a checkout into ioRecord's pixel buffer: the effect's own
    /// input through the render reference (or the GPU request), else the track or, outside the sequence's video,
    /// the master clip's video clip, at inLayerTime. 0, also when no picture comes, which leaves the buffer
    /// without pixels; kFXLayerOutOfMemory when its buffer cannot be made. [instance thread]
    static int32_t RenderLayerForCheckout(const BE::Ref<BE::ISequence>& inSequence, uint32_t inLayer,
                                          const zumcore::classref::InterfaceRef<SubTreeRender>& inRenderReference,
                                          const BE::Ref<BE::IClip>& inVideoClip,
                                          const zummediatypes::FrameRate& inFrameDuration,
                                          const zummediatypes::TickTime& inTime,
                                          const zummediatypes::TickTime& inLayerTime, const FXRenderState& inState,
                                          bool inOwn, bool inMatte, bool inNoRenderReference, KX_ParamDef& ioRecord);
    /// Binds ioRecord's pixel buffer to a frame as the render wants it: the frame itself, one field of it, or an
    /// 8-bit copy. 0, or kFXLayerOutOfMemory with the buffer's pointers cleared. [instance thread]
    static int32_t MakeLayerFromFrame(const VF::FrameRef& inFrame, const FXRenderState& inState, KX_ParamDef& ioRecord);
    /// The index of the video track with that ID, or the ID itself when the sequence has none such. [any thread]
    static uint32_t GetVideoTrackIndex(const BE::Ref<BE::ISequence>& inSequence, uint32_t inTrackID);

    /// The project's value type for the parameter; -1 for a type the host does not support.
    int32_t GetHostParamType() const;
    /// The control the project shows for the parameter.
    int32_t GetParamControlKind() const;
    /// The valid and the slider range, into values of the host value type; a type without a range leaves them
    /// alone. A value object of another type throws exSerializeableTypeMismatch. [any thread]
    void GetValidRange(MF::ParamValueBase& outMinimum, MF::ParamValueBase& outMaximum) const;
    void GetSliderRange(MF::ParamValueBase& outMinimum, MF::ParamValueBase& outMaximum) const;
    /// The default as a host value; a type without one leaves outValue alone. Arbitrary data is flattened by
    /// the parameter's arbitrary-data object. [any thread]
    void GetDefaultValue(MF::ParamValueBase& outValue) const;
    /// Whether the keyframe holds the default; a null keyframe or one of another type never does. [any thread]
    bool IsDefaultValue(const boost::shared_ptr<MF::KeyframeBase>& inKeyframe) const;
    /// The name the user sees; empty for an unsupported type.
    zumcore::utility::WideString FillHostParamDescription() const;
    /// The text of a checkbox or button; empty for other types.
    zumcore::utility::WideString GetControlLabel() const;
    /// Appends a popup's choices in order, up to the first empty one.
    void GetPopupChoices(std::vector<zumcore::utility::WideString>& ioChoices) const;
    int32_t GetPrecision() const;
    /// 1 plain, 2 percent.
    int32_t GetDisplayStyle() const;
    bool UsesExponent() const;
    float GetExponent() const;
    /// Whether the value shows as a timecode, and then how and at which frame duration (ticks).
    bool GetTimecodeDisplay(zummediatypes::TimeDisplay& outDisplay, int64_t& outFrameDuration) const;
    bool GetTimecodeOption() const;
    void GetUISize(int32_t& outWidth, int32_t& outHeight) const;
    bool IsAnimatable() const;
    bool CannotInterpolate() const;
    /// The project's code of the group type of a group start; 0 when there is none.
    uint32_t GetGroupParamType() const;
    bool IsEnabled() const;
    bool IsVisible() const;
    bool IsCollapsed() const;

    // The default handle of a point parameter on the monitor (FXParameterPoints.cpp). inParam is the
    // parameter's component parameter; inEffect gives the rectangles and the transforms. inIsMotionPosition
    // marks Motion's position, which is a fraction of the layer rectangle and does not go through Motion.
    // [user-interface thread]

    /// Whether the mouse (frame pixels) lies on the handle at inTime: |dx| + |dy| below 6 with inSmallRadius,
    /// else below 16. Never for a disabled parameter or one of another type.
    bool HitTestPoint(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                      zumcore::geom::PointT<int32_t> inMouse, const FXEffectReference& inEffect,
                      bool inIsMotionPosition, bool inSmallRadius) const;
    /// Adds to ioActions the keyframe that moves the point to the mouse: the keyframe near inTime when there is
    /// one, else a new one at inTime. The constrain modifier keeps the larger movement from inDragStart only.
    /// False, with nothing added, when the layer rectangle has no width or height.
    bool DragPoint(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                   const KX_MouseEventInfo& inMouse, const FXEffectReference& inEffect,
                   zumcore::geom::PointT<int32_t> inDragStart, const BE::Ref<BE::ICompoundAction>& ioActions,
                   bool inIsMotionPosition) const;
    /// Draws the handle (a circle with a cross) into the drawing, unless inSkip or the parameter is disabled,
    /// invisible or of another type. inIncludeGraphics takes the point through the graphic's groups too,
    /// inGraphicsTransform first moves it by the layer's graphics transform.
    void DrawPoint(const zummediatypes::TickTime& inTime, const BE::Ref<BE::IComponentParam>& inParam,
                   const FXEffectReference& inEffect, PK_DrawingRef inDrawing, bool inSkip, bool inIncludeGraphics,
                   bool inGraphicsTransform) const;

private:
    void ReleaseRecordContents(KX_ParamDef& ioRecord) noexcept;
    void ReplaceText(const char*& ioStored, const char* inText);
    void ReleaseRetiredTextsWhenUnread() noexcept;

    KX_ParamDef mParam{};
    uint32_t mGroupParamType = 0;
    bool mUnsupportedType = false;
    uint32_t mHostFlags = 0;
    ArbDataRef mArbData;
    BE::IVideoFilterArbData::Handle mDefaultArbHandle = nullptr;
    /// Records filled from this parameter and not yet released; they may point at its texts.
    int32_t mOpenRecords = 0;
    /// Choices and labels the plug-in replaced, kept until no record can point at them any more.
    std::vector<const char*> mRetiredTexts;
};

} // namespace ML
