#pragma once
// Graphics for tests: the fixture plug-ins loaded from disk, and a builder that makes a graphic (a track item
// whose chain holds text, shape and clip layers, groups and sub-groups) with the parameters the fixture table
// gives, each component carrying an instance of its plug-in.
//
//     graphicsfixtures::Graphic graphic({.mWidth = 1920, .mHeight = 1080});
//     auto text = graphic.AddText(1, graphicsfixtures::TextOf(u"Hello"), {.mPosition = {0.5, 0.3}});
//     auto shape = graphic.AddShape(2, graphicsfixtures::Rectangle(0, 0, 200, 50), {}, {.mPins = {true, true, true,
//     true}}); graphic.PinTo(2, 1);
//
// Link VantrelModuleObjects and GraphicsFixtures. The builder's thread counts as the main thread.

#include "GraphicsFixtureTable.h"

#include "API/Inc/Keyframe/Keyframe.h"
#include "Platform/Core/MainThread.h"
#include "Platform/Graphics/ShapePath.h"
#include "Platform/Graphics/TextEngine.h"
#include "Platform/Project/GraphicsModel.h"
#include "Platform/Project/SequenceBuilder.h"
#include "Platform/Project/VideoFilter.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Tests/Support/LibraryModules.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace graphicsfixtures {

using BE::Ref;
using zumcore::classref::InterfaceRef;
using zumcore::geom::PointT;
using zummediatypes::TickTime;

/// The fixture library, loaded once for the test program and kept: its effects' modules and table.
class GraphicsPlugins
{
public:
    static GraphicsPlugins& Get()
    {
        static GraphicsPlugins sPlugins;
        return sPlugins;
    }

    /// A new instance of the effect's plug-in. [main thread]
    Ref<BE::IVideoFilter> CreateFilter(const std::string& inMatchName)
    {
        std::lock_guard lock(mMutex);
        return ML::FXVideoFilter::CreateAndInitialize(mModules.Get(inMatchName));
    }

    const GFX_EffectDesc& Describe(const std::string& inMatchName) const
    {
        for (int32_t index = 0; index < mEffectCount; ++index)
            if (inMatchName == mEffects[index].matchName)
                return mEffects[index];
        throw std::invalid_argument("no fixture effect " + inMatchName);
    }

private:
    GraphicsPlugins()
    {
        mLibrary = ::dlopen(VANTREL_GRAPHICS_FIXTURE_PLUGINS, RTLD_NOW);
        if (mLibrary == nullptr)
            throw std::runtime_error("cannot load the graphics fixture plug-ins");
        using Table = const GFX_EffectDesc* (*)(int32_t*);
        mEffects = reinterpret_cast<Table>(::dlsym(mLibrary, "GFX_GetEffects"))(&mEffectCount);
    }

    std::mutex mMutex;
    VantrelTest::LibraryModules mModules{VANTREL_GRAPHICS_FIXTURE_PLUGINS, "vantrel-graphics"};
    void* mLibrary = nullptr;
    const GFX_EffectDesc* mEffects = nullptr;
    int32_t mEffectCount = 0;
};

/// The values of a layer's transform, opacity and pins, in user units (percent, degrees).
struct LayerValues
{
    PointT<double> mPosition{0.5, 0.5};
    PointT<double> mAnchor{0.5, 0.5};
    float mVScale = 100.0f;
    float mHScale = 100.0f;
    bool mScaleLock = true;
    float mRotation = 0.0f;
    float mOpacity = 100.0f;
    bool mPins[4] = {false, false, false, false}; ///< left, top, right, bottom
    float mPinParentWidth = 0.0f;
    float mPinParentHeight = 0.0f;
    float mPinParentRotation = 0.0f;
};

/// A text document in DejaVu Sans.
inline KRXWrapper::TextDocument TextOf(std::u16string inText, float inFontSize = 48.0f)
{
    KRXWrapper::TextDocument document;
    document.text = std::move(inText);
    document.fontSize = inFontSize;
    return document;
}

/// A closed rectangular path, corners from (inLeft, inTop), in layer pixels.
inline std::vector<BE::ShapePath::Vertex> Rectangle(float inLeft, float inTop, float inWidth, float inHeight)
{
    const auto corner = [](float inX, float inY) { return BE::ShapePath::Vertex{{inX, inY}, {0, 0}, {0, 0}}; };
    return {corner(inLeft, inTop), corner(inLeft + inWidth, inTop), corner(inLeft + inWidth, inTop + inHeight),
            corner(inLeft, inTop + inHeight)};
}

/// The parameters of an effect from the fixture table, with their defaults.
inline std::vector<BE::ParamSpec> DefaultParams(const GFX_EffectDesc& inEffect)
{
    std::vector<BE::ParamSpec> specs;
    for (int32_t index = 0; index < inEffect.paramCount; ++index)
    {
        const GFX_ParamDesc& param = inEffect.params[index];
        const zumcore::utility::WideString name(param.name, param.name + std::char_traits<char>::length(param.name));
        switch (param.kind)
        {
        case GFX_Value_Point: specs.push_back(BE::ParamSpec::Of(name, PointT<double>{param.x, param.y})); break;
        case GFX_Value_Float: specs.push_back(BE::ParamSpec::Of(name, static_cast<float>(param.x))); break;
        case GFX_Value_Double: specs.push_back(BE::ParamSpec::Of(name, param.x)); break;
        case GFX_Value_Bool: specs.push_back(BE::ParamSpec::Of(name, param.x != 0.0)); break;
        case GFX_Value_Int32: specs.push_back(BE::ParamSpec::Of(name, static_cast<int32_t>(param.x))); break;
        case GFX_Value_Binary: specs.push_back(BE::ParamSpec::Of(name, MF::BinaryData())); break;
        case GFX_Value_GroupStart:
            specs.push_back(BE::ParamSpec::Of(name, false, BE::kParamControlKind_GroupStart));
            break;
        case GFX_Value_GroupEnd: specs.push_back(BE::ParamSpec::Of(name, false, BE::kParamControlKind_GroupEnd)); break;
        default: throw std::invalid_argument("unknown fixture parameter kind");
        }
    }
    return specs;
}

/// Replaces the default of one parameter; the value's type must be the parameter's.
template <class T>
void SetDefault(std::vector<BE::ParamSpec>& ioSpecs, uint32_t inIndex, const T& inValue)
{
    auto keyframe = boost::make_shared<MF::Keyframe<T>>();
    keyframe->SetValue(inValue);
    ioSpecs.at(inIndex).mDefault = keyframe;
}

/// Keyframes a parameter: it becomes animated, with one keyframe at each of inKeys' times (clip times).
template <class T>
void Animate(const Ref<BE::IComponent>& inComponent, uint32_t inIndex,
             const std::vector<std::pair<TickTime, T>>& inKeys)
{
    InterfaceRef<BE::IComponentParamEditor> editor(inComponent->GetParam(inIndex));
    for (const auto& [time, value] : inKeys)
    {
        MF::Keyframe<T> keyframe;
        keyframe.SetTime(time.GetTicks());
        keyframe.SetValue(value);
        editor->CreateSetKeyframeAction(keyframe, true)->Do();
    }
}

/// A graphic on a track item of its own sequence.
class Graphic
{
public:
    struct Format
    {
        int32_t mWidth = 1920;
        int32_t mHeight = 1080;
        zummediatypes::PixelAspectRatio mPixelAspectRatio{1, 1};
        TickTime mStart{};
        TickTime mInPoint{};
        TickTime mDuration{10 * zummediatypes::kTicksPerSecond};
        zummediatypes::FrameRate mFrameRate{zummediatypes::kTicksPerSecond / 25};
    };

    explicit Graphic(const Format& inFormat) : mFormat(inFormat)
    {
        mProject = BE::CreateProject(u"Graphics");
        mMedia = BE::CreateMasterClip(
            mProject, u"Title",
            BE::CreateMedia(BE::VideoMediaInfo(u"title.mov", inFormat.mWidth, inFormat.mHeight, inFormat.mFrameRate,
                                               inFormat.mInPoint + inFormat.mDuration)));
        BE::SequenceFormat format{inFormat.mWidth,
                                  inFormat.mHeight,
                                  inFormat.mFrameRate,
                                  inFormat.mPixelAspectRatio,
                                  zummediatypes::kFieldType_Progressive,
                                  {}};
        BE::SequenceBuilder edit(mProject, u"Edit", format);
        edit.AddVideoTracks(1);
        mItem = edit.AddClip(
            0, mMedia, {.mStart = inFormat.mStart, .mInPoint = inFormat.mInPoint, .mDuration = inFormat.mDuration});
        mSequence = edit.GetSequence();
    }

    const Ref<BE::IProject>& Project() const { return mProject; }
    const Ref<BE::ISequence>& Sequence() const { return mSequence; }
    const Ref<BE::ITrackItem>& Item() const { return mItem; }
    Ref<BE::IComponentOwner> Owner() const { return Ref<BE::IComponentOwner>(mItem); }

    Ref<BE::IComponent> AddText(uint32_t inLayerID, const KRXWrapper::TextDocument& inDocument,
                                const LayerValues& inValues)
    {
        auto specs = LayerSpecs(ML::kMatchnameText, inValues, ML::kTextFilter_PositionIndex);
        SetDefault(specs, ML::kTextFilter_DocumentParamIndex, inDocument.Flatten());
        return AddEffect(ML::kMatchnameText, specs, {inLayerID});
    }

    Ref<BE::IComponent> AddShape(uint32_t inLayerID, const std::vector<BE::ShapePath::Vertex>& inPath,
                                 const std::vector<float>& inStrokes, const LayerValues& inValues,
                                 const std::vector<BE::ShapeStyle::Shadow>& inShadows = {})
    {
        auto specs = LayerSpecs(ML::kMatchnameShape, inValues, ML::kShapeFilter_PositionIndex);
        SetDefault(specs, ML::kShapeFilter_PathParamIndex, BE::ShapePath::Flatten(inPath, true));
        SetDefault(specs, ML::kShapeFilter_StyleParamIndex, BE::ShapeStyle::Flatten(inStrokes, inShadows));
        return AddEffect(ML::kMatchnameShape, specs, {inLayerID});
    }

    /// A clip layer showing a clip of inWidth x inHeight.
    Ref<BE::IComponent> AddClip(uint32_t inLayerID, int32_t inWidth, int32_t inHeight, const LayerValues& inValues)
    {
        auto specs = LayerSpecs(ML::kMatchnameClip, inValues, ML::kClipFilter_PositionIndex);
        auto media =
            BE::CreateMasterClip(mProject, u"Layer clip",
                                 BE::CreateMedia(BE::VideoMediaInfo(u"layer.mov", inWidth, inHeight, mFormat.mFrameRate,
                                                                    mFormat.mInPoint + mFormat.mDuration)));
        auto component = BE::AddClipLayerComponent(Owner(), ML::kMatchnameClip.View(), u"Clip", specs, media);
        BE::SetGraphicsLayerState(component, {inLayerID});
        return component;
    }

    /// A group (inSubGroup) or the graphic's root group, with its transform; a root group is eligible as root.
    Ref<BE::IComponent> AddGroup(uint32_t inLayerID, bool inSubGroup, const LayerValues& inValues)
    {
        const auto& matchName = inSubGroup ? ML::kMatchnameGraphicSubGroup : ML::kMatchnameGraphicGroup;
        auto specs = DefaultParams(GraphicsPlugins::Get().Describe(std::string(matchName.View())));
        SetTransform(specs, inValues, 0, false);
        return AddEffect(matchName, specs, {inLayerID, false, false, !inSubGroup});
    }

    Ref<BE::IComponent> AddMotion(const LayerValues& inValues)
    {
        auto specs = DefaultParams(GraphicsPlugins::Get().Describe(std::string(ML::kMatchnameMotion.View())));
        SetTransform(specs, inValues, 0, false);
        return AddEffect(ML::kMatchnameMotion, specs, {});
    }

    void PinTo(uint32_t inLayerID, uint32_t inParentID) { BE::SetPinParent(Owner(), inLayerID, inParentID); }
    void PinToFrame(uint32_t inLayerID) { BE::SetPinParent(Owner(), inLayerID, BE::kVideoFramePinID); }
    void PutInGroup(uint32_t inLayerID, uint32_t inGroupID) { BE::SetEnclosingGroup(Owner(), inLayerID, inGroupID); }
    void Roll(const BE::GraphicsRoll& inRoll) { BE::SetGraphicsRoll(Owner(), inRoll); }

private:
    std::vector<BE::ParamSpec> LayerSpecs(const zumcore::utility::ImmutableString& inMatchName,
                                          const LayerValues& inValues, uint32_t inFirst)
    {
        auto specs = DefaultParams(GraphicsPlugins::Get().Describe(std::string(inMatchName.View())));
        SetTransform(specs, inValues, inFirst, true);
        return specs;
    }

    /// A layer's transform from inFirst (layers: position, scales, lock, rotation, opacity, anchor, pins) or a
    /// group's from 0 (position, scales, lock, rotation, anchor, its own value, pins).
    static void SetTransform(std::vector<BE::ParamSpec>& ioSpecs, const LayerValues& inValues, uint32_t inFirst,
                             bool inLayer)
    {
        uint32_t index = inFirst;
        SetDefault(ioSpecs, index++, inValues.mPosition);
        SetDefault(ioSpecs, index++, inValues.mVScale);
        SetDefault(ioSpecs, index++, inValues.mHScale);
        SetDefault(ioSpecs, index++, inValues.mScaleLock);
        SetDefault(ioSpecs, index++, inValues.mRotation);
        if (inLayer)
            SetDefault(ioSpecs, index++, inValues.mOpacity);
        SetDefault(ioSpecs, index++, inValues.mAnchor);
        if (!inLayer)
            ++index;
        for (bool pin : inValues.mPins)
            SetDefault(ioSpecs, index++, pin);
        SetDefault(ioSpecs, index++, inValues.mPinParentWidth);
        SetDefault(ioSpecs, index++, inValues.mPinParentHeight);
        SetDefault(ioSpecs, index++, inValues.mPinParentRotation);
    }

    Ref<BE::IComponent> AddEffect(const zumcore::utility::ImmutableString& inMatchName,
                                  const std::vector<BE::ParamSpec>& inSpecs, const BE::GraphicsLayerState& inState)
    {
        auto component = BE::AddComponent(Owner(), inMatchName.View(), u"Layer", inSpecs);
        component->SetVideoFilter(GraphicsPlugins::Get().CreateFilter(std::string(inMatchName.View())));
        BE::SetGraphicsLayerState(component, inState);
        return component;
    }

    Format mFormat;
    Ref<BE::IProject> mProject;
    Ref<BE::IMasterClip> mMedia;
    Ref<BE::ISequence> mSequence;
    Ref<BE::ITrackItem> mItem;
};

} // namespace graphicsfixtures
