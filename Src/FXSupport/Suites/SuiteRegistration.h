#pragma once
// Publishing the host's suites, by name and version, for plug-ins to acquire through the basic suite.

#include <cstdint>
#include <span>

namespace ML {

/// One table published under a name and a version. Tables are static data that outlive every plug-in.
struct SuiteRegistration
{
    const char* mName;
    int32_t mVersion;
    const void* mTable;
};

/// Registers the suites in order, stopping at the first the support library refuses; 0, or that refusal's
/// result. What was registered before it stays registered. [main thread]
int32_t RegisterSuites(std::span<const SuiteRegistration> inSuites);

/// What a registrar answers when one of its registrations was refused.
inline constexpr int32_t kRegistrationFailed = 1;

/// A registrar's group of suites, registered as RegisterSuites does; any refusal answers kRegistrationFailed.
/// [main thread]
int32_t RegisterSuiteGroup(std::span<const SuiteRegistration> inSuites);

/// The suites of the utility callbacks; 0, or 1 at the first failed registration. [main thread]
int32_t RegisterUtilityCallbackSuites();

/// Publishes every suite of the host, once per process: after a run that succeeded it returns 0 at once. A
/// failed registration stops the run with 1; the next call starts over. Shut-down leaves the suites
/// registered. [main thread, under the module lock]
int32_t RegisterFXKOTASuites();

} // namespace ML
