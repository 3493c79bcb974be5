/*
 * Samples a run of evenly spaced positions with the bilinear straight-alpha filter, several pixels
 * at a time. Blocks lying strictly inside the world are read with gathers; blocks that touch or
 * cross its edge, the end of the run and worlds unfit for gathers go pixel by pixel through
 * SampleBilinearStraight. The vector arithmetic has to follow that function step by step, or
 * pixels would change with the path taken. SampleBilinearStraightRow picks the kernel built for
 * the processor.
 */
#include "Src/FXSupport/Pixels/SamplingKernels.h"

#include "Src/FXSupport/Pixels/SamplingCallbacks.h"

#include <cstring>
#include <limits>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/SamplingKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ML::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Where a run of positions may be read with gathers: rows a whole number of pixels apart, and every pixel
// index within 32 bits.
bool GatherFriendly(const KX_LayerDef& inSource)
{
    // The largest whole pixel of a signed 16.16 position, 32767. Sizes up to it let (size - 1) <<
    // 16 below fit in 32 bits.
    constexpr int64_t kLargestPosition = std::numeric_limits<int32_t>::max() >> 16;
    // With a single column or row no position is strictly inside, so no block could use the
    // gathers. Row bytes must divide evenly because gather indices count whole pixels.
    if (!inSource.data || inSource.width < 2 || inSource.height < 2 || inSource.width > kLargestPosition ||
        inSource.height > kLargestPosition || inSource.rowbytes % int32_t(sizeof(KX_Pixel)) != 0)
        return false;
    // A bound on how far an index can lie from the base, in 64 bits and for either sign of the
    // stride: 1080 rows of stride and width 1920 reach 2075520.
    const int64_t stride = inSource.rowbytes / int64_t(sizeof(KX_Pixel));
    const int64_t reach = (stride < 0 ? -stride : stride) * inSource.height + inSource.width;
    return reach < std::numeric_limits<int32_t>::max();
}

void SampleBilinearStraightRowVector(const KX_LayerDef& inSource, int32_t inCount, int32_t inX, int32_t inY,
                                     int32_t inStepX, int32_t inStepY, KX_Pixel* HWY_RESTRICT outRow)
{
    // Unsigned, so that running past the 32-bit range wraps instead of being undefined. A negative
    // step still works: adding -65536 as unsigned moves one pixel left.
    uint32_t x = uint32_t(inX);
    uint32_t y = uint32_t(inY);
    int32_t i = 0;
    if (GatherFriendly(inSource))
    {
        const hn::ScalableTag<int32_t> di;
        const hn::ScalableTag<uint32_t> du;
        const hn::ScalableTag<float> df;
        const int32_t lanes = int32_t(hn::Lanes(di));
        const auto* base = reinterpret_cast<const int32_t*>(inSource.data);
        const int32_t stride = inSource.rowbytes / int32_t(sizeof(KX_Pixel));
        const auto strideV = hn::Set(di, stride);
        const auto lastX = hn::Set(di, (inSource.width - 1) << 16);
        const auto lastY = hn::Set(di, (inSource.height - 1) << 16);
        const auto zero = hn::Zero(di);
        const auto fraction = hn::Set(di, 0xFFFF);
        const auto byte = hn::Set(di, 0xFF);
        const auto one = hn::Set(df, 1.0f);
        const auto half = hn::Set(df, 0.5f);
        const auto highest = hn::Set(df, 255.0f);
        const auto perFraction = hn::Set(df, 1.0f / 65536.0f);
        // Lane k starts k steps on; a block moves every lane on by as many steps as there are lanes.
        const auto iota = hn::Iota(du, 0);
        auto xs = hn::Add(hn::Set(du, x), hn::Mul(iota, hn::Set(du, uint32_t(inStepX))));
        auto ys = hn::Add(hn::Set(du, y), hn::Mul(iota, hn::Set(du, uint32_t(inStepY))));
        const auto blockX = hn::Set(du, uint32_t(inStepX) * uint32_t(lanes));
        const auto blockY = hn::Set(du, uint32_t(inStepY) * uint32_t(lanes));
        // Takes one byte of each pixel as a float: shift 0 is alpha, then 8 red, 16 green and 24
        // blue. The mask also removes the sign bits that the signed shift brings in.
        auto channel = [&](decltype(zero) inPixels, int inShift) {
            return hn::ConvertTo(df, hn::And(hn::ShiftRightSame(inPixels, inShift), byte));
        };
        // Only whole blocks run here, so a count of zero or less writes nothing.
        for (; i + lanes <= inCount; i += lanes, xs = hn::Add(xs, blockX), ys = hn::Add(ys, blockY))
        {
            const auto px = hn::BitCast(di, xs);
            const auto py = hn::BitCast(di, ys);
            // Strictly below the last column means that a right neighbour exists: at width 100 the
            // whole column is at most 98. The same holds for rows and the neighbour below.
            const auto inside =
                hn::And(hn::And(hn::Gt(px, zero), hn::Gt(py, zero)), hn::And(hn::Lt(px, lastX), hn::Lt(py, lastY)));
            // Gathers check no bounds, so a single lane outside sends its whole block to the
            // per-pixel sampler, which reads outside neighbours as clear.
            if (!hn::AllTrue(di, inside))
            {
                // x and y still hold the start of the run, so the block's first position is worked
                // out from i. The continue below still advances xs and ys.
                uint32_t lx = x + uint32_t(i) * uint32_t(inStepX);
                uint32_t ly = y + uint32_t(i) * uint32_t(inStepY);
                for (int32_t k = 0; k < lanes; ++k, lx += uint32_t(inStepX), ly += uint32_t(inStepY))
                    outRow[i + k] = SampleBilinearStraight(inSource, int32_t(lx), int32_t(ly));
                continue;
            }
            // Position (2.5, 1.25) with stride 100 gives index 102; its neighbours are 103, 202
            // and 203.
            const auto index = hn::Add(hn::ShiftRight<16>(px), hn::Mul(hn::ShiftRight<16>(py), strideV));
            const auto indexRight = hn::Add(index, hn::Set(di, 1));
            const auto tl = hn::GatherIndex(di, base, index);
            const auto tr = hn::GatherIndex(di, base, indexRight);
            const auto bl = hn::GatherIndex(di, base, hn::Add(index, strideV));
            const auto br = hn::GatherIndex(di, base, hn::Add(indexRight, strideV));
            const auto fx = hn::And(px, fraction);
            const auto fy = hn::And(py, fraction);

            // The per-pixel sampler's operations, in its order.
            const auto u = hn::Mul(hn::ConvertTo(df, fx), perFraction);
            const auto v = hn::Mul(hn::ConvertTo(df, fy), perFraction);
            const auto wBR = hn::Mul(u, v);
            const auto wTR = hn::Mul(hn::Sub(one, v), u);
            const auto wBL = hn::Mul(hn::Sub(one, u), v);
            // The top left takes what the other three leave, as in MixStraight: u = 0.25 and v =
            // 0.5 give 0.125 top right, 0.375 bottom left, 0.125 bottom right and 0.375 here.
            const auto wTL = hn::Sub(hn::Sub(hn::Sub(one, wTR), wBL), wBR);
            const auto aTL = hn::Mul(wTL, channel(tl, 0));
            const auto aTR = hn::Mul(wTR, channel(tr, 0));
            const auto aBL = hn::Mul(wBL, channel(bl, 0));
            const auto aBR = hn::Mul(wBR, channel(br, 0));
            const auto sum = hn::Add(hn::Add(hn::Add(aTL, aTR), aBL), aBR);
            // Within 0 .. 255.5 the truncating conversion is exact.
            const auto alpha = hn::ConvertTo(di, hn::Add(sum, half));
            const auto visible = hn::Gt(alpha, zero);
            // Lanes whose alpha rounds to 0 divide by one instead of a sum that may be 0; their
            // result is cleared below.
            const auto scale = hn::Div(one, hn::IfThenElse(hn::RebindMask(df, visible), sum, one));
            // Alpha fills the low byte, and the limit keeps any excess out of red's bits.
            auto packed = hn::Min(alpha, byte);
            for (int shift = 8; shift < 32; shift += 8)
            {
                // Colours are weighted by alpha as well as position. Halfway between an opaque
                // pixel of red 200 and a transparent one, the total is 127.5 * 200 = 25500 and the
                // sum 127.5, so red stays 200 while alpha becomes 128.
                auto total = hn::Mul(aTL, channel(tl, shift));
                total = hn::Add(total, hn::Mul(aTR, channel(tr, shift)));
                total = hn::Add(total, hn::Mul(aBL, channel(bl, shift)));
                total = hn::Add(total, hn::Mul(aBR, channel(br, shift)));
                const auto scaled = hn::Min(hn::Add(hn::Mul(total, scale), half), highest);
                packed = hn::Or(packed, hn::ShiftLeftSame(hn::ConvertTo(di, scaled), shift));
            }
            packed = hn::IfThenElseZero(visible, packed);
            // An exact position and four equal neighbours give the pixel itself, also a transparent one.
            const auto exact = hn::Eq(hn::Or(fx, fy), zero);
            // Whole pixels are compared, alpha and colours together, as AllEqual does.
            const auto equal = hn::And(hn::Eq(tl, tr), hn::And(hn::Eq(tl, bl), hn::Eq(tl, br)));
            const auto result = hn::IfThenElse(hn::Or(exact, equal), tl, packed);
            hn::StoreU(result, di, reinterpret_cast<int32_t*>(outRow + i));
        }
        // Moves the start past the blocks already written: with 8 lanes and 21 positions i is 16,
        // leaving 5 for the loop below.
        x += uint32_t(i) * uint32_t(inStepX);
        y += uint32_t(i) * uint32_t(inStepY);
    }
    // Also does the whole run when the world is unfit for gathers, as i is then still 0.
    for (; i < inCount; ++i, x += uint32_t(inStepX), y += uint32_t(inStepY))
        outRow[i] = SampleBilinearStraight(inSource, int32_t(x), int32_t(y));
}

} // namespace ML::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML {

HWY_EXPORT(SampleBilinearStraightRowVector);

// outRow needs room for inCount pixels and must not overlap the source's, since the kernel takes
// it as a restrict pointer.
void SampleBilinearStraightRow(const KX_LayerDef& inSource, int32_t inCount, int32_t inX, int32_t inY, int32_t inStepX,
                               int32_t inStepY, KX_Pixel* outRow) noexcept
{
    HWY_DYNAMIC_DISPATCH(SampleBilinearStraightRowVector)(inSource, inCount, inX, inY, inStepX, inStepY, outRow);
}

} // namespace ML
#endif
