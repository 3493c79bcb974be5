#pragma once
// The compositing application's advanced, general plug-in and processor suites. This host serves their tables
// so that plug-ins that ask for them find one, and implements only the processor queries, two functions that
// succeed without doing anything, the project count and the project's time display; every other slot answers
// KX_Err_NOT_IMPLEMENTED.

#include "API/Inc/Plugin/EffectServiceSuites.h"
#include "Platform/Base/TimeDisplay.h"

#include <array>
#include <cstdint>

namespace ML {

/// What every slot the host does not implement holds; it reads none of its arguments. [any thread]
KX_Err FXKOTA_NotImplemented();

/// A suite of nothing but unimplemented slots.
template <size_t N>
using StubSuite = std::array<KX_Err (*)(), N>;

template <size_t N>
constexpr StubSuite<N> MakeStubSuite()
{
    StubSuite<N> suite{};
    suite.fill(&FXKOTA_NotImplemented);
    return suite;
}

extern const KX_FXAdvAppSuite1 kFXAdvAppSuite1;
extern const StubSuite<KX_FXAdvItemSuite1_SLOTS> kFXAdvItemSuite1;
extern const StubSuite<KX_FXAdvTimeSuite1_SLOTS> kFXAdvTimeSuite1;
extern const KX_CPUDataSuite1 kCPUDataSuite1;
/// The project suite: a table of its own, as two of its slots answer.
extern const std::array<const void*, FXGP_ProjSuite8_SLOTS> kFXGPProjSuite8;

/// Writes 1: the host has one project. [any thread]
KX_Err FXKOTA_FXGP_GetNumProjects(int32_t* outCount);
/// The time display of the project registered under the handle's low 32 bits: 513 when that is no project,
/// 512 when the project has no settings. [any thread]
KX_Err FXKOTA_FXGP_GetProjectTimeDisplay(uint64_t inProject, KX_FXGPTimeDisplay* outDisplay);
/// The record for a display, whole. [any thread]
KX_FXGPTimeDisplay MakeFXGPTimeDisplay(zummediatypes::TimeDisplay inDisplay);

/// Register the suites in the order plug-ins have always found them; 0, or 1 at the first failure.
/// [main thread]
int32_t RegisterFXAdvSuites();
int32_t RegisterFXGPSuites();
int32_t RegisterCPUDataSuite();

} // namespace ML
