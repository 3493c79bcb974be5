// The blend, premultiply and convolve callbacks against OpenCV's kernels for the same work, at 1080p on one
// thread, over pixels of random alpha.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "API/Inc/Plugin/EffectWorld.h"
#include "Src/FXSupport/Pixels/BlendCallbacks.h"
#include "Src/FXSupport/Pixels/ConvolveCallback.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/PremultiplyCallbacks.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <random>

namespace {

// Times blending, premultiplying and convolving 1080p pictures, each through a callback and
// through an OpenCV function. Both sides of a pair build their input with RandomPicture from the
// same seeds, and WorldOver lets the callbacks work directly on the memory of the OpenCV matrices.
// SingleThreaded runs first in each benchmark, before any callback and outside the timed loop.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// A 16.16 fixed-point value where 65536 stands for one: 0x5A3C is 23100, and 23100 / 65536 is
// about 0.3525.
constexpr KX_Fixed kRatio = 0x5A3C; // about 0.35
constexpr int32_t kKernelSize = 3;
constexpr int32_t kKernel[kKernelSize * kKernelSize] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
// Has to equal the sum of kKernel, because ConvolveBaseline divides by it; change the two
// together.
constexpr int32_t kKernelSum = 16;

// A 1080p picture of random pixels, premultiplied so that no colour exceeds its alpha.
cv::Mat RandomPicture(uint32_t inSeed)
{
    cv::Mat picture(kHeight, kWidth, CV_8UC4);
    std::mt19937 random(inSeed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            cv::Vec4b& p = picture.at<cv::Vec4b>(y, x);
            // Byte 0 is the alpha and limits the other three: with alpha 100 the colours fall in 0
            // to 100, and with alpha 0 they are all 0.
            p[0] = uint8_t(byte(random));
            for (int c = 1; c < 4; ++c)
                p[c] = uint8_t(std::uniform_int_distribution<int>(0, p[0])(random));
        }
    return picture;
}

// Copies no pixels: the world points into the matrix, which must outlive it and must not be
// reallocated meanwhile. The row length comes from the matrix's step in bytes, so padded rows
// would work too.
KX_LayerDef WorldOver(cv::Mat& inPicture)
{
    KX_LayerDef world{};
    world.data = reinterpret_cast<KX_Pixel*>(inPicture.data);
    world.rowbytes = int32_t(inPicture.step[0]);
    world.width = inPicture.cols;
    world.height = inPicture.rows;
    return world;
}

void SingleThreaded()
{
    // Zero makes OpenCV run its functions sequentially, without its worker threads.
    cv::setNumThreads(0);
    ML::InitFX40Tables();
}

void BlendOurs(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat first = RandomPicture(1);
    cv::Mat second = RandomPicture(2);
    cv::Mat out(kHeight, kWidth, CV_8UC4);
    KX_LayerDef a = WorldOver(first);
    KX_LayerDef b = WorldOver(second);
    KX_LayerDef d = WorldOver(out);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ML::FX40CB_blend_premul(nullptr, &a, &b, kRatio, &d));
        benchmark::ClobberMemory();
    }
}

void BlendBaseline(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat first = RandomPicture(1);
    cv::Mat second = RandomPicture(2);
    cv::Mat out(kHeight, kWidth, CV_8UC4);
    // Turns the fixed-point ratio into the floating-point weight OpenCV takes, giving about 0.6475
    // for the first picture and 0.3525 for the second.
    const double ratio = double(kRatio) / 65536.0;
    for (auto _ : state)
    {
        cv::addWeighted(first, 1.0 - ratio, second, ratio, 0.0, out);
        benchmark::ClobberMemory();
    }
}

void PremultiplyOurs(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat picture = RandomPicture(3);
    KX_LayerDef world = WorldOver(picture);
    for (auto _ : state)
    {
        // In place, as the callback works; the kernel takes the same time whatever the pixels became.
        benchmark::DoNotOptimize(ML::FX40CB_premultiply(nullptr, 1, &world));
        benchmark::ClobberMemory();
    }
}

void PremultiplyBaseline(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat picture = RandomPicture(3);
    for (auto _ : state)
    {
        // The picture is not restored between iterations, so from the second one on the input has
        // already been multiplied, as in PremultiplyOurs.
        cv::cvtColor(picture, picture, cv::COLOR_RGBA2mRGBA);
        benchmark::ClobberMemory();
    }
}

void ConvolveOurs(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat picture = RandomPicture(4);
    cv::Mat out(kHeight, kWidth, CV_8UC4);
    KX_LayerDef source = WorldOver(picture);
    KX_LayerDef dest = WorldOver(out);
    for (auto _ : state)
    {
        // The same integer kernel is passed four times, unscaled; the flag asks for the division
        // by its sum that ConvolveBaseline builds into its weights.
        benchmark::DoNotOptimize(ML::FX40CB_convolve(nullptr, &source, nullptr, ML::kKXConvolve_NormaliseBySum,
                                                     kKernelSize, kKernel, kKernel, kKernel, kKernel, &dest));
        benchmark::ClobberMemory();
    }
}

void ConvolveBaseline(benchmark::State& state)
{
    SingleThreaded();
    cv::Mat picture = RandomPicture(4);
    cv::Mat out(kHeight, kWidth, CV_8UC4);
    // The weights are scaled to add up to 1, or bright areas would saturate at 255. Entry 5, for
    // example, lands in row 1, column 2 as 2 / 16 = 0.125.
    cv::Mat kernel(kKernelSize, kKernelSize, CV_32F);
    for (int i = 0; i < kKernelSize * kKernelSize; ++i)
        kernel.at<float>(i / kKernelSize, i % kKernelSize) = float(kKernel[i]) / kKernelSum;
    for (auto _ : state)
    {
        // Depth -1 keeps 8-bit output, the (-1, -1) anchor centres the kernel, and pixels beyond
        // the frame count as 0. filter2D does not flip its kernel, which makes no difference for
        // this symmetric one.
        cv::filter2D(picture, out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BlendOurs)->Name("pixels.blend/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BlendBaseline)->Name("pixels.blend/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(PremultiplyOurs)->Name("pixels.premultiply/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PremultiplyBaseline)->Name("pixels.premultiply/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ConvolveOurs)->Name("pixels.convolve/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(ConvolveBaseline)->Name("pixels.convolve/baseline")->Unit(benchmark::kMillisecond);
