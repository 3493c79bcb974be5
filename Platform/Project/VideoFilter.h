#pragma once
// The project model's view of one video filter on a clip: effect plug-ins, legacy filters, capsule filters and
// the intrinsic effects all answer it. The project asks it for its identity, its parameters and its flags, hands
// it the clip it sits on, and the renderer renders through it.
//
// Results of int32_t are negative on failure. Success is 0 from some filters and a positive code from others
// (a render's success is 0x20070000), so callers test the sign, never equality with 0.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/VideoFormat.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/VideoFilterForward.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <set>
#include <vector>

namespace BE {

/// A filter result that callers treat as success: any that is not negative.
constexpr bool IsFilterSuccess(int32_t inResult)
{
    return inResult >= 0;
}

/// What GetType answers.
enum : int32_t
{
    kVideoFilterType_Legacy = 1,
    kVideoFilterType_EffectPlugin = 2,
};

/// Stream labels of a filter, ordered.
using StreamLabelSet = std::set<zumcore::utility::ImmutableString>;

/// Parameter indexes count the filter's parameters from 0, without any input layer of the plug-in.
struct IVideoFilter : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x48734cce, 0xaa40, 0x45bc, 0xab, 0x02, 0xfd,
                                                 0x03,       0xf5,   0x15,   0xa7, 0x43};

    // Identity.

    /// The effect type's match name, the same for every instance of it. [any thread]
    virtual zumcore::utility::ImmutableString GetMatchName() = 0;
    /// The title the user sees, in UTF-16. [main thread]
    virtual zumcore::utility::WideString GetDisplayName() = 0;
    /// The category the effect is listed under. [main thread]
    virtual zumcore::utility::ImmutableString GetCategory() = 0;
    /// The instance's callback ID, under which plug-in callbacks find it; 0 for filters without one. [any thread]
    virtual int32_t GetFilterInstanceID() = 0;
    /// kVideoFilterType_Legacy or kVideoFilterType_EffectPlugin. [any thread]
    virtual int32_t GetType() = 0;
    /// Called by the project with two values and two references when it wires the filter up; filters that need
    /// nothing from them release the references and answer 0. [main thread]
    virtual int32_t
    SetupReferences(int32_t inFirstValue, int32_t inSecondValue,
                    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstReference,
                    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondReference) = 0;

    // Dialog and render.

    /// Shows the plug-in's settings over inSource at the two times; the changes come back in outAction as one
    /// undoable action, left empty when there are none. Tests the sign of the result. [main thread]
    virtual int32_t ShowSetupDialog(const zummediatypes::TickTime& inClipTime,
                                    const zummediatypes::TickTime& inSequenceTime,
                                    zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                                    zumcore::classref::InterfaceRef<ITrackItem> inTrackItem, int64_t inDuration,
                                    zumcore::classref::InterfaceRef<IAction>& outAction) = 0;
    /// Renders one frame of inSource (over inBackground, which may be empty) into outFrame. The render
    /// references are the renderer's sub-tree renders, through which the filter can have other frames made.
    /// inPosition and inDuration are frame counts within the effect. Called by the renderer, on clones of the
    /// project's instance when several threads render. [render threads]
    virtual int32_t
    RenderFilter(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                 const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                 zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                 zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                 zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inStreamRenderReference,
                 zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inGPURenderReference,
                 const FilterRenderParameters& inRenderParameters, const ComponentParamVector& inParams,
                 zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) = 0;
    /// Whether the filter leaves the picture unchanged at inTime with these parameters, so the renderer may skip
    /// it. [render threads]
    virtual bool IsIdentity(const zummediatypes::TickTime& inTime, const ComponentParamVector& inParams) = 0;
    /// Whether fully opaque pixels stay fully opaque at every time, so layers below need not render. [render threads]
    virtual bool PreservesFullyOpaquePixels(const ComponentParamVector& inParams) = 0;
    /// Whether the filter composites onto a background frame of inFormat itself. [render threads]
    virtual bool SupportsBackgroundTransferMode(zummediatypes::PixelFormat inFormat) = 0;

    // Facts about the effect type.

    /// Whether the output changes over time even while no parameter does. [any thread]
    virtual bool IsNonParamVary() = 0;
    /// Whether the effect is kept only for old projects and hidden from new use. [main thread]
    virtual bool IsObsolete() = 0;
    /// Whether the filter is a layer of a graphic (text, shape, graphic sub-group). [any thread]
    virtual bool IsGraphicsEffect() = 0;
    /// A flag of the project's default handling; the legacy filter answers whether it renders in square pixels,
    /// others false. [main thread]
    virtual bool GetDefaultSpecsFlag() = 0;
    /// Whether the filter is the Zatim effect. [any thread]
    virtual bool IsZatimEffect() = 0;

    // Parameter queries. An index at or past GetNumParams gets the answer of a filter without parameters.

    /// The number of parameters the project shows. [main thread]
    virtual uint32_t GetNumParams() = 0;
    /// Appends the legacy data type of each parameter; filters without such types leave ioKinds alone. [main thread]
    virtual void GetParamKinds(std::vector<uint32_t>& ioKinds) = 0;
    /// The parameter's value type (MF::ParamValueType), -1 when it has none. [main thread]
    virtual int32_t GetParamValueKind(uint32_t inIndex) = 0;
    /// Sets both value objects to the parameter's valid range; leaves them alone when it has none. [main thread]
    virtual void GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) = 0;
    /// Sets both value objects to the slider's range; leaves them alone when it has none. [main thread]
    virtual void GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) = 0;
    /// Sets the value object to the parameter's default; leaves it alone when there is none. [main thread]
    virtual void GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue) = 0;
    /// Whether the keyframe's value is the parameter's default. [main thread]
    virtual bool IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe) = 0;
    /// Makes the parameter's current value its default, where the filter keeps defaults of its own. [main thread]
    virtual void ApplyParamValueAsDefault(uint32_t inIndex) = 0;
    /// The parameter's name as the user sees it; empty for a checkbox, whose text is its control label. [main thread]
    virtual zumcore::utility::WideString GetParamDescription(uint32_t inIndex) = 0;
    /// The text beside a checkbox or on a button; empty for other controls. [main thread]
    virtual zumcore::utility::WideString GetParamControlLabel(uint32_t inIndex) = 0;
    /// The project's control kind for the parameter (6 a point, 17 none). [any thread]
    virtual int32_t GetParamControlType(uint32_t inIndex) = 0;
    /// The parameter's unit or group code. [main thread]
    virtual int32_t GetParamUnits(uint32_t inIndex) = 0;
    /// A slider's display option: whether it shows its value in the alternative form. [main thread]
    virtual bool GetParamDisplayOption(uint32_t inIndex) = 0;
    /// Decimal places shown. [main thread]
    virtual int32_t GetParamPrecision(uint32_t inIndex) = 0;
    /// Whether the slider is exponential, with the exponent of GetParamExponent. [main thread]
    virtual bool ParamUsesExponent(uint32_t inIndex) = 0;
    virtual float GetParamExponent(uint32_t inIndex) = 0;
    /// Whether the value shows as a timecode; then gives its display and the frame duration. [main thread]
    virtual bool GetParamTimecodeDisplay(uint32_t inIndex, zummediatypes::TimeDisplay& outDisplay,
                                         zummediatypes::TickTime& outFrameDuration) = 0;
    virtual bool GetParamTimecodeOption(uint32_t inIndex) = 0;
    /// Whether the parameter may be keyframed. [main thread]
    virtual bool CanParamVaryOverTime(uint32_t inIndex) = 0;
    /// 1 plain, 2 percent. [main thread]
    virtual int32_t GetParamDisplayStyle(uint32_t inIndex) = 0;
    /// Whether keyframes of the parameter hold instead of interpolating. [main thread]
    virtual bool ParamCannotInterpolate(uint32_t inIndex) = 0;
    /// The identifier the parameter keeps across versions of the effect. [main thread]
    virtual int32_t GetParamID(uint32_t inIndex) = 0;
    /// Hands the filter its parameters in the project, in parameter order, replacing any before. [main thread]
    virtual void SetParameterVector(const ComponentParamVector& inParams) = 0;
    /// Appends the pixel formats the filter renders in, best first. [any thread]
    virtual void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) = 0;
    /// The object that copies, compares and interpolates the parameter's opaque values; empty for parameters of
    /// other kinds. [any thread]
    virtual zumcore::classref::InterfaceRef<IVideoFilterArbData> GetArbitraryData(uint32_t inIndex) = 0;

    // Setup state.

    /// False while the filter wants its setup dialog shown. [main thread]
    virtual bool IsClean() = 0;
    /// Records that the dialog has been dealt with. [main thread]
    virtual void ClearDirty() = 0;
    /// Asks for the dialog again; filters without that state ignore it. [main thread]
    virtual void MarkDirty() = 0;
    /// Whether the effect has a setup dialog at all. [main thread]
    virtual bool HasSetupDialog() = 0;
    /// Whether the filter hosts an effect plug-in. [any thread]
    virtual bool IsEffectPlugin() = 0;

    // Instances and owners.

    /// A new independent instance with this one's settings, for another clip; owners are not copied. [main thread]
    virtual zumcore::classref::InterfaceRef<IVideoFilter> Clone() = 0;
    /// The sequence the filter works in; empty when none was set or it is gone. [any thread]
    virtual zumcore::classref::InterfaceRef<ISequence> GetSequence() = 0;
    /// Held weakly; an empty reference clears it. [main thread]
    virtual void SetSequence(zumcore::classref::InterfaceRef<ISequence> inSequence) = 0;
    /// The track item the filter sits on; empty on a master clip or when it is gone. [any thread]
    virtual zumcore::classref::InterfaceRef<ITrackItem> GetTrackItem() = 0;
    virtual void SetTrackItem(zumcore::classref::InterfaceRef<ITrackItem> inTrackItem) = 0;
    /// The master clip the filter sits on; empty on a track item or when it is gone. [any thread]
    virtual zumcore::classref::InterfaceRef<IMasterClip> GetMasterClip() = 0;
    virtual void SetMasterClip(zumcore::classref::InterfaceRef<IMasterClip> inMasterClip) = 0;
    /// Fills outData with the state the project stores for the instance. Tests the sign. [main thread]
    virtual int32_t GetPrivateInstanceData(MF::BinaryData& outData) = 0;
    /// Restores the state of GetPrivateInstanceData, from a loaded project or an undo. Tests the sign. [main thread]
    virtual int32_t SetPrivateInstanceData(const MF::BinaryData& inData) = 0;
    /// Whether renders must use this instance itself instead of clones. [render threads]
    virtual bool DoNotCloneSequenceDataForRender() = 0;
    /// Whether the renderer may treat the filter like any other; false for effects it must render specially.
    /// [render threads]
    virtual bool IsOutsideRenderExclusions() = 0;

    // Operations with a default, which most filters keep.

    /// Replaces ioLabels by the stream labels the effect renders for; by default leaves them alone. [any thread]
    virtual void GetStreamLabels(StreamLabelSet& ioLabels) { static_cast<void>(ioLabels); }
    /// Replaces ioDependencies by the clip-name properties the output depends on; true when there are any.
    /// [main thread]
    virtual bool EffectDependsOnClipName(std::vector<uint32_t>& ioDependencies)
    {
        static_cast<void>(ioDependencies);
        return false;
    }
    /// The parameter changes the plug-in made outside a dialog, as one action for the project to run; empty
    /// when there are none. [main thread]
    virtual zumcore::classref::InterfaceRef<ICompoundAction> GetStagedCompoundAction() { return {}; }
    /// The project's note that the filter was made with default values; kept, not acted on. [main thread]
    virtual void SetDefaultValueFlag(bool inValue) { static_cast<void>(inValue); }
    /// For an effect used as a transition: moves its start or end parameter to inTime. [main thread]
    virtual void SetTransitionStart(const zummediatypes::TickTime& inTime) { static_cast<void>(inTime); }
    virtual void SetTransitionEnd(const zummediatypes::TickTime& inTime) { static_cast<void>(inTime); }
    /// Whether the filter translates its parameters into the clip's source settings. [main thread]
    virtual bool IsSourceSettingsEffect() { return false; }
    /// The layer of a graphic the filter renders; by default not kept, and 0. [any thread]
    virtual void SetGraphicsLayerIndex(uint32_t inIndex) { static_cast<void>(inIndex); }
    virtual uint32_t GetGraphicsLayerIndex() { return 0; }
    /// The animation state of a graphic layer; by default not kept, and 0. [any thread]
    virtual void SetGraphicAnimationValue(uint32_t inValue) { static_cast<void>(inValue); }
    virtual uint32_t GetGraphicAnimationValue() { return 0; }
};

/// A filter whose parameters also belong in its clip's source settings. The project model asks it to bring the
/// settings up to date; the filter object answers this interface beside IVideoFilter.
struct IVideoSourcePrefsDataManipulator : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xcd4dacbd, 0x79d5, 0x4c3d, 0x96, 0x03, 0xd0,
                                                 0x66,       0x2d,   0x6f,   0x5d, 0xbb};

    /// Rewrites ioPrefsData, the source settings, in place from the parameters at inTime; negative on failure.
    /// [main thread]
    virtual int32_t TranslateParamsToPrefs(const zummediatypes::TickTime& inTime, const ComponentParamVector& inParams,
                                           MF::BinaryData* ioPrefsData) = 0;
};

} // namespace BE
