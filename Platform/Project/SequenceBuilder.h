#pragma once
// Building projects: media, master clips, sequences with tracks and clips, and effects with parameters. The host
// builds its timelines with these, as the tests do:
//
//     auto project = BE::CreateProject(u"Demo");
//     auto beach = BE::CreateMasterClip(project, u"Beach", BE::CreateMedia(BE::VideoMediaInfo(u"beach.mp4", ...)));
//     BE::SequenceBuilder edit(project, u"Edit", BE::SequenceFormat{});
//     edit.AddVideoTracks(3);
//     auto item = edit.AddClip(0, beach, {.mStart = ..., .mInPoint = ..., .mDuration = ...});
//     auto gain = BE::AddComponent(item, "FX.Sample Gain", u"Gain", {BE::ParamSpec::Of(u"Gain", 1.0f)});
//
// Each call changes the project at once, under the project's write lock; none of it is undoable. [main thread]

#include "API/Inc/Keyframe/Keyframe.h"
#include "API/Inc/Keyframe/ParamValue.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <boost/shared_ptr.hpp>
#include <boost/smart_ptr/make_shared_object.hpp>

#include <initializer_list>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

namespace BE {

Ref<IProject> CreateProject(zumcore::utility::WideString inName);

/// The description of a video-only file.
MediaInfo VideoMediaInfo(zumcore::utility::WideString inFilePath, int32_t inWidth, int32_t inHeight,
                         zummediatypes::FrameRate inFrameRate, zummediatypes::TickTime inDuration);

/// A master clip over the whole media, added to the project. An empty project or media breaks the input contract.
Ref<IMasterClip> CreateMasterClip(const Ref<IProject>& inProject, zumcore::utility::WideString inName,
                                  const Ref<IMedia>& inMedia);

struct SequenceFormat
{
    int32_t mWidth = 1920;
    int32_t mHeight = 1080;
    zummediatypes::FrameRate mFrameRate{zummediatypes::kTicksPerSecond / 25};
    zummediatypes::PixelAspectRatio mPixelAspectRatio{1, 1};
    zummediatypes::FieldType mFieldType = zummediatypes::kFieldType_Progressive;
    /// What kind of sequence it is, for features that make sequences of their own; empty for an ordinary edit.
    zumcore::utility::ImmutableString mFlavor{};
    /// The time its timecode starts at.
    zummediatypes::TickTime mZeroPoint{};
};

/// One point of a clip's time remapping: the media time shown mClipTime after the clip starts.
struct TimeRemapPoint
{
    zummediatypes::TickTime mClipTime{};
    zummediatypes::TickTime mMediaTime{};
};

/// Where a clip goes and what it plays: mDuration of timeline time from mStart, showing media from mInPoint.
struct ClipPlacement
{
    zummediatypes::TickTime mStart{};
    zummediatypes::TickTime mInPoint{};
    zummediatypes::TickTime mDuration{};
    double mSpeed = 1.0;
    bool mReversed = false;
    FrameFitting mFrameFitting = kFrameFitting_None;
    /// The clip's name in the sequence; empty keeps the master clip's.
    zumcore::utility::WideString mName{};
    /// A variable-speed remapping, points in rising clip time: between two the media time moves evenly, before
    /// the first and after the last it holds. It replaces mSpeed and mReversed, and then the clip plays media
    /// from mInPoint for mDuration as far as its length goes. Empty: speed and direction apply.
    std::vector<TimeRemapPoint> mTimeRemap{};
};

/// Makes a sequence in a project, with the master clip that lets other sequences nest it, and fills it.
class SequenceBuilder
{
public:
    SequenceBuilder(const Ref<IProject>& inProject, zumcore::utility::WideString inName,
                    const SequenceFormat& inFormat);

    /// Adds inCount video tracks on top of those there are.
    SequenceBuilder& AddVideoTracks(size_t inCount);
    SequenceBuilder& AddAudioTracks(size_t inCount);

    /// Puts a clip of the master clip's video on a video track; a sequence's master clip nests that sequence. A
    /// track index out of range, a master clip without video, a speed that is not positive, or media that the
    /// placement runs past (a remapping: a point outside the media, or clip times that do not rise) break the
    /// input contract, as do an overlap with an item already there and a
    /// sequence that would come to nest itself.
    Ref<ITrackItem> AddClip(size_t inVideoTrackIndex, const Ref<IMasterClip>& inMasterClip,
                            const ClipPlacement& inPlacement);

    const Ref<ISequence>& GetSequence() const { return mSequence; }

private:
    Ref<ISequence> mSequence;
};

/// What a new parameter is: name, value type (that of the default keyframe), control kind, ranges.
struct ParamSpec
{
    zumcore::utility::WideString mName;
    uint32_t mControlKind = 0;
    boost::shared_ptr<MF::KeyframeBase> mDefault;
    boost::shared_ptr<MF::ParamValueBase> mMinimum;
    boost::shared_ptr<MF::ParamValueBase> mMaximum;
    Ref<IVideoFilterArbData> mArbData;

    /// A parameter of value type T; its valid and slider range are all of T until Range says otherwise.
    template <MF::ParamValueKind T>
    static ParamSpec Of(zumcore::utility::WideString inName, const T& inDefault, uint32_t inControlKind = 0)
    {
        ParamSpec spec;
        spec.mName = std::move(inName);
        spec.mControlKind = inControlKind;
        auto keyframe = boost::make_shared<MF::Keyframe<T>>();
        keyframe->SetValue(inDefault);
        spec.mDefault = keyframe;
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            return spec.Range(std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
        else
            return spec.Range(T{}, T{});
    }

    template <MF::ParamValueKind T>
    ParamSpec& Range(const T& inMinimum, const T& inMaximum)
    {
        mMinimum = boost::make_shared<MF::ParamValue<T>>(inMinimum);
        mMaximum = boost::make_shared<MF::ParamValue<T>>(inMaximum);
        return *this;
    }

    /// For binary data: the effect's object that blends values.
    ParamSpec& WithArbData(Ref<IVideoFilterArbData> inArbData)
    {
        mArbData = std::move(inArbData);
        return *this;
    }
};

/// Appends an effect to a track item's or master clip's chain. An owner that is not one of ours, or a spec
/// without a default or with a range of another type, breaks the input contract.
Ref<IComponent> AddComponent(const Ref<IComponentOwner>& inOwner, std::string_view inMatchName,
                             zumcore::utility::WideString inDisplayName, const std::vector<ParamSpec>& inParams);

} // namespace BE
