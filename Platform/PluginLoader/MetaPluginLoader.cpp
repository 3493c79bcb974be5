#include "Platform/PluginLoader/MetaPluginLoader.h"

#include "Platform/Base/Errors.h"

#include <map>
#include <mutex>
#include <utility>

namespace ML {

MetaPluginModule::MetaPluginModule(zumcore::classref::InterfaceRef<IPlugin> inPlugin)
    : mPlugin(std::move(inPlugin)),
      mTaRLs(mPlugin ? mPlugin->GetTaRLs() : zumcore::classref::InterfaceRefVector<ITaRL>()),
      mLibrary(mPlugin ? mPlugin->Load() : nullptr)
{
    ZUM_CONTRACT(mPlugin);
}

zumcore::classref::InterfaceRef<ITaRL> MetaPluginModule::GetTaRL(uint32_t inIndex) const
{
    return inIndex < mTaRLs.size() ? mTaRLs[inIndex] : zumcore::classref::InterfaceRef<ITaRL>();
}

namespace MetaPluginLoader {

namespace {

std::mutex gMutex;
std::map<int32_t, MetaPluginHandlerFunction> gHandlers;

} // namespace

void RegisterMetaPluginHandlerFunction(int32_t inPluginType, MetaPluginHandlerFunction inHandler)
{
    std::lock_guard lock(gMutex);
    if (inHandler)
        gHandlers[inPluginType] = std::move(inHandler);
    else
        gHandlers.erase(inPluginType);
}

bool HandMetaPlugin(int32_t inPluginType, const boost::shared_ptr<MetaPluginModule>& inModule,
                    const TLMPGetPluginParam& inRequest)
{
    MetaPluginHandlerFunction handler;
    {
        std::lock_guard lock(gMutex);
        const auto found = gHandlers.find(inPluginType);
        if (found == gHandlers.end())
            return false;
        handler = found->second;
    }
    handler(inModule, inRequest);
    return true;
}

} // namespace MetaPluginLoader

} // namespace ML
