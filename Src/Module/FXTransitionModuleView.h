#pragma once
// How an effect module that registered a transition input looks to the transition factory and the project: a
// transition module. Its queries clash in name with the filter module's, so they live on a view that the module
// holds and hands out from its own QueryInterface; conversions from the view go back to the module.

#include "API/Inc/Filter/TransitionModule.h"

namespace ML {

class FXPluginVideoFilterModule;

class FXTransitionModuleView final : public ITransitionModule, public IVideoTransitionModule
{
public:
    explicit FXTransitionModuleView(FXPluginVideoFilterModule& inModule) : mModule(inModule) {}

    /// Whatever the module answers. [any thread]
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    // ITransitionModule
    BE::MediaType GetMediaType() override;
    bool IsObsolete() override;
    FilterInfo GetFilterInfo() override;

    // IVideoTransitionModule: an effect declares none of a legacy transition's options; the fixed answers are
    // those the project expects of an effect used as a transition.
    zumcore::utility::WideString GetTitle() override;
    zumcore::utility::ImmutableString GetMatchName() override;
    int32_t GetVersion() override;
    zumcore::utility::WideString GetCategory() override;
    zumcore::utility::WideString GetDescription() override { return {}; }
    std::vector<uint8_t> GetOptionByte4Bits() override { return {}; }
    std::vector<uint8_t> GetOptionByte5Bits() override { return {}; }
    bool IsOptionByte6Bit0Set() override { return false; }
    bool IsOptionByte7Set() override { return false; }
    bool IsOptionByte8Set() override { return false; }
    bool IsOptionByte6Bit2Set() override { return true; }
    bool IsOptionByte9Set() override { return false; }
    bool IsOptionByte10Set() override { return false; }
    bool IsOptionByte11Set() override { return false; }
    /// The plug-in's own answer, from its out flags.
    bool IsOptionByte6Bit1Set() override;
    bool IsOptionByte6Bit6Set() override { return false; }
    bool IsOptionByte6Bit3Clear() override { return false; }
    zumcore::classref::InterfaceRefVector<IEffectType> GetEffectTypes() override;

private:
    FXPluginVideoFilterModule& mModule;
};

} // namespace ML
