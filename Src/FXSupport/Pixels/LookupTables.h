#pragma once
// The process-wide lookup tables the pixel callbacks read and plug-ins fetch through the app callback. Module
// start-up builds them and the last shut-down releases them; in between they are read without synchronisation.

#include <cstddef>
#include <cstdint>

namespace ML {

/// Side of the multiply and divide tables: entry [a][b] sits at a * kFX40TableSide + b.
inline constexpr size_t kFX40TableSide = 256;
inline constexpr size_t kFX40TableBytes = kFX40TableSide * kFX40TableSide;
/// Entries of the float and sine tables.
inline constexpr size_t kFX40ShortTableEntries = 256;

/// Builds the tables once; 0, or 4 (KX_Err_OUT_OF_MEMORY) when memory for them could not be had. A second call
/// while they are built does nothing. [main thread, during start-up]
int32_t InitFX40Tables();
/// Releases the tables, also what a failed build left; the next InitFX40Tables builds them again. Always 0.
/// [main thread, during shut-down]
int32_t DisposeFX40Tables();

/// The multiply table: [a][b] = a * b / 255, rounded. Null while the tables are not built. [any thread]
const uint8_t* GetFX40MultTable() noexcept;
/// The divide table, which undoes the multiply table: [a][b] scales b in 0..a back up to 0..255; 255 where
/// b > a or a = 0, and 0 at [0][0]. Always kFX40TableBytes above the multiply table. Null while not built.
const uint8_t* GetFX40DivTable() noexcept;
/// Entry i is i as a float. Always there.
const float* GetFX40FloatTable() noexcept;
/// Entry i is the sine of i / 255 of a quarter turn. Null while not built.
const float* GetFX40SineTable() noexcept;

} // namespace ML
