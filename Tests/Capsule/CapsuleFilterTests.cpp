// The capsule filter as the project sees it: identity, interfaces, owners, clones and the parameter queries
// over a template with every parameter type.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "API/Inc/Keyframe/SerializeableValue.h"
#include "Platform/Capsule/CapsuleJSON.h"
#include "Platform/Core/Locale.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Capsule/CapsuleText.h"
#include "Src/Capsule/FXCapsuleFilter.h"
#include "Src/Capsule/IFXCapsuleFilter.h"
#include "Tests/Capsule/CapsuleTemplate.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

using namespace CapsuleTesting;
using zumcore::classref::InterfaceRef;

namespace {

// Builds the filter over the shared template with kFrame as its frame. A test that needs another
// frame calls the factory itself.
InterfaceRef<BE::IVideoFilter> NewFilter(const CapsuleParams& inParams = EveryTypeTemplate(),
                                         const zumcapsule::ClientControls& inControls = {})
{
    return ML::CreateFXCapsuleFilter(inParams, inControls, kFrame);
}

// The cast is unchecked and holds because the filters in these tests come from
// CreateFXCapsuleFilter or are clones of such a filter. The reference does not keep the filter
// alive: with a temporary, as in Inside(NewFilter()), it is good only until the end of the full
// expression.
ML::FXCapsuleFilter& Inside(const InterfaceRef<BE::IVideoFilter>& inFilter)
{
    return *static_cast<ML::FXCapsuleFilter*>(inFilter.Get());
}

// T is deduced from the argument, and the tests rely on it: KeyframeOf(1) holds an int and
// KeyframeOf(0.0) a double, which is how they pass a keyframe of the wrong type.
template <class T>
boost::shared_ptr<MF::KeyframeBase> KeyframeOf(const T& inValue)
{
    auto keyframe = boost::make_shared<MF::Keyframe<T>>();
    keyframe->SetValue(inValue);
    return keyframe;
}

/// The default the filter writes for the parameter, or nothing.
template <class T>
std::optional<T> DefaultOf(BE::IVideoFilter& inFilter, uint32_t inIndex)
{
    // Overriding SetValue shows whether the filter wrote at all. Reading a plain ParamValue
    // afterwards could not tell a written 0 from a value left untouched.
    struct Recording : MF::ParamValue<T>
    {
        void SetValue(const T& inValue) override { mWritten = inValue; }
        std::optional<T> mWritten;
    } value;
    // An exception from the filter passes through to the caller, which the test of a point with
    // too few numbers expects.
    inFilter.GetParamDefaultValue(inIndex, value);
    return value.mWritten;
}

// The control carries two names: a default one, and inName for the application language. The tests
// expect inName, so a filter that read the default would show up as "default name".
std::shared_ptr<zumcapsule::ClientControl> Control(const char* inID, const char16_t* inName,
                                                   zumcapsule::ClientControlValue inValue)
{
    zumcapsule::UIString name(u"default name");
    name.SetString(zumcore::Locale::ApplicationLanguage(), inName);
    return std::make_shared<zumcapsule::ClientControl>(inID, name, std::move(inValue));
}

const CapsuleParam& ParamOf(const InterfaceRef<BE::IVideoFilter>& inFilter, uint32_t inIndex)
{
    return Inside(inFilter).GetCapsuleParams().GetParam(inIndex);
}

} // namespace

TEST(CapsuleFilter, IdentityAndInterfaces)
{
    const auto filter = NewFilter();
    EXPECT_EQ(filter->GetMatchName(), ML::kMatchnameCapsule);
    EXPECT_EQ(filter->GetCategory(), ML::kMatchnameCapsule);
    EXPECT_EQ(filter->GetDisplayName(), u"Graphic Parameters");
    EXPECT_EQ(filter->GetType(), 2);
    // As the number of parameters, kTemplateCount is also the first index out of range, and the
    // tests below use it as such.
    EXPECT_EQ(filter->GetNumParams(), kTemplateCount);
    EXPECT_TRUE(filter->IsSourceSettingsEffect());
    // The interface's other defaults stay: the layer index is not kept.
    filter->SetGraphicsLayerIndex(5);
    EXPECT_EQ(filter->GetGraphicsLayerIndex(), 0u);

    // Rendering leaves the output alone.
    InterfaceRef<MF::IVideoFrame> output;
    EXPECT_EQ(filter->RenderFilter({}, {}, {}, 0, 0, {}, {}, {}, {}, BE::FilterRenderParameters(), {}, output), 0);
    EXPECT_FALSE(output);

    // The class ID and the IVideoFilter ID must both lead to the address the reference holds. The
    // next two interfaces are only checked for presence, since another base of the same object may
    // lie at a different address. An ID the object does not serve gives null.
    auto* object = filter.GetObject();
    EXPECT_EQ(object->QueryInterface(ML::FXCapsuleFilter::kClassIID), filter.Get());
    EXPECT_EQ(object->QueryInterface(BE::IVideoFilter::kIID), filter.Get());
    EXPECT_NE(object->QueryInterface(ML::IFXCapsuleFilter::kIID), nullptr);
    EXPECT_NE(object->QueryInterface(BE::IVideoSourcePrefsDataManipulator::kIID), nullptr);
    EXPECT_EQ(object->QueryInterface(BE::IComponent::kIID), nullptr);
    EXPECT_EQ(object->QueryInterface(zumcore::utility::Guid{}), nullptr);
}

TEST(CapsuleFilter, ControlsNameTheFirstMatchingParameter)
{
    // Both "text" controls reach the same parameter in list order, so the name and text of the
    // later one stay. The null entry in front and the control whose ID matches no parameter are
    // passed over without an error.
    const auto filter =
        NewFilter(EveryTypeTemplate(), {nullptr, Control("text", u"First", zumcapsule::UIString(u"one")),
                                        Control("text", u"Second \U0001F600", zumcapsule::UIString(kWideText)),
                                        Control("number", u"Amount", 3.0), Control("nothing", u"Unmatched", true)});
    EXPECT_EQ(ParamOf(filter, kText).GetLocalizedName(), u"Second \U0001F600");
    EXPECT_EQ(ParamOf(filter, kText).GetLocalizedValue(), kWideText);
    // A number takes the control's name and the text of an empty string, whatever its value.
    EXPECT_EQ(ParamOf(filter, kNumber).GetLocalizedName(), u"Amount");
    EXPECT_EQ(ParamOf(filter, kNumber).GetLocalizedValue(), u"");
    // No control names the menu, so its name stays empty.
    EXPECT_EQ(ParamOf(filter, kMenu).GetLocalizedName(), u"");

    // A text parameter's control must bring a text.
    EXPECT_THROW(NewFilter(EveryTypeTemplate(), {Control("plain", u"Plain", 1)}), boost::bad_get);

    // Without controls the parameters are the template's as they stand.
    EXPECT_EQ(Inside(NewFilter()).GetCapsuleParams(), EveryTypeTemplate());
}

TEST(CapsuleFilter, ClonesKeepTheParametersButNotTheOwners)
{
    // These two variables are the test's own references to the owners; letting go of them below is
    // what ends the clip.
    auto project = BE::CreateProject(u"Capsules");
    auto clip = BE::CreateMasterClip(
        project, u"Clip",
        BE::CreateMedia(BE::VideoMediaInfo(u"/media/a.mp4", 1920, 1080, zummediatypes::FrameRate(10160640000),
                                           zummediatypes::TickTime(2540160000000))));
    // The control gives the menu a name the bare template lacks. Finding "Choice" in the clone
    // therefore shows that the merged parameters were copied, not the template.
    const auto filter = NewFilter(EveryTypeTemplate(), {Control("menu", u"Choice", 2)});
    filter->SetMasterClip(clip);
    EXPECT_EQ(filter->GetMasterClip(), clip);
    EXPECT_FALSE(filter->GetTrackItem());

    const auto clone = filter->Clone();
    // Compares the underlying objects, so a second reference to the same filter would not pass as
    // a clone.
    EXPECT_NE(clone.GetObject(), filter.GetObject());
    EXPECT_EQ(ParamOf(clone, kMenu).GetLocalizedName(), u"Choice");
    EXPECT_EQ(Inside(clone).GetFrameRect(), kFrame);
    EXPECT_FALSE(clone->GetMasterClip());

    // Owners are held weakly.
    clip = {};
    // The clip was made in the project, so that reference goes too before the check; a clip still
    // held there would stay alive and the filter would go on returning it.
    project = {};
    // Once the clip is gone the getter gives an empty reference, and setting an empty owner
    // afterwards is accepted as well.
    EXPECT_FALSE(filter->GetMasterClip());
    filter->SetMasterClip({});
    EXPECT_FALSE(filter->GetMasterClip());
}

TEST(CapsuleFilter, TypesMapToValueAndControlKinds)
{
    const auto filter = NewFilter();
    struct Expected
    {
        uint32_t mIndex;
        int32_t mValueKind;
        int32_t mControlKind;
    };
    // Text, plain string, string list, spreadsheet and string share value kind 14 and differ only
    // in their control kind, while the two point types agree in both numbers. The last row asks
    // one past the end and gets the answers for no parameter: -1 and 17.
    const Expected table[] = {
        {kText, 14, 23}, {kNumber, 10, 8},  {kCheckbox, 12, 4},       {kColor, 8, 5},        {kPlainString, 14, 24},
        {kAngle, 9, 3},  {kPoint, 15, 6},   {kPointAsNumbers, 15, 6}, {kStringList, 14, 11}, {kSpreadsheet, 14, 25},
        {kMenu, 5, 7},   {kString, 14, 34}, {kTemplateCount, -1, 17},
    };
    for (const auto& row : table)
    {
        // Adds the index to the failure message, as the two expectations alone would not tell
        // which row failed.
        SCOPED_TRACE(row.mIndex);
        EXPECT_EQ(filter->GetParamValueKind(row.mIndex), row.mValueKind);
        EXPECT_EQ(filter->GetParamControlType(row.mIndex), row.mControlKind);
    }

    // A type the filter does not know is shown as no parameter at all.
    CapsuleParams unknown;
    // The property list is empty, so the queries below have to give their answers without finding
    // any property.
    unknown.SetParams({CapsuleParam(CapsuleParamType(12), ImmutableString("x"), u"", false, {})});
    const auto other = NewFilter(unknown);
    // Index 0 is in range here, yet the answers equal those for an index past the end.
    EXPECT_EQ(other->GetParamValueKind(0), -1);
    EXPECT_EQ(other->GetParamControlType(0), 17);
    EXPECT_EQ(other->GetParamDescription(0), u"");
    EXPECT_FALSE(other->IsParamValueDefault(0, KeyframeOf(0.0)));
}

TEST(CapsuleFilter, DescriptionsPrecisionAndMenus)
{
    const auto filter = NewFilter();
    const WideString description = u"About " + kWideText;
    EXPECT_EQ(filter->GetParamDescription(kText), description);
    EXPECT_EQ(filter->GetParamControlLabel(kText), u"");
    EXPECT_EQ(filter->GetParamDescription(kCheckbox), u"");
    // A checkbox shows its description as the label of the control, and its description reads
    // empty in return. The text parameter above does the reverse.
    EXPECT_EQ(filter->GetParamControlLabel(kCheckbox), description);
    EXPECT_EQ(filter->GetParamDescription(kTemplateCount), u"");

    // Indexed by position in the template, so a parameter added or moved there needs its entry
    // here changed too.
    const int32_t precisions[kTemplateCount] = {0, 3, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
    for (uint32_t i = 0; i < kTemplateCount; ++i)
        EXPECT_EQ(filter->GetParamPrecision(i), precisions[i]) << i;
    EXPECT_EQ(filter->GetParamPrecision(kTemplateCount), 0);
    EXPECT_EQ(filter->GetParamUnits(kNumber), 24);
    EXPECT_EQ(filter->GetParamDisplayStyle(kNumber), 1);
    // A parameter's ID is simply its index.
    EXPECT_EQ(filter->GetParamID(kMenu), int32_t(kMenu));
    EXPECT_FALSE(filter->CanParamVaryOverTime(kNumber));

    // GetPopupItems belongs to the capsule's own interface, so the IVideoFilter reference is
    // converted to that one first.
    const InterfaceRef<ML::IFXCapsuleFilter> capsule(filter);
    // The seeded item tells three outcomes apart. It survives a parameter that is no menu and an
    // index out of range, and a menu replaces it: the result has two items, not three.
    std::vector<WideString> items{u"kept"};
    capsule->GetPopupItems(kCheckbox, items);
    capsule->GetPopupItems(kTemplateCount, items);
    EXPECT_EQ(items, std::vector<WideString>{u"kept"});
    capsule->GetPopupItems(kMenu, items);
    EXPECT_EQ(items, (std::vector<WideString>{u"One", kWideText}));
}

TEST(CapsuleFilter, Ranges)
{
    const auto filter = NewFilter();
    MF::ParamValue<double> minimum, maximum;
    filter->GetParamValidRange(kNumber, minimum, maximum);
    EXPECT_EQ(minimum.GetValue(), -10.0);
    EXPECT_EQ(maximum.GetValue(), 1e300);

    // Starts at 7 so that the 0 read below must have been written by the filter.
    MF::ParamValue<uint64_t> colorMin(7), colorMax;
    filter->GetParamSliderRange(kColor, colorMin, colorMax);
    EXPECT_EQ(colorMin.GetValue(), 0u);
    EXPECT_EQ(colorMax.GetValue(), std::numeric_limits<uint64_t>::max());

    MF::ParamValue<float> angleMin, angleMax;
    filter->GetParamValidRange(kAngle, angleMin, angleMax);
    // The bound is lowest(), the most negative float; min() would be the smallest positive normal
    // value and shut out negative angles.
    EXPECT_EQ(angleMin.GetValue(), std::numeric_limits<float>::lowest());
    EXPECT_EQ(angleMax.GetValue(), std::numeric_limits<float>::max());

    MF::ParamValue<int32_t> menuMin, menuMax;
    filter->GetParamValidRange(kMenu, menuMin, menuMax);
    // The range is that of the whole type and not tied to the menu's two items.
    EXPECT_EQ(menuMin.GetValue(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(menuMax.GetValue(), std::numeric_limits<int32_t>::max());

    // Points have no range to report: the filter leaves the value objects alone, and the seeded
    // {1, 2} comes back.
    MF::ParamValue<MF::PointValue> pointMin({1, 2}), pointMax({3, 4});
    filter->GetParamValidRange(kPoint, pointMin, pointMax);
    EXPECT_EQ(pointMin.GetValue(), (MF::PointValue{1, 2}));

    // A number without a maximum: the minimum is written, then the lookup fails.
    CapsuleParams broken;
    broken.SetParams({CapsuleParam(kCapsuleParamType_Number, ImmutableString("n"), u"", false,
                                   {{kCapsuleParamProperty_Minimum, 4.0}})});
    MF::ParamValue<double> written, untouched(9.0);
    EXPECT_THROW(NewFilter(broken)->GetParamValidRange(0, written, untouched), std::out_of_range);
    // Nothing is rolled back. A caller that catches the exception holds the new minimum, 4.0, next
    // to its old maximum, 9.0.
    EXPECT_EQ(written.GetValue(), 4.0);
    EXPECT_EQ(untouched.GetValue(), 9.0);

    // A value object of another type is refused, not written into.
    MF::ParamValue<float> wrongMin, wrongMax;
    // The number's range is double, so a float value object throws instead of receiving a narrowed
    // value.
    EXPECT_THROW(filter->GetParamValidRange(kNumber, wrongMin, wrongMax), BE::exSerializeableTypeMismatch);
}

TEST(CapsuleFilter, DefaultsAreTheTemplateValuesInProjectTerms)
{
    const auto filter = NewFilter();
    // Expected bytes are made from RichText() by the serializer, not spelled out, so they follow
    // its format.
    const WideString richText =
        zumcore::serialization::GetJSONString(zumcore::serialization::JSONConvert(RichText()), false);
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*filter, kText), ML::Capsule::TextToBinary(richText));
    EXPECT_EQ(DefaultOf<double>(*filter, kNumber), 2.5);
    EXPECT_EQ(DefaultOf<bool>(*filter, kCheckbox), true);
    // The expected value comes from the project's own conversion, which keeps the packing of the
    // channels out of this test.
    EXPECT_EQ(DefaultOf<uint64_t>(*filter, kColor), BE::ConvertValueToColorParameter(1.0f, 255.0f, 0.0f, 128.0f));
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*filter, kPlainString), ML::Capsule::TextToBinary(kWideText));
    // The template's double is narrowed to float here, which later decides whether this default
    // still counts as one.
    EXPECT_EQ(DefaultOf<float>(*filter, kAngle), 45.1f);
    // Points come out as fractions of the frame the filter was created with, not as positions in
    // pixels.
    EXPECT_EQ(DefaultOf<MF::PointValue>(*filter, kPoint), (MF::PointValue{0.5, 0.5}));
    EXPECT_EQ(DefaultOf<MF::PointValue>(*filter, kPointAsNumbers), (MF::PointValue{0.25, 0.25}));
    // Each item is followed by a semicolon, the last one included.
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*filter, kStringList), ML::Capsule::TextToBinary(u"x;y;"));
    EXPECT_EQ(DefaultOf<int32_t>(*filter, kMenu), 0);
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*filter, kString), ML::Capsule::TextToBinary(kWideText));
    EXPECT_EQ(DefaultOf<double>(*filter, kTemplateCount), std::nullopt);

    const auto sheet = DefaultOf<MF::BinaryData>(*filter, kSpreadsheet);
    // Stops the test if nothing was written, since the next line dereferences the optional.
    ASSERT_TRUE(sheet);
    // The expected text is 15 characters long, hence the cut; the rest of the JSON is not
    // compared.
    EXPECT_EQ(ML::Capsule::BinaryToText(*sheet).substr(0, 15), u"{\"activeRows\":3");

    // Empty texts and lists have no default; a frame without extent gives 0 on that axis.
    CapsuleParams empty;
    // Parameters are numbered in the order given here, so the string is 0, the list 1, the point 2
    // and the number pair 3.
    empty.SetParams({CapsuleParam(kCapsuleParamType_String, ImmutableString("s"), u"", false,
                                  {{kCapsuleParamProperty_Value, WideString()}}),
                     CapsuleParam(kCapsuleParamType_StringList, ImmutableString("l"), u"", false,
                                  {{kCapsuleParamProperty_Value, std::vector<WideString>()}}),
                     CapsuleParam(kCapsuleParamType_Point, ImmutableString("p"), u"", false,
                                  {{kCapsuleParamProperty_Value, zumcore::geom::PointT<double>{5.0, 6.0}}}),
                     CapsuleParam(kCapsuleParamType_PointAsNumbers, ImmutableString("q"), u"", false,
                                  {{kCapsuleParamProperty_Value, std::vector<double>{1.0}}})});
    const auto flat = ML::CreateFXCapsuleFilter(empty, {}, {0, 0, 100, 0});
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*flat, 0), std::nullopt);
    EXPECT_EQ(DefaultOf<MF::BinaryData>(*flat, 1), std::nullopt);
    // The frame is 100 wide and 0 high: x is 5 / 100 = 0.05, and y becomes 0 instead of 6 divided
    // by 0.
    EXPECT_EQ(DefaultOf<MF::PointValue>(*flat, 2), (MF::PointValue{0.05, 0.0}));
    // The list holds one number where a point needs two, so the missing one throws out_of_range.
    EXPECT_THROW(DefaultOf<MF::PointValue>(*flat, 3), std::out_of_range);
}

TEST(CapsuleFilter, WhichValuesCountAsDefault)
{
    const auto filter = NewFilter();
    // Wraps the filter's own default in a keyframe of the type its value kind calls for, because a
    // keyframe of another type can be turned down whatever its value. Only binary data falls back
    // to an empty value when no default is written. The other cases dereference the optional
    // directly, so the template must give those parameters a default.
    const auto defaultOf = [&](uint32_t inIndex) -> boost::shared_ptr<MF::KeyframeBase> {
        switch (filter->GetParamValueKind(inIndex))
        {
        case MF::kParamValueType_BinaryData:
            return KeyframeOf(DefaultOf<MF::BinaryData>(*filter, inIndex).value_or(MF::BinaryData()));
        case MF::kParamValueType_Double: return KeyframeOf(*DefaultOf<double>(*filter, inIndex));
        case MF::kParamValueType_Bool: return KeyframeOf(*DefaultOf<bool>(*filter, inIndex));
        case MF::kParamValueType_UInt64: return KeyframeOf(*DefaultOf<uint64_t>(*filter, inIndex));
        case MF::kParamValueType_Float: return KeyframeOf(*DefaultOf<float>(*filter, inIndex));
        case MF::kParamValueType_Point: return KeyframeOf(*DefaultOf<MF::PointValue>(*filter, inIndex));
        case MF::kParamValueType_Int32: return KeyframeOf(*DefaultOf<int32_t>(*filter, inIndex));
        default: return {};
        }
    };
    // Each parameter's own default; the angle's float default is not its double template value.
    const bool ownDefaultIsDefault[kTemplateCount] = {true, true, true, true,  true, false,
                                                      true, true, true, false, true, false};
    for (uint32_t i = 0; i < kTemplateCount; ++i)
        EXPECT_EQ(filter->IsParamValueDefault(i, defaultOf(i)), ownDefaultIsDefault[i]) << i;
    // Spells out the comparison, with the float widened and held against the template's double.
    // 45.0 is not 45.1, so the right side is false and the filter must say false too.
    EXPECT_TRUE(filter->IsParamValueDefault(kAngle, KeyframeOf(45.0f)) == (double(45.0f) == 45.1));

    // Other values, no keyframe, or one of another type are not the default; strings and lists always are.
    EXPECT_FALSE(filter->IsParamValueDefault(kNumber, KeyframeOf(2.25)));
    // NaN equals nothing, not even itself, so it can't match a default.
    EXPECT_FALSE(filter->IsParamValueDefault(kNumber, KeyframeOf(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(filter->IsParamValueDefault(kMenu, KeyframeOf(1)));
    // The menu's default is 0 and this value is 0.0, but the keyframe holds a double instead of an
    // int32_t, and the type alone rules it out.
    EXPECT_FALSE(filter->IsParamValueDefault(kMenu, KeyframeOf(0.0)));
    EXPECT_FALSE(filter->IsParamValueDefault(kPoint, {}));
    EXPECT_FALSE(filter->IsParamValueDefault(kText, KeyframeOf(ML::Capsule::TextToBinary(u"other"))));
    // True even with a null keyframe, and the string list is true with one holding a double, so
    // for these two the keyframe does not decide the answer.
    EXPECT_TRUE(filter->IsParamValueDefault(kPlainString, {}));
    EXPECT_TRUE(filter->IsParamValueDefault(kStringList, KeyframeOf(1.0)));
    // An index out of range gives false, as a parameter of unknown type does.
    EXPECT_FALSE(filter->IsParamValueDefault(kTemplateCount, KeyframeOf(0.0)));
}
