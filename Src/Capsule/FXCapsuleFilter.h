#pragma once
// A capsule filter: the project's filter for a clip of a graphics template that the compositing application
// renders. Its parameters are the template's; it renders nothing itself (it is a source-settings effect) and
// writes the parameter values into the clip's render options when the project asks.
//
// Nothing here locks: the project model calls the setters (parameters, owners, restored state) only while no
// other call on the same filter runs.

#include "Platform/Base/Geometry.h"
#include "Platform/Capsule/CapsuleParams.h"
#include "Platform/Capsule/ClientControl.h"
#include "Src/Capsule/IFXCapsuleFilter.h"
#include "Src/Effect/VideoFilterBase.h"

#include <memory>

namespace ML {

class FXCapsuleFilter final : public VideoFilter, public IFXCapsuleFilter, public BE::IVideoSourcePrefsDataManipulator
{
public:
    /// The identifier that only this class answers.
    static constexpr zumcore::utility::Guid kClassIID{0x0110f488, 0xed7a, 0x4947, 0x8f, 0x46, 0x5e,
                                                      0x53,       0x54,   0xb4,   0xf7, 0xf7};

    /// A filter with no parameters, to be initialised at once. [main thread]
    static std::shared_ptr<FXCapsuleFilter> Create();

    /// Takes the template's parameters and frame, naming each parameter from the first control that matches it
    /// (see CreateFXCapsuleFilter). [main thread]
    void Initialize(const duolan::CapsuleParams& inParams, const zumcapsule::ClientControls& inControls,
                    zumcore::geom::RectT<int> inFrameRect);

    const duolan::CapsuleParams& GetCapsuleParams() const { return mCapsuleParams; }
    const zumcore::geom::RectT<int>& GetFrameRect() const { return mFrameRect; }

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // Identity.
    zumcore::utility::ImmutableString GetMatchName() override;
    zumcore::utility::WideString GetDisplayName() override;
    zumcore::utility::ImmutableString GetCategory() override;
    int32_t GetFilterInstanceID() override { return 0; }
    int32_t GetType() override { return BE::kVideoFilterType_EffectPlugin; }
    int32_t SetupReferences(int32_t inFirstValue, int32_t inSecondValue,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstReference,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondReference) override;

    // Dialog and render: there is nothing to show or draw.
    int32_t ShowSetupDialog(const zummediatypes::TickTime& inClipTime, const zummediatypes::TickTime& inSequenceTime,
                            zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                            zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem, int64_t inDuration,
                            zumcore::classref::InterfaceRef<BE::IAction>& outAction) override;
    int32_t RenderFilter(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                         const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inStreamRenderReference,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inGPURenderReference,
                         const BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) override;

    // Facts.
    bool IsNonParamVary() override { return false; }
    bool GetDefaultSpecsFlag() override { return false; }

    // Parameter queries, answered from the template's parameters.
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
    int32_t GetParamPrecision(uint32_t inIndex) override;
    float GetParamExponent(uint32_t) override { return 0.0f; }
    /// Template parameters are never animated.
    bool CanParamVaryOverTime(uint32_t) override { return false; }
    int32_t GetParamDisplayStyle(uint32_t inIndex) override;
    int32_t GetParamID(uint32_t inIndex) override { return int32_t(inIndex); }
    void SetParameterVector(const BE::ComponentParamVector& inParams) override { mParameters = inParams; }
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>&) override {}
    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetArbitraryData(uint32_t) override { return {}; }

    // Setup state: there is no dialog.
    bool IsClean() override { return false; }
    void ClearDirty() override {}
    void MarkDirty() override {}
    bool HasSetupDialog() override { return false; }

    // Instances and owners.
    zumcore::classref::InterfaceRef<BE::IVideoFilter> Clone() override;
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() override;
    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTrackItem() override;
    void SetTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) override;
    zumcore::classref::InterfaceRef<BE::IMasterClip> GetMasterClip() override;
    void SetMasterClip(zumcore::classref::InterfaceRef<BE::IMasterClip> inMasterClip) override;
    int32_t GetPrivateInstanceData(MF::BinaryData& outData) override;
    int32_t SetPrivateInstanceData(const MF::BinaryData& inData) override;
    bool IsOutsideRenderExclusions() override { return false; }

    /// The one default of the interface it does not keep.
    bool IsSourceSettingsEffect() override { return true; }

    // IFXCapsuleFilter.
    void GetPopupItems(uint64_t inIndex, std::vector<zumcore::utility::WideString>& ioItems) override;

    // IVideoSourcePrefsDataManipulator.
    int32_t TranslateParamsToPrefs(const zummediatypes::TickTime& inTime, const BE::ComponentParamVector& inParams,
                                   MF::BinaryData* ioPrefsData) override;

    FXCapsuleFilter() = default;
    ~FXCapsuleFilter() override;

private:
    /// The parameter at inIndex, or null past the end.
    const duolan::CapsuleParam* FindParam(uint64_t inIndex) const;

    duolan::CapsuleParams mCapsuleParams;
    /// Kept for the project; the filter itself reads its parameters' values only when handed them.
    BE::ComponentParamVector mParameters;
    zumcore::geom::RectT<int> mFrameRect;
    std::weak_ptr<zumcore::classref::UnknownBase> mTrackItem;
    std::weak_ptr<zumcore::classref::UnknownBase> mMasterClip;
    std::weak_ptr<zumcore::classref::UnknownBase> mSequence;
};

} // namespace ML
