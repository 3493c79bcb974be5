#pragma once
// Code that stands for faulty plug-ins. It lives in files of its own, out of the optimiser's sight, and each
// fault is a real one: the sanitizers' checks are off in it, so that the fault itself happens.

namespace faults {

void WriteThroughNull();
int DivideByZero(int inNumerator);
[[noreturn]] void ExecuteIllegalInstruction();

/// Reads the first byte of a mapping whose file is empty, which raises SIGBUS.
int ReadBeyondEndOfFile(const volatile char* inMapped);

/// Recurses without end through 64 KiB frames; returns only on a fault.
int RecurseWithLargeFrames(int inDepth);

/// The same with 256 KiB frames in code built without stack probes, whose frames step over small stack guards.
int RecurseWithoutStackProbes(int inDepth);

} // namespace faults
