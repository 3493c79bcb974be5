// The in-data fields that change from render to render: field, scale, pixel aspect ratio, quality and time.

#include "Platform/Base/Errors.h"
#include "Platform/Base/FloatToInt.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/FXEffectModule.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXInData.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/FXSupport/Suites/UtilityCallbacks.h"

#include <boost/rational.hpp>
#include <boost/throw_exception.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ML {

namespace {

using zummediatypes::FrameRate;
using zummediatypes::kTicksPerSecond;
using zummediatypes::TickTime;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();

int32_t Saturate32(int64_t inValue)
{
    return static_cast<int32_t>(std::clamp(inValue, kInt32Min, kInt32Max));
}

int64_t SaturatingMultiply(int64_t inA, int64_t inB)
{
    int64_t product = 0;
    if (!__builtin_mul_overflow(inA, inB, &product))
        return product;
    // An overflow means that neither factor is 0, so the signs alone tell which end the true
    // product passed: differing signs give the minimum, equal signs the maximum.
    return (inA < 0) != (inB < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
}

// Time units a second for the common frame rates: plug-ins expect whole units a frame (and a field), so the
// NTSC rates get a thousandfold unit.
struct TimeUnitEntry
{
    int64_t mFrameDuration;
    int32_t mUnitsProgressive;
    int32_t mUnitsFields;
};

// The 24 row implies 254016000000 ticks a second. The 24000 row then has a unit of 10584000 ticks,
// and its frame of 10594584000 ticks is exactly 1001 units; the 24 row has a frame of exactly 1
// unit, or 2 when counted in fields.
constexpr std::array kTimeUnitTable{
    TimeUnitEntry{16934400000, 15, 30}, TimeUnitEntry{10594584000, 24000, 48000}, TimeUnitEntry{10584000000, 24, 48},
    TimeUnitEntry{10160640000, 25, 50}, TimeUnitEntry{8475667200, 30000, 60000},  TimeUnitEntry{8467200000, 30, 60},
    TimeUnitEntry{5080320000, 50, 100}, TimeUnitEntry{4237833600, 60000, 120000}, TimeUnitEntry{4233600000, 60, 120},
};
constexpr TimeUnitEntry kOtherRate{0, 120000, 240000};

// Slow-motion and fast clips need finer steps than a coarse unit gives.
constexpr int32_t kSpeedMultiplier = 100;
constexpr int32_t kCoarseUnitsPerSecond = 1000;

struct SnappedScale
{
    double mValue;
    int32_t mNumerator;
    int32_t mDenominator;
};

// Renderers pass single-precision scales, so a third arrives as the float nearest to it.
constexpr std::array kSnappedScales{
    SnappedScale{1.0, 1, 1},     SnappedScale{0.5, 1, 2},  SnappedScale{static_cast<double>(1.0f / 3.0f), 1, 3},
    SnappedScale{0.25, 1, 4},    SnappedScale{0.75, 3, 4}, SnappedScale{0.125, 1, 8},
    SnappedScale{0.0625, 1, 16},
};
// 0.3333 still becomes 1/3, while 0.33 is outside and goes the long way through kScaleUnit.
constexpr double kSnapTolerance = 0.0001;
constexpr int32_t kScaleUnit = 10000;

// The report of a render state without a usable field type, in the words callers have always read.
constexpr const char* kFieldTypeContract = "(inRenderState.GetFieldType() != zummediatypes::kFieldType_Invalid) && "
                                           "(inRenderState.GetFieldType() != zummediatypes::kFieldType_Unknown)";
constexpr const char* kContractSource = "Src/FXSupport/FXInData";
constexpr int kFieldTypeContractLine = 461;

} // namespace

// Tries the table first, then a ratio with kScaleUnit on one side: 0.625 gives 10000/16000,
// reduced to 5/8, and 1.5 gives 15000/10000, reduced to 3/2. The outputs are written only once a
// result exists, so a throw leaves them as the caller had them.
void FXInData::RenderScaleToRational(double inScale, int32_t& outNumerator, int32_t& outDenominator)
{
    for (const SnappedScale& snap : kSnappedScales)
    {
        if (inScale >= snap.mValue - kSnapTolerance && inScale <= snap.mValue + kSnapTolerance)
        {
            outNumerator = snap.mNumerator;
            outDenominator = snap.mDenominator;
            return;
        }
    }
    int32_t numerator = 0;
    int32_t denominator = 0;
    if (inScale < 1.0)
    {
        numerator = kScaleUnit;
        const auto wide = zumcore::utility::FloatToInt<int64_t>(kScaleUnit / inScale);
        if (static_cast<uint32_t>(wide) >= 0x80000000u)
            boost::throw_exception(boost::bad_rational());
        denominator = static_cast<int32_t>(wide);
    }
    else
    {
        numerator = zumcore::utility::FloatToInt<int32_t>(inScale * kScaleUnit);
        denominator = kScaleUnit;
    }
    const boost::rational<int> value(numerator, denominator);
    outNumerator = value.numerator();
    outDenominator = value.denominator();
}

// Derives mTimeUnit and mFrameStepInUnits from mSourceFrameDuration and mFieldType, so both must
// be set before the call, and it must run again whenever either changes.
void FXInData::UpdateTimeScale()
{
    const TimeUnitEntry* entry = &kOtherRate;
    for (const TimeUnitEntry& candidate : kTimeUnitTable)
        if (candidate.mFrameDuration == mSourceFrameDuration.GetTicksPerFrame())
            entry = &candidate;
    // Every field type but progressive takes the finer unit, so that SetTime can halve a frame: 25
    // frames a second use 50 units, a step of 2 a frame and 1 a field.
    const int32_t unitsPerSecond =
        mFieldType != zummediatypes::kFieldType_Progressive ? entry->mUnitsFields : entry->mUnitsProgressive;
    mTimeUnit = FrameRate(zumcore::utility::FloatToInt<int64_t>(static_cast<double>(kTicksPerSecond) / unitsPerSecond));
    // At 8475667200 ticks a frame, progressive, the unit is 8467200 ticks and the step 1001.
    mFrameStepInUnits =
        zumcore::utility::FloatToInt<int32_t>(static_cast<double>(mSourceFrameDuration.GetTicksPerFrame()) /
                                              static_cast<double>(mTimeUnit.GetTicksPerFrame()));
}

// Must run before SetTime, which reads the time unit, frame step and field set here, and before
// SetQuality, whose result the draft reset here would overwrite.
void FXInData::SetupInDataForRender(FXEffectReference* inEffectRef, const FXRenderState& inRenderState,
                                    const FrameRate& inSourceFrameDuration)
{
    const zummediatypes::FieldType fieldType = inRenderState.GetFieldType();
    if (fieldType == zummediatypes::kFieldType_Invalid || fieldType == zummediatypes::kFieldType_Unknown)
        zumcore::debug::FailContract(kFieldTypeContract, "ML::FXInData::SetupInDataForRender", kContractSource,
                                     kFieldTypeContractLine);

    if (inSourceFrameDuration != mSourceFrameDuration || fieldType != mFieldType)
    {
        mSourceFrameDuration = inSourceFrameDuration;
        mFieldType = fieldType;
        UpdateTimeScale();
    }
    // Without a reference the record keeps the effect, global data and parameter count of an
    // earlier call; a missing module or list likewise leaves its own value alone.
    if (inEffectRef)
    {
        inEffectRef->SetRenderFieldSetting(static_cast<uint32_t>(mFieldType));
        mRecord.effect_ref = inEffectRef->AsProgressInfo();
        if (FXEffectModuleRef module = inEffectRef->GetModule())
            mRecord.global_data = module->GetGlobalDataHandle();
        // The count is one above the list's own: a list of 3 parameters is reported as 4.
        if (const auto list = inEffectRef->GetParameterList())
            mRecord.num_params = static_cast<int32_t>(list->GetNumParams()) + 1;
    }
    mRecord.quality = KX_Quality_DRAFT;
    mRecord.word_248 = 0;
    // Draft until the caller sets the render's quality, even for an effect that asked for high-quality sampling.
    SetQualityCallbacks(mUtilCallbacks, false, false);

    // A scale that cannot be expressed throws here, leaving the aspect ratio and field of the last render.
    int32_t numerator = 0;
    int32_t denominator = 0;
    RenderScaleToRational(static_cast<double>(inRenderState.GetRenderScale()), numerator, denominator);
    mRecord.downsample_x = KX_RationalScale{numerator, static_cast<uint32_t>(denominator)};
    // A single field halves the vertical scale; the numerator stays that of the horizontal one.
    const uint32_t verticalDenominator =
        static_cast<uint32_t>(denominator) * (inRenderState.IsSingleFieldRender() ? 2u : 1u);
    // The ratio is not reduced again: a horizontal 2/5 goes with a vertical 2/10.
    mRecord.downsample_y = KX_RationalScale{numerator, verticalDenominator};

    zummediatypes::PixelAspectRatio ratio = inRenderState.GetPixelAspectRatio();
    if (ratio == zummediatypes::kPixelAspectRatio_Unknown || ratio == zummediatypes::kPixelAspectRatio_Any)
        ratio = zummediatypes::kPixelAspectRatio_Square;
    mRecord.pixel_aspect_ratio.num = static_cast<uint32_t>(ratio.GetNumerator());
    mRecord.pixel_aspect_ratio.den = static_cast<uint32_t>(ratio.GetDenominator());

    // Whole frames and progressive material have no single field to name. For the first field the
    // field type's value is stored directly, so it has to agree with the KX_Field constants; other
    // modes count as the second field, which for upper-first material is the lower.
    const int32_t fieldMode = inRenderState.GetFieldMode();
    if (fieldMode == kFXFieldMode_WholeFrame || fieldType == zummediatypes::kFieldType_Progressive)
        mRecord.field = KX_Field_FRAME;
    else if (fieldMode == kFXFieldMode_FirstField)
        mRecord.field = fieldType;
    else
        mRecord.field = fieldType == zummediatypes::kFieldType_UpperFirst ? KX_Field_LOWER : KX_Field_UPPER;
}

void FXInData::SetQuality(int32_t inRenderQuality)
{
    mRecord.quality = IsLowRenderQuality(inRenderQuality) ? KX_Quality_DRAFT : KX_Quality_BEST;
    // The callbacks follow the quality just stored, so they have to be set again whenever it
    // changes.
    SetQualityCallbacks(mUtilCallbacks, mRecord.quality != KX_Quality_DRAFT, mHighQualitySampling);
}

void FXInData::SetTime(const TickTime& inTime, int64_t inDuration, double inSpeed, TickTime& outRemainder)
{
    // No step means that no time can be expressed; the record's times and outRemainder stay as
    // they were, so the caller must have initialised outRemainder.
    if (mFrameStepInUnits == 0)
        return;
    const bool noUnit = mTimeUnit.GetTicksPerFrame() == std::numeric_limits<int64_t>::max();
    const int64_t unitsPerSecond =
        noUnit ? 0
               : zumcore::utility::FloatToInt<int32_t>(static_cast<double>(kTicksPerSecond) /
                                                       static_cast<double>(mTimeUnit.GetTicksPerFrame()));
    // At 24 units a second and speed 0.5 a local step would be half a unit. Multiplied by 100,
    // time_step is 100, local_time_step 50 and time_scale 2400. At 24000 units a second the factor
    // stays 1.
    const int64_t multiplier =
        (inSpeed != 1.0 && (noUnit || unitsPerSecond < kCoarseUnitsPerSecond)) ? kSpeedMultiplier : 1;

    const int64_t units = inTime.ToFrame64(mTimeUnit);
    const int64_t clampedUnits = std::min(units, kInt32Max);
    // Taken before the multiplier, so it holds what the whole units leave out, including any time
    // beyond the int32_t limit.
    outRemainder = inTime - TickTime(clampedUnits, mTimeUnit);
    mRecord.current_time = Saturate32(SaturatingMultiply(clampedUnits, multiplier));

    const bool oneField = mFieldType != zummediatypes::kFieldType_Progressive && mRecord.field != KX_Field_FRAME;
    // Halved before multiplying; field rates have twice the units, so a 2002-unit frame gives an
    // exact 1001 a field.
    const int64_t step = (mFrameStepInUnits / (oneField ? 2 : 1)) * multiplier;
    mRecord.time_step = Saturate32(step);

    // In whole ticks: going through seconds as a double lost a frame at common rates.
    const int64_t durationTicks = SaturatingMultiply(inDuration, mSourceFrameDuration.GetTicksPerFrame());
    const int64_t durationUnits = mSourceFrameDuration.GetTicksPerFrame() == std::numeric_limits<int64_t>::max()
                                      ? 0
                                      : TickTime(durationTicks).ToFrame64(mTimeUnit);
    // Scaled by the same factor as current_time and time_step, since all are read against the one
    // time_scale.
    mRecord.total_time = Saturate32(SaturatingMultiply(durationUnits, multiplier));

    mRecord.local_time_step = zumcore::utility::FloatToInt<int32_t>(static_cast<double>(mRecord.time_step) * inSpeed);
    mRecord.time_scale =
        static_cast<uint32_t>(std::min<int64_t>(multiplier * unitsPerSecond, std::numeric_limits<uint32_t>::max()));
}

} // namespace ML
