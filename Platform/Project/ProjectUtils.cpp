/*
 * Each function here steps from one model object to a related one, and an interface the object
 * does not answer or a missing link ends the walk in an empty reference or false. The clip lookups
 * share one helper that finds the child clip, and the flavor test builds on the clip lookup. The
 * two frame rate getters do no such check.
 */
#include "Platform/Project/ProjectUtils.h"

#include "Platform/Project/ModelObjects.h"
#include "Platform/Project/ProjectSettings.h"

namespace BE {

// NOLINTNEXTLINE(cert-err58-cpp): interned as the library loads, where only a failed allocation throws
const zumcore::utility::ImmutableString kPropertyKey_GlimmerEnabled{"GlimmerEnabled"};

namespace {

Ref<IChildClip> ChildClipOf(const Ref<ITrackItem>& inTrackItem)
{
    // Converting the reference asks the item for IClipTrackItem; a transition does not answer it,
    // so it yields no child clip.
    Ref<IClipTrackItem> clipItem(inTrackItem);
    return clipItem ? clipItem->GetChildClip() : Ref<IChildClip>();
}

} // namespace

Ref<IProject> GetContainingProxyProject(const Ref<zumcore::classref::UnknownBase>& inObject)
{
    auto project = detail::FindProjectOf(inObject.GetSharedObject());
    return project ? Ref<IProject>(std::move(project)) : Ref<IProject>();
}

Ref<IProjectSettings> GetProjectSettings(const Ref<IProject>& inProject)
{
    // Works because the project object answers IProjectSettings itself; one that does not gives an
    // empty reference.
    return Ref<IProjectSettings>(inProject);
}

Ref<IClip> TrackItemUtils::GetClip(const Ref<ITrackItem>& inTrackItem)
{
    auto child = ChildClipOf(inTrackItem);
    return child ? child->GetClip() : Ref<IClip>();
}

Ref<IMasterClip> TrackItemUtils::GetMasterClip(const Ref<ITrackItem>& inTrackItem)
{
    auto child = ChildClipOf(inTrackItem);
    return child ? child->GetMasterClip() : Ref<IMasterClip>();
}

Ref<ISequence> TrackItemUtils::GetSequence(const Ref<ITrackItem>& inTrackItem)
{
    return inTrackItem ? inTrackItem->GetSequence() : Ref<ISequence>();
}

bool TrackItemUtils::IsSequenceFlavor(const Ref<ITrackItem>& inTrackItem,
                                      const zumcore::utility::ImmutableString& inFlavor)
{
    auto clip = GetClip(inTrackItem);
    if (!clip)
        return false;
    // Only content that is a nested sequence answers ISequenceContent, so a clip of media stops
    // here and gives false.
    Ref<ISequenceContent> nested(clip->GetContent());
    auto sequence = nested ? nested->GetSequence() : Ref<ISequence>();
    return sequence && sequence->GetFlavor() == inFlavor;
}

zummediatypes::FrameRate VideoClipUtils::GetFrameRate(const Ref<IVideoClip>& inVideoClip)
{
    return inVideoClip->GetFrameRate();
}

zummediatypes::FrameRate AudioClipUtils::GetContentFrameRate(const Ref<IAudioClip>& inAudioClip)
{
    return inAudioClip->GetContentFrameRate();
}

} // namespace BE
