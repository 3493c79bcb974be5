#include "Platform/Core/Localizer.h"

#include <gtest/gtest.h>

#include <boost/nowide/utf/convert.hpp>

#include <string>

using zumcore::config::LocalizationTable;
using zumcore::config::Localizer;

namespace {

std::string Narrow(const std::u16string& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

// Installs a table for one test and puts the previous one back.
class LocalizerTest : public ::testing::Test
{
protected:
    ~LocalizerTest() override { Localizer::SetTable(std::move(mPrevious)); }

    LocalizationTable mPrevious = Localizer::SetTable({
        {"$$$/ErrorReport/RenderErrorTitle", u"Fehler beim Rendern#{comment}nicht \u00fcbersetzen"},
        {"$$$/Test/Apostrophe", u"It#{rsquo}s here"},
        {"$$$/Test/NoDefault", u"From the table"},
    });
};

} // namespace

TEST_F(LocalizerTest, GivesTranslationOrDefaultWithoutTheNote)
{
    struct Case
    {
        const char* mInput;
        const char* mExpected;
    };
    const Case cases[] = {
        {"$$$/ErrorReport/FXVideoFilterModule/CallFXFilterModuleGuardedErr=Software effect returned error.",
         "Software effect returned error."},
        {"$$$/Pellmark/MediaLayer/Vantrel/OfflineFileFilenameKey=Offline File#{comment}Display this in the Metadata "
         "effect",
         "Offline File"},
        {"$$$/Pellmark/MediaLayer/Vantrel/VideoResolutionSizeDelimiter= x #{comment}multiplication symbol", " x "},
        {"$$$/ErrorReport/RenderErrorTitle=Software Render Error", "Fehler beim Rendern"},
        {"$$$/Test/Apostrophe=It's here", "It#{rsquo}s here"}, // other markers are the caller's
        {"$$$/Test/NoDefault", "From the table"},
        {"$$$/Test/Absent", "$$$/Test/Absent"},
        {"$$$/Test/Equals=a=b", "a=b"},
        {"$$$/Test/Empty=", ""},
        {"Plain text=not a key#{comment}kept", "Plain text=not a key#{comment}kept"},
        {"$$/Test=two dollars", "$$/Test=two dollars"},
        {"$$$/Test/Unicode=Gr\xc3\xbc\xc3\x9f"
         "e",
         "Gr\xc3\xbc\xc3\x9f"
         "e"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(Localizer::Get(c.mInput)), c.mExpected) << c.mInput;
}

TEST_F(LocalizerTest, ReplacesNumberedPlaceholders)
{
    const char* key = "$$$/Pellmark/MediaLayer/VTRL/BackgroundAnalysis/ProgressPanelItemNameFormat=@0: @1 (@2 to "
                      "@3)#{comment}Sequence Name: Clip Name (Start Time to End Time)}";
    EXPECT_EQ(Localizer::Get(key, {u"Sequence 01", u"clip.mov", u"00:00:01:00", u"00:00:02:00"}),
              u"Sequence 01: clip.mov (00:00:01:00 to 00:00:02:00)");

    // An argument's own "@1" is left alone; placeholders without an argument, and a lone "@", stay.
    EXPECT_EQ(Localizer::Get("$$$/Test/Args=@1 and @0, @2@ @", {u"a@1", u"b"}), u"b and a@1, @2@ @");
    EXPECT_EQ(Localizer::Get("$$$/Test/Repeat=@0@0@10", {u"x"}), u"xx@10");
    EXPECT_EQ(Localizer::Get("$$$/Test/None=@0 left", {}), u"@0 left");
}
