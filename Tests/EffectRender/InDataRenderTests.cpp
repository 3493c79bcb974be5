/*
 * Checks how render settings and clip times become the integer fields of the KX_InData record a
 * plug-in reads. A test builds a render state with MakeState and passes it with a frame rate to
 * SetupInDataForRender, which settles the time unit, scale, field and aspect ratio; SetTime then
 * expresses the times in that unit. That order matters, as SetTime before a set-up writes nothing.
 * Other tests make the set-up throw and look at which fields have changed by then.
 */
#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/FXInData.h"

#include <boost/rational.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace ML {
namespace {

using zummediatypes::FrameRate;
using zummediatypes::kTicksPerSecond;
using zummediatypes::TickTime;

// Rates are ticks per frame: 10160640000 x 25 is 254016000000 ticks a second, and 254016000000 x
// 1001 / 30000 is the 8475667200 of the next line.
constexpr FrameRate k25{10160640000};
constexpr FrameRate k2997{8475667200};
constexpr FrameRate k12{kTicksPerSecond / 12};

FXRenderState MakeState(zummediatypes::FieldType inFieldType, int32_t inFieldMode, float inScale = 1.0f,
                        bool inSingleField = false)
{
    FXRenderState state;
    state.SetWidth(16);
    state.SetHeight(16);
    state.SetFieldType(inFieldType);
    state.SetFieldMode(inFieldMode);
    state.SetRenderScale(inScale);
    state.SetSingleFieldRender(inSingleField);
    return state;
}

TEST(InDataRender, ProgressiveNTSCFrame)
{
    FXInData inData;
    FXRenderState state = MakeState(zummediatypes::kFieldType_Progressive, kFXFieldMode_WholeFrame);
    state.SetQuality(3);
    inData.SetupInDataForRender(nullptr, state, k2997);
    // Comes after the set-up, which itself puts the quality back to draft, as
    // ScaleThatThrowsLeavesAspectAndField shows.
    inData.SetQuality(state.GetQuality());
    TickTime remainder;
    // Frame 10 of 100, with 1001 units of 1/30000 s to a frame: 10 x 1001 = 10010 and 100 x 1001 =
    // 100100. The time falls on a frame, so nothing remains.
    inData.SetTime(TickTime(10, k2997), 100, 1.0, remainder);

    const KX_InData& record = *inData.GetInData();
    EXPECT_EQ(record.time_scale, 30000u);
    EXPECT_EQ(record.time_step, 1001);
    EXPECT_EQ(record.current_time, 10010);
    EXPECT_EQ(record.total_time, 100100);
    EXPECT_EQ(record.downsample_x.num, 1);
    EXPECT_EQ(record.downsample_x.den, 1u);
    EXPECT_EQ(record.downsample_y.den, 1u);
    EXPECT_EQ(record.pixel_aspect_ratio.num, 1u);
    EXPECT_EQ(record.pixel_aspect_ratio.den, 1u);
    EXPECT_EQ(record.field, KX_Field_FRAME);
    EXPECT_EQ(record.quality, KX_Quality_BEST);
    EXPECT_EQ(remainder, TickTime(0));
}

TEST(InDataRender, FieldFollowsFieldTypeAndMode)
{
    struct Case
    {
        zummediatypes::FieldType mType;
        int32_t mMode;
        int32_t mField;
    };
    // The first field takes the parity of the field type and the second the opposite one; a
    // whole-frame mode or a progressive type gives FRAME instead.
    const Case cases[] = {
        {zummediatypes::kFieldType_UpperFirst, kFXFieldMode_FirstField, KX_Field_UPPER},
        {zummediatypes::kFieldType_LowerFirst, kFXFieldMode_FirstField, KX_Field_LOWER},
        {zummediatypes::kFieldType_UpperFirst, kFXFieldMode_SecondField, KX_Field_LOWER},
        {zummediatypes::kFieldType_LowerFirst, kFXFieldMode_SecondField, KX_Field_UPPER},
        {zummediatypes::kFieldType_UpperFirst, kFXFieldMode_WholeFrame, KX_Field_FRAME},
        {zummediatypes::kFieldType_Progressive, kFXFieldMode_FirstField, KX_Field_FRAME},
    };
    for (const Case& c : cases)
    {
        FXInData inData;
        inData.SetupInDataForRender(nullptr, MakeState(c.mType, c.mMode), k2997);
        EXPECT_EQ(inData.GetInData()->field, c.mField) << c.mType << " " << c.mMode;
    }
}

TEST(InDataRender, SingleFieldHalvesVerticalScaleAndStep)
{
    FXInData inData;
    // Interlaced 29.97 doubles the time scale to 60000, so a frame is 2002 units. The 0.5 scale
    // gives 1/2 across, and the single field halves it again to 1/4 down.
    inData.SetupInDataForRender(
        nullptr, MakeState(zummediatypes::kFieldType_UpperFirst, kFXFieldMode_FirstField, 0.5f, true), k2997);
    TickTime remainder;
    inData.SetTime(TickTime(0), 0, 1.0, remainder);
    const KX_InData& record = *inData.GetInData();
    EXPECT_EQ(record.time_scale, 60000u);
    EXPECT_EQ(record.time_step, 1001); // a field: half of the 2002 units of a frame
    EXPECT_EQ(record.downsample_x.den, 2u);
    EXPECT_EQ(record.downsample_y.den, 4u);
    EXPECT_EQ(inData.GetFrameStepInUnits(), 2002);
}

TEST(InDataRender, TimeUnitIsRecomputedOnlyOnChange)
{
    FXInData inData;
    inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_Progressive, 2), k25);
    EXPECT_EQ(inData.GetTimeUnit(), k25);
    EXPECT_EQ(inData.GetFrameStepInUnits(), 1);
    // The rate stays and the field type changes: the unit halves to 1/50 s, so that a field is a
    // whole unit and a frame is two.
    inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_UpperFirst, 2), k25);
    EXPECT_EQ(inData.GetTimeUnit(), FrameRate(kTicksPerSecond / 50));
    EXPECT_EQ(inData.GetFrameStepInUnits(), 2);
    // At 12 fps the unit is 1/120000 s, and 120000 / 12 gives 10000 units to a frame.
    inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_Progressive, 2), k12);
    EXPECT_EQ(inData.GetTimeUnit(), FrameRate(kTicksPerSecond / 120000));
    EXPECT_EQ(inData.GetFrameStepInUnits(), 10000);
}

TEST(InDataRender, SpeedMultipliesCoarseUnits)
{
    struct Case
    {
        FrameRate mRate;
        double mSpeed;
        uint32_t mScale;
        int32_t mStep;
        int32_t mLocalStep;
    };
    // At 25 fps a unit is a whole frame, and half of one step is no integer, so a speed other than
    // 1 refines the unit a hundredfold: 100 x 0.5 = 50. At 29.97 the 1001 units of a frame stay as
    // they are, and a speed of 2.0 gives 2002.
    const Case cases[] = {
        {k25, 1.0, 25, 1, 1},
        {k25, 0.5, 2500, 100, 50},
        {k25, 2.0, 2500, 100, 200},
        {k2997, 2.0, 30000, 1001, 2002},
    };
    for (const Case& c : cases)
    {
        FXInData inData;
        inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_Progressive, 2), c.mRate);
        TickTime remainder;
        inData.SetTime(TickTime(0), 0, c.mSpeed, remainder);
        const KX_InData& record = *inData.GetInData();
        EXPECT_EQ(record.time_scale, c.mScale) << c.mSpeed;
        EXPECT_EQ(record.time_step, c.mStep) << c.mSpeed;
        EXPECT_EQ(record.local_time_step, c.mLocalStep) << c.mSpeed;
    }
}

TEST(InDataRender, TimeRemainderDurationAndSaturation)
{
    FXInData inData;
    inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_Progressive, 2), k25);
    TickTime remainder;
    // 2.5 s is 62.5 frames at 25 fps. With 100 units to a frame at this speed, the 62 whole frames
    // are 6200, and the half frame comes back as the remainder; the 250 frames are 25000.
    inData.SetTime(TickTime(kTicksPerSecond * 5 / 2), 250, 2.0, remainder);
    EXPECT_EQ(inData.GetInData()->current_time, 6200);
    EXPECT_EQ(remainder, TickTime(k25.GetTicksPerFrame() / 2));
    EXPECT_EQ(inData.GetInData()->total_time, 25000);

    // Through doubles, 201 frames at 25 fps came out as 200.
    inData.SetTime(TickTime(0), 201, 1.0, remainder);
    EXPECT_EQ(inData.GetInData()->total_time, 201);

    // Results beyond 32 bits stop at the largest int32_t and do not wrap.
    inData.SetTime(TickTime(std::numeric_limits<int64_t>::max()), std::numeric_limits<int64_t>::max(), 2.0, remainder);
    EXPECT_EQ(inData.GetInData()->current_time, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(inData.GetInData()->total_time, std::numeric_limits<int32_t>::max());
}

TEST(InDataRender, TimeBeforeSetupWritesNothing)
{
    FXInData inData;
    const KX_InData before = *inData.GetInData();
    // Not zero, so that a remainder written by the call would show.
    TickTime remainder(7);
    inData.SetTime(TickTime(kTicksPerSecond), 10, 1.0, remainder);
    EXPECT_EQ(remainder, TickTime(7));
    EXPECT_EQ(inData.GetInData()->current_time, before.current_time);
    EXPECT_EQ(inData.GetInData()->time_scale, before.time_scale);
}

TEST(InDataRender, RenderScaleToRational)
{
    struct Case
    {
        float mScale;
        int32_t mNum;
        int32_t mDen;
    };
    // Scales close to a simple fraction give that fraction, and others a numerator of 10000. For
    // 0.3, 10000 / 0.3 is 33333.3, giving 33333. The float 0.8 lies slightly above 0.8, so the
    // quotient falls just short of 12500 and gives 12499.
    const Case cases[] = {{1.0f, 1, 1},  {0.5f, 1, 2},   {0.33333f, 1, 3},    {0.25f, 1, 4},
                          {0.75f, 3, 4}, {0.125f, 1, 8}, {0.0625f, 1, 16},    {0.3f, 10000, 33333},
                          {2.0f, 2, 1},  {1.5f, 3, 2},   {0.8f, 10000, 12499}};
    for (const Case& c : cases)
    {
        int32_t num = 0;
        int32_t den = 0;
        FXInData::RenderScaleToRational(static_cast<double>(c.mScale), num, den);
        EXPECT_EQ(num, c.mNum) << c.mScale;
        EXPECT_EQ(den, c.mDen) << c.mScale;
    }
    int32_t num = 0;
    int32_t den = 0;
    EXPECT_THROW(FXInData::RenderScaleToRational(0.0, num, den), boost::bad_rational);
    EXPECT_THROW(FXInData::RenderScaleToRational(-1.0, num, den), boost::bad_rational);
}

TEST(InDataRender, AspectAndContract)
{
    FXInData inData;
    for (const auto ratio : {zummediatypes::kPixelAspectRatio_Any, zummediatypes::kPixelAspectRatio_Unknown})
    {
        FXRenderState state = MakeState(zummediatypes::kFieldType_Progressive, 2);
        state.SetPixelAspectRatio(ratio);
        inData.SetupInDataForRender(nullptr, state, k25);
        EXPECT_EQ(inData.GetInData()->pixel_aspect_ratio.num, 1u);
        EXPECT_EQ(inData.GetInData()->pixel_aspect_ratio.den, 1u);
    }
    FXRenderState state = MakeState(zummediatypes::kFieldType_Progressive, 2);
    state.SetPixelAspectRatio(zummediatypes::PixelAspectRatio(10, 11));
    inData.SetupInDataForRender(nullptr, state, k25);
    EXPECT_EQ(inData.GetInData()->pixel_aspect_ratio.num, 10u);

    // The copy is compared byte for byte after the refusals; the time unit, checked after it, must
    // also still be the old one, though both calls pass a new rate.
    const KX_InData before = *inData.GetInData();
    for (const auto bad : {zummediatypes::kFieldType_Invalid, zummediatypes::kFieldType_Unknown})
        EXPECT_THROW(inData.SetupInDataForRender(nullptr, MakeState(bad, 2), k2997),
                     zumcore::config::InputContractException);
    EXPECT_EQ(std::memcmp(&before, inData.GetInData(), sizeof(before)), 0);
    EXPECT_EQ(inData.GetTimeUnit(), k25);
}

TEST(InDataRender, ContractReportNamesTheRenderStateFieldType)
{
    std::string expression;
    std::string function;
    // The sink captures the two local strings, so the previous one has to be put back before they
    // go out of scope.
    auto previous = zumcore::logging::SetAssertionSink([&](const zumcore::logging::AssertionReport& inReport) {
        expression = inReport.mExpression;
        function = inReport.mFunction;
    });
    FXInData inData;
    EXPECT_THROW(inData.SetupInDataForRender(nullptr, MakeState(zummediatypes::kFieldType_Unknown, 2), k25),
                 zumcore::config::InputContractException);
    zumcore::logging::SetAssertionSink(previous);
    EXPECT_EQ(expression, "(inRenderState.GetFieldType() != zummediatypes::kFieldType_Invalid) && "
                          "(inRenderState.GetFieldType() != zummediatypes::kFieldType_Unknown)");
    EXPECT_EQ(function, "ML::FXInData::SetupInDataForRender");
}

TEST(InDataRender, ScaleThatThrowsLeavesAspectAndField)
{
    FXInData inData;
    FXRenderState first = MakeState(zummediatypes::kFieldType_UpperFirst, kFXFieldMode_FirstField);
    first.SetPixelAspectRatio(zummediatypes::PixelAspectRatio(10, 11));
    inData.SetupInDataForRender(nullptr, first, k25);
    // Best is set so that the draft found later can only come from the set-up that threw.
    inData.SetQuality(4);
    ASSERT_EQ(inData.GetInData()->quality, KX_Quality_BEST);

    // A scale of 0 cannot become a fraction and throws midway through the set-up.
    FXRenderState broken = MakeState(zummediatypes::kFieldType_LowerFirst, kFXFieldMode_FirstField, 0.0f);
    EXPECT_THROW(inData.SetupInDataForRender(nullptr, broken, k2997), boost::bad_rational);
    const KX_InData& record = *inData.GetInData();
    // What comes before the scale is done; the aspect ratio and field after it are not.
    EXPECT_EQ(inData.GetTimeUnit(), FrameRate(kTicksPerSecond / 60000));
    EXPECT_EQ(record.quality, KX_Quality_DRAFT);
    EXPECT_EQ(record.pixel_aspect_ratio.num, 10u);
    EXPECT_EQ(record.pixel_aspect_ratio.den, 11u);
    EXPECT_EQ(record.field, KX_Field_UPPER);
}

TEST(InDataRender, SingleFieldDoublesTheDenominatorOnly)
{
    FXInData inData;
    inData.SetupInDataForRender(
        nullptr, MakeState(zummediatypes::kFieldType_UpperFirst, kFXFieldMode_FirstField, 2.0f, true), k25);
    // The scale 2/1 becomes 2/2 down the frame: the denominator is doubled and the fraction is
    // left unreduced.
    const KX_InData& record = *inData.GetInData();
    EXPECT_EQ(record.downsample_x.num, 2);
    EXPECT_EQ(record.downsample_x.den, 1u);
    EXPECT_EQ(record.downsample_y.num, 2);
    EXPECT_EQ(record.downsample_y.den, 2u);
}

} // namespace
} // namespace ML
