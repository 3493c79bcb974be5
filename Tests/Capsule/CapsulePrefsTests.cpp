// Translating a capsule clip's parameter values into the render options of its source settings, as the project
// model asks when the settings must be brought up to date.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Capsule/CapsuleJSON.h"
#include "Platform/Project/BackendProperties.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Src/Capsule/CapsuleJSONValues.h"
#include "Src/Capsule/CapsuleRenderOptions.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"
#include "Tests/Capsule/CapsuleTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>

using namespace CapsuleTesting;
using ML::Capsule::BinaryToText;
using ML::Capsule::TextToBinary;
using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;

namespace {

// Runs a capsule filter's translation of parameter values into stored source settings, and checks
// both the options it writes and the settings it must leave alone. The fixture puts one sped-up
// clip in a project, ties the filter to it and makes a component whose parameters follow the
// filter's order, so one index serves both. A test edits values through that component, hands the
// parameters and a settings buffer to the filter, and parses the buffer back into render options.
// The buffer holds text: an optional prefix, then the options as JSON. The last test checks that
// options text without a filter.
constexpr int64_t kTicksPerSecond = zummediatypes::kTicksPerSecond;
const TickTime kTime(kTicksPerSecond / 2);
// Has the 36-character form of a UUID; tests cut the translated text at this length to reach the
// options behind it.
const WideString kPrefix = u"0f8a3c21-77b4-4c1e-9d52-6b1e0a9f4e33";

/// Keys of the options that the translation does not write: kept from what was stored.
const duolan::FXRenderOptions& StoredOptions()
{
    // Built once and shared by the tests, so a test that needs other values copies it first.
    static const duolan::FXRenderOptions sOptions = [] {
        duolan::FXRenderOptions options;
        options.SetTovarinQuality(5);
        options.SetDownSampleX(2);
        options.SetDownSampleY(3);
        options.SetFlatTovarinOptions({0, 200, 255});
        options.SetFieldType(2);
        options.SetUseFXLib(true);
        return options;
    }();
    return sOptions;
}

InterfaceRef<BE::IProperties> Backend()
{
    return InterfaceRef<BE::IProperties>(BE::GetBackend());
}

/// A parameter as the project makes it from the filter's own answers, with its default as its value.
BE::ParamSpec SpecFromFilter(BE::IVideoFilter& inFilter, uint32_t inIndex)
{
    const uint32_t control = uint32_t(inFilter.GetParamControlType(inIndex));
    // The fallback does two jobs: its type selects T, and its value stays as the default if the
    // filter writes none. The literals in the switch therefore matter: 0.0 makes a double
    // parameter and 0.0f a float one.
    const auto spec = [&]<class T>(T inFallback) {
        MF::ParamValue<T> value(inFallback);
        inFilter.GetParamDefaultValue(inIndex, value);
        return BE::ParamSpec::Of<T>(u"p", value.GetValue(), control);
    };
    switch (inFilter.GetParamValueKind(inIndex))
    {
    case MF::kParamValueType_BinaryData: return spec(MF::BinaryData());
    case MF::kParamValueType_Double: return spec(0.0);
    case MF::kParamValueType_Bool: return spec(false);
    case MF::kParamValueType_UInt64: return spec(uint64_t(0));
    case MF::kParamValueType_Float: return spec(0.0f);
    case MF::kParamValueType_Point: return spec(MF::PointValue());
    default: return spec(int32_t(0));
    }
}

class CapsulePrefs : public ::testing::Test
{
protected:
    // The filter gets its clip first, then answers for its parameters, and the component is built
    // from those answers. Adding a parameter in another order would break the indices that Set and
    // the tests share with the filter.
    CapsulePrefs()
    {
        mEdit.AddVideoTracks(1);
        // The expected stretch values come from these numbers: speed 2.0 gives the factor 1 / 2.0
        // = 0.5, and the offset of 2 s equals the in point at 3 s less the start at 1 s.
        mItem = mEdit.AddClip(0, mClip,
                              {.mStart = TickTime(kTicksPerSecond),
                               .mInPoint = TickTime(3 * kTicksPerSecond),
                               .mDuration = TickTime(2 * kTicksPerSecond),
                               .mSpeed = 2.0});
        mFilter->SetTrackItem(mItem);
        std::vector<BE::ParamSpec> specs;
        for (uint32_t i = 0; i < mFilter->GetNumParams(); ++i)
            specs.push_back(SpecFromFilter(*mFilter, i));
        mComponent =
            BE::AddComponent(InterfaceRef<BE::IComponentOwner>(mItem), "FX.Vantrel Capsule", u"Capsule", specs);
        // The translation copies this backend setting into the options as EnableMenaIndic. It
        // lives outside the fixture, so the destructor clears it to keep it from reaching later
        // tests.
        Backend()->SetProperty(BE::kPrefsTitlerIndic, BE::SerializeableValue<bool>(true));
    }
    ~CapsulePrefs() override { Backend()->ClearProperty(BE::kPrefsTitlerIndic); }

    // Builds a new list on each call, so a test may shorten it or swap entries without changing
    // the component.
    BE::ComponentParamVector Params() const
    {
        BE::ComponentParamVector params;
        for (size_t i = 0; i < mComponent->GetParamCount(); ++i)
            params.push_back(mComponent->GetParam(i));
        return params;
    }

    // T is deduced from the argument and has to be the parameter's own value type, which is why
    // callers write 90.5f for the angle and int32_t(0) for the menu.
    template <class T>
    void Set(uint32_t inIndex, const T& inValue)
    {
        const auto param = mComponent->GetParam(inIndex);
        MF::Keyframe<T> keyframe;
        keyframe.SetValue(inValue);
        BE::ExecuteActionWithoutUndo(
            InterfaceRef<BE::IExecutor>(param),
            InterfaceRef<BE::IComponentParamEditor>(param)->CreateSetKeyframeAction(keyframe, false), true);
    }

    /// The translation of inPrefs; the prefs as they came back.
    MF::BinaryData Translate(MF::BinaryData inPrefs)
    {
        const InterfaceRef<BE::IVideoSourcePrefsDataManipulator> manipulator(mFilter);
        // The filter edits the buffer in place. inPrefs is a copy, so the caller's own buffer
        // keeps its old content and can be translated again or compared.
        EXPECT_EQ(manipulator->TranslateParamsToPrefs(kTime, Params(), &inPrefs), 0);
        return inPrefs;
    }

    // The prefix length counts UTF-16 units, not bytes, because the cut is made after the binary
    // has become text.
    static duolan::FXRenderOptions OptionsOf(const MF::BinaryData& inPrefs, size_t inPrefixLength = 0)
    {
        return ML::Capsule::RenderOptionsFromText(BinaryToText(inPrefs).substr(inPrefixLength));
    }

    /// The translated value properties of the template parameter with that identifier.
    static const CapsuleParamProperties& ValuesOf(const duolan::FXRenderOptions& inOptions, const char* inID)
    {
        // The result refers into the values held by inOptions, so the caller must keep those
        // options alive while reading it. An absent identifier throws, and the first test uses
        // that to show that a parameter was left out.
        for (const auto& value : inOptions.GetCapsuleParamValues()->mValues)
            if (value.mID.Compare(inID) == 0)
                return value.mProperties;
        throw std::out_of_range(inID);
    }

    // Members are initialized in the order they are declared: the clip and the sequence builder
    // below both take this project, so it has to stay ahead of them.
    BE::Ref<BE::IProject> mProject = BE::CreateProject(u"Capsules");
    BE::Ref<BE::IMasterClip> mClip =
        BE::CreateMasterClip(mProject, u"Title",
                             BE::CreateMedia(BE::VideoMediaInfo(u"/media/title.mov", 1920, 1080,
                                                                zummediatypes::FrameRate(kTicksPerSecond / 25),
                                                                TickTime(20 * kTicksPerSecond))));
    BE::SequenceBuilder mEdit{mProject, u"Edit", BE::SequenceFormat{}};
    BE::Ref<BE::ITrackItem> mItem;
    InterfaceRef<BE::IVideoFilter> mFilter = ML::CreateFXCapsuleFilter(EveryTypeTemplate(), {}, kFrame);
    BE::Ref<BE::IComponent> mComponent;
};

} // namespace

// Saved, restored as a loaded project does, edited, and translated twice.
TEST_F(CapsulePrefs, EveryTypeReachesTheRenderOptions)
{
    MF::BinaryData state;
    mFilter->GetPrivateInstanceData(state);
    // The replacement starts with no parameters and an empty frame. The point values checked later
    // are scaled by the frame size, so they also prove that the frame came back with the state.
    // The clip is not part of what is restored here and is set again.
    mFilter = ML::CreateFXCapsuleFilter({}, {}, {});
    mFilter->SetPrivateInstanceData(state);
    mFilter->SetTrackItem(mItem);

    const WideString edited = u"New " + kWideText;
    Set(kText, TextToBinary(edited));
    Set(kNumber, 7.5);
    Set(kCheckbox, false);
    // Alpha comes first, then red, green and blue on a scale of 255. Green 51 is 51 / 255 = 0.2 in
    // the color expected below, where alpha has moved to the end.
    Set(kColor, BE::ConvertValueToColorParameter(1.0f, 255.0f, 51.0f, 0.0f));
    Set(kAngle, 90.5f);
    Set(kPoint, MF::PointValue{0.5, 0.25});
    Set(kPointAsNumbers, MF::PointValue{0.1, 0.5});
    Set(kMenu, int32_t(0));
    Set(kString, TextToBinary(kWideText + u"!"));

    // Empty settings become the options text alone.
    const MF::BinaryData first = Translate({});
    const auto options = OptionsOf(first);
    // Two template parameters, "plain" and "list", carry no value into the options, so the count
    // is two short and looking them up throws.
    ASSERT_EQ(options.GetCapsuleParamValues()->mValues.size(), size_t(kTemplateCount) - 2);
    EXPECT_THROW(ValuesOf(options, "plain"), std::out_of_range);
    EXPECT_THROW(ValuesOf(options, "list"), std::out_of_range);

    const auto& text = ValuesOf(options, "text");
    // One plain text parameter fills two properties: the value itself and a rich text with a
    // single run holding the same characters.
    EXPECT_EQ(boost::get<WideString>(text.at(kCapsuleParamProperty_Value)), edited);
    const auto& runs = boost::get<TextEditInfo>(text.at(kCapsuleParamProperty_RichText)).GetRuns();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].mText, edited);
    EXPECT_EQ(boost::get<double>(ValuesOf(options, "number").at(kCapsuleParamProperty_Value)), 7.5);
    EXPECT_EQ(boost::get<bool>(ValuesOf(options, "checkbox").at(kCapsuleParamProperty_Value)), false);
    EXPECT_EQ(boost::get<zumui::plotkin::ColorRGBA>(ValuesOf(options, "color").at(kCapsuleParamProperty_Value)),
              (zumui::plotkin::ColorRGBA{1.0f, 0.2f, 0.0f, 1.0f}));
    EXPECT_EQ(boost::get<double>(ValuesOf(options, "angle").at(kCapsuleParamProperty_Value)), 90.5);
    // Points are stored as fractions of the frame and written in pixels: 0.5 and 0.25 become half
    // the width and a quarter of the height. The frame's top left corner is not added.
    EXPECT_EQ(boost::get<zumcore::geom::PointT<double>>(ValuesOf(options, "point").at(kCapsuleParamProperty_Value)),
              (zumcore::geom::PointT<double>{kFrameWidth * 0.5, kFrameHeight * 0.25}));
    // The same scaling as for the point above, but this parameter takes its pixels as a list of
    // two numbers, x before y.
    EXPECT_EQ(boost::get<std::vector<double>>(ValuesOf(options, "numbers").at(kCapsuleParamProperty_Value)),
              (std::vector<double>{kFrameWidth * 0.1, kFrameHeight * 0.5}));
    // The sheet was never edited, so this is the template's default, carried through the component
    // unchanged.
    EXPECT_EQ(boost::get<SpreadsheetValue>(ValuesOf(options, "sheet").at(kCapsuleParamProperty_Value)), Sheet());
    // The parameter counts menu entries from 0 and the options count them from 1, so the 0 set
    // above is written as 1.
    EXPECT_EQ(boost::get<int>(ValuesOf(options, "menu").at(kCapsuleParamProperty_Value)), 1);
    EXPECT_EQ(boost::get<WideString>(ValuesOf(options, "string").at(kCapsuleParamProperty_Value)), kWideText + u"!");
    // The clip plays at twice its speed, from 2 s into its media ahead of its start.
    EXPECT_EQ(options.GetStretchFactor(), 0.5);
    EXPECT_EQ(options.GetStretchOffset(), TickTime(2 * kTicksPerSecond));
    EXPECT_TRUE(options.GetEnableMenaIndic());

    // A braced text is rich text; the second translation reads the first's options and replaces the values.
    const WideString richText =
        zumcore::serialization::GetJSONString(zumcore::serialization::JSONConvert(RichText()), false);
    Set(kText, TextToBinary(richText));
    Set(kNumber, -1.0);
    const auto second = OptionsOf(Translate(first));
    EXPECT_EQ(boost::get<TextEditInfo>(ValuesOf(second, "text").at(kCapsuleParamProperty_RichText)), RichText());
    // For rich text the plain value is derived from the runs, so the braces and JSON keys of the
    // stored text do not show up in it.
    EXPECT_EQ(boost::get<WideString>(ValuesOf(second, "text").at(kCapsuleParamProperty_Value)),
              RichText().GetPlainText());
    EXPECT_EQ(boost::get<double>(ValuesOf(second, "number").at(kCapsuleParamProperty_Value)), -1.0);
    // Still 1 after two passes: the value is taken afresh from the parameter's 0, not raised again
    // from the 1 already in the options.
    EXPECT_EQ(boost::get<int>(ValuesOf(second, "menu").at(kCapsuleParamProperty_Value)), 1);
}

TEST_F(CapsulePrefs, ThePrefixAndTheStoredOptionsStay)
{
    const auto prefs = Translate(TextToBinary(kPrefix + StoredOptions().AsString()));
    EXPECT_EQ(BinaryToText(prefs).substr(0, kPrefix.size()), kPrefix);
    auto expected = StoredOptions();
    // The capsule values are taken from the result itself, so the comparison below says nothing
    // about them. It proves that, besides them, only the two stretch values and the indicator flag
    // differ from what was stored.
    expected.SetCapsuleParamValues(OptionsOf(prefs, kPrefix.size()).GetCapsuleParamValues());
    expected.SetStretchFactor(0.5);
    expected.SetStretchOffset(TickTime(2 * kTicksPerSecond));
    expected.SetEnableMenaIndic(true);
    EXPECT_EQ(OptionsOf(prefs, kPrefix.size()), expected);

    // The prefix alone gets default options after it.
    const auto prefixOnly = Translate(TextToBinary(kPrefix));
    EXPECT_EQ(BinaryToText(prefixOnly).substr(0, kPrefix.size()), kPrefix);
    EXPECT_EQ(OptionsOf(prefixOnly, kPrefix.size()).GetDownSampleX(), 1);

    // Options of another application read as defaults.
    const auto foreign = Translate(TextToBinary(u"{\"applicationID\":\"Other\",\"version\":11,\"tovarinQuality\":4}"));
    // The stored quality of 4 is dropped because the application identifier differs, and the
    // default 0 is found in its place.
    EXPECT_EQ(OptionsOf(foreign).GetTovarinQuality(), 0);
}

TEST_F(CapsulePrefs, KeysOfLaterVersionsAreNotRead)
{
    // Without a clip or the backend setting, the clip's 0.5 and 2 s and the flag cannot cover up
    // what was read from the stored text.
    mFilter->SetTrackItem({});
    Backend()->ClearProperty(BE::kPrefsTitlerIndic);
    // At version 8 the two stretch keys and enableMenaIndic are ignored although present, so 3.0,
    // -5 and true must not come back. useFXLib and downSampleX are read, the former from the
    // number 1.
    const auto prefs = Translate(
        TextToBinary(u"{\"SerializerWrappedObject\":{\"applicationID\":\"Morvell\",\"version\":8,\"useFXLib\":1,"
                     u"\"stretchFactor\":3.0,\"stretchOffset\":-5,\"enableMenaIndic\":true,\"downSampleX\":4}}"));
    const auto options = OptionsOf(prefs);
    EXPECT_TRUE(options.GetUseFXLib());
    EXPECT_EQ(options.GetDownSampleX(), 4);
    EXPECT_EQ(options.GetDownSampleY(), 1);
    EXPECT_EQ(options.GetStretchFactor(), 1.0);
    EXPECT_EQ(options.GetStretchOffset(), TickTime());
    EXPECT_FALSE(options.GetEnableMenaIndic());
}

TEST_F(CapsulePrefs, WhatCannotBeTranslatedLeavesTheSettingsAlone)
{
    const MF::BinaryData stored = TextToBinary(kPrefix + StoredOptions().AsString());
    // A parameter list of another length, and one of another kind in the middle.
    {
        const InterfaceRef<BE::IVideoSourcePrefsDataManipulator> manipulator(mFilter);
        MF::BinaryData prefs = stored;
        auto params = Params();
        params.pop_back();
        // A mismatch is not an error: the call returns 0 as it does after a real translation, so
        // only comparing the buffer shows that nothing was written.
        EXPECT_EQ(manipulator->TranslateParamsToPrefs(kTime, params, &prefs), 0);
        EXPECT_EQ(prefs, stored);

        auto other = BE::AddComponent(InterfaceRef<BE::IComponentOwner>(mItem), "FX.Other", u"Other",
                                      {BE::ParamSpec::Of(u"n", 1.0f, BE::kParamControlKind_Slider)});
        params = Params();
        // The count is right this time, but a float parameter sits where the filter has a double.
        params[kNumber] = other->GetParam(0);
        EXPECT_EQ(manipulator->TranslateParamsToPrefs(kTime, params, &prefs), 0);
        EXPECT_EQ(prefs, stored);
    }
    // Too short for the prefix, and not options either.
    EXPECT_EQ(Translate(TextToBinary(u"short")), TextToBinary(u"short"));

    // Values and options that do not read fail with the prefs untouched.
    const auto expectFailure = [&](const auto& inExpectThrow) {
        // Each case passes its own check, because the exception type differs with the kind of
        // damage. The buffer is compared after the throw, so a translation that wrote before it
        // had read everything would be caught.
        MF::BinaryData prefs = stored;
        const InterfaceRef<BE::IVideoSourcePrefsDataManipulator> manipulator(mFilter);
        inExpectThrow([&] { manipulator->TranslateParamsToPrefs(kTime, Params(), &prefs); });
        EXPECT_EQ(prefs, stored);
    };
    Set(kText, TextToBinary(u"{not JSON}"));
    expectFailure([](auto inCall) { EXPECT_THROW(inCall(), duolan::exCapsuleFormat); });
    // The text is made readable again so that the next failure can only come from the spreadsheet,
    // whose "[1]" is valid JSON but not an object.
    Set(kText, TextToBinary(u"plain"));
    Set(kSpreadsheet, TextToBinary(u"[1]"));
    expectFailure([](auto inCall) { EXPECT_THROW(inCall(), std::bad_any_cast); });
    Set(kSpreadsheet, TextToBinary(u"{}"));
    {
        // The parameters are readable by now, so it is the null under the wrapper that makes the
        // call throw.
        MF::BinaryData prefs = TextToBinary(kPrefix + u"{\"SerializerWrappedObject\":null}");
        const MF::BinaryData before = prefs;
        EXPECT_THROW(InterfaceRef<BE::IVideoSourcePrefsDataManipulator>(mFilter)->TranslateParamsToPrefs(
                         kTime, Params(), &prefs),
                     std::runtime_error);
        EXPECT_EQ(prefs, before);
    }
    BE::ComponentParamVector withHole = Params();
    // An empty reference keeps the list at its full length, so it is not turned away quietly like
    // the shortened list above but throws.
    withHole[kCheckbox] = {};
    MF::BinaryData prefs = stored;
    EXPECT_THROW(
        InterfaceRef<BE::IVideoSourcePrefsDataManipulator>(mFilter)->TranslateParamsToPrefs(kTime, withHole, &prefs),
        zumcore::config::NullPtrException);
    EXPECT_EQ(prefs, stored);
}

TEST(CapsuleRenderOptions, WrittenTextReadsBackTheSameOptions)
{
    duolan::FXRenderOptions options = StoredOptions();
    options.SetRenderGuideLayers(true);
    options.SetNeedsToPatchSourceForDownsample(true);
    options.SetStretchFactor(0.25);
    // A negative offset must survive the text form as well, sign included.
    options.SetStretchOffset(TickTime(-123456789));
    options.SetEnableMenaIndic(true);
    options.SetCapsuleParamValues(std::make_shared<CapsuleParamValues>(EveryTypeTemplate().GetParamValues()));
    EXPECT_EQ(ML::Capsule::RenderOptionsFromText(options.AsString()), options);

    // Text that is not JSON and JSON of the wrong type fail with different exceptions, and callers
    // can tell them apart. In the last case a string holds the digit 5, which is not converted to
    // a number. Its version is 10, where stretchOffset is read, unlike version 8 in the test
    // above.
    EXPECT_THROW(ML::Capsule::RenderOptionsFromText(u"nonsense"), std::runtime_error);
    EXPECT_THROW(ML::Capsule::RenderOptionsFromText(u"[1]"), std::bad_any_cast);
    EXPECT_THROW(
        ML::Capsule::RenderOptionsFromText(u"{\"applicationID\":\"Morvell\",\"version\":10,\"stretchOffset\":\"5\"}"),
        std::bad_any_cast);
}
