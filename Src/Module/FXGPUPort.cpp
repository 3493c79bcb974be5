#include "Src/Module/FXGPUPort.h"

#include "Platform/AppSupport/BetaFeature.h"

#include <array>
#include <string_view>

namespace ML {

namespace {

using namespace zumappsupport::feature;

struct GPUPort
{
    std::string_view mMatchName;
    const char* mFeatureKey;
};

constexpr std::array kGPUPorts{
    GPUPort{"FX.ORVN Corner Pin", "CornerPinGPUPort"},
    GPUPort{"FX.ORVN Posterize Time", "PosterizeTimeGPUPort"},
    GPUPort{"FX.ORVN Color Key", "ColorKeyGPUPort"},
};

// Registered for as long as the module is loaded, so that the application lists them from its start.
// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const BetaFeature kCornerPinGPUPort(
    "CornerPinGPUPort", kFeatureStage_Beta,
    "$$$/Pellmark/FXFilters/FXFilterCorner_Pin/BetaFeature/CornerPin/Name=CornerPin effect GPU "
    "acceleration#{comment}ZUMRC-1001",
    "$$$/Pellmark/FXFilters/FXFilterCorner_Pin/BetaFeature/CornerPin/Description=CornerPin effect now supports GPU "
    "acceleration for smoother playback experience and faster exports.#{comment}ZUMRC-1001",
    "ZUMRC-1001", kVisibility_RegisteringApp, kEnablementChanges_Allowed, kDefaultEnablement_Off);

// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const BetaFeature kPosterizeTimeGPUPort(
    "PosterizeTimeGPUPort", kFeatureStage_Beta,
    "$$$/Pellmark/FXFilters/FXFilterPosterize_Time/BetaFeature/PosterizeTime/Name=Posterize Time Effect GPU "
    "acceleration#{comment}ZUMRC-1002",
    "$$$/Pellmark/FXFilters/FXFilterPosterize_Time/BetaFeature/PosterizeTime/Description=Posterize Time effect now "
    "supports GPU acceleration for smoother playback experience and faster exports.#{comment}ZUMRC-1002",
    "ZUMRC-1002", kVisibility_RegisteringApp, kEnablementChanges_Allowed, kDefaultEnablement_Off);

// NOLINTNEXTLINE(cert-err58-cpp): registered as the module loads; only a failed allocation throws
const BetaFeature kColorKeyGPUPort(
    "ColorKeyGPUPort", kFeatureStage_Beta,
    "$$$/Pellmark/FXFilters/FXFilterColor_Key/BetaFeature/ColorKey/Name=Color Key Effect GPU "
    "acceleration#{comment}ZUMRC-1003",
    "$$$/Pellmark/FXFilters/FXFilterColor_Key/BetaFeature/ColorKey/Description=Color Key Effect now supports GPU "
    "acceleration for smoother playback experience and faster exports.#{comment}ZUMRC-1003",
    "ZUMRC-1003", kVisibility_RegisteringApp, kEnablementChanges_Allowed, kDefaultEnablement_Off);

} // namespace

bool IsGPUPortEnabled(uint32_t inOutFlags2, const zumcore::utility::ImmutableString& inMatchName)
{
    if (!HasGPUOutFlags(inOutFlags2))
        return false;
    for (const GPUPort& port : kGPUPorts)
        if (port.mMatchName == inMatchName.View())
            return IsFeatureEnabled(port.mFeatureKey);
    return true;
}

} // namespace ML
