#include "Src/Effect/FXVideoFilter.h"

#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/SourceSettings.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include <cstring>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::threads::ScopedLock;
using zummediatypes::TickTime;

namespace {

constexpr const char* kTranslateSite = "FXVideoFilter::TranslateParamsToPrefs";
constexpr const char* kUpdatePrefsSite = "FXVideoFilter::UpdateSourcePrefsData";
constexpr int32_t kAnyMedia = 0;

} // namespace

int32_t FXVideoFilter::TranslateParamsToPrefs(const TickTime& inTime, const BE::ComponentParamVector&,
                                              MF::BinaryData* ioPrefsData)
{
    if (!ioPrefsData)
        return 0;
    // The edits the plug-in makes outside a call that collects its own are executed once every lock of the
    // translation is released: taking the upgrade lock under the read lock would deadlock against a writer.
    MultiCompoundAction collector;
    InterfaceRef<BE::IExecutor> owner;
    {
        BE::ScopedReadLock readLock(kTranslateSite);
        ScopedLock lock(mInstanceMutex, kTranslateSite);
        // Asked under the instance lock: a command on another thread may be collecting its own edits, which
        // must be neither replaced nor cleared by this one.
        const bool collecting = mEffectReference.GetCompoundAction() == nullptr;
        const BusyScope busy(mBusyCount);

        const TickTime effectTime = CalculateEffectTime(inTime, false);
        SequenceSetup(effectTime, 0);

        CheckedOutParams params(mEffectReference.GetParameterList());
        FillParamsWithoutLayers(inTime, mComponentParams, params);

        MF::BinaryData translated = *ioPrefsData;
        if (collecting)
            mEffectReference.SetCompoundAction(&collector);
        struct Uncollect
        {
            FXEffectReference& mEffect;
            bool mCollecting;
            ~Uncollect()
            {
                if (mCollecting)
                    mEffect.SetCompoundAction(nullptr);
            }
        } uncollect{mEffectReference, collecting};
        // Half-rewritten bytes of a failed command are not kept.
        if (CallTranslateParamsToPrefs(params.Get(), inTime, translated) == KX_Err_NONE)
            *ioPrefsData = std::move(translated);
        if (collecting)
            owner = mEffectReference.GetMasterClipOrSequence();
    }
    if (owner)
        ExecuteCollected(owner, collector, false, kTranslateSite);
    return 0;
}

void FXVideoFilter::UpdateSourcePrefsData()
{
    if (!IsSourceSettingsEffect())
        return;
    const InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip();
    const InterfaceRef<BE::IMedia> media =
        masterClip ? BE::MasterClipUtils::GetMedia(masterClip, kAnyMedia) : InterfaceRef<BE::IMedia>();
    const InterfaceRef<BE::IMediaSourcePrefs> prefs(media);
    if (!prefs)
        return;
    MF::BinaryData translated = prefs->GetVideoSourcePrefsData();
    if (translated.GetSize() == 0)
        return;
    const BE::ComponentParamVector params = mComponentParams;
    if (TranslateParamsToPrefs(TickTime(), params, &translated) < 0 || translated.GetSize() == 0)
        return;
    // The translation has let go of its locks: the store runs under the upgrade lock alone.
    BE::ScopedUpgradeLock upgrade(kUpdatePrefsSite);
    const InterfaceRef<BE::IExecutor> executor(media);
    if (executor)
        executor->ExecuteAction(prefs->CreateSetVideoSourcePrefsDataAction(translated), nullptr, {}, false);
}

KX_Err FXVideoFilter::CallTranslateParamsToPrefs(KX_ParamDef** inParams, const TickTime& inTime,
                                                 MF::BinaryData& ioPrefsData)
{
    // The plug-in rewrites a block of its own, which comes back over the settings whole.
    std::vector<uint8_t> block(ioPrefsData.GetData(), ioPrefsData.GetData() + ioPrefsData.GetSize());
    KX_TranslateParamsToPrefsExtra extra{};
    extra.prefs = block.empty() ? nullptr : block.data();
    extra.prefs_size = static_cast<uint32_t>(block.size());
    KX_OutData outData{};

    TickTime remainder;
    const double speed = CalculateClipSpeed();
    mInData.SetTime(inTime, CalculateClipDuration(), speed, remainder);
    mEffectReference.SetClipSpeed(SignedClipSpeed(GetVideoClip()));

    KX_Err result;
    {
        IgnoreClipInPoint ignore(mEffectReference);
        result = CallFXFilter(KX_Cmd_TRANSLATE_PARAMS_TO_PREFS, mInData.GetInData(), &outData, inParams, nullptr,
                              &extra, false);
    }
    if (result == KX_Err_NONE)
    {
        mInData.SetSequenceData(outData.sequence_data);
        mInData.SetSequenceDataFlat(false);
        mSequenceDataChanged = true;
        ioPrefsData = MF::BinaryData(block.data(), block.size());
    }
    ClearAllClones();
    return result;
}

} // namespace ML
