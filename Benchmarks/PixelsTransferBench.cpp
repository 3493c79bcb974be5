// Transfer modes through the transfer_rect callback against pixman's compositing of the same 1080p frame, one
// thread, random alpha. Pixman works on premultiplied pixels; our modes blend straight ones, which is more work.

#include "API/Inc/Plugin/EffectTransfer.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/TransferModes.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <vector>

namespace {

// Times four blend modes (over, multiply, overlay and hue), each as an "ours" and a "baseline"
// benchmark whose names share a prefix. Both sides draw their frames from the same generator
// seeds, so they start from the same colours and alphas, differing only in byte layout and
// premultiplication. Frames, tables and image handles are made before the timed loop, which holds
// nothing but the blend call and its compiler barriers. The destination is not refilled between
// iterations, so each pass blends onto what the last one left.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Random colours and alpha; pixman's copy is premultiplied, as its formats are.
std::vector<uint32_t> RandomPixels(uint32_t inSeed, bool inPremultiplied)
{
    // The fixed seed makes every run repeatable; one 32-bit draw supplies all four bytes of a
    // pixel.
    std::mt19937 random(inSeed);
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (uint32_t& pixel : pixels)
    {
        const uint32_t bits = random();
        const uint32_t alpha = bits & 0xFF;
        uint32_t channels[3] = {(bits >> 8) & 0xFF, (bits >> 16) & 0xFF, bits >> 24};
        // Integer division rounds down, so no channel can exceed its alpha, as premultiplied
        // pixels require: a channel of 200 with alpha 128 becomes 25600 / 255 = 100.
        if (inPremultiplied)
            for (uint32_t& c : channels)
                c = c * alpha / 255;
        // Ours: alpha in the first byte; pixman's a8r8g8b8: alpha in the top byte of the word.
        pixel = inPremultiplied ? (alpha << 24 | channels[0] << 16 | channels[1] << 8 | channels[2])
                                : (alpha | channels[0] << 8 | channels[1] << 16 | channels[2] << 24);
    }
    return pixels;
}

// The two worlds point into the vectors of the same object, so the vectors must not be resized
// while the worlds are in use, and a plain copy would still point at the first object's pixels.
struct OurFrames
{
    std::vector<uint32_t> sourcePixels = RandomPixels(1, false);
    std::vector<uint32_t> destinationPixels = RandomPixels(2, false);
    KX_LayerDef source{};
    KX_LayerDef destination{};

    OurFrames()
    {
        ML::InitFX40Tables();
        for (auto [world, pixels] : {std::pair{&source, &sourcePixels}, std::pair{&destination, &destinationPixels}})
        {
            world->data = reinterpret_cast<KX_Pixel*>(pixels->data());
            // Rows are packed without padding: 1920 * 4 = 7680 bytes, which the baseline's stride
            // matches.
            world->rowbytes = kWidth * int32_t(sizeof(uint32_t));
            world->width = kWidth;
            world->height = kHeight;
        }
    }
};

void Ours(benchmark::State& state, int32_t inMode)
{
    OurFrames frames;
    const KX_Rect rect{0, 0, kWidth, kHeight};
    const KX_TransferSettings settings{inMode, 1, 255, 0, {}};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ML::FX40CB_transfer_rect(nullptr, 1, 0, 0, &rect, &frames.source, &settings, nullptr,
                                                          0, 0, &frames.destination));
        benchmark::ClobberMemory();
    }
}

void Baseline(benchmark::State& state, pixman_op_t inOp)
{
    std::vector<uint32_t> sourcePixels = RandomPixels(1, true);
    std::vector<uint32_t> destinationPixels = RandomPixels(2, true);
    const int stride = kWidth * int(sizeof(uint32_t));
    // Pixman uses the vector's memory in place and does not own it, so the vectors must outlive
    // both images.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, sourcePixels.data(), stride);
    pixman_image_t* destination =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, destinationPixels.data(), stride);
    for (auto _ : state)
    {
        pixman_image_composite32(inOp, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
}

} // namespace

BENCHMARK_CAPTURE(Ours, over, KX_Xfer_OVER)->Name("pixels.over/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, over, PIXMAN_OP_OVER)->Name("pixels.over/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, multiply, KX_Xfer_MULTIPLY)->Name("pixels.multiply/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, multiply, PIXMAN_OP_MULTIPLY)
    ->Name("pixels.multiply/baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, overlay, KX_Xfer_OVERLAY)->Name("pixels.overlay/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, overlay, PIXMAN_OP_OVERLAY)->Name("pixels.overlay/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, hue, KX_Xfer_HUE)->Name("pixels.hue/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Baseline, hue, PIXMAN_OP_HSL_HUE)->Name("pixels.hue/baseline")->Unit(benchmark::kMillisecond);
