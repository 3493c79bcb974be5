#pragma once
// The application's life stage, as modules need to know it.

#include <cstdint>
#include <functional>

namespace zumcore::appstatemanager {

/// A stage of the application's life. Stages are reached in rising order and stay reached.
using AppState = int32_t;
/// The application is quitting: what lives until then is destroyed as it reaches this stage.
inline constexpr AppState kAppState_Quitting = 5;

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

/// Whether the application has reached the stage, or a later one. [any thread]
bool HasReachedAppStateAlready(AppState inState) noexcept;

/// The application reports each stage it reaches. Every destroyer handed in for this stage or an earlier one runs
/// then, on the calling thread, the latest first; one that throws is logged and the rest still run.
/// [the application's main thread]
void SetAppState(AppState inState);

/// Has inDestroy run when the application reaches inState. False, with nothing kept, when it has reached it
/// already: the caller must not build what only that stage would destroy. Never runs inDestroy itself.
/// [any thread]
bool DestroyOnAppState(AppState inState, std::function<void()> inDestroy);

} // namespace zumcore::appstatemanager
