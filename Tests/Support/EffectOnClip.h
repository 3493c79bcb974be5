#pragma once
// A plug-in loaded from disk as an effect on a clip of a one-track sequence, in pieces a test picks from: the
// main thread delivering the user interface's messages, the module started as start-up leaves it (its classes,
// the effect factory, the host suites), a test plug-in copied into the plug-in folder and opened for its test
// hooks, and the effect placed on a clip. EffectOnClipFixture puts them together on RenderFixture.

#include "Platform/Core/Messaging.h"
#include "Platform/PluginLoader/Plugin.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/FXEffectModule.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXPluginVideoFilterModule.h"
#include "Src/Module/FXVideoFilterFactory.h"
#include "Src/Module/FXVideoFilterModule.h"
#include "Src/Module/ModuleFactories.h"
#include "Support/RenderFixture.h"
#include "Support/TestLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelTest {

/// The module's classes, its effect factory and the host suites, as module start-up leaves them.
class ModuleStart
{
public:
    void Start()
    {
        ASSERT_EQ(ML::RegisterFXKOTASuites(), 0);
        ML::RegisterModuleClasses();
        mFactory = ML::AcquireFXVideoFilterFactory();
        ASSERT_TRUE(mFactory);
    }
    /// Ends the factory's modules; their instances must be gone.
    void Stop()
    {
        if (mFactory)
            mFactory->TerminateModules();
        mFactory.Reset();
    }

    /// The module of the effect inMatchName of the plug-in at inPath (the only effect of the file when empty).
    zumcore::classref::InterfaceRef<ML::FXVideoFilterModule> CreateModule(const std::filesystem::path& inPath,
                                                                          std::string_view inMatchName = {})
    {
        auto plugin = ML::PluginImpl::Create(inPath);
        const auto lists = plugin->GetTaRLs();
        if (inMatchName.empty())
        {
            EXPECT_EQ(lists.size(), 1u) << inPath;
        }
        for (const auto& list : lists)
        {
            if (inMatchName.empty() || list->GetMatchName() == zumcore::utility::ImmutableString(inMatchName))
                return zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>(mFactory->CreateModule(
                    zumcore::classref::InterfaceRef<ML::IPlugin>(plugin), list, ML::kPluginCreation_Loader));
        }
        ADD_FAILURE() << "no effect " << inMatchName << " in " << inPath;
        return {};
    }

    zumcore::classref::InterfaceRef<ML::FXVideoFilterFactory> mFactory;
};

/// A plug-in's module made without the factory, which the module finder answers for its index between Start and
/// Stop: for tests that need no module start-up.
class FoundModule
{
public:
    void Start()
    {
        mPreviousFinder = ML::InstallFXModuleFinder([this](int32_t inIndex) -> ML::FXEffectModuleRef {
            if (mModule && mModule->GetModuleIndex() == inIndex)
                return ML::FXEffectModuleRef(mModule);
            return {};
        });
    }
    /// Drops the module (its instances must be gone) and puts the previous finder back.
    void Stop()
    {
        mModule.reset();
        ML::InstallFXModuleFinder(std::move(mPreviousFinder));
        mPreviousFinder = {};
    }

    /// Makes mModule of the only effect of the plug-in at inPath.
    void Create(const std::filesystem::path& inPath)
    {
        auto plugin = ML::PluginImpl::Create(inPath);
        const auto lists = plugin->GetTaRLs();
        ASSERT_EQ(lists.size(), 1u) << inPath;
        mModule = ML::FXPluginVideoFilterModule::Create();
        const uint32_t kind = ML::kPluginCreation_Loader;
        mModule->Init(zumcore::classref::InterfaceRef<ML::IPlugin>(plugin), lists.front(), 0, &kind);
    }
    zumcore::classref::InterfaceRef<ML::FXVideoFilterModule> Get() const
    {
        return zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>(mModule);
    }

    std::shared_ptr<ML::FXPluginVideoFilterModule> mModule;

private:
    ML::FXModuleFinder mPreviousFinder;
};

/// One clip on the one video track of a sequence of its own project, with components for effects on it.
struct ClipInSequence
{
    /// inMedia's clip placed by inPlacement in a sequence of inSettings.
    void Place(std::u16string_view inProjectName, const BE::Ref<BE::IMedia>& inMedia,
               const BE::SequenceFormat& inSettings, const BE::ClipPlacement& inPlacement)
    {
        mProject = BE::CreateProject(zumcore::utility::WideString(inProjectName));
        mMasterClip = BE::CreateMasterClip(mProject, u"Clip", inMedia);
        ASSERT_TRUE(mMasterClip);
        BE::SequenceBuilder edit(mProject, u"Edit", inSettings);
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, mMasterClip, inPlacement);
        mSequence = edit.GetSequence();
    }

    /// A new component of inSpecs on the clip; outParams receives its parameters.
    BE::Ref<BE::IComponent> AddEffect(std::string_view inMatchName, std::u16string_view inDisplayName,
                                      const std::vector<BE::ParamSpec>& inSpecs, BE::ComponentParamVector& outParams)
    {
        auto component = BE::AddComponent(BE::Ref<BE::IComponentOwner>(mItem), inMatchName,
                                          zumcore::utility::WideString(inDisplayName), inSpecs);
        outParams.clear();
        for (size_t i = 0; i < component->GetParamCount(); ++i)
            outParams.push_back(component->GetParam(i));
        return component;
    }

    /// An instance of inModule attached to the clip with inParams.
    zumcore::classref::InterfaceRef<ML::FXVideoFilter>
    Attach(const zumcore::classref::InterfaceRef<ML::FXVideoFilterModule>& inModule,
           const BE::ComponentParamVector& inParams) const
    {
        zumcore::classref::InterfaceRef<ML::FXVideoFilter> filter(ML::FXVideoFilter::CreateAndInitialize(inModule));
        EXPECT_TRUE(filter);
        if (filter)
        {
            filter->SetSequence(mSequence);
            filter->SetTrackItem(mItem);
            filter->SetParameterVector(inParams);
        }
        return filter;
    }

    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mMasterClip;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
};

/// A test plug-in from disk as an effect on a clip of a one-track sequence. SetUp calls StartEffectHost, then
/// Place and Attach when the test's case is known; TearDown calls StopEffectHost after its own tear-down.
class EffectOnClipFixture : public RenderFixture
{
protected:
    /// The scratch folder (named after inPrefix) holds inPlugin as plugins/inStem.so, opened; the module is
    /// started. With inUIOnMain the test's thread also delivers the user interface's messages.
    void StartEffectHost(const std::string& inPrefix, const std::filesystem::path& inPlugin, std::string_view inStem,
                         bool inUIOnMain = false)
    {
        mUIOnMain = inUIOnMain;
        StartRendering(inPrefix);
        if (mUIOnMain)
            zumcore::messaging::SetUIThreadExecutor(mMainThread);
        ASSERT_NO_FATAL_FAILURE(mModuleStart.Start());
        mLibrary.Open(inPlugin, mPlugins, inStem);
        mLibraryPath = mLibrary.GetPath();
        ASSERT_TRUE(mLibrary.IsOpen());
    }

    /// Drops the instance and the module, ends the factory's modules and closes the plug-in, then undoes the rest.
    void StopEffectHost()
    {
        mFilter.Reset();
        mModule.Reset();
        mModuleStart.Stop();
        mLibrary.Close();
        if (mMainThread)
            StopRendering();
        if (mUIOnMain)
            zumcore::messaging::SetUIThreadExecutor({});
    }

    template <class Function>
    Function Call(const char* inName) const
    {
        return mLibrary.Call<Function>(inName);
    }
    ML::FXVideoFilterFactory* Factory() const { return mModuleStart.mFactory.Get(); }

    /// The module of the plug-in's effect inMatchName (its only one when empty), kept in mModule.
    void CreateModule(std::string_view inMatchName = {})
    {
        mModule = mModuleStart.CreateModule(mLibraryPath, inMatchName);
        ASSERT_TRUE(mModule);
    }

    /// A clip of inMedia placed by inPlacement in a one-track sequence of inSettings.
    void PlaceClip(std::u16string_view inProjectName, const BE::Ref<BE::IMedia>& inMedia,
                   const BE::SequenceFormat& inSettings, const BE::ClipPlacement& inPlacement)
    {
        ASSERT_NO_FATAL_FAILURE(mOnClip.Place(inProjectName, inMedia, inSettings, inPlacement));
        mProject = mOnClip.mProject;
        mMasterClip = mOnClip.mMasterClip;
        mSequence = mOnClip.mSequence;
        mItem = mOnClip.mItem;
    }
    /// PlaceClip, then a component of inSpecs on the clip in mComponent and its parameters in mParams.
    void Place(std::u16string_view inProjectName, const BE::Ref<BE::IMedia>& inMedia,
               const BE::SequenceFormat& inSettings, const BE::ClipPlacement& inPlacement, std::string_view inMatchName,
               std::u16string_view inDisplayName, const std::vector<BE::ParamSpec>& inSpecs)
    {
        ASSERT_NO_FATAL_FAILURE(PlaceClip(inProjectName, inMedia, inSettings, inPlacement));
        mComponent = mOnClip.AddEffect(inMatchName, inDisplayName, inSpecs, mParams);
    }

    /// A new instance of mModule on the placed clip with mParams.
    zumcore::classref::InterfaceRef<ML::FXVideoFilter> NewInstance() const { return mOnClip.Attach(mModule, mParams); }

    TestLibrary mLibrary;
    std::filesystem::path mLibraryPath;
    ModuleStart mModuleStart;
    ClipInSequence mOnClip;
    zumcore::classref::InterfaceRef<ML::FXVideoFilterModule> mModule;
    zumcore::classref::InterfaceRef<ML::FXVideoFilter> mFilter;
    BE::Ref<BE::IProject> mProject;
    BE::Ref<BE::IMasterClip> mMasterClip;
    BE::Ref<BE::ISequence> mSequence;
    BE::Ref<BE::ITrackItem> mItem;
    BE::Ref<BE::IComponent> mComponent;
    BE::ComponentParamVector mParams;

private:
    bool mUIOnMain = false;
};

} // namespace VantrelTest
