// The project model's components of the intrinsic effects, made by the factory that module start-up
// registers: from the plug-in that carries the effect's match name, loaded from disk, or offline without one.

#include "API/Inc/Filter/Vantrel.h"
#include "Platform/PluginLoader/PluginLoader.h"
#include "Platform/PluginSupport/EffectAvailability.h"
#include "Platform/PluginSupport/StateFolder.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/ComponentFactory.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Module/ModuleStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zumcore::classref::InterfaceRef;

// SetUp copies this built library under another file name, so the tests never change the sample
// itself.
const fs::path kGainLibrary = VANTREL_SAMPLE_GAIN;

// Reads the parameters in index order, so comparing the result with a list checks their count,
// order and types in one step.
std::vector<MF::ParamValueType> ValueTypes(const BE::IComponent& inComponent)
{
    std::vector<MF::ParamValueType> types;
    for (size_t i = 0; i < inComponent.GetParamCount(); ++i)
        types.push_back(inComponent.GetParam(i)->GetValueType());
    return types;
}

// The parameters an offline component gets for Motion and for the graphic group. The tests compare
// the whole vector, so a parameter added, dropped or moved in that layout fails them.
const std::vector<MF::ParamValueType> kTransformTypes{
    MF::kParamValueType_Point, MF::kParamValueType_Float, MF::kParamValueType_Float, MF::kParamValueType_Bool,
    MF::kParamValueType_Float, MF::kParamValueType_Point, MF::kParamValueType_Float};

/// The module started with a plug-in folder that holds a Motion effect: the Gain sample under Motion's name.
class IntrinsicFilters : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the path has to sit in a writable
        // string. mRoot is taken from it only after the call succeeded.
        std::string pattern = (fs::temp_directory_path() / "vantrel-intrinsic-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        fs::create_directories(mRoot / "plugins");
        // Set before the module starts and the folder is scanned, so that state kept in this
        // folder goes away with the temporary root in TearDown.
        ML::PluginSupport::SetStateFolder(mRoot / "state");
        fs::copy_file(kGainLibrary, mRoot / "plugins" / "motion.so");
        // The description shares the stem "motion" with the library copied above. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before the
        // scan reads it.
        std::ofstream(mRoot / "plugins" / "motion.tarl.json")
            << R"([{"kind": "eFKT", "matchName": "FX.Vantrel Motion", "title": "Motion", "category": "Tests", )"
            << R"("entryPoint": "EffectMain", "version": 1, "apiVersion": 13, "flags": 0}])";
        ASSERT_EQ(ML::Vantrel::Initialize(), 0);
        ML::ScanPluginFolders({mRoot / "plugins"});
    }

    void TearDown() override
    {
        // One test switches Motion off; switching it on again here keeps that setting from
        // reaching the next test.
        ML::SetEffectEnabled(ML::kMatchnameMotion, true);
        // Starts are counted, and a test that stops at a failed assertion can leave more than one
        // behind, so this shuts down until the count is zero.
        while (ML::GetModuleStartCount() > 0)
            ML::Vantrel::Shutdown();
        ML::TerminatePluginModuleFactories();
        ML::PluginSupport::SetStateFolder({});
        // The overload with an error code keeps a failed removal from throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(mRoot, ignored);
    }

    // Asks the registry afresh on each call, which lets a test see the registration come and go.
    static InterfaceRef<BE::IIntrinsicVideoFilterFactory> Factory()
    {
        return BE::ComponentFactory::GetIntrinsicVideoFilterFactory();
    }

    fs::path mRoot;
};

} // namespace

TEST_F(IntrinsicFilters, AnEffectPluginOfTheNameMakesTheComponent)
{
    const auto factory = Factory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->GetSharedFromThis().GetObject(), factory.GetObject());
    EXPECT_EQ(factory.GetObject()->QueryInterface(BE::IComponent::kIID), nullptr);

    const auto motion = factory->CreateMotion();
    ASSERT_TRUE(motion);
    EXPECT_TRUE(motion->IsIntrinsic());
    const auto filter = motion->GetVideoFilter();
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->GetMatchName(), ML::kMatchnameMotion);
    EXPECT_EQ(motion->GetMatchName(), ML::kMatchnameMotion);
    // The parameters are the plug-in's own: the sample's one slider, which effect plug-ins hold as a double.
    EXPECT_EQ(ValueTypes(*motion), std::vector<MF::ParamValueType>{MF::kParamValueType_Double});
    EXPECT_EQ(motion->GetParam(0)->GetName(), filter->GetParamDescription(0));

    // Each call makes a new instance.
    const auto again = factory->CreateMotion();
    // Both components are still alive here, so different addresses do mean different filter
    // objects.
    EXPECT_NE(again->GetVideoFilter().GetObject(), filter.GetObject());
}

TEST_F(IntrinsicFilters, WithoutAUsablePluginTheComponentIsOffline)
{
    const auto factory = Factory();
    ASSERT_TRUE(factory);
    // The plug-in folder holds nothing but Motion, so no module answers for Opacity and the
    // component has no filter.
    const auto opacity = factory->CreateOpacity();
    ASSERT_TRUE(opacity);
    EXPECT_FALSE(opacity->GetVideoFilter());
    EXPECT_TRUE(opacity->IsIntrinsic());
    EXPECT_EQ(opacity->GetMatchName(), ML::kMatchnameOpacity);
    EXPECT_EQ(ValueTypes(*opacity), std::vector<MF::ParamValueType>{MF::kParamValueType_Float});

    const auto group = factory->CreateGraphicGroup();
    EXPECT_FALSE(group->GetVideoFilter());
    EXPECT_EQ(ValueTypes(*group), kTransformTypes);

    // Motion's library is still in the folder and scanned; disabling the effect alone is enough to
    // make the component offline, with the built-in parameters in place of the sample's slider.
    ML::SetEffectEnabled(ML::kMatchnameMotion, false);
    const auto motion = factory->CreateMotion();
    EXPECT_FALSE(motion->GetVideoFilter());
    EXPECT_TRUE(motion->IsIntrinsic());
    EXPECT_EQ(ValueTypes(*motion), kTransformTypes);
}

// Follows the start count: SetUp makes it 1, the second start 2, the first stop 1 with the factory
// still registered, the next stop 0 with the factory gone. A later start registers one again.
TEST_F(IntrinsicFilters, TheLastStopRemovesTheFactory)
{
    ASSERT_TRUE(Factory());
    ML::Vantrel::Initialize();
    ML::Vantrel::Shutdown();
    EXPECT_TRUE(Factory());
    // The strong reference from Factory() is a temporary that ends with this statement. Keeping it
    // in a variable would hold the factory alive and make the expiry check below fail.
    const std::weak_ptr<zumcore::classref::UnknownBase> registered = Factory().GetWeakReference();
    ML::Vantrel::Shutdown();
    EXPECT_FALSE(Factory());
    EXPECT_TRUE(registered.expired()) << "the registration held the only reference";
    ML::Vantrel::Initialize();
    EXPECT_TRUE(Factory());
}
