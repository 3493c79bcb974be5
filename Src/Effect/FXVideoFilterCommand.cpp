// The one path by which commands for an instance reach its plug-in, and the refresh message a plug-in can ask
// for.

#include "Src/Effect/FXVideoFilter.h"

#include "Platform/Core/Messaging.h"
#include "Src/Module/FXModuleCall.h"
#include "Src/Module/FXVideoFilterModule.h"

namespace ML {

void FXVideoFilter::AsyncRefreshUI()
{
    zumcore::utility::ImmutableString station;
    {
        const std::lock_guard lock(mStationNameMutex);
        station = mStationName;
    }
    if (station.IsEmpty())
        return;
    zumcore::messaging::PostMessageToUIThread(station.ToString(), FXFilterRefreshUIMessage(), false);
}

KX_Err FXVideoFilter::CallFXFilter(int32_t inCommand, KX_InData* in_data, KX_OutData* out_data, KX_ParamDef** inParams,
                                   KX_LayerDef* inOutput, void* inExtra, bool inLockModule)
{
    ZUM_CONTRACT(in_data != 0);  // NOLINT(modernize-use-nullptr): the contract reports this text
    ZUM_CONTRACT(out_data != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    FXVideoFilterModule& module = *mModule;

    KX_Err result = KX_Err_GENERIC;
    {
        // The plug-in's callbacks find the module and the clip's in point through the reference it was handed;
        // both are set for this call only.
        auto* effectRef = reinterpret_cast<FXEffectReference*>(in_data->effect_ref);
        const FXEffectReference::CallScope scope(effectRef, FXEffectModuleRef(mModule));
        // Stamps the records, holds the data handles locked for the call and hands the plug-in's message on.
        result = ML::CallFXFilter(module, inCommand, in_data, out_data, inParams, inOutput, inExtra, inLockModule);
    }

    if ((out_data->out_flags & KX_OutFlag_REFRESH_UI) != 0 && !mRefreshUIGuard)
    {
        struct Guard
        {
            bool& mFlag;
            ~Guard() { mFlag = false; }
        } guard{mRefreshUIGuard = true};
        AsyncRefreshUI();
    }
    return result;
}

} // namespace ML
