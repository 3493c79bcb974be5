#include "Src/Module/FXTransitionModuleView.h"

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Src/Module/FXPluginVideoFilterModule.h"

namespace ML {

void* FXTransitionModuleView::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return mModule.QueryInterface(inIID);
}

BE::MediaType FXTransitionModuleView::GetMediaType()
{
    return BE::kMediaType_Video;
}

bool FXTransitionModuleView::IsObsolete()
{
    return mModule.IsObsolete();
}

FilterInfo FXTransitionModuleView::GetFilterInfo()
{
    return mModule.GetFilterInfo();
}

zumcore::utility::WideString FXTransitionModuleView::GetTitle()
{
    return mModule.PluginVideoFilterModule::GetTitle();
}

zumcore::utility::ImmutableString FXTransitionModuleView::GetMatchName()
{
    return mModule.PluginVideoFilterModule::GetMatchName();
}

int32_t FXTransitionModuleView::GetVersion()
{
    return mModule.PluginVideoFilterModule::GetVersion();
}

zumcore::utility::WideString FXTransitionModuleView::GetCategory()
{
    return mModule.PluginVideoFilterModule::GetCategory();
}

bool FXTransitionModuleView::IsOptionByte6Bit1Set()
{
    return (mModule.GetOutFlags() & KX_OutFlag_TRANSITION_ANSWER) != 0;
}

zumcore::classref::InterfaceRefVector<IEffectType> FXTransitionModuleView::GetEffectTypes()
{
    return mModule.PluginVideoFilterModule::GetEffectTypes();
}

} // namespace ML
