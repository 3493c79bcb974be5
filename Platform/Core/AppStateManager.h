#pragma once
// The application's state as modules need to know it.

namespace zumcore::appstatemanager {

/// Whether the application is quitting the fast way: it leaves memory to the operating system, so modules
/// skip orderly clean-up. [any thread]
bool IsFastExitEnabled() noexcept;

/// The application switches fast exit on as it quits. [any thread]
void SetFastExitEnabled(bool inEnabled) noexcept;

} // namespace zumcore::appstatemanager
