/*
 * Visits the pixels of a rectangle row by row, or spreads a counted run of calls over a thread
 * pool. The pixel entry points check their arguments, let ClipArea turn the rectangle into a Span,
 * stop early when it is empty, and report to a RowProgress after each finished row. Both origin
 * variants share one engine and differ only in whether the source's size clips the span. The
 * generic path cuts the count into slices, runs each through RunSliceGuarded into its own result
 * slot, then picks the first failure in slice order.
 */
#include "Src/FXSupport/Pixels/IterateCallbacks.h"

#include "API/Inc/Support/StringValue.h"
#include "Platform/Base/Logging.h"
#include "Platform/Core/Dictionary.h"
#include "Platform/Core/Executors.h"
#include "Platform/Core/GuardedFault.h"
#include "Platform/System/FaultGuard.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ML {

namespace {

// Shared by the host call and the fault reports, so that both carry the same name.
constexpr char kGenericName[] = "ML::FX40CB_iterate_generic";

// What the origin variants answer for a missing argument.
constexpr KX_Err kOriginMissingArgument = 3;

// One entry for each value of a uint8_t, so a channel can index a table without a range check.
constexpr size_t kTableSize = 256;

// The rows and columns an iteration visits; empty when right <= left or bottom <= top.
struct Span
{
    // Left and top are included, right and bottom are not: 0 to 3 visits three columns. The
    // all-zero default is empty, which ClipArea uses to say that nothing overlaps.
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
};

// The rectangle clipped to the destination and, when inClipTo is given, to that world's size too. A rectangle
// that lies wholly beyond either gives an empty span.
Span ClipArea(const KX_Rect* inArea, const KX_LayerDef& inDestination, const KX_LayerDef* inClipTo)
{
    Span span{0, 0, inDestination.width, inDestination.height};
    if (inArea)
    {
        // An edge that only touches passes this test and is caught later by IsEmpty: with a
        // destination 100 wide, columns 100 to 120 are clamped to 100 to 100. A rectangle with
        // right below left also stays inverted through the clamps and counts as empty.
        if (inArea->right < 1 || inArea->left > inDestination.width || inArea->bottom < 1 ||
            inArea->top > inDestination.height)
            return {};
        if (inClipTo && (inArea->left > inClipTo->width || inArea->top > inClipTo->height))
            return {};
        span = {std::max(inArea->left, 0), std::max(inArea->top, 0), std::min(inArea->right, inDestination.width),
                std::min(inArea->bottom, inDestination.height)};
    }
    // Without a rectangle, too: a smaller source must not be read past its last row or column.
    if (inClipTo)
    {
        // A destination of 100 by 80 with a source of 60 by 90 and no rectangle gives columns 0 to
        // 60 and rows 0 to 80.
        span.right = std::min(span.right, inClipTo->width);
        span.bottom = std::min(span.bottom, inClipTo->height);
    }
    return span;
}

// Checks no bounds, so callers must pass coordinates that lie inside the world.
KX_Pixel* PixelAt(const KX_LayerDef& inWorld, int32_t inX, int32_t inY)
{
    // The row stride counts bytes, so it is applied to a byte pointer before the cast to pixels.
    // Widening inY first keeps the product out of 32-bit arithmetic, which row 40000 at 80000
    // bytes a row would overflow.
    auto* row = reinterpret_cast<uint8_t*>(inWorld.data) + static_cast<ptrdiff_t>(inY) * inWorld.rowbytes;
    return reinterpret_cast<KX_Pixel*>(row) + inX;
}

// Reports rows done through the in-data's progress callback. Remembers the last answer, which the iteration
// returns when it completes; 517 asks it to stop.
class RowProgress
{
public:
    // Folds the three reasons for not reporting (a zero final count, no in-data, no callback) into
    // a null mInData, which leaves RowDone a single test.
    RowProgress(KX_InData* inData, int32_t inBase, int32_t inFinal, int32_t inTop)
        : mInData(inFinal != 0 && inData && inData->interact.progress ? inData : nullptr), mBase(inBase),
          mFinal(inFinal), mTop(inTop)
    {}

    /// False when the plug-in asked to stop.
    bool RowDone(int32_t inRow)
    {
        if (!mInData)
            return true;
        // Rows are counted from the top of the span and include the one just finished: with base
        // 10 and top 5, row 5 reports 11 and row 7 reports 13.
        mLast = mInData->interact.progress(mInData->effect_ref, mBase + (inRow - mTop) + 1, mFinal);
        // Any other non-zero answer lets the iteration go on and is replaced by the next row's
        // answer, so only the one given for the last row reaches the caller.
        return mLast != KX_Err_INTERRUPT;
    }

    KX_Err Last() const { return mLast; }

private:
    KX_InData* mInData;
    int32_t mBase;
    int32_t mFinal;
    int32_t mTop;
    // Stays at no error when progress is not reported, so Last can be returned in either case.
    KX_Err mLast = KX_Err_NONE;
};

// Expects a span already clipped to the destination and, when there is one, to the source, because
// both are walked at the same coordinates.
KX_Err IteratePixels(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                     const Span& inSpan, void* inRefcon, KX_PixelFunction inFunction, KX_LayerDef& ioDestination)
{
    RowProgress progress(inData, inProgressBase, inProgressFinal, inSpan.top);
    // The bounds are held in locals: read through the reference, they would be read again after every call of
    // the plug-in's function, which might have written to them for all the compiler knows.
    const int32_t left = inSpan.left;
    const int32_t right = inSpan.right;
    for (int32_t y = inSpan.top; y < inSpan.bottom; ++y)
    {
        KX_Pixel* out = PixelAt(ioDestination, left, y);
        if (inSource)
        {
            // Restarted from the row's address each time, since the two worlds may have different
            // strides.
            KX_Pixel* in = PixelAt(*inSource, left, y);
            // A non-zero result leaves at once: pixels already written stay written, and the
            // unfinished row is not reported.
            for (int32_t x = left; x < right; ++x, ++in, ++out)
                if (const KX_Err result = inFunction(inRefcon, x, y, in, out))
                    return result;
        }
        else
        {
            // A loop of its own, so that a null input is passed on as null and never incremented.
            for (int32_t x = left; x < right; ++x, ++out)
                if (const KX_Err result = inFunction(inRefcon, x, y, nullptr, out))
                    return result;
        }
        if (!progress.RowDone(y))
            return KX_Err_INTERRUPT;
    }
    return progress.Last();
}

// The engine of both origin variants.
KX_Err IterateOriginClipOption(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal,
                               KX_LayerDef* inSource, const KX_Rect* inArea, const KX_Point* inOrigin,
                               bool inClipToSource, void* inRefcon, KX_PixelFunction inFunction,
                               KX_LayerDef* ioDestination)
{
    return HostCall("ML::KX_IterateOriginClipOption_Static", RequiredArgs(true), [&]() -> KX_Err {
        if (!ioDestination || !ioDestination->data || !inFunction || !inOrigin || (inSource && !inSource->data))
            return kOriginMissingArgument;
        // The clip compares the source's size with destination coordinates, before the origin is
        // applied. With a source 50 wide, a destination 100 wide and origin h 20, clipping visits
        // columns 0 to 49, which read source columns -20 to 29; without clipping, columns 0 to 99
        // are visited and the whole source width is read at 20 to 69.
        const Span span = ClipArea(inArea, *ioDestination, inSource && inClipToSource ? inSource : nullptr);
        if (span.IsEmpty())
            return KX_Err_NONE;
        // Without a source the origin has no effect, though it must still be given.
        if (!inSource)
            return IteratePixels(inData, inProgressBase, inProgressFinal, nullptr, span, inRefcon, inFunction,
                                 *ioDestination);

        // Copied, so that a plug-in function writing to the caller's point cannot shift the source
        // halfway through.
        const KX_Point origin = *inOrigin;
        RowProgress progress(inData, inProgressBase, inProgressFinal, span.top);
        for (int32_t y = span.top; y < span.bottom; ++y)
        {
            const int32_t sourceY = y - origin.v;
            // Settled once per row; the column test below completes it, and PixelAt is reached
            // only when both hold.
            const bool rowInside = sourceY >= 0 && sourceY < inSource->height;
            KX_Pixel* out = PixelAt(*ioDestination, span.left, y);
            for (int32_t x = span.left; x < span.right; ++x, ++out)
            {
                // With origin h 20, column 20 reads source column 0, while column 19 gives -1 and
                // so the zero pixel.
                const int32_t sourceX = x - origin.h;
                // A fresh zero pixel each time, in case the plug-in writes into its input.
                KX_Pixel outside{};
                KX_Pixel* in = rowInside && sourceX >= 0 && sourceX < inSource->width
                                   ? PixelAt(*inSource, sourceX, sourceY)
                                   : &outside;
                if (const KX_Err result = inFunction(inRefcon, x, y, in, out))
                    return result;
            }
            if (!progress.RowDone(y))
                return KX_Err_INTERRUPT;
        }
        return progress.Last();
    });
}

// Replacing a missing table with the identity keeps the pixel loop free of null tests.
const uint8_t* TableOrIdentity(const uint8_t* inTable, const std::array<uint8_t, kTableSize>& inIdentity)
{
    return inTable ? inTable : inIdentity.data();
}

constexpr std::array<uint8_t, kTableSize> MakeIdentityTable()
{
    std::array<uint8_t, kTableSize> table{};
    for (size_t i = 0; i < kTableSize; ++i)
        table[i] = static_cast<uint8_t>(i);
    return table;
}

// Computed at compile time, so it needs no initialisation order and can be read from any thread.
constexpr std::array<uint8_t, kTableSize> kIdentityTable = MakeIdentityTable();

// The slice {6, 10, 2, 4} makes calls 6, 7, 8 and 9, each told thread index 2 and a total of 10.
KX_Err RunSlice(const IterateGenericSlice& inSlice, void* inRefcon, KX_IterationFunction inFunction)
{
    KX_Err result = KX_Err_NONE;
    for (int32_t done = 0; done < inSlice.mCount && result == KX_Err_NONE; ++done)
        result = inFunction(inRefcon, inSlice.mThreadIndex, inSlice.mStart + done, inSlice.mTotal);
    return result;
}

// One slice inside the fault guard: a plug-in that faults or throws on a pool thread must not take the process
// down with it. The guarded lambda owns nothing, since a fault leaves it without unwinding.
KX_Err RunSliceGuarded(const IterateGenericSlice& inSlice, void* inRefcon, KX_IterationFunction inFunction)
{
    KX_Err result = KX_Err_GENERIC;
    const zumcore::system::GuardOutcome outcome =
        zumcore::system::RunGuarded([&] { result = RunSlice(inSlice, inRefcon, inFunction); });
    // An error code returned by the plug-in's function is still a completed run: it is passed on
    // without a report.
    if (outcome.Completed())
        return result;
    // An exception is logged here and then also reported below; a fault goes only to the report.
    if (outcome.Threw())
        zumcore::logging::LogException(outcome.mException, zumcore::utility::StringValue(kGenericName));
    zumcore::utility::Dictionary dictionary;
    dictionary.Set("function", kGenericName);
    dictionary.Set("thread", int64_t{inSlice.mThreadIndex});
    zumcore::utility::exceptions::ReportGuardedFault(outcome, dictionary);
    return KX_Err_GENERIC;
}

} // namespace

KX_Err FX40CB_iterate(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                      const KX_Rect* inArea, void* inRefcon, KX_PixelFunction inFunction, KX_LayerDef* ioDestination)
{
    return HostCall("ML::FX40CB_iterate", RequiredArgs(true), [&]() -> KX_Err {
        // The source may be left out, but one without pixels is refused, since its rows would be
        // computed from a null address.
        if (!ioDestination || !ioDestination->data || !inFunction || (inSource && !inSource->data))
            return KX_Err_BAD_ARGUMENT;
        const Span span = ClipArea(inArea, *ioDestination, inSource);
        if (span.IsEmpty())
            return KX_Err_NONE;
        return IteratePixels(inData, inProgressBase, inProgressFinal, inSource, span, inRefcon, inFunction,
                             *ioDestination);
    });
}

KX_Err FX40CB_iterate_origin(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                             const KX_Rect* inArea, const KX_Point* inOrigin, void* inRefcon,
                             KX_PixelFunction inFunction, KX_LayerDef* ioDestination)
{
    return IterateOriginClipOption(inData, inProgressBase, inProgressFinal, inSource, inArea, inOrigin, true, inRefcon,
                                   inFunction, ioDestination);
}

KX_Err FX40CB_iterate_origin_non_clip_src(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal,
                                          KX_LayerDef* inSource, const KX_Rect* inArea, const KX_Point* inOrigin,
                                          void* inRefcon, KX_PixelFunction inFunction, KX_LayerDef* ioDestination)
{
    return IterateOriginClipOption(inData, inProgressBase, inProgressFinal, inSource, inArea, inOrigin, false, inRefcon,
                                   inFunction, ioDestination);
}

KX_Err FX40CB_iterate_lut(KX_InData* inData, int32_t inProgressBase, int32_t inProgressFinal, KX_LayerDef* inSource,
                          const KX_Rect* inArea, const uint8_t* inAlphaTable, const uint8_t* inRedTable,
                          const uint8_t* inGreenTable, const uint8_t* inBlueTable, KX_LayerDef* ioDestination)
{
    return HostCall("ML::FX40CB_iterate_lut", RequiredArgs(true), [&]() -> KX_Err {
        if (!ioDestination || !ioDestination->data || (inSource && !inSource->data))
            return KX_Err_BAD_ARGUMENT;
        const Span span = ClipArea(inArea, *ioDestination, inSource);
        if (span.IsEmpty())
            return KX_Err_NONE;
        const uint8_t* alpha = TableOrIdentity(inAlphaTable, kIdentityTable);
        const uint8_t* red = TableOrIdentity(inRedTable, kIdentityTable);
        const uint8_t* green = TableOrIdentity(inGreenTable, kIdentityTable);
        const uint8_t* blue = TableOrIdentity(inBlueTable, kIdentityTable);
        // Without a source the destination is mapped in place, and ClipArea has then clipped to
        // the destination alone.
        const KX_LayerDef& source = inSource ? *inSource : *ioDestination;

        RowProgress progress(inData, inProgressBase, inProgressFinal, span.top);
        for (int32_t y = span.top; y < span.bottom; ++y)
        {
            const KX_Pixel* in = PixelAt(source, span.left, y);
            KX_Pixel* out = PixelAt(*ioDestination, span.left, y);
            for (int32_t x = span.left; x < span.right; ++x, ++in, ++out)
            {
                // The whole pixel is read before the write, because in and out are the same
                // address when mapping in place.
                const KX_Pixel pixel = *in;
                *out = KX_Pixel{alpha[pixel.alpha], red[pixel.red], green[pixel.green], blue[pixel.blue]};
            }
            if (!progress.RowDone(y))
                return KX_Err_INTERRUPT;
        }
        return progress.Last();
    });
}

std::vector<IterateGenericSlice> SliceGenericIteration(int32_t inCount, int32_t inProcessors)
{
    std::vector<IterateGenericSlice> slices;
    // At least one processor, which keeps the division below from dividing by zero.
    const int32_t processors = std::max(inProcessors, 1);
    // Tested first: the constant is negative and would otherwise fall through to the last branch,
    // which makes no slices for it.
    if (inCount == KX_ITERATE_ONCE_PER_PROCESSOR)
    {
        for (int32_t t = 0; t < processors; ++t)
            slices.push_back({t, processors, t, 1});
    }
    else if (inCount > processors)
    {
        const int32_t share = inCount / processors;
        for (int32_t t = 0; t < processors; ++t)
        {
            const int32_t start = share * t;
            // The last slice takes the remainder. Ten calls over three processors give a share of
            // 3 and slices of calls 0 to 2, 3 to 5 and 6 to 9.
            slices.push_back({start, inCount, t, t + 1 == processors ? inCount - start : share});
        }
    }
    else
    {
        // No more calls than processors: one slice per call, and none for a count of zero or
        // below.
        for (int32_t t = 0; t < inCount; ++t)
            slices.push_back({t, inCount, t, 1});
    }
    return slices;
}

int32_t GetCPUCount()
{
    // Initialisation of a function-local static is thread-safe, so simultaneous first calls still
    // ask only once.
    static const int32_t sCount = static_cast<int32_t>(zumcore::utility::CPUCount());
    return sCount;
}

KX_Err FX40CB_iterate_generic(int32_t inCount, void* inRefcon, KX_IterationFunction inFunction)
{
    return HostCall(kGenericName, Required(inFunction), [&]() -> KX_Err {
        // A single call needs no pool and runs on the calling thread, but still inside the guard.
        if (inCount == 1)
            return RunSliceGuarded({0, 1, 0, 1}, inRefcon, inFunction);
        if (inCount < KX_ITERATE_ONCE_PER_PROCESSOR || inCount == 0)
            return KX_Err_NONE;

        const std::vector<IterateGenericSlice> slices = SliceGenericIteration(inCount, GetCPUCount());
        // Sized before the tasks start, so each slice writes only its own element and no lock is
        // needed.
        std::vector<KX_Err> results(slices.size(), KX_Err_NONE);
        // The tasks use the local vectors by reference, so they must all end before this lambda
        // returns. A failing slice does not stop the others.
        zumcore::threads::ExecuteCPUBoundTaskOnAllProcessors(slices.size(), [&](size_t inIndex) {
            results[inIndex] = RunSliceGuarded(slices[inIndex], inRefcon, inFunction);
        });
        // Searching in slice order makes the answer independent of timing: if slice 3 fails with 7
        // before slice 1 fails with 5, the result is 5.
        const auto failed = std::find_if(results.begin(), results.end(), [](KX_Err e) { return e != KX_Err_NONE; });
        return failed == results.end() ? KX_Err_NONE : *failed;
    });
}

} // namespace ML
