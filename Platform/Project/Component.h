#pragma once
// Effects in the project: a component chain holds the components of a track item or master clip, a component
// its parameters, a parameter its static value and keyframes.
//
// Keyframe timing: a keyframe's interpolation field A is the temporal interpolation from it to the next one
// (kKeyframeInterpolation_...); field B and the ease records are kept but not used. Between two keyframes a
// linear span blends numbers (integers round to nearest), colours channel by channel, follows the spatial Bezier
// path for points, and asks the parameter's IVideoFilterArbData for binary data; bool, and binary data without
// that object, hold.
// Before the first keyframe and after the last, the value is that keyframe's.

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/KeyframeCache.h"
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Project.h"

namespace BE {

struct IVideoFilter; // Platform/Project/VideoFilter.h
struct IComponent;

/// Values of a keyframe's interpolation field A.
enum KeyframeInterpolation : uint32_t
{
    kKeyframeInterpolation_Linear = 0,
    kKeyframeInterpolation_Hold = 1,
};

/// What the keyframe-time queries answer when there is no such keyframe.
inline constexpr zummediatypes::TickTime kNoKeyframeTime{-101606400000000000};

/// A parameter's host control kind, as the effect that made it chose; the model gives colour, point and layer a
/// meaning of their own.
enum : uint32_t
{
    kParamControlKind_Slider = 1,
    kParamControlKind_FixedSlider = 2,
    kParamControlKind_Angle = 3,
    kParamControlKind_Checkbox = 4,
    kParamControlKind_Color = 5, ///< a colour; its value type is uint64_t, packed by ConvertValueToColorParameter
    kParamControlKind_Point = 6, ///< a point on the layer
    kParamControlKind_Popup = 7,
    kParamControlKind_FloatSlider = 8,
    kParamControlKind_Plain = 9,
    kParamControlKind_Fixed = 10,
    kParamControlKind_GroupStart = 11,
    kParamControlKind_GroupEnd = 12,
    kParamControlKind_Layer = 13, ///< the ID of a video track; its value type is uint32_t
    kParamControlKind_Timecode = 14,
    kParamControlKind_Button = 16,
    kParamControlKind_None = 17,
    kParamControlKind_Custom = 22,
};

/// Lets the project keep values that only an effect understands: it stores them flat, as MF::BinaryData, and
/// the effect turns them into its own handles and back, and blends and compares them.
struct IVideoFilterArbData : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x20c7420c, 0x13cb, 0x44b5, 0xac, 0x2b, 0xa6,
                                                 0xf1,       0x8d,   0xa3,   0xba, 0x1b};

    /// The effect's memory handle of one value.
    using Handle = void**;

    virtual void Dispose(Handle inHandle) = 0;
    virtual void Copy(Handle inSource, Handle* outDestination) = 0;
    /// The value inT of the way (0 to 1) from inFirst to inSecond. [any thread]
    virtual void Interpolate(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond, double inT,
                             MF::BinaryData& outValue) = 0;
    virtual uint32_t Compare(const MF::BinaryData& inFirst, const MF::BinaryData& inSecond) = 0;
    virtual void Flatten(Handle inHandle, MF::BinaryData& outValue) = 0;
    virtual Handle Unflatten(const MF::BinaryData& inValue) = 0;
    virtual zumcore::classref::InterfaceRef<IVideoFilterArbData> GetSharedFromThis() = 0;
};

/// One parameter of a component. It also answers IComponentParamEditor and IExecutor.
struct IComponentParam : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9334031f, 0xdfec, 0x459b, 0xb5, 0x56, 0xe7,
                                                 0x20,       0x18,   0x34,   0x03, 0xc6};

    virtual Ref<IComponent> GetComponent() const = 0;
    virtual zumcore::utility::WideString GetName() const = 0;
    virtual MF::ParamValueType GetValueType() const = 0;
    virtual uint32_t GetControlKind() const = 0;
    /// Whether its keyframes count (it is animated). [any thread]
    virtual bool IsTimeVarying() const = 0;
    virtual size_t GetKeyframeCount() const = 0;

    /// The value at inTime, in outKeyframe of the parameter's value type, with the timing of the keyframe that
    /// governs inTime and the time inTime. inFlags is reserved, 0. Another keyframe type throws
    /// exSerializeableTypeMismatch. [any thread]
    virtual void GetValue(zummediatypes::TickTime inTime, uint32_t inFlags, MF::KeyframeBase& outKeyframe) const = 0;
    /// The value it has while it is not animated, in outKeyframe as GetValue; kept while it is. [any thread]
    virtual void GetStaticValue(MF::KeyframeBase& outKeyframe) const = 0;
    /// The keyframes from inStart to inEnd (both included) and the values at both ends, in a range of the
    /// parameter's value type (MF::KeyframeRange<T, MF::Keyframe<T>>); another type throws as GetValue.
    virtual void GetKeyframes(zummediatypes::TickTime inStart, zummediatypes::TickTime inEnd,
                              MF::KeyframeRangeBase& outRange) const = 0;
    /// GetValue that first looks in ioCache, a MF::KeyframeCache of the parameter's keyframe type, and refills it
    /// around inTime when it does not span it; a null or foreign cache is not used. [the cache owner's thread]
    virtual void GetValueWithCache(zummediatypes::TickTime inTime, MF::KeyframeCacheBase* ioCache,
                                   MF::KeyframeBase& outKeyframe) const = 0;
    /// The time of the keyframe nearest to inTime, if one lies within inTolerance of it (both ends included);
    /// false, with outTime unchanged, when none does or the parameter is not animated. [any thread]
    virtual bool FindKeyframeNear(zummediatypes::TickTime inTime, zummediatypes::TickTime inTolerance,
                                  zummediatypes::TickTime& outTime) const = 0;
    /// The time of the last keyframe before ioTime, or of the first one after it; kNoKeyframeTime when there is
    /// none. [any thread]
    virtual void FindPreviousKeyframeTime(zummediatypes::TickTime& ioTime) const = 0;
    virtual void FindNextKeyframeTime(zummediatypes::TickTime& ioTime) const = 0;
    /// The keyframe stored at exactly inTime, into outKeyframe as GetValue; false when there is none. [any thread]
    virtual bool GetKeyframeAt(zummediatypes::TickTime inTime, MF::KeyframeBase& outKeyframe) const = 0;

    /// Whether the user locked the parameter against edits made for them by an effect: the value they set
    /// stays. [any thread]
    virtual bool IsLocked() const = 0;
    /// Whether the monitor hides the motion path of this point parameter. [any thread]
    virtual bool IsMotionPathHidden() const = 0;
    /// Whether the motion path has no point at inTime: the value jumps there (a hold keyframe governs it).
    /// [any thread]
    virtual bool IsMotionPathGapAt(zummediatypes::TickTime inTime) const = 0;

    /// Renames the parameter in the project; saved with it. [main thread]
    virtual void SetName(const zumcore::utility::ImmutableString& inName) = 0;
    /// Shows inName in the controls until the next SetName or until the project is closed, without storing it:
    /// for names that report a passing state (analysis under way). An empty name ends it. [main thread]
    virtual void SetTransientName(const zumcore::utility::ImmutableString& inName) = 0;

    /// The valid range and the slider range, into values of the parameter's type. [any thread]
    virtual void GetMinimum(MF::ParamValueBase& outValue) const = 0;
    virtual void GetMaximum(MF::ParamValueBase& outValue) const = 0;
    virtual void GetSliderMinimum(MF::ParamValueBase& outValue) const = 0;
    virtual void GetSliderMaximum(MF::ParamValueBase& outValue) const = 0;

    /// The object that blends values of a binary-data parameter; empty when it has none. [any thread]
    virtual Ref<IVideoFilterArbData> GetArbData() const = 0;

    /// A copy of the parameter as it stands, of the same component; later edits of either leave the other as it
    /// is. [any thread]
    virtual Ref<IComponentParam> Copy() const = 0;
};

/// Makes the edits of a parameter. Every Create... returns an action that changes nothing until it is run.
/// Values of another type than the parameter's throw exSerializeableTypeMismatch.
struct IComponentParamEditor : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9a90493d, 0x8728, 0x45a5, 0x89, 0x92, 0x70,
                                                 0x76,       0xb6,   0x8b,   0x66, 0x98};

    /// Sets the value at the keyframe's time. An animated parameter gains the keyframe, replacing one at the
    /// same time; otherwise its static value changes, unless inAnimate asks to make it animated. [any thread]
    virtual Ref<IAction> CreateSetKeyframeAction(const MF::KeyframeBase& inKeyframe, bool inAnimate) = 0;
    /// Turns animation on or off; the keyframes stay. [any thread]
    virtual Ref<IAction> CreateSetTimeVaryingAction(bool inTimeVarying) = 0;
    /// Removes the keyframes from inStart to inEnd, both included. [any thread]
    virtual Ref<IAction> CreateRemoveKeyframesAction(zummediatypes::TickTime inStart,
                                                     zummediatypes::TickTime inEnd) = 0;
    /// Sets the valid range. [any thread]
    virtual Ref<IAction> CreateRangeAction(const MF::ParamValueBase& inMinimum,
                                           const MF::ParamValueBase& inMaximum) = 0;
    /// Set the slider's range at once, with no action: they change the controls, not the project. [any thread]
    virtual void SetSliderMinimum(const MF::ParamValueBase& inValue) = 0;
    virtual void SetSliderMaximum(const MF::ParamValueBase& inValue) = 0;
    /// Set the user's lock and the motion-path switch at once, with no action: they are the user's settings of
    /// the controls. [main thread]
    virtual void SetLocked(bool inLocked) = 0;
    virtual void SetMotionPathHidden(bool inHidden) = 0;
};

/// One effect in a chain. Its filter is the effect instance that renders it.
struct IComponent : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xa09316b7, 0xd3cb, 0x460e, 0x81, 0xd0, 0xe5,
                                                 0x07,       0xac,   0x24,   0x89, 0x3b};

    virtual Ref<IComponentChain> GetComponentChain() const = 0;
    virtual zumcore::utility::ImmutableString GetMatchName() const = 0;
    virtual zumcore::utility::WideString GetDisplayName() const = 0;
    virtual size_t GetParamCount() const = 0;
    /// Empty when the index is out of range. [any thread]
    virtual Ref<IComponentParam> GetParam(size_t inIndex) const = 0;
    /// The parameter's index, or -1 when it is not one of this component's. [any thread]
    virtual int32_t GetParamIndex(const Ref<IComponentParam>& inParam) const = 0;

    /// The effect instance; empty until one is set. [any thread]
    virtual Ref<IVideoFilter> GetVideoFilter() const = 0;
    /// Attaches the effect instance; it stays alive as long as the component holds it. [main thread]
    virtual void SetVideoFilter(Ref<IVideoFilter> inFilter) = 0;

    /// Whether the component is one of the intrinsic effects that every clip of its kind carries (Motion,
    /// Opacity, a graphic's group) rather than one the user applied; false until set. [any thread]
    virtual bool IsIntrinsic() const = 0;
    virtual void SetIntrinsic(bool inIntrinsic) = 0;
};

struct IComponentChain : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xac2d20b2, 0x5d1b, 0x4030, 0xab, 0x8f, 0x34,
                                                 0x89,       0x86,   0x20,   0x51, 0x2e};

    virtual Ref<IComponentOwner> GetOwner() const = 0;
    virtual size_t GetComponentCount() const = 0;
    virtual Ref<IComponent> GetComponent(size_t inIndex) const = 0;
    /// The first component of that effect; empty when there is none. [any thread]
    virtual Ref<IComponent> FindComponent(const zumcore::utility::ImmutableString& inMatchName) const = 0;
};

} // namespace BE
