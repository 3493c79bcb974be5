/*
 * Lets effect instances share one block of data and serves the reframing effect's private calls.
 * The three shared-data callbacks go through WithSlot, which finds the instance and its slot from
 * an ID, runs one slot operation and stores the answer in *ioData. The slot does the counting and
 * keeps the pointer; the code here adds the lookup and, for acquiring, a set-up of the instance
 * beforehand. The reframing calls work from an effect reference or, for the debug switch, from a
 * process-wide cache.
 */
#include "Src/FXSupport/Suites/SharedDataSuites.h"

#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeFraming.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInstanceData.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <atomic>
#include <mutex>
#include <string_view>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

constexpr std::string_view kShowDebugParamsSetting = "VTRL.AutoReframe.ShowDebugParams";
constexpr std::string_view kSettingTrue = "true";
constexpr std::string_view kSettingFalse = "false";
constexpr int64_t kNeverRead = -1;

/// The instance behind a callback instance ID and its shared-data slot; either is empty when not found.
struct SharedDataTarget
{
    InterfaceRef<FXVideoFilter> mInstance;
    boost::shared_ptr<OpaqueEffectData> mSlot;
};

// The result holds its own shared pointer to the slot, so the slot outlives the operation run on
// it even if the instance lets go of it meanwhile.
SharedDataTarget FindSharedData(int32_t inInstanceID)
{
    SharedDataTarget target;
    target.mInstance = InterfaceRef<FXVideoFilter>(GetRefFromCallbackInstanceID(inInstanceID));
    if (target.mInstance)
        target.mSlot = target.mInstance->GetOpaqueEffectData();
    return target;
}

/// Runs inUse on the slot of the instance; KX_Err_BAD_ARGUMENT, writing nothing, when instance or slot is missing.
template <size_t N, class Use>
KX_Err WithSlot(const char (&inName)[N], int32_t inInstanceID, void** ioData, Use&& inUse)
{
    return HostCall(inName, Required(ioData), [&]() -> KX_Err {
        const SharedDataTarget target = FindSharedData(inInstanceID);
        if (!target.mInstance || !target.mSlot)
            return KX_Err_BAD_ARGUMENT;
        *ioData = inUse(target);
        return KX_Err_NONE;
    });
}

/// The debug switch as last read, and the database's change count at that read.
struct CachedSwitch
{
    std::mutex mMutex;
    int64_t mChangeCount = kNeverRead;
    std::atomic<bool> mValue{false};
};

// The cache is a single static shared by all callers, and the mutex keeps the value and its change
// count in step. kNeverRead differs from a real count, so the first call reads the setting.
bool ShowDebugParams()
{
    static CachedSwitch sCache;
    zumcore::debug::DebugDatabase& database = zumcore::debug::DebugDatabase::Instance();
    // The count is taken before the value on purpose. If it reads 7 and the setting changes to
    // count 8 before GetEntry, the value is stored under 7 and the next call, seeing 8, reads
    // again. Taken afterwards, the count could hide that change.
    const int64_t changeCount = database.GetChangeCount();
    std::lock_guard lock(sCache.mMutex);
    if (changeCount != sCache.mChangeCount)
    {
        // Exactly "true": other spellings are not taken for it.
        sCache.mValue.store(database.GetEntry(kShowDebugParamsSetting, kSettingFalse) == kSettingTrue);
        sCache.mChangeCount = changeCount;
    }
    return sCache.mValue.load();
}

} // namespace

KX_Err SDKCallback_AcquireOpaqueEffectData(int32_t inInstanceID, void** ioData)
{
    return WithSlot(
        "ML::SDKCallback_AcquireOpaqueEffectData", inInstanceID, ioData, [](const SharedDataTarget& inTarget) {
            // The data is often made during set-up; an instance busy elsewhere is not waited for.
            zumcore::threads::ScopedLock lock(*inTarget.mInstance->GetEffectMutex(), std::try_to_lock);
            // Without the lock only the set-up is skipped; the slot is still asked, so the answer
            // may be null although the effect would have registered data during set-up. When
            // taken, the lock is held until Acquire has returned.
            if (lock.IsLocked())
                inTarget.mInstance->SequenceSetup(inTarget.mInstance->GetEffectReference().GetCurrentTime(), 0);
            return inTarget.mSlot->Acquire();
        });
}

KX_Err SDKCallback_RegisterOpaqueEffectData(int32_t inInstanceID, void** ioData)
{
    // The pointer answered can differ from the one passed in, when another instance registered
    // first. The plug-in must go on with the answered one, and its own block is then not the
    // shared one.
    return WithSlot("ML::SDKCallback_RegisterOpaqueEffectData", inInstanceID, ioData,
                    [ioData](const SharedDataTarget& inTarget) { return inTarget.mSlot->Register(*ioData); });
}

KX_Err SDKCallback_ReleaseOpaqueEffectData(int32_t inInstanceID, void** ioData)
{
    // What *ioData held on entry is not used; it is overwritten with the slot's answer, and a
    // pointer that is not null hands the freeing to the plug-in.
    return WithSlot("ML::SDKCallback_ReleaseOpaqueEffectData", inInstanceID, ioData,
                    [](const SharedDataTarget& inTarget) { return inTarget.mSlot->Release(); });
}

KX_Err FXKOTA_AutoReframeUpdatePositionKeyframes(KX_ProgressInfo inEffectRef)
{
    // The path is reworked through the instance's track item, so a reference with no instance is
    // refused before anything is rewritten.
    return HostCall("ML::FXKOTA_AutoReframeUpdatePositionKeyframes", inEffectRef,
                    [](FXEffectReference& inEffect) -> KX_Err {
                        const InterfaceRef<FXVideoFilter> instance = FindEffectInstance(inEffect);
                        if (!instance)
                            return KX_Err_BAD_ARGUMENT;
                        AutoReframe::UpdatePositionKeyframes(instance->GetTrackItem(), false);
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_AutoReframeShouldShowDebugParams(KX_Boolean* outShow)
{
    return HostCall("ML::FXKOTA_AutoReframeShouldShowDebugParams", Required(outShow),
                    [outShow] { *outShow = ShowDebugParams() ? 1 : 0; });
}

const KX_OpaqueEffectDataSuite2 kOpaqueEffectDataSuite2 = {
    &SDKCallback_AcquireOpaqueEffectData,
    &SDKCallback_RegisterOpaqueEffectData,
    &SDKCallback_ReleaseOpaqueEffectData,
};

const KX_AutoReframeAnalysisSuite2 kAutoReframeAnalysisSuite2 = {
    &FXKOTA_AutoReframeUpdatePositionKeyframes,
    &FXKOTA_AutoReframeShouldShowDebugParams,
};

int32_t RegisterOpaqueEffectDataSuite()
{
    // The number must agree with the layout of the table passed beside it, since a plug-in reads
    // the table by the version it asked for.
    constexpr int32_t kVersion = 2;
    return LindellSupport::RegisterSuite(kOpaqueEffectDataSuite, kVersion, &kOpaqueEffectDataSuite2);
}

} // namespace ML
