/*
 * Exercises the beta feature registry and the application-wide values through their free
 * functions. A BetaFeature object registers its key while it lives, so the tests steer
 * registration with scopes and reset. The user's choice is stored apart from the registration and
 * outlasts it, which is why the tests use separate keys. The application type is shared by the
 * process too, and its test puts it back.
 */
#include "Platform/AppSupport/Application.h"
#include "Platform/AppSupport/BetaFeature.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zumappsupport::feature;

namespace {

// The returned pointer is the registration: a caller that drops it unregisters the feature at
// once.
std::unique_ptr<BetaFeature> Register(const char* inKey, EnablementChanges inChanges, DefaultEnablement inDefault)
{
    return std::make_unique<BetaFeature>(inKey, kFeatureStage_Beta, "$$$/Test/Title=Title",
                                         "$$$/Test/Description=Description", "TICKET-1", kVisibility_RegisteringApp,
                                         inChanges, inDefault);
}

TEST(BetaFeature, EnabledByDefaultOrByTheUsersChoiceWhileRegistered)
{
    // A key nobody has registered reads as off; asking for it is no error.
    EXPECT_FALSE(IsFeatureEnabled("Test.Off"));
    {
        auto off = Register("Test.Off", kEnablementChanges_Allowed, kDefaultEnablement_Off);
        auto on = Register("Test.On", kEnablementChanges_Allowed, kDefaultEnablement_On);
        EXPECT_FALSE(IsFeatureEnabled("Test.Off"));
        EXPECT_TRUE(IsFeatureEnabled("Test.On"));

        // Both choices go against the defaults, so the checks below can only pass if the choice
        // wins over the default. The result true says that the choice was accepted.
        EXPECT_TRUE(SetFeatureEnabled("Test.Off", true));
        EXPECT_TRUE(SetFeatureEnabled("Test.On", false));
        EXPECT_TRUE(IsFeatureEnabled("Test.Off"));
        EXPECT_FALSE(IsFeatureEnabled("Test.On"));

        BetaFeatureInfo info;
        ASSERT_TRUE(GetFeatureInfo("Test.Off", info));
        EXPECT_EQ(info.mTicketKey, "TICKET-1");
        EXPECT_EQ(info.mTitleKey, "$$$/Test/Title=Title");
    }
    // Unregistered, a feature is off whatever the user chose.
    EXPECT_FALSE(IsFeatureEnabled("Test.Off"));
    BetaFeatureInfo info;
    EXPECT_FALSE(GetFeatureInfo("Test.Off", info));

    // The choice outlives the registration, as the settings are read before the libraries load.
    auto again = Register("Test.Off", kEnablementChanges_Allowed, kDefaultEnablement_Off);
    EXPECT_TRUE(IsFeatureEnabled("Test.Off"));
    // Puts the stored choice back to the default, as it would outlast this test.
    SetFeatureEnabled("Test.Off", false);
}

TEST(BetaFeature, AFixedFeatureKeepsItsDefault)
{
    auto fixed = Register("Test.Fixed", kEnablementChanges_Fixed, kDefaultEnablement_On);
    // The result false tells the caller that the choice was refused.
    EXPECT_FALSE(SetFeatureEnabled("Test.Fixed", false));
    EXPECT_TRUE(IsFeatureEnabled("Test.Fixed"));
}

TEST(BetaFeature, TwoRegistrationsOfOneKeyLastUntilBothEnd)
{
    // The two registrations disagree on the default. The feature stays on even after the first has
    // gone and only the one asking for off is left, so the first default holds until the last
    // registration ends.
    auto first = Register("Test.Twice", kEnablementChanges_Allowed, kDefaultEnablement_On);
    auto second = Register("Test.Twice", kEnablementChanges_Allowed, kDefaultEnablement_Off);
    EXPECT_TRUE(IsFeatureEnabled("Test.Twice"));
    first.reset();
    EXPECT_TRUE(IsFeatureEnabled("Test.Twice"));
    second.reset();
    EXPECT_FALSE(IsFeatureEnabled("Test.Twice"));
}

TEST(Application, TheApplicationSaysWhichKindItIs)
{
    EXPECT_EQ(TLM::GetApplicationType(), TLM::kApplicationType_Editor);
    TLM::SetApplicationType(TLM::kApplicationType_Companion);
    EXPECT_EQ(TLM::GetApplicationType(), TLM::kApplicationType_Companion);
    TLM::SetApplicationType(TLM::kApplicationType_Editor);
    // No main window has been given in this program, and the answer is then null, which callers
    // have to expect.
    EXPECT_EQ(ML::GetMainWindow(), nullptr);
}

} // namespace
