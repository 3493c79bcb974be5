// The plug-in's per-instance data: set up, flattened for the project, handed back by it, unflattened and set
// down; and the registry that sets live data down when the application quits the fast way.
//
// The handle in the in-data record holds either the plug-in's live data or a flat block the project can store;
// the record's flat flag tells which.

#include "Src/Effect/FXVideoFilter.h"

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/AppStateManager.h"
#include "Platform/Memory/Memory.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/FXVideoFilterChecks.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"
#include "Src/Effect/FXVideoFilterRenderSupport.h"
#include "Src/Effect/FastExitSequenceSetdownMap.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <atomic>
#include <cstring>
#include <limits>

namespace ML {

using zumcore::classref::UnknownBase;
using zumcore::threads::ScopedLock;

namespace {

/// Out flag of sequence set-up: the plug-in wants its setup dialog shown.
constexpr uint32_t kOutFlag_WantsSetupDialog = 1u << 7;
/// Render state a set-up gives an instance that has not rendered yet.
constexpr int32_t kSetupFieldMode = kFXFieldMode_WholeFrame;
constexpr int32_t kSetupQuality = 4;
constexpr int kStoredDataFlatAssertLine = 4329;

TlHandle AsTlHandle(KX_Handle inHandle)
{
    return reinterpret_cast<TlHandle>(inHandle);
}

/// Sets a flag for the scope and puts its old value back.
class FlagScope
{
public:
    explicit FlagScope(bool& inFlag) : mFlag(inFlag), mSaved(inFlag) { mFlag = true; }
    ~FlagScope() { mFlag = mSaved; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& mFlag;
    bool mSaved;
};

/// Lends the instance's collector of parameter edits to its effect reference, unless the caller lent one of
/// its own, and takes it back.
class PendingActionsScope
{
public:
    PendingActionsScope(FXEffectReference& inEffectRef, MultiCompoundAction& inPending)
        : mEffectRef(inEffectRef), mPending(inPending)
    {
        mPending.Clear();
        if (!mEffectRef.GetCompoundAction())
            mEffectRef.SetCompoundAction(&mPending);
    }
    ~PendingActionsScope()
    {
        if (mEffectRef.GetCompoundAction() == &mPending)
            mEffectRef.SetCompoundAction(nullptr);
    }
    PendingActionsScope(const PendingActionsScope&) = delete;
    PendingActionsScope& operator=(const PendingActionsScope&) = delete;

private:
    FXEffectReference& mEffectRef;
    MultiCompoundAction& mPending;
};

/// A handle of inData's bytes; null when it is empty or cannot be had.
KX_Handle NewHandleWith(const MF::BinaryData& inData)
{
    // Handle sizes are 32-bit and read back as signed: a larger block cannot be stored whole.
    if (inData.GetSize() == 0 || inData.GetSize() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return nullptr;
    TlHandle handle = TlNewHandle(static_cast<uint32_t>(inData.GetSize()));
    if (!handle)
        return nullptr;
    std::memcpy(*handle, inData.GetData(), inData.GetSize());
    return reinterpret_cast<KX_Handle>(handle);
}

MF::BinaryData BytesOf(KX_Handle inHandle)
{
    TlHandle handle = AsTlHandle(inHandle);
    const int32_t size = TlGetHandleSize(handle);
    if (size <= 0 || !*handle)
        return {};
    return MF::BinaryData(*handle, static_cast<size_t>(size));
}

} // namespace

void FXVideoFilter::SequenceSetup(const zummediatypes::TickTime& inTime, int64_t inDuration)
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SequenceSetup");
    const BusyScope busy(mBusyCount);

    const bool attached =
        mEffectReference.GetMasterClip() || (mEffectReference.GetSequence() && mEffectReference.GetTrackItem());
    if (mInSequenceSetup || !attached)
        return;

    mEffectReference.SetLayerRect(GetSourceRect());
    mEffectReference.SetLayerPixelAspectRatio(GetSourcePixelAspectRatio());
    if (mSequenceSetUp && !mInData.IsSequenceDataFlat())
        return;

    const FlagScope reentry(mInSequenceSetup);
    mInData.SetGlobalData(mModule->GetGlobalDataHandle());
    mEffectReference.SetModuleID(mModule->GetModuleIndex());

    mEffectReference.SetClipSpeed(SignedClipSpeed(GetVideoClip()));

    if (mRenderState.GetWidth() == 0 || mRenderState.GetHeight() == 0)
    {
        FXRect size = mEffectReference.GetLayerBounds();
        if (size.width == 0 || size.height == 0)
            size = mEffectReference.GetLayerRect();
        mRenderState.SetWidth(size.width);
        mRenderState.SetHeight(size.height);
        mRenderState.SetPixelAspectRatio(mEffectReference.GetPixelAspectRatio());
        mRenderState.SetFieldType(zummediatypes::kFieldType_Progressive);
        mRenderState.SetFieldMode(kSetupFieldMode);
        mRenderState.SetQuality(kSetupQuality);
        PushRenderState();
    }

    KX_OutData outData{};
    if (inDuration == 0)
        inDuration = CalculateClipDuration();
    zummediatypes::TickTime remainder;
    mInData.SetTime(inTime, inDuration, mEffectReference.GetClipSpeed(), remainder);

    FXRect bounds = mEffectReference.GetLayerBounds();
    bounds.width =
        ConvertWidth(bounds.width, mEffectReference.GetPixelAspectRatio(), mRenderState.GetPixelAspectRatio());
    mInData.SetWidth(bounds.width);
    mInData.SetHeight(bounds.height);

    {
        const PendingActionsScope pending(mEffectReference, mPendingActions);
        if (!mInData.GetSequenceData() && !EffectHasOpaqueData())
        {
            const KX_Err result =
                CallFXFilter(KX_Cmd_SEQUENCE_SETUP, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, false);
            if (result == KX_Err_NONE)
            {
                mInData.SetSequenceData(outData.sequence_data);
                mInData.SetSequenceDataFlat(false);
                mSequenceDataChanged = true;
                if ((outData.out_flags & kOutFlag_WantsSetupDialog) != 0)
                    mDirty = true;
            }
        }
        else
        {
            SequenceResetup();
        }
    }

    // Also after a failed set-up: the next one then tries again from here.
    mSequenceSetUp = true;
    if (CachedIsFastExitEnabled() && UsesFastExitRegistry())
        FastExitSequenceSetdownMap::Register(*this);
}

void FXVideoFilter::SequenceResetup()
{
    if (!mInData.IsSequenceDataFlat())
        return;
    if (!mModule)
    {
        mInData.SetSequenceDataFlat(false);
        return;
    }
    KX_OutData outData{};
    const KX_Err result =
        CallFXFilter(KX_Cmd_SEQUENCE_RESETUP, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, false);
    if (result == KX_Err_NONE)
    {
        mInData.SetSequenceData(outData.sequence_data);
        mInData.SetSequenceDataFlat(false);
    }
    ClearAllClones();
}

void FXVideoFilter::SequenceFlatten()
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SequenceFlatten");
    FlattenLocked();
}

void FXVideoFilter::FlattenLocked()
{
    if (!mInData.GetSequenceData() || mInData.IsSequenceDataFlat())
        return;
    if (mModule)
    {
        KX_OutData outData{};
        const KX_Err result =
            CallFXFilter(KX_Cmd_SEQUENCE_FLATTEN, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, false);
        if (result == KX_Err_NONE)
        {
            mInData.SetSequenceData(outData.sequence_data);
            mInData.SetSequenceDataFlat(true);
        }
    }
    else
    {
        mInData.SetSequenceDataFlat(true);
    }
    if (!mInData.GetSequenceData())
    {
        mSequenceSetUp = false;
        FastExitSequenceSetdownMap::Remove(*this, UsesFastExitRegistry());
    }
}

void FXVideoFilter::SequenceSetdown()
{
    if (KX_Handle handle = mInData.GetSequenceData())
    {
        if (!mInData.IsSequenceDataFlat())
        {
            // The plug-in frees its live data itself; its answer changes nothing.
            KX_OutData outData{};
            CallFXFilter(KX_Cmd_SEQUENCE_SETDOWN, mInData.GetInData(), &outData, nullptr, nullptr, nullptr, false);
            ClearAllClones();
        }
        else
        {
            TlDisposeHandle(AsTlHandle(handle));
        }
        mInData.SetSequenceData(nullptr);
    }
    mInData.SetSequenceDataFlat(true);
    mSequenceSetUp = false;
    FastExitSequenceSetdownMap::Remove(*this, UsesFastExitRegistry());
}

int32_t FXVideoFilter::GetPrivateInstanceData(MF::BinaryData& outData)
{
    bool fresh = false;
    {
        // The project asks on its own thread while renders may hold the instance: then the stored copy answers.
        ScopedLock lock(mInstanceMutex, std::try_to_lock);
        if (lock.IsLocked() && mBusyCount.load() == 0 && mInData.GetSequenceData() && mSequenceDataChanged)
        {
            KX_Handle flat = nullptr;
            bool copyFromCommand = false;
            bool flatNow = mInData.IsSequenceDataFlat();
            if (flatNow)
            {
                flat = mInData.GetSequenceData();
            }
            else
            {
                if (mModule->SupportsGetFlattenedSequenceData())
                {
                    KX_OutData outFlat{};
                    if (CallFXFilter(KX_Cmd_GET_FLATTENED_SEQUENCE_DATA, mInData.GetInData(), &outFlat, nullptr,
                                     nullptr, nullptr, false) == KX_Err_NONE)
                    {
                        flat = outFlat.sequence_data;
                        copyFromCommand = true;
                        flatNow = true;
                    }
                }
                if (!copyFromCommand)
                {
                    ScopedLock flattenLock(mInstanceMutex, "FXVideoFilter::SequenceFlatten");
                    FlattenLocked();
                    // A plug-in that could not flatten leaves its live data, which is no copy for the project.
                    flatNow = mInData.IsSequenceDataFlat();
                    flat = flatNow ? mInData.GetSequenceData() : nullptr;
                }
            }
            if (flatNow)
            {
                if (flat)
                {
                    outData = BytesOf(flat);
                    if (copyFromCommand && flat != mInData.GetSequenceData())
                        TlDisposeHandle(AsTlHandle(flat));
                }
                fresh = true;
                mSequenceDataChanged = false;
            }
        }
    }

    ScopedLock dataLock(mSequenceDataMutex);
    if (fresh)
        mFlatSequenceData = outData;
    else
        outData = mFlatSequenceData;
    return 0;
}

int32_t FXVideoFilter::SetPrivateInstanceData(const MF::BinaryData& inData)
{
    {
        ScopedLock dataLock(mSequenceDataMutex);
        mFlatSequenceData = inData;
    }
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SetPrivateInstanceData");
    if (mSequenceSetUp)
    {
        // The plug-in's live data would be lost, and never set down, if the new block simply replaced it.
        SequenceSetdown();
    }
    else if (KX_Handle handle = mInData.GetSequenceData())
    {
        FX_VIDEO_FILTER_ASSERT(mInData.IsSequenceDataFlat(), "mInData.IsSequenceDataFlat()",
                               "ML::FXVideoFilter::SetPrivateInstanceData", kStoredDataFlatAssertLine);
        if (mInData.IsSequenceDataFlat())
            TlDisposeHandle(AsTlHandle(handle));
        mInData.SetSequenceData(nullptr);
    }
    mInData.SetSequenceData(NewHandleWith(inData));
    mInData.SetSequenceDataFlat(true);
    ClearAllClones();
    return 0;
}

// The registry.

namespace {

std::mutex sRegistryMutex;
FastExitSequenceSetdownMap* sRegistry = nullptr;
bool sRegistryEnded = false;

} // namespace

bool CachedIsFastExitEnabled()
{
    static const bool sEnabled = zumcore::appstatemanager::IsFastExitEnabled();
    return sEnabled;
}

FastExitSequenceSetdownMap* FastExitSequenceSetdownMap::AccessLocked()
{
    namespace app = zumcore::appstatemanager;
    if (sRegistry || sRegistryEnded || app::WillTerminate() || app::HasReachedAppStateAlready(app::kAppState_Quitting))
        return sRegistry;
    auto registry = std::make_unique<FastExitSequenceSetdownMap>();
    // The application ends the registry as it quits; once it has begun to, no registry is made again.
    if (!app::DestroyOnAppState(app::kAppState_Quitting, &FastExitSequenceSetdownMap::DestroyProcessMap))
    {
        sRegistryEnded = true;
        return nullptr;
    }
    sRegistry = registry.release();
    return sRegistry;
}

void FastExitSequenceSetdownMap::DestroyProcessMap()
{
    FastExitSequenceSetdownMap* registry = nullptr;
    {
        const std::lock_guard<std::mutex> lock(sRegistryMutex);
        registry = sRegistry;
        sRegistry = nullptr;
        sRegistryEnded = true;
    }
    // Set down outside the process lock: the instances' own removals then find no registry.
    delete registry;
}

FastExitSequenceSetdownMap::~FastExitSequenceSetdownMap()
{
    for (const auto& entry : mEntries)
    {
        try
        {
            const zumcore::classref::InterfaceRef<FXVideoFilter> instance(entry);
            if (!instance)
                continue;
            // Renders and the project may still use the instance on other threads.
            ScopedLock lock(*instance->GetEffectMutex(), "FXVideoFilter::SequenceSetdown");
            instance->SequenceSetdown();
        }
        catch (...)
        {
            zumcore::logging::LogException(
                std::current_exception(),
                zumcore::utility::StringValue("ML::FastExitSequenceSetdownMap::~FastExitSequenceSetdownMap"));
        }
    }
}

void FastExitSequenceSetdownMap::Register(FXVideoFilter& inInstance)
{
    const std::lock_guard<std::mutex> processLock(sRegistryMutex);
    if (FastExitSequenceSetdownMap* registry = AccessLocked())
        registry->Add(inInstance.GetWeakReference());
}

void FastExitSequenceSetdownMap::Add(const std::weak_ptr<UnknownBase>& inInstance)
{
    const std::lock_guard<std::mutex> lock(mMutex);
    mEntries.insert(inInstance);
}

bool FastExitSequenceSetdownMap::IsRegistered(FXVideoFilter& inInstance)
{
    const std::lock_guard<std::mutex> processLock(sRegistryMutex);
    if (!sRegistry)
        return false;
    const std::lock_guard<std::mutex> lock(sRegistry->mMutex);
    return sRegistry->mEntries.count(inInstance.GetWeakReference()) != 0;
}

void FastExitSequenceSetdownMap::Remove(FXVideoFilter& inInstance, bool inRegistered)
{
    if (!CachedIsFastExitEnabled() || !inRegistered)
        return;
    // The process lock keeps the registry from being ended while it is used.
    const std::lock_guard<std::mutex> processLock(sRegistryMutex);
    FastExitSequenceSetdownMap* registry = AccessLocked();
    if (!registry)
        return;
    const std::weak_ptr<UnknownBase> self = inInstance.GetWeakReference();
    const std::lock_guard<std::mutex> lock(registry->mMutex);
    registry->mEntries.erase(self);
}

} // namespace ML
