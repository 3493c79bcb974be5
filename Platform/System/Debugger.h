#pragma once
// Whether a debugger watches the process, and a way to stop in it.

#include <string_view>

namespace zumcore::debug {

/// Whether a debugger is attached to the process now. [any thread]
bool IsDebuggerAttached() noexcept;

/// Stops in the attached debugger; without one the process ends as on any unhandled trap. [any thread]
void BreakIntoDebugger() noexcept;

/// The tracer's process ID in the text of a process status file; 0 when it names none. [any thread]
long TracerOfStatus(std::string_view inStatus) noexcept;

} // namespace zumcore::debug
