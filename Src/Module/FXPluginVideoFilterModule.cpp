#include "Src/Module/FXPluginVideoFilterModule.h"

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/Localizer.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Module/FXGPUPort.h"

#include <boost/nowide/utf/convert.hpp>

#include <exception>
#include <new>

namespace ML {

using zumcore::classref::InterfaceRef;

namespace {

constexpr const char* kTypeNameKey = "$$$/MLFoundation/VideoFilterTypeName/Morvell=Morvello Filter";
/// What CreateFilter answers.
constexpr int32_t kResult_Success = int32_t(0x20070000);
constexpr int32_t kResult_GeneralFailure = int32_t(0xA00F0001);

/// Stops the plug-in before the object goes, so that its global data never outlives the module.
struct SetdownDeleter
{
    void operator()(FXPluginVideoFilterModule* inModule) const noexcept
    {
        try
        {
            inModule->GlobalSetdown();
        }
        catch (...)
        {
            zumcore::logging::LogException(std::current_exception(),
                                           zumcore::utility::StringValue("ML::FXPluginVideoFilterModule::Release"));
        }
        inModule->~FXPluginVideoFilterModule();
        zumcore::allocator::STLAllocator<FXPluginVideoFilterModule>().deallocate(inModule, 1);
    }
};

} // namespace

std::shared_ptr<FXPluginVideoFilterModule> FXPluginVideoFilterModule::Create()
{
    zumcore::allocator::STLAllocator<FXPluginVideoFilterModule> allocator;
    FXPluginVideoFilterModule* block = allocator.allocate(1);
    FXPluginVideoFilterModule* module = nullptr;
    try
    {
        module = new (block) FXPluginVideoFilterModule();
    }
    catch (...)
    {
        allocator.deallocate(block, 1);
        throw;
    }
    return std::shared_ptr<FXPluginVideoFilterModule>(module, SetdownDeleter(), allocator);
}

FXPluginVideoFilterModule::~FXPluginVideoFilterModule() = default;

void FXPluginVideoFilterModule::Init(const InterfaceRef<IPlugin>& inPlugin, InterfaceRef<ITaRL> inTaRL,
                                     uint32_t inTaRLIndex, const uint32_t* inCreationKind)
{
    Initialize(inTaRLIndex, inCreationKind);
    PluginVideoFilterModule::Init(inPlugin, std::move(inTaRL));
}

void* FXPluginVideoFilterModule::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (void* found =
            zumcore::classref::AnswerInterfaces<IFXPluginVideoFilterModule, IPluginModule, IPluginJSONSerializeable,
                                                IFXVideoFilterModule, FXVideoFilterModule, IFXEffectModule,
                                                IFXEffectModuleSetup>(this, inIID))
        return found;
    // The transition interfaces are answered only by a module that registered a transition input.
    if (GetTransitionInputParam() != 0)
    {
        if (inIID == zumcore::classref::InterfaceID<ITransitionModule>())
            return static_cast<ITransitionModule*>(&mTransitionView);
        if (inIID == zumcore::classref::InterfaceID<IVideoTransitionModule>())
            return static_cast<IVideoTransitionModule*>(&mTransitionView);
    }
    return zumcore::classref::AnswerInterfaces<IVideoFilterModule, IFilterModule>(this, inIID);
}

zumcore::utility::ImmutableString FXPluginVideoFilterModule::GetMatchName() const
{
    return const_cast<FXPluginVideoFilterModule*>(this)->PluginVideoFilterModule::GetMatchName();
}

zumcore::utility::WideString FXPluginVideoFilterModule::GetTitle() const
{
    return const_cast<FXPluginVideoFilterModule*>(this)->PluginVideoFilterModule::GetTitle();
}

int32_t FXPluginVideoFilterModule::CreateFilter(InterfaceRef<BE::IVideoFilter>& outFilter)
{
    outFilter = FXVideoFilter::CreateAndInitialize(InterfaceRef<FXVideoFilterModule>(
        InterfaceRef<zumcore::classref::UnknownBase>(zumcore::classref::UnknownBase::GetSharedFromThis())));
    return outFilter ? kResult_Success : kResult_GeneralFailure;
}

FilterInfo FXPluginVideoFilterModule::GetFilterInfo()
{
    FilterInfo info = PluginVideoFilterModule::GetFilterInfo();
    const std::u16string typeName = zumcore::config::Localizer::Get(kTypeNameKey);
    info.mTypeName = boost::nowide::utf::convert_string<char>(typeName.data(), typeName.data() + typeName.size());
    return info;
}

bool FXPluginVideoFilterModule::IsGPUPortEnabled()
{
    return ML::IsGPUPortEnabled(GetOutFlags2(), GetMatchName());
}

InterfaceRef<IPlugin> FXPluginVideoFilterModule::GetPlugin() const
{
    return InterfaceRef<IPlugin>(GetPluginImpl());
}

std::shared_ptr<VSB::Module> FXPluginVideoFilterModule::GetLoadedLibrary() const
{
    // While the plug-in is set up its library is loaded, and Load hands back that same library.
    const InterfaceRef<PluginImpl> plugin = GetPluginImpl();
    return IsSetUp() && plugin ? plugin->Load() : nullptr;
}

uint32_t FXPluginVideoFilterModule::GetTaRLFlags()
{
    const InterfaceRef<ITaRL> list = GetTaRL();
    return list ? list->GetFlags() : 0;
}

int32_t FXPluginVideoFilterModule::GetTaRLVersion()
{
    const InterfaceRef<ITaRL> list = GetTaRL();
    return list ? list->GetVersion() : 0;
}

uint32_t FXPluginVideoFilterModule::GetAPIVersion()
{
    const InterfaceRef<ITaRL> list = GetTaRL();
    return list ? list->GetAPIVersion() : 0;
}

void FXPluginVideoFilterModule::ResolveEntryPoint()
{
    mEntryPoint.Resolve(InterfaceRef<IPlugin>(GetPluginImpl()), GetTaRL());
}

zumcore::utility::WideString FXPluginVideoFilterModule::GetPluginPath() const
{
    const InterfaceRef<PluginImpl> plugin = GetPluginImpl();
    return plugin ? plugin->GetFullPath() : zumcore::utility::WideString();
}

std::shared_ptr<VSB::Module> FXPluginVideoFilterModule::LoadLibrary()
{
    return mEntryPoint.LoadLibrary(InterfaceRef<IPlugin>(GetPluginImpl()), GetTaRL());
}

void* FXPluginVideoFilterModule::GetNativeModule()
{
    const std::shared_ptr<VSB::Module> library = LoadLibrary();
    return library ? library->GetNativeModule() : nullptr;
}

void FXPluginVideoFilterModule::FreePlugin()
{
    if (const InterfaceRef<PluginImpl> plugin = GetPluginImpl())
        plugin->Free();
}

} // namespace ML
