#pragma once
// An effect of the graphics fixture plug-ins on a graphic's track item in a 1920 x 1080 sequence at 30 frames
// per second, attached as the project attaches its instances, and shown on a monitor at zoom 0.5 whose frame
// rectangle is offset from the monitor's corner. Keyframes are made with their spatial fields as given.

#include "GraphicsFixture.h"

#include "Platform/Core/MainThread.h"
#include "Platform/Project/Component.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/Interaction/FXHandles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace handletests {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using PointValue = MF::PointValue;
using PointKeyframe = MF::Keyframe<PointValue>;

constexpr int64_t kSecond = zummediatypes::kTicksPerSecond;
inline const zummediatypes::FrameRate k30fps{kSecond / 30};
constexpr float kZoom = 0.5f;
/// The sequence frame on the monitor: half size, its corner at (100, 40).
inline const ML::FXRect kFrameRect{100, 40, 960, 540};
inline const ML::FXRect kDisplayRect{0, 0, 1200, 700};

inline TickTime Seconds(double inSeconds)
{
    return TickTime(static_cast<int64_t>(inSeconds * kSecond));
}

/// A monitor point of a normalised position of Motion.
inline ML::FXHostMouseEvent MouseAt(int32_t inX, int32_t inY, uint32_t inModifiers = 0)
{
    ML::FXHostMouseEvent mouse;
    mouse.mX = inX;
    mouse.mY = inY;
    mouse.mModifiers = inModifiers;
    return mouse;
}

struct KeySpec
{
    double mSeconds;
    PointValue mValue;
    uint32_t mKind = MF::kSpatialKind_Bezier;
    uint32_t mFlags = 0;
    PointValue mIn{};
    PointValue mOut{};
    uint32_t mTemporal = BE::kKeyframeInterpolation_Linear;
};

class HandleFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_GE(KRXWrapper::Initialize(), 0); }
    static void TearDownTestSuite() { KRXWrapper::Terminate(); }

    HandleFixture()
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        mGraphic = std::make_unique<graphicsfixtures::Graphic>(
            graphicsfixtures::Graphic::Format{.mDuration = Seconds(60), .mFrameRate = k30fps});
    }

    ~HandleFixture() override
    {
        mFilters.clear();
        mGraphic.reset();
        mMainThread->RunPending();
        zumcore::threads::RegisterMainThread({});
    }

    /// Starts over on a sequence and clip of another format; before any effect is added.
    void UseFormat(int32_t inWidth, int32_t inHeight, zummediatypes::FrameRate inRate)
    {
        mGraphic = std::make_unique<graphicsfixtures::Graphic>(graphicsfixtures::Graphic::Format{
            .mWidth = inWidth, .mHeight = inHeight, .mDuration = Seconds(60), .mFrameRate = inRate});
    }

    /// Motion with the values, attached and on the monitor.
    ML::FXVideoFilter& AddMotion(const graphicsfixtures::LayerValues& inValues = {})
    {
        mComponent = mGraphic->AddMotion(inValues);
        return Attach(mComponent);
    }

    /// A Text (inText) or Shape layer whose point parameters are points to the monitor.
    ML::FXVideoFilter& AddGraphicLayer(bool inText, const graphicsfixtures::LayerValues& inValues = {})
    {
        const auto& matchName = inText ? ML::kMatchnameText : ML::kMatchnameShape;
        auto specs = graphicsfixtures::DefaultParams(
            graphicsfixtures::GraphicsPlugins::Get().Describe(std::string(matchName.View())));
        const uint32_t first = inText ? ML::kTextFilter_PositionIndex : ML::kShapeFilter_PositionIndex;
        for (auto& spec : specs)
            if (dynamic_cast<const PointKeyframe*>(spec.mDefault.get()))
                spec.mControlKind = BE::kParamControlKind_Point;
        graphicsfixtures::SetDefault(specs, first, inValues.mPosition);
        graphicsfixtures::SetDefault(specs, first + 1, inValues.mVScale);
        graphicsfixtures::SetDefault(specs, first + 2, inValues.mHScale);
        graphicsfixtures::SetDefault(specs, first + 3, inValues.mScaleLock);
        graphicsfixtures::SetDefault(specs, first + 4, inValues.mRotation);
        graphicsfixtures::SetDefault(specs, first + 6, inValues.mAnchor);
        mComponent = BE::AddComponent(mGraphic->Owner(), matchName.View(), u"Layer", specs);
        mComponent->SetVideoFilter(
            graphicsfixtures::GraphicsPlugins::Get().CreateFilter(std::string(matchName.View())));
        BE::SetGraphicsLayerState(mComponent, {1});
        return Attach(mComponent);
    }

    BE::Ref<BE::IComponentParam> Param(uint32_t inIndex) const { return mComponent->GetParam(inIndex); }

    /// Animates a point parameter with the keyframes, spatial fields included.
    void SetKeys(uint32_t inIndex, const std::vector<KeySpec>& inKeys) const
    {
        InterfaceRef<BE::IComponentParamEditor> editor(Param(inIndex));
        for (const KeySpec& key : inKeys)
        {
            PointKeyframe keyframe;
            keyframe.SetTime(Seconds(key.mSeconds).GetTicks());
            keyframe.SetValue(key.mValue);
            keyframe.SetSpatialKind(key.mKind);
            keyframe.SetSpatialFlags(key.mFlags);
            keyframe.SetSpatialTangent(MF::kfDirection_Incoming, key.mIn);
            keyframe.SetSpatialTangent(MF::kfDirection_Outgoing, key.mOut);
            keyframe.SetInterpolationA(key.mTemporal);
            editor->CreateSetKeyframeAction(keyframe, true)->Do();
        }
    }

    /// The keyframe stored at the time; fails the test when there is none.
    PointKeyframe StoredKey(uint32_t inIndex, double inSeconds) const
    {
        PointKeyframe keyframe;
        EXPECT_TRUE(Param(inIndex)->GetKeyframeAt(Seconds(inSeconds), keyframe)) << "no keyframe at " << inSeconds;
        return keyframe;
    }

    template <class T>
    T ValueOf(uint32_t inIndex, double inSeconds) const
    {
        MF::Keyframe<T> keyframe;
        Param(inIndex)->GetValue(Seconds(inSeconds), 0, keyframe);
        return keyframe.GetValue();
    }

    /// Runs what the handles collected as one undo step; false when they collected nothing.
    bool Commit(ML::MultiCompoundAction& ioActions) const
    {
        const InterfaceRef<BE::ICompoundAction> combined = ioActions.GetCombinedCompoundAction();
        if (!combined || combined->IsEmpty())
            return false;
        BE::ExecuteAction(InterfaceRef<BE::IExecutor>(Param(0)), InterfaceRef<BE::IAction>(combined),
                          u"VTR.Handles.Drag", u"Drag");
        return true;
    }

    bool Undo() const { return mGraphic->Project()->Undo(); }

    ML::FXHandles& Handles() { return mFilter->GetHandles(); }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    std::unique_ptr<graphicsfixtures::Graphic> mGraphic;
    BE::Ref<BE::IComponent> mComponent;
    InterfaceRef<ML::FXVideoFilter> mFilter;

private:
    ML::FXVideoFilter& Attach(const BE::Ref<BE::IComponent>& inComponent)
    {
        mFilter = InterfaceRef<ML::FXVideoFilter>(inComponent->GetVideoFilter());
        EXPECT_TRUE(mFilter);
        std::vector<BE::Ref<BE::IComponentParam>> params;
        for (size_t index = 0; index < inComponent->GetParamCount(); ++index)
            params.push_back(inComponent->GetParam(index));
        mFilter->SetParameterVector(BE::ComponentParamVector(params.begin(), params.end()));
        mFilter->SetSequence(mGraphic->Sequence());
        mFilter->SetTrackItem(mGraphic->Item());
        mFilter->SetDisplayRects(kDisplayRect, kFrameRect);
        mFilter->GetHandles().SetViewZoom(kZoom);
        mFilters.push_back(mFilter);
        return *mFilter;
    }

    std::vector<InterfaceRef<ML::FXVideoFilter>> mFilters;
};

} // namespace handletests
