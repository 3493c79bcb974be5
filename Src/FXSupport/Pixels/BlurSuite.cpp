/*
 * Provides the blur functions of a plug-in suite: a Gaussian blur handed straight to the image
 * renderer, and a directional blur built on top of it. The directional blur turns its angle into a
 * shear, copies the source into a padded work frame, shears it line by line, blurs along one axis,
 * shears it back and copies the result into the destination. When the planned shift per line is
 * zero it blurs without shearing or padding. The entry points check their arguments before the
 * work starts, and work frames are released when their scope ends.
 */
#include "Src/FXSupport/Pixels/BlurSuite.h"

#include "Platform/Base/FloatToInt.h"
#include "Platform/Frames/EffectWorld.h"
#include "Platform/ImageRenderer/ImageRenderer.h"
#include "Src/FXSupport/Pixels/GaussianBlur.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace ML {

namespace {

using zumcore::utility::FloatToInt;

// The formats the Gaussian blur takes, as the frames behind the worlds report them.
constexpr zummediatypes::PixelFormat kFastBlurFormats[] = {
    zummediatypes::kPixelFormat_BGRA_4444_8u,
    zummediatypes::kPixelFormat_BGRA_4444_32f,
    zummediatypes::kPixelFormat_VUYA_4444_8u,
    zummediatypes::kPixelFormat_VUYA_4444_32f,
};

// What the directional blur reads and writes: the effect API's own 8-bit pixels.
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const IRPixelFormat kWorkFormat = zummediatypes::kPixelFormat_ARGB_4444_8u.GetCode();

constexpr int32_t kBlurQuality = 4;
// FastBlur and both directional paths pass the renderer these same settings, so a change here
// alters every Gaussian blur in the suite.
constexpr bool kRepeatEdges = true;
constexpr bool kBlurAlpha = false;

// Room left around the sheared picture, beyond the blur's own reach, for the rounding of the shear.
constexpr int64_t kShearMargin = 4;
// Makes up for the fraction of a pixel that is dropped when the total shift is cut to whole
// pixels.
constexpr int64_t kShearSlack = 2;

constexpr int32_t kFixedShift = 16;
constexpr int64_t kFixedOne = int64_t{1} << kFixedShift;
constexpr int64_t kFixedHalf = kFixedOne / 2;
constexpr int32_t kScratchTooNarrow = 1;

constexpr double kPi = std::numbers::pi;

using CopyFunction = decltype(KX_UtilCallbacks::copy);

// A world without pixels may have a null data pointer; one with an area may not.
bool HasPixels(const KX_LayerDef& inWorld)
{
    return inWorld.width >= 0 && inWorld.height >= 0 && (inWorld.data || inWorld.width == 0 || inWorld.height == 0);
}

uint8_t* Row(const KX_LayerDef& inWorld, int32_t inRow)
{
    return reinterpret_cast<uint8_t*>(inWorld.data) + ptrdiff_t(inWorld.rowbytes) * inRow;
}

// Every failure other than running out of memory is reported as a bad argument.
KX_Err ImageRendererResult(int32_t inResult)
{
    if (inResult == kIRResult_Ok)
        return KX_Err_NONE;
    return inResult == kIRResult_OutOfMemory ? KX_Err_OUT_OF_MEMORY : KX_Err_BAD_ARGUMENT;
}

// Guards the later comparisons and conversions: a NaN length, for instance, would slip past a test
// for zero or less.
bool AllFinite(std::initializer_list<double> inValues)
{
    return std::all_of(inValues.begin(), inValues.end(), [](double inValue) { return std::isfinite(inValue); });
}

// The plain draft copy, the one plug-ins get for a non-mosaic effect.
CopyFunction DraftCopy()
{
    // The result of the lookup is not examined; the pointer starts out null, and the caller tests
    // it for that.
    KX_AnyFunction function = nullptr;
    FX40CB_get_callback_addr(nullptr, KX_Quality_DRAFT, 0, KX_CallbackSelector_COPY, &function);
    return reinterpret_cast<CopyFunction>(function);
}

/// A world over a new zeroed 8-bit frame, released when the scope ends.
class WorkWorld
{
public:
    WorkWorld() = default;
    // Copying is ruled out because two owners would dispose of the same frame twice.
    WorkWorld(const WorkWorld&) = delete;
    WorkWorld& operator=(const WorkWorld&) = delete;
    ~WorkWorld()
    {
        if (mMade)
            VF::DisposeKX_WorldFromVideoFrame(&mWorld);
    }

    /// False when no frame of that size can be made.
    bool Make(int64_t inWidth, int64_t inHeight)
    {
        constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
        // Sizes arrive in 64 bits because padding can push them past 32; the test must come before
        // the casts below.
        if (inWidth <= 0 || inHeight <= 0 || inWidth > kLargest || inHeight > kLargest)
            return false;
        mMade = VF::NewKX_WorldWithNewVideoFrame(int32_t(inWidth), int32_t(inHeight),
                                                 zummediatypes::kPixelFormat_ARGB_4444_8u,
                                                 zummediatypes::kPixelAspectRatio_Unknown, &mWorld);
        if (mMade)
            mWorld.world_flags |= KX_WorldFlag_HOST_MADE;
        return mMade;
    }

    KX_LayerDef& World() { return mWorld; }

private:
    KX_LayerDef mWorld{};
    bool mMade = false;
};

// The rectangle of inWidth by inHeight at (inLeft, inTop); none when an edge lies beyond 32 bits, which puts it
// wholly outside any world.
std::optional<KX_Rect> RectAt(int64_t inLeft, int64_t inTop, int64_t inWidth, int64_t inHeight)
{
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    const int64_t right = inLeft + inWidth;
    const int64_t bottom = inTop + inHeight;
    if (inLeft < kLowest || inTop < kLowest || right > kHighest || bottom > kHighest)
        return std::nullopt;
    return KX_Rect{int32_t(inLeft), int32_t(inTop), int32_t(right), int32_t(bottom)};
}

KX_Err CopyInto(CopyFunction inCopy, FLT_BlurContext* inContext, const KX_LayerDef& inSource,
                KX_LayerDef& outDestination, int64_t inLeft, int64_t inTop)
{
    // The rectangle has the source's own size, and its corner may be negative. A rectangle that
    // cannot be expressed has nothing to copy, so that counts as success.
    const std::optional<KX_Rect> rect = RectAt(inLeft, inTop, inSource.width, inSource.height);
    if (!rect)
        return KX_Err_NONE;
    // The copy only reads its source.
    return inCopy(reinterpret_cast<KX_ProgressInfo>(inContext), const_cast<KX_LayerDef*>(&inSource), &outDestination,
                  nullptr, &*rect);
}

void AfterLine(const FLT_BlurContext* inContext)
{
    if (inContext && inContext->callback)
        inContext->callback(inContext->refcon);
}

// Shifts inCount pixels, inStep bytes apart, by a 16.16 offset, reading from the unshifted copy in inScratch.
void ShiftLine(uint8_t* ioLine, ptrdiff_t inStep, int32_t inCount, int64_t inOffset, const KX_Pixel* inScratch)
{
    // An offset of -16384, a quarter pixel back, gives whole = -1 and fraction = 49152. Pixel x
    // then takes a quarter of pixel x + 1 and three quarters of pixel x.
    const int64_t whole = inOffset >> kFixedShift; // arithmetic: rounds toward minus infinity
    const uint32_t fraction = uint32_t(inOffset & (kFixedOne - 1));
    // The weights add up to 65536, so a mixed byte cannot exceed 255 and the sum fits in 32
    // unsigned bits.
    const uint32_t keep = uint32_t(kFixedOne) - fraction;
    const KX_Pixel kOutside{};
    for (int32_t x = 0; x < inCount; ++x)
    {
        const int64_t near = x - whole;
        const int64_t far = near - 1;
        // Positions beyond the line read as zero in every channel, and whatever is shifted past an
        // end is lost. That is why the picture needs blank margins before it is sheared.
        const KX_Pixel& a = near >= 0 && near < inCount ? inScratch[near] : kOutside;
        const KX_Pixel& b = far >= 0 && far < inCount ? inScratch[far] : kOutside;
        const uint8_t* pa = &a.alpha;
        const uint8_t* pb = &b.alpha;
        uint8_t shifted[sizeof(KX_Pixel)];
        for (size_t c = 0; c < sizeof(KX_Pixel); ++c)
            shifted[c] = uint8_t((pa[c] * keep + pb[c] * fraction + uint32_t(kFixedHalf)) >> kFixedShift);
        std::memcpy(ioLine + inStep * x, shifted, sizeof shifted);
    }
}

int32_t ShiftLineOf(uint8_t* ioLine, ptrdiff_t inStep, int32_t inCount, int64_t inOffset, int32_t inScratchRow,
                    KX_LayerDef& ioScratch)
{
    // Only the width is checked here, and a failure leaves the line untouched. The caller must
    // pass a scratch row that exists.
    if (ioScratch.width < inCount)
        return kScratchTooNarrow;
    auto* scratch = reinterpret_cast<KX_Pixel*>(Row(ioScratch, inScratchRow));
    // The whole line is copied first, since each output pixel mixes two inputs that writing in
    // place could already have replaced.
    for (int32_t x = 0; x < inCount; ++x)
        std::memcpy(&scratch[x], ioLine + inStep * x, sizeof(KX_Pixel));
    ShiftLine(ioLine, inStep, inCount, inOffset, scratch);
    return 0;
}

// Angles fold into -90..90 degrees, where a blur looks the same as at the angle half a turn away.
double FoldAngle(double inDegrees)
{
    // fmod keeps the sign of its argument: 135 becomes -45, 270 becomes 90 and -270 becomes -90.
    double angle = std::fmod(inDegrees, 180.0);
    if (angle > 90.0)
        angle -= 180.0;
    else if (angle < -90.0)
        angle += 180.0;
    return angle;
}

/// How the directional blur lays the blur onto one axis.
struct ShearPlan
{
    double theta = 0;        // the folded angle in radians
    bool transposed = false; // shear columns and blur along rows, else shear rows and blur along columns
    double radius = 0;
    int32_t step = 0; // 16.16 shift from one line to the next
};

ShearPlan PlanShear(double inHorizontalFactor, double inVerticalFactor, double inLength, double inAngle)
{
    ShearPlan plan;
    plan.theta = FoldAngle(inAngle) * kPi / 180.0;
    // The factors stretch the axes and so change the slant: 45 degrees with a horizontal factor of
    // 0.5 and a vertical one of 1 becomes about 26.6 degrees. A right angle skips the tangent,
    // which has no finite value there.
    double phi =
        plan.theta == kPi / 2 ? plan.theta : std::atan(std::tan(plan.theta) * inHorizontalFactor / inVerticalFactor);
    if (phi > kPi / 2)
        phi -= kPi;
    else if (phi < -kPi / 2)
        phi += kPi;
    // Beyond 45 degrees a shear of rows would move each by more than a pixel a line: shear columns instead.
    plan.transposed = phi > kPi / 4 || phi < -kPi / 4;
    // Measures the slant from the other axis. For 60 degrees phi becomes 30 and the step 37837,
    // about 0.58 of a pixel per line; for -60 it becomes 150, whose tangent carries the negative
    // sign into the step.
    if (plan.transposed)
        phi = kPi / 2 - phi;
    const double vertical = inVerticalFactor * std::abs(std::cos(plan.theta));
    const double horizontal = inHorizontalFactor * std::abs(std::sin(plan.theta));
    // Undoing the shear stretches a blur along the axis by 1 / cos(phi), so the radius is
    // shortened by that cosine beforehand. With both factors 1, length 10 and 30 degrees it is
    // about 8.66. The absolute value matters because phi can pass 90 degrees once transposed.
    plan.radius = std::sqrt(vertical * vertical + horizontal * horizontal) * std::abs(std::cos(phi)) * inLength;
    const double t = std::tan(phi);
    plan.step = FloatToInt<int32_t>(t * double(kFixedOne) + (t < 0 ? -0.5 : 0.5));
    return plan;
}

uint32_t BlurDirection(const ShearPlan& inPlan)
{
    return inPlan.transposed ? kIRBlurDirection_Horizontal : kIRBlurDirection_Vertical;
}

int32_t GaussianInPlace(KX_LayerDef& ioWorld, const ShearPlan& inPlan)
{
    // The world is both source and destination. The same radius is given for both axes, and the
    // direction flag names the one to blur.
    return IR_GaussianBlur(ioWorld.data, ioWorld.rowbytes, ioWorld.width, ioWorld.height, kWorkFormat, ioWorld.data,
                           ioWorld.rowbytes, ioWorld.width, ioWorld.height, kWorkFormat, inPlan.radius, inPlan.radius,
                           kRepeatEdges, kBlurAlpha, BlurDirection(inPlan), kBlurQuality);
}

// Shifts every line of the work world: line i by inStart + (i + 1) * inStep.
void Shear(KX_LayerDef& ioWork, const ShearPlan& inPlan, int64_t inStart, int64_t inStep, KX_LayerDef& ioLine,
           const FLT_BlurContext* inContext)
{
    // A line is a column when transposed and a row otherwise, and the padding lines are shifted
    // too.
    const int32_t lines = inPlan.transposed ? ioWork.width : ioWork.height;
    for (int32_t i = 0; i < lines; ++i)
    {
        const int64_t offset = inStart + (int64_t(i) + 1) * inStep;
        if (inPlan.transposed)
            ShiftColumnSubpixel8(ioWork, offset, i, 0, ioLine);
        else
            ShiftRowSubpixel8(ioWork, offset, i, 0, ioLine);
        // The caller's callback runs once per line of each shear, so twice per line over a whole
        // sheared blur.
        AfterLine(inContext);
    }
}

KX_Err BlurUnsheared(CopyFunction inCopy, FLT_BlurContext* inContext, const ShearPlan& inPlan,
                     const KX_LayerDef& inSource, KX_LayerDef& outDestination)
{
    // The work frame is exactly as large as the source, so the blur does not spread past the
    // source's edges on this path.
    WorkWorld work;
    if (!work.Make(inSource.width, inSource.height))
        return KX_Err_OUT_OF_MEMORY;
    KX_LayerDef& world = work.World();
    const int32_t blurred =
        IR_GaussianBlur(inSource.data, inSource.rowbytes, inSource.width, inSource.height, kWorkFormat, world.data,
                        world.rowbytes, world.width, world.height, kWorkFormat, inPlan.radius, inPlan.radius,
                        kRepeatEdges, kBlurAlpha, BlurDirection(inPlan), kBlurQuality);
    if (blurred != kIRResult_Ok)
        return ImageRendererResult(blurred);
    // The difference of the origins lines the two worlds up: with source origin 10 and destination
    // origin 4, the copy starts at column 6.
    return CopyInto(inCopy, inContext, world, outDestination, int64_t(inSource.origin.h) - outDestination.origin.h,
                    int64_t(inSource.origin.v) - outDestination.origin.v);
}

KX_Err BlurSheared(CopyFunction inCopy, FLT_BlurContext* inContext, const ShearPlan& inPlan, double inHorizontalFactor,
                   double inVerticalFactor, double inLength, const KX_LayerDef& inSource, KX_LayerDef& outDestination)
{
    const int64_t lines = inPlan.transposed ? inSource.width : inSource.height;
    // With step -32768 and 100 lines, total is 3276800, or 50 pixels. The shear then starts there
    // and reaches 0 at line index 99, while a positive step starts at 0 and grows.
    const int64_t total = std::abs(int64_t(inPlan.step)) * lines;
    const int64_t start = inPlan.step < 0 ? total : 0;
    // Extra margin for each side of the axis along which lines slide: 50 pixels of total shift
    // give 102. It is added to the horizontal padding when rows are shifted and to the vertical
    // padding when columns are.
    const int64_t drift = 2 * (total >> kFixedShift) + kShearSlack;
    // The padding covers the blur's reach along each axis. With factors 1, length 10 and 30
    // degrees, it is 5 + 4 = 9 columns and 9 + 4 = 13 rows, before the drift is added.
    int64_t padX =
        FloatToInt<int64_t>(std::ceil(inHorizontalFactor * inLength * std::abs(std::sin(inPlan.theta)))) + kShearMargin;
    int64_t padY =
        FloatToInt<int64_t>(std::ceil(inVerticalFactor * inLength * std::abs(std::cos(inPlan.theta)))) + kShearMargin;
    (inPlan.transposed ? padY : padX) += drift;

    WorkWorld work;
    // A padded size too large for a frame makes Make return false, so it is reported as out of
    // memory too.
    if (!work.Make(inSource.width + 2 * padX, inSource.height + 2 * padY))
        return KX_Err_OUT_OF_MEMORY;
    KX_LayerDef& world = work.World();
    // The frame starts out zeroed, so the picture now sits inside an empty border.
    if (const KX_Err copied = CopyInto(inCopy, inContext, inSource, world, padX, padY))
        return copied;

    WorkWorld line;
    // The scratch line is as long as the lines to be shifted, so the width check in ShiftLineOf
    // passes; Shear ignores the shift functions' results and relies on this.
    if (!line.Make(inPlan.transposed ? world.height : world.width, 1))
        return KX_Err_OUT_OF_MEMORY;
    Shear(world, inPlan, start, inPlan.step, line.World(), inContext);
    if (const int32_t blurred = GaussianInPlace(world, inPlan); blurred != kIRResult_Ok)
        return ImageRendererResult(blurred);
    // Negating both the start and the step gives each line exactly the opposite of its first
    // offset, which stands the picture upright again.
    Shear(world, inPlan, -start, -int64_t(inPlan.step), line.World(), inContext);

    // Subtracting the padding puts the source's first pixel back in place: with equal origins and
    // padX 9, the copy starts at column -9.
    return CopyInto(inCopy, inContext, world, outDestination,
                    int64_t(inSource.origin.h) - outDestination.origin.h - padX,
                    int64_t(inSource.origin.v) - outDestination.origin.v - padY);
}

KX_Err DirectionalBlurBody8(FLT_BlurContext* inContext, double inHorizontalFactor, double inVerticalFactor,
                            double inLength, double inAngle, const KX_LayerDef& inSource, KX_LayerDef& outDestination)
{
    const ShearPlan plan = PlanShear(inHorizontalFactor, inVerticalFactor, inLength, inAngle);
    // The renderer's kernel reaches the radius on either side: beyond 16 bits it could not be held.
    if (!(plan.radius <= kMaxBlurRadius))
        return KX_Err_BAD_ARGUMENT;
    const CopyFunction copy = DraftCopy();
    if (!copy)
        return KX_Err_NOT_IMPLEMENTED;
    // Angles along an axis end up here, as do slants so slight that the step rounds to zero.
    if (plan.step == 0)
        return BlurUnsheared(copy, inContext, plan, inSource, outDestination);
    return BlurSheared(copy, inContext, plan, inHorizontalFactor, inVerticalFactor, inLength, inSource, outDestination);
}

KX_Err FLT_DirectionalBlur(FLT_BlurContext* inContext, double inHorizontalFactor, double inVerticalFactor,
                           double inLength, double inAngle, const KX_LayerDef* inSource, KX_LayerDef* outDestination)
{
    return HostCall("ML::FLT_DirectionalBlur", Required(inSource, outDestination), [&]() -> KX_Err {
        if (!AllFinite({inHorizontalFactor, inVerticalFactor, inLength, inAngle}))
            return KX_Err_BAD_ARGUMENT;
        // A length of zero or less succeeds and leaves the destination as it was, even before the
        // worlds' pixels are checked. An empty source is treated the same way further down.
        if (inLength <= 0.0)
            return KX_Err_NONE;
        if (!HasPixels(*inSource) || !HasPixels(*outDestination))
            return KX_Err_BAD_ARGUMENT;
        if (inSource->width == 0 || inSource->height == 0)
            return KX_Err_NONE;
        return DirectionalBlurBody8(inContext, inHorizontalFactor, inVerticalFactor, inLength, inAngle, *inSource,
                                    *outDestination);
    });
}

bool IsFastBlurFormat(zummediatypes::PixelFormat inFormat)
{
    return std::find(std::begin(kFastBlurFormats), std::end(kFastBlurFormats), inFormat) != std::end(kFastBlurFormats);
}

} // namespace

// The functions are matched to the suite's fields by position, so their order must follow the
// structure's.
const FLT_BlurSuite1 kBlurSuite1 = {&FastBlur, &BoxBlur, &ComputeDirectionalBlurRadii, &DirectionalBlur};

KX_Err FastBlur(void*, const KX_LayerDef* inSource, float inRadiusX, float inRadiusY, KX_LayerDef* outDestination)
{
    return HostCall("ML::FastBlur", Required(inSource, outDestination), [&]() -> KX_Err {
        const zummediatypes::PixelFormat format = VF::GetKXWorldVideoFramePixelType(outDestination);
        // Both worlds are read as the destination's format: a source of another would be misread.
        if (!IsFastBlurFormat(format) || VF::GetKXWorldVideoFramePixelType(inSource) != format)
            return KX_Err_UNRECOGNIZED_PARAM_TYPE;
        // Negative radii pass this test and act like zero below, while infinities and NaN are
        // refused.
        const auto usable = [](float inRadius) { return std::isfinite(inRadius) && inRadius <= kMaxBlurRadius; };
        if (!usable(inRadiusX) || !usable(inRadiusY) || !HasPixels(*inSource) || !HasPixels(*outDestination))
            return KX_Err_BAD_ARGUMENT;
        // An axis is blurred only when its radius is above zero: radii 5 and 0 select the
        // horizontal direction alone. With neither above zero the renderer is still called, with
        // no direction set.
        const uint32_t directions =
            (inRadiusX > 0 ? kIRBlurDirection_Horizontal : 0u) | (inRadiusY > 0 ? kIRBlurDirection_Vertical : 0u);
        const IRPixelFormat code = IR_ZUMPixelFormatToIRPixelFormat(format);
        return ImageRendererResult(IR_GaussianBlur(
            inSource->data, inSource->rowbytes, inSource->width, inSource->height, code, outDestination->data,
            outDestination->rowbytes, outDestination->width, outDestination->height, code, inRadiusX, inRadiusY,
            kRepeatEdges, kBlurAlpha, directions, kBlurQuality));
    });
}

KX_Err BoxBlur(void*, const KX_LayerDef*, float, float, KX_LayerDef*)
{
    return KX_Err_NONE;
}

// Takes the angle before the length, the reverse of DirectionalBlur; both are doubles, so swapping
// them compiles without complaint.
KX_Err ComputeDirectionalBlurRadii(double inHorizontalFactor, double inVerticalFactor, double inAngle, double inLength,
                                   int32_t* outRadiusX, int32_t* outRadiusY)
{
    return HostCall("ML::ComputeDirectionalBlurRadii", Required(outRadiusX, outRadiusY), [&]() -> KX_Err {
        if (!AllFinite({inHorizontalFactor, inVerticalFactor, inAngle, inLength}))
            return KX_Err_BAD_ARGUMENT;
        // No folding is needed, since the absolute sine and cosine repeat every half turn. With
        // factors 1, length 10 and 30 degrees, the radii are 5 and 9.
        const double angle = inAngle * kPi / 180.0;
        *outRadiusX = FloatToInt<int32_t>(std::ceil(std::abs(std::sin(angle)) * inHorizontalFactor * inLength));
        *outRadiusY = FloatToInt<int32_t>(std::ceil(std::abs(std::cos(angle)) * inVerticalFactor * inLength));
        return KX_Err_NONE;
    });
}

KX_Err DirectionalBlur(FLT_BlurContext* inContext, void*, double inHorizontalFactor, double inVerticalFactor,
                       double inLength, double inAngle, const KX_LayerDef* inSource, KX_LayerDef* outDestination)
{
    // Leaves the checking of the worlds and numbers to FLT_DirectionalBlur; the unnamed second
    // argument is ignored.
    return HostCall("ML::DirectionalBlur", RequiredArgs(true), [&] {
        return FLT_DirectionalBlur(inContext, inHorizontalFactor, inVerticalFactor, inLength, inAngle, inSource,
                                   outDestination);
    });
}

int32_t ShiftRowSubpixel8(KX_LayerDef& ioWorld, int64_t inOffset, int32_t inLine, int32_t inScratchRow,
                          KX_LayerDef& ioScratch)
{
    // Neither the line nor the scratch row is checked against the worlds' heights, so both must be
    // valid.
    return ShiftLineOf(Row(ioWorld, inLine), sizeof(KX_Pixel), ioWorld.width, inOffset, inScratchRow, ioScratch);
}

int32_t ShiftColumnSubpixel8(KX_LayerDef& ioWorld, int64_t inOffset, int32_t inLine, int32_t inScratchRow,
                             KX_LayerDef& ioScratch)
{
    // A column starts at pixel inLine of the top row and advances by the row stride, which also
    // works when the stride is negative. The scratch must be at least as wide as this world is
    // high.
    return ShiftLineOf(Row(ioWorld, 0) + ptrdiff_t(inLine) * ptrdiff_t(sizeof(KX_Pixel)), ioWorld.rowbytes,
                       ioWorld.height, inOffset, inScratchRow, ioScratch);
}

} // namespace ML
