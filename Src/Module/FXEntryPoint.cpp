#include "Src/Module/FXEntryPoint.h"

#include "Platform/Base/Allocator.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::utility::Lifetime;
using zumcore::utility::WideString;

namespace {

std::shared_ptr<const KX_EffectEntryPoint> MakeCell(KX_EffectEntryPoint inEntryPoint)
{
    return std::allocate_shared<const KX_EffectEntryPoint>(
        zumcore::allocator::STLAllocator<const KX_EffectEntryPoint>(), inEntryPoint);
}

} // namespace

WideString FXEntryPointName(const InterfaceRef<ITaRL>& inTaRL)
{
    WideString name = inTaRL ? inTaRL->GetEntryPointName() : WideString();
    if (name.empty())
        name = zumcore::utility::WidenAscii(KX_EFFECT_ENTRY_POINT_NAME);
    return name;
}

KX_EffectEntryPoint FindFXEntryPoint(IPlugin& inPlugin, const InterfaceRef<ITaRL>& inTaRL)
{
    PluginEntryPoint found = inPlugin.GetEntryPoint(FXEntryPointName(inTaRL));
    // A named entry point that the library lacks falls back to the old name, never to the default one.
    if (!found)
        found = inPlugin.GetEntryPoint(zumcore::utility::WidenAscii(KX_EFFECT_ENTRY_POINT_FALLBACK_NAME));
    return reinterpret_cast<KX_EffectEntryPoint>(found);
}

FXPluginEntryPoint::FXPluginEntryPoint() : mCell(MakeCell(nullptr)) {}

void FXPluginEntryPoint::Resolve(const InterfaceRef<IPlugin>& inPlugin, const InterfaceRef<ITaRL>& inTaRL)
{
    Lifetime::ModifySync modify(mLifetime);
    if (!inPlugin)
        return;
    LoadLibrary(inPlugin, inTaRL);
    mCell = MakeCell(FindFXEntryPoint(*inPlugin, inTaRL));
}

void FXPluginEntryPoint::Reset()
{
    Lifetime::ModifySync modify(mLifetime);
    mCell = MakeCell(nullptr);
}

FXEntryPointLease FXPluginEntryPoint::Acquire()
{
    Lifetime::KeepAliveSync keepAlive(mLifetime);
    std::shared_ptr<const KX_EffectEntryPoint> cell = mCell;
    return FXEntryPointLease(std::move(keepAlive), std::move(cell));
}

std::shared_ptr<VSB::Module> FXPluginEntryPoint::LoadLibrary(const InterfaceRef<IPlugin>& inPlugin,
                                                             const InterfaceRef<ITaRL>& inTaRL)
{
    if (!inPlugin)
        return {};
    std::shared_ptr<VSB::Module> library = inPlugin->Load();
    if (library && !mLoadedOnce.exchange(true) && inTaRL && (inTaRL->GetFlags() & kTaRLFlag_NeverUnload) != 0)
        library->SetUnloadOnDestroy(false);
    return library;
}

} // namespace ML
