/*
 * Computes, one pixel at a time in integer arithmetic, what a transfer should leave in the
 * destination. TransferRect clips the rectangle, checks mode and mask and walks the rows; Scanline
 * wraps Blend for a row with matte conversion, a first pass behind the destination or saved
 * alphas, as the mode needs; Blend hands single pixels to BlendPixel. The dissolve seed is carried
 * from pixel to pixel within a row and restarted for each row by TransferRect. Products and
 * quotients come from the shared tables, so the order of the roundings is part of the result.
 */
#include "TransferModel.h"

#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Pixels/TransferModes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace TransferTest {

namespace {

uint8_t& Channel(KX_Pixel& ioPixel, int inIndex)
{
    return inIndex == 0 ? ioPixel.red : inIndex == 1 ? ioPixel.green : ioPixel.blue;
}

int Channel(const KX_Pixel& inPixel, int inIndex)
{
    return inIndex == 0 ? inPixel.red : inIndex == 1 ? inPixel.green : inPixel.blue;
}

// Ints rather than bytes, because setLum can push a channel below 0 or above 255 before clip
// brings it back.
struct Rgb
{
    int c[3];
};

// Modes blended on colours premultiplied against black. No mode is in two of the three matte sets,
// and one in none of them is blended on straight colours.
bool BlackMatte(int inMode)
{
    switch (inMode)
    {
    case 4:
    case 6:
    case 11:
    case 12:
    case 21:
    case 23:
    case 25:
    case 26:
    case 27: return true;
    default: return false;
    }
}
bool WhiteMatte(int inMode)
{
    return inMode == 5 || inMode == 10 || inMode == 24 || inMode == 28;
}
bool GreyMatte(int inMode)
{
    return inMode >= 7 && inMode <= 9;
}

KX_Pixel* At(const KX_LayerDef& inWorld, long inX, long inY)
{
    return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(inWorld.data) + inY * inWorld.rowbytes) + inX;
}

} // namespace

Model::Model()
{
    ML::InitFX40Tables();
    mMultiply = ML::GetFX40MultTable();
    mDivide = ML::GetFX40DivTable();
    for (int i = 0; i < 256; ++i)
    {
        mRed[i] = uint8_t((30 * i + 50) / 100);
        mBlue[i] = uint8_t((11 * i + 50) / 100);
        // Green takes what red and blue leave, so a grey pixel's luma equals its value: 128 splits
        // into 38, 76 and 14. The exception is 216, where 65, 128 and 24 add up to 217.
        mGreen[i] = uint8_t(i - mRed[i] - mBlue[i] + (i == 216));
    }
}

int Model::Luma(const KX_Pixel& inPixel) const
{
    return mRed[inPixel.red] + mGreen[inPixel.green] + mBlue[inPixel.blue];
}

// Scales the colour's distance from the matte: 0, 255 or 128. Below 128 the grey case adds the
// lost share to c instead of scaling the distance, so rounding can differ between its halves and
// they can't be folded into one formula.
void Model::Premultiply(Matte inMatte, KX_Pixel& ioPixel) const
{
    const int a = ioPixel.alpha;
    for (int i = 0; i < 3; ++i)
    {
        const int c = Channel(ioPixel, i);
        int out = 0;
        if (inMatte == Matte::kBlack)
            out = Mul(a, c);
        else if (inMatte == Matte::kWhite)
            out = 255 - Mul(a, 255 - c);
        else
            out = c >= 128 ? 128 + Mul(a, c - 128) : c + Mul(255 - a, 128 - c);
        Channel(ioPixel, i) = uint8_t(out);
    }
}

void Model::Unpremultiply(Matte inMatte, bool inInPlace, KX_Pixel& ioPixel) const
{
    const int a = ioPixel.alpha;
    // In place, a transparent pixel on black is cleared; out of place it goes through the divide
    // table's row for alpha 0 like any other.
    if (inMatte == Matte::kBlack && inInPlace && a == 0)
    {
        ioPixel = KX_Pixel{};
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        const int c = Channel(ioPixel, i);
        int out = 0;
        if (inMatte == Matte::kBlack)
            out = Div(a, c);
        else if (inMatte == Matte::kWhite)
            out = 255 - Div(a, 255 - c);
        else if (c >= 128)
        {
            // The quotient can exceed the room on its side of 128. Above it, t = 100 gives 228 and
            // t = 127 or more gives 255; below, t = 128 or more gives 0.
            const int t = Div(a, c - 128);
            out = t < 127 ? 128 + t : 255;
        }
        else
        {
            const int t = Div(a, 128 - c);
            out = t < 128 ? 128 - t : 0;
        }
        Channel(ioPixel, i) = uint8_t(out);
    }
}

int Model::MaskValue(const KX_Pixel& inMask, int inKind) const
{
    switch (inKind)
    {
    case 1: return 255 - inMask.alpha;
    case 2: return Mul(inMask.alpha, Luma(inMask));
    case 3: return 255 - Mul(inMask.alpha, Luma(inMask));
    default: return inMask.alpha;
    }
}

// Weighs the destination by its alpha and the source by the part the destination leaves uncovered,
// in exact integers with one truncating division. With destination alpha 128, source alpha and
// opacity 255, and channels 100 and 200, wd is 128 and ws 127 times 65025, so the channel is 38200
// / 255 = 149 and the alpha 255.
void Model::Behind(const KX_TransferSettings& inSettings, const KX_Pixel& inSource, const KX_Pixel* inMask,
                   KX_Pixel& ioDest) const
{
    const uint32_t dA = ioDest.alpha;
    if (dA == 255)
        return;
    const uint32_t sA = inMask ? uint32_t(Mul(inSource.alpha, inMask->alpha)) : inSource.alpha;
    if (dA == 0)
    {
        const uint8_t alpha = inSettings.rgb_only ? 0 : uint8_t(Mul(inSettings.opacity, int(sA)));
        ioDest = KX_Pixel{alpha, inSource.red, inSource.green, inSource.blue};
        return;
    }
    // total peaks at 255 * 65025 and a channel sum at 255 times that, 4228250625, which still fits
    // 32 unsigned bits. Another 8-bit factor would overflow.
    const uint32_t wd = dA * 65025u;
    const uint32_t ws = (255u - dA) * sA * inSettings.opacity;
    const uint32_t total = wd + ws;
    for (int i = 0; i < 3; ++i)
        Channel(ioDest, i) = uint8_t((uint32_t(Channel(ioDest, i)) * wd + uint32_t(Channel(inSource, i)) * ws) / total);
    if (!inSettings.rgb_only)
        ioDest.alpha = uint8_t(total / 65025u);
}

// Modes 13 to 15 keep the destination's luma and take hue, saturation or both from the source; 16
// keeps the destination's colour and takes the source's luma. lum indexes the tables, so it is
// given only values from 0 to 255, and clip has to come after setLum.
void Model::NonSeparable(int inMode, const KX_Pixel& inSource, KX_Pixel& ioDest, int inAlpha) const
{
    auto toRgb = [](const KX_Pixel& inP) { return Rgb{{inP.red, inP.green, inP.blue}}; };
    auto lum = [&](const Rgb& inP) { return mRed[inP.c[0]] + mGreen[inP.c[1]] + mBlue[inP.c[2]]; };
    auto sat = [](const Rgb& inP) {
        return std::max({inP.c[0], inP.c[1], inP.c[2]}) - std::min({inP.c[0], inP.c[1], inP.c[2]});
    };
    auto setSat = [](const Rgb& inP, int inS) {
        const int high = std::max({inP.c[0], inP.c[1], inP.c[2]});
        const int low = std::min({inP.c[0], inP.c[1], inP.c[2]});
        Rgb out{};
        if (high == low)
            return out;
        // The lowest channel drops to 0, the highest becomes inS and the middle keeps its relative
        // place: {50, 100, 200} with inS = 90 gives {0, 30, 90}. Equal channels have already
        // returned as black, which keeps high - low from being zero here.
        for (int i = 0; i < 3; ++i)
            out.c[i] = inP.c[i] == low ? 0 : inP.c[i] == high ? inS : (inP.c[i] - low) * inS / (high - low);
        return out;
    };
    auto setLum = [&](const Rgb& inP, int inTarget) {
        const int delta = inTarget - lum(inP);
        return Rgb{{inP.c[0] + delta, inP.c[1] + delta, inP.c[2] + delta}};
    };
    auto clip = [](Rgb inP, int inT) {
        // Pulls the channels toward inT, the luma setLum aimed for, until the extreme one touches
        // the limit. {-20, 80, 130} with inT = 80 becomes {0, 80, 120}. high is measured after the
        // first pass because that pass moves it.
        const int low = std::min({inP.c[0], inP.c[1], inP.c[2]});
        if (low < 0)
            for (int& c : inP.c)
                c = inT + (c - inT) * inT / (inT - low);
        const int high = std::max({inP.c[0], inP.c[1], inP.c[2]});
        if (high > 255)
            for (int& c : inP.c)
                c = inT + (c - inT) * (255 - inT) / (high - inT);
        return inP;
    };
    const Rgb s = toRgb(inSource);
    const Rgb d = toRgb(ioDest);
    Rgb q{};
    if (inMode == 13)
        q = clip(setLum(setSat(s, sat(d)), lum(d)), lum(d));
    else if (inMode == 14)
        q = clip(setLum(setSat(d, sat(s)), lum(d)), lum(d));
    else if (inMode == 15)
        q = clip(setLum(s, lum(d)), lum(d));
    else
        q = clip(setLum(d, lum(s)), lum(s));
    for (int i = 0; i < 3; ++i)
        Channel(ioDest, i) = uint8_t(Toward(q.c[i], d.c[i], 255 - inAlpha));
}

void Model::BlendPixel(int inMode, const KX_TransferSettings& inSettings, const KX_Pixel& inSource,
                       const KX_Pixel* inMask, KX_Pixel& ioDest, uint32_t& ioSeed) const
{
    const int op = inSettings.opacity;
    const int m = inMask ? inMask->alpha : 255;
    int a = Mul(op, inSource.alpha);
    if (inMask)
        a = Mul(a, m);
    const int dA = ioDest.alpha;

    auto eachChannel = [&](auto inFormula) {
        for (int i = 0; i < 3; ++i)
            Channel(ioDest, i) = uint8_t(inFormula(Channel(inSource, i), Channel(ioDest, i)));
    };

    switch (inMode)
    {
    case 0:
        if (inSettings.rgb_only)
            ioDest = KX_Pixel{ioDest.alpha, inSource.red, inSource.green, inSource.blue};
        else if (op == 255 && !inMask)
            ioDest = inSource;
        else
            ioDest = KX_Pixel{uint8_t(a), inSource.red, inSource.green, inSource.blue};
        return;
    case 1: Behind(inSettings, inSource, inMask, ioDest); return;
    case 3:
        if (a > 0)
        {
            bool takes = a >= 255;
            if (!takes)
            {
                // A draw is made only for partial alpha, so the pattern also depends on the alphas
                // earlier in the row. From seed 1, next is 48271, and bits 7 to 14 give 121: the
                // pixel is taken when a is 121 or more. The sum stays below 2^32, and seed 0,
                // which would give 0, gets a replacement.
                const uint32_t next = (ioSeed % 44488u) * 48271u + (ioSeed / 44488u) * 3399u;
                ioSeed = next == 0 ? 0x7FFFFFFFu : next;
                takes = int((ioSeed >> 7) & 0xFF) <= a;
            }
            if (takes)
                ioDest = KX_Pixel{inSettings.rgb_only ? ioDest.alpha : uint8_t(255), inSource.red, inSource.green,
                                  inSource.blue};
        }
        ++ioSeed;
        return;
    case 17:
    case 18:
        if (inMode == 18)
        {
            a = Mul(Mul(op, inSource.alpha), Luma(inSource));
            if (inMask)
                a = Mul(a, m);
        }
        if (a < 255)
            ioDest.alpha = uint8_t(Mul(a, dA));
        return;
    case 19:
    case 20:
        if (inMode == 20)
        {
            a = Mul(Mul(op, inSource.alpha), Luma(inSource));
            if (inMask)
                a = Mul(a, m);
        }
        if (a > 0)
            ioDest.alpha = uint8_t(Mul(255 - a, dA));
        return;
    case 21:
        // The source colour is taken as already multiplied by its alpha, so only opacity and mask
        // scale it, and a pixel of alpha 0 can still add light.
        eachChannel([&](int s, int d) {
            int premultiplied = Mul(op, s);
            if (inMask)
                premultiplied = Mul(premultiplied, m);
            return std::min(255, Mul(255 - a, d) + premultiplied);
        });
        return;
    case 23:
    case 27: eachChannel([&](int s, int d) { return Div(255 - Mul(a, s), d); }); return;
    case 24:
    case 28: eachChannel([&](int s, int d) { return 255 - Div(255 - Mul(a, 255 - s), 255 - d); }); return;
    default: break;
    }

    // The modes above deal with a == 0 themselves; for those below it leaves the pixel untouched,
    // with no rounding.
    if (a == 0)
        return;
    switch (inMode)
    {
    case 2:
        if (a == 255 || (op == 255 && !inMask && dA == 0))
            ioDest = inSource;
        else if (dA == 255)
            eachChannel([&](int s, int d) { return Toward(d, s, a); });
        else
        {
            const int coverage = 255 - Mul(255 - a, 255 - dA);
            eachChannel([&](int s, int d) { return Div(coverage, Toward(Mul(dA, d), s, a)); });
            ioDest.alpha = uint8_t(coverage);
        }
        return;
    case 4: eachChannel([&](int s, int d) { return std::min(255, d + Mul(a, s)); }); return;
    case 5: eachChannel([&](int s, int d) { return a == 255 ? Mul(s, d) : d - Mul(Mul(255 - s, d), a); }); return;
    case 6:
        eachChannel([&](int s, int d) { return a == 255 ? 255 - Mul(255 - s, 255 - d) : d + Mul(a, Mul(s, 255 - d)); });
        return;
    case 7:
        eachChannel([&](int s, int d) {
            // Doubling d or 255 - d stays at 254 or less on its own side of 128, so the table
            // index holds.
            const int x = d < 128 ? Mul(s, 2 * d) : 255 - Mul(255 - s, 2 * (255 - d));
            return a == 255 ? x : Toward(d, x, a);
        });
        return;
    case 8:
    case 9:
        eachChannel([&](int s, int d) {
            const ML::SoftLightTables& curves = ML::GetSoftLightTables();
            const bool low = s < 128;
            const int factor = uint8_t(low ? 255 - 2 * s : 2 * s - 256);
            int amount = 0;
            if (inMode == 8)
                amount = Mul(factor, low ? curves.mDarken[d] : curves.mLift[d]);
            else
                amount = Mul(factor, low ? d : 255 - d);
            if (a < 255)
                amount = Mul(amount, a);
            return low ? d - amount : d + amount;
        });
        return;
    case 10: eachChannel([&](int s, int d) { return s < d ? d - Mul(d - s, a) : d; }); return;
    case 11: eachChannel([&](int s, int d) { return s > d ? d + Mul(s - d, a) : d; }); return;
    case 12:
    case 26: eachChannel([&](int s, int d) { return a == 255 ? std::abs(s - d) : std::abs(Mul(a, s) - d); }); return;
    case 13:
    case 14:
    case 15:
    case 16: NonSeparable(inMode, inSource, ioDest, a); return;
    case 22:
    {
        const int sourceAlpha = Mul(op, inSource.alpha);
        int destAlpha = dA;
        // The sum is capped at 255 by cutting the destination's share: a = 200 over 100 leaves it
        // 55.
        if (a + destAlpha > 255)
            destAlpha = 255 - a;
        eachChannel([&](int s, int d) {
            int added = Mul(sourceAlpha, Mul(op, s));
            if (inMask)
                added = Mul(added, m);
            return Div(a + destAlpha, Mul(d, destAlpha) + added);
        });
        ioDest.alpha = uint8_t(a + destAlpha);
        return;
    }
    case 25:
        eachChannel([&](int s, int d) {
            const int p = Mul(s, d);
            const int e = s - p;
            const int amount = Mul(std::abs(e - p), a);
            return e < p ? d - amount : d + amount;
        });
        return;
    default: return;
    }
}

int Model::Blend(int inMode, int inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                 const KX_Pixel* inMask, KX_Pixel* ioDest) const
{
    if (!inSource || !ioDest || (inMode != 1 && inSource == ioDest))
        return 1;
    uint32_t seed = uint32_t(inSettings.rand_seed);
    for (int i = 0; i < inCount; ++i)
        BlendPixel(inMode, inSettings, inSource[i], inMask ? inMask + i : nullptr, ioDest[i], seed);
    return 0;
}

int Model::Scanline(int inMode, int inCount, const KX_TransferSettings& inSettings, const KX_Pixel* inSource,
                    const KX_Pixel* inMask, KX_Pixel* ioDest) const
{
    if (!inSource || !ioDest || (inMode != 1 && inSource == ioDest))
        return 1;
    const bool matte = BlackMatte(inMode) || WhiteMatte(inMode) || GreyMatte(inMode);
    const Matte kind = BlackMatte(inMode) ? Matte::kBlack : WhiteMatte(inMode) ? Matte::kWhite : Matte::kGrey;
    const bool behindFirst = inMode >= 13 && inMode <= 16;
    // Matte modes, 2 and 22 change alpha without looking at rgb_only, so the saved values are put
    // back at the end. Modes 0, 1 and 3 honour rgb_only themselves, and 17 to 20 change alpha
    // whatever it says.
    const bool preserves = matte || behindFirst || inMode == 2 || inMode == 22;
    std::vector<uint8_t> saved(size_t(std::max(inCount, 0)));
    if (preserves && inSettings.rgb_only)
        for (int i = 0; i < inCount; ++i)
            saved[size_t(i)] = ioDest[i].alpha;
    if (matte)
        for (int i = 0; i < inCount; ++i)
            Premultiply(kind, ioDest[i]);
    else if (behindFirst)
        Blend(1, inCount, inSettings, inSource, inMask, ioDest);
    Blend(inMode, inCount, inSettings, inSource, inMask, ioDest);
    if (matte)
    {
        if (inSettings.opacity != 0)
            for (int i = 0; i < inCount; ++i)
            {
                int a = inSettings.opacity == 255 ? inSource[i].alpha : Mul(inSettings.opacity, inSource[i].alpha);
                if (inMask)
                    a = Mul(a, inMask[i].alpha);
                // The alphas are joined before the matte is removed, because Unpremultiply divides
                // by the new one.
                ioDest[i].alpha = uint8_t(255 - Mul(255 - a, 255 - ioDest[i].alpha));
            }
        for (int i = 0; i < inCount; ++i)
            Unpremultiply(kind, true, ioDest[i]);
    }
    if (preserves && inSettings.rgb_only)
        for (int i = 0; i < inCount; ++i)
            ioDest[i].alpha = saved[size_t(i)];
    return 0;
}

int Model::TransferRect(int inField, const KX_Rect& inSourceRect, const KX_LayerDef& inSource,
                        const KX_TransferSettings& inSettings, const KX_MaskLayer* inMask, int inDestX, int inDestY,
                        KX_LayerDef& ioDest) const
{
    KX_TransferSettings settings = inSettings;
    const long sl = std::max<long>(inSourceRect.left, 0), st = std::max<long>(inSourceRect.top, 0);
    const long sr = std::min<long>(inSourceRect.right, inSource.width),
               sb = std::min<long>(inSourceRect.bottom, inSource.height);
    if (sr <= sl || sb <= st)
        return 0;
    // Shifts are taken in long: a destination of INT_MAX with left at INT_MIN gives 4294967295,
    // which needs 64 bits.
    const long dx = long(inDestX) - inSourceRect.left, dy = long(inDestY) - inSourceRect.top;
    const long L = std::max<long>(sl + dx, 0), T = std::max<long>(st + dy, 0);
    const long R = std::min<long>(sr + dx, ioDest.width), B = std::min<long>(sb + dy, ioDest.height);
    if (R <= L || B <= T)
        return 0;
    // Checked only once something remains to draw, so an empty transfer succeeds even with an
    // unknown mode, and the mode is judged before the mask.
    if (settings.xfer < 0 || settings.xfer > 28)
        return 5;
    if (inMask && (inMask->offset_x || inMask->offset_y || inMask->mask.width != ioDest.width ||
                   inMask->mask.height != ioDest.height))
        return 1;
    // These modes treat everything outside the placed rectangle as source alpha 0, on rows of
    // either field.
    if (settings.xfer == 17 || settings.xfer == 18)
        for (long y = 0; y < ioDest.height; ++y)
            for (long x = 0; x < ioDest.width; ++x)
                if (x < L || x >= R || y < T || y >= B)
                    At(ioDest, x, y)->alpha = 0;
    // Rows start from a seed that grows by y * 12281 after each row, skipped ones included, so a
    // field render makes the same picks as a full one. With rand_seed 777, L = 0 and T = 0, rows 0
    // and 1 start at 777 and row 2 at 13058.
    uint32_t seed = uint32_t(settings.rand_seed) + uint32_t(L);
    std::vector<KX_Pixel> mask(size_t(R - L));
    for (long y = T; y < B; ++y)
    {
        settings.rand_seed = int32_t(seed);
        const bool skip = (inField == 1 && (y & 1)) || (inField == 2 && !(y & 1));
        if (!skip)
        {
            const KX_Pixel* maskRow = nullptr;
            if (inMask)
            {
                for (long x = L; x < R; ++x)
                    mask[size_t(x - L)].alpha = uint8_t(MaskValue(*At(inMask->mask, x, y), inMask->what));
                maskRow = mask.data();
            }
            const int err =
                Scanline(settings.xfer, int(R - L), settings, At(inSource, L - dx, y - dy), maskRow, At(ioDest, L, y));
            if (err)
                return err;
        }
        seed += uint32_t(y) * 12281u;
    }
    return 0;
}

} // namespace TransferTest
