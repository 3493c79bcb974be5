/*
 * Drives the pixel iteration callbacks and the generic threaded iteration with recording
 * functions, then compares what was recorded with what each call should have visited. The
 * recorders arrive through the refcon pointer, since the callbacks are plain functions without an
 * object. Pixel iteration is checked for clipping, row order, shifted sources, lookup tables,
 * progress and early stopping. Generic iteration calls back from several threads, so its recorder
 * locks, and its tests look at which indexes ran and which error wins, not at the order of calls.
 */
#include "PixelFixture.h"

#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace PixelTest {
namespace {

// One callback as it was seen. The input pixel is copied, and hadInput tells a null input pointer
// from a real pixel that happens to be zero.
struct Visit
{
    int32_t x;
    int32_t y;
    bool hadInput;
    KX_Pixel input;
};

// Notes each visit, writes a fixed pixel to the output, and can fail at a chosen visit. It takes
// no lock, so it suits only iterations that call back from one thread at a time.
struct Recorder
{
    std::vector<Visit> visits;
    // No recording reaches SIZE_MAX visits, so by default nothing stops early.
    size_t stopAfter = SIZE_MAX;
    KX_Err stopWith = KX_Err_NONE;

    static KX_Err Record(void* inRefcon, int32_t inX, int32_t inY, KX_Pixel* inPixel, KX_Pixel* outPixel)
    {
        auto& self = *static_cast<Recorder*>(inRefcon);
        self.visits.push_back({inX, inY, inPixel != nullptr, inPixel ? *inPixel : KX_Pixel{}});
        *outPixel = KX_Pixel{1, 2, 3, 4};
        // The visit is stored and the output written before this test, so the visit that stops the
        // iteration is itself counted.
        return self.visits.size() == self.stopAfter ? self.stopWith : KX_Err_NONE;
    }
};

TEST(Iterate, VisitsTheRectangleClippedToBothWorldsInRowOrder)
{
    struct Case
    {
        const char* name;
        bool hasRect;
        KX_Rect rect;
        int32_t sourceWidth; // 0: no source
        int32_t left, top, right, bottom;
    };
    // The last four numbers are the area expected after clipping. For example {-2, -1, 9, 9} on
    // the 6 by 4 world becomes 0, 0, 6, 4, and a source 3 wide cuts the right edge to 3 even when
    // no rectangle is given.
    const Case cases[] = {
        {"no rectangle: the whole world", false, {}, 0, 0, 0, 6, 4},
        {"inside", true, {1, 1, 3, 3}, 0, 1, 1, 3, 3},
        {"larger than the world", true, {-2, -1, 9, 9}, 0, 0, 0, 6, 4},
        {"empty width", true, {0, 0, 0, 10}, 0, 0, 0, 0, 0},
        {"beyond the right edge", true, {7, 0, 9, 2}, 0, 0, 0, 0, 0},
        {"a narrower source clips", true, {0, 0, 6, 2}, 3, 0, 0, 3, 2},
        {"a narrower source clips without a rectangle too", false, {}, 3, 0, 0, 3, 4},
    };
    for (const Case& c : cases)
    {
        MemoryWorld destination(6, 4);
        // The source is built even in cases that do not pass it, hence the width of at least 1.
        MemoryWorld source(c.sourceWidth > 0 ? c.sourceWidth : 1, 4);
        source.FillDistinct();
        Recorder recorder;
        EXPECT_EQ(ML::FX40CB_iterate(nullptr, 0, 0, c.sourceWidth > 0 ? &source.World() : nullptr,
                                     c.hasRect ? &c.rect : nullptr, &recorder, &Recorder::Record, &destination.World()),
                  KX_Err_NONE)
            << c.name;
        // Comparing ordered lists checks the area, the row-by-row order and the absence of repeats
        // in one go.
        std::vector<std::pair<int32_t, int32_t>> expected;
        for (int32_t y = c.top; y < c.bottom; ++y)
            for (int32_t x = c.left; x < c.right; ++x)
                expected.emplace_back(x, y);
        std::vector<std::pair<int32_t, int32_t>> seen;
        for (const Visit& visit : recorder.visits)
        {
            seen.emplace_back(visit.x, visit.y);
            EXPECT_EQ(visit.hadInput, c.sourceWidth > 0) << c.name;
            if (visit.hadInput)
            {
                EXPECT_EQ(visit.input, source.At(visit.x, visit.y)) << c.name;
            }
            EXPECT_EQ(destination.At(visit.x, visit.y), (KX_Pixel{1, 2, 3, 4})) << c.name;
        }
        EXPECT_EQ(seen, expected) << c.name;
    }
}

TEST(Iterate, TheFirstNonZeroResultStopsAtOnceAndMissingArgumentsAreRefused)
{
    MemoryWorld destination(4, 4);
    Recorder recorder;
    recorder.stopAfter = 6;
    recorder.stopWith = 77;
    // The stop comes in the middle of a row: four visits in row 0 and two in row 1. The callback's
    // own code, 77, comes back unchanged.
    EXPECT_EQ(ML::FX40CB_iterate(nullptr, 0, 0, nullptr, nullptr, &recorder, &Recorder::Record, &destination.World()),
              77);
    EXPECT_EQ(recorder.visits.size(), 6u);

    KX_LayerDef noPixels = destination.World();
    noPixels.data = nullptr;
    const KX_Point origin{0, 0};
    EXPECT_EQ(ML::FX40CB_iterate(nullptr, 0, 0, nullptr, nullptr, &recorder, nullptr, &destination.World()),
              KX_Err_BAD_ARGUMENT);
    // A source record without pixels is refused, whereas a null source is allowed and means there
    // is no input.
    EXPECT_EQ(ML::FX40CB_iterate(nullptr, 0, 0, &noPixels, nullptr, &recorder, &Recorder::Record, &destination.World()),
              KX_Err_BAD_ARGUMENT);
    EXPECT_EQ(ML::FX40CB_iterate(nullptr, 0, 0, nullptr, nullptr, &recorder, &Recorder::Record, nullptr),
              KX_Err_BAD_ARGUMENT);
    // The two origin variants answer a missing argument with 3, unlike the plain and table
    // iterations.
    EXPECT_EQ(
        ML::FX40CB_iterate_origin(nullptr, 0, 0, nullptr, nullptr, &origin, &recorder, nullptr, &destination.World()),
        3);
    EXPECT_EQ(ML::FX40CB_iterate_origin_non_clip_src(nullptr, 0, 0, nullptr, nullptr, &origin, &recorder,
                                                     &Recorder::Record, &noPixels),
              3);
    EXPECT_EQ(ML::FX40CB_iterate_lut(nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &noPixels),
              KX_Err_BAD_ARGUMENT);
}

TEST(IterateOrigin, ReadsTheShiftedSourceAndAZeroPixelOutsideIt)
{
    MemoryWorld source(12, 2);
    source.FillDistinct();
    MemoryWorld destination(12, 2);
    const KX_Point origin{10, 0};
    Recorder recorder;
    ASSERT_EQ(ML::FX40CB_iterate_origin(nullptr, 0, 0, &source.World(), nullptr, &origin, &recorder, &Recorder::Record,
                                        &destination.World()),
              KX_Err_NONE);
    ASSERT_EQ(recorder.visits.size(), 24u);
    for (const Visit& visit : recorder.visits)
    {
        ASSERT_TRUE(visit.hadInput);
        // Destination column x reads source column x - 10, so only columns 10 and 11 find a source
        // pixel. For the ten before them the callback gets a pointer to a zero pixel, not null.
        const KX_Pixel expected = visit.x < 10 ? KX_Pixel{} : source.At(visit.x - 10, visit.y);
        EXPECT_EQ(visit.input, expected) << visit.x << "," << visit.y;
    }
}

TEST(IterateOrigin, ClipsToTheSourceOnlyWhenAsked)
{
    MemoryWorld source(3, 3);
    MemoryWorld destination(6, 3);
    const KX_Point origin{0, 0};
    Recorder clipped;
    Recorder unclipped;
    ASSERT_EQ(ML::FX40CB_iterate_origin(nullptr, 0, 0, &source.World(), nullptr, &origin, &clipped, &Recorder::Record,
                                        &destination.World()),
              KX_Err_NONE);
    ASSERT_EQ(ML::FX40CB_iterate_origin_non_clip_src(nullptr, 0, 0, &source.World(), nullptr, &origin, &unclipped,
                                                     &Recorder::Record, &destination.World()),
              KX_Err_NONE);
    // Clipping to the 3 by 3 source leaves 9 visits. Without it the full 6 by 3 destination is
    // visited, which makes 18.
    EXPECT_EQ(clipped.visits.size(), 9u);
    EXPECT_EQ(unclipped.visits.size(), 18u);

    // Without a source every pixel of each row is visited exactly once.
    Recorder bare;
    ASSERT_EQ(ML::FX40CB_iterate_origin(nullptr, 0, 0, nullptr, nullptr, &origin, &bare, &Recorder::Record,
                                        &destination.World()),
              KX_Err_NONE);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (const Visit& visit : bare.visits)
    {
        EXPECT_FALSE(visit.hadInput);
        // emplace reports false for a position already in the set, so this catches a pixel visited
        // twice. The final size of 18 then proves that none was missed.
        EXPECT_TRUE(seen.emplace(visit.x, visit.y).second);
    }
    EXPECT_EQ(seen.size(), 18u);
}

TEST(IterateLut, MapsEachChannelAndNullTablesKeepIt)
{
    MemoryWorld source(3, 2);
    source.FillDistinct();
    MemoryWorld destination(3, 2);
    std::array<uint8_t, 256> invert{};
    for (size_t i = 0; i < invert.size(); ++i)
        invert[i] = uint8_t(255 - i);

    // With all four tables null each channel passes through unchanged, so this call is a plain
    // copy. The next step depends on it, because it starts from these pixels.
    ASSERT_EQ(ML::FX40CB_iterate_lut(nullptr, 0, 0, &source.World(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &destination.World()),
              KX_Err_NONE);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(destination.At(x, y), source.At(x, y));

    const KX_Rect firstRow{0, 0, 3, 1};
    // A null source makes the destination its own input. The tables come in the order alpha, red,
    // green, blue, so only red is mapped: 0, 1, 2 in the first row become 255, 254, 253.
    ASSERT_EQ(ML::FX40CB_iterate_lut(nullptr, 0, 0, nullptr, &firstRow, nullptr, invert.data(), nullptr, nullptr,
                                     &destination.World()),
              KX_Err_NONE);
    for (int32_t x = 0; x < 3; ++x)
    {
        const KX_Pixel s = source.At(x, 0);
        EXPECT_EQ(destination.At(x, 0), (KX_Pixel{s.alpha, uint8_t(255 - s.red), s.green, s.blue}));
        EXPECT_EQ(destination.At(x, 1), source.At(x, 1)) << "outside the rectangle";
    }
}

// Progress goes through the in-data's callback, which a test replaces.
struct ProgressLog
{
    static inline std::vector<std::pair<int32_t, int32_t>> sCalls;
    // Reported counts are not negative here, so -1 means no report asks for an interruption.
    static inline int32_t sInterruptAt = -1;
    static inline KX_Err sAnswer = KX_Err_NONE;

    static KX_Err Progress(KX_ProgressInfo, int32_t inCurrent, int32_t inTotal)
    {
        sCalls.emplace_back(inCurrent, inTotal);
        return inCurrent == sInterruptAt ? KX_Err_INTERRUPT : sAnswer;
    }
};

TEST(Iterate, ReportsEachRowAndStopsAfterTheRowWhoseProgressAsksToStop)
{
    ML::FXInData inData;
    inData.GetInData()->interact.progress = &ProgressLog::Progress;
    MemoryWorld destination(3, 5);
    const KX_Rect rows{0, 1, 3, 5};

    ProgressLog::sCalls.clear();
    ProgressLog::sInterruptAt = 12;
    Recorder recorder;
    // Starting from 10, the first two rows report 11 and 12 of 40. The interruption at 12 comes
    // after two rows of 3 pixels, so 6 visits are recorded and the other two rows never run.
    EXPECT_EQ(ML::FX40CB_iterate(inData.GetInData(), 10, 40, nullptr, &rows, &recorder, &Recorder::Record,
                                 &destination.World()),
              KX_Err_INTERRUPT);
    EXPECT_EQ(ProgressLog::sCalls, (std::vector<std::pair<int32_t, int32_t>>{{11, 40}, {12, 40}}));
    EXPECT_EQ(recorder.visits.size(), 6u) << "the row that asked to stop is finished";

    // Other answers do not stop it; the last one is the result.
    ProgressLog::sCalls.clear();
    ProgressLog::sInterruptAt = -1;
    ProgressLog::sAnswer = 9;
    EXPECT_EQ(ML::FX40CB_iterate(inData.GetInData(), 0, 4, nullptr, &rows, &recorder, &Recorder::Record,
                                 &destination.World()),
              9);
    // All four rows report, although each report was answered with 9. Only KX_Err_INTERRUPT ends
    // the work early.
    EXPECT_EQ(ProgressLog::sCalls.size(), 4u);

    // A final of 0 reports nothing.
    ProgressLog::sCalls.clear();
    // The planned answer is still 9 here, so KX_Err_NONE also shows that the callback had no say
    // in the result.
    EXPECT_EQ(ML::FX40CB_iterate_lut(inData.GetInData(), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     &destination.World()),
              KX_Err_NONE);
    EXPECT_TRUE(ProgressLog::sCalls.empty());
}

TEST(IterateGeneric, SlicesTheIterationsOverTheProcessors)
{
    using Slices = std::vector<ML::IterateGenericSlice>;
    // Each slice reads as first index, total count, thread index and number of iterations. A count
    // of -1 means one iteration per processor, so 3 processors give three slices and a total of 3.
    EXPECT_EQ(ML::SliceGenericIteration(-1, 3), (Slices{{0, 3, 0, 1}, {1, 3, 1, 1}, {2, 3, 2, 1}}));
    // 10 / 4 gives 2 iterations per slice and the last one takes the remainder: it starts at 6 and
    // runs 4. With fewer iterations than processors, as in the next line, there is one slice per
    // iteration.
    EXPECT_EQ(ML::SliceGenericIteration(10, 4), (Slices{{0, 10, 0, 2}, {2, 10, 1, 2}, {4, 10, 2, 2}, {6, 10, 3, 4}}));
    EXPECT_EQ(ML::SliceGenericIteration(3, 4), (Slices{{0, 3, 0, 1}, {1, 3, 1, 1}, {2, 3, 2, 1}}));
    EXPECT_EQ(ML::SliceGenericIteration(4, 4), (Slices{{0, 4, 0, 1}, {1, 4, 1, 1}, {2, 4, 2, 1}, {3, 4, 3, 1}}));
}

// Records calls that may arrive from several threads at once. The mutex guards the vector, since
// concurrent push_back calls would corrupt it.
struct GenericLog
{
    std::mutex mutex;
    std::vector<std::array<int32_t, 3>> calls; // thread index, index, count
    // Set before an iteration starts and only read during it. At INT32_MAX no index used here
    // fails.
    std::atomic<int32_t> failFromIndex{INT32_MAX};

    static KX_Err Call(void* inRefcon, int32_t inThread, int32_t inIndex, int32_t inCount)
    {
        auto& self = *static_cast<GenericLog*>(inRefcon);
        {
            std::lock_guard lock(self.mutex);
            self.calls.push_back({inThread, inIndex, inCount});
        }
        // Each index fails with its own code, so the answer tells which slice it came from.
        return inIndex >= self.failFromIndex ? 1000 + inIndex : KX_Err_NONE;
    }
};

TEST(IterateGeneric, RunsEveryIterationOnceAcrossThreads)
{
    const int32_t processors = ML::GetCPUCount();
    GenericLog perProcessor;
    ASSERT_EQ(ML::FX40CB_iterate_generic(KX_ITERATE_ONCE_PER_PROCESSOR, &perProcessor, &GenericLog::Call), KX_Err_NONE);
    std::set<std::array<int32_t, 3>> seen(perProcessor.calls.begin(), perProcessor.calls.end());
    std::set<std::array<int32_t, 3>> expected;
    // One call per processor is expected, with the thread index equal to the iteration index and
    // the processor count passed as the total.
    for (int32_t t = 0; t < processors; ++t)
        expected.insert({t, t, processors});
    EXPECT_EQ(seen, expected);

    GenericLog many;
    ASSERT_EQ(ML::FX40CB_iterate_generic(1000, &many, &GenericLog::Call), KX_Err_NONE);
    std::set<int32_t> indexes;
    // The log is read without the mutex, which relies on the iteration returning only after its
    // slices have finished.
    for (const auto& call : many.calls)
    {
        EXPECT_TRUE(indexes.insert(call[1]).second) << "index " << call[1] << " twice";
        EXPECT_EQ(call[2], 1000);
    }
    EXPECT_EQ(indexes.size(), 1000u);

    // Zero and negative counts other than the once-per-processor value succeed without a single
    // call.
    for (int32_t count : {0, -2, -100})
    {
        GenericLog none;
        EXPECT_EQ(ML::FX40CB_iterate_generic(count, &none, &GenericLog::Call), KX_Err_NONE);
        EXPECT_TRUE(none.calls.empty()) << count;
    }
    EXPECT_EQ(ML::FX40CB_iterate_generic(10, nullptr, nullptr), KX_Err_BAD_ARGUMENT);
}

TEST(IterateGeneric, AnswersTheErrorOfTheLowestSliceThatFailed)
{
    GenericLog single;
    single.failFromIndex = 0;
    EXPECT_EQ(ML::FX40CB_iterate_generic(1, &single, &GenericLog::Call), 1000) << "one call gives its own result";

    // Every slice fails from its first iteration; whichever finishes first, slice 0's error is the answer.
    GenericLog all;
    all.failFromIndex = 0;
    // Slices may fail in any order in time, but the answer is chosen by slice position: index 0
    // belongs to slice 0 and gives 1000 + 0.
    EXPECT_EQ(ML::FX40CB_iterate_generic(64, &all, &GenericLog::Call), 1000);

    // Only the last iteration fails: the last slice's error is reported, not lost.
    GenericLog last;
    last.failFromIndex = 63;
    // Index 63 is the last of 64 and so lies in the last slice for any processor count. Its code
    // 1063 must win over the success of the slices before it.
    EXPECT_EQ(ML::FX40CB_iterate_generic(64, &last, &GenericLog::Call), 1063);
}

// The sanitizers' checks are off here, so that the fault itself happens.
__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) KX_Err Faults(void*, int32_t, int32_t inIndex,
                                                                                       int32_t)
{
    // The volatile pointer keeps the compiler from knowing that it is null, and the volatile store
    // keeps the write from being dropped. Without them the undefined write could be optimised away
    // and no fault would occur.
    int* volatile target = nullptr;
    if (inIndex == 0)
        *static_cast<volatile int*>(target) = inIndex;
    return KX_Err_NONE;
}

TEST(IterateGeneric, AFaultInASliceIsCaughtAndAnswered)
{
    // Only index 0 faults, yet the whole call answers KX_Err_GENERIC. The second call shows that a
    // single iteration is guarded in the same way.
    EXPECT_EQ(ML::FX40CB_iterate_generic(8, nullptr, &Faults), KX_Err_GENERIC);
    EXPECT_EQ(ML::FX40CB_iterate_generic(1, nullptr, &Faults), KX_Err_GENERIC);
}

} // namespace
} // namespace PixelTest
