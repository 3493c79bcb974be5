/*
 * Publishes static function tables, each under a name and a version, through the plug-in support
 * library. One master run calls the early registrars, then registers a table of its own, then
 * calls the late registrars and registers a last table, stopping at the first refusal. Two helpers
 * carry the work: one passes the library's result on, the other folds it into a single failure
 * code. A process-wide flag, set once a whole run has succeeded, turns later runs into no-ops.
 */
#include "Src/FXSupport/Suites/SuiteRegistration.h"

#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Src/FXSupport/Pixels/BlurSuite.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"
#include "Src/FXSupport/Pixels/WorldCallbacks.h"
#include "Src/FXSupport/Suites/AnalysisHostSuites.h"
#include "Src/FXSupport/Suites/ColorMatchingSuite.h"
#include "Src/FXSupport/Suites/EffectSuites.h"
#include "Src/FXSupport/Suites/FaceDetectionSuite.h"
#include "Src/FXSupport/Suites/GeneralPluginSuites.h"
#include "Src/FXSupport/Suites/GraphicAnimationSuites.h"
#include "Src/FXSupport/Suites/MaskingSuite.h"
#include "Src/FXSupport/Suites/MediaFileSuites.h"
#include "Src/FXSupport/Suites/PersonSelectionSuite.h"
#include "Src/FXSupport/Suites/PixelFormatSuites.h"
#include "Src/FXSupport/Suites/PrivateEffectSuite.h"
#include "Src/FXSupport/Suites/SharedDataSuites.h"
#include "Src/FXSupport/Suites/SourceSettingsSuite.h"
#include "Src/FXSupport/Suites/StreamLabelSuite.h"
#include "Src/FXSupport/Suites/TrackingSuite.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"

namespace ML {

namespace {

// Read and written only by the master registration, on the main thread under the module lock.
bool sSuitesRegistered = false;

// The initialiser is positional, so the order here is the slot order a plug-in reads.
// InstallUtilCallbacks puts the same six functions into the callback block, so a handle made
// through one route can be used through the other.
constexpr KX_HandleSuite2 kHandleSuite2 = {
    &FX40CB_host_new_handle,     &FX40CB_host_lock_handle,     &FX40CB_host_unlock_handle,
    &FX40CB_host_dispose_handle, &FX40CB_host_get_handle_size, &FX40CB_host_resize_handle,
};

constexpr KX_Iterate8Suite kIterate8Suite = {
    &FX40CB_iterate,         &FX40CB_iterate_origin, &FX40CB_iterate_lut, &FX40CB_iterate_origin_non_clip_src,
    &FX40CB_iterate_generic,
};

constexpr KX_WorldSuite2 kWorldSuite2 = {
    &FX70CB_world_NewWorld,
    &FX70CB_world_DisposeWorld,
    &FX70CB_world_GetPixelFormat,
};

// The constants above have static storage, so the addresses given to the library stay valid after
// registration returns. Both iterate versions point at one table.
constexpr SuiteRegistration kUtilityCallbackSuites[] = {
    {kKXIterate8Suite, 1, &kIterate8Suite}, {kKXIterate8Suite, 2, &kIterate8Suite}, {kKXHandleSuite, 2, &kHandleSuite2},
    {kKXWorldSuite, 2, &kWorldSuite2},      {kFLTBlurSuite, 1, &kBlurSuite1},
};

using Registrar = int32_t (*)();

// What the master registration publishes itself, after the registrars, in this order.
const SuiteRegistration kMasterSuites[] = {
    {kKXPixelFormatSuite, 1, &kPixelFormatSuite1},
    {kKXBackgroundFrameSuite, 1, &kBackgroundFrameSuite1},
    // Every version but 4 is a prefix of the one list; the plug-in reads only the slots of its version.
    {kKXUtilitySuite, 1, &kKXUtilitySuite13},
    {kKXUtilitySuite, 2, &kKXUtilitySuite13},
    {kKXUtilitySuite, 3, &kKXUtilitySuite13},
    {kKXUtilitySuite, 4, &kKXUtilitySuite4},
    {kKXUtilitySuite, 5, &kKXUtilitySuite13},
    {kKXUtilitySuite, 6, &kKXUtilitySuite13},
    {kKXUtilitySuite, 7, &kKXUtilitySuite13},
    {kKXUtilitySuite, 8, &kKXUtilitySuite13},
    {kKXUtilitySuite, 9, &kKXUtilitySuite13},
    {kKXUtilitySuite, 10, &kKXUtilitySuite13},
    {kKXUtilitySuite, 11, &kKXUtilitySuite13},
    {kKXUtilitySuite, 12, &kKXUtilitySuite13},
    {kKXUtilitySuite, 13, &kKXUtilitySuite13},
    {kKXTransitionSuite, 1, &kTransitionSuite1},
    {kKXTransitionSuite, 2, &kTransitionSuite2},
    {kKXMediaRenderingSuite, 1, &kMediaRenderingSuite1},
    {kKXMediaRenderingSuite, 2, &kMediaRenderingSuite1},
    {kKXFileRegistrationSuite, 1, &kFileRegistrationSuite1},
    {kTalvioPrivateAutoReframeAnalysisSuite, 2, &kAutoReframeAnalysisSuite2},
    {kTalvioPrivateTrackingSuite, 1, &kTrackingSuite1},
    {kTalvioPrivateTrackingSuite, 2, &kTrackingSuite1},
    {kTalvioPrivateMaskingSuite, 1, &kMaskingSuite1},
    {kTalvioPrivateGraphicAnimationSuite, 1, &kGraphicAnimationSuite1},
    {kTalvioPrivateRelativeTransformSuite, 1, &kRelativeTransformSuite1},
    {kTalvioPrivateColorMatchingSuite, 1, &kColorMatchingSuite1},
    {kTalvioPrivateFaceDetectionSuite, 1, &kFaceDetectionSuite1},
    {kTalvioPrivatePersonSelectionSuite, 1, &kPersonSelectionSuite1},
};

// The registrars a run calls after the master's own suites, in this order.
constexpr Registrar kLateRegistrars[] = {
    &RegisterOpaqueEffectDataSuite,
    &RegisterEffectStreamLabelSuite,
};

// What a run publishes last, once everything before it was published.
const SuiteRegistration kLastSuites[] = {
    {kKXSourceSettingsSuite, 1, &kSourceSettingsSuite1},
    {kKXSourceSettingsSuite, 2, &kSourceSettingsSuite2},
};

// The registrars in the order a run calls them; each stops at its own first failure.
constexpr Registrar kRegistrars[] = {
    &RegisterFXEffectSuites, &RegisterUtilityCallbackSuites, &RegisterFXAdvSuites,        &RegisterFXGPSuites,
    &RegisterCPUDataSuite,   &RegisterAnalysisHostSuites,    &RegisterPrivateEffectSuite,
};

} // namespace

// Hands the library's non-zero result back unchanged. Nothing is rolled back: if the third of five
// entries is refused, the first two stay published and the last two are not tried. An empty span
// gives 0.
int32_t RegisterSuites(std::span<const SuiteRegistration> inSuites)
{
    for (const SuiteRegistration& suite : inSuites)
    {
        if (const int32_t result = LindellSupport::RegisterSuite(suite.mName, suite.mVersion, suite.mTable))
            return result;
    }
    return 0;
}

// Replaces whatever non-zero result the library gave, so a refusal of -5, for example, comes back
// as 1.
int32_t RegisterSuiteGroup(std::span<const SuiteRegistration> inSuites)
{
    return RegisterSuites(inSuites) == 0 ? 0 : kRegistrationFailed;
}

// Runs as the second of kRegistrars. It does not look at sSuitesRegistered, so a direct call
// registers its group again.
int32_t RegisterUtilityCallbackSuites()
{
    return RegisterSuiteGroup(kUtilityCallbackSuites);
}

int32_t RegisterFXKOTASuites()
{
    // After a full success neither the registrars nor the library are called again.
    if (sSuitesRegistered)
        return 0;
    for (Registrar registrar : kRegistrars)
    {
        // The flag stays clear, so that the next start registers everything again.
        if (registrar() != 0)
            return kRegistrationFailed;
    }
    // The library's own result is dropped here as well, so the caller sees only 0 or
    // kRegistrationFailed.
    if (RegisterSuites(kMasterSuites) != 0)
        return kRegistrationFailed;
    // A refusal at this stage leaves the earlier groups and kMasterSuites published while the flag
    // stays clear. The retry then offers the same names and versions to the library a second time.
    for (Registrar registrar : kLateRegistrars)
    {
        if (registrar() != 0)
            return kRegistrationFailed;
    }
    if (RegisterSuites(kLastSuites) != 0)
        return kRegistrationFailed;
    // Has to be the last step: set any sooner, it would make the next call answer 0 although some
    // suites were still missing.
    sSuitesRegistered = true;
    return 0;
}

} // namespace ML
