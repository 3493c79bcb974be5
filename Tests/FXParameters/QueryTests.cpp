// What the project reads of a parameter's definition, type by type.

#include "ParamFixture.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Project/ColorParameter.h"
#include "Src/FXSupport/Parameters/FXParameter.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

using namespace FXParameterTests;
using ML::FXParameter;

namespace {

using Value = std::variant<uint32_t, int32_t, float, bool, uint64_t, MF::PointValue, double, MF::BinaryData>;
using Range = std::pair<Value, Value>;

constexpr double kMaxDouble = std::numeric_limits<double>::max();

KX_ParamDef With(KX_ParamType inType, const std::function<void(KX_ParamDef&)>& inFill)
{
    KX_ParamDef definition = Definition(inType, "Amount");
    inFill(definition);
    return definition;
}

/// Runs inRead on a value object of inShape's type and returns what it holds afterwards.
Value ReadInto(const Value& inShape, const std::function<void(MF::ParamValueBase&)>& inRead)
{
    return std::visit(
        [&](const auto& inTyped) -> Value {
            using T = std::decay_t<decltype(inTyped)>;
            MF::ParamValue<T> value;
            inRead(value);
            return value.GetValue();
        },
        inShape);
}

Range ReadRange(const Value& inShape, const std::function<void(MF::ParamValueBase&, MF::ParamValueBase&)>& inRead)
{
    return std::visit(
        [&](const auto& inTyped) -> Range {
            using T = std::decay_t<decltype(inTyped)>;
            MF::ParamValue<T> minimum, maximum;
            inRead(minimum, maximum);
            return Range(minimum.GetValue(), maximum.GetValue());
        },
        inShape);
}

struct TypeCase
{
    const char* mName;
    KX_ParamDef mDefinition;
    int32_t mHostType;
    int32_t mControlKind;
    std::optional<Range> mValid;  // nothing: no range is written
    std::optional<Range> mSlider; // nothing: the same as the valid range
    std::optional<Value> mDefault;
};

TEST(FXParameterQueries, TypesAnswerTheirValueTypeControlRangesAndDefault)
{
    const TypeCase cases[] = {
        {"layer", With(KX_Param_LAYER, [](KX_ParamDef& d) { d.u.layer.default_value = 3; }), 6, 13,
         Range(uint32_t{0}, uint32_t{0xFFFFFFFF}), std::nullopt, Value(uint32_t{3})},
        {"slider",
         With(KX_Param_SLIDER,
              [](KX_ParamDef& d) {
                  d.u.slider = {};
                  d.u.slider.valid_min = -10;
                  d.u.slider.valid_max = 200;
                  d.u.slider.slider_min = 0;
                  d.u.slider.slider_max = 100;
                  d.u.slider.default_value = 42;
              }),
         5, 1, Range(-10, 200), Range(0, 100), Value(42)},
        {"fixed slider",
         With(KX_Param_FIXED_SLIDER,
              [](KX_ParamDef& d) {
                  d.u.fixed_slider.valid_min = -kOne / 2;
                  d.u.fixed_slider.valid_max = 100 * kOne;
                  d.u.fixed_slider.slider_min = kOne / 4;
                  d.u.fixed_slider.slider_max = 10 * kOne;
                  d.u.fixed_slider.default_value = 3 * kOne / 2;
              }),
         9, 2, Range(-0.5f, 100.0f), Range(0.25f, 10.0f), Value(1.5f)},
        {"angle", With(KX_Param_ANGLE, [](KX_ParamDef& d) { d.u.angle.default_value = -90 * kOne; }), 9, 3,
         Range(-32768.0f, 32767.0f), std::nullopt, Value(-90.0f)},
        {"checkbox", With(KX_Param_CHECKBOX, [](KX_ParamDef& d) { d.u.checkbox.default_value = 2; }), 12, 4,
         Range(false, true), std::nullopt, Value(true)},
        {"colour",
         With(KX_Param_COLOR,
              [](KX_ParamDef& d) {
                  d.u.color.default_value = {255, 10, 20, 30};
              }),
         8, 5, Range(uint64_t{0}, ~uint64_t{0}), std::nullopt,
         Value(BE::ConvertValueToColorParameter(255.0f, 10.0f, 20.0f, 30.0f))},
        {"point in percent becomes a fraction",
         With(KX_Param_POINT,
              [](KX_ParamDef& d) {
                  d.u.point.x_default = 50 * kOne;
                  d.u.point.y_default = 25 * kOne;
              }),
         15, 6, Range(MF::PointValue{-kMaxDouble, -kMaxDouble}, MF::PointValue{kMaxDouble, kMaxDouble}), std::nullopt,
         Value(MF::PointValue{0.5, 0.25})},
        {"popup of four",
         With(KX_Param_POPUP,
              [](KX_ParamDef& d) {
                  d.u.popup.num_choices = 4;
                  d.u.popup.default_value = 2;
                  d.u.popup.choices = "a|b|c|d";
              }),
         5, 7, Range(0, 3), std::nullopt, Value(1)},
        {"no data", Definition(KX_Param_NO_DATA, "N"), 12, 9, Range(false, false), std::nullopt, Value(false)},
        {"float slider",
         With(KX_Param_FLOAT_SLIDER,
              [](KX_ParamDef& d) {
                  d.u.float_slider.valid_min = -1.5f;
                  d.u.float_slider.valid_max = 0.1f;
                  d.u.float_slider.slider_min = -1.0f;
                  d.u.float_slider.slider_max = 0.05f;
                  d.u.float_slider.default_value = 0.1f;
              }),
         10, 8, Range(-1.5, static_cast<double>(0.1f)), Range(-1.0, static_cast<double>(0.05f)),
         Value(static_cast<double>(0.1f))},
        {"arbitrary data without a handle", Definition(KX_Param_ARBITRARY_DATA, "A"), 14, 22, std::nullopt,
         std::nullopt, Value(MF::BinaryData())},
        {"arbitrary data with a plain control",
         With(KX_Param_ARBITRARY_DATA, [](KX_ParamDef& d) { d.ui_flags = KX_ParamUIFlag_ARB_CONTROL_B; }), 14, 9,
         std::nullopt, std::nullopt, Value(MF::BinaryData())},
        {"group start", Definition(KX_Param_GROUP_START, "G"), 12, 11, Range(false, false), std::nullopt, Value(false)},
        {"group end", Definition(KX_Param_GROUP_END, ""), 12, 12, Range(false, false), std::nullopt, Value(false)},
        {"button", Definition(KX_Param_BUTTON, "B"), 12, 16, Range(false, true), std::nullopt, Value(false)},
        {"timecode", With(KX_Param_TIMECODE, [](KX_ParamDef& d) { d.u.timecode.default_value = -7; }), 5, 14,
         Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()), std::nullopt, Value(-7)},
        {"checkbox with a forced control",
         With(KX_Param_CHECKBOX,
              [](KX_ParamDef& d) {
                  d.ui_flags = KX_ParamUIFlag_FORCE_CONTROL;
                  d.u.checkbox.default_value = 0;
              }),
         12, 10, Range(false, true), std::nullopt, Value(false)},
        {"type 8", Definition(KX_Param_UNSUPPORTED_8, "U"), -1, 17, std::nullopt, std::nullopt, std::nullopt},
        {"type 12", Definition(KX_Param_UNSUPPORTED_12, "U"), -1, 17, std::nullopt, std::nullopt, std::nullopt},
        {"type 17", Definition(static_cast<KX_ParamType>(17), "U"), -1, 17, std::nullopt, std::nullopt, std::nullopt},
    };
    // What a type without a range or default leaves in the caller's objects.
    constexpr int32_t kUntouched = 77;
    for (const TypeCase& test : cases)
    {
        const FXParameter param(test.mDefinition, MakeArbData());
        EXPECT_EQ(param.GetHostParamType(), test.mHostType) << test.mName;
        EXPECT_EQ(param.GetParamControlKind(), test.mControlKind) << test.mName;

        if (test.mValid)
        {
            const Value& shape = test.mValid->first;
            EXPECT_EQ(ReadRange(shape, [&](auto& inMin, auto& inMax) { param.GetValidRange(inMin, inMax); }),
                      *test.mValid)
                << test.mName;
            EXPECT_EQ(ReadRange(shape, [&](auto& inMin, auto& inMax) { param.GetSliderRange(inMin, inMax); }),
                      test.mSlider.value_or(*test.mValid))
                << test.mName;
        }
        else
        {
            MF::ParamValue<int32_t> minimum(kUntouched), maximum(kUntouched);
            param.GetValidRange(minimum, maximum);
            param.GetSliderRange(minimum, maximum);
            EXPECT_EQ(minimum.GetValue(), kUntouched) << test.mName;
            EXPECT_EQ(maximum.GetValue(), kUntouched) << test.mName;
        }

        if (test.mDefault)
        {
            EXPECT_EQ(ReadInto(*test.mDefault, [&](auto& inValue) { param.GetDefaultValue(inValue); }), *test.mDefault)
                << test.mName;
        }
        else
        {
            MF::ParamValue<int32_t> value(kUntouched);
            param.GetDefaultValue(value);
            EXPECT_EQ(value.GetValue(), kUntouched) << test.mName;
        }
    }
}

TEST(FXParameterQueries, AValueObjectOfAnotherTypeIsRefused)
{
    const FXParameter slider(Definition(KX_Param_SLIDER, "S"), nullptr);
    MF::ParamValue<double> minimum, maximum;
    EXPECT_THROW(slider.GetValidRange(minimum, maximum), BE::exSerializeableTypeMismatch);
    EXPECT_THROW(slider.GetDefaultValue(minimum), BE::exSerializeableTypeMismatch);
}

TEST(FXParameterQueries, ArbitraryDefaultIsTheFlattenedDefaultHandle)
{
    KX_ParamDef definition = Definition(KX_Param_ARBITRARY_DATA, "Curve");
    definition.u.arbitrary.default_handle = reinterpret_cast<KX_Handle>(HandleArbData::MakeHandle("curve"));
    const FXParameter param(definition, MakeArbData());
    MF::ParamValue<MF::BinaryData> value;
    param.GetDefaultValue(value);
    EXPECT_EQ(value.GetValue(), Bytes("curve"));

    auto keyframe = boost::make_shared<MF::Keyframe<MF::BinaryData>>();
    keyframe->SetValue(Bytes("curve"));
    EXPECT_TRUE(param.IsDefaultValue(keyframe));
    keyframe->SetValue(Bytes("other"));
    EXPECT_FALSE(param.IsDefaultValue(keyframe));
}

template <class T>
boost::shared_ptr<MF::KeyframeBase> KeyframeOf(const T& inValue)
{
    auto keyframe = boost::make_shared<MF::Keyframe<T>>();
    keyframe->SetValue(inValue);
    return keyframe;
}

TEST(FXParameterQueries, DefaultIsRecognisedInKeyframes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    KX_ParamDef nanSlider = Definition(KX_Param_FLOAT_SLIDER, "F");
    nanSlider.u.float_slider.default_value = nan;
    const struct
    {
        const char* mName;
        KX_ParamDef mDefinition;
        boost::shared_ptr<MF::KeyframeBase> mKeyframe;
        bool mIsDefault;
    } cases[] = {
        {"slider at its default", With(KX_Param_SLIDER, [](KX_ParamDef& d) { d.u.slider.default_value = 5; }),
         KeyframeOf(int32_t{5}), true},
        {"slider elsewhere", With(KX_Param_SLIDER, [](KX_ParamDef& d) { d.u.slider.default_value = 5; }),
         KeyframeOf(int32_t{6}), false},
        {"a keyframe of another type", With(KX_Param_SLIDER, [](KX_ParamDef& d) { d.u.slider.default_value = 5; }),
         KeyframeOf(5.0), false},
        {"popup default is one lower",
         With(KX_Param_POPUP,
              [](KX_ParamDef& d) {
                  d.u.popup.num_choices = 3;
                  d.u.popup.default_value = 3;
              }),
         KeyframeOf(int32_t{2}), true},
        {"fixed slider", With(KX_Param_FIXED_SLIDER, [](KX_ParamDef& d) { d.u.fixed_slider.default_value = kOne; }),
         KeyframeOf(1.0f), true},
        {"a NaN default is never held", nanSlider, KeyframeOf(static_cast<double>(nan)), false},
        {"point", With(KX_Param_POINT, [](KX_ParamDef& d) { d.u.point.x_default = 50 * kOne; }),
         KeyframeOf(MF::PointValue{0.5, 0.0}), true},
        {"point off in y", With(KX_Param_POINT, [](KX_ParamDef& d) { d.u.point.x_default = 50 * kOne; }),
         KeyframeOf(MF::PointValue{0.5, 0.1}), false},
        {"button released", Definition(KX_Param_BUTTON, "B"), KeyframeOf(false), true},
        {"button pressed", Definition(KX_Param_BUTTON, "B"), KeyframeOf(true), false},
        {"group end holds anything", Definition(KX_Param_GROUP_END, ""), KeyframeOf(true), true},
        {"group start without a keyframe", Definition(KX_Param_GROUP_START, "G"), nullptr, true},
        {"unsupported", Definition(KX_Param_UNSUPPORTED_12, "U"), KeyframeOf(false), false},
        {"no keyframe", Definition(KX_Param_CHECKBOX, "C"), nullptr, false},
    };
    for (const auto& test : cases)
    {
        const FXParameter param(test.mDefinition, nullptr);
        EXPECT_EQ(param.IsDefaultValue(test.mKeyframe), test.mIsDefault) << test.mName;
    }
}

TEST(FXParameterQueries, PopupChoicesAreCutAtSeparators)
{
    const struct
    {
        const char* mChoices;
        std::vector<zumcore::utility::WideString> mExpected;
    } cases[] = {
        {"Red|Green||Blue|", {u"Red", u"Green", u"Blue"}},
        {"|Red|Green", {}},
        {"", {}},
        {nullptr, {}},
        {"Gr\xC3\xBCn", {u"Gr\u00FCn"}},
    };
    for (const auto& test : cases)
    {
        KX_ParamDef definition = Definition(KX_Param_POPUP, "P");
        definition.u.popup.num_choices = 3;
        definition.u.popup.default_value = 1;
        definition.u.popup.choices = test.mChoices;
        const FXParameter param(definition, nullptr);
        std::vector<zumcore::utility::WideString> choices{u"kept"};
        param.GetPopupChoices(choices);
        choices.erase(choices.begin());
        EXPECT_EQ(choices, test.mExpected) << (test.mChoices ? test.mChoices : "null");
    }
}

TEST(FXParameterQueries, TimecodeDisplayFollowsTheKind)
{
    constexpr int64_t kOwnDuration = 1234567;
    const struct
    {
        int32_t mKind;
        int64_t mFrameDuration;
        bool mShown;
        int32_t mTypeCode;
        int64_t mExpectedDuration;
    } cases[] = {
        {1, 0, true, 100, 10584000000},
        {3, 0, true, 102, 8475667200},
        {7, 0, true, 108, 4233600000},
        {8, kOwnDuration, true, zummediatypes::TimeDisplay::kDefaultTypeCode, kOwnDuration},
        {8, 0, true, zummediatypes::TimeDisplay::kDefaultTypeCode, std::numeric_limits<int64_t>::max()},
        {9, kOwnDuration, true, zummediatypes::TimeDisplay::kDefaultTypeCode, kOwnDuration},
        {0, 0, false, 0, 0},
        {10, 0, false, 0, 0},
    };
    for (const auto& test : cases)
    {
        KX_ParamDef definition = Definition(KX_Param_TIMECODE, "T");
        definition.u.timecode.display_kind = test.mKind;
        definition.u.timecode.frame_duration = test.mFrameDuration;
        const FXParameter param(definition, nullptr);
        zummediatypes::TimeDisplay display;
        int64_t duration = 0;
        ASSERT_EQ(param.GetTimecodeDisplay(display, duration), test.mShown) << test.mKind;
        if (test.mShown)
        {
            EXPECT_EQ(display.GetTypeCode(), test.mTypeCode) << test.mKind;
            EXPECT_EQ(duration, test.mExpectedDuration) << test.mKind;
        }
    }
    KX_ParamDef slider = Definition(KX_Param_SLIDER, "S");
    slider.u.timecode.display_kind = 1; // the same bytes mean something else in a slider
    zummediatypes::TimeDisplay display;
    int64_t duration = 0;
    EXPECT_FALSE(FXParameter(slider, nullptr).GetTimecodeDisplay(display, duration));
}

TEST(FXParameterQueries, DisplayAnswersReadTheirTypesFields)
{
    KX_ParamDef fixed = Definition(KX_Param_FIXED_SLIDER, "Fixed");
    fixed.u.fixed_slider.precision = 3;
    fixed.u.fixed_slider.display_flags = KX_ValueDisplayFlag_PERCENT;
    KX_ParamDef floating = Definition(KX_Param_FLOAT_SLIDER, "Float");
    floating.u.float_slider.precision = 2;
    floating.u.float_slider.exponent_flag = 1;
    floating.u.float_slider.exponent = 2.5f;
    KX_ParamDef otherFlag = floating;
    otherFlag.u.float_slider.exponent_flag = 2;
    otherFlag.u.float_slider.display_flags = KX_ValueDisplayFlag_PERCENT;
    KX_ParamDef timecode = Definition(KX_Param_TIMECODE, "Time");
    timecode.u.timecode.options = KX_TimecodeOption_0;
    timecode.ui_width = -2;
    timecode.ui_height = 300;

    const FXParameter fixedParam(fixed, nullptr), floatParam(floating, nullptr), otherParam(otherFlag, nullptr),
        timeParam(timecode, nullptr);
    EXPECT_EQ(fixedParam.GetPrecision(), 3);
    EXPECT_EQ(fixedParam.GetDisplayStyle(), 2);
    EXPECT_FALSE(fixedParam.UsesExponent());
    EXPECT_EQ(fixedParam.GetExponent(), 1.0f);
    EXPECT_EQ(floatParam.GetPrecision(), 2);
    EXPECT_EQ(floatParam.GetDisplayStyle(), 1);
    EXPECT_TRUE(floatParam.UsesExponent());
    EXPECT_EQ(floatParam.GetExponent(), 2.5f);
    EXPECT_FALSE(otherParam.UsesExponent());
    EXPECT_EQ(otherParam.GetDisplayStyle(), 2);
    EXPECT_EQ(timeParam.GetPrecision(), 1);
    EXPECT_EQ(timeParam.GetDisplayStyle(), 1);
    EXPECT_TRUE(timeParam.GetTimecodeOption());
    EXPECT_FALSE(fixedParam.GetTimecodeOption());
    int32_t width = 0, height = 0;
    timeParam.GetUISize(width, height);
    EXPECT_EQ(width, -2);
    EXPECT_EQ(height, 300);
}

TEST(FXParameterQueries, NamesAndLabelsAreWideText)
{
    KX_ParamDef checkbox = Definition(KX_Param_CHECKBOX, "Inv\xC3\xA9rt");
    checkbox.u.checkbox.label = "On";
    KX_ParamDef emptyLabel = Definition(KX_Param_BUTTON, "Reset");
    emptyLabel.u.button.label = nullptr;
    KX_ParamDef labelled = Definition(KX_Param_BUTTON, "Reset");
    labelled.u.button.label = "Now";
    const FXParameter checkboxParam(checkbox, nullptr), emptyParam(emptyLabel, nullptr),
        labelledParam(labelled, nullptr), slider(Definition(KX_Param_SLIDER, "Amount"), nullptr),
        unsupported(Definition(KX_Param_UNSUPPORTED_8, "Hidden"), nullptr);
    EXPECT_EQ(checkboxParam.FillHostParamDescription(), u"Inv\u00E9rt");
    EXPECT_EQ(checkboxParam.GetControlLabel(), u"On");
    EXPECT_EQ(emptyParam.GetControlLabel(), u"");
    EXPECT_EQ(labelledParam.GetControlLabel(), u"Now");
    EXPECT_EQ(slider.FillHostParamDescription(), u"Amount");
    EXPECT_EQ(slider.GetControlLabel(), u"");
    EXPECT_EQ(unsupported.FillHostParamDescription(), u"");
}

TEST(FXParameterQueries, AnimationAndInterpolationFollowTheFlags)
{
    const struct
    {
        const char* mName;
        KX_ParamType mType;
        uint32_t mFlags;
        bool mAnimatable;
        bool mCannotInterpolate;
    } cases[] = {
        {"slider", KX_Param_SLIDER, 0, true, false},
        {"slider that cannot vary", KX_Param_SLIDER, KX_ParamFlag_CANNOT_TIME_VARY, false, false},
        {"slider that holds", KX_Param_SLIDER, KX_ParamFlag_CANNOT_INTERPOLATE, true, true},
        {"layer", KX_Param_LAYER, 0, false, false},
        {"button", KX_Param_BUTTON, 0, false, false},
        {"popups never interpolate", KX_Param_POPUP, 0, true, true},
    };
    for (const auto& test : cases)
    {
        KX_ParamDef definition = Definition(test.mType, "P");
        definition.flags = test.mFlags;
        if (test.mType == KX_Param_POPUP)
            definition.u.popup.num_choices = 1;
        const FXParameter param(definition, nullptr);
        EXPECT_EQ(param.IsAnimatable(), test.mAnimatable) << test.mName;
        EXPECT_EQ(param.CannotInterpolate(), test.mCannotInterpolate) << test.mName;
    }
}

} // namespace
