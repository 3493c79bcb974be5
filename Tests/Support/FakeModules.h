#pragma once
// Stand-ins for what the effect reference and in-data find of the module around them: loaded modules by index.

#include "Src/FXSupport/FXEffectModule.h"

#include <gtest/gtest.h>

#include <map>

namespace VantrelTest {

/// A loaded effect type with a match name and global data, and no plug-in behind it.
class FakeModule final : public ML::IFXEffectModule
{
public:
    FakeModule(KX_Handle inGlobalData, const char* inMatchName) : mGlobalData(inGlobalData), mMatchName(inMatchName) {}
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IFXEffectModule>(this, inIID);
    }
    KX_Handle GetGlobalDataHandle() const override { return mGlobalData; }
    zumcore::utility::ImmutableString GetMatchName() const override { return mMatchName; }
    zumcore::classref::InterfaceRef<ML::IPlugin> GetPlugin() const override { return {}; }
    std::shared_ptr<VSB::Module> GetLoadedLibrary() const override { return {}; }

private:
    KX_Handle mGlobalData;
    zumcore::utility::ImmutableString mMatchName;
};

inline ML::FXEffectModuleRef MakeModule(KX_Handle inGlobalData, const char* inMatchName = "FX.Test Module")
{
    return ML::FXEffectModuleRef(zumcore::classref::MakeShared<FakeModule>(inGlobalData, inMatchName));
}

/// Installs a lookup over mModules for the test and puts the previous one back.
class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mPrevious = ML::InstallFXModuleFinder([this](int32_t inIndex) {
            auto found = mModules.find(inIndex);
            return found == mModules.end() ? ML::FXEffectModuleRef() : found->second;
        });
    }
    void TearDown() override { ML::InstallFXModuleFinder(mPrevious); }

    std::map<int32_t, ML::FXEffectModuleRef> mModules;

private:
    ML::FXModuleFinder mPrevious;
};

} // namespace VantrelTest
