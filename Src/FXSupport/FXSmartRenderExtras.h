#pragma once
// The host side of the two-phase render records: for one pre-render or smart-render command of one instance it
// holds what the plug-in reads and writes, the callbacks it calls to check out its layers and its output, the GPU
// worlds it has checked out, and the data it leaves from its pre-render with the function that deletes it.
//
// The render path makes one for a command, publishes it in the effect reference while the command runs and
// deletes it afterwards; the callbacks find it there, so they answer only inside that command.

#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectInData.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <map>
#include <memory>

namespace ML {

class FXSmartRenderExtras
{
public:
    /// The three pointers are borrowed and must outlive the object; the names serve only a report.
    FXSmartRenderExtras(const KX_Rect& inRequest, int32_t inField, int32_t inChannelMask, KX_Boolean inPreserveRGB,
                        uint16_t inBitsPerChannel, KX_InData* inInData,
                        const zumcore::utility::WideString* inComponentName,
                        const zumcore::utility::ImmutableString* inMatchName);
    /// Deletes the plug-in's pre-render data and releases every world it did not check in. Never throws.
    ~FXSmartRenderExtras();
    FXSmartRenderExtras(const FXSmartRenderExtras&) = delete;
    FXSmartRenderExtras& operator=(const FXSmartRenderExtras&) = delete;

    /// The pre-render command's extra: deletes data left by an earlier pre-render, then clears the output
    /// record. [the render's thread]
    void GetPreRenderExtra(KX_PreRenderExtra& outExtra);
    void GetSmartRenderExtra(KX_SmartRenderExtra& outExtra);
    /// The world checkout_output hands out; borrowed. [the render's thread]
    void SetOutputWorld(KX_LayerDef* inWorld) { mOutputWorld = inWorld; }
    /// Hands the plug-in's pre-render data to its delete function, once; a crash in it is reported and survived,
    /// and then the data is kept. [the render's thread]
    void DeletePreRenderData() noexcept;

    /// What the plug-in wrote in its pre-render. [the render's thread]
    const KX_PreRenderOutput& GetPreRenderOutput() const { return mPreRenderOutput; }
    /// Worlds checked out and not yet checked in. [the render's thread]
    size_t GetCheckedOutCount() const { return mCheckedOut.size(); }

    // The plug-in's callbacks. Each answers 516 for a bad effect reference or outside the command, and 512 when
    // something failed on the host's side; a layer checkout passes the parameter checkout's error on, and the
    // GUID mix-in is not served (515).

    static KX_Err CBPreRenderCheckoutLayer(KX_ProgressInfo inEffectRef, int32_t inIndex, int32_t inCheckoutID,
                                           const KX_Rect* inRequest, int32_t inTime, int32_t inTimeStep,
                                           uint32_t inTimeScale, KX_CheckoutResult* outResult);
    static KX_Err CBPreRenderGuidMixInPtr(KX_ProgressInfo inEffectRef);
    static KX_Err CBSmartRenderCheckoutLayerPixels(KX_ProgressInfo inEffectRef, int32_t inCheckoutID,
                                                   KX_LayerDef** outPixels);
    static KX_Err CBSmartRenderCheckinLayerPixels(KX_ProgressInfo inEffectRef, int32_t inCheckoutID);
    static KX_Err CBSmartRenderCheckoutOutput(KX_ProgressInfo inEffectRef, KX_LayerDef** outOutput);

private:
    struct ReleaseGPUWorld
    {
        void operator()(KX_LayerDef* inWorld) const noexcept;
    };
    using GPUWorld = std::unique_ptr<KX_LayerDef, ReleaseGPUWorld>;

    const zumcore::utility::WideString* mComponentName;
    const zumcore::utility::ImmutableString* mMatchName;
    KX_InData* mInData;
    std::map<int32_t, GPUWorld> mCheckedOut;
    KX_LayerDef* mOutputWorld = nullptr;
    KX_PreRenderInput mPreRenderInput;
    KX_PreRenderOutput mPreRenderOutput;
    KX_PreRenderCallbacks mPreRenderCallbacks;
    KX_SmartRenderInput mSmartRenderInput;
    KX_SmartRenderCallbacks mSmartRenderCallbacks;
};

/// Tells of a crash in a plug-in's pre-render delete function: an error report when reports are on, and the
/// crash dialog in every case. Never throws.
void ReportDeletePreRenderDataError(const zumcore::utility::WideString* inComponentName,
                                    const zumcore::utility::ImmutableString* inMatchName) noexcept;

} // namespace ML
