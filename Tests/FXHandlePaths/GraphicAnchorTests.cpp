// The anchors of Text and Shape layers: which clicks take them, and the drag that moves the anchor in the
// layer's own pixels while the position keeps the layer in place, with its traces. The layers sit on a
// 1920 x 1080 sequence without Motion, shown at zoom 0.5 from (100, 40): one screen pixel is two layer pixels,
// and the anchor of a layer at position (0.5, 0.5) is on the monitor at (580, 310).

#include "HandleFixture.h"

#include "Platform/Core/Trace.h"
#include "Platform/VideoRenderer/ParamIndexes.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace handletests {
namespace {

constexpr double kW = 1920.0;
constexpr double kH = 1080.0;

/// The traces of the handles' category while it lives.
class HandleTraces
{
public:
    HandleTraces()
    {
        mPrevious = zumcore::debug::SetTraceSink([this](const zumcore::debug::TraceRecord& inRecord) {
            if (inRecord.mCategory != "HOST")
                return;
            std::lock_guard lock(mMutex);
            mLines.emplace_back(inRecord.mText);
            EXPECT_EQ(inRecord.mLevel, 7);
        });
        zumcore::debug::SetTraceLevel("HOST", 7);
    }
    ~HandleTraces()
    {
        zumcore::debug::SetTraceLevel("HOST", zumcore::debug::kTraceLevel_Off);
        zumcore::debug::SetTraceSink(mPrevious);
    }

    std::vector<std::string> Take()
    {
        std::lock_guard lock(mMutex);
        return std::exchange(mLines, {});
    }

private:
    zumcore::debug::TraceSink mPrevious;
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

class GraphicAnchor : public HandleFixture
{
protected:
    /// What a click on the anchor at the monitor point leaves for the drags.
    void Grab(int32_t inX, int32_t inY)
    {
        Handles().GetState().mGraphicAnchorDragActive = true;
        Handles().GetState().mGraphicAnchorLastPoint = {(inX - 100) * 2.0, (inY - 40) * 2.0};
    }

    const TickTime mNow = Seconds(1);
};

TEST_F(GraphicAnchor, OnlyTheTransformGroupsClicksReachTheAnchor)
{
    AddGraphicLayer(true);
    EXPECT_FALSE(Handles().ClickTextAnchor(mNow, MouseAt(580, 310), ML::kTextFilter_DocumentParamIndex));
    EXPECT_FALSE(Handles().ClickTextAnchor(mNow, MouseAt(600, 310), ML::kTextFilter_TransformGroupStartParamIndex))
        << "20 screen pixels are 40 sequence pixels, beyond the radius of 24";
    EXPECT_FALSE(Handles().GetState().mGraphicAnchorDragActive);
    EXPECT_TRUE(Handles().ClickTextAnchor(mNow, MouseAt(590, 310), ML::kTextFilter_TransformGroupStartParamIndex));
    EXPECT_TRUE(Handles().GetState().mGraphicAnchorDragActive);
    EXPECT_EQ(Handles().GetState().mGraphicAnchorLastPoint, (PointValue{980.0, 540.0}));
    EXPECT_FALSE(Handles().ClickShapeAnchor(mNow, MouseAt(580, 310), ML::kShapeFilter_AnchorIndex)) << "no Shape";

    AddGraphicLayer(false);
    EXPECT_FALSE(Handles().ClickShapeAnchor(mNow, MouseAt(580, 310), ML::kShapeFilter_PathParamIndex));
    EXPECT_FALSE(Handles().ClickShapeAnchor(mNow, MouseAt(580, 310), ML::kShapeFilter_TransformGroupEndParamIndex));
    EXPECT_TRUE(Handles().ClickShapeAnchor(mNow, MouseAt(580, 310), ML::kShapeFilter_AnchorIndex));
    EXPECT_FALSE(Handles().ClickTextAnchor(mNow, MouseAt(580, 310), ML::kTextFilter_TransformGroupStartParamIndex))
        << "no Text";
}

TEST_F(GraphicAnchor, ATextAnchorDragMovesThePositionWithItUnlessTheAnchorMovesAlone)
{
    HandleTraces traces;
    AddGraphicLayer(true);
    Grab(581, 311);
    ML::MultiCompoundAction actions;
    // From layer (962, 542) to (982, 532).
    Handles().DragTextAnchor(mNow, MouseAt(591, 306), actions, false);
    ASSERT_TRUE(Commit(actions));
    const PointValue moved{0.5 + 20 / kW, 0.5 - 10 / kH};
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_AnchorIndex, 1.0), moved);
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_PositionIndex, 1.0), moved);
    EXPECT_EQ(traces.Take(),
              (std::vector<std::string>{"anchor: 0.510417, 0.490741\r\n", "position: 0.510417, 0.490741\r\n"}));
    EXPECT_FALSE(Handles().GetState().mAnchorOnlyMode);

    // The anchor alone, by as much again.
    ML::MultiCompoundAction alone;
    Handles().DragTextAnchor(mNow, MouseAt(601, 301, ML::kModifier_AnchorOnly), alone, false);
    ASSERT_TRUE(Commit(alone));
    EXPECT_TRUE(Handles().GetState().mAnchorOnlyMode);
    EXPECT_NEAR(ValueOf<PointValue>(ML::kTextFilter_AnchorIndex, 1.0).x, 0.5 + 40 / kW, 1e-12);
    EXPECT_NEAR(ValueOf<PointValue>(ML::kTextFilter_AnchorIndex, 1.0).y, 0.5 - 20 / kH, 1e-12);
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_PositionIndex, 1.0), moved);
    const std::vector<std::string> lines = traces.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("anchor: ", 0), 0u);

    // Both steps undo one by one.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_AnchorIndex, 1.0), moved);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_AnchorIndex, 1.0), (PointValue{0.5, 0.5}));
    EXPECT_EQ(ValueOf<PointValue>(ML::kTextFilter_PositionIndex, 1.0), (PointValue{0.5, 0.5}));
}

TEST_F(GraphicAnchor, ASkippedDragOnlyMovesWhereTheNextOneMeasuresFrom)
{
    HandleTraces traces;
    AddGraphicLayer(true);
    ASSERT_TRUE(Handles().ClickTextAnchor(mNow, MouseAt(580, 310), ML::kTextFilter_TransformGroupStartParamIndex));
    ML::MultiCompoundAction actions;
    Handles().DragTextAnchor(mNow, MouseAt(590, 320), actions, true);
    EXPECT_EQ(Handles().GetState().mGraphicAnchorLastPoint, (PointValue{980.0, 560.0}));
    Handles().DragTextAnchor(mNow, MouseAt(590, 320), actions, false);
    EXPECT_FALSE(Commit(actions)) << "the mouse has not moved since";
    EXPECT_TRUE(traces.Take().empty());
}

TEST_F(GraphicAnchor, AShapeAnchorMovesInTheLayersUnrotatedUnscaledPixels)
{
    struct Case
    {
        const char* mWhat;
        float mRotation, mHScale, mVScale;
        bool mLock;
        int32_t mDX, mDY;         ///< screen pixels; twice as many layer pixels
        PointValue mAnchorPixels; ///< expected anchor change in layer pixels
    };
    for (const Case& c : {Case{"a quarter turn", 90.0f, 100.0f, 100.0f, true, 1, 0, {0.0, -2.0}},
                          Case{"scaled apart", 0.0f, 200.0f, 50.0f, false, 1, 1, {1.0, 4.0}},
                          Case{"scaled together", 0.0f, 200.0f, 50.0f, true, 1, 1, {4.0, 4.0}},
                          Case{"no height", 0.0f, 100.0f, 0.0f, true, 1, 1, {2.0, 2.0}}})
    {
        graphicsfixtures::LayerValues values;
        values.mRotation = c.mRotation;
        values.mHScale = c.mHScale;
        values.mVScale = c.mVScale;
        values.mScaleLock = c.mLock;
        AddGraphicLayer(false, values);
        Grab(580, 310);
        ML::MultiCompoundAction actions;
        Handles().DragShapeAnchor(mNow, MouseAt(580 + c.mDX, 310 + c.mDY), actions, false);
        ASSERT_TRUE(Commit(actions)) << c.mWhat;
        const PointValue anchor = ValueOf<PointValue>(ML::kShapeFilter_AnchorIndex, 1.0);
        EXPECT_NEAR(anchor.x, 0.5 + c.mAnchorPixels.x / kW, 1e-12) << c.mWhat;
        EXPECT_NEAR(anchor.y, 0.5 + c.mAnchorPixels.y / kH, 1e-12) << c.mWhat;
        // The position follows the mouse in the frame, neither rotated nor scaled.
        const PointValue position = ValueOf<PointValue>(ML::kShapeFilter_PositionIndex, 1.0);
        EXPECT_NEAR(position.x, 0.5 + 2.0 * c.mDX / kW, 1e-12) << c.mWhat;
        EXPECT_NEAR(position.y, 0.5 + 2.0 * c.mDY / kH, 1e-12) << c.mWhat;
    }
}

} // namespace
} // namespace handletests
