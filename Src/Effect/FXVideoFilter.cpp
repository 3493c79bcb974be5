// Creation, interface lookup and destruction of an effect instance.

#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterChecks.h"

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Core/QueueOnlyOnce.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/TimelineSuiteObject.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/make_shared.hpp>

#include <type_traits>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

// Fails the build here, rather than at a distant use, when one of the many base interfaces gains a
// pure virtual method that the class does not override.
static_assert(!std::is_abstract_v<FXVideoFilter>);

namespace {

/// The parameter-UI broadcast runs this long after the first request of a burst.
constexpr uint32_t kUIUpdateDelayMilliseconds = 10;
constexpr uint32_t kUIUpdatePriority = 0;

/// The module hands out its copies as std::shared_ptr, the effect reference keeps boost's; the boost pointer
/// shares the copy's ownership.
boost::shared_ptr<FXParameterList> ToBoost(std::shared_ptr<FXParameterList> inList)
{
    // Read before the move below: the order in which arguments are evaluated is unspecified, so
    // inList could already be empty there.
    FXParameterList* list = inList.get();
    if (!list)
        return {};
    // The deleter never deletes the list itself. It drops the captured std::shared_ptr, and the
    // list goes when its last owner does. The lambda is mutable because reset changes the capture.
    return boost::shared_ptr<FXParameterList>(list,
                                              [owner = std::move(inList)](FXParameterList*) mutable { owner.reset(); });
}

} // namespace

FXVideoFilter::FXVideoFilter() = default;

// Construction takes two steps because Construct needs a weak reference to the instance, so a
// shared pointer must own the object first.
InterfaceRef<FXVideoFilter> FXVideoFilter::Create()
{
    std::shared_ptr<FXVideoFilter> object = zumcore::classref::MakeShared<FXVideoFilter>();
    object->Construct();
    return InterfaceRef<FXVideoFilter>(std::move(object));
}

void FXVideoFilter::Construct()
{
    std::shared_ptr<zumcore::threads::AsyncExecutor> mainThread = zumcore::threads::GetRegisteredMainThread();
    // A strong reference here would form a cycle, instance to queue to callable and back, and the
    // instance would never be destroyed.
    std::weak_ptr<UnknownBase> weakSelf = GetWeakReference();
    auto broadcast = [weakSelf] {
        // Holds the instance for the length of UpdateUI; when it is already gone the reference is
        // empty and the broadcast does nothing.
        InterfaceRef<FXVideoFilter> self(weakSelf);
        if (self)
            self->UpdateUI();
    };
    mUIUpdateQueue = zumcore::threads::QueueOnlyOnce::Create(std::move(broadcast), std::move(mainThread),
                                                             kUIUpdateDelayMilliseconds, kUIUpdatePriority);
}

// inModule must not be null. When SetupFilter fails, the half-made instance is dropped; it has no
// sequence data yet, so its destructor has nothing to set down.
InterfaceRef<BE::IVideoFilter> FXVideoFilter::CreateAndInitialize(const InterfaceRef<FXVideoFilterModule>& inModule)
{
    InterfaceRef<FXVideoFilter> instance = Create();
    instance->mModule = inModule;
    if (!inModule->SetupFilter())
        return {};

    // The holders are allocated at once with empty references inside, so that sharing a holder
    // later shares whatever reference is put into it.
    instance->mStreamRenderReference = boost::make_shared<InterfaceRef<SubTreeRender>>();
    instance->mOtherRenderReference = boost::make_shared<InterfaceRef<SubTreeRender>>();

    FXEffectReference& effectRef = instance->mEffectReference;
    effectRef.SetModuleID(inModule->GetModuleIndex());
    const InterfaceRef<UnknownBase> self(instance);
    effectRef.SetFilterInstanceID(boost::make_shared<InstanceID>(self));
    effectRef.SetCallbackInstanceID(boost::make_shared<InstanceID>(self));
    // The in-data keeps the address of a member of the same instance. This holds because the
    // instance can be neither copied nor assigned.
    instance->mInData.SetEffectRef(&effectRef);
    instance->mInData.SetHighQualitySampling(inModule->GetInDataSamplingFlag());
    // The instance gets a copy, so changes to its parameter definitions do not reach the module's
    // list.
    effectRef.SetParameterList(ToBoost(inModule->CopyParameterList()));
    return InterfaceRef<BE::IVideoFilter>(std::move(instance));
}

FXVideoFilter::~FXVideoFilter()
{
    try
    {
        // Live data goes back through the plug-in, which alone knows what it refers to; flat data
        // is one block that the host can free by itself.
        if (mSequenceSetUp)
        {
            SequenceSetdown();
        }
        else if (KX_Handle handle = mInData.GetSequenceData())
        {
            // Data that was never set up can only be what the project handed over, which is flat.
            FX_VIDEO_FILTER_ASSERT(mInData.IsSequenceDataFlat(), "mInData.IsSequenceDataFlat()",
                                   "ML::FXVideoFilter::~FXVideoFilter", __LINE__);
            if (mInData.IsSequenceDataFlat())
            {
                TlDisposeHandle(reinterpret_cast<TlHandle>(handle));
                // Cleared so that the in-data does not go on pointing to the freed block.
                mInData.SetSequenceData(nullptr);
            }
        }
        // The name stays empty until someone first asks for the station, and then there is none to
        // dispose of.
        if (!mStationName.View().empty())
            zumcore::messaging::DisposeStation(std::string(mStationName.View()));
    }
    catch (...)
    {
        // An exception that left a destructor would end the process, so it is logged and goes no
        // further.
        zumcore::logging::LogException(std::current_exception(),
                                       zumcore::utility::StringValue("ML::FXVideoFilter::~FXVideoFilter"));
    }
}

void* FXVideoFilter::QueryInterface(const zumcore::utility::Guid& inIID)
{
    using namespace zumcore::classref;
    // The cast matters: with several base classes each interface has its own address within the
    // object, and a void pointer is not adjusted later.
    if (inIID == InterfaceID<BE::IVideoFilter>())
        return static_cast<BE::IVideoFilter*>(this);
    if (void* found = AnswerInterfaces<IFXVideoFilter, IFXVideoFilterGPU, IVideoFilterBackgroundProgress,
                                       BE::IVideoSourcePrefsDataManipulator, FXVideoFilter>(this, inIID))
        return found;
    // Only an effect that registered a transition input is a transition.
    if (IsTransition())
        if (void* found = AnswerInterfaces<BE::ITransition, BE::IVideoTransition, BE::IFXVideoTransition>(this, inIID))
            return found;
    // The dependency registry answers its own identifiers, shared with the other filter classes.
    return BE::Utils::PluginDependencyRegistry::QueryInterface(inIID);
}

InterfaceRef<FXVideoFilter> FXVideoFilter::GetSharedFromThis()
{
    return InterfaceRef<FXVideoFilter>(GetWeakReference());
}

// Parameter 0 stands for no transition input. An instance without a module is no transition
// either, so QueryInterface may be called before one is set.
bool FXVideoFilter::IsTransition() const
{
    return mModule && mModule->GetTransitionInputParam() != 0;
}

// Needs a module. No formats, or ARGB_4444_8u alone, gives true; ARGB_4444_8u together with a
// second format gives false, as does any other single format.
bool FXVideoFilter::IsEightBitOnly()
{
    std::vector<zummediatypes::PixelFormat> formats;
    mModule->GetPluginSupportedPixelFormats(formats);
    return formats.empty() || (formats.size() == 1 && formats.front() == zummediatypes::kPixelFormat_ARGB_4444_8u);
}

bool FXVideoFilter::UsesFastExitRegistry() const
{
    // The meta plug-in that made the module sets its own effects down.
    return mModule && mModule->GetCreationKind() != kPluginCreation_MetaPlugin;
}

} // namespace ML
