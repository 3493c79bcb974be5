// The world transform through its callback against OpenCV's affine warp of the same 1080p frame, one thread,
// random alpha: best quality, copy mode, 17 degrees and a scale of 1.1 about the centre. The warp interpolates
// each channel alone; ours weights the colours by alpha, which is more work.

#include "API/Inc/Plugin/EffectSampling.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/WorldTransform.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr double kDegrees = 17.0;
constexpr double kScale = 1.1;

std::vector<KX_Pixel> RandomPixels(uint32_t inSeed)
{
    std::mt19937 random(inSeed);
    std::vector<KX_Pixel> pixels(size_t(kWidth) * kHeight);
    for (KX_Pixel& pixel : pixels)
    {
        const uint32_t bits = random();
        pixel = KX_Pixel{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
    }
    return pixels;
}

// Source to destination: scale and turn about the centre. Rows are the images of the x and y unit vectors.
struct Turn
{
    double c = kScale * std::cos(kDegrees * std::numbers::pi / 180.0);
    double s = kScale * std::sin(kDegrees * std::numbers::pi / 180.0);
    double cx = kWidth / 2.0;
    double cy = kHeight / 2.0;

    KX_FloatMatrix3 Matrix() const
    {
        return KX_FloatMatrix3{{{c, s, 0}, {-s, c, 0}, {cx - c * cx + s * cy, cy - s * cx - c * cy, 1}}};
    }
    cv::Mat Affine() const
    {
        return (cv::Mat_<double>(2, 3) << c, -s, cx - c * cx + s * cy, s, c, cy - s * cx - c * cy);
    }
};

void TransformOurs(benchmark::State& state)
{
    ML::InitFX40Tables();
    std::vector<KX_Pixel> sourcePixels = RandomPixels(1);
    std::vector<KX_Pixel> destinationPixels(sourcePixels.size());
    KX_LayerDef source{}, destination{};
    for (auto [world, pixels] : {std::pair{&source, &sourcePixels}, std::pair{&destination, &destinationPixels}})
    {
        world->data = pixels->data();
        world->rowbytes = kWidth * int32_t(sizeof(KX_Pixel));
        world->width = kWidth;
        world->height = kHeight;
    }
    const KX_TransferSettings settings{KX_Xfer_COPY, 0, 255, 0, {}};
    const KX_FloatMatrix3 matrix = Turn().Matrix();
    const KX_Rect rect{0, 0, kWidth, kHeight};
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ML::FX40CB_transform_world(nullptr, 1, KX_CallbackMode_STRAIGHT_ALPHA, 0, &source,
                                                            &settings, nullptr, &matrix, 1, 1, &rect, &destination));
        benchmark::ClobberMemory();
    }
}

void TransformBaseline(benchmark::State& state)
{
    cv::setNumThreads(1);
    std::vector<KX_Pixel> sourcePixels = RandomPixels(1);
    const cv::Mat source(kHeight, kWidth, CV_8UC4, sourcePixels.data());
    cv::Mat destination(kHeight, kWidth, CV_8UC4);
    const cv::Mat affine = Turn().Affine();
    for (auto _ : state)
    {
        cv::warpAffine(source, destination, affine, destination.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(TransformOurs)->Name("pixels.transform/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TransformBaseline)->Name("pixels.transform/baseline")->Unit(benchmark::kMillisecond);
