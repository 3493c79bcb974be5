// The iterate callback against a plain loop that calls the same pixel function over the same worlds.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Src/FXSupport/Pixels/IterateCallbacks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// What a plug-in's function does at the least: read its input and write its output.
__attribute__((noinline)) KX_Err InvertPixel(void*, int32_t, int32_t, KX_Pixel* inPixel, KX_Pixel* outPixel)
{
    *outPixel = KX_Pixel{inPixel->alpha, uint8_t(255 - inPixel->red), uint8_t(255 - inPixel->green),
                         uint8_t(255 - inPixel->blue)};
    return KX_Err_NONE;
}

struct Worlds
{
    std::vector<KX_Pixel> sourcePixels = std::vector<KX_Pixel>(size_t(kWidth) * kHeight, KX_Pixel{255, 1, 2, 3});
    std::vector<KX_Pixel> destinationPixels = std::vector<KX_Pixel>(size_t(kWidth) * kHeight);
    KX_LayerDef source{};
    KX_LayerDef destination{};

    Worlds()
    {
        for (auto [world, pixels] : {std::pair{&source, &sourcePixels}, std::pair{&destination, &destinationPixels}})
        {
            world->data = pixels->data();
            world->rowbytes = kWidth * int32_t(sizeof(KX_Pixel));
            world->width = kWidth;
            world->height = kHeight;
        }
    }
};

// Read through a volatile, so that neither loop can see which function it calls.
KX_PixelFunction volatile sFunction = &InvertPixel;

void IterateOurs(benchmark::State& state)
{
    Worlds worlds;
    const KX_PixelFunction function = sFunction;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(
            ML::FX40CB_iterate(nullptr, 0, 0, &worlds.source, nullptr, nullptr, function, &worlds.destination));
        benchmark::ClobberMemory();
    }
}

void IterateBaseline(benchmark::State& state)
{
    Worlds worlds;
    const KX_PixelFunction function = sFunction;
    for (auto _ : state)
    {
        for (int32_t y = 0; y < kHeight; ++y)
        {
            KX_Pixel* in = worlds.sourcePixels.data() + size_t(y) * kWidth;
            KX_Pixel* out = worlds.destinationPixels.data() + size_t(y) * kWidth;
            for (int32_t x = 0; x < kWidth; ++x)
                if (function(nullptr, x, y, in + x, out + x) != KX_Err_NONE)
                    break;
        }
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(IterateOurs)->Name("pixels.iterate/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(IterateBaseline)->Name("pixels.iterate/baseline")->Unit(benchmark::kMillisecond);
