#pragma once
// Module factories for the loader's tests, shared by the tests and the scanning helper program. They behave as
// the module's factories do where the loader can tell: the effect factory takes effect lists whose entry point
// resolves, and the accept-all factory takes whatever it is offered.

#include "Platform/PluginLoader/PluginLoader.h"

#include <boost/nowide/utf/convert.hpp>

#include <string>
#include <vector>

namespace LoaderTest {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;

/// Bits of a property list's flags word that steer the test module's cache.
enum : uint32_t
{
    kFlag_NoCache = 0x1,   ///< WriteCache succeeds but asks to be offered again at every start
    kFlag_FailWrite = 0x2, ///< WriteCache fails
};

inline constexpr zumcore::utility::Guid kEffectFactoryID{0x5e1f0001, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0x1};

inline std::string Narrow(const zumcore::utility::WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

class TestModule final : public ML::IPluginModule
{
public:
    TestModule(InterfaceRef<ML::IPlugin> inPlugin, InterfaceRef<ML::ITaRL> inTaRL, int32_t inIndex)
        : mPlugin(std::move(inPlugin)), mTaRL(std::move(inTaRL)), mIndex(inIndex)
    {}

    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IPluginModule>(this, inIID);
    }

    std::string GetModuleID() override { return "Test." + std::to_string(mIndex); }

    int32_t WriteCache(zumcore::utility::RegistryKey& ioKey, bool& outCacheable) override
    {
        const uint32_t flags = mTaRL ? mTaRL->GetFlags() : 0;
        if (flags & kFlag_FailWrite)
            return zumcore::config::kResult_GeneralFailure;
        ioKey.SetUInt32Value("Test.Index", uint32_t(mIndex));
        ioKey.SetStringValue("Test.MatchName", MatchName());
        outCacheable = !(flags & kFlag_NoCache);
        return 0;
    }

    int32_t ReadCache(zumcore::utility::RegistryKey& ioKey) override
    {
        uint32_t index = 0;
        std::string name;
        if (const int32_t result = ioKey.GetUInt32Value("Test.Index", index); result < 0)
            return result;
        if (const int32_t result = ioKey.GetStringValue("Test.MatchName", name); result < 0)
            return result;
        if (name != MatchName())
            return zumcore::config::kResult_GeneralFailure;
        mIndex = int32_t(index);
        return 0;
    }

    std::string MatchName() const { return mTaRL ? mTaRL->GetMatchName().ToString() : std::string(); }
    const InterfaceRef<ML::IPlugin>& Plugin() const { return mPlugin; }

private:
    InterfaceRef<ML::IPlugin> mPlugin;
    InterfaceRef<ML::ITaRL> mTaRL;
    int32_t mIndex;
};

/// Records what the loader asked, and keeps the modules handed to it.
class FactoryBase : public ML::IPluginModuleFactory
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<ML::IPluginModuleFactory>(this, inIID);
    }

    InterfaceRef<ML::IPluginModule> CreateModule(InterfaceRef<ML::IPlugin> inPlugin, InterfaceRef<ML::ITaRL> inTaRL,
                                                 uint32_t) override
    {
        ++mCreated;
        return InterfaceRef<ML::IPluginModule>(zumcore::classref::MakeShared<TestModule>(inPlugin, inTaRL, 0));
    }

    void AddModule(InterfaceRef<ML::IPluginModule> inModule) override { mModules.push_back(std::move(inModule)); }
    void TerminateModules() override { mTerminated = true; }

    /// The match names of the modules handed over, in order.
    std::vector<std::string> MatchNames() const
    {
        std::vector<std::string> names;
        for (const InterfaceRef<ML::IPluginModule>& module : mModules)
            names.push_back(static_cast<TestModule*>(module.Get())->MatchName());
        return names;
    }

    std::vector<std::pair<std::string, int32_t>> mOffers; ///< library file name and index of each offer
    std::vector<InterfaceRef<ML::IPluginModule>> mModules;
    int mCreated = 0;
    bool mTerminated = false;

protected:
    void RecordOffer(const InterfaceRef<ML::IPlugin>& inPlugin, int32_t inIndex)
    {
        const std::string path = Narrow(inPlugin->GetFullPath());
        mOffers.emplace_back(path.substr(path.find_last_of('/') + 1), inIndex);
    }

    static InterfaceRef<ML::IPluginModule> MakeModule(const InterfaceRef<ML::IPlugin>& inPlugin,
                                                      const InterfaceRef<ML::ITaRL>& inTaRL, int32_t inIndex)
    {
        return InterfaceRef<ML::IPluginModule>(zumcore::classref::MakeShared<TestModule>(inPlugin, inTaRL, inIndex));
    }
};

/// Takes effect lists that describe something and whose entry point (or "EffectMain") the library exports.
class EffectFactory final : public FactoryBase
{
public:
    InterfaceRef<ML::IPluginModule> LoadPlugins(InterfaceRef<ML::IPlugin> inPlugin,
                                                const InterfaceRefVector<ML::ITaRL>& inTaRLs, int32_t inIndex,
                                                uint32_t& outStatus) override
    {
        RecordOffer(inPlugin, inIndex);
        if (inIndex < 0 || size_t(inIndex) >= inTaRLs.size())
            zumcore::config::DoThrowNullPtrException("ML::ITaRL");
        outStatus = ML::kPluginLoadStatus_Skip;
        const InterfaceRef<ML::ITaRL>& list = inTaRLs[size_t(inIndex)];
        if (list->IsEmpty() || list->GetKind() != ML::kTaRLKind_Effect)
            return {};
        zumcore::utility::WideString entry = list->GetEntryPointName();
        if (entry.empty())
            entry = u"EffectMain";
        if (!inPlugin->GetEntryPoint(entry))
            return {};
        outStatus = size_t(inIndex) + 1 < inTaRLs.size() ? ML::kPluginLoadStatus_Next : ML::kPluginLoadStatus_Done;
        return MakeModule(inPlugin, list, inIndex);
    }
};

/// Takes every list it is offered and ends its walk at once.
class AcceptAllFactory final : public FactoryBase
{
public:
    InterfaceRef<ML::IPluginModule> LoadPlugins(InterfaceRef<ML::IPlugin> inPlugin,
                                                const InterfaceRefVector<ML::ITaRL>& inTaRLs, int32_t inIndex,
                                                uint32_t& outStatus) override
    {
        RecordOffer(inPlugin, inIndex);
        outStatus = ML::kPluginLoadStatus_Done;
        const InterfaceRef<ML::ITaRL> list =
            inIndex >= 0 && size_t(inIndex) < inTaRLs.size() ? inTaRLs[size_t(inIndex)] : InterfaceRef<ML::ITaRL>();
        return MakeModule(inPlugin, list, inIndex);
    }
};

} // namespace LoaderTest
