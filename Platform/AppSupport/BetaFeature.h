#pragma once
// Beta features: experimental behaviour that the application lists for its users to switch on or off. A
// library registers each of its features for as long as it is loaded; code asks whether one is enabled by key.

#include <cstdint>
#include <string>
#include <string_view>

namespace zumappsupport::feature {

/// How far a feature is from release.
enum FeatureStage : int32_t
{
    kFeatureStage_Beta = 0,
    kFeatureStage_Preview = 1,
};

/// Whether the applications that share the settings list the feature too, or only the one that registered it.
enum VisibilityInAllClientApps : int32_t
{
    kVisibility_RegisteringApp = 0,
    kVisibility_AllClientApps = 1,
};

/// Whether the user may switch the feature.
enum EnablementChanges : int32_t
{
    kEnablementChanges_Fixed = 0,
    kEnablementChanges_Allowed = 1,
};

/// Whether the feature is on while the user has not chosen.
enum DefaultEnablement : int32_t
{
    kDefaultEnablement_Off = 0,
    kDefaultEnablement_On = 1,
};

/// Registers a feature until the object is destroyed; the texts are localisation keys. Features registered
/// twice under one key count once, with the first registration's values. [any thread]
class BetaFeature
{
public:
    BetaFeature(std::string_view inKey, FeatureStage inStage, std::string_view inTitleKey,
                std::string_view inDescriptionKey, std::string_view inTicketKey, VisibilityInAllClientApps inVisibility,
                EnablementChanges inEnablementChanges, DefaultEnablement inDefault);
    ~BetaFeature();

    BetaFeature(const BetaFeature&) = delete;
    BetaFeature& operator=(const BetaFeature&) = delete;

private:
    std::string mKey;
};

/// What one registered feature says of itself.
struct BetaFeatureInfo
{
    std::string mKey;
    FeatureStage mStage = kFeatureStage_Beta;
    std::string mTitleKey;
    std::string mDescriptionKey;
    std::string mTicketKey;
    VisibilityInAllClientApps mVisibility = kVisibility_RegisteringApp;
    EnablementChanges mEnablementChanges = kEnablementChanges_Allowed;
    DefaultEnablement mDefault = kDefaultEnablement_Off;
};

/// Whether the registered feature is on: the user's choice where the feature allows one, else its default.
/// False for a key that no live registration holds. [any thread]
bool IsFeatureEnabled(std::string_view inKey) noexcept;

/// Records the user's choice for the key, kept also while no registration holds it, as the application's
/// settings are read before its libraries load. False, and nothing recorded, when the registered feature is
/// fixed. [any thread]
bool SetFeatureEnabled(std::string_view inKey, bool inEnabled);

/// The registered feature; false when none is registered under the key. [any thread]
bool GetFeatureInfo(std::string_view inKey, BetaFeatureInfo& outInfo);

} // namespace zumappsupport::feature
