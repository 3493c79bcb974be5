#pragma once
// A Motion instance of the graphics fixture plug-ins on a clip of a sequence, shown on a monitor whose frame sits
// at (100, 50) at half size: a sequence pixel is half a screen pixel, and the handles' radius is 24 sequence
// pixels (12 on the screen). Edits of one event run as one step of the project's history.

#include "GraphicsFixture.h"

#include "Platform/Project/Action.h"
#include "Platform/Project/Component.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/Graphics/GraphicsTransformOperatorFactory.h"
#include "Src/Interaction/FXHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace FXHandlesTest {

using graphicsfixtures::Graphic;
using graphicsfixtures::LayerValues;
using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
/// The event time of the edits: clip time 1 s.
constexpr TickTime kEventTime{kSecond};
constexpr ML::FXRect kDisplayRect{0, 0, 1280, 720};
constexpr ML::FXRect kFrameRect{100, 50, 960, 540};
constexpr float kZoom = 0.5f;

class MotionHandles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_GE(KRXWrapper::Initialize(), 0);
        BE::RegisterGraphicsTransformOperatorFactory(InterfaceRef<BE::IGraphicsTransformOperatorFactory>(
            zumcore::classref::MakeShared<ML::GraphicsTransformOperatorFactory>()));
    }
    static void TearDownTestSuite()
    {
        BE::RegisterGraphicsTransformOperatorFactory({});
        KRXWrapper::Terminate();
    }

    void TearDown() override
    {
        mFilter.Reset();
        mMotion.Reset();
    }

    /// Puts Motion with inValues on the graphic's clip; inFormat's size is the sequence's and the clip's.
    void Start(const LayerValues& inValues = {}, const Graphic::Format& inFormat = {})
    {
        StartWith([&](Graphic& ioGraphic) { return ioGraphic.AddMotion(inValues); }, inFormat);
    }
    /// The same with the effect that inAdd puts on the graphic.
    template <class Add>
    void StartWith(Add&& inAdd, const Graphic::Format& inFormat = {})
    {
        mGraphic.emplace(inFormat);
        mMotion = inAdd(*mGraphic);
        mFilter = InterfaceRef<ML::FXVideoFilter>(mMotion->GetVideoFilter());
        ASSERT_TRUE(mFilter);
        BE::ComponentParamVector params;
        for (size_t index = 0; index < mMotion->GetParamCount(); ++index)
            params.push_back(mMotion->GetParam(index));
        mFilter->SetParameterVector(params);
        mFilter->SetSequence(mGraphic->Sequence());
        mFilter->SetTrackItem(mGraphic->Item());
        mFilter->SequenceSetup(TickTime(), inFormat.mDuration.GetTicks());
        mFilter->SetDisplayRects(kDisplayRect, kFrameRect);
        Handles().SetViewZoom(kZoom);
    }

    ML::FXHandles& Handles() { return mFilter->GetHandles(); }
    const ML::FXHandleState& State() { return Handles().GetState(); }
    BE::Ref<BE::IComponentParam> Param(uint32_t inIndex) const { return mMotion->GetParam(inIndex); }

    /// Gives the parameter one keyframe at time zero with its value, so that edits make keyframes of their own.
    template <class T>
    void Animate(uint32_t inIndex)
    {
        const T value = ML::FXHandles::ValueAt<T>(Param(inIndex), TickTime());
        graphicsfixtures::Animate<T>(mMotion, inIndex, {{TickTime(), value}});
    }
    void AnimateTransform()
    {
        Animate<MF::PointValue>(ML::kMotionFilter_PositionIndex);
        Animate<float>(ML::kMotionFilter_ScaleHeightIndex);
        Animate<float>(ML::kMotionFilter_ScaleWidthIndex);
        Animate<float>(ML::kMotionFilter_RotationIndex);
        Animate<MF::PointValue>(ML::kMotionFilter_AnchorIndex);
    }

    /// Runs what one event collected as one undoable step; false when it collected nothing.
    bool Commit(const ML::MultiCompoundAction& inActions)
    {
        const auto combined = inActions.GetCombinedCompoundAction();
        if (combined->IsEmpty())
            return false;
        BE::ExecuteAction(InterfaceRef<BE::IExecutor>(mGraphic->Sequence()), InterfaceRef<BE::IAction>(combined),
                          u"Test.Handles", u"Handles");
        return true;
    }

    template <class T>
    T ValueAt(uint32_t inIndex, TickTime inTime = kEventTime) const
    {
        return ML::FXHandles::ValueAt<T>(Param(inIndex), inTime);
    }
    /// The keyframe stored at inTime, if any.
    template <class T>
    std::optional<MF::Keyframe<T>> KeyAt(uint32_t inIndex, TickTime inTime = kEventTime) const
    {
        MF::Keyframe<T> keyframe;
        if (!Param(inIndex)->GetKeyframeAt(inTime, keyframe))
            return std::nullopt;
        return keyframe;
    }

    /// Where a point of the layer appears on the monitor at the event time, to the nearest screen pixel.
    PointT<int32_t> LayerToScreen(PointT<double> inLayer)
    {
        const ML::FXEffectReference effect = mFilter->CopyEffectReference(kEventTime);
        ML::LayerToSequencePoint(effect, inLayer, false, false);
        ML::SourceToFramePoint(effect, inLayer);
        return {static_cast<int32_t>(std::lround(inLayer.x)), static_cast<int32_t>(std::lround(inLayer.y))};
    }

    static ML::FXHostMouseEvent Mouse(int32_t inX, int32_t inY, uint32_t inModifiers = 0)
    {
        ML::FXHostMouseEvent mouse;
        mouse.mX = inX;
        mouse.mY = inY;
        mouse.mModifiers = inModifiers;
        return mouse;
    }
    static ML::FXHostMouseEvent Mouse(PointT<int32_t> inPoint, uint32_t inModifiers = 0)
    {
        return Mouse(inPoint.x, inPoint.y, inModifiers);
    }
    int32_t Cursor(PointT<int32_t> inPoint, uint32_t inModifiers = 0)
    {
        ML::FXHostCursorEvent cursor;
        cursor.mX = inPoint.x;
        cursor.mY = inPoint.y;
        cursor.mModifiers = inModifiers;
        return Handles().AdjustTransformCursor(kEventTime, cursor);
    }

    std::optional<Graphic> mGraphic;
    BE::Ref<BE::IComponent> mMotion;
    InterfaceRef<ML::FXVideoFilter> mFilter;
};

} // namespace FXHandlesTest
