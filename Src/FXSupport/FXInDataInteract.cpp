// The interact block of the in-data record: parameter checkout and check-in, parameter set-up, the custom
// user-interface record, and the localised texts plug-ins look up by key.
#include "Src/FXSupport/FXInData.h"

#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/SubTreeRender.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <boost/rational.hpp>
#include <boost/shared_ptr.hpp>

#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace ML {

using zummediatypes::TickTime;

namespace {

/// Plug-ins may look at most 100 hours into their clip; a later time comes from a broken argument.
constexpr TickTime kLatestCheckoutTime{100LL * 3600 * zummediatypes::kTicksPerSecond};
/// Frames of a checkout last what the effect's frames last; without a rate, 1001/30000 s.
constexpr zummediatypes::FrameRate kDefaultFrameDuration{8475667200};
/// The layer time of a checkout that is not of a layer: long before any clip.
constexpr TickTime kNoLayerTime{-101606400000000000LL};
/// Answer of checkout_param when a layer's pixels could not be allocated.
constexpr KX_Err kCheckoutOutOfMemory = KX_Err_OUT_OF_MEMORY;
/// Set while known plug-ins are only listed: their parameters are not wanted then.
constexpr const char* kCreateKnownPluginsSetting = "ML.CreateKnownPluginsJSON";
/// A translator's apostrophe in localised texts, which plug-ins print as a plain one.
constexpr std::u16string_view kApostropheMarker = u"#{rsquo}";

/// Whether a time is out of reach of a checkout; a saturated sum is an overflow, early or late.
bool IsOutOfCheckoutRange(TickTime inTime)
{
    return inTime > kLatestCheckoutTime || inTime.GetTicks() == std::numeric_limits<int64_t>::min();
}

/// The plug-in's time in units of its scale, as a project time; a zero scale throws.
TickTime CheckoutTime(int32_t inTime, uint32_t inTimeScale)
{
    return zummediatypes::RatioTimeToTime(boost::rational<int64_t>(inTime, static_cast<int64_t>(inTimeScale)));
}

/// Where a layer checkout finds its picture: the master clip's video, or the sequence's tracks at the media time
/// of the key time, as whole frames or as the field of a frame that the time falls in.
void PlaceLayerCheckout(const FXEffectReference& inEffect, FXLayerCheckout& ioLayer, FXRenderState& ioState,
                        TickTime& ioKeyTime, zumcore::classref::InterfaceRef<BE::IClip>& ioVideoClip)
{
    if (const zumcore::classref::InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip())
    {
        ioLayer.mFrameDuration = GetMasterClipFrameRate(masterClip);
        if (zumcore::classref::InterfaceRef<BE::IVideoClip> clip = GetVideoClip(masterClip))
            ioVideoClip = zumcore::classref::InterfaceRef<BE::IClip>(clip);
    }
    else
    {
        BE::Ref<BE::ISequence> sequence = inEffect.GetSequence();
        if (!sequence)
            if (const zumcore::classref::InterfaceRef<BE::ITrackItem> item = inEffect.GetTrackItem())
                sequence = item->GetSequence();
        if (sequence)
        {
            const BE::Ref<BE::IVideoTrackGroup> group(sequence->GetTrackGroup(BE::kMediaType_Video));
            if (group)
                ioLayer.mFrameDuration = group->GetFrameRate();
        }
        ioLayer.mSequence = std::move(sequence);
    }
    ioLayer.mOwnTrackID = static_cast<uint32_t>(inEffect.GetTrackID());
    ioLayer.mLayerTime = FXVideoFilter::CalculateMediaTime(inEffect, ioKeyTime);
    if (inEffect.GetRenderFieldSetting() == zummediatypes::kFieldType_Progressive)
    {
        ioState.SetFieldMode(kFXFieldMode_WholeFrame);
        return;
    }
    const zummediatypes::FrameRate frame = ioLayer.mFrameDuration;
    const zummediatypes::FrameRate halfFrame =
        frame == zummediatypes::kFrameRate_Zero ? frame : zummediatypes::FrameRate(frame.GetTicksPerFrame() / 2);
    ioState.SetFieldMode(ioLayer.mLayerTime.ToFrame64(halfFrame) & 1 ? kFXFieldMode_SecondField
                                                                     : kFXFieldMode_FirstField);
    ioLayer.mLayerTime = ioLayer.mLayerTime.AlignToFrame(frame);
    ioKeyTime = ioKeyTime.AlignToFrame(frame);
}

/// Texts handed to plug-ins by str_lookup. They live as long as the module, since plug-ins keep the pointers;
/// equal texts share one entry.
class LocalizedStringCache
{
public:
    static LocalizedStringCache& Instance()
    {
        static LocalizedStringCache cache;
        return cache;
    }

    const char* Intern(std::string inText)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const boost::shared_ptr<std::string>& entry : mEntries)
        {
            if (*entry == inText)
                return entry->c_str();
        }
        mEntries.push_back(boost::shared_ptr<std::string>(new std::string(std::move(inText))));
        return mEntries.back()->c_str();
    }

private:
    std::mutex mMutex;
    std::vector<boost::shared_ptr<std::string>> mEntries;
};

} // namespace

KX_Err FXInData::CBCheckoutParam(KX_ProgressInfo inEffectRef, int32_t inIndex, int32_t inTime, int32_t /*inTimeStep*/,
                                 uint32_t inTimeScale, KX_ParamDef* outParam)
{
    return HostCall(
        "ML::FXInData::CBCheckoutParam", inEffectRef, Required(outParam), [&](FXEffectReference& effect) -> KX_Err {
            const TickTime time = CheckoutTime(inTime, inTimeScale) + effect.GetTimeOffset();
            if (IsOutOfCheckoutRange(time))
                return KX_Err_BAD_ARGUMENT;
            TickTime keyTime;
            effect.ApplyClipInPoint(time, keyTime);
            if (IsOutOfCheckoutRange(keyTime))
                return KX_Err_BAD_ARGUMENT;

            boost::shared_ptr<FXParameterList> list = effect.GetParameterList();
            if (!list)
                return KX_Err_NONE;
            // The plug-in counts the input layer as 0; the list takes the project's numbering.
            FXParameterList::ParamPtr param = inIndex < 0 ? nullptr : list->GetParameter(inIndex - 1);
            if (!param)
                return KX_Err_INDEX_OUT_OF_RANGE;
            FXEffectModuleRef module = effect.GetModule();
            ZUM_CONTRACT(module);
            zumcore::classref::InterfaceRef<IFXEffectModuleSetup> setup(module);
            const int32_t transitionInput = setup ? setup->GetTransitionInputParamIndex() : 0;

            // A checked-out layer is one picture: whole frames unless the render is made of fields.
            FXRenderState layerState = effect.GetRenderState();
            layerState.SetFieldType(zummediatypes::kFieldType_Progressive);

            FXLayerCheckout layer;
            layer.mFrameDuration = kDefaultFrameDuration;
            layer.mLayerTime = kNoLayerTime;
            zumcore::classref::InterfaceRef<BE::IClip> videoClip(effect.GetVideoClip());
            if (param->GetParamType() == KX_Param_LAYER)
                PlaceLayerCheckout(effect, layer, layerState, keyTime, videoClip);
            const FXRect rect = FXVideoFilter::CalculateLayerRect(effect, layerState);
            if (effect.GetFrameDuration() != zummediatypes::kFrameRate_Zero)
                layer.mFrameDuration = effect.GetFrameDuration();
            if (!setup || !setup->GetCheckedOutFramesMatchRenderPixelFormat())
                layerState.SetPixelFormat(zummediatypes::kPixelFormat_ARGB_4444_8u);

            // The incoming picture of a transition is at hand only at the time being rendered.
            if (inIndex != 0 && inIndex == transitionInput && effect.GetCurrentTime() == time)
                layer.mInputFrame = effect.GetGPUFrameReference();
            layer.mRenderReference = zumcore::classref::InterfaceRef<SubTreeRender>(
                inIndex == 0 && transitionInput != 0 ? effect.GetGPURenderReference() : effect.GetRenderReference());
            layer.mRenderState = &layerState;
            layer.mRenderLayers = true;
            layer.mVideoClip = std::move(videoClip);
            const FXLayerRect layerRect{rect.x, rect.y, rect.width, rect.height};
            const BE::Ref<BE::IComponentParam> componentParam =
                inIndex == 0 ? BE::Ref<BE::IComponentParam>()
                             : effect.GetComponentParam(static_cast<uint32_t>(inIndex - 1));

            const int32_t result = param->HostValueToParamDef(keyTime, componentParam, layerRect, layer, outParam);
            // The plug-in checks the record in by its identifier, whatever the checkout made of it.
            outParam->id = param->GetParamID();
            if (result >= 0)
            {
                if (param->GetParamType() == KX_Param_LAYER)
                    FXEffectReference::CallScope::NoteCheckout(outParam->u.layer);
                return KX_Err_NONE;
            }
            return result == kFXLayerOutOfMemory ? kCheckoutOutOfMemory : KX_Err(KX_Err_GENERIC);
        });
}

KX_Err FXInData::CBCheckinParam(KX_ProgressInfo inEffectRef, KX_ParamDef* ioParam)
{
    return HostCall("ML::FXInData::CBCheckinParam", inEffectRef, Required(ioParam), [&](FXEffectReference& effect) {
        if (ioParam->param_type == KX_Param_LAYER)
            FXEffectReference::CallScope::NoteCheckin(ioParam->u.layer);
        if (boost::shared_ptr<FXParameterList> list = effect.GetParameterList())
            list->CheckinParamDef(ioParam);
    });
}

KX_Err FXInData::CBAddParam(KX_ProgressInfo inEffectRef, int32_t inIndex, KX_ParamDef* ioDefinition)
{
    return HostCall("ML::FXInData::CBAddParam", RequiredArgs(true), [&]() -> KX_Err {
        // Listing known plug-ins runs their set-up only for its names.
        if (zumcore::debug::DebugDatabase::Instance().GetEntry(kCreateKnownPluginsSetting, "false") == "true")
            return KX_Err_NONE;
        return HostCall("ML::FXInData::CBAddParam", inEffectRef, Required(ioDefinition),
                        [&](FXEffectReference& effect) -> KX_Err {
                            FXEffectModuleRef module = effect.GetModule();
                            if (!module)
                                return KX_Err_NONE;
                            zumcore::classref::InterfaceRef<IFXEffectModuleSetup> setup(module);
                            ZUM_CONTRACT(setup);
                            return setup->AppendParam(inIndex, ioDefinition, setup->CreateArbitraryData(*ioDefinition));
                        });
    });
}

KX_Err FXInData::CBAbort(KX_ProgressInfo)
{
    return HostCall("ML::FXInData::CBAbort", RequiredArgs(true), [] {});
}

KX_Err FXInData::CBProgress(KX_ProgressInfo, int32_t, int32_t)
{
    return HostCall("ML::FXInData::CBProgress", RequiredArgs(true), [] {});
}

KX_Err FXInData::CBRegisterUI(KX_ProgressInfo inEffectRef, KX_CustomUIInfo* inInfo)
{
    return HostCall("ML::FXInData::CBRegisterUI", inEffectRef, Required(inInfo), [&](FXEffectReference& effect) {
        FXEffectModuleRef module = effect.GetModule();
        if (!module)
            return;
        zumcore::classref::InterfaceRef<IFXEffectModuleSetup> setup(module);
        ZUM_CONTRACT(setup);
        setup->SetCustomUIInfo(*inInfo);
    });
}

KX_Err FXInData::CBCheckoutLayerAudio(KX_ProgressInfo inEffectRef)
{
    return NotImplemented(inEffectRef);
}

KX_Err FXInData::CBCheckinLayerAudio(KX_ProgressInfo inEffectRef)
{
    return NotImplemented(inEffectRef);
}

KX_Err FXInData::CBGetAudioData(KX_ProgressInfo inEffectRef)
{
    return NotImplemented(inEffectRef);
}

KX_Err FXInData::STR_ZRegisterLStrCacheCB()
{
    return HostCall("ML::FXInData::STR_ZRegisterLStrCacheCB", RequiredArgs(true), [] {});
}

KX_Err FXInData::STR_ZUnregisterLStrCacheCB()
{
    return HostCall("ML::FXInData::STR_ZUnregisterLStrCacheCB", RequiredArgs(true), [] {});
}

KX_Err FXInData::STR_ZGetLengthLStrCacheCB()
{
    // Plug-ins that ask get 0 and measure the zero-terminated text themselves.
    return HostCall("ML::FXInData::STR_ZGetLengthLStrCacheCB", RequiredArgs(true), [] {});
}

const char* FXInData::STR_ZLookupLStrCacheCB(const KX_StringTable* inTable, int32_t inIndex)
{
    return GuardedCall("ML::FXInData::STR_ZLookupLStrCacheCB", static_cast<const char*>(nullptr), [&]() -> const char* {
        // Plug-ins have always been able to read the entry at the count: their tables end
        // with one.
        if (!inTable || inIndex < 0 || inIndex > inTable->count || !inTable->entries)
            return nullptr;
        const char* key = inTable->entries[inIndex].key;
        if (!key)
            return nullptr;
        std::u16string text = zumcore::config::Localizer::Get(key);
        if (text.empty())
            return nullptr;
        if (const size_t marker = text.find(kApostropheMarker); marker != std::u16string::npos)
        {
            text[marker] = u'\'';
            text.erase(marker + 1, kApostropheMarker.size() - 1);
        }
        return LocalizedStringCache::Instance().Intern(MF::UTF16ToCodePageMultiByte(text));
    });
}

} // namespace ML
