#include "Src/Module/VideoFilterFactory.h"

#include "Platform/Base/Unknown.h"
#include "Platform/PluginSupport/EffectAvailability.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Legacy/FilterFactory.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/GPUVideoFilterFactory.h"
#include "Src/Module/ModuleFactories.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;

namespace {

bool IncludesLegacyFilters(uint32_t inFilterKind)
{
    return inFilterKind == kFilterType_Legacy || inFilterKind == kFilterType_LegacyOrEffect;
}

bool IncludesEffects(uint32_t inFilterKind)
{
    return inFilterKind == kFilterType_Effect || inFilterKind == kFilterType_LegacyOrEffect;
}

} // namespace

void* VideoFilterFactory::QueryInterface(const zumcore::utility::Guid& inIID)
{
    if (inIID == kAlternateIID)
        return static_cast<IVideoFilterFactory*>(this);
    return zumcore::classref::AnswerInterfaces<IVideoFilterFactory>(this, inIID);
}

void VideoFilterFactory::GetVideoFilterModules(uint32_t inFilterKind, std::vector<ModuleRef>& ioModules)
{
    if (IncludesLegacyFilters(inFilterKind))
        TalvioVideoFilterFactory::Instance()->GetVideoFilterModules(ioModules);
    if (IncludesEffects(inFilterKind))
        FXVideoFilterFactory::Instance()->GetVideoFilterModules(ioModules);
    // GPU kinds stand alone: their lists replace what the caller held.
    if (inFilterKind == kFilterType_GPU)
        AcquireGPUVideoFilterFactory()->GetModules(ioModules);
    if (inFilterKind == kFilterType_EffectGPU)
        AcquireFXGPUVideoFilterFactory()->GetModules(ioModules);
}

IVideoFilterFactory::ModuleRef VideoFilterFactory::FindVideoFilterModule(const MatchName& inMatchName)
{
    return FindVideoFilterModuleOfKind(inMatchName, kFilterType_LegacyOrEffect);
}

IVideoFilterFactory::FilterRef VideoFilterFactory::CreateVideoFilter(const MatchName& inMatchName,
                                                                     uint32_t inFilterKind)
{
    ModuleRef module = FindVideoFilterModuleOfKind(inMatchName, inFilterKind);
    if (!module || !module.GetObject())
        return {};
    return CreateVideoFilter(std::move(module));
}

IVideoFilterFactory::FilterRef VideoFilterFactory::CreateVideoFilter(const MatchName& inMatchName)
{
    return CreateVideoFilter(inMatchName, kFilterType_LegacyOrEffect);
}

IVideoFilterFactory::FilterRef VideoFilterFactory::CreateVideoFilter(ModuleRef inModule)
{
    FilterRef filter;
    const InterfaceRef<IFilterModule> description(inModule);
    if (!description || !IsEffectEnabled(description->GetMatchName()))
        return filter;
    // A module that fails may still have made something; the caller gets whatever it left.
    static_cast<void>(inModule->CreateFilter(filter));
    return filter;
}

void VideoFilterFactory::GetSupportedPixelFormats(ModuleRef inModule,
                                                  std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    if (!inModule)
        return;
    // Also a disabled effect is asked: the formats describe the module, not a filter the user applies.
    FilterRef filter;
    if (inModule->CreateFilter(filter) >= 0 && filter)
        filter->GetSupportedPixelFormats(ioFormats);
}

InterfaceRef<IVideoFilterFactory> VideoFilterFactory::GetSharedFromThis()
{
    return InterfaceRef<IVideoFilterFactory>(UnknownBase::GetSharedFromThis());
}

IVideoFilterFactory::ModuleRef VideoFilterFactory::FindVideoFilterModuleOfKind(const MatchName& inMatchName,
                                                                               uint32_t inFilterKind)
{
    // Legacy filters win over effects of the same name. GPU filters are made only by module: their names are
    // never looked up.
    if (IncludesLegacyFilters(inFilterKind))
        if (ModuleRef module = TalvioVideoFilterFactory::Instance()->FindModuleByMatchName(inMatchName))
            return module;
    if (IncludesEffects(inFilterKind))
        return FXVideoFilterFactory::Instance()->FindModuleByMatchName(inMatchName);
    return {};
}

void CreateVideoFilterFactory(InterfaceRef<UnknownBase>& ioObject)
{
    ioObject =
        InterfaceRef<UnknownBase>(std::shared_ptr<UnknownBase>(zumcore::classref::MakeShared<VideoFilterFactory>()));
}

} // namespace ML
