#pragma once
// The suite registry: tables of host functions published under a name and a version, which plug-ins acquire
// through the basic suite. The registry keeps only the table pointers; a table lives as long as the process.

#include "API/Inc/Plugin/EffectSuites.h"
#include "API/Inc/Plugin/LegacySDK.h"

#include <cstdint>

namespace ML::LindellSupport {

/// Publishes inTable under inName and inVersion for every later acquisition; a second registration of the same
/// name and version replaces the table. 0 on success; kLDErr_BadParameter for a null name or table. [any thread]
int32_t RegisterSuite(const char* inName, int32_t inVersion, const void* inTable) noexcept;

/// The basic suite, alive as long as the process. [any thread]
const LDBasicSuite* SDKCallback_GetLDBasicSuite() noexcept;

/// How many acquisitions of the suite are not yet released, for leak checks; 0 when none is registered.
/// [any thread]
int32_t GetOutstandingAcquisitions(const char* inName, int32_t inVersion) noexcept;

} // namespace ML::LindellSupport
