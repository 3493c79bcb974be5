#include "Platform/Project/ProjectUtils.h"

namespace BE {

namespace {

Ref<IChildClip> ChildClipOf(const Ref<ITrackItem>& inTrackItem)
{
    Ref<IClipTrackItem> clipItem(inTrackItem);
    return clipItem ? clipItem->GetChildClip() : Ref<IChildClip>();
}

} // namespace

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

zummediatypes::FrameRate VideoClipUtils::GetFrameRate(const Ref<IVideoClip>& inVideoClip)
{
    return inVideoClip->GetFrameRate();
}

} // namespace BE
