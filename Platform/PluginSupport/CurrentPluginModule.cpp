#include "Platform/PluginSupport/CurrentPluginModule.h"

#include <utility>

namespace ML {

namespace {

thread_local const ScSetCurrentPluginModule* tInnermost = nullptr;

} // namespace

ScSetCurrentPluginModule::ScSetCurrentPluginModule(
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inModule, int16_t inSelector)
    : ScSetCurrentPluginModule(zumcore::utility::ImmutableString(), std::move(inModule), inSelector)
{}

ScSetCurrentPluginModule::ScSetCurrentPluginModule(
    zumcore::utility::ImmutableString inMatchName,
    zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> inModule, int16_t inSelector)
    : mCurrent{std::move(inMatchName), std::move(inModule), inSelector}, mPrevious(tInnermost)
{
    tInnermost = this;
}

ScSetCurrentPluginModule::~ScSetCurrentPluginModule()
{
    tInnermost = mPrevious;
}

const CurrentPluginModule* GetCurrentPluginModule() noexcept
{
    return tInnermost ? &tInnermost->mCurrent : nullptr;
}

} // namespace ML
