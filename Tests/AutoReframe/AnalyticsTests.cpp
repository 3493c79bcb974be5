// The usage record of an analysis, and the sizes and scale an analysis works with: fields in their order and
// formats, sent once and only by LogEventDuration; the fill scale and the overflow test on square pixels.

#include "Platform/AppSupport/Analytics.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeAnalytics.h"
#include "Src/BackgroundAnalysis/AutoReframe/AutoReframeJob.h"
#include "Tests/AutoReframe/ReframeProject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ReframeTest;
using zumappsupport::analytics::KVNEvent;
using zumappsupport::analytics::KVNField;
using zumappsupport::analytics::KVNUsageLogger;

/// Keeps the events sent while it lives.
class SentEvents
{
public:
    // The sink captures this object's address, so the object must stay where it is until the
    // destructor takes the sink out. ReplaceSink hands back the sink it displaced, which is kept
    // so that objects of this class can be nested.
    SentEvents()
    {
        mPrevious = KVNUsageLogger::ReplaceSink([this](const KVNEvent& inEvent) { mEvents.push_back(inEvent); });
    }
    ~SentEvents() { KVNUsageLogger::ReplaceSink(std::move(mPrevious)); }

    std::vector<KVNEvent> mEvents;

private:
    KVNUsageLogger::Sink mPrevious;
};

// Returns the text of the first field with the name. A missing field is reported as a failure of
// its own, because the empty text returned for it is also what some tests expect of a field that
// is there.
std::string FieldText(const KVNEvent& inEvent, const std::string& inName)
{
    for (const KVNField& field : inEvent.GetFields())
        if (field.mName == inName)
            return field.mText;
    ADD_FAILURE() << "no field " << inName;
    return {};
}

TEST(AutoReframeAnalytics, CompletedRecordIsSentOnceWithItsFieldsInOrder)
{
    // Made before the record, so it is still listening when the record ends and would hear a
    // second sending.
    SentEvents sent;
    {
        ML::AutoReframe::ScopedAnalytics record;
        record.AddMotionPreset(2);
        {
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy's end is the test
            ML::AutoReframe::ScopedAnalytics dropped(record);
        }
        // The copy made above has ended by now without sending. The identifier is given in
        // capitals without braces, and the record writes it in small letters with braces.
        record.AddSequenceId(zumcore::utility::Guid::FromString("1747E402-08B2-4A3A-939C-85D6DBB0C12B"));
        record.AddProjectId("project-7");
        record.AddContentSize(1920, 1080);
        record.AddSequenceSize(1080, 1920);
        record.AddReframeDirection(ML::AutoReframe::kReframeDirection_Horizontal);
        record.AddContentScale(0.5f);
        // The duration is given in ticks and recorded in seconds; this number of ticks comes out
        // as 1.
        record.AddContentDuration(TickTime(254016000000));
        record.AddGeneratedKeyframesCount(42);
        // Adding fields only collects them. The check covers the end of the copy as well.
        ASSERT_TRUE(sent.mEvents.empty());
        record.LogEventDuration(1);
    }
    ASSERT_EQ(sent.mEvents.size(), 1u);
    const KVNEvent& event = sent.mEvents.front();
    EXPECT_EQ(event.GetCategory(), "EFFECTS");
    EXPECT_EQ(event.GetSubCategory(), "Video Effects");
    EXPECT_EQ(event.GetSubType(), "apply");
    EXPECT_EQ(event.GetName(), "auto-reframe-analyze");
    // The comparison includes the order, which is the order of the Add calls; LogEventDuration
    // appends the duration last. The final number is 1 for the two identifiers and 0 for the other
    // fields.
    const std::vector<KVNField> expected = {
        {"tl", "motion_preset", "fast", 0},
        {"zum", "sequence_id", "{1747e402-08b2-4a3a-939c-85d6dbb0c12b}", 1},
        {"zum", "project_id", "project-7", 1},
        {"zum", "content_width", "1920", 0},
        {"zum", "content_height", "1080", 0},
        {"zum", "sequence_width", "1080", 0},
        {"zum", "sequence_height", "1920", 0},
        {"tl", "reframe_direction", "horizontal", 0},
        {"zum", "content_scale", "0.5", 0},
        {"zum", "content_duration_sec", "1", 0},
        {"tl", "generated_keyframes_count", "42", 0},
        {"zum", "event_duration_ms", "1", 0},
    };
    EXPECT_EQ(event.GetFields(), expected);
}

TEST(AutoReframeAnalytics, NamesOutsideTheTablesAreEmpty)
{
    struct Case
    {
        int32_t mPreset;
        const char* mPresetName;
        int32_t mDirection;
        const char* mDirectionName;
    };
    // The cases cover both ends of each table. Presets 0 and 1 are slow and default, directions 0
    // and 1 horizontal and vertical. One past the end and -1 must give a field with empty text,
    // not a missing field or a read outside the table.
    for (const Case c : {Case{0, "slow", 1, "vertical"}, Case{1, "default", 0, "horizontal"}, Case{3, "", 2, ""},
                         Case{-1, "", -1, ""}})
    {
        ML::AutoReframe::ScopedAnalytics record;
        record.AddMotionPreset(c.mPreset);
        record.AddReframeDirection(c.mDirection);
        EXPECT_EQ(FieldText(record.GetEvent(), "motion_preset"), c.mPresetName) << c.mPreset;
        EXPECT_EQ(FieldText(record.GetEvent(), "reframe_direction"), c.mDirectionName) << c.mDirection;
    }
}

TEST(AutoReframeAnalytics, ScaleAndDurationKeepTheirDigits)
{
    // Twelve significant digits for the scale (of the float's exact value), seventeen for the duration.
    ML::AutoReframe::ScopedAnalytics record;
    // The nearest float to 1.7778 lies slightly below it, and twelve digits are enough to show
    // that.
    record.AddContentScale(1.7778f);
    // A third of a second has no exact double; seventeen digits are enough to read the same double
    // back.
    record.AddContentDuration(TickTime(254016000000 / 3));
    EXPECT_EQ(FieldText(record.GetEvent(), "content_scale"), "1.77779996395");
    EXPECT_EQ(FieldText(record.GetEvent(), "content_duration_sec"), "0.33333333333333331");
}

TEST(AutoReframeAnalytics, OverwriteEventHasNoFields)
{
    // The overwrite event is sent by the call itself, without a record to fill or a duration to
    // log.
    SentEvents sent;
    ML::AutoReframe::LogOverwriteGeneratedPathEvent();
    ASSERT_EQ(sent.mEvents.size(), 1u);
    EXPECT_EQ(sent.mEvents[0].GetSubType(), "enable");
    EXPECT_EQ(sent.mEvents[0].GetName(), "auto-reframe-overwrite-generated-path");
    EXPECT_TRUE(sent.mEvents[0].GetFields().empty());
}

TEST(AutoReframeSizes, FillScaleAndOverflowTest)
{
    using ML::AutoReframe::AutoReframeAnalysisJob;
    using ML::AutoReframe::FrameSize;
    struct Case
    {
        const char* mName;
        FrameSize mClip;
        FrameSize mFrame;
        float mScale;
        bool mWider;
        bool mNeeded;
    };
    // The fill scale is the larger of the two frame-to-clip ratios. For 1921x1081 in 1920x1080
    // that is 1920/1921, which leaves the height at about 1080.44: under half a pixel over, so no
    // reframe. For 1921x1080 the scale is 1 and the width is a whole pixel over, so one is needed.
    // Equal aspects count as wider, so the wider test alone does not mean that anything overflows.
    const std::vector<Case> cases = {
        {"landscape clip, portrait frame", {1920, 1080}, {1080, 1920}, 1920.0f / 1080.0f, true, true},
        {"portrait clip, landscape frame", {1080, 1920}, {1920, 1080}, 1920.0f / 1080.0f, false, true},
        {"same aspect", {3840, 2160}, {1920, 1080}, 0.5f, true, false},
        {"taller by under half a pixel", {1921, 1081}, {1920, 1080}, 1920.0f / 1921.0f, false, false},
        {"wider by a pixel", {1921, 1080}, {1920, 1080}, 1.0f, true, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(ML::AutoReframe::GetFillScale(c.mClip, c.mFrame), c.mScale) << c.mName;
        EXPECT_EQ(ML::AutoReframe::IsClipWiderThanSequence(c.mClip, c.mFrame), c.mWider) << c.mName;
        // Takes the expected scale, not the computed one, so an error in GetFillScale does not
        // show up here a second time.
        EXPECT_EQ(AutoReframeAnalysisJob::IsReframeNeeded({}, c.mClip, c.mFrame, c.mScale), c.mNeeded) << c.mName;
    }
}

TEST(AutoReframeSizes, NonSquarePixelsAreMeasuredSquare)
{
    // A 1440x1080 frame of pixels 4:3 wide shows as 1920x1080.
    const ML::AutoReframe::FrameSize size = ML::AutoReframe::GetSequenceFrameSize({0, 0, 1440, 1080}, {4, 3});
    EXPECT_EQ(size.mWidth, 1920);
    EXPECT_EQ(size.mHeight, 1080);
    // Clip and sequence have swapped sizes, so a function that measured the sequence by mistake
    // would return 1080x1920.
    const ReframeProject project({1920, 1080}, {1080, 1920});
    const ML::AutoReframe::FrameSize clip = ML::AutoReframe::GetClipFrameSize(project.mItem);
    EXPECT_EQ(clip.mWidth, 1920);
    EXPECT_EQ(clip.mHeight, 1080);
    // Without an item the size is zero, so a caller has to check it before dividing by it.
    EXPECT_EQ(ML::AutoReframe::GetClipFrameSize({}).mWidth, 0);
}

} // namespace
