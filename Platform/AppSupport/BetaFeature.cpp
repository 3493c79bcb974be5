#include "Platform/AppSupport/BetaFeature.h"

#include <map>
#include <mutex>

namespace zumappsupport::feature {

namespace {

struct Registration
{
    BetaFeatureInfo mInfo;
    uint32_t mCount = 0;
};

struct Registry
{
    std::mutex mMutex;
    std::map<std::string, Registration, std::less<>> mFeatures;
    std::map<std::string, bool, std::less<>> mChoices;
};

/// Never destroyed: libraries register features from their static objects, which may outlive this one's.
Registry& TheRegistry()
{
    static Registry* sRegistry = new Registry;
    return *sRegistry;
}

} // namespace

BetaFeature::BetaFeature(std::string_view inKey, FeatureStage inStage, std::string_view inTitleKey,
                         std::string_view inDescriptionKey, std::string_view inTicketKey,
                         VisibilityInAllClientApps inVisibility, EnablementChanges inEnablementChanges,
                         DefaultEnablement inDefault)
    : mKey(inKey)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mMutex);
    Registration& registration = registry.mFeatures[mKey];
    if (registration.mCount++ == 0)
        registration.mInfo = BetaFeatureInfo{mKey,
                                             inStage,
                                             std::string(inTitleKey),
                                             std::string(inDescriptionKey),
                                             std::string(inTicketKey),
                                             inVisibility,
                                             inEnablementChanges,
                                             inDefault};
}

BetaFeature::~BetaFeature()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mMutex);
    if (const auto found = registry.mFeatures.find(mKey);
        found != registry.mFeatures.end() && --found->second.mCount == 0)
        registry.mFeatures.erase(found);
}

bool IsFeatureEnabled(std::string_view inKey) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mMutex);
    const auto feature = registry.mFeatures.find(inKey);
    if (feature == registry.mFeatures.end())
        return false;
    const BetaFeatureInfo& info = feature->second.mInfo;
    if (info.mEnablementChanges == kEnablementChanges_Allowed)
        if (const auto choice = registry.mChoices.find(inKey); choice != registry.mChoices.end())
            return choice->second;
    return info.mDefault == kDefaultEnablement_On;
}

bool SetFeatureEnabled(std::string_view inKey, bool inEnabled)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mMutex);
    if (const auto feature = registry.mFeatures.find(inKey);
        feature != registry.mFeatures.end() && feature->second.mInfo.mEnablementChanges == kEnablementChanges_Fixed)
        return false;
    registry.mChoices.insert_or_assign(std::string(inKey), inEnabled);
    return true;
}

bool GetFeatureInfo(std::string_view inKey, BetaFeatureInfo& outInfo)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mMutex);
    const auto feature = registry.mFeatures.find(inKey);
    if (feature == registry.mFeatures.end())
        return false;
    outInfo = feature->second.mInfo;
    return true;
}

} // namespace zumappsupport::feature
