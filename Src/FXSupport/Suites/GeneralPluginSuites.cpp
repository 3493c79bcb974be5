/*
 * Provides the suites that need little from the host: tables of stubs, processor feature queries,
 * and two project queries. Stub slots lead to FXKOTA_NotImplemented, so a plug-in can acquire a
 * suite and learn call by call what is not offered. The project suite starts as all stubs and has
 * two slots replaced, one of which maps the project's time display through a lookup table. The
 * suites are registered in three groups, each with its own table and function, and the tables hold
 * only addresses.
 */
#include "Src/FXSupport/Suites/GeneralPluginSuites.h"

#include "Platform/PluginSupport/InstanceIDMap.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/ProjectSettings.h"
#include "Platform/System/Processor.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"

namespace ML {

namespace {

// Success without effect: the plug-in may carry on as if the windows had been refreshed.
KX_Err FXKOTA_RefreshAllWindows()
{
    return KX_Err_NONE;
}

KX_Err FXKOTA_InfoDrawText(const char*, const char*)
{
    return KX_Err_NONE;
}

KX_Err FXKOTA_InfoDrawColor(KX_Pixel)
{
    return KX_Err_NOT_IMPLEMENTED;
}

// Shared body of the processor queries: the answer is normalised to 1 or 0, and the name is taken
// as an array reference so that a string literal keeps its length in its type.
template <size_t N>
KX_Err AnswerProcessorQuery(const char (&inName)[N], bool (*inQuery)() noexcept, KX_Boolean* outAllowed)
{
    return HostCall(inName, Required(outAllowed), [&] { *outAllowed = inQuery() ? 1 : 0; });
}

KX_Err CPU_AllowMMXifAvailable(KX_Boolean* outAllowed)
{
    return AnswerProcessorQuery("ML::CPU_AllowMMXifAvailable", &zumcore::utility::ProcessorSupportsMMX, outAllowed);
}

KX_Err CPU_AllowSSEifAvailable(KX_Boolean* outAllowed)
{
    return AnswerProcessorQuery("ML::CPU_AllowSSEifAvailable", &zumcore::utility::ProcessorSupportsSSE, outAllowed);
}

KX_Err CPU_AllowSSE2ifAvailable(KX_Boolean* outAllowed)
{
    return AnswerProcessorQuery("ML::CPU_AllowSSE2ifAvailable", &zumcore::utility::ProcessorSupportsSSE2, outAllowed);
}

KX_Err CPU_AllowPrescottNewInstructionsifAvailable(KX_Boolean* outAllowed)
{
    return AnswerProcessorQuery("ML::CPU_AllowPrescottNewInstructionsifAvailable",
                                &zumcore::utility::ProcessorSupportsSSE3, outAllowed);
}

constexpr StubSuite<FXGP_MemorySuite1_SLOTS> kFXGPMemorySuite1 = MakeStubSuite<FXGP_MemorySuite1_SLOTS>();
constexpr StubSuite<FXGP_StreamSuite4_SLOTS> kFXGPStreamSuite4 = MakeStubSuite<FXGP_StreamSuite4_SLOTS>();
constexpr StubSuite<FXGP_KeyframeSuite1_SLOTS> kFXGPKeyframeSuite1 = MakeStubSuite<FXGP_KeyframeSuite1_SLOTS>();
constexpr StubSuite<FXGP_EffectSuite1_SLOTS> kFXGPEffectSuite1 = MakeStubSuite<FXGP_EffectSuite1_SLOTS>();
constexpr StubSuite<FXGP_UtilitySuite3_SLOTS> kFXGPUtilitySuite3 = MakeStubSuite<FXGP_UtilitySuite3_SLOTS>();
constexpr StubSuite<FXGP_KXInterfaceSuite1_SLOTS> kFXGPKXInterfaceSuite1 =
    MakeStubSuite<FXGP_KXInterfaceSuite1_SLOTS>();
constexpr StubSuite<FXGP_PersistentDataSuite3_SLOTS> kFXGPPersistentDataSuite3 =
    MakeStubSuite<FXGP_PersistentDataSuite3_SLOTS>();

// Fills every slot with the stub before setting the two real ones; in the opposite order the fill
// would erase them. The casts to untyped pointers are not allowed in constant expressions, so this
// table is built at run time, unlike the constexpr ones above.
std::array<const void*, FXGP_ProjSuite8_SLOTS> MakeProjSuite()
{
    std::array<const void*, FXGP_ProjSuite8_SLOTS> suite{};
    suite.fill(reinterpret_cast<const void*>(&FXKOTA_NotImplemented));
    suite[FXGP_ProjSuite8_GET_NUM_PROJECTS] = reinterpret_cast<const void*>(&FXKOTA_FXGP_GetNumProjects);
    suite[FXGP_ProjSuite8_GET_PROJECT_TIME_DISPLAY] = reinterpret_cast<const void*>(&FXKOTA_FXGP_GetProjectTimeDisplay);
    return suite;
}

/// Type codes of the project's time displays, and what the record says of each.
struct TimeDisplayEntry
{
    int32_t mTypeCode;
    uint8_t mMode;
    uint8_t mFramesPerSecond;
    uint8_t mDropFrame;
};

constexpr uint8_t kModeTimecode = 0;
constexpr uint8_t kModeFrames = 1;

// Rates are whole numbers: 23.976 is told as 24 without drop-frame. The frame-count display has no
// rate to tell and gives 0, so its mode must be read first.
constexpr TimeDisplayEntry kTimeDisplays[] = {
    {BE::kTimeDisplay_24, kModeTimecode, 24, 0},        {BE::kTimeDisplay_25, kModeTimecode, 25, 0},
    {BE::kTimeDisplay_30, kModeTimecode, 30, 0},        {BE::kTimeDisplay_50, kModeTimecode, 50, 0},
    {BE::kTimeDisplay_60, kModeTimecode, 60, 0},        {BE::kTimeDisplay_60Drop, kModeTimecode, 60, 1},
    {BE::kTimeDisplay_60NonDrop, kModeTimecode, 60, 1}, {BE::kTimeDisplay_Frames, kModeFrames, 0, 0},
    {BE::kTimeDisplay_23976, kModeTimecode, 24, 0},
};
// Every other display, the 29.97 and 59.94 ones among them, reads as drop-frame 30.
constexpr TimeDisplayEntry kOtherTimeDisplay = {0, kModeTimecode, 30, 1};

// Some suites named here are defined further down. Taking their addresses is fine before they are
// built, since nothing is read through the pointers at this point.
const SuiteRegistration kFXAdvSuites[] = {
    {kKXFXAdvAppSuite, 1, &kFXAdvAppSuite1},
    {kKXFXAdvItemSuite, 1, &kFXAdvItemSuite1},
    {kKXFXAdvTimeSuite, 1, &kFXAdvTimeSuite1},
};

const SuiteRegistration kFXGPSuites[] = {
    {kFXGPMemorySuite, 1, &kFXGPMemorySuite1},
    {kFXGPStreamSuite, 4, &kFXGPStreamSuite4},
    {kFXGPKeyframeSuite, 1, &kFXGPKeyframeSuite1},
    {kFXGPEffectSuite, 1, &kFXGPEffectSuite1},
    {kFXGPUtilitySuite, 3, &kFXGPUtilitySuite3},
    {kFXGPKXInterfaceSuite, 1, &kFXGPKXInterfaceSuite1},
    {kFXGPPersistentDataSuite, 3, &kFXGPPersistentDataSuite3},
    {kFXGPProjSuite, 8, &kFXGPProjSuite8},
};

const SuiteRegistration kCPUDataSuites[] = {
    {kFXCPUDataSuite, 1, &kCPUDataSuite1},
};

} // namespace

// Takes no arguments and writes nothing, so outputs passed to a stubbed slot stay as the caller
// left them.
KX_Err FXKOTA_NotImplemented()
{
    return KX_Err_NOT_IMPLEMENTED;
}

const KX_FXAdvAppSuite1 kFXAdvAppSuite1 = {
    &FXKOTA_NotImplemented, &FXKOTA_NotImplemented, &FXKOTA_NotImplemented,
    &FXKOTA_NotImplemented, &FXKOTA_NotImplemented, &FXKOTA_RefreshAllWindows,
    &FXKOTA_InfoDrawText,   &FXKOTA_InfoDrawColor,  {nullptr, nullptr},
};

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const StubSuite<KX_FXAdvItemSuite1_SLOTS> kFXAdvItemSuite1 = MakeStubSuite<KX_FXAdvItemSuite1_SLOTS>();
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const StubSuite<KX_FXAdvTimeSuite1_SLOTS> kFXAdvTimeSuite1 = MakeStubSuite<KX_FXAdvTimeSuite1_SLOTS>();

// The four queries share one signature, so only their position tells the plug-in which feature it
// asks about; keep the order MMX, SSE, SSE2, SSE3.
const KX_CPUDataSuite1 kCPUDataSuite1 = {
    &CPU_AllowMMXifAvailable,
    &CPU_AllowSSEifAvailable,
    &CPU_AllowSSE2ifAvailable,
    &CPU_AllowPrescottNewInstructionsifAvailable,
};

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const std::array<const void*, FXGP_ProjSuite8_SLOTS> kFXGPProjSuite8 = MakeProjSuite();

// The count is fixed at 1 and does not depend on what is open.
KX_Err FXKOTA_FXGP_GetNumProjects(int32_t* outCount)
{
    return HostCall("ML::FXKOTA_FXGP_GetNumProjects", Required(outCount), [&] { *outCount = 1; });
}

KX_FXGPTimeDisplay MakeFXGPTimeDisplay(zummediatypes::TimeDisplay inDisplay)
{
    // Starting from the fallback means that a type code absent from the table needs no special
    // case: it leaves the loop as timecode, 30 frames, drop-frame.
    TimeDisplayEntry entry = kOtherTimeDisplay;
    for (const TimeDisplayEntry& known : kTimeDisplays)
    {
        if (known.mTypeCode == inDisplay.GetTypeCode())
            entry = known;
    }
    // Cleared first, so any part of the record not assigned below reads as zero.
    KX_FXGPTimeDisplay record{};
    record.display_mode = entry.mMode;
    record.frames_per_second = entry.mFramesPerSecond;
    record.drop_frame = entry.mDropFrame;
    return record;
}

KX_Err FXKOTA_FXGP_GetProjectTimeDisplay(uint64_t inProject, KX_FXGPTimeDisplay* outDisplay)
{
    return HostCall("ML::FXKOTA_FXGP_GetProjectTimeDisplay", Required(outDisplay), [&]() -> KX_Err {
        // The plug-in's 64-bit project value carries a 32-bit instance ID in its lower half; the
        // upper half is discarded, so 0x100000005 finds ID 5.
        const auto id = static_cast<int32_t>(static_cast<uint32_t>(inProject));
        const zumcore::classref::InterfaceRef<BE::IProject> project(GetRefFromCallbackInstanceID(id));
        // The ID may belong to nothing or to an object that is not a project; both give an empty
        // reference. The output is written only after project and settings have been found.
        if (!project)
            return KX_Err_INDEX_OUT_OF_RANGE;
        const zumcore::classref::InterfaceRef<BE::IProjectSettings> settings = BE::GetProjectSettings(project);
        if (!settings)
            return KX_Err_GENERIC;
        *outDisplay = MakeFXGPTimeDisplay(settings->GetVideoTimeDisplay());
        return KX_Err_NONE;
    });
}

int32_t RegisterFXAdvSuites()
{
    return RegisterSuiteGroup(kFXAdvSuites);
}

int32_t RegisterFXGPSuites()
{
    return RegisterSuiteGroup(kFXGPSuites);
}

int32_t RegisterCPUDataSuite()
{
    return RegisterSuiteGroup(kCPUDataSuites);
}

} // namespace ML
