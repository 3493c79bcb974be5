#pragma once
// What the processor the process runs on offers, asked once of the processor itself.

namespace zumcore::utility {

/// Whether the processor has the instruction set. [any thread]
bool ProcessorSupportsMMX() noexcept;
bool ProcessorSupportsSSE() noexcept;
bool ProcessorSupportsSSE2() noexcept;
bool ProcessorSupportsSSE3() noexcept;

} // namespace zumcore::utility
