// The legacy filter's life cycle, identity, flags, record and private data.

#include "Src/Legacy/Filter.h"

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Errors.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/PluginSupport/TimeRecord.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/Legacy/FilterCall.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Legacy/FilterModule.h"
#include "Src/Legacy/FilterRecord.h"

#include <cstring>
#include <limits>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

/// 29.97 frames per second, the rate of a filter that sits on neither a clip nor a sequence.
constexpr zummediatypes::FrameRate kDefaultFrameRate{8475667200};

/// Bits of the property list's flags word that decide the pixel-aspect handling without asking the plug-in.
constexpr uint32_t kTaRLFlag_NoSquarePixels = 0x10000;
constexpr uint32_t kTaRLFlag_SquarePixels = 0x20000;

// Names that tell the lock which place takes it; GetDefaultSpecsHandle and EnsureDefaultSpecs
// share the first one.
constexpr const char* kGetDefaultSpecsSite = "TalvioVideoFilter::GetDefaultSpecsHandle";
constexpr const char* kGetPrivateDataSite = "TalvioVideoFilter::GetPrivateInstanceData";
constexpr const char* kSetPrivateDataSite = "TalvioVideoFilter::SetPrivateInstanceData";
constexpr const char* kFillRecordSite = "TalvioVideoFilter::FillRecord";
constexpr const char* kCloneSite = "TalvioVideoFilter::Clone";
constexpr const char* kOwnersSite = "TalvioVideoFilter::Owners";

} // namespace

// Makes a bare filter without module or instance ID. Create and Clone must fill in both before the
// object is used, since Module() throws without a module.
std::shared_ptr<TalvioVideoFilter> TalvioVideoFilter::CreateObject()
{
    return zumcore::classref::MakeShared<TalvioVideoFilter>();
}

InterfaceRef<BE::IVideoFilter> TalvioVideoFilter::Create(InterfaceRef<TalvioVideoFilterModule> inModule)
{
    std::shared_ptr<TalvioVideoFilter> filter = CreateObject();
    filter->mModule = std::move(inModule);
    // The ID needs a reference to an object that a shared pointer already owns, so it cannot be
    // made in the constructor. The destructor takes it out of the map again.
    filter->mInstanceID = CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(filter));
    return InterfaceRef<BE::IVideoFilter>(std::move(filter));
}

// The ID goes first, so that no callback can look up a filter that is being destroyed. The plug-in
// is called only when it left instance data behind.
TalvioVideoFilter::~TalvioVideoFilter()
{
    RemoveIDFromInstanceIDMap(mInstanceID);
    if (mModule && mInstanceData)
    {
        try
        {
            // The plug-in disposes of its own data; the instance forgets it first.
            LegacyFilterRecord record;
            // Call ID 0 stands for no published callback data: this call serves no frame fetches.
            FillRecord(record, 0);
            VANTREL_RECORD_SET(record, instanceData, std::exchange(mInstanceData, nullptr));
            static_cast<void>(mModule->CallPlugin(kLegacyFilter_Dispose, &record));
        }
        catch (...)
        {
            // A destructor cannot report; the plug-in's guard has already recorded a crash.
        }
    }
}

void* TalvioVideoFilter::QueryInterface(const zumcore::utility::Guid& inIID)
{
    // The filter's own interfaces are tried first; the dependency registry it derives from answers
    // the rest.
    if (void* found = zumcore::classref::AnswerInterfaces<BE::IVideoFilter, TalvioVideoFilter>(this, inIID))
        return found;
    return PluginDependencyRegistry::QueryInterface(inIID);
}

// The one way the methods reach the module when they cannot do without it: a missing module
// becomes an exception instead of a null dereference.
TalvioVideoFilterModule& TalvioVideoFilter::Module() const
{
    if (!mModule)
        zumcore::config::DoThrowNullPtrException("ML::TalvioVideoFilterModule");
    return *mModule;
}

InterfaceRef<ITaRL> TalvioVideoFilter::TaRL() const
{
    return Module().GetTaRL();
}

ParamLayout TalvioVideoFilter::Layout() const
{
    return ParamLayout(TaRL());
}

zumcore::utility::ImmutableString TalvioVideoFilter::GetMatchName()
{
    return Module().GetMatchName();
}

zumcore::utility::WideString TalvioVideoFilter::GetDisplayName()
{
    return Module().GetTitle();
}

zumcore::utility::ImmutableString TalvioVideoFilter::GetCategory()
{
    const zumcore::utility::WideString category = Module().GetCategory();
    return zumcore::utility::ImmutableString(std::u16string_view(category.data(), category.size()));
}

int32_t TalvioVideoFilter::SetupReferences(int32_t, int32_t, InterfaceRef<UnknownBase>, InterfaceRef<UnknownBase>)
{
    return 0;
}

// Prepares the record for one plug-in call. The rate comes from the master clip if there is one,
// else from the sequence, else from the default. Both getters take mLock themselves, so the rate
// is settled before the lock is taken further down.
void TalvioVideoFilter::FillRecord(LegacyFilterRecord& outRecord, int32_t inCallID)
{
    zummediatypes::FrameRate rate = kDefaultFrameRate;
    if (const InterfaceRef<BE::IMasterClip> masterClip = GetMasterClip())
        rate = GetMasterClipFrameRate(masterClip);
    else if (const InterfaceRef<BE::ISequence> sequence = GetSequence())
        rate = sequence->GetFrameRate();

    // Fields not set below reach the plug-in as zero. GetDefaultSpecsHandle relies on this: a
    // specsHandle that is still null afterwards means the plug-in gave none.
    std::memset(&outRecord, 0, sizeof outRecord);
    const LegacyFilterFrameFetch callback = &TalvioVideoFilter::SDKCallback_VideoFilter;
    VANTREL_RECORD_SET(outRecord, callback, callback);
    VANTREL_RECORD_SET(outRecord, bottleneckSuite, GetBottleneckSuitePtr());
    VANTREL_RECORD_SET(outRecord, version, int16_t{kLegacyRecordVersion});
    VANTREL_RECORD_SET(outRecord, pluginSuites, static_cast<const piSuites*>(GetPluginSuitePtr()));
    StampRecordMarker(outRecord);
    VANTREL_RECORD_SET(outRecord, instanceID, mInstanceID);
    VANTREL_RECORD_SET(outRecord, callID, inCallID);
    zumcore::threads::ScopedLock lock(mLock, kFillRecordSite);
    // The record gets the address of this member, not a copy, so it must not outlive the filter,
    // and the next FillRecord changes the time that an earlier record points to.
    mTimeRecord = ConvertFrameRateToTDB(rate);
    VANTREL_RECORD_SET(outRecord, instanceData, mInstanceData);
    VANTREL_RECORD_SET(outRecord, timeRecord, static_cast<const TDB_TimeRecord*>(&mTimeRecord));
}

// Settles once whether the setup dialog and renders work in square pixels, and keeps the answer.
// The property list's flags decide both alike; only when they are silent is the plug-in asked, and
// it can answer differently for each.
void TalvioVideoFilter::DecidePixelAspect()
{
    if (mPixelAspectKnown.load())
        return;
    const ParamLayout layout = Layout();
    const uint32_t flags = layout.HasInfo() ? layout.GetFlags() : 0;
    // This bit is tested first, so it wins if both are set: flags of 0x30000 mean no square
    // pixels. A layout without info counts as 0 and leads to the plug-in.
    if ((flags & kTaRLFlag_NoSquarePixels) != 0)
    {
        mSetupSquarePixels = false;
        mRenderSquarePixels = false;
    }
    else if ((flags & kTaRLFlag_SquarePixels) != 0)
    {
        mSetupSquarePixels = true;
        mRenderSquarePixels = true;
    }
    else
    {
        // Publishes the filter under a fresh ID for this scope only. The ID stands for the filter
        // and not for callback data, so a frame fetch made with it is refused.
        const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
        LegacyFilterRecord record;
        FillRecord(record, call.Get());
        const uint32_t answer = Module().GetAspectFlags(&record);
        mSetupSquarePixels = (answer & kLegacyFilterAspect_SquareDialog) != 0;
        mRenderSquarePixels = (answer & kLegacyFilterAspect_SquareRender) != 0;
    }
    // Set last, so that a thread which finds it true also finds both answers in place.
    mPixelAspectKnown = true;
}

// Tells whether renders use square pixels; the first call may have to ask the plug-in.
bool TalvioVideoFilter::GetDefaultSpecsFlag()
{
    DecidePixelAspect();
    return mRenderSquarePixels.load();
}

// There is a dialog only if the plug-in does not deny it and the specs are not empty. The size is
// read in a scope of its own, because FillRecord takes the same lock afterwards.
bool TalvioVideoFilter::HasSetupDialog()
{
    int32_t size = 0;
    {
        zumcore::threads::ScopedLock lock(mLock, "TalvioVideoFilter::HasSetupDialog");
        size = TlGetHandleSize(mSpecs.get());
    }
    const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
    LegacyFilterRecord record;
    FillRecord(record, call.Get());
    return Module().CallPlugin(kLegacyFilter_SetupQuery, &record) != kLegacyFilterSetup_NoDialog && size != 0;
}

void TalvioVideoFilter::GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
    LegacyFilterRecord record;
    FillRecord(record, call.Get());
    Module().GetPixelFormats(ioFormats, &record);
}

InterfaceRef<BE::IVideoFilterArbData> TalvioVideoFilter::GetArbitraryData(uint32_t inIndex)
{
    // An index past the end and an empty slot both give an empty reference, not an error.
    if (inIndex >= mParams.size() || !mParams[inIndex])
        return {};
    const uint32_t kind = mParams[inIndex]->GetControlKind();
    // The control kinds of values the project keeps flat for the filter.
    if (kind != BE::kParamControlKind_Plain && kind != BE::kParamControlKind_Custom)
        return {};
    return InterfaceRef<BE::IVideoFilterArbData>(
        zumcore::classref::CreateClassInstanceRef(kTalvioVideoFilterArbitraryDataClassID));
}

void TalvioVideoFilter::SetParameterVector(const BE::ComponentParamVector& inParams)
{
    // Renders read the parameters under the lock.
    zumcore::threads::ScopedLock lock(mLock, "TalvioVideoFilter::SetParameterVector");
    mParams = inParams;
}

// Copies the settings into a new filter that has its own instance ID. The instance data stays
// behind because each destructor hands its data to the plug-in for disposal, and a shared block
// would be disposed of twice.
InterfaceRef<BE::IVideoFilter> TalvioVideoFilter::Clone()
{
    std::shared_ptr<TalvioVideoFilter> clone = CreateObject();
    clone->mModule = mModule;
    clone->mInstanceID = CreateUniqueCallbackInstanceID(InterfaceRef<UnknownBase>(clone));
    // With the aspect answers taken over, the clone does not have to ask the plug-in again.
    clone->mIsClean = mIsClean.load();
    clone->mPixelAspectKnown = mPixelAspectKnown.load();
    clone->mRenderSquarePixels = mRenderSquarePixels.load();
    clone->mSetupSquarePixels = mSetupSquarePixels.load();
    {
        // A clone has its own copies of the blobs, and none of the plug-in's instance data.
        zumcore::threads::ScopedLock lock(mLock, kCloneSite);
        clone->mParams = mParams;
        clone->mSequence = mSequence;
        clone->mMasterClip = mMasterClip;
        clone->mDefaultSpecs = CopyHandle(mDefaultSpecs.get());
        clone->mSpecs = CopyHandle(mSpecs.get());
    }
    clone->SetDependencies(GetDependencies(), true);
    return InterfaceRef<BE::IVideoFilter>(std::move(clone));
}

// The owners are read by renders on their threads while the project sets them on its own.
InterfaceRef<BE::ISequence> TalvioVideoFilter::GetSequence()
{
    zumcore::threads::ScopedLock lock(mLock, kOwnersSite);
    // Turns the stored weak reference into a full one, which is empty once the sequence is gone.
    return InterfaceRef<BE::ISequence>(mSequence);
}

void TalvioVideoFilter::SetSequence(InterfaceRef<BE::ISequence> inSequence)
{
    zumcore::threads::ScopedLock lock(mLock, kOwnersSite);
    // Held weakly, so a filter does not keep its sequence alive; the master clip is treated the
    // same way.
    mSequence = inSequence.GetWeakReference();
}

InterfaceRef<BE::IMasterClip> TalvioVideoFilter::GetMasterClip()
{
    zumcore::threads::ScopedLock lock(mLock, kOwnersSite);
    return InterfaceRef<BE::IMasterClip>(mMasterClip);
}

void TalvioVideoFilter::SetMasterClip(InterfaceRef<BE::IMasterClip> inMasterClip)
{
    zumcore::threads::ScopedLock lock(mLock, kOwnersSite);
    mMasterClip = inMasterClip.GetWeakReference();
}

// Gives the specs block as it should be stored. The current parameter values at time zero are
// first written into mSpecs itself, so the call also updates the filter's own block. Without specs
// it returns -1 and leaves outData alone.
int32_t TalvioVideoFilter::GetPrivateInstanceData(MF::BinaryData& outData)
{
    const ParamLayout layout = Layout();
    zumcore::threads::ScopedLock lock(mLock, kGetPrivateDataSite);
    if (!mSpecs)
        return -1;
    TlHandle specs = mSpecs.get();
    static_cast<void>(WriteParamsToBlob(specs, layout, mParams, zummediatypes::TickTime()));
    const int32_t size = TlGetHandleSize(specs);
    // A size of zero or less gives empty data, and the handle is not dereferenced.
    outData = MF::BinaryData(size > 0 ? *specs : nullptr, static_cast<size_t>(std::max(size, 0)));
    return 0;
}

int32_t TalvioVideoFilter::SetPrivateInstanceData(const MF::BinaryData& inData)
{
    // Handles measure 32 bits; a larger block would be cut short and overrun.
    if (inData.GetSize() == 0 || inData.GetSize() > std::numeric_limits<uint32_t>::max())
        return -1;
    zumcore::threads::ScopedLock lock(mLock, kSetPrivateDataSite);
    // The old specs go before the new block is allocated, so a failed allocation leaves the filter
    // without specs. Input refused by the size test above leaves them in place.
    mSpecs.reset();
    OwnedHandle specs(TlNewHandleClear(static_cast<uint32_t>(inData.GetSize())));
    if (!specs)
        return -1;
    std::memcpy(*specs, inData.GetData(), inData.GetSize());
    mSpecs = std::move(specs);
    return 0;
}

// Asks the plug-in for its default specs and gives copies to the caller, who then owns them.
// Either pointer may be null, and one that already leads to a handle is left as it is.
void TalvioVideoFilter::GetDefaultSpecsHandle(TlHandle* ioDefaultSpecs, TlHandle* ioSpecs)
{
    const ScopedCallbackID call{InterfaceRef<UnknownBase>(GetWeakReference())};
    LegacyFilterRecord record;
    FillRecord(record, call.Get());
    // The result code is ignored, because the handle in the record shows whether there are
    // defaults.
    static_cast<void>(Module().CallPlugin(kLegacyFilter_InitSpecs, &record));
    // The plug-in hands its new handle over to the host.
    OwnedHandle defaults(VANTREL_RECORD_GET(record, specsHandle));
    if (!defaults)
        return;
    zumcore::threads::ScopedLock lock(mLock, kGetDefaultSpecsSite);
    // The two outputs get separate copies, since each will be freed on its own; the plug-in's
    // original is freed when this method returns.
    if (ioDefaultSpecs && !*ioDefaultSpecs)
        *ioDefaultSpecs = CopyHandle(defaults.get()).release();
    // Specs that are there already, such as loaded ones, stay.
    if (ioSpecs && !*ioSpecs)
        *ioSpecs = CopyHandle(defaults.get()).release();
}

// Fills in the default specs on first need. The lock is not held while the plug-in runs, so the
// state is tested before the call and again after it. If the plug-in gives nothing, both members
// stay as they were and the next call asks again.
void TalvioVideoFilter::EnsureDefaultSpecs()
{
    {
        zumcore::threads::ScopedLock lock(mLock, kGetDefaultSpecsSite);
        if (mDefaultSpecs)
            return;
    }
    // A clone asks, so that the plug-in sees none of this instance's own data.
    const InterfaceRef<TalvioVideoFilter> clone(Clone());
    if (!clone)
        return;
    TlHandle defaults = nullptr;
    TlHandle specs = nullptr;
    clone->GetDefaultSpecsHandle(&defaults, &specs);
    // Owned at once, so that a handle the filter no longer needs is freed on return.
    OwnedHandle ownedDefaults(defaults);
    OwnedHandle ownedSpecs(specs);
    zumcore::threads::ScopedLock lock(mLock, kGetDefaultSpecsSite);
    // Another thread may have stored its defaults while the plug-in was running; the first ones
    // stay.
    if (!mDefaultSpecs)
        mDefaultSpecs = std::move(ownedDefaults);
    // Tested apart from the defaults: specs loaded through SetPrivateInstanceData are kept even
    // when the defaults are new.
    if (!mSpecs)
        mSpecs = std::move(ownedSpecs);
}

} // namespace ML
