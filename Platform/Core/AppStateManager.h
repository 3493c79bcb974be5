#pragma once
// The application's life stage, as modules need to know it.

namespace zumcore::appstatemanager {

/// Whether the application has begun to terminate; code that must not run during shut-down asks. [any thread]
bool WillTerminate() noexcept;

/// Set by the application when it begins to terminate; cleared when it starts again in the same process.
/// [main thread]
void SetWillTerminate(bool inWillTerminate) noexcept;

/// Whether the application is quitting the fast way: it leaves memory to the operating system, so modules
/// skip orderly clean-up. [any thread]
bool IsFastExitEnabled() noexcept;

/// The application switches fast exit on as it quits. [any thread]
void SetFastExitEnabled(bool inEnabled) noexcept;

} // namespace zumcore::appstatemanager
