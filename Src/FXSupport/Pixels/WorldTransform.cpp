/*
 * Draws a source world into a destination world through one matrix, or through several for motion
 * blur. TransformWorldImpl inverts the matrices, works out which destination pixels can be
 * touched, then picks one of two paths: a plain rectangle transfer for translations that need no
 * resampling, or row-by-row sampling in 16.16 fixed point. Both paths share the job description
 * and the caller's scratch rows. On the sampled path the record is filled first, then passed to
 * the begin function, to the sampler for each run, and to the end function.
 */
#include "Src/FXSupport/Pixels/WorldTransform.h"

#include "Platform/Base/FloatToInt.h"
#include "Src/FXSupport/Pixels/BatchSamplers.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ML {

namespace {

using zumcore::utility::FloatToInt;

// An absolute limit, not one relative to the other entries: a matrix scaling by 1e-21 is refused
// although it is mathematically invertible.
constexpr double kSingularPivot = 1e-20;
// Positions are kept inside what 16.16 holds.
constexpr double kLowestCoordinate = -32767.0;
// In 16.16 this is 2147352576, below the 32-bit maximum of 2147483647, so the rounding halves
// added later cannot overflow.
constexpr double kHighestCoordinate = 32766.0;
constexpr double kFixedOne = 65536.0;
constexpr int32_t kFixedHalf = 0x8000;
constexpr int kFixedShift = 16;
constexpr uint32_t kFractionMask = 0xFFFF;
constexpr int32_t kBestQuality = 1;
constexpr int32_t kFieldEven = 1;
constexpr int32_t kFieldOdd = 2;
// The longest run handed to a sampler at once; a wider row goes in pieces.
constexpr int32_t kLongestRun = 32768;
constexpr int32_t kRecordLevel = 1;

// Entry i of the nine, row by row: a point (x, y) maps to (x m0 + y m3 + m6, x m1 + y m4 + m7).
double At(const KX_FloatMatrix3& inMatrix, int inIndex)
{
    return inMatrix.mat[inIndex / 3][inIndex % 3];
}

enum class MatrixKind
{
    Identity,
    Translation,
    Scale,
    ScaleTranslation,
    RotationShear,
    Projective
};

// The tests run from the most general kind to the simplest, and each relies on the earlier ones
// having failed. Comparisons are exact, so a scale of 0.999999 is not an identity. Only Identity
// and Translation change the path taken; the other kinds are all sampled.
MatrixKind KindOf(const KX_FloatMatrix3& inM)
{
    if (At(inM, 2) != 0 || At(inM, 5) != 0 || At(inM, 8) != 1)
        return MatrixKind::Projective;
    if (At(inM, 1) != 0 || At(inM, 3) != 0)
        return MatrixKind::RotationShear;
    const bool translates = At(inM, 6) != 0 || At(inM, 7) != 0;
    if (At(inM, 0) != 1 || At(inM, 4) != 1)
        return translates ? MatrixKind::ScaleTranslation : MatrixKind::Scale;
    return translates ? MatrixKind::Translation : MatrixKind::Identity;
}

// Exact comparison; the caller uses it to treat equal first and last matrices as no motion.
bool SameMatrix(const KX_FloatMatrix3& inA, const KX_FloatMatrix3& inB)
{
    for (int i = 0; i < 9; ++i)
        if (At(inA, i) != At(inB, i))
            return false;
    return true;
}

// A coordinate in 16.16, clamped to what 16.16 holds; halves round away from zero.
int32_t ToFixed(double inValue)
{
    // NaN is the one value unequal to itself. It must be caught here, since clamping would let it
    // through to the integer conversion.
    if (inValue != inValue)
        return 0;
    // Clamped before scaling: 1.5 becomes 98304, and 40000 becomes the value for 32766.
    const double scaled = std::clamp(inValue, kLowestCoordinate, kHighestCoordinate) * kFixedOne;
    // The half takes the sign of the value, so a scaled -2.5 becomes -3 just as 2.5 becomes 3.
    return FloatToInt<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

struct Point
{
    double mX, mY;
};

// Points are row vectors with the translation in the third row. Entries 2, 5 and 8 are not used,
// and there is no division by a third coordinate.
Point Apply(const KX_FloatMatrix3& inM, double inX, double inY)
{
    return {inX * At(inM, 0) + inY * At(inM, 3) + At(inM, 6), inX * At(inM, 1) + inY * At(inM, 4) + At(inM, 7)};
}

bool IsEmpty(const KX_Rect& inRect)
{
    return inRect.right <= inRect.left || inRect.bottom <= inRect.top;
}

// Rectangles that do not meet give a reversed result, such as left 20 and right 10, so the result
// has to go through IsEmpty before its sizes are used.
KX_Rect Intersection(const KX_Rect& inA, const KX_Rect& inB)
{
    return {std::max(inA.left, inB.left), std::max(inA.top, inB.top), std::min(inA.right, inB.right),
            std::min(inA.bottom, inB.bottom)};
}

// Makes up for TransformRectBounds rounding edges to the nearest pixel, which can cut off up to
// half a pixel. It also gives a rectangle that shrank to zero width some width again. Its inputs
// here are clamped bounds, so adding 1 cannot overflow.
KX_Rect Grown(const KX_Rect& inRect)
{
    return {inRect.left - 1, inRect.top - 1, inRect.right + 1, inRect.bottom + 1};
}

// The bounding rectangle of both; an empty one counts for nothing.
KX_Rect Union(const KX_Rect& inA, const KX_Rect& inB)
{
    // When both are empty the second comes back, which is still empty.
    if (IsEmpty(inA))
        return inB;
    if (IsEmpty(inB))
        return inA;
    return {std::min(inA.left, inB.left), std::min(inA.top, inB.top), std::max(inA.right, inB.right),
            std::max(inA.bottom, inB.bottom)};
}

KX_Rect WorldRect(const KX_LayerDef& inWorld)
{
    return {0, 0, inWorld.width, inWorld.height};
}

// A matrix and its inverse, one mapping source points to destination points and the other back.
struct MatrixPair
{
    KX_FloatMatrix3 mToDestination;
    KX_FloatMatrix3 mToSource;
};

// The pair for one given matrix; empty when it cannot be inverted.
std::optional<MatrixPair> PairOf(const KX_FloatMatrix3& inGiven, bool inSourceToDestination)
{
    // The inverse is needed whichever way the matrix was given: the flag only decides which member
    // receives the given matrix and which the inverse.
    KX_FloatMatrix3 inverse;
    if (InvertMatrix(inGiven, inverse) != KX_Err_NONE)
        return std::nullopt;
    if (inSourceToDestination)
        return MatrixPair{inGiven, inverse};
    return MatrixPair{inverse, inGiven};
}

// The part of the destination rectangle that a pair can draw into.
KX_Rect DrawingArea(const MatrixPair& inPair, const KX_Rect& inDestRect, const KX_LayerDef& inSource,
                    const KX_LayerDef& inDestination)
{
    // The rectangle goes back into the source, is clipped there, and returns. With a scale of 2, a
    // 100 by 50 source and a 300 by 300 destination, the source part is (0, 0, 100, 50), its image
    // is (0, 0, 200, 100), and the result after growing and clipping is (0, 0, 201, 101).
    const KX_Rect destination = Intersection(inDestRect, WorldRect(inDestination));
    if (IsEmpty(destination))
        return destination;
    const KX_Rect source = Intersection(Grown(TransformRectBounds(inPair.mToSource, destination)), WorldRect(inSource));
    if (IsEmpty(source))
        return source;
    // A bounding box, not an exact outline: under rotation it also holds pixels that map outside
    // the source. The last clip keeps the drawing inside the destination, which the row loop
    // relies on for its addresses.
    return Intersection(Grown(TransformRectBounds(inPair.mToDestination, source)), destination);
}

// The sample footprint of a source-to-destination matrix: half a destination pixel measured in the source.
void SetFootprint(const KX_FloatMatrix3& inToDestination, KX_SampleRecord& ioRecord)
{
    // The length of the image of one source step in x. The matrix has passed inversion, so this
    // row is not all zero and the division below has a usable divisor.
    const double row0 =
        std::sqrt(At(inToDestination, 0) * At(inToDestination, 0) + At(inToDestination, 1) * At(inToDestination, 1) +
                  At(inToDestination, 2) * At(inToDestination, 2));
    const double row1 =
        std::sqrt(At(inToDestination, 3) * At(inToDestination, 3) + At(inToDestination, 4) * At(inToDestination, 4) +
                  At(inToDestination, 5) * At(inToDestination, 5));
    // At a scale of 0.5 the radius is 1 source pixel (65536), and at a scale of 2 it is 0.25
    // (16384). A strong reduction is limited by the clamp in ToFixed.
    const double xRadius = 0.5 / row0;
    const double yRadius = 0.5 / row1;
    ioRecord.x_radius = ToFixed(xRadius);
    ioRecord.y_radius = ToFixed(yRadius);
    // The full footprint is two radii wide and two high, hence the 4: a scale of 0.5 in both
    // directions covers 4 source pixels.
    ioRecord.area = ToFixed(xRadius * yRadius * 4);
}

// Where the sampling of the area's first row starts in the source, and how it moves per pixel and per row.
struct Stepping
{
    KX_Fixed mStart[2];
    KX_Fixed mXStep[2];
    KX_Fixed mYStep[2];
};

Stepping SteppingOf(const KX_FloatMatrix3& inToSource, const KX_Rect& inArea)
{
    // Pixel centres map to pixel centres.
    const Point start = Apply(inToSource, inArea.left + 0.5, inArea.top + 0.5);
    // The half taken off turns a centre back into a pixel position. At a scale of 2 the centre 0.5
    // maps to 0.25, so sampling starts at -0.25 (-16384) and moves by 0.5 (32768) per pixel.
    return Stepping{{ToFixed(start.mX - 0.5), ToFixed(start.mY - 0.5)},
                    {ToFixed(At(inToSource, 0)), ToFixed(At(inToSource, 1))},
                    {ToFixed(At(inToSource, 3)), ToFixed(At(inToSource, 4))}};
}

bool KnownMaskKind(int32_t inKind)
{
    return inKind >= KX_MaskKind_ALPHA && inKind <= KX_MaskKind_INVERTED_LUMA;
}

KX_Pixel* RowAt(const KX_LayerDef& inWorld, int32_t inX, int32_t inY)
{
    return reinterpret_cast<KX_Pixel*>(reinterpret_cast<uint8_t*>(inWorld.data) + int64_t(inY) * inWorld.rowbytes) +
           inX;
}

// Calls the sampling bracket's begin or end function from the callback lookup.
KX_Err CallSamplingBracket(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inSelector,
                           KX_SampleRecord& ioRecord)
{
    KX_AnyFunction function = nullptr;
    if (const KX_Err err = FX40CB_get_callback_addr(inEffectRef, inQuality, inModeFlags, inSelector, &function))
        return err;
    // A callback that is not provided counts as success, so sampling goes on without the bracket.
    if (!function)
        return KX_Err_NONE;
    using Bracket = decltype(KX_UtilCallbacks::begin_sampling);
    // The signature is taken from the callback table's own member. The record goes by address, so
    // whatever the function stores there is seen by the samplers that follow.
    return reinterpret_cast<Bracket>(function)(inEffectRef, inQuality, inModeFlags, &ioRecord);
}

bool FieldSkips(int32_t inField, int32_t inY)
{
    // A field value other than 1 or 2 skips no rows.
    const bool odd = (inY & 1) != 0;
    return (inField == kFieldEven && odd) || (inField == kFieldOdd && !odd);
}

// Holds references and borrowed pointers only, so it must not outlive the call that built it.
struct TransformJob
{
    KX_ProgressInfo mEffectRef;
    int32_t mQuality;
    uint32_t mModeFlags;
    int32_t mField;
    const KX_LayerDef& mSource;
    const KX_TransferSettings& mSettings;
    const KX_MaskLayer* mMask;
    TransferScratchRows& mScratch;
    KX_LayerDef& mDestination;
};

// Draws the area row by row through the transfer samplers.
KX_Err DrawSampled(const TransformJob& inJob, const MatrixPair& inFirst, const MatrixPair& inLast, bool inMotion,
                   const KX_Rect& inArea)
{
    KX_SampleRecord record{};
    // Only the first matrix sets the footprint, even when the last one scales differently.
    SetFootprint(inFirst.mToDestination, record);
    record.src = &inJob.mSource;
    record.sampler_kind = 0;
    record.record_level = kRecordLevel;
    record.motion_blur = inMotion ? 1 : 0;
    record.xfer_settings = inJob.mSettings;
    // Starting from the left edge ties the dissolve pattern to the destination column rather than
    // to the start of the area. The sum is unsigned because a seed near the limit may wrap.
    record.xfer_settings.rand_seed = int32_t(uint32_t(inJob.mSettings.rand_seed) + uint32_t(inArea.left));
    record.mult_table = GetFX40MultTable();
    record.div_table = GetFX40DivTable();

    const KX_MaskLayer* mask = inJob.mMask;
    if (mask)
    {
        // Mask rows are addressed with destination coordinates, so the mask must have the
        // destination's size and no offset. The checks come before the begin function, so a
        // refused mask leaves the destination untouched and no bracket open.
        if (mask->offset_x != 0 || mask->offset_y != 0 || mask->mask.width != inJob.mDestination.width ||
            mask->mask.height != inJob.mDestination.height)
            return kTransferErr_RowsRefused;
        if (!KnownMaskKind(mask->what) || !mask->mask.data)
            return KX_Err_BAD_ARGUMENT;
    }

    if (const KX_Err err = CallSamplingBracket(inJob.mEffectRef, inJob.mQuality, inJob.mModeFlags,
                                               KX_CallbackSelector_BEGIN_SAMPLING, record))
        return err;
    const int32_t mode = inJob.mSettings.xfer;
    // These modes multiply the destination alpha by the source's. Outside the area there is no
    // source, which counts as zero coverage, and the row loop never reaches those pixels.
    if (mode == KX_Xfer_MULTIPLY_ALPHA || mode == KX_Xfer_MULTIPLY_ALPHA_LUMA)
        if (const KX_Err err = ClearWorldAlphaOutsideRect(inJob.mEffectRef, inArea, &inJob.mDestination))
            return err;

    // Only a quality of exactly 1 gets the best sampler; every other value draws in draft.
    const auto sampler = inJob.mQuality == kBestQuality ? &KX_BatchSample_XPlus_Best : &KX_BatchSample_XPlus_Draft;
    // p follows the first matrix and q the last. Without motion both describe the same positions.
    const Stepping p = SteppingOf(inFirst.mToSource, inArea);
    const Stepping q = SteppingOf(inLast.mToSource, inArea);
    const int32_t width = inArea.right - inArea.left;
    // One row of scratch serves every piece: a width of 40000 is drawn as 32768 and 7232 pixels,
    // and the room is made for the larger.
    inJob.mScratch.FitRow(size_t(std::min(width, kLongestRun)));

    // Positions step with defined wrap-around.
    uint32_t start[4] = {uint32_t(p.mStart[0]), uint32_t(p.mStart[1]), uint32_t(q.mStart[0]), uint32_t(q.mStart[1])};
    const KX_Fixed xStep[4] = {p.mXStep[0], p.mXStep[1], q.mXStep[0], q.mXStep[1]};
    const uint32_t yStep[4] = {uint32_t(p.mYStep[0]), uint32_t(p.mYStep[1]), uint32_t(q.mYStep[0]),
                               uint32_t(q.mYStep[1])};
    const uint32_t rowSeed = uint32_t(record.xfer_settings.rand_seed);
    uint32_t seedGrowth = 0;
    for (int32_t y = inArea.top; y < inArea.bottom; ++y)
    {
        KX_Pixel* maskRow = mask ? RowAt(mask->mask, inArea.left, y) : nullptr;
        if (!FieldSkips(inJob.mField, y))
        {
            for (int32_t done = 0; done < width; done += kLongestRun)
            {
                const int32_t count = std::min(kLongestRun, width - done);
                KX_Fixed at[4];
                // Each piece's position is worked out from the row's start, so it does not depend
                // on what the sampler did before. With a step of 0.5 (32768), the piece at 32768
                // starts 16384 source pixels further on.
                for (int i = 0; i < 4; ++i)
                    at[i] = KX_Fixed(start[i] + uint32_t(done) * uint32_t(xStep[i]));
                record.mask_row = nullptr;
                if (mask && mask->what != KX_MaskKind_ALPHA)
                {
                    // The mask is read at byte 0 of each entry, where an alpha mask already has
                    // its value; other kinds are first converted into the scratch row, which the
                    // next piece overwrites.
                    if (const KX_Err err =
                            ConvertMaskScanline(count, maskRow + done, mask->what, inJob.mScratch.Mask()))
                        return err;
                    record.mask_row = inJob.mScratch.Mask();
                }
                else if (mask)
                {
                    record.mask_row = maskRow + done;
                }
                // The dissolve pattern of a row continues across its pieces.
                record.xfer_settings.rand_seed = int32_t(rowSeed + seedGrowth + uint32_t(done));
                if (const KX_Err err = sampler(inJob.mEffectRef, count, inJob.mScratch, at, xStep, &record,
                                               RowAt(inJob.mDestination, inArea.left + done, y)))
                    return err;
            }
        }
        // Outside the field test, as is the seed growth: skipped rows must advance both, or the
        // rows after them would be sampled from the wrong source line.
        for (int i = 0; i < 4; ++i)
            start[i] += yStep[i];
        seedGrowth += kTransferRowSeedStep * uint32_t(y);
    }
    return CallSamplingBracket(inJob.mEffectRef, inJob.mQuality, inJob.mModeFlags, KX_CallbackSelector_END_SAMPLING,
                               record);
}

// A translation by whole pixels (or any translation in draft) is a rectangle transfer.
KX_Err DrawTranslated(const TransformJob& inJob, const KX_Rect& inDestRect, int32_t inTx, int32_t inTy)
{
    // Adding the half and shifting rounds to the nearest pixel, halves upward: 1.5 gives 2 and
    // -1.5 gives -1. ToFixed's clamp leaves room for the added half.
    const int32_t dx = int16_t((inTx + kFixedHalf) >> kFixedShift);
    const int32_t dy = int16_t((inTy + kFixedHalf) >> kFixedShift);
    // Clipped first, so that moving the rectangle cannot overflow; the pixels that meet stay the same.
    const KX_Rect dest = Intersection(inDestRect, WorldRect(inJob.mDestination));
    if (IsEmpty(dest))
        return KX_Err_NONE;
    // The destination moved back by the translation. It may reach outside the source, as with left
    // -10 for a shift of 10, and TransferRect clips that and moves the target to match.
    const KX_Rect source{dest.left - dx, dest.top - dy, dest.right - dx, dest.bottom - dy};
    return TransferRect(inJob.mEffectRef, inJob.mQuality, inJob.mModeFlags, inJob.mField, &source, &inJob.mSource,
                        &inJob.mSettings, inJob.mMask, inJob.mScratch, dest.left, dest.top, &inJob.mDestination);
}

} // namespace

// Gauss-Jordan elimination on the matrix with an identity beside it: row steps that turn the left
// half into the identity turn the right half into the inverse. For x' = 2x + 10 the result holds
// 0.5 and -5. outInverse is written only on success, so it must not be read after a refusal.
KX_Err InvertMatrix(const KX_FloatMatrix3& inMatrix, KX_FloatMatrix3& outInverse)
{
    double a[3][6];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            a[r][c] = inMatrix.mat[r][c];
            a[r][c + 3] = r == c ? 1.0 : 0.0;
        }
    for (int column = 0; column < 3; ++column)
    {
        int pivot = column;
        // Taking the largest entry limits rounding error; on a tie the later row wins. The negated
        // test after the loop also refuses a NaN pivot, which a plain less-than would accept.
        for (int r = column + 1; r < 3; ++r)
            if (std::fabs(a[r][column]) >= std::fabs(a[pivot][column]))
                pivot = r;
        // A vanishing last pivot leaves as unusable an inverse as the others do: all three refuse.
        if (!(std::fabs(a[pivot][column]) >= kSingularPivot))
            return kTransformErr_Singular;
        std::swap(a[pivot], a[column]);
        // Read before the loop, which overwrites the pivot itself with 1.
        const double scale = 1.0 / a[column][column];
        for (double& value : a[column])
            value *= scale;
        // Clears the column above the pivot as well as below, so no back substitution is needed
        // afterwards.
        for (int r = 0; r < 3; ++r)
        {
            if (r == column)
                continue;
            const double factor = a[r][column];
            for (int c = 0; c < 6; ++c)
                a[r][c] -= factor * a[column][c];
        }
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            outInverse.mat[r][c] = a[r][c + 3];
    return KX_Err_NONE;
}

// All four corners are mapped, because under rotation or mirroring any of them can become an
// extreme.
KX_Rect TransformRectBounds(const KX_FloatMatrix3& inMatrix, const KX_Rect& inRect)
{
    const Point corners[4] = {Apply(inMatrix, inRect.left, inRect.top), Apply(inMatrix, inRect.right, inRect.top),
                              Apply(inMatrix, inRect.right, inRect.bottom),
                              Apply(inMatrix, inRect.left, inRect.bottom)};
    double left = corners[0].mX, right = corners[0].mX, top = corners[0].mY, bottom = corners[0].mY;
    for (const Point& corner : corners)
    {
        left = std::min(left, corner.mX);
        right = std::max(right, corner.mX);
        top = std::min(top, corner.mY);
        bottom = std::max(bottom, corner.mY);
    }
    // Rounds to the nearest whole number, halves upward, not outward: a right edge of 2.4 becomes
    // 2. Callers that need full cover grow the result.
    auto whole = [](double inValue) {
        if (inValue != inValue)
            return 0;
        return FloatToInt<int32_t>(std::floor(std::clamp(inValue, kLowestCoordinate, kHighestCoordinate) + 0.5));
    };
    return {whole(left), whole(top), whole(right), whole(bottom)};
}

KX_Err TransformWorldImpl(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                          const KX_LayerDef* inSource, const KX_TransferSettings* inSettings,
                          const KX_MaskLayer* inMask, const KX_FloatMatrix3* inMatrices, int32_t inMatrixCount,
                          bool inSourceToDestination, const KX_Rect* inDestRect, TransferScratchRows& ioScratch,
                          KX_LayerDef* ioDestination)
{
    if (!inSource || !inSettings || !inMatrices || !inDestRect || !ioDestination || inMatrixCount < 1 ||
        !inSource->data || !ioDestination->data)
        return KX_Err_BAD_ARGUMENT;

    // Nothing is drawn through a matrix that has no usable inverse.
    const std::optional<MatrixPair> first = PairOf(inMatrices[0], inSourceToDestination);
    // Reported as success, not as an error: the destination simply stays as it is.
    if (!first)
        return KX_Err_NONE;
    const KX_FloatMatrix3& lastGiven = inMatrices[inMatrixCount - 1];
    // Several matrices with equal ends count as no motion, even if those between differ.
    const bool motion = inMatrixCount > 1 && !SameMatrix(lastGiven, inMatrices[0]);
    const std::optional<MatrixPair> last = motion ? PairOf(lastGiven, inSourceToDestination) : first;
    if (!last)
        return KX_Err_NONE;

    KX_Rect area = Union(DrawingArea(*first, *inDestRect, *inSource, *ioDestination),
                         DrawingArea(*last, *inDestRect, *inSource, *ioDestination));
    // Matrices between the ends only widen the area; sampling is given just the first and the
    // last. One that cannot be inverted is skipped here, whereas at either end it stops the
    // drawing.
    for (int32_t i = 1; i + 1 < inMatrixCount; ++i)
        if (const std::optional<MatrixPair> between = PairOf(inMatrices[i], inSourceToDestination))
            area = Union(area, DrawingArea(*between, *inDestRect, *inSource, *ioDestination));
    // Returns before the mask is looked at, so a mask that does not fit goes unreported when there
    // is nothing to draw.
    if (IsEmpty(area))
        return KX_Err_NONE;

    const TransformJob job{inEffectRef, inQuality, inModeFlags, inField,       *inSource,
                           *inSettings, inMask,    ioScratch,   *ioDestination};
    const MatrixKind kind = KindOf(first->mToDestination);
    const int32_t tx = ToFixed(At(first->mToDestination, 6));
    const int32_t ty = ToFixed(At(first->mToDestination, 7));
    // Tests both fractions at once: 3.0 is 0x30000 with nothing in the low 16 bits, while 3.5 is
    // 0x38000 and needs sampling in best quality.
    const bool wholePixels = ((uint32_t(tx) | uint32_t(ty)) & kFractionMask) == 0;
    // In draft any translation takes the rectangle path, rounded to whole pixels; in best quality
    // a fractional one must be sampled to keep its subpixel position. DrawTranslated gets the
    // destination rectangle rather than the area, since TransferRect does its own clipping.
    if (!motion && (kind == MatrixKind::Identity || kind == MatrixKind::Translation) &&
        !(inQuality == kBestQuality && !wholePixels))
        return DrawTranslated(job, *inDestRect, tx, ty);
    return DrawSampled(job, *first, *last, motion, area);
}

KX_Err FX40CB_transform_world(KX_ProgressInfo inEffectRef, int32_t inQuality, uint32_t inModeFlags, int32_t inField,
                              KX_LayerDef* inSource, const KX_TransferSettings* inSettings, const KX_MaskLayer* inMask,
                              const KX_FloatMatrix3* inMatrices, int32_t inMatrixCount,
                              KX_Boolean inSourceToDestination, const KX_Rect* inDestRect, KX_LayerDef* ioDestination)
{
    return HostCall("ML::FX40CB_transform_world", Required(inSource, inSettings, inMatrices, inDestRect, ioDestination),
                    [&]() -> KX_Err {
                        // Lives for this one call. Code that draws repeatedly can call
                        // TransformWorldImpl with rows of its own and avoid allocating each time.
                        TransferScratchRows scratch;
                        return TransformWorldImpl(inEffectRef, inQuality, inModeFlags, inField, inSource, inSettings,
                                                  inMask, inMatrices, inMatrixCount, inSourceToDestination != 0,
                                                  inDestRect, scratch, ioDestination);
                    });
}

} // namespace ML
