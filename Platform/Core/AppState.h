#pragma once
// The application's life stage, as far as code that must not run during shut-down needs to know it.

namespace zumcore::appstatemanager {

/// Whether the application has begun to terminate. [any thread]
bool WillTerminate() noexcept;

/// Set by the application when it begins to terminate; cleared when it starts again in the same process.
/// [main thread]
void SetWillTerminate(bool inWillTerminate) noexcept;

} // namespace zumcore::appstatemanager
