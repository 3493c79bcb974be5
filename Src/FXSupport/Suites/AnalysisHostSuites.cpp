/*
 * Answers a stabilising effect's questions to its host through two function tables, which the
 * registration at the end hands to the suite registry. The core is one compatibility check: it
 * finds the clip below the effect, compares its geometry with the layer, then looks at time
 * remapping and speed, and yields a reason code. That code indexes the parallel arrays of names
 * and text keys, for the localised message and for the usage event of a failed analysis, so the
 * enum and the arrays must keep one order. The other entries give fixed answers, and no changing
 * state is kept here.
 */
#include "Src/FXSupport/Suites/AnalysisHostSuites.h"

#include "API/Inc/Plugin/EffectSuites.h"
#include "Platform/AppSupport/Analytics.h"
#include "Platform/AppSupport/Application.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Core/Localizer.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/Project/Project.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ML {

namespace {

using zumappsupport::analytics::KVNEvent;
using zumcore::classref::InterfaceRef;

constexpr std::string_view kAllowNonNativeSetting = "Stabilizer.AllowNonNative";
constexpr std::string_view kSettingTrue = "true";
constexpr int32_t kPrivacy_Anonymous = 0;
constexpr int32_t kErrorPolicy_Default = 0;
// Seventeen significant digits let any double be read back as exactly the same value; the price is
// that 0.1 is written as 0.10000000000000001.
constexpr int kRatioDigits = 17;

// Indexed by StabilizerIncompatibility, so 2 gives "InequalPAR". The name at 0 is logged when an
// analysis failed although the check finds nothing wrong with the clip.
constexpr std::array<std::string_view, 5> kReasonNames = {"Unknown", "InequalDimension", "InequalPAR", "TimeRemap",
                                                          "PlaybackSpeed"};

// Indexed like kReasonNames. A new reason needs an entry at the same position in all three arrays,
// since the lookups use at() and throw past the end.
constexpr std::array<std::string_view, 5> kConsumerReasonKeys = {
    "",
    "$$$/Plugin/VessixStabilizerAnalysis/Error/MismatchedSeqDimensions=Calmirex requires clip dimensions to match "
    "project settings. Create a new project.",
    "$$$/Plugin/VessixStabilizerAnalysis/Error/MismatchedSeqPAR=Calmirex requires clip pixel aspect ratio to match "
    "sequence. Create a new project.",
    "$$$/Plugin/VessixStabilizerAnalysis/Error/TimeRemapping=Calmirex and Time Remapping can't be used on same clip",
    "$$$/Plugin/VessixStabilizerAnalysis/Error/Speed=Calmirex and Speed can't be used on same clip",
};

// The same reasons in the same order for the other application types; the size must equal that of
// kConsumerReasonKeys, because one conditional expression chooses between the two arrays.
constexpr std::array<std::string_view, 5> kReasonKeys = {
    "",
    "$$$/Plugin/TalvioStabilizerAnalysis/Error/MismatchedSeqDimensions=Quellor requires clip dimensions to match "
    "sequence (fix by nesting)",
    "$$$/Plugin/TalvioStabilizerAnalysis/Error/MismatchedSeqPAR=Quellor requires clip pixel aspect ratio to match "
    "sequence (fix by nesting)",
    "$$$/Plugin/TalvioStabilizerAnalysis/Error/TimeRemapping=Quellor and Time Remapping can't be used on same clip",
    "$$$/Plugin/TalvioStabilizerAnalysis/Error/Speed=Quellor and Speed can't be used on same clip",
};

/// The clip the effect sits on, as a clip and as a video clip; either missing throws.
struct StabilizedClip
{
    InterfaceRef<BE::IClip> mClip;
    InterfaceRef<BE::IVideoClip> mVideo;
};

StabilizedClip FindClip(const FXEffectReference& inEffect)
{
    InterfaceRef<BE::IClip> clip;
    // The master clip is tried first; the route through the track item is taken only when the
    // effect has none.
    if (const InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip())
        clip = InterfaceRef<BE::IClip>(GetVideoClip(masterClip));
    else
        clip = inEffect.GetClipTrackItem()->GetChildClip()->GetClip();
    StabilizedClip found{clip, InterfaceRef<BE::IVideoClip>(clip)};
    // Dereferencing an empty reference throws, as a clip that is not there must.
    static_cast<void>(*found.mClip);
    // A clip without video fails here, so callers can use both members without testing them.
    static_cast<void>(*found.mVideo);
    return found;
}

bool AllowsNonNative()
{
    // Only the exact text "true" counts; an entry of "1" or "True" would read as off. Nothing is
    // cached here, so each check asks again.
    return zumcore::debug::DebugDatabase::Instance().GetEntry(kAllowNonNativeSetting, kSettingTrue) == kSettingTrue;
}

template <class T>
std::string FormatNumber(T inValue)
{
    // A double at 17 digits needs at most 24 characters, as in -1.2345678901234567e-308, and a
    // 32-bit integer at most 11, so the conversion cannot run out of room and its error code is
    // not tested.
    std::array<char, 32> buffer{};
    std::to_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), inValue, std::chars_format::general,
                               kRatioDigits);
    else
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), inValue);
    // to_chars writes no terminating zero; the length has to come from the end pointer.
    return std::string(buffer.data(), result.ptr);
}

/// Adds a number as its text, formatted without the locale.
template <class T>
void AddKVNData(KVNEvent& ioEvent, const char* inGroup, const char* inName, T inValue)
{
    ioEvent.AddKVNData(inGroup, inName, FormatNumber(inValue), kPrivacy_Anonymous);
}

} // namespace

// The order of the tests decides which reason is reported when several apply: a remapped clip at
// speed 2.0 answers TimeRemapping, and Speed is never looked at.
StabilizerIncompatibility CheckStabilizerCompatibility(const FXEffectReference& inEffect)
{
    const StabilizedClip clip = FindClip(inEffect);
    const zumcore::geom::RectT<int32_t> frame = clip.mVideo->GetFrameBounds();
    const FXRect layer = inEffect.GetLayerRect();
    const bool parDiffers = !(inEffect.GetPixelAspectRatio() == inEffect.GetLayerPixelAspectRatio());
    // With the setting off, frame and pixel aspect ratio must both match, and either mismatch
    // answers Dimensions. With it on, the frame is not compared: a 1920 x 1080 clip in a 1280 x
    // 720 layer goes on to the timing tests, and only a differing ratio stops it, under its own
    // reason.
    if (!AllowsNonNative())
    {
        const bool sizeDiffers =
            frame.left != layer.x || frame.top != layer.y || frame.right != layer.width || frame.bottom != layer.height;
        if (sizeDiffers || parDiffers)
            return kStabilizerIncompatibility_Dimensions;
    }
    else if (parDiffers)
    {
        return kStabilizerIncompatibility_PixelAspectRatio;
    }
    if (clip.mClip->IsTimeRemapped())
        return kStabilizerIncompatibility_TimeRemapping;
    const double speed = clip.mClip->GetSpeed();
    // The comparison is exact, so 0.999 already counts as a changed speed, as does NaN. A reversed
    // clip is refused even at speed 1.0.
    if (std::isnan(speed) || speed != 1.0 || clip.mClip->IsReversed())
        return kStabilizerIncompatibility_Speed;
    return kStabilizerIncompatibility_None;
}

int32_t AnalysisHostSuites1_GetTempProjectPath(void*)
{
    return KX_SuiteErr_NOT_IMPLEMENTED;
}

int32_t AnalysisHostSuites1_DeleteTempProjectPath(void*)
{
    return KX_SuiteErr_NOT_IMPLEMENTED;
}

int32_t AnalysisHostSuites1_GetPlotkinSupplier(void**)
{
    return KX_SuiteErr_NOT_IMPLEMENTED;
}

int32_t AnalysisHostSuites1_IsRenderQueueRendering(KX_Boolean* outRendering)
{
    // The casts give both returns of the lambda one type, which its deduced return type requires.
    return GuardedCall("ML::AnalysisHostSuites1_IsRenderQueueRendering", int32_t(KX_SuiteErr_FAILED), [&] {
        if (!outRendering)
            return int32_t(KX_SuiteErr_FAILED);
        *outRendering = 0;
        return int32_t(0);
    });
}

int32_t AnalysisHostSuites1_IsFastSavingMode(KX_Boolean* outFastSaving)
{
    return GuardedCall("ML::AnalysisHostSuites1_IsFastSavingMode", int32_t(KX_SuiteErr_FAILED), [&] {
        if (!outFastSaving)
            return int32_t(KX_SuiteErr_FAILED);
        *outFastSaving = 0;
        return int32_t(0);
    });
}

int32_t AnalysisHostSuites1_DisplayPossiblePreAnalysisWarnings(void*)
{
    return 0;
}

zumcore::utility::WideString AnalysisHostSuites1_GetStabilizerErrorString(KX_ProgressInfo inEffectRef)
{
    // This has to precede FromProgressInfo, whose result is used as a reference and leaves no null
    // to test for.
    if (!FXEffectReference::IsValidEffectRef(inEffectRef))
        throw KX_Err_BAD_ARGUMENT;
    const StabilizerIncompatibility reason =
        CheckStabilizerCompatibility(FXEffectReference::FromProgressInfo(inEffectRef));
    // Both arrays have the same type, so this binds to the chosen one without copying it.
    const auto& keys =
        TLM::GetApplicationType() == TLM::kApplicationType_ConsumerEdition ? kConsumerReasonKeys : kReasonKeys;
    const std::string_view key = keys.at(static_cast<size_t>(reason));
    // A reason with an empty key has no message, and the localizer is not asked.
    if (key.empty())
        return {};
    const std::u16string text = zumcore::config::Localizer::Get(key);
    return zumcore::utility::WideString(text.begin(), text.end());
}

void AnalysisHostSuites1_LogStabilizerAnalytics(KX_ProgressInfo inEffectRef, KX_Boolean inSuccess,
                                                uint32_t inDurationMs, uint32_t inFrameCount)
{
    if (!FXEffectReference::IsValidEffectRef(inEffectRef))
        return;
    const FXEffectReference& effect = FXEffectReference::FromProgressInfo(inEffectRef);
    // Needed for a successful analysis too, as the event carries the clip's size; if the clip is
    // gone this throws and no event is logged.
    const StabilizedClip clip = FindClip(effect);
    const zumcore::geom::RectT<int32_t> content = clip.mVideo->GetFrameBounds();
    const FXRect sequence = effect.GetLayerRect();
    const bool success = inSuccess != 0;
    KVNEvent event("EFFECTS", "Video Effects", success ? "success" : "failure", "stabilizer-analysis",
                   kErrorPolicy_Default);
    // The check is run afresh, so the reason describes the clip as it is at logging time, not as
    // it was when the analysis failed.
    if (!success)
        event.AddKVNData("event", "error_desc",
                         std::string(kReasonNames.at(static_cast<size_t>(CheckStabilizerCompatibility(effect)))),
                         kPrivacy_Anonymous);
    AddKVNData(event, "zum", "event_duration_ms", inDurationMs);
    AddKVNData(event, "zum", "frame_count", inFrameCount);
    AddKVNData(event, "zum", "content_width", content.right);
    AddKVNData(event, "zum", "content_height", content.bottom);
    AddKVNData(event, "zum", "pixel_aspect_ratio", effect.GetPixelAspectRatio().ToDouble());
    AddKVNData(event, "zum", "sequence_width", sequence.width);
    AddKVNData(event, "zum", "sequence_height", sequence.height);
    AddKVNData(event, "zum", "sequence_pixel_aspect_ratio", effect.GetLayerPixelAspectRatio().ToDouble());
    // Sent last, once all the data is attached; an exception in any step above means no event
    // rather than a partial one.
    zumappsupport::analytics::KVNUsageLogger::LogEvent(event);
}

int32_t StabilizerHostSuites1_MaskEffectWorldWithPolygon(void*)
{
    return 0;
}

// The entries are matched to the record's slots by position. Neighbours with the same signature,
// such as the first two, could be swapped without a compile error.
const KX_AnalysisHostSuite2 kAnalysisHostSuite2 = {
    &AnalysisHostSuites1_GetTempProjectPath,
    &AnalysisHostSuites1_DeleteTempProjectPath,
    &AnalysisHostSuites1_GetPlotkinSupplier,
    &AnalysisHostSuites1_IsRenderQueueRendering,
    &AnalysisHostSuites1_IsFastSavingMode,
    &AnalysisHostSuites1_DisplayPossiblePreAnalysisWarnings,
    // The slot returns a host string object, so the C record declares it without a type.
    reinterpret_cast<void*>(&AnalysisHostSuites1_GetStabilizerErrorString),
    &AnalysisHostSuites1_LogStabilizerAnalytics,
};

const KX_StabilizerHostSuite7 kStabilizerHostSuite7 = {
    &StabilizerHostSuites1_MaskEffectWorldWithPolygon,
};

int32_t RegisterAnalysisHostSuites()
{
    // A non-zero result ends the registration: the second suite is then not offered, while nothing
    // here withdraws the first. The registry is given addresses, which stay valid because both
    // tables have static storage.
    if (const int32_t result = LindellSupport::RegisterSuite(kAnalysisHostSuite, 2, &kAnalysisHostSuite2))
        return result;
    return LindellSupport::RegisterSuite(kStabilizerHostSuite, 7, &kStabilizerHostSuite7);
}

} // namespace ML
