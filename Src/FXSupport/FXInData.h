#pragma once
// The host's side of the in-data record that goes with every command to an effect plug-in: the record itself,
// the object's own block of utility callbacks that the record points to, and what the host keeps to fill the
// record's time fields for a render.
//
// One lives in every instance and every module; clones and events carry copies. No lock of its own: the owner
// serialises access.

#include "API/Inc/Plugin/EffectInData.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Base/VideoFormat.h"

#include <cstdint>

namespace ML {

class FXEffectReference;
class FXRenderState;

class FXInData
{
public:
    /// The duration of one time-scale unit a new object assumes: 1/120000 s.
    static constexpr zummediatypes::FrameRate kInitialTimeUnit{zummediatypes::kTicksPerSecond / 120000};
    /// Render qualities the host reports for the record's quality.
    static constexpr int32_t kRenderQuality_Draft = 2;
    static constexpr int32_t kRenderQuality_High = 4;

    FXInData();
    /// Copies share the source's effect reference, handles and basic suite, but point at their own utility block.
    FXInData(const FXInData& inOther);
    FXInData& operator=(const FXInData& inOther);
    virtual ~FXInData();

    /// The record every plug-in call receives; it stays at this address for the object's life.
    KX_InData* GetInData() { return &mRecord; }
    const KX_InData* GetInData() const { return &mRecord; }

    /// Writes the version and application code again; the command path does so before every plug-in call, so
    /// that a plug-in that overwrote them does not disturb the next one.
    void StampVersion() { StampVersion(mRecord); }
    /// The same for a record the caller holds.
    static void StampVersion(KX_InData& ioRecord);

    int32_t GetWidth() const { return mRecord.width; }
    void SetWidth(int32_t inWidth) { mRecord.width = inWidth; }
    int32_t GetHeight() const { return mRecord.height; }
    void SetHeight(int32_t inHeight) { mRecord.height = inHeight; }
    /// Includes the input layer.
    int32_t GetNumParams() const { return mRecord.num_params; }
    void SetNumParams(int32_t inCount) { mRecord.num_params = inCount; }
    KX_Handle GetSequenceData() const { return mRecord.sequence_data; }
    void SetSequenceData(KX_Handle inHandle) { mRecord.sequence_data = inHandle; }
    void SetGlobalData(KX_Handle inHandle) { mRecord.global_data = inHandle; }
    void SetFrameData(KX_Handle inHandle) { mRecord.frame_data = inHandle; }

    /// Stores the rectangle as edges. Plug-ins of this API keep 16-bit coordinates: each input is cut to its low
    /// 16 bits, and each edge computed and sign-extended as a 16-bit number.
    void SetExtentHint(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight);
    void GetExtentHint(int32_t& outX, int32_t& outY, int32_t& outWidth, int32_t& outHeight) const;
    void SetOutputOrigin(int32_t inX, int32_t inY);
    void SetPreEffectSourceOrigin(int32_t inX, int32_t inY);

    /// Whether the sequence-data handle holds flattened data; true for a new object.
    bool IsSequenceDataFlat() const { return mSequenceDataFlat; }
    void SetSequenceDataFlat(bool inFlat) { mSequenceDataFlat = inFlat; }
    /// Selects the better subpixel sampler in draft quality.
    bool GetHighQualitySampling() const { return mHighQualitySampling; }
    void SetHighQualitySampling(bool inHigh) { mHighQualitySampling = inHigh; }
    /// kRenderQuality_High when the record's quality is set, else kRenderQuality_Draft.
    int32_t GetRenderQuality() const;

    /// Stores the reference in the record, and with it the global data of the module it finds.
    void SetEffectRef(FXEffectReference* inEffectRef);

    // Per-render set-up.

    /// Field, scale factors, pixel aspect ratio, effect reference, global data and parameter count for a render
    /// described by inRenderState; the time unit follows the source frame duration and the field type. An
    /// invalid or unknown field type breaks the input contract and changes nothing; a scale of 0 or below throws
    /// boost::bad_rational after the rest is written. [the owner's thread]
    void SetupInDataForRender(FXEffectReference* inEffectRef, const FXRenderState& inRenderState,
                              const zummediatypes::FrameRate& inSourceFrameDuration);
    /// The record's quality for a render quality: draft for the two lowest, best otherwise. [the owner's thread]
    void SetQuality(int32_t inRenderQuality);
    /// The time fields for inTime, a clip of inDuration source frames playing at inSpeed; outRemainder gets the
    /// part of inTime below one time unit. Before the first render set-up nothing is written. Every field
    /// saturates at the limits of its type. [the owner's thread]
    void SetTime(const zummediatypes::TickTime& inTime, int64_t inDuration, double inSpeed,
                 zummediatypes::TickTime& outRemainder);
    /// The render scale as the fraction plug-ins see, in lowest terms; common scales are snapped to their exact
    /// ratio. Throws boost::bad_rational for a scale that gives no valid fraction. [any thread]
    static void RenderScaleToRational(double inScale, int32_t& outNumerator, int32_t& outDenominator);
    /// The time unit and the frame step in it, for the stored source frame duration and field type.
    void UpdateTimeScale();
    /// Ticks of one time unit of the record, and one source frame in those units. [the owner's thread]
    zummediatypes::FrameRate GetTimeUnit() const { return mTimeUnit; }
    int32_t GetFrameStepInUnits() const { return mFrameStepInUnits; }

    // The interact block of the record. Each runs on the thread of the plug-in call that invokes it, never
    // throws, and answers 516 for a reference or pointer it cannot use and 512 for anything that failed.
    static KX_Err CBCheckoutParam(KX_ProgressInfo inEffectRef, int32_t inIndex, int32_t inTime, int32_t inTimeStep,
                                  uint32_t inTimeScale, KX_ParamDef* outParam);
    static KX_Err CBCheckinParam(KX_ProgressInfo inEffectRef, KX_ParamDef* ioParam);
    static KX_Err CBAddParam(KX_ProgressInfo inEffectRef, int32_t inIndex, KX_ParamDef* ioDefinition);
    /// The host never asks a plug-in to stop, and shows no progress.
    static KX_Err CBAbort(KX_ProgressInfo inEffectRef);
    static KX_Err CBProgress(KX_ProgressInfo inEffectRef, int32_t inCurrent, int32_t inTotal);
    static KX_Err CBRegisterUI(KX_ProgressInfo inEffectRef, KX_CustomUIInfo* inInfo);
    /// Effects get no audio: 515.
    static KX_Err CBCheckoutLayerAudio(KX_ProgressInfo inEffectRef);
    static KX_Err CBCheckinLayerAudio(KX_ProgressInfo inEffectRef);
    static KX_Err CBGetAudioData(KX_ProgressInfo inEffectRef);
    /// The host keeps every text it hands out, so registration and length queries have nothing to do.
    static KX_Err STR_ZRegisterLStrCacheCB();
    static KX_Err STR_ZUnregisterLStrCacheCB();
    static KX_Err STR_ZGetLengthLStrCacheCB();
    /// The localised text of entry inIndex's key in the system code page, alive as long as the module; equal
    /// texts give the same pointer. Null for a missing table or entry, an empty text, or a failure.
    static const char* STR_ZLookupLStrCacheCB(const KX_StringTable* inTable, int32_t inIndex);

private:
    void InitCallbacks();
    void InstallInteractCallbacks();

    KX_InData mRecord;
    KX_UtilCallbacks mUtilCallbacks;
    zummediatypes::FrameRate mTimeUnit = kInitialTimeUnit;
    int32_t mFrameStepInUnits = 0;
    zummediatypes::FrameRate mSourceFrameDuration;
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Unknown;
    bool mSequenceDataFlat = true;
    bool mHighQualitySampling = false;
};

} // namespace ML
