#include "Src/FXSupport/Suites/SourceSettingsSuite.h"

#include "Platform/Base/Errors.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/Media.h"
#include "Platform/Project/Project.h"
#include "Platform/Project/SourceSettings.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/ModuleWideCall.h"

#include <algorithm>
#include <cstring>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

constexpr const char* kCommandFunction = "ML::FXKOTA_PerformSourceSettingsCommand";

/// Reports a command that cannot reach an importer; the plug-in is answered with a code.
void ReportMissing(const char* inMessage)
{
    zumcore::debug::DoSimpleAssert(inMessage, kCommandFunction, __FILE__, __LINE__);
}

/// For a merged clip, the master clip of the first clip on video track 0 of its sequence, which the merge was
/// made from; any other master clip, or a merged clip without such a clip, unchanged.
InterfaceRef<BE::IMasterClip> MergedFromClip(const InterfaceRef<BE::IMasterClip>& inMasterClip)
{
    if (!BE::IsMergedClip(inMasterClip))
        return inMasterClip;
    const InterfaceRef<BE::ISequence> sequence = BE::MasterClipUtils::GetSequence(inMasterClip);
    const InterfaceRef<BE::ITrackGroup> group =
        sequence ? sequence->GetTrackGroup(BE::kMediaType_Video) : InterfaceRef<BE::ITrackGroup>();
    if (!group || group->GetTrackCount() == 0)
        return inMasterClip;
    const InterfaceRef<BE::ITrack> track = group->GetTrack(0);
    if (!InterfaceRef<BE::IClipTrack>(track))
        return inMasterClip;
    for (size_t index = 0, count = track->GetTrackItemCount(); index < count; ++index)
    {
        const InterfaceRef<BE::ITrackItem> item = track->GetTrackItem(index);
        if (!item || item->GetType() != BE::kTrackItemType_Clip)
            continue;
        // A clip item that is not a clip track item is a broken project: the arrow throws.
        const InterfaceRef<BE::IChildClip> child = InterfaceRef<BE::IClipTrackItem>(item)->GetChildClip();
        if (child)
            return child->GetMasterClip();
    }
    return inMasterClip;
}

/// The clip under the effect: of its track item, or the video clip of its master clip.
InterfaceRef<BE::IClip> ClipUnder(const FXEffectReference& inEffect)
{
    const InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip();
    if (!masterClip)
    {
        const InterfaceRef<BE::IClipTrackItem> item = inEffect.GetClipTrackItem();
        if (!item)
            return {};
        // A clip item without its child clip is a broken project: the arrow throws.
        return item->GetChildClip()->GetClip();
    }
    return InterfaceRef<BE::IClip>(GetVideoClip(MergedFromClip(masterClip)));
}

KX_Err FXKOTA_PerformSourceSettingsCommand(KX_ProgressInfo inEffectRef, void* ioBlock, uint32_t inSize)
{
    return HostCall("ML::FXKOTA_PerformSourceSettingsCommand", inEffectRef, RequiredArgs(ioBlock || inSize == 0),
                    [&](FXEffectReference& inEffect) -> KX_Err {
                        const InterfaceRef<BE::IClip> clip = ClipUnder(inEffect);
                        if (!clip)
                        {
                            ReportMissing("Attempt to call source settings, we don't have a valid clip reference");
                            return KX_Err_BAD_ARGUMENT;
                        }
                        const InterfaceRef<BE::IContent> content = clip->GetContent();
                        const InterfaceRef<BE::IMediaContent> mediaContent =
                            content && content->GetContentKind() == BE::kContentKind_Media
                                ? InterfaceRef<BE::IMediaContent>(content)
                                : InterfaceRef<BE::IMediaContent>();
                        if (!mediaContent)
                        {
                            ReportMissing("Attempt to call source settings, we don't have a valid media reference");
                            return KX_Err_BAD_ARGUMENT;
                        }
                        const InterfaceRef<BE::IMedia> media = mediaContent->GetMedia();
                        if (!media)
                            return KX_Err_NONE;
                        InterfaceRef<BE::IMediaSourceSettings> importer(media->GetMediaInfo());
                        if (!importer)
                        {
                            ReportMissing("Attempt to call source settings on an invalid media source (probably a "
                                          "missing importer instance)");
                            return KX_Err_BAD_ARGUMENT;
                        }
                        MF::BinaryData data(ioBlock, inSize);
                        importer->PerformSourceSettingsCommand(data);
                        // The block keeps its size: a longer answer is cut, a shorter one leaves the tail alone.
                        const size_t count = std::min<size_t>(inSize, data.GetSize());
                        if (count > 0)
                            std::memcpy(ioBlock, data.GetData(), count);
                        return KX_Err_NONE;
                    });
}

KX_Err FXKOTA_SetIsSourceSettingsEffect(KX_ProgressInfo inEffectRef, KX_Boolean inIsSourceSettings)
{
    return ModuleWideHostCall("ML::FXKOTA_SetIsSourceSettingsEffect", inEffectRef,
                              [&](const InterfaceRef<FXVideoFilterModule>& inModule) {
                                  if (inModule)
                                      inModule->SetIsSourceSettingsEffect(inIsSourceSettings != 0);
                              });
}

} // namespace

const KX_SourceSettingsSuite2 kSourceSettingsSuite1 = {&FXKOTA_PerformSourceSettingsCommand, nullptr};
const KX_SourceSettingsSuite2 kSourceSettingsSuite2 = {&FXKOTA_PerformSourceSettingsCommand,
                                                       &FXKOTA_SetIsSourceSettingsEffect};

} // namespace ML
