/*
 * Runs the entry points of legacy filters and transitions so that a throw or a fault inside one
 * comes back as -1. A call goes from an object's CallEntryPoint to its Kind's Call, which casts
 * the stored entry to the signature of that kind, then through the guarded function for that
 * signature to CallGuarded. Objects that wrap a whole library find their entry on the first call
 * that needs it, while those inside a meta-plug-in library get theirs in Init. The Create
 * functions run Init before they give out a reference, so no caller meets an object without its
 * plug-in or entry.
 */
#include "Src/Legacy/LegacyPlugins.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/PluginSupport/CrashReport.h"
#include "Platform/System/FaultGuard.h"

#include <string>
#include <string_view>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;
using zumcore::utility::WideString;

namespace {

/// Where a guard stands, as its reports name it. Reports name a fixed place rather than __FILE__ and __LINE__,
/// so that tools that sort crash reports can group them across builds.
struct GuardSite
{
    // Goes to the crash dialog only; the other three fields fill the debug dictionary of the fault
    // report.
    std::string_view mCrashKind;
    std::string_view mSourceFile;
    // A fixed number that tells the four sites below apart, since they share one source name. It
    // does not follow the code when lines move.
    int32_t mLine;
    std::string_view mFunction;
};

constexpr char kSourceFile[] = "Src/Legacy/LegacyPlugins.cpp";

constexpr GuardSite kLegacyFilterSite{"LegacyTalvioVideoFilter", kSourceFile, 60,
                                      "ML::CallLegacyTalvioVideoModuleGuarded"};
constexpr GuardSite kLegacyTransitionSite{"LegacyVideoTransition", kSourceFile, 61,
                                          "ML::CallLegacyVideoTransitionModuleGuarded"};
constexpr GuardSite kMetaFilterSite{"VideoFilter", kSourceFile, 62, "ML::CallVideoFilterModuleGuarded"};
constexpr GuardSite kMetaTransitionSite{"VideoTransition", kSourceFile, 63, "ML::CallVideoTransitionModuleGuarded"};

zumcore::utility::StringValue TextValue(std::string_view inText)
{
    return {zumcore::utility::NarrowString(inText), {}};
}

/// Runs the entry call inside the fault guard. Nothing in the guarded lambda owns a resource: a fault jumps
/// straight out of it.
template <class EntryCall>
int32_t CallGuarded(const GuardSite& inSite, uint16_t inSelector, const WideString& inTitle, EntryCall&& inCall)
{
    // Stays -1 unless the entry returns. The 16-bit type makes the return below sign-extend: an
    // entry that answers 0xFFFF gives -1, which a caller cannot tell from a crash.
    int16_t answer = -1;
    const zumcore::system::GuardOutcome outcome = zumcore::system::RunGuarded([&] { answer = inCall(); });
    if (outcome.Completed())
        return answer;

    // A C++ exception is logged first and then reported like a fault; an outcome that is not a
    // throw skips the log.
    if (outcome.Threw())
        zumcore::logging::LogException(outcome.mException, TextValue(inSite.mFunction));
    zumcore::utility::exceptions::ReportGuardedFault(
        outcome, zumcore::debug::CreateDebugDictionary(TextValue(inSite.mSourceFile), inSite.mLine,
                                                       TextValue(inSite.mFunction)));
    // The crash record is written before the dialog is shown, so it does not depend on the dialog.
    WriteCrashedEffectPluginFile();
    const std::u16string title(inTitle.begin(), inTitle.end());
    ShowPluginCrashReportDialog(inSite.mCrashKind, title, static_cast<int16_t>(inSelector));
    return -1;
}

// The entries take the selector as the plug-in SDK declares it; its 16 bits pass unchanged.
int16_t AsEntrySelector(uint16_t inSelector)
{
    // Selectors from 0x8000 up turn negative but keep their bits: 0x8001 is passed as -32767.
    return static_cast<int16_t>(inSelector);
}

// Moves the new object into a reference to the interface its callers use, and throws with the
// concrete type's name if that reference is empty. Each Create function ends here, so it either
// returns a usable reference or throws.
template <class Object, class Interface>
InterfaceRef<Interface> CheckedReference(std::shared_ptr<Object> inObject)
{
    InterfaceRef<Interface> reference(std::move(inObject));
    if (!reference)
        zumcore::config::DoThrowNullPtrException(zumcore::debug::GetTypeName<Object>());
    return reference;
}

} // namespace

// The title serves only the crash dialog. The data pointer is cast to this kind's record handle
// without a check, so the caller must pass a handle of that record.
int32_t CallLegacyTalvioVideoModuleGuarded(LegacyFilterEntry inEntry, uint16_t inSelector, void* inData,
                                           const WideString& inTitle)
{
    return CallGuarded(kLegacyFilterSite, inSelector, inTitle,
                       [&] { return inEntry(AsEntrySelector(inSelector), static_cast<LegacyFilterRecord**>(inData)); });
}

int32_t CallLegacyVideoTransitionModuleGuarded(LegacyTransitionEntry inEntry, uint16_t inSelector, void* inData,
                                               const WideString& inTitle)
{
    return CallGuarded(kLegacyTransitionSite, inSelector, inTitle, [&] {
        return inEntry(AsEntrySelector(inSelector), static_cast<LegacyTransitionRecord**>(inData));
    });
}

// Meta-plug-in entries take their stored argument ahead of the selector and receive the data as a
// plain pointer. Filters and transitions therefore share one entry type, and only the report site
// differs from the transition version.
int32_t CallVideoFilterModuleGuarded(LegacyMetaPluginEntry inEntry, uint32_t inEntryArgument, uint16_t inSelector,
                                     void* inData, const WideString& inTitle)
{
    return CallGuarded(kMetaFilterSite, inSelector, inTitle,
                       [&] { return inEntry(inEntryArgument, AsEntrySelector(inSelector), inData); });
}

int32_t CallVideoTransitionModuleGuarded(LegacyMetaPluginEntry inEntry, uint32_t inEntryArgument, uint16_t inSelector,
                                         void* inData, const WideString& inTitle)
{
    return CallGuarded(kMetaTransitionSite, inSelector, inTitle,
                       [&] { return inEntry(inEntryArgument, AsEntrySelector(inSelector), inData); });
}

namespace detail {

// The entry is held as a generic function pointer, and calling it through a type that does not
// match the export is undefined behaviour. The cast is therefore kept in the same Kind that names
// the export, and the two must change together.
int32_t LegacyFilterKind::Call(PluginEntryPoint inEntry, uint16_t inSelector, void* inData, const WideString& inTitle)
{
    return CallLegacyTalvioVideoModuleGuarded(reinterpret_cast<LegacyFilterEntry>(inEntry), inSelector, inData,
                                              inTitle);
}

int32_t LegacyTransitionKind::Call(PluginEntryPoint inEntry, uint16_t inSelector, void* inData,
                                   const WideString& inTitle)
{
    return CallLegacyVideoTransitionModuleGuarded(reinterpret_cast<LegacyTransitionEntry>(inEntry), inSelector, inData,
                                                  inTitle);
}

int32_t MetaFilterKind::Call(PluginEntryPoint inEntry, uint32_t inEntryArgument, uint16_t inSelector, void* inData,
                             const WideString& inTitle)
{
    return CallVideoFilterModuleGuarded(reinterpret_cast<LegacyMetaPluginEntry>(inEntry), inEntryArgument, inSelector,
                                        inData, inTitle);
}

int32_t MetaTransitionKind::Call(PluginEntryPoint inEntry, uint32_t inEntryArgument, uint16_t inSelector, void* inData,
                                 const WideString& inTitle)
{
    return CallVideoTransitionModuleGuarded(reinterpret_cast<LegacyMetaPluginEntry>(inEntry), inEntryArgument,
                                            inSelector, inData, inTitle);
}

} // namespace detail

// ---- Legacy objects --------------------------------------------------------------------------------------------

template <class Kind>
void LegacyPluginObject<Kind>::Init(InterfaceRef<IPlugin> inGenericPlugin)
{
    // Checked before the move below, which may leave the parameter empty.
    ZUM_CONTRACT(inGenericPlugin != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    PluginImpl::Init(std::move(inGenericPlugin));
}

// Resolves the entry on demand, then makes the guarded call. If clean-up is the very first call,
// it answers 0 and loads nothing; after a render call has resolved the entry, clean-up reaches the
// plug-in like any other selector. While the entry cannot be found, clean-up still answers 0 and
// other selectors answer -1 after a new search.
template <class Kind>
int32_t LegacyPluginObject<Kind>::CallEntryPoint(uint16_t inSelector, void* inData)
{
    // Pairs with the release store below: a thread that sees the pointer also sees what the
    // storing thread wrote while it loaded the library.
    PluginEntryPoint entry = mEntryPoint.load(std::memory_order_acquire);
    // The library is not loaded just to be told to clean up.
    if (!entry && inSelector == Kind::kCleanUpSelector)
        return 0;
    if (!entry)
    {
        // The base keeps the library loaded from now on; the reference it returns is not needed. A missing entry
        // stays null, so the next call looks again.
        static_cast<void>(Load());
        // Looked up only after Load, as the export belongs to the loaded library.
        entry = GetEntryPoint(WideString(Kind::kEntryName));
        mEntryPoint.store(entry, std::memory_order_release);
    }
    if (!entry)
        return -1;
    return Kind::Call(entry, inSelector, inData, GetTitle());
}

template <class Kind>
void* LegacyPluginObject<Kind>::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<typename Kind::Interface, IPlugin, PluginImpl>(this, inIID);
}

// The member bodies live in this source file, so other files can link only against the kinds
// instantiated here. A new Kind needs its own line.
template class LegacyPluginObject<detail::LegacyFilterKind>;
template class LegacyPluginObject<detail::LegacyTransitionKind>;

// Init runs while this function holds the sole pointer, so no other thread can call the object
// before its plug-in is set.
InterfaceRef<IVideoFilterPlugin> LegacyTalvioVideoFilterPlugin::Create(InterfaceRef<IPlugin> inGenericPlugin)
{
    std::shared_ptr<LegacyTalvioVideoFilterPlugin> object =
        zumcore::classref::MakeShared<LegacyTalvioVideoFilterPlugin>();
    object->Init(std::move(inGenericPlugin));
    return CheckedReference<LegacyTalvioVideoFilterPlugin, IVideoFilterPlugin>(std::move(object));
}

InterfaceRef<IVideoTransitionPlugin> LegacyVideoTransitionPlugin::Create(InterfaceRef<IPlugin> inGenericPlugin)
{
    std::shared_ptr<LegacyVideoTransitionPlugin> object = zumcore::classref::MakeShared<LegacyVideoTransitionPlugin>();
    object->Init(std::move(inGenericPlugin));
    return CheckedReference<LegacyVideoTransitionPlugin, IVideoTransitionPlugin>(std::move(object));
}

// ---- Meta-plug-in objects --------------------------------------------------------------------------------------

template <class Kind>
void MetaPluginObject<Kind>::Init(boost::shared_ptr<MetaPluginModule> inModule, PluginEntryPoint inEntryPoint,
                                  uint32_t inEntryArgument, uint32_t inTaRLIndex)
{
    ZUM_CONTRACT(inModule != 0);     // NOLINT(modernize-use-nullptr): the contract reports this text
    ZUM_CONTRACT(inEntryPoint != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    // Shared ownership keeps the module object alive for as long as this plug-in object exists.
    mModule = std::move(inModule);
    // A plain pointer, not an atomic as in the legacy objects: it is set once, so Init must finish
    // before another thread calls the object.
    mEntryPoint = inEntryPoint;
    mEntryArgument = inEntryArgument;
    mTaRLIndex = inTaRLIndex;
}

// The entry is null only if Init has not supplied one. Clean-up has no special case here and goes
// to the plug-in like any other selector.
template <class Kind>
int32_t MetaPluginObject<Kind>::CallEntryPoint(uint16_t inSelector, void* inData)
{
    if (!mEntryPoint)
        return -1;
    return Kind::Call(mEntryPoint, mEntryArgument, inSelector, inData, GetTitle());
}

// AddMetaPluginModule turns the interface reference from Create into one to PluginImpl, which is
// why that class belongs in this list beside the public interfaces.
template <class Kind>
void* MetaPluginObject<Kind>::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<typename Kind::Interface, IPlugin, PluginImpl>(this, inIID);
}

template <class Kind>
InterfaceRefVector<ITaRL> MetaPluginObject<Kind>::GetTaRLs()
{
    InterfaceRefVector<ITaRL> lists;
    // Pushed even when empty, so the vector has one entry in either case and a caller must test
    // the reference, not the size.
    lists.push_back(mModule ? mModule->GetTaRL(mTaRLIndex) : InterfaceRef<ITaRL>());
    return lists;
}

template class MetaPluginObject<detail::MetaFilterKind>;
template class MetaPluginObject<detail::MetaTransitionKind>;

namespace {

template <class Object, class Interface>
InterfaceRef<Interface> MakeMetaPluginObject(boost::shared_ptr<MetaPluginModule> inModule,
                                             PluginEntryPoint inEntryPoint, uint32_t inEntryArgument,
                                             uint32_t inTaRLIndex)
{
    // The contract that Init states is checked here first, before an object is made and before the
    // module pointer is moved on.
    ZUM_CONTRACT(inModule != 0);     // NOLINT(modernize-use-nullptr): the contract reports this text
    ZUM_CONTRACT(inEntryPoint != 0); // NOLINT(modernize-use-nullptr): the contract reports this text
    std::shared_ptr<Object> object = zumcore::classref::MakeShared<Object>();
    object->Init(std::move(inModule), inEntryPoint, inEntryArgument, inTaRLIndex);
    return CheckedReference<Object, Interface>(std::move(object));
}

} // namespace

InterfaceRef<IVideoFilterPlugin> VideoFilterPlugin::Create(boost::shared_ptr<MetaPluginModule> inModule,
                                                           PluginEntryPoint inEntryPoint, uint32_t inEntryArgument,
                                                           uint32_t inTaRLIndex)
{
    return MakeMetaPluginObject<VideoFilterPlugin, IVideoFilterPlugin>(std::move(inModule), inEntryPoint,
                                                                       inEntryArgument, inTaRLIndex);
}

InterfaceRef<IVideoTransitionPlugin> VideoTransitionPlugin::Create(boost::shared_ptr<MetaPluginModule> inModule,
                                                                   PluginEntryPoint inEntryPoint,
                                                                   uint32_t inEntryArgument, uint32_t inTaRLIndex)
{
    return MakeMetaPluginObject<VideoTransitionPlugin, IVideoTransitionPlugin>(std::move(inModule), inEntryPoint,
                                                                               inEntryArgument, inTaRLIndex);
}

// Looks at the first list only. A missing or empty list leaves the plug-in's names as they were,
// and an empty list is still returned, so a non-null result does not prove that the names were
// set.
InterfaceRef<ITaRL> DescribeByFirstList(PluginImpl& ioPlugin)
{
    const InterfaceRefVector<ITaRL> lists = ioPlugin.GetTaRLs();
    InterfaceRef<ITaRL> first = lists.empty() ? InterfaceRef<ITaRL>() : lists.front();
    if (first)
    {
        if (!first.GetObject())
            zumcore::config::DoThrowNullPtrException("ML::ITaRL");
        if (!first->IsEmpty())
        {
            ioPlugin.SetMatchName(first->GetMatchName());
            // Used beyond listings: CallEntryPoint passes the plug-in's title to the guarded call,
            // which shows it in the crash dialog.
            ioPlugin.SetTitle(first->GetTitle());
            ioPlugin.SetCategory(first->GetCategory());
            ioPlugin.SetVersion(first->GetVersion());
        }
    }
    return first;
}

} // namespace ML
