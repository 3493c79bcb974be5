#pragma once
// The plug-in objects through which legacy filters and transitions are called. A module never calls a legacy
// entry point itself: it holds one of these objects, which owns the entry and calls it inside the fault guard.
//
// Two kinds of object stand for each plug-in kind: a legacy object wraps a library that the loader found on disk
// and resolves its entry by name on first use; a meta-plug-in object stands for one plug-in inside a library
// that carries several, and is handed its entry when it is made.

#include "API/Inc/Plugin/LegacySDK.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"
#include "Platform/PluginLoader/MetaPluginLoader.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/PluginLoader/PluginModule.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <utility>

namespace ML {

/// A legacy filter plug-in as its module calls it.
struct IVideoFilterPlugin : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xf23d9e8e, 0x67f6, 0x4854, 0xbe, 0x9d, 0x85,
                                                 0xc3,       0x97,   0x04,   0x56, 0x65};

    /// Sends one selector with its data handle, passed through untouched: the plug-in's answer, or -1 when it has
    /// no entry or crashed. [any thread; the caller serialises the calls into one plug-in]
    virtual int32_t CallEntryPoint(uint16_t inSelector, void* inData) = 0;
};

/// A legacy transition plug-in as its module calls it.
struct IVideoTransitionPlugin : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2b4b43ef, 0x030a, 0x4b85, 0xbe, 0xb9, 0xca,
                                                 0xb0,       0xc0,   0x95,   0x2d, 0x3d};

    /// As IVideoFilterPlugin::CallEntryPoint. [any thread; the caller serialises the calls into one plug-in]
    virtual int32_t CallEntryPoint(uint16_t inSelector, void* inData) = 0;
};

/// The first property list of a meta-plug-in's plug-in, none when it has none. Unless the list is empty, the plug-in
/// takes its match name, title, category and version from it. [loader thread]
zumcore::classref::InterfaceRef<ITaRL> DescribeByFirstList(PluginImpl& ioPlugin);

/// One plug-in inside a meta-plug-in library, handed to the factory of its kind: a plug-in object for the
/// request's entry, named from its first property list, becomes a module in the factory's list. What goes wrong
/// passes to the meta-plug-in loader. [loader thread]
template <class PluginObject, class Factory>
void AddMetaPluginModule(boost::shared_ptr<MetaPluginModule> inModule, const TLMPGetPluginParam& inRequest)
{
    const zumcore::classref::InterfaceRef<PluginImpl> plugin(PluginObject::Create(
        std::move(inModule), inRequest.mEntryPoint, inRequest.mEntryArgument, inRequest.mPropertyListIndex));
    if (!plugin)
        zumcore::config::DoThrowNullPtrException("ML::PluginImpl");
    const zumcore::classref::InterfaceRef<ITaRL> first = DescribeByFirstList(*plugin);
    const auto factory = Factory::Instance();
    factory->AddModule(
        factory->CreateModule(zumcore::classref::InterfaceRef<IPlugin>(plugin), first, kPluginCreation_MetaPlugin));
}

/// The guarded calls. Each runs the entry inside the fault guard and sign-extends its 16-bit answer; a plug-in
/// that throws or faults is reported, recorded as crashed and shown to the user, and the call answers -1.
/// [any thread]
int32_t CallLegacyTalvioVideoModuleGuarded(LegacyFilterEntry inEntry, uint16_t inSelector, void* inData,
                                           const zumcore::utility::WideString& inTitle);
int32_t CallLegacyVideoTransitionModuleGuarded(LegacyTransitionEntry inEntry, uint16_t inSelector, void* inData,
                                               const zumcore::utility::WideString& inTitle);
int32_t CallVideoFilterModuleGuarded(LegacyMetaPluginEntry inEntry, uint32_t inEntryArgument, uint16_t inSelector,
                                     void* inData, const zumcore::utility::WideString& inTitle);
int32_t CallVideoTransitionModuleGuarded(LegacyMetaPluginEntry inEntry, uint32_t inEntryArgument, uint16_t inSelector,
                                         void* inData, const zumcore::utility::WideString& inTitle);

namespace detail {

/// What tells the four plug-in objects apart: the interface, the entry's name and clean-up selector, and the
/// guarded call with its report strings.
struct LegacyFilterKind
{
    using Interface = IVideoFilterPlugin;
    static constexpr char16_t kEntryName[] = u"" kLegacyFilterEntryPointName;
    static constexpr uint16_t kCleanUpSelector = kLegacyFilter_Dispose;
    static int32_t Call(PluginEntryPoint inEntry, uint16_t inSelector, void* inData,
                        const zumcore::utility::WideString& inTitle);
};
struct LegacyTransitionKind
{
    using Interface = IVideoTransitionPlugin;
    static constexpr char16_t kEntryName[] = u"" kLegacyTransitionEntryPointName;
    static constexpr uint16_t kCleanUpSelector = kLegacyTransition_CleanUp;
    static int32_t Call(PluginEntryPoint inEntry, uint16_t inSelector, void* inData,
                        const zumcore::utility::WideString& inTitle);
};
struct MetaFilterKind
{
    using Interface = IVideoFilterPlugin;
    static int32_t Call(PluginEntryPoint inEntry, uint32_t inEntryArgument, uint16_t inSelector, void* inData,
                        const zumcore::utility::WideString& inTitle);
};
struct MetaTransitionKind
{
    using Interface = IVideoTransitionPlugin;
    static int32_t Call(PluginEntryPoint inEntry, uint32_t inEntryArgument, uint16_t inSelector, void* inData,
                        const zumcore::utility::WideString& inTitle);
};

} // namespace detail

/// A plug-in library found on disk, whose entry is looked up by name on first use. Kind gives the interface, the
/// entry's name, the clean-up selector and the guarded call.
template <class Kind>
class LegacyPluginObject : public Kind::Interface, public PluginImpl
{
public:
    /// Answers as inGenericPlugin does from now on. A missing plug-in breaks the input contract. [before first use]
    void Init(zumcore::classref::InterfaceRef<IPlugin> inGenericPlugin);

    int32_t CallEntryPoint(uint16_t inSelector, void* inData) override;
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

private:
    // Two first calls may race to resolve the entry; both store the same export.
    std::atomic<PluginEntryPoint> mEntryPoint{nullptr};
};

/// One plug-in inside a meta-plug-in library. The handler that makes it fills the base's names.
template <class Kind>
class MetaPluginObject : public Kind::Interface, public PluginImpl
{
public:
    /// Takes the library, the entry, the argument handed back with every call and the plug-in's property-list
    /// index. A missing module or entry breaks the input contract. [before first use]
    void Init(boost::shared_ptr<MetaPluginModule> inModule, PluginEntryPoint inEntryPoint, uint32_t inEntryArgument,
              uint32_t inTaRLIndex);

    int32_t CallEntryPoint(uint16_t inSelector, void* inData) override;
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;
    /// Exactly one list: the library's list at the stored index, an empty reference when it has none. [any thread]
    zumcore::classref::InterfaceRefVector<ITaRL> GetTaRLs() override;

private:
    boost::shared_ptr<MetaPluginModule> mModule;
    PluginEntryPoint mEntryPoint = nullptr;
    uint32_t mEntryArgument = 0xFFFFFFFF;
    uint32_t mTaRLIndex = 0xFFFFFFFF;
};

class LegacyTalvioVideoFilterPlugin final : public LegacyPluginObject<detail::LegacyFilterKind>
{
public:
    /// Wraps a library that the loader found. [loader thread]
    static zumcore::classref::InterfaceRef<IVideoFilterPlugin>
    Create(zumcore::classref::InterfaceRef<IPlugin> inGenericPlugin);
};

class LegacyVideoTransitionPlugin final : public LegacyPluginObject<detail::LegacyTransitionKind>
{
public:
    /// Wraps a library that the loader found. [loader thread]
    static zumcore::classref::InterfaceRef<IVideoTransitionPlugin>
    Create(zumcore::classref::InterfaceRef<IPlugin> inGenericPlugin);
};

class VideoFilterPlugin final : public MetaPluginObject<detail::MetaFilterKind>
{
public:
    /// A filter inside a meta-plug-in library. [loader thread]
    static zumcore::classref::InterfaceRef<IVideoFilterPlugin> Create(boost::shared_ptr<MetaPluginModule> inModule,
                                                                      PluginEntryPoint inEntryPoint,
                                                                      uint32_t inEntryArgument, uint32_t inTaRLIndex);
};

class VideoTransitionPlugin final : public MetaPluginObject<detail::MetaTransitionKind>
{
public:
    /// A transition inside a meta-plug-in library. [loader thread]
    static zumcore::classref::InterfaceRef<IVideoTransitionPlugin> Create(boost::shared_ptr<MetaPluginModule> inModule,
                                                                          PluginEntryPoint inEntryPoint,
                                                                          uint32_t inEntryArgument,
                                                                          uint32_t inTaRLIndex);
};

} // namespace ML
