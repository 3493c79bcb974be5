#include "Src/FXSupport/Pixels/TransferKernels.h"

#include "Src/FXSupport/Pixels/TransferModes.h"

#include <algorithm>
#include <cstring>

// This file is compiled once for each vector target; what follows only once.
#ifndef VANTREL_TRANSFER_KERNELS_PRELUDE
#define VANTREL_TRANSFER_KERNELS_PRELUDE
namespace ML::transfer {
namespace {

// The soft-light curves widened to 32 bits, the width the vector gathers read.
struct WideSoftLightTables
{
    int32_t mDarken[256];
    int32_t mLift[256];
};

const WideSoftLightTables& WideSoftLight()
{
    static const WideSoftLightTables sTables = [] {
        WideSoftLightTables tables{};
        const SoftLightTables& narrow = GetSoftLightTables();
        std::copy(std::begin(narrow.mDarken), std::end(narrow.mDarken), tables.mDarken);
        std::copy(std::begin(narrow.mLift), std::end(narrow.mLift), tables.mLift);
        return tables;
    }();
    return sTables;
}

} // namespace
} // namespace ML::transfer
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "Src/FXSupport/Pixels/TransferKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace ML::transfer::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// A pixel is one 32-bit lane, alpha in its low byte; the arithmetic runs on each channel widened to a lane of
// its own, which holds every intermediate value exactly.
using DI = hn::ScalableTag<int32_t>;
using DU = hn::ScalableTag<uint32_t>;
using DF = hn::ScalableTag<float>;
using VI = hn::Vec<DI>;

// Room for one vector of pixels on any target, for the short end of a row.
constexpr size_t kMaxLanes = 64;

struct Px
{
    VI a, r, g, b;
};

HWY_INLINE VI K(int32_t inValue)
{
    return hn::Set(DI(), inValue);
}

HWY_INLINE Px Unpack(VI inPixels)
{
    const VI byte = K(0xFF);
    return {hn::And(inPixels, byte), hn::And(hn::ShiftRight<8>(inPixels), byte),
            hn::And(hn::ShiftRight<16>(inPixels), byte), hn::And(hn::ShiftRight<24>(inPixels), byte)};
}

// Each channel keeps its low byte, as a byte store would.
HWY_INLINE VI Pack(const Px& inPixel)
{
    const VI byte = K(0xFF);
    return hn::Or(hn::Or(hn::And(inPixel.a, byte), hn::ShiftLeft<8>(hn::And(inPixel.r, byte))),
                  hn::Or(hn::ShiftLeft<16>(hn::And(inPixel.g, byte)), hn::ShiftLeft<24>(inPixel.b)));
}

HWY_INLINE VI WithAlpha(VI inPixels, VI inAlpha)
{
    return hn::Or(hn::And(inPixels, K(int32_t(0xFFFFFF00u))), inAlpha);
}

// x * y for values in 0..32767: one multiply-add of 16-bit halves, whose upper halves are zero, where the target
// has it; a full 32-bit multiply costs twice as much.
HWY_INLINE VI Product(VI inX, VI inY)
{
#if HWY_TARGET == HWY_SCALAR
    return hn::Mul(inX, inY);
#else
    const hn::Repartition<int16_t, DI> d16;
    VI odd = hn::Zero(DI());
    const VI even =
        hn::ReorderWidenMulAccumulate(DI(), hn::BitCast(d16, inX), hn::BitCast(d16, inY), hn::Zero(DI()), odd);
    return hn::Add(even, odd);
#endif
}

// The multiply table: x * y / 255 rounded, for x and y in 0..255.
HWY_INLINE VI Mul(VI inX, VI inY)
{
    const VI t = hn::Add(Product(inX, inY), K(128));
    return hn::ShiftRight<8>(hn::Add(t, hn::ShiftRight<8>(t)));
}

// A divisor of the divide table, with its reciprocal taken once for all the channels it divides. A divisor of 0
// divides as 1, which gives the table's 255 for any y > 0 and 0 for y = 0 after the clamp.
struct Divisor
{
    VI half;
    hn::Vec<DF> reciprocal;
};

HWY_INLINE Divisor DivisorOf(VI inX)
{
    const DF df;
    // The processor's estimate of the reciprocal and one Newton step: within 2^-21 of it relatively, close enough
    // for the quotients below, which the tests check for every pair of bytes.
    const auto x = hn::ConvertTo(df, hn::Max(inX, K(1)));
    const auto estimate = hn::ApproximateReciprocal(x);
    const auto reciprocal = hn::Mul(estimate, hn::Sub(hn::Set(df, 2.0f), hn::Mul(x, estimate)));
    return {hn::ShiftRight<1>(inX), reciprocal};
}

// The divide table: (255 y + x / 2) / x truncated, at most 255. The quotient q = n / x of the integers below it
// is either whole or at least 1/255 short of the next whole number, and the estimate from the reciprocal is within
// 2^-13 of it while q < 257; so the estimate raised by 2^-12 truncates to q, and the truncation is done by
// rounding it less a half with the float's own spacing of 1 at 1.5 * 2^23.
HWY_INLINE VI Div(const Divisor& inX, VI inY)
{
    const DF df;
    constexpr float kRaise = 1.0f / 4096.0f - 0.5f;
    constexpr float kWhole = 12582912.0f; // 1.5 * 2^23
    const VI numerator = hn::Add(Product(inY, K(255)), inX.half);
    const auto estimate = hn::Add(hn::Mul(hn::ConvertTo(df, numerator), inX.reciprocal), hn::Set(df, kRaise));
    const VI quotient =
        hn::Sub(hn::BitCast(DI(), hn::Add(estimate, hn::Set(df, kWhole))), hn::BitCast(DI(), hn::Set(df, kWhole)));
    return hn::Min(quotient, K(255));
}

HWY_INLINE VI Div(VI inX, VI inY)
{
    return Div(DivisorOf(inX), inY);
}

// Truncating quotient of integers whose magnitudes stay below 2^24, where single precision is exact.
HWY_INLINE VI DivSmall(VI inNumerator, VI inDenominator)
{
    const DF df;
    return hn::ConvertTo(DI(), hn::Div(hn::ConvertTo(df, inNumerator), hn::ConvertTo(df, inDenominator)));
}

// Unsigned quotient of 32-bit values by a divisor below 2^24: a single-precision estimate, then one correction
// each way. The products wrap as unsigned lanes; the remainders they leave are small and exact.
HWY_INLINE hn::Vec<DU> DivWide(hn::Vec<DU> inNumerator, hn::Vec<DU> inDenominator)
{
    const DF df;
    const DU du;
    const DI di;
    const auto half = hn::BitCast(di, hn::ShiftRight<1>(inNumerator));
    const auto estimate = hn::Mul(hn::ConvertTo(df, half), hn::Set(df, 2.0f));
    const auto divisor = hn::ConvertTo(df, hn::BitCast(di, inDenominator));
    auto q = hn::BitCast(du, hn::ConvertTo(di, hn::Div(estimate, divisor)));
    const auto rest = hn::BitCast(di, hn::Sub(inNumerator, hn::Mul(q, inDenominator)));
    q = hn::IfThenElse(hn::RebindMask(du, hn::Lt(rest, hn::Zero(di))), hn::Sub(q, hn::Set(du, 1u)), q);
    const auto rest2 = hn::BitCast(di, hn::Sub(inNumerator, hn::Mul(q, inDenominator)));
    const auto under = hn::RebindMask(du, hn::Lt(rest2, hn::BitCast(di, inDenominator)));
    return hn::IfThenElse(under, q, hn::Add(q, hn::Set(du, 1u)));
}

// ---- Two channels in one lane, 16 bits each: half the work for the multiplications of byte values ----------

HWY_INLINE VI LogicalShiftRight8(VI inValue)
{
    return hn::BitCast(DI(), hn::ShiftRight<8>(hn::BitCast(DU(), inValue)));
}

// Red and blue, and alpha and green, of each pixel as pairs; a byte value in both halves.
HWY_INLINE VI RedBlue(VI inPixels)
{
    return hn::And(LogicalShiftRight8(inPixels), K(0x00FF00FF));
}
HWY_INLINE VI AlphaGreen(VI inPixels)
{
    return hn::And(inPixels, K(0x00FF00FF));
}
HWY_INLINE VI BothHalves(VI inByte)
{
    return hn::Or(inByte, hn::ShiftLeft<16>(inByte));
}
HWY_INLINE VI LowHalf(VI inPair)
{
    return hn::And(inPair, K(0xFFFF));
}
HWY_INLINE VI HighHalf(VI inPair)
{
    return hn::ShiftRight<16>(inPair);
}

// A constant in the lanes of V.
template <class V>
HWY_INLINE V Kv(int32_t inValue)
{
    const hn::DFromV<V> d;
    return hn::Set(d, static_cast<hn::TFromD<decltype(d)>>(inValue));
}

#if HWY_TARGET != HWY_SCALAR
// A channel in each 16-bit lane, for the formulas that only multiply, add and compare byte values.
using D16 = hn::Repartition<int16_t, DI>;
using V16 = hn::Vec<D16>;

// mul on 16-bit lanes: t = x y + 128 fits, and (t + (t >> 8)) >> 8 is the high half of t * 257.
HWY_INLINE V16 Mul(V16 inX, V16 inY)
{
    const hn::RebindToUnsigned<D16> du16;
    const auto t = hn::Add(hn::Mul(hn::BitCast(du16, inX), hn::BitCast(du16, inY)), hn::Set(du16, uint16_t{128}));
    return hn::BitCast(D16(), hn::MulHigh(t, hn::Set(du16, uint16_t{257})));
}
#endif

// x moved toward y by t: x + mul(y - x, t), the step taken on the distance's magnitude.
template <class V>
HWY_INLINE V MoveToward(V inX, V inY, V inT)
{
    const V difference = hn::Sub(inY, inX);
    const V step = Mul(hn::Abs(difference), inT);
    return hn::IfThenElse(hn::Lt(difference, Kv<V>(0)), hn::Sub(inX, step), hn::Add(inX, step));
}

#if HWY_TARGET == HWY_SCALAR
HWY_INLINE VI Pair(VI inLow, VI inHigh)
{
    return hn::Or(LowHalf(inLow), hn::ShiftLeft<16>(inHigh));
}
HWY_INLINE VI MulPairs(VI inX, VI inY)
{
    return Pair(Mul(LowHalf(inX), LowHalf(inY)), Mul(HighHalf(inX), HighHalf(inY)));
}
HWY_INLINE VI MoveTowardPairs(VI inX, VI inY, VI inT)
{
    return Pair(MoveToward(LowHalf(inX), LowHalf(inY), LowHalf(inT)),
                MoveToward(HighHalf(inX), HighHalf(inY), HighHalf(inT)));
}
#else
HWY_INLINE VI MulPairs(VI inX, VI inY)
{
    return hn::BitCast(DI(), Mul(hn::BitCast(D16(), inX), hn::BitCast(D16(), inY)));
}
HWY_INLINE VI MoveTowardPairs(VI inX, VI inY, VI inT)
{
    return hn::BitCast(DI(), MoveToward(hn::BitCast(D16(), inX), hn::BitCast(D16(), inY), hn::BitCast(D16(), inT)));
}
#endif

HWY_INLINE VI Max3(VI inA, VI inB, VI inC)
{
    return hn::Max(hn::Max(inA, inB), inC);
}
HWY_INLINE VI Min3(VI inA, VI inB, VI inC)
{
    return hn::Min(hn::Min(inA, inB), inC);
}

// Division by 100 of values up to 7700, by multiplication.
HWY_INLINE VI Hundredth(VI inValue)
{
    return hn::ShiftRight<19>(hn::Mul(inValue, K(5243)));
}

// The luma weights' tables, computed: red (30i + 50) / 100, blue (11i + 50) / 100, green the rest of i and one
// more at 216.
HWY_INLINE VI Luma(VI inRed, VI inGreen, VI inBlue)
{
    const VI red = Hundredth(hn::Add(hn::Mul(inRed, K(30)), K(50)));
    const VI blueOfGreen = Hundredth(hn::Add(hn::Mul(inGreen, K(11)), K(50)));
    const VI redOfGreen = Hundredth(hn::Add(hn::Mul(inGreen, K(30)), K(50)));
    const VI green =
        hn::Add(hn::Sub(hn::Sub(inGreen, redOfGreen), blueOfGreen), hn::IfThenElseZero(hn::Eq(inGreen, K(216)), K(1)));
    const VI blue = Hundredth(hn::Add(hn::Mul(inBlue, K(11)), K(50)));
    return hn::Add(hn::Add(red, green), blue);
}

HWY_INLINE VI Luma(const Px& inPixel)
{
    return Luma(inPixel.r, inPixel.g, inPixel.b);
}

template <class F>
HWY_INLINE Px Colours(const Px& inSource, const Px& inDest, F&& inFormula)
{
    return {inDest.a, inFormula(inSource.r, inDest.r), inFormula(inSource.g, inDest.g),
            inFormula(inSource.b, inDest.b)};
}

// ---- The non-separable modes' building blocks, on values that may leave 0..255 -------------------------------

HWY_INLINE VI Saturation(const Px& inPixel)
{
    return hn::Sub(Max3(inPixel.r, inPixel.g, inPixel.b), Min3(inPixel.r, inPixel.g, inPixel.b));
}

HWY_INLINE Px SetSaturation(const Px& inPixel, VI inSaturation)
{
    const VI high = Max3(inPixel.r, inPixel.g, inPixel.b);
    const VI low = Min3(inPixel.r, inPixel.g, inPixel.b);
    const VI range = hn::Max(hn::Sub(high, low), K(1));
    const auto grey = hn::Eq(high, low);
    auto channel = [&](VI inC) {
        const VI middle = DivSmall(hn::Mul(hn::Sub(inC, low), inSaturation), range);
        VI out = hn::IfThenElse(hn::Eq(inC, high), inSaturation, middle);
        out = hn::IfThenZeroElse(hn::Eq(inC, low), out);
        return hn::IfThenZeroElse(grey, out);
    };
    return {inPixel.a, channel(inPixel.r), channel(inPixel.g), channel(inPixel.b)};
}

HWY_INLINE Px SetLuma(const Px& inPixel, VI inTarget)
{
    const VI delta = hn::Sub(inTarget, Luma(inPixel));
    return {inPixel.a, hn::Add(inPixel.r, delta), hn::Add(inPixel.g, delta), hn::Add(inPixel.b, delta)};
}

HWY_INLINE Px ClipColour(const Px& inPixel, VI inTarget)
{
    const VI low = Min3(inPixel.r, inPixel.g, inPixel.b);
    const auto under = hn::Lt(low, K(0));
    const VI underRange = hn::Max(hn::Sub(inTarget, low), K(1));
    auto lift = [&](VI inC) {
        const VI scaled = DivSmall(hn::Mul(hn::Sub(inC, inTarget), inTarget), underRange);
        return hn::IfThenElse(under, hn::Add(inTarget, scaled), inC);
    };
    const Px lifted{inPixel.a, lift(inPixel.r), lift(inPixel.g), lift(inPixel.b)};
    const VI high = Max3(lifted.r, lifted.g, lifted.b);
    const auto over = hn::Gt(high, K(255));
    const VI overRange = hn::Max(hn::Sub(high, inTarget), K(1));
    const VI headroom = hn::Sub(K(255), inTarget);
    auto lower = [&](VI inC) {
        const VI scaled = DivSmall(hn::Mul(hn::Sub(inC, inTarget), headroom), overRange);
        return hn::IfThenElse(over, hn::Add(inTarget, scaled), inC);
    };
    return {inPixel.a, lower(lifted.r), lower(lifted.g), lower(lifted.b)};
}

// ---- One vector of pixels through a mode ---------------------------------------------------------------------

struct Blend
{
    VI op;
    bool rgbOnly;
    bool fullOpacity;
};

// The separable modes whose colour depends on s, d and the effective alpha alone, on lanes of any width that
// holds their values.
template <int kMode, class V>
HWY_INLINE V SeparableChannel(V s, V d, V a)
{
    const V full = Kv<V>(255);
    const auto opaque = hn::Eq(a, full);
    if constexpr (kMode == KX_Xfer_ADD)
        return hn::Min(full, hn::Add(d, Mul(a, s)));
    else if constexpr (kMode == KX_Xfer_MULTIPLY)
        return hn::IfThenElse(opaque, Mul(s, d), hn::Sub(d, Mul(Mul(hn::Sub(full, s), d), a)));
    else if constexpr (kMode == KX_Xfer_SCREEN)
        return hn::IfThenElse(opaque, hn::Sub(full, Mul(hn::Sub(full, s), hn::Sub(full, d))),
                              hn::Add(d, Mul(a, Mul(s, hn::Sub(full, d)))));
    else if constexpr (kMode == KX_Xfer_OVERLAY)
    {
        const V dark = Mul(s, hn::Add(d, d));
        const V light = hn::Sub(full, Mul(hn::Sub(full, s), hn::ShiftLeft<1>(hn::Sub(full, d))));
        return MoveToward(d, hn::IfThenElse(hn::Lt(d, Kv<V>(128)), dark, light), a);
    }
    else if constexpr (kMode == KX_Xfer_SOFT_LIGHT || kMode == KX_Xfer_HARD_LIGHT)
    {
        const auto low = hn::Lt(s, Kv<V>(128));
        // The doubled channel as a byte: 255 - 2s below the middle, 2s - 256 from it on.
        const V factor = hn::IfThenElse(low, hn::Sub(full, hn::Add(s, s)), hn::Sub(hn::Add(s, s), Kv<V>(256)));
        V curve;
        if constexpr (kMode == KX_Xfer_SOFT_LIGHT)
        {
            const WideSoftLightTables& tables = WideSoftLight();
            curve =
                hn::IfThenElse(low, hn::GatherIndex(DI(), tables.mDarken, d), hn::GatherIndex(DI(), tables.mLift, d));
        }
        else
        {
            curve = hn::IfThenElse(low, d, hn::Sub(full, d));
        }
        const V amount = Mul(Mul(factor, curve), a);
        return hn::IfThenElse(low, hn::Sub(d, amount), hn::Add(d, amount));
    }
    else if constexpr (kMode == KX_Xfer_DARKEN)
        return hn::IfThenElse(hn::Lt(s, d), hn::Sub(d, Mul(hn::Sub(d, s), a)), d);
    else if constexpr (kMode == KX_Xfer_LIGHTEN)
        return hn::IfThenElse(hn::Gt(s, d), hn::Add(d, Mul(hn::Sub(s, d), a)), d);
    else if constexpr (kMode == KX_Xfer_DIFFERENCE)
        return hn::Abs(hn::Sub(Mul(a, s), d));
    else if constexpr (kMode == KX_Xfer_COLOR_DODGE)
        return Div(hn::Sub(full, Mul(a, s)), d);
    else if constexpr (kMode == KX_Xfer_COLOR_BURN)
        return hn::Sub(full, Div(hn::Sub(full, Mul(a, hn::Sub(full, s))), hn::Sub(full, d)));
    else if constexpr (kMode == KX_Xfer_EXCLUSION)
    {
        const V product = Mul(s, d);
        const V rest = hn::Sub(s, product);
        const V difference = hn::Sub(rest, product);
        const V amount = Mul(hn::Abs(difference), a);
        return hn::IfThenElse(hn::Lt(difference, Kv<V>(0)), hn::Sub(d, amount), hn::Add(d, amount));
    }
    else
        static_assert(kMode < 0, "not a separable mode");
}

// The separable modes that only multiply, add and compare: two channels a lane where the target allows.
template <int kMode>
constexpr bool kPairsChannels = kMode == KX_Xfer_ADD || kMode == KX_Xfer_MULTIPLY || kMode == KX_Xfer_SCREEN ||
                                kMode == KX_Xfer_OVERLAY || kMode == KX_Xfer_HARD_LIGHT || kMode == KX_Xfer_DARKEN ||
                                kMode == KX_Xfer_LIGHTEN || kMode == KX_Xfer_DIFFERENCE || kMode == KX_Xfer_EXCLUSION;

// Red, green and blue through inFormula, the destination alpha kept.
template <bool kPaired, class F>
HWY_INLINE VI EachColour(VI inSourcePixels, VI inDestPixels, VI inAlpha, F&& inFormula)
{
#if HWY_TARGET != HWY_SCALAR
    if constexpr (kPaired)
    {
        const D16 d16;
        const V16 alpha = hn::BitCast(d16, BothHalves(inAlpha));
        const VI redBlue = hn::BitCast(
            DI(), inFormula(hn::BitCast(d16, RedBlue(inSourcePixels)), hn::BitCast(d16, RedBlue(inDestPixels)), alpha));
        const VI alphaGreen = hn::BitCast(DI(), inFormula(hn::BitCast(d16, AlphaGreen(inSourcePixels)),
                                                          hn::BitCast(d16, AlphaGreen(inDestPixels)), alpha));
        return hn::Or(hn::Or(hn::And(inDestPixels, K(0xFF)), hn::ShiftLeft<8>(hn::And(redBlue, K(0x00FF00FF)))),
                      hn::And(alphaGreen, K(0x00FF0000)));
    }
#endif
    const Px s = Unpack(inSourcePixels);
    const Px d = Unpack(inDestPixels);
    return Pack({d.a, inFormula(s.r, d.r, inAlpha), inFormula(s.g, d.g, inAlpha), inFormula(s.b, d.b, inAlpha)});
}

// The modes whose colour is computed even where the source is transparent.
template <int kMode>
constexpr bool kBlendsTransparent =
    kMode == KX_Xfer_COPY || kMode == KX_Xfer_BEHIND || kMode == KX_Xfer_MULTIPLY_ALPHA ||
    kMode == KX_Xfer_MULTIPLY_ALPHA_LUMA || kMode == KX_Xfer_ADDITIVE_PREMUL || kMode == KX_Xfer_COLOR_DODGE ||
    kMode == KX_Xfer_COLOR_BURN;

template <int kMode, bool kMasked>
HWY_INLINE VI Behind(const Blend& inBlend, VI inSourcePixels, const Px& s, const Px& d, VI m, VI inDestPixels)
{
    const VI sourceAlpha = kMasked ? Mul(s.a, m) : s.a;
    const VI colours = WithAlpha(inSourcePixels, K(0));
    const VI onEmpty = inBlend.rgbOnly ? colours : hn::Or(colours, Mul(inBlend.op, sourceAlpha));
    // Weights of 32-bit unsigned products: the destination's 65025 dA, the source's (255 - dA) sA op.
    const DU du;
    const auto wd = hn::BitCast(du, hn::Mul(d.a, K(65025)));
    const auto ws = hn::BitCast(du, hn::Mul(hn::Mul(hn::Sub(K(255), d.a), sourceAlpha), inBlend.op));
    const auto total = hn::Add(wd, ws);
    auto channel = [&](VI inS, VI inD) {
        const auto weighted = hn::Add(hn::Mul(hn::BitCast(du, inD), wd), hn::Mul(hn::BitCast(du, inS), ws));
        // A transparent destination takes the source as it is; its weights are not divided by.
        return hn::BitCast(DI(), DivWide(weighted, hn::Max(total, hn::Set(du, 1u))));
    };
    const VI alpha = inBlend.rgbOnly ? d.a : hn::BitCast(DI(), DivWide(total, hn::Set(du, 65025u)));
    const VI mixed = Pack({alpha, channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b)});
    const VI result = hn::IfThenElse(hn::Eq(d.a, K(0)), onEmpty, mixed);
    return hn::IfThenElse(hn::Eq(d.a, K(255)), inDestPixels, result);
}

template <int kMode, bool kMasked>
HWY_INLINE VI BlendPixels(const Blend& inBlend, VI inSourcePixels, VI m, VI inDestPixels)
{
    const VI full = K(255);
    const Px s = Unpack(inSourcePixels);
    const Px d = Unpack(inDestPixels);
    // mul(255, x) = x.
    VI a = inBlend.fullOpacity ? s.a : Mul(inBlend.op, s.a);
    if constexpr (kMasked)
        a = Mul(a, m);

    VI result;
    if constexpr (kMode == KX_Xfer_COPY)
    {
        result = inBlend.rgbOnly ? WithAlpha(inSourcePixels, d.a) : WithAlpha(inSourcePixels, a);
    }
    else if constexpr (kMode == KX_Xfer_BEHIND)
    {
        return Behind<kMode, kMasked>(inBlend, inSourcePixels, s, d, m, inDestPixels);
    }
    else if constexpr (kMode == KX_Xfer_OVER)
    {
        // Over an opaque destination, and for an opaque source, the general formula gives what the plain rules
        // do: mul(255, d) = d, and div(255, v) = v. The colours move as pairs; the quotients need a lane each.
        const VI coverage = hn::Sub(full, Mul(hn::Sub(full, a), hn::Sub(full, d.a)));
        const Divisor byCoverage = DivisorOf(coverage);
        const VI destAlpha = BothHalves(d.a);
        const VI alpha = BothHalves(a);
        const VI redBlue = MoveTowardPairs(MulPairs(destAlpha, RedBlue(inDestPixels)), RedBlue(inSourcePixels), alpha);
        const VI green =
            HighHalf(MoveTowardPairs(MulPairs(destAlpha, AlphaGreen(inDestPixels)), AlphaGreen(inSourcePixels), alpha));
        result = Pack(
            {coverage, Div(byCoverage, LowHalf(redBlue)), Div(byCoverage, green), Div(byCoverage, HighHalf(redBlue))});
        if (inBlend.fullOpacity && !kMasked)
            result = hn::IfThenElse(hn::Eq(d.a, K(0)), inSourcePixels, result);
    }
    else if constexpr (kMode >= KX_Xfer_ADD && kMode <= KX_Xfer_DIFFERENCE)
    {
        result = EachColour<kPairsChannels<kMode>>(inSourcePixels, inDestPixels, a, [](auto inS, auto inD, auto inA) {
            return SeparableChannel<kMode>(inS, inD, inA);
        });
    }
    else if constexpr (kMode >= KX_Xfer_HUE && kMode <= KX_Xfer_LUMINOSITY)
    {
        Px q;
        if constexpr (kMode == KX_Xfer_HUE)
        {
            const VI target = Luma(d);
            q = ClipColour(SetLuma(SetSaturation(s, Saturation(d)), target), target);
        }
        else if constexpr (kMode == KX_Xfer_SATURATION)
        {
            const VI target = Luma(d);
            q = ClipColour(SetLuma(SetSaturation(d, Saturation(s)), target), target);
        }
        else if constexpr (kMode == KX_Xfer_COLOR)
        {
            const VI target = Luma(d);
            q = ClipColour(SetLuma(s, target), target);
        }
        else
        {
            const VI target = Luma(s);
            q = ClipColour(SetLuma(d, target), target);
        }
        const VI rest = hn::Sub(full, a);
        result = Pack({d.a, MoveToward(q.r, d.r, rest), MoveToward(q.g, d.g, rest), MoveToward(q.b, d.b, rest)});
    }
    else if constexpr (kMode >= KX_Xfer_MULTIPLY_ALPHA && kMode <= KX_Xfer_MULTIPLY_NOT_ALPHA_LUMA)
    {
        constexpr bool kByLuma = kMode == KX_Xfer_MULTIPLY_ALPHA_LUMA || kMode == KX_Xfer_MULTIPLY_NOT_ALPHA_LUMA;
        if constexpr (kByLuma)
        {
            a = Mul(Mul(inBlend.op, s.a), Luma(s));
            if constexpr (kMasked)
                a = Mul(a, m);
        }
        if constexpr (kMode == KX_Xfer_MULTIPLY_ALPHA || kMode == KX_Xfer_MULTIPLY_ALPHA_LUMA)
            result = hn::IfThenElse(hn::Lt(a, full), WithAlpha(inDestPixels, Mul(a, d.a)), inDestPixels);
        else
            result = WithAlpha(inDestPixels, Mul(hn::Sub(full, a), d.a));
    }
    else if constexpr (kMode == KX_Xfer_ADDITIVE_PREMUL)
    {
        auto channel = [&](VI inS, VI inD) {
            VI premultiplied = Mul(inBlend.op, inS);
            if constexpr (kMasked)
                premultiplied = Mul(premultiplied, m);
            return hn::Min(full, hn::Add(Mul(hn::Sub(full, a), inD), premultiplied));
        };
        result = Pack(Colours(s, d, channel));
    }
    else if constexpr (kMode == KX_Xfer_ALPHA_ADD)
    {
        // The colour carries the opacity twice, as plug-ins have always seen it.
        const VI sourceAlpha = Mul(inBlend.op, s.a);
        const VI destAlpha = hn::IfThenElse(hn::Gt(hn::Add(a, d.a), full), hn::Sub(full, a), d.a);
        const VI sum = hn::Add(a, destAlpha);
        const Divisor bySum = DivisorOf(sum);
        auto channel = [&](VI inS, VI inD) {
            VI added = Mul(sourceAlpha, Mul(inBlend.op, inS));
            if constexpr (kMasked)
                added = Mul(added, m);
            return Div(bySum, hn::Add(Mul(inD, destAlpha), added));
        };
        result = Pack({sum, channel(s.r, d.r), channel(s.g, d.g), channel(s.b, d.b)});
    }
    else if constexpr (kMode == KX_Xfer_COLOR_DODGE || kMode == KX_Xfer_COLOR_BURN || kMode == KX_Xfer_EXCLUSION)
    {
        result = EachColour<kPairsChannels<kMode>>(inSourcePixels, inDestPixels, a, [](auto inS, auto inD, auto inA) {
            return SeparableChannel<kMode>(inS, inD, inA);
        });
    }
    else
    {
        static_assert(kMode < 0, "no vector kernel for this mode");
    }

    if constexpr (!kBlendsTransparent<kMode>)
        result = hn::IfThenElse(hn::Eq(a, K(0)), inDestPixels, result);
    return result;
}

// Runs inStep over whole vectors of the row; its short end is copied aside first, so that no lane reads or
// writes outside the caller's rows. One call of inStep, so that it is inlined once.
template <class Step>
HWY_INLINE void ForEachVector(size_t inCount, const KX_Pixel* inSource, const KX_Pixel* inMask, KX_Pixel* ioDestination,
                              Step&& inStep)
{
    const DI di;
    const size_t lanes = hn::Lanes(di);
    HWY_ALIGN int32_t sourceEnd[kMaxLanes] = {};
    HWY_ALIGN int32_t maskEnd[kMaxLanes] = {};
    HWY_ALIGN int32_t destinationEnd[kMaxLanes] = {};
    const size_t whole = inCount - inCount % lanes;
    const size_t rest = inCount - whole;
    if (rest != 0)
    {
        if (inSource)
            std::memcpy(sourceEnd, inSource + whole, rest * sizeof(KX_Pixel));
        if (inMask)
            std::memcpy(maskEnd, inMask + whole, rest * sizeof(KX_Pixel));
        std::memcpy(destinationEnd, ioDestination + whole, rest * sizeof(KX_Pixel));
    }
    const int32_t* source = reinterpret_cast<const int32_t*>(inSource);
    const int32_t* mask = reinterpret_cast<const int32_t*>(inMask);
    int32_t* destination = reinterpret_cast<int32_t*>(ioDestination);
    for (size_t i = 0; i < inCount; i += lanes)
    {
        const bool end = i == whole;
        const int32_t* s = end ? sourceEnd : source ? source + i : nullptr;
        const int32_t* m = end ? maskEnd : mask ? mask + i : nullptr;
        int32_t* d = end ? destinationEnd : destination + i;
        const VI sv = s ? hn::LoadU(di, s) : hn::Zero(di);
        const VI mv = m ? hn::LoadU(di, m) : hn::Zero(di);
        hn::StoreU(inStep(sv, mv, hn::LoadU(di, d)), di, d);
    }
    if (rest != 0)
        std::memcpy(ioDestination + whole, destinationEnd, rest * sizeof(KX_Pixel));
}

template <int kMode, bool kMasked>
void BlendRowAs(size_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource, const KX_Pixel* inMask,
                KX_Pixel* ioDestination)
{
    const Blend blend{K(inSettings.opacity), inSettings.rgb_only != 0, inSettings.opacity == 255};
    const VI byte = K(0xFF);
    ForEachVector(inCount, inSource, inMask, ioDestination, [&](VI inS, VI inM, VI inD) {
        return BlendPixels<kMode, kMasked>(blend, inS, hn::And(inM, byte), inD);
    });
}

// With and without a mask: a mask costs a product per pixel, and the test would cost a branch per vector.
template <int kMode>
void BlendRowMode(size_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                  const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    if (inMask)
        BlendRowAs<kMode, true>(inCount, inSettings, inSource, inMask, ioDestination);
    else
        BlendRowAs<kMode, false>(inCount, inSettings, inSource, nullptr, ioDestination);
}

void BlendRowVector(int32_t inMode, size_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                    const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    using Row = void (*)(size_t, const KX_TransferSettings&, const KX_Pixel*, const KX_Pixel*, KX_Pixel*);
    // Dissolve draws its pattern pixel by pixel and has no vector form.
    static constexpr Row kRows[KX_Xfer_EXCLUSION + 1] = {
        &BlendRowMode<0>,  &BlendRowMode<1>,  &BlendRowMode<2>,  nullptr,           &BlendRowMode<4>,
        &BlendRowMode<5>,  &BlendRowMode<6>,  &BlendRowMode<7>,  &BlendRowMode<8>,  &BlendRowMode<9>,
        &BlendRowMode<10>, &BlendRowMode<11>, &BlendRowMode<12>, &BlendRowMode<13>, &BlendRowMode<14>,
        &BlendRowMode<15>, &BlendRowMode<16>, &BlendRowMode<17>, &BlendRowMode<18>, &BlendRowMode<19>,
        &BlendRowMode<20>, &BlendRowMode<21>, &BlendRowMode<22>, &BlendRowMode<23>, &BlendRowMode<24>,
        &BlendRowMode<25>};
    kRows[inMode](inCount, inSettings, inSource, inMask, ioDestination);
}

// ---- Matte conversions, alpha merge, mask values -------------------------------------------------------------

template <MatteConversion kConversion>
HWY_INLINE VI ConvertMatte(VI inPixels)
{
    if constexpr (kConversion == MatteConversion::kPremultiplyBlack ||
                  kConversion == MatteConversion::kPremultiplyWhite || kConversion == MatteConversion::kPremultiplyGrey)
    {
        // Products alone: two channels a lane.
        return EachColour<true>(inPixels, inPixels, hn::And(inPixels, K(0xFF)), [](auto, auto c, auto a) {
            using V = decltype(c);
            const V full = Kv<V>(255);
            const V middle = Kv<V>(128);
            if constexpr (kConversion == MatteConversion::kPremultiplyBlack)
                return Mul(a, c);
            else if constexpr (kConversion == MatteConversion::kPremultiplyWhite)
                return hn::Sub(full, Mul(a, hn::Sub(full, c)));
            else
                return hn::IfThenElse(hn::Lt(c, middle), hn::Add(c, Mul(hn::Sub(full, a), hn::Sub(middle, c))),
                                      hn::Add(middle, Mul(a, hn::Sub(c, middle))));
        });
    }

    const VI full = K(255);
    const VI middle = K(128);
    const Px p = Unpack(inPixels);
    const VI a = p.a;
    const Divisor byAlpha = DivisorOf(a);
    auto channel = [&](VI c) {
        if constexpr (kConversion == MatteConversion::kPremultiplyBlack)
            return Mul(a, c);
        else if constexpr (kConversion == MatteConversion::kUnpremultiplyBlack ||
                           kConversion == MatteConversion::kUnpremultiplyBlackInPlace)
            return Div(byAlpha, c);
        else if constexpr (kConversion == MatteConversion::kPremultiplyWhite)
            return hn::Sub(full, Mul(a, hn::Sub(full, c)));
        else if constexpr (kConversion == MatteConversion::kUnpremultiplyWhite)
            return hn::Sub(full, Div(byAlpha, hn::Sub(full, c)));
        else if constexpr (kConversion == MatteConversion::kPremultiplyGrey)
            return hn::IfThenElse(hn::Lt(c, middle), hn::Add(c, Mul(hn::Sub(full, a), hn::Sub(middle, c))),
                                  hn::Add(middle, Mul(a, hn::Sub(c, middle))));
        else
        {
            // One quotient per channel: the distance from the middle, on whichever side the colour lies.
            const auto dark = hn::Lt(c, middle);
            const VI t = Div(byAlpha, hn::Abs(hn::Sub(c, middle)));
            const VI light = hn::IfThenElse(hn::Lt(t, K(127)), hn::Add(middle, t), full);
            const VI darkened = hn::IfThenElseZero(hn::Lt(t, middle), hn::Sub(middle, t));
            return hn::IfThenElse(dark, darkened, light);
        }
    };
    const VI result = Pack({a, channel(p.r), channel(p.g), channel(p.b)});
    if constexpr (kConversion == MatteConversion::kUnpremultiplyBlackInPlace)
        return hn::IfThenZeroElse(hn::Eq(a, K(0)), result);
    return result;
}

template <MatteConversion kConversion>
void ConvertMatteRowAs(size_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    if (inSource != outDestination)
        std::memcpy(outDestination, inSource, inCount * sizeof(KX_Pixel));
    ForEachVector(inCount, nullptr, nullptr, outDestination,
                  [](VI, VI, VI inD) { return ConvertMatte<kConversion>(inD); });
}

void ConvertMatteRowVector(MatteConversion inConversion, size_t inCount, const KX_Pixel* inSource,
                           KX_Pixel* outDestination)
{
    switch (inConversion)
    {
    case MatteConversion::kPremultiplyBlack:
        return ConvertMatteRowAs<MatteConversion::kPremultiplyBlack>(inCount, inSource, outDestination);
    case MatteConversion::kUnpremultiplyBlack:
        return ConvertMatteRowAs<MatteConversion::kUnpremultiplyBlack>(inCount, inSource, outDestination);
    case MatteConversion::kUnpremultiplyBlackInPlace:
        return ConvertMatteRowAs<MatteConversion::kUnpremultiplyBlackInPlace>(inCount, inSource, outDestination);
    case MatteConversion::kPremultiplyWhite:
        return ConvertMatteRowAs<MatteConversion::kPremultiplyWhite>(inCount, inSource, outDestination);
    case MatteConversion::kUnpremultiplyWhite:
        return ConvertMatteRowAs<MatteConversion::kUnpremultiplyWhite>(inCount, inSource, outDestination);
    case MatteConversion::kPremultiplyGrey:
        return ConvertMatteRowAs<MatteConversion::kPremultiplyGrey>(inCount, inSource, outDestination);
    case MatteConversion::kUnpremultiplyGrey:
        return ConvertMatteRowAs<MatteConversion::kUnpremultiplyGrey>(inCount, inSource, outDestination);
    }
}

void MergeAlphaRowVector(size_t inCount, const KX_Pixel* inSource, uint8_t inOpacity, const KX_Pixel* inMask,
                         KX_Pixel* ioDestination)
{
    const VI op = K(inOpacity);
    const VI full = K(255);
    const VI byte = K(0xFF);
    const bool masked = inMask != nullptr;
    ForEachVector(inCount, inSource, inMask, ioDestination, [&](VI inS, VI inM, VI inD) {
        VI a = Mul(op, hn::And(inS, byte));
        if (masked)
            a = Mul(a, hn::And(inM, byte));
        return WithAlpha(inD, hn::Sub(full, Mul(hn::Sub(full, a), hn::Sub(full, hn::And(inD, byte)))));
    });
}

void ConvertMaskRowVector(size_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* ioOut)
{
    const VI full = K(255);
    ForEachVector(inCount, inMask, nullptr, ioOut, [&](VI inM, VI, VI inOut) {
        const Px p = Unpack(inM);
        VI value = p.a;
        if (inKind == KX_MaskKind_LUMA || inKind == KX_MaskKind_INVERTED_LUMA)
            value = Mul(p.a, Luma(p));
        if (inKind != KX_MaskKind_LUMA)
            value = hn::Sub(full, value);
        return WithAlpha(inOut, value);
    });
}

} // namespace ML::transfer::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace ML::transfer {

HWY_EXPORT(BlendRowVector);
HWY_EXPORT(ConvertMatteRowVector);
HWY_EXPORT(MergeAlphaRowVector);
HWY_EXPORT(ConvertMaskRowVector);

void BlendRow(int32_t inMode, size_t inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
              const KX_Pixel* inMask, KX_Pixel* ioDestination)
{
    HWY_DYNAMIC_DISPATCH(BlendRowVector)(inMode, inCount, inSettings, inSource, inMask, ioDestination);
}

void ConvertMatteRow(MatteConversion inConversion, size_t inCount, const KX_Pixel* inSource, KX_Pixel* outDestination)
{
    HWY_DYNAMIC_DISPATCH(ConvertMatteRowVector)(inConversion, inCount, inSource, outDestination);
}

void MergeAlphaRow(size_t inCount, const KX_Pixel* inSource, uint8_t inOpacity, const KX_Pixel* inMask,
                   KX_Pixel* ioDestination)
{
    HWY_DYNAMIC_DISPATCH(MergeAlphaRowVector)(inCount, inSource, inOpacity, inMask, ioDestination);
}

void ConvertMaskRow(size_t inCount, const KX_Pixel* inMask, int32_t inKind, KX_Pixel* ioOut)
{
    HWY_DYNAMIC_DISPATCH(ConvertMaskRowVector)(inCount, inMask, inKind, ioOut);
}

} // namespace ML::transfer
#endif
