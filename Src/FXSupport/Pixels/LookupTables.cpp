/*
 * Builds the multiply and divide tables in one locked memory block and the sine table in another,
 * while the float table is a compile-time constant. InitFX40Tables fills the shared sTables, and
 * the getters only hand out its pointers. Nothing here takes a lock, so building and releasing
 * must not overlap with readers, and DisposeFX40Tables ends the life of every built table's
 * address fetched before.
 */
#include "Src/FXSupport/Pixels/LookupTables.h"

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Memory/Memory.h"

#include <array>
#include <cmath>

namespace ML {

namespace {

constexpr uint32_t kChannelMax = 255;

constexpr std::array<float, kFX40ShortTableEntries> MakeFloatTable()
{
    std::array<float, kFX40ShortTableEntries> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<float>(i);
    return table;
}

// Written only by start-up and shut-down; the callbacks read them on any thread in between.
struct Tables
{
    TlHandle mMultDivHandle = nullptr; // the multiply table, then the divide table
    TlHandle mSineHandle = nullptr;
    const uint8_t* mMult = nullptr;
    const uint8_t* mDiv = nullptr;
    const float* mSine = nullptr;
    // Set only after both builds succeed, so a failed start-up can be tried again.
    int32_t mBuilt = 0;
};

Tables sTables;
constexpr std::array<float, kFX40ShortTableEntries> kFloatTable = MakeFloatTable();

void Release(TlHandle& ioHandle)
{
    if (ioHandle)
        TlDisposeHandle(ioHandle);
    // Cleared, so that a second release does nothing.
    ioHandle = nullptr;
}

// A locked block, so that the addresses handed out stay valid until the handle is released.
uint8_t* NewLockedBlock(TlHandle& outHandle, size_t inBytes)
{
    outHandle = TlNewHandle(static_cast<uint32_t>(inBytes));
    // Both the handle and the block it points to are checked; a handle without a block is given
    // back.
    if (!outHandle || !*outHandle)
    {
        Release(outHandle);
        return nullptr;
    }
    TlHLock(outHandle);
    return reinterpret_cast<uint8_t*>(*outHandle);
}

void FillMultiplyAndDivide(uint8_t* outMult, uint8_t* outDiv)
{
    for (uint32_t a = 0; a < kFX40TableSide; ++a)
    {
        for (uint32_t b = 0; b < kFX40TableSide; ++b)
        {
            const size_t at = a * kFX40TableSide + b;
            // Adding 127 before the division rounds to nearest: 3 * 43 = 129 gives 256 / 255 = 1,
            // while 3 * 42 = 126 gives 253 / 255 = 0.
            outMult[at] = static_cast<uint8_t>((a * b + kChannelMax / 2) / kChannelMax);
            // The first case avoids a division by zero and results above 255. Otherwise a / 2
            // rounds: a = 128, b = 64 gives (16320 + 64) / 128 = 128, which the multiply table
            // takes back to 64.
            outDiv[at] = (a == 0 || b > a) ? kChannelMax : static_cast<uint8_t>((b * kChannelMax + a / 2) / a);
        }
    }
    // Must follow the loops, which put 255 here as in the rest of row 0.
    outDiv[0] = 0;
}

void FillSine(float* outSine)
{
    // The arctangent of 1 is an eighth of a turn, so entry 85, a third of the way, is the sine of
    // 30 degrees, 0.5.
    const double quarterTurn = 2.0 * std::atan(1.0);
    for (size_t i = 0; i < kFX40ShortTableEntries; ++i)
        outSine[i] = static_cast<float>(std::sin(static_cast<double>(i) / kChannelMax * quarterTurn));
}

int32_t BuildMultiplyAndDivide()
{
    // Cleared before the release, so that a failed allocation leaves null and not the address of a
    // freed block. The handle may still be held from an earlier build whose sine table failed.
    sTables.mMult = nullptr;
    sTables.mDiv = nullptr;
    Release(sTables.mMultDivHandle);
    uint8_t* block = NewLockedBlock(sTables.mMultDivHandle, 2 * kFX40TableBytes);
    if (!block)
        return KX_Err_OUT_OF_MEMORY;
    FillMultiplyAndDivide(block, block + kFX40TableBytes);
    sTables.mMult = block;
    sTables.mDiv = block + kFX40TableBytes;
    return KX_Err_NONE;
}

int32_t BuildSine()
{
    sTables.mSine = nullptr;
    Release(sTables.mSineHandle);
    uint8_t* block = NewLockedBlock(sTables.mSineHandle, kFX40ShortTableEntries * sizeof(float));
    if (!block)
        return KX_Err_OUT_OF_MEMORY;
    float* sine = reinterpret_cast<float*>(block);
    FillSine(sine);
    sTables.mSine = sine;
    return KX_Err_NONE;
}

} // namespace

int32_t InitFX40Tables()
{
    if (sTables.mBuilt)
        return KX_Err_NONE;
    if (const int32_t result = BuildMultiplyAndDivide(); result != KX_Err_NONE)
        return result;
    if (const int32_t result = BuildSine(); result != KX_Err_NONE)
        return result;
    sTables.mBuilt = 1;
    return KX_Err_NONE;
}

int32_t DisposeFX40Tables()
{
    // Handles are released whether or not the build finished, so that a failed one leaves nothing behind.
    sTables.mMult = nullptr;
    sTables.mDiv = nullptr;
    sTables.mSine = nullptr;
    Release(sTables.mMultDivHandle);
    Release(sTables.mSineHandle);
    sTables.mBuilt = 0;
    return KX_Err_NONE;
}

const uint8_t* GetFX40MultTable() noexcept
{
    return sTables.mMult;
}

const uint8_t* GetFX40DivTable() noexcept
{
    return sTables.mDiv;
}

const float* GetFX40FloatTable() noexcept
{
    return kFloatTable.data();
}

const float* GetFX40SineTable() noexcept
{
    return sTables.mSine;
}

} // namespace ML
