#pragma once
// Effects with point parameters on a clip of a real sequence, for the handle tests. The geometry every
// expectation is worked out from: a 1920 x 1080 sequence, a 960 x 540 clip placed without fitting, and (unless
// a test says otherwise) Motion on the clip at position (0.5, 0.5), anchor (0.25, 0.25), scale 200 %. Motion
// takes a layer point p to (p - (240, 135)) * 2 + (960, 540). The monitor shows the sequence at half size from
// (100, 50): frame = sequence / 2 + (100, 50).

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Support/LibraryModules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace FXPointHandleTests {

using BE::Ref;
using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

constexpr const char* kPointsMatchName = "FX.Test Points";
constexpr int32_t kSequenceWidth = 1920;
constexpr int32_t kSequenceHeight = 1080;
constexpr int32_t kClipWidth = 960;
constexpr int32_t kClipHeight = 540;
constexpr ML::FXRect kDisplayRect{0, 0, 1160, 640};
constexpr ML::FXRect kFrameRect{100, 50, 960, 540};
constexpr ML::FXRect kSequenceRect{0, 0, kSequenceWidth, kSequenceHeight};
constexpr zummediatypes::FrameRate k25{zummediatypes::kTicksPerSecond / 25};

// Host parameters of the points effect.
enum : uint32_t
{
    kCentre,
    kDisabled,
    kInvisible,
    kAmount,
    kPointsParamCount
};

inline TickTime Seconds(int64_t inSeconds)
{
    return TickTime(inSeconds * zummediatypes::kTicksPerSecond);
}

/// The fixture library's effects, loaded once for the test program.
class PointPlugins
{
public:
    static PointPlugins& Get()
    {
        static PointPlugins sPlugins;
        return sPlugins;
    }

    InterfaceRef<ML::FXVideoFilter> CreateFilter(const std::string& inMatchName)
    {
        return InterfaceRef<ML::FXVideoFilter>(ML::FXVideoFilter::CreateAndInitialize(mModules.Get(inMatchName)));
    }

private:
    PointPlugins() = default;

    VantrelTest::LibraryModules mModules{VANTREL_TEST_POINT_PLUGINS, "vantrel-points"};
};

struct MotionValues
{
    PointT<double> mPosition{0.5, 0.5};
    PointT<double> mAnchor{0.25, 0.25};
    float mScale = 200.0f;
};

/// The layouts of the graphic layers the fixture library declares.
struct GraphicLayer
{
    const zumcore::utility::ImmutableString& mMatchName;
    uint32_t mContentCount;
    uint32_t mPositionIndex;
    uint32_t mAnchorIndex;
};

inline const GraphicLayer kGraphicLayers[] = {
    {ML::kMatchnameText, 1, ML::kTextFilter_PositionIndex, ML::kTextFilter_AnchorIndex},
    {ML::kMatchnameShape, 2, ML::kShapeFilter_PositionIndex, ML::kShapeFilter_AnchorIndex},
};

struct PointValues
{
    PointT<double> mCentre{0.25, 0.5};    ///< frame (580, 455) through the default Motion
    PointT<double> mDisabled{0.75, 0.5};  ///< frame (1060, 455)
    PointT<double> mInvisible{0.5, 0.25}; ///< frame (820, 320)
};

/// An effect instance on the clip, attached as the project attaches it.
struct Effect
{
    Ref<BE::IComponent> mComponent;
    InterfaceRef<ML::FXVideoFilter> mFilter;

    Ref<BE::IComponentParam> Param(uint32_t inIndex) const { return mComponent->GetParam(inIndex); }
    PointT<double> ValueAt(uint32_t inIndex, TickTime inTime = {}) const
    {
        MF::Keyframe<MF::PointValue> keyframe;
        Param(inIndex)->GetValue(inTime, 0, keyframe);
        return keyframe.GetValue();
    }
};

inline ML::FXHostMouseEvent Mouse(int32_t inX, int32_t inY, uint32_t inModifiers = 0)
{
    ML::FXHostMouseEvent mouse;
    mouse.mX = inX;
    mouse.mY = inY;
    mouse.mModifiers = inModifiers;
    return mouse;
}

class PointHandles : public ::testing::Test
{
protected:
    PointHandles()
    {
        mMainThread = zumcore::threads::AsyncEventLoopAdaptor::Create();
        zumcore::threads::RegisterMainThread(mMainThread);
        PointPlugins::Get();
        mProject = BE::CreateProject(u"Points");
        auto clip = BE::CreateMasterClip(
            mProject, u"Clip",
            BE::CreateMedia(BE::VideoMediaInfo(u"clip.mov", kClipWidth, kClipHeight, k25, Seconds(20))));
        BE::SequenceBuilder edit(mProject, u"Edit", {kSequenceWidth, kSequenceHeight, k25, {1, 1}, {}, {}});
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(0, clip, {.mDuration = Seconds(10)});
        mSequence = edit.GetSequence();
    }

    ~PointHandles() override
    {
        mEffects.clear();
        mMainThread->RunPending();
        zumcore::threads::RegisterMainThread({});
    }

    /// Motion of the fixture library on the clip, which also moves the layer of every other effect.
    Effect AddMotion(const MotionValues& inValues = {})
    {
        std::vector<BE::ParamSpec> specs{
            BE::ParamSpec::Of(u"Position", inValues.mPosition),
            BE::ParamSpec::Of(u"Scale Height", inValues.mScale),
            BE::ParamSpec::Of(u"Scale Width", inValues.mScale),
            BE::ParamSpec::Of(u"Uniform Scale", true),
            BE::ParamSpec::Of(u"Rotation", 0.0f),
            BE::ParamSpec::Of(u"Anchor Point", inValues.mAnchor),
            BE::ParamSpec::Of(u"Anti-flicker Filter", 0.0),
        };
        for (const char16_t* pin : {u"Pin Left", u"Pin Top", u"Pin Right", u"Pin Bottom"})
            specs.push_back(BE::ParamSpec::Of(pin, false));
        for (const char16_t* parent : {u"Pin Parent Width", u"Pin Parent Height", u"Pin Parent Rotation"})
            specs.push_back(BE::ParamSpec::Of(parent, 0.0f));
        return Attach(std::string(ML::kMatchnameMotion.View()), specs);
    }

    Effect AddPoints(const PointValues& inValues = {})
    {
        return Attach(kPointsMatchName,
                      {BE::ParamSpec::Of(u"Centre", inValues.mCentre),
                       BE::ParamSpec::Of(u"Disabled", inValues.mDisabled),
                       BE::ParamSpec::Of(u"Invisible", inValues.mInvisible), BE::ParamSpec::Of(u"Amount", int32_t{3})});
    }

    /// A Text or Shape layer (inContentCount parameters before its transform group) with its position and anchor.
    Effect AddGraphicLayer(const zumcore::utility::ImmutableString& inMatchName, uint32_t inContentCount,
                           PointT<double> inPosition, PointT<double> inAnchor)
    {
        std::vector<BE::ParamSpec> specs;
        for (uint32_t index = 0; index < inContentCount; ++index)
            specs.push_back(BE::ParamSpec::Of(u"Content", MF::BinaryData()));
        specs.push_back(BE::ParamSpec::Of(u"Transform", false, BE::kParamControlKind_GroupStart));
        specs.push_back(BE::ParamSpec::Of(u"Position", inPosition));
        specs.push_back(BE::ParamSpec::Of(u"Scale Height", 100.0f));
        specs.push_back(BE::ParamSpec::Of(u"Scale Width", 100.0f));
        specs.push_back(BE::ParamSpec::Of(u"Uniform Scale", true));
        specs.push_back(BE::ParamSpec::Of(u"Rotation", 0.0f));
        specs.push_back(BE::ParamSpec::Of(u"Opacity", 100.0f));
        specs.push_back(BE::ParamSpec::Of(u"Anchor Point", inAnchor));
        for (const char16_t* pin : {u"Pin Left", u"Pin Top", u"Pin Right", u"Pin Bottom"})
            specs.push_back(BE::ParamSpec::Of(pin, false));
        for (const char16_t* parent : {u"Pin Parent Width", u"Pin Parent Height", u"Pin Parent Rotation"})
            specs.push_back(BE::ParamSpec::Of(parent, 0.0f));
        specs.push_back(BE::ParamSpec::Of(u"Transform End", false, BE::kParamControlKind_GroupEnd));
        return Attach(std::string(inMatchName.View()), specs);
    }

    /// Runs the collected edits as one undoable step of the sequence.
    void Execute(const ML::MultiCompoundAction& inActions)
    {
        BE::ExecuteAction(InterfaceRef<BE::IExecutor>(mSequence),
                          InterfaceRef<BE::IAction>(inActions.GetCombinedCompoundAction()), u"Test.MovePoint",
                          u"Move Point");
    }

    /// A click on the handle at inFrom, then a drag to inTo, executed.
    void ClickAndDrag(const Effect& inEffect, PointT<int32_t> inFrom, PointT<int32_t> inTo, uint32_t inModifiers = 0,
                      TickTime inTime = {})
    {
        ASSERT_TRUE(inEffect.mFilter->ClickInPoint(inTime, Mouse(inFrom.x, inFrom.y)));
        ML::MultiCompoundAction actions;
        inEffect.mFilter->DragPoint(inTime, Mouse(inTo.x, inTo.y, inModifiers), &actions);
        Execute(actions);
    }

    std::shared_ptr<zumcore::threads::AsyncEventLoopAdaptor> mMainThread;
    Ref<BE::IProject> mProject;
    Ref<BE::ISequence> mSequence;
    Ref<BE::ITrackItem> mItem;

private:
    Effect Attach(const std::string& inMatchName, const std::vector<BE::ParamSpec>& inSpecs)
    {
        Effect effect;
        effect.mComponent = BE::AddComponent(Ref<BE::IComponentOwner>(mItem), inMatchName, u"Effect", inSpecs);
        effect.mFilter = PointPlugins::Get().CreateFilter(inMatchName);
        effect.mComponent->SetVideoFilter(Ref<BE::IVideoFilter>(effect.mFilter));
        BE::ComponentParamVector params;
        for (size_t index = 0; index < effect.mComponent->GetParamCount(); ++index)
            params.push_back(effect.mComponent->GetParam(index));
        effect.mFilter->SetSequence(mSequence);
        effect.mFilter->SetTrackItem(mItem);
        effect.mFilter->SetParameterVector(params);
        effect.mFilter->SetDisplayRects(kDisplayRect, kFrameRect);
        // What the last render left: the layer fills the sequence frame.
        effect.mFilter->GetEffectReference().SetLayerRect(kSequenceRect);
        mEffects.push_back(effect);
        return effect;
    }

    std::vector<Effect> mEffects;
};

} // namespace FXPointHandleTests
