#pragma once
// The project's video filter for one use of a legacy filter plug-in: it keeps what the plug-in needs between
// calls (its parameter blob, its own instance data, the frame-rate time record), answers the project's questions
// from the plug-in's property list, and renders and shows the dialog through its module.
//
// Spread over files by concern: FilterInstance.cpp (life cycle, identity, flags, private data), FilterParams.cpp
// (parameter queries and the blob), FilterRender.cpp, FilterFetch.cpp (the frame-fetch callback) and
// FilterDialog.cpp.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Project/PluginDependency.h"
#include "Src/Effect/VideoFilterBase.h"
#include "Src/Legacy/FilterBlob.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace BE {
struct IVideoFilterArbData;
}

namespace ML {

class TalvioVideoFilterModule;
struct ITaRL;

/// The class-ID name and identifier the legacy filter is made under.
inline constexpr const char* kTalvioVideoFilterClassID = "kTalvioVideoFilterClassID";

class TalvioVideoFilter final : public VideoFilter, public BE::Utils::PluginDependencyRegistry
{
public:
    static constexpr zumcore::utility::Guid kIID{0x6093e658, 0xa077, 0x46fd, 0xbe, 0x39, 0x38,
                                                 0x18,       0x3b,   0xfa,   0x74, 0xb9};

    /// A new instance of the module's plug-in, registered under a new callback instance ID. [main thread]
    static zumcore::classref::InterfaceRef<BE::IVideoFilter>
    Create(zumcore::classref::InterfaceRef<TalvioVideoFilterModule> inModule);
    /// A new instance without a module, as the class factory makes one. [any thread]
    static std::shared_ptr<TalvioVideoFilter> CreateObject();

    TalvioVideoFilter() = default;
    ~TalvioVideoFilter() override;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // Identity.
    zumcore::utility::ImmutableString GetMatchName() override;
    zumcore::utility::WideString GetDisplayName() override;
    zumcore::utility::ImmutableString GetCategory() override;
    int32_t GetFilterInstanceID() override { return mInstanceID; }
    int32_t GetType() override { return BE::kVideoFilterType_Legacy; }
    int32_t SetupReferences(int32_t inFirstValue, int32_t inSecondValue,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inFirstReference,
                            zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inSecondReference) override;

    // Dialog and render.
    /// Sends the plug-in its dialog over inSource. 0 when it accepted; kLegacyDialog_Refused when it did not.
    /// [main thread]
    int32_t ShowSetupDialog(const zummediatypes::TickTime& inClipTime, const zummediatypes::TickTime& inSequenceTime,
                            zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                            zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem, int64_t inDuration,
                            zumcore::classref::InterfaceRef<BE::IAction>& outAction) override;
    /// Renders one frame; the plug-in's own answer is not used, only a frame that cannot be made or copied
    /// fails. [render threads]
    int32_t RenderFilter(const zummediatypes::TickTime& inParamTime, const zummediatypes::TickTime& inPluginTime,
                         const zummediatypes::FrameRate& inFrameRate, int64_t inPosition, int64_t inDuration,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inSource,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame> inBackground,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inStreamRenderReference,
                         zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inGPURenderReference,
                         const BE::FilterRenderParameters& inRenderParameters, const BE::ComponentParamVector& inParams,
                         zumcore::classref::InterfaceRef<MF::IVideoFrame>& outFrame) override;

    // Facts about the effect type.
    bool IsNonParamVary() override { return true; }
    /// Whether renders of non-square sources go through square-pixel frames. [main thread]
    bool GetDefaultSpecsFlag() override;

    // Parameter queries, from the property list.
    uint32_t GetNumParams() override;
    void GetParamKinds(std::vector<uint32_t>& ioKinds) override;
    int32_t GetParamValueKind(uint32_t inIndex) override;
    void GetParamValidRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) override;
    void GetParamSliderRange(uint32_t inIndex, MF::ParamValueBase& outMin, MF::ParamValueBase& outMax) override;
    void GetParamDefaultValue(uint32_t inIndex, MF::ParamValueBase& outValue) override;
    bool IsParamValueDefault(uint32_t inIndex, boost::shared_ptr<MF::KeyframeBase> inKeyframe) override;
    void ApplyParamValueAsDefault(uint32_t) override {}
    zumcore::utility::WideString GetParamDescription(uint32_t inIndex) override;
    zumcore::utility::WideString GetParamControlLabel(uint32_t inIndex) override;
    int32_t GetParamControlType(uint32_t inIndex) override;
    int32_t GetParamUnits(uint32_t) override { return 0; }
    int32_t GetParamPrecision(uint32_t) override { return 1; }
    float GetParamExponent(uint32_t) override { return 1.0f; }
    bool CanParamVaryOverTime(uint32_t inIndex) override;
    int32_t GetParamDisplayStyle(uint32_t) override { return kDisplayStyle_Plain; }
    int32_t GetParamID(uint32_t inIndex) override;
    void SetParameterVector(const BE::ComponentParamVector& inParams) override;
    void GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats) override;
    zumcore::classref::InterfaceRef<BE::IVideoFilterArbData> GetArbitraryData(uint32_t inIndex) override;
    /// The byte count of an opaque parameter's value; 0 for others. [main thread]
    uint32_t GetOpaqueParamSize(uint32_t inIndex);

    // Setup state.
    bool IsClean() override { return mIsClean.load(); }
    void ClearDirty() override { mIsClean = true; }
    void MarkDirty() override { mIsClean = false; }
    bool HasSetupDialog() override;

    // Instances and owners.
    zumcore::classref::InterfaceRef<BE::IVideoFilter> Clone() override;
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() override;
    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override;
    zumcore::classref::InterfaceRef<BE::IMasterClip> GetMasterClip() override;
    void SetMasterClip(zumcore::classref::InterfaceRef<BE::IMasterClip> inMasterClip) override;
    /// The parameter blob, refreshed from the keyframes at time zero; -1 while there is none. [main thread]
    int32_t GetPrivateInstanceData(MF::BinaryData& outData) override;
    /// Takes the bytes as the parameter blob; -1 for no bytes or no memory. [main thread]
    int32_t SetPrivateInstanceData(const MF::BinaryData& inData) override;
    bool IsOutsideRenderExclusions() override { return true; }
    void SetGraphicsLayerIndex(uint32_t inIndex) override { mGraphicsLayerIndex = inIndex; }
    uint32_t GetGraphicsLayerIndex() override { return mGraphicsLayerIndex; }
    void SetGraphicAnimationValue(uint32_t inValue) override { mGraphicAnimationValue = inValue; }
    uint32_t GetGraphicAnimationValue() override { return mGraphicAnimationValue; }

    /// Asks the plug-in for its defaults and hands a copy of them to each out handle that is still null; both
    /// stay untouched when it has none. [main thread]
    void GetDefaultSpecsHandle(TlHandle* ioDefaultSpecs, TlHandle* ioSpecs);

    /// The frame-fetch callback whose address the record carries. [the thread of the plug-in call]
    static int16_t SDKCallback_VideoFilter(int32_t inTime, VmapHand inPort, const TlRect* inBox,
                                           intptr_t inCallbackData);

    /// The answer of a dialog the plug-in refused or could not show.
    static constexpr int32_t kLegacyDialog_Refused = int32_t(0xA00F0007);
    /// The answer of a dialog whose module call ended by an exception.
    static constexpr int32_t kLegacyDialog_Failed = int32_t(0xA00702BC);

private:
    static constexpr int32_t kDisplayStyle_Plain = 1;

    TalvioVideoFilterModule& Module() const;
    zumcore::classref::InterfaceRef<ITaRL> TaRL() const;
    ParamLayout Layout() const;
    /// Fills a fresh record for one call, under inCallID, and rewrites the time record. [any thread]
    void FillRecord(LegacyFilterRecord& outRecord, int32_t inCallID);
    /// Decides the two pixel-aspect flags once. [any thread]
    void DecidePixelAspect();
    /// Makes sure the instance holds the plug-in's defaults. [main thread]
    void EnsureDefaultSpecs();

    zumcore::classref::InterfaceRef<TalvioVideoFilterModule> mModule;
    zumcore::threads::RecursiveMutex mLock;
    BE::ComponentParamVector mParams;
    std::weak_ptr<zumcore::classref::UnknownBase> mSequence;
    std::weak_ptr<zumcore::classref::UnknownBase> mMasterClip;
    int32_t mInstanceID = 0;
    TlHandle mInstanceData = nullptr; ///< the plug-in's own; guarded by mLock
    std::atomic<bool> mIsClean{false};
    std::atomic<bool> mPixelAspectKnown{false};
    std::atomic<bool> mRenderSquarePixels{true};
    std::atomic<bool> mSetupSquarePixels{true};
    OwnedHandle mSpecs;           ///< the current parameter blob; guarded by mLock
    OwnedHandle mDefaultSpecs;    ///< the plug-in's defaults; guarded by mLock
    TDB_TimeRecord mTimeRecord{}; ///< guarded by mLock
    uint32_t mGraphicsLayerIndex = 0;
    uint32_t mGraphicAnimationValue = 0;

    friend class LegacyFilterCall;
};

} // namespace ML
