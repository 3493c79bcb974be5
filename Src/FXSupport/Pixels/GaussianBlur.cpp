#include "Src/FXSupport/Pixels/GaussianBlur.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Src/FXSupport/Pixels/BlurKernels.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace ML {

namespace {

using zumcore::utility::FloatToInt;

// A draft blur reaches further for the same radius, so that it switches to the cheaper box blur sooner.
constexpr double kDraftReach = 1.4;
constexpr double kBestReach = 1.0;
// Radius over this is a box width: up to one box pixel the Gaussian engine is both exact and cheap.
constexpr double kRadiusPerBoxPixel = 2.71;
constexpr double kLargestEngineBox = 1.0;
// Three box passes come close to a Gaussian; a draft makes do with one.
constexpr int32_t kBestBoxPasses = 3;
constexpr int32_t kDraftBoxPasses = 1;

constexpr int kChannels = 4;
constexpr int kChannelValues = 256;
constexpr uint8_t kFullChannel = 255;
constexpr int32_t kCentreWeight = 255;
// Columns blurred together: the strip of all rows stays in the cache.
constexpr int32_t kStripPixels = 64;
// Integers below this are exact in single precision.
constexpr uint64_t kLargestExactSum = uint64_t{1} << 24;

constexpr int32_t kPremultiply = 1;
constexpr int32_t kUnpremultiply = 0;

constexpr char kNoKernel[] = "Couldn't allocate Gaussian kernel";
constexpr char kNoTable[] = "Couldn't allocate Gaussian lookup table";
constexpr char kNoScanline[] = "Couldn't allocate scratch scanline";

// Radii the blurs take: -1 and below would make the profile's divisor vanish or turn negative, and a radius
// beyond 16 bits cannot be counted in pixels.
bool IsBlurRadius(double inRadius)
{
    return inRadius > -1.0 && inRadius <= kMaxBlurRadius;
}

bool HasPixels(const KX_LayerDef& inWorld)
{
    return inWorld.width >= 0 && inWorld.height >= 0 && (inWorld.data || inWorld.width == 0 || inWorld.height == 0);
}

uint8_t* Row(const KX_LayerDef& inWorld, int32_t inRow)
{
    return reinterpret_cast<uint8_t*>(inWorld.data) + ptrdiff_t(inWorld.rowbytes) * inRow;
}

bool SamePixels(const KX_LayerDef& inA, const KX_LayerDef& inB)
{
    return inA.data == inB.data && inA.rowbytes == inB.rowbytes && inA.width == inB.width && inA.height == inB.height;
}

template <class T>
bool Allocate(std::vector<T>& outBuffer, size_t inCount)
{
    try
    {
        outBuffer.assign(inCount, T{});
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// The host reports the message as the call's error text.
KX_Err OutOfMemory(KX_OutData* outData, const char* inMessage)
{
    if (outData)
    {
        // Each message is far shorter than the record's room for one.
        std::memcpy(outData->return_msg, inMessage, std::strlen(inMessage) + 1);
        outData->out_flags |= KX_OutFlag_MESSAGE_IS_ERROR;
    }
    return KX_Err_OUT_OF_MEMORY;
}

// Half of a Gaussian kernel as rows of products, so that each tap is a look-up instead of a multiplication.
class GaussianTaps
{
public:
    /// The message for the caller when a part of the table cannot be allocated, else null.
    const char* Build(double inRadius, int32_t inReach)
    {
        mReach = inReach;
        if (!Allocate(mWeights, size_t(inReach) + 1))
            return kNoKernel;
        if (!Allocate(mProducts, size_t(inReach + 1) * kChannelValues))
            return kNoTable;
        mKernelSum = 0;
        for (int32_t k = 0; k <= inReach; ++k)
        {
            const int32_t weight =
                k == 0 ? kCentreWeight : FloatToInt<int32_t>(KXp_GaussianValue(k / (inRadius + 1.0)) * 255.0);
            mWeights[size_t(k)] = weight;
            mKernelSum += uint64_t(weight) * (k == 0 ? 1 : 2);
            uint16_t* products = &mProducts[size_t(k) * kChannelValues];
            for (int v = 0; v < kChannelValues; ++v)
                products[v] = uint16_t(v * weight);
        }
        return nullptr;
    }

    int32_t Reach() const { return mReach; }
    uint64_t KernelSum() const { return mKernelSum; }
    const uint16_t* Products(int32_t inTap) const { return &mProducts[size_t(inTap) * kChannelValues]; }
    const int32_t* Weights() const { return mWeights.data(); }
    /// Whether every sum of a full kernel is exact in single precision, as the vector kernel needs.
    bool FitsVectors() const { return mKernelSum * kFullChannel < kLargestExactSum; }

private:
    int32_t mReach = 0;
    uint64_t mKernelSum = 0;
    std::vector<int32_t> mWeights;
    std::vector<uint16_t> mProducts;
};

// One pixel of a line: the neighbours the line has, and at the edges, with the flag, a divisor of only the
// weights taken.
KX_Pixel BlurPixel(const GaussianTaps& inTaps, uint32_t inFlags, const KX_Pixel* inLine, int32_t inCount, int32_t inX)
{
    uint64_t sums[kChannels];
    const uint16_t* centre = inTaps.Products(0);
    const uint8_t* pixel = &inLine[inX].alpha;
    for (int c = 0; c < kChannels; ++c)
        sums[c] = centre[pixel[c]];
    uint64_t weight = centre[kFullChannel];
    for (int32_t k = 1; k <= inTaps.Reach(); ++k)
    {
        const uint16_t* products = inTaps.Products(k);
        for (const int32_t at : {inX + k, inX - k})
        {
            if (at < 0 || at >= inCount)
                continue;
            const uint8_t* neighbour = &inLine[at].alpha;
            for (int c = 0; c < kChannels; ++c)
                sums[c] += products[neighbour[c]];
            weight += products[kFullChannel];
        }
    }
    const uint64_t divisor = (inFlags & KX_FastBlur_EDGE_NORMALIZE) ? weight / kFullChannel : inTaps.KernelSum();
    KX_Pixel result = inLine[inX];
    uint8_t* channels = &result.alpha;
    for (int c = 0; c < kChannels; ++c)
        if (inFlags & (KX_FastBlur_ALPHA << c))
            channels[c] = uint8_t(sums[c] / divisor);
    return result;
}

// Blurs one line of inCount pixels read from inLine (an unblurred copy) into outLine. Where every tap lies inside
// the line the weights taken are the whole kernel, so there the vector kernel divides by the kernel sum.
void BlurLine(const GaussianTaps& inTaps, uint32_t inFlags, const KX_Pixel* inLine, int32_t inCount, KX_Pixel* outLine)
{
    const int32_t reach = inTaps.Reach();
    int32_t scalarFrom = 0;
    if (inCount > 2 * reach && inTaps.FitsVectors())
    {
        const auto* in = reinterpret_cast<const uint8_t*>(inLine);
        const size_t first = size_t(reach) * sizeof(KX_Pixel);
        const size_t done =
            BlurLineInterior(in, reinterpret_cast<uint8_t*>(outLine), first, size_t(inCount - reach) * sizeof(KX_Pixel),
                             inTaps.Weights(), reach, uint32_t(inTaps.KernelSum()), inFlags & KX_FastBlur_ALL_CHANNELS);
        for (int32_t x = 0; x < reach; ++x)
            outLine[x] = BlurPixel(inTaps, inFlags, inLine, inCount, x);
        scalarFrom = reach + int32_t(done / sizeof(KX_Pixel));
    }
    for (int32_t x = scalarFrom; x < inCount; ++x)
        outLine[x] = BlurPixel(inTaps, inFlags, inLine, inCount, x);
}

KX_Err ReportProgress(const KX_InData& inData, int32_t inCurrent, int32_t inTotal)
{
    return inData.interact.progress ? inData.interact.progress(inData.effect_ref, inCurrent, inTotal) : KX_Err_NONE;
}

KX_Err BlurRows(const KX_InData& inData, const GaussianTaps& inTaps, uint32_t inFlags, KX_BlurProgress& ioProgress,
                std::vector<KX_Pixel>& ioScratch, const KX_LayerDef& ioWorld)
{
    for (int32_t y = 0; y < ioWorld.height; ++y)
    {
        auto* row = reinterpret_cast<KX_Pixel*>(Row(ioWorld, y));
        std::memcpy(ioScratch.data(), row, size_t(ioWorld.width) * sizeof(KX_Pixel));
        BlurLine(inTaps, inFlags, ioScratch.data(), ioWorld.width, row);
        if (const KX_Err stopped = ReportProgress(inData, ioProgress.base + 1 + y, ioProgress.total))
            return stopped;
    }
    ioProgress.base += ioWorld.height;
    return KX_Err_NONE;
}

// The taps of one row of a pass across rows: the rows the world has around it, their weights and divisor.
struct RowTaps
{
    std::vector<const uint8_t*> mRows;
    std::vector<int32_t> mWeights;
    uint32_t mDivisor = 1;
};

void GatherRowTaps(const GaussianTaps& inTaps, uint32_t inFlags, const uint8_t* inBlock, size_t inBlockRowBytes,
                   int32_t inHeight, int32_t inRow, RowTaps& outTaps)
{
    outTaps.mRows.clear();
    outTaps.mWeights.clear();
    uint32_t taken = 0;
    for (int32_t k = -inTaps.Reach(); k <= inTaps.Reach(); ++k)
    {
        const int32_t row = inRow + k;
        if (row < 0 || row >= inHeight)
            continue;
        const int32_t weight = inTaps.Weights()[std::abs(k)];
        outTaps.mRows.push_back(inBlock + inBlockRowBytes * size_t(row));
        outTaps.mWeights.push_back(weight);
        taken += uint32_t(weight);
    }
    outTaps.mDivisor = (inFlags & KX_FastBlur_EDGE_NORMALIZE) ? taken : uint32_t(inTaps.KernelSum());
}

// Blurs the columns a strip at a time: the strip's unblurred rows are gathered into ioBlock and each row of the
// world is then a weighted sum of whole rows of the block, which runs along memory instead of down it. Progress is
// reported for each column of a strip once the strip is done.
KX_Err BlurColumns(const KX_InData& inData, const GaussianTaps& inTaps, uint32_t inFlags,
                   const KX_BlurProgress& inProgress, std::vector<KX_Pixel>& ioBlock, RowTaps& ioTaps,
                   const KX_LayerDef& ioWorld)
{
    const uint32_t channels = inFlags & KX_FastBlur_ALL_CHANNELS;
    auto* block = reinterpret_cast<uint8_t*>(ioBlock.data());
    for (int32_t left = 0; left < ioWorld.width; left += kStripPixels)
    {
        const int32_t strip = std::min(kStripPixels, ioWorld.width - left);
        const size_t stripBytes = size_t(strip) * sizeof(KX_Pixel);
        const ptrdiff_t offset = ptrdiff_t(left) * ptrdiff_t(sizeof(KX_Pixel));
        for (int32_t y = 0; y < ioWorld.height; ++y)
            std::memcpy(block + stripBytes * size_t(y), Row(ioWorld, y) + offset, stripBytes);
        for (int32_t y = 0; y < ioWorld.height; ++y)
        {
            GatherRowTaps(inTaps, inFlags, block, stripBytes, ioWorld.height, y, ioTaps);
            const uint8_t* centre = block + stripBytes * size_t(y);
            uint8_t* out = Row(ioWorld, y) + offset;
            const size_t count = ioTaps.mRows.size();
            size_t i = inTaps.FitsVectors() ? BlurAcrossRows(ioTaps.mRows.data(), ioTaps.mWeights.data(), count, centre,
                                                             out, stripBytes, ioTaps.mDivisor, channels)
                                            : 0;
            for (; i < stripBytes; ++i)
            {
                if (!(channels & (1u << (i % kChannels))))
                {
                    out[i] = centre[i];
                    continue;
                }
                uint64_t sum = 0;
                for (size_t j = 0; j < count; ++j)
                    sum += uint64_t(ioTaps.mWeights[j]) * ioTaps.mRows[j][i];
                out[i] = uint8_t(sum / ioTaps.mDivisor);
            }
        }
        for (int32_t x = left; x < left + strip; ++x)
            if (const KX_Err stopped = ReportProgress(inData, inProgress.base + 1 + x, inProgress.total))
                return stopped;
    }
    return KX_Err_NONE;
}

KX_Err CopyWorld(const KX_InData& inData, KX_LayerDef& inSource, KX_LayerDef& outDestination)
{
    // A world copied onto itself stays as it is.
    if (SamePixels(inSource, outDestination))
        return KX_Err_NONE;
    if (!inData.utils || !inData.utils->copy)
        return KX_Err_NOT_IMPLEMENTED;
    return inData.utils->copy(inData.effect_ref, &inSource, &outDestination, nullptr, nullptr);
}

KX_Err RunGaussianEngine(KX_InData& inData, KX_OutData* outData, KX_LayerDef& inSource, KX_BlurProgress& ioProgress,
                         double inRadius, uint32_t inFlags, KX_LayerDef& ioDestination)
{
    if (!IsBlurRadius(inRadius))
        return KX_Err_BAD_ARGUMENT;
    if (!HasPixels(inSource) || !HasPixels(ioDestination))
        return KX_Err_BAD_ARGUMENT;
    const int32_t reach = std::max(0, FloatToInt<int32_t>(std::ceil(inRadius)));
    GaussianTaps taps;
    if (const char* failure = taps.Build(inRadius, reach))
        return OutOfMemory(outData, failure);
    if (const KX_Err copied = CopyWorld(inData, inSource, ioDestination))
        return copied;
    if (ioDestination.width == 0 || ioDestination.height == 0)
        return KX_Err_NONE;
    // One row for the pass along rows, one strip of columns for the pass across them.
    std::vector<KX_Pixel> scratch;
    const size_t stripPixels = size_t(std::min(ioDestination.width, kStripPixels)) * size_t(ioDestination.height);
    RowTaps rowTaps;
    if (!Allocate(scratch, std::max(size_t(ioDestination.width), stripPixels)) ||
        !Allocate(rowTaps.mRows, 2 * size_t(reach) + 1) || !Allocate(rowTaps.mWeights, 2 * size_t(reach) + 1))
        return OutOfMemory(outData, kNoScanline);
    if (inFlags & KX_FastBlur_HORIZONTAL)
    {
        if (const KX_Err result = BlurRows(inData, taps, inFlags, ioProgress, scratch, ioDestination))
            return result;
    }
    if (inFlags & KX_FastBlur_VERTICAL)
        return BlurColumns(inData, taps, inFlags, ioProgress, scratch, rowTaps, ioDestination);
    return KX_Err_NONE;
}

KX_Err ImageRendererResult(int32_t inResult)
{
    if (inResult == kIRResult_Ok)
        return KX_Err_NONE;
    return inResult == kIRResult_OutOfMemory ? KX_Err_OUT_OF_MEMORY : KX_Err_BAD_ARGUMENT;
}

KX_Err BoxBlur(int32_t inPasses, double inBox, uint32_t inFlags, KX_LayerDef& ioWorld)
{
    if (!HasPixels(ioWorld))
        return KX_Err_BAD_ARGUMENT;
    const IR_BlurRadii radii{inBox, inBox};
    if (inFlags & KX_FastBlur_VERTICAL)
    {
        const int32_t result =
            IR_BoxBlur(inPasses, radii, 0, nullptr, ioWorld.data, ioWorld.rowbytes, ioWorld.width, ioWorld.height);
        if (result != kIRResult_Ok)
            return ImageRendererResult(result);
    }
    if (inFlags & KX_FastBlur_HORIZONTAL)
        return ImageRendererResult(IR_BoxBlur(inPasses, radii, kIRBoxBlur_Horizontal, nullptr, ioWorld.data,
                                              ioWorld.rowbytes, ioWorld.width, ioWorld.height));
    return KX_Err_NONE;
}

KX_Err FastBlurPremultiplied(KX_InData& inData, KX_OutData* outData, double inRadius, KX_BlurProgress* ioProgress,
                             uint32_t inFlags, KX_LayerDef& ioWorld)
{
    if (!IsBlurRadius(inRadius))
        return KX_Err_BAD_ARGUMENT;
    const bool draft = inData.quality == KX_Quality_DRAFT;
    const double box = (draft ? kDraftReach : kBestReach) * inRadius / kRadiusPerBoxPixel;
    if (box <= kLargestEngineBox)
    {
        KX_BlurProgress unreported{};
        return RunGaussianEngine(inData, outData, ioWorld, ioProgress ? *ioProgress : unreported, inRadius,
                                 inFlags | KX_FastBlur_EDGE_NORMALIZE, ioWorld);
    }
    return BoxBlur(draft ? kDraftBoxPasses : kBestBoxPasses, box, inFlags, ioWorld);
}

} // namespace

KX_Err FX40CB_fast_blur_premul(KX_InData* inData, KX_OutData* outData, double inRadius, KX_BlurProgress* ioProgress,
                               uint32_t inFlags, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_fast_blur_premul", Required(inData, ioWorld),
                    [&] { return FastBlurPremultiplied(*inData, outData, inRadius, ioProgress, inFlags, *ioWorld); });
}

KX_Err FX40CB_fast_blur_straight(KX_InData* inData, KX_OutData* outData, double inRadius, KX_BlurProgress* ioProgress,
                                 uint32_t inFlags, KX_LayerDef* ioWorld)
{
    return HostCall("ML::FX40CB_fast_blur_straight", Required(inData, ioWorld), [&]() -> KX_Err {
        if (!IsBlurRadius(inRadius))
            return KX_Err_BAD_ARGUMENT;
        const KX_UtilCallbacks* utils = inData->utils;
        if (!utils || !utils->premultiply)
            return KX_Err_NOT_IMPLEMENTED;
        if (const KX_Err result = utils->premultiply(inData->effect_ref, kPremultiply, ioWorld))
            return result;
        const KX_Err blurred = FastBlurPremultiplied(*inData, outData, inRadius, ioProgress, inFlags, *ioWorld);
        // Even a blur that stopped hands the world back straight, as the plug-in keeps it.
        const KX_Err restored = utils->premultiply(inData->effect_ref, kUnpremultiply, ioWorld);
        return blurred != KX_Err_NONE ? blurred : restored;
    });
}

KX_Err FX40GaussianBlur(KX_InData* inData, KX_OutData* outData, KX_LayerDef* inSource, KX_BlurProgress* ioProgress,
                        double inRadius, uint32_t inFlags, KX_LayerDef* ioDestination)
{
    return HostCall("ML::FX40GaussianBlur", Required(inData, inSource, ioDestination), [&] {
        KX_BlurProgress unreported{};
        return RunGaussianEngine(*inData, outData, *inSource, ioProgress ? *ioProgress : unreported, inRadius, inFlags,
                                 *ioDestination);
    });
}

KX_Err FX40CB_gaussian_kernel(KX_ProgressInfo, double inRadius, uint32_t inFlags, double inMultiplier,
                              int32_t* outDiameter, int32_t* outKernel)
{
    return HostCall("ML::FX40CB_gaussian_kernel", Required(outDiameter, outKernel), [&]() -> KX_Err {
        if (!(inRadius >= 0.0 && inRadius <= kMaxBlurRadius))
            return KX_Err_BAD_ARGUMENT;
        const int32_t reach = FloatToInt<int32_t>(std::ceil(inRadius));
        const int32_t diameter = 2 * reach + 1;
        const int32_t rowReach = (inFlags & KX_KernelFlag_ONE_DIMENSIONAL) ? 0 : reach;
        double sum = 0.0;
        int32_t* entry = outKernel;
        for (int32_t j = -rowReach; j <= rowReach; ++j)
        {
            for (int32_t k = -reach; k <= reach; ++k)
            {
                const double distance = j == 0 ? std::abs(double(k)) : std::sqrt(double(k) * k + double(j) * j);
                double value = KXp_GaussianValue(distance / (inRadius + 1.0)) * 255.0;
                if (inMultiplier != 1.0)
                    value *= inMultiplier;
                *entry++ = std::clamp(FloatToInt<int32_t>(value + 0.5), 0, 255);
                sum += value;
            }
        }
        // A kernel that adds up to nothing has no scale to normalise to.
        if ((inFlags & KX_KernelFlag_NORMALIZE) && sum != 0.0)
        {
            const ptrdiff_t count = entry - outKernel;
            const double scale = 255.0 * double(count) / sum;
            for (int32_t* at = outKernel; at != entry; ++at)
                *at = FloatToInt<int32_t>(*at * scale);
        }
        *outDiameter = diameter;
        return KX_Err_NONE;
    });
}

} // namespace ML
