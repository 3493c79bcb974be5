/*
 * Builds one fixed CapsuleParams object whose parameters stand in the order of TemplateIndex, so a
 * test can pick a parameter by index and compare it with known values. EveryTypeTemplate assembles
 * it, passing each entry through Param, which adds a name and a description, and taking the two
 * composite values from RichText and Sheet. The shared wide text runs through names, cells and
 * menu items, so surrogate pairs turn up in many places. Functions and constants are inline
 * because the header may be included by more than one source.
 */
#pragma once
// A template with one parameter of every type, as the compositing application would describe it, with texts
// beyond the Basic Multilingual Plane. Frame 1920 x 1080 at (10, 20).

#include "Platform/Capsule/CapsuleParams.h"

#include <vector>

namespace CapsuleTesting {

using namespace duolan;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

/// "Grüße 😀" and a clef: UTF-16 with surrogate pairs.
inline const WideString kWideText = u"Gr\u00FC\u00DFe \U0001F600 \U0001D11E";

// The four numbers are edges, not a size: 10 + 1920 = 1930 and 20 + 1080 = 1100. Changing the
// width or height below means changing the right and bottom edges here too.
inline const zumcore::geom::RectT<int> kFrame{10, 20, 1930, 1100};
inline constexpr double kFrameWidth = 1920.0;
inline constexpr double kFrameHeight = 1080.0;

// Each enumerator is the position of its parameter in the vector that EveryTypeTemplate builds, so
// an entry has to be added at the same place in both. kTemplateCount must stay last to equal the
// number of parameters.
enum TemplateIndex : uint32_t
{
    kText,
    kNumber,
    kCheckbox,
    kColor,
    kPlainString,
    kAngle,
    kPoint,
    kPointAsNumbers,
    kStringList,
    kSpreadsheet,
    kMenu,
    kString,
    kTemplateCount,
};

// The runs differ in font, size and colour, so merging or swapping them is visible. Their numbers
// are exact in binary, which lets a test compare them for equality.
inline TextEditInfo RichText()
{
    TextEditInfo info;
    info.SetRuns({TextRun{u"Title ", u"Sans", 48.0, {1.0f, 0.5f, 0.25f, 1.0f}},
                  TextRun{kWideText, u"Serif", 36.5, {0.0f, 0.0f, 1.0f, 0.5f}}});
    return info;
}

// The columns have different lengths: the first fills three rows, the last of them with an empty
// cell, while the second has a single cell.
inline SpreadsheetValue Sheet()
{
    return SpreadsheetValue{3, {SpreadsheetData{u"Name", {u"Ann", kWideText, u""}}, SpreadsheetData{u"Score", {u"1"}}}};
}

inline CapsuleParam Param(CapsuleParamType inType, const char* inID, CapsuleParamProperties inProperties)
{
    inProperties.emplace(kCapsuleParamProperty_Description, WideString(u"About ") + kWideText);
    // The id is widened char by char, which is correct only for ASCII ids; "text" yields the name
    // "Name of text".
    return CapsuleParam(inType, ImmutableString(inID), u"Name of " + WideString(inID, inID + strlen(inID)), true,
                        std::move(inProperties));
}

inline CapsuleParams EveryTypeTemplate()
{
    std::vector<CapsuleParam> params{
        Param(kCapsuleParamType_Text, "text",
              {{kCapsuleParamProperty_Value, RichText().GetPlainText()}, {kCapsuleParamProperty_RichText, RichText()}}),
        Param(kCapsuleParamType_Number, "number",
              {{kCapsuleParamProperty_Value, 2.5},
               {kCapsuleParamProperty_Minimum, -10.0},
               {kCapsuleParamProperty_Maximum, 1e300},
               {kCapsuleParamProperty_Precision, 3}}),
        Param(kCapsuleParamType_Checkbox, "checkbox", {{kCapsuleParamProperty_Value, true}}),
        Param(kCapsuleParamType_Color, "color",
              {{kCapsuleParamProperty_Value, zumui::plotkin::ColorRGBA{1.0f, 0.0f, 128.0f / 255.0f, 1.0f}}}),
        Param(kCapsuleParamType_PlainString, "plain", {{kCapsuleParamProperty_Value, kWideText}}),
        Param(kCapsuleParamType_Angle, "angle", {{kCapsuleParamProperty_Value, 45.1}}),
        Param(kCapsuleParamType_Point, "point",
              {{kCapsuleParamProperty_Value, zumcore::geom::PointT<double>{960.0, 540.0}}}),
        Param(kCapsuleParamType_PointAsNumbers, "numbers",
              {{kCapsuleParamProperty_Value, std::vector<double>{480.0, 270.0}}}),
        Param(kCapsuleParamType_StringList, "list",
              {{kCapsuleParamProperty_Value, std::vector<WideString>{u"x", u"y"}}}),
        Param(kCapsuleParamType_Spreadsheet, "sheet", {{kCapsuleParamProperty_Value, Sheet()}}),
        Param(kCapsuleParamType_Menu, "menu",
              {{kCapsuleParamProperty_Value, 1},
               {kCapsuleParamProperty_MenuItems, std::vector<WideString>{u"One", kWideText}}}),
        Param(kCapsuleParamType_String, "string", {{kCapsuleParamProperty_Value, kWideText}}),
    };
    // Properties of kinds the filter never reads travel with the parameters all the same.
    CapsuleParamProperties extra = params[kText].GetProperties();
    // Extends a copy of the first parameter's properties under ids cast from plain integers, with
    // a different C++ value type for each id.
    extra.emplace(CapsuleParamPropertyID(20), CapsuleParamType(kCapsuleParamType_Menu));
    extra.emplace(CapsuleParamPropertyID(21), ImmutableString("interned"));
    extra.emplace(CapsuleParamPropertyID(22), 7u);
    extra.emplace(CapsuleParamPropertyID(23), std::vector<SpreadsheetColumnInfo>{{u"Name", 1}, {kWideText, 2}});
    extra.emplace(CapsuleParamPropertyID(24), SourceTextFontEditInfo{u"Mono", 12.0, true, false});
    extra.emplace(CapsuleParamPropertyID(25), MediaReplacementInfo{u"/media/" + kWideText, 2});
    extra.emplace(CapsuleParamPropertyID(26), -std::numeric_limits<double>::infinity());
    // The copy has no effect until it is stored back, and that must happen before params is moved
    // from below.
    params[kText].SetProperties(std::move(extra));
    CapsuleParams result;
    result.SetParams(std::move(params));
    return result;
}

} // namespace CapsuleTesting
