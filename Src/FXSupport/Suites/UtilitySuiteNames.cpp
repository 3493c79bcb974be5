// The utility suite's names and metadata: clip and file names, logging fields, properties, codec and frame
// size as texts, and what a plug-in tells the host about its instance.

#include "Platform/Core/Localizer.h"
#include "Platform/Core/Messaging.h"
#include "Platform/PluginSupport/SDKString.h"
#include "Platform/PluginSupport/SourceLibrary.h"
#include "Platform/Project/ClipDetails.h"
#include "Platform/Project/FilterMessages.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/UtilitySuite.h"
#include "Src/FXSupport/Suites/UtilitySuiteLookups.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <boost/nowide/utf/convert.hpp>

#include <array>
#include <string>

namespace ML {

using namespace UtilitySuite;
using zumcore::utility::WideString;

namespace {

using Effect = FXEffectReference;
using MasterClipRef = Ref<BE::IMasterClip>;

// Links the path of application-made media to the Localizer key of the name to show. Both views
// point at string literals, so they stay valid for the whole run.
struct SyntheticName
{
    std::u16string_view mPath;
    std::string_view mKey;
};

// Media the application makes carries the decimal text of its four-character code as its path; shown by name.
constexpr std::array<SyntheticName, 5> kSyntheticNames{{
    {u"1111577171", "$$$/Pellmark/MediaLayer/Vantrel/BarsAndToneFilenameKey=Bars and Tone#{comment}Display this in "
                    "the Metadata effect, when Metadata is File name, for Bars and Tone clips"},
    {u"1112293707", "$$$/Pellmark/MediaLayer/Vantrel/AdjustmentLayerOrBlackVideoFilenameKey=Adjustment Layer / Black "
                    "Video#{comment}Display this in the Metadata effect, when Metadata is File name, for Adjustment "
                    "Layer or Black Video clips"},
    {u"1129270354", "$$$/Pellmark/MediaLayer/Vantrel/ColorMatteFilenameKey=Color Matte#{comment}Display this in the "
                    "Metadata effect, when Metadata is File name, for Color Matte clips"},
    {u"1279607108", "$$$/Pellmark/MediaLayer/Vantrel/UniversalCountingLeaderFilenameKey=Universal Counting "
                    "Leader#{comment}Display this in the Metadata effect, when Metadata is File name, for Universal "
                    "Counting Leader clips"},
    {u"1414680150", "$$$/Pellmark/MediaLayer/Vantrel/TransparentVideoFilenameKey=Transparent Video#{comment}Display "
                    "this in the Metadata effect, when Metadata is File name, for Transparent Video clips"},
}};

// Used by FileNameReader when a clip is offline and its path gives no file part.
constexpr std::string_view kOfflineFileKey =
    "$$$/Pellmark/MediaLayer/Vantrel/OfflineFileFilenameKey=Offline File#{comment}Display this in the Metadata "
    "effect for offline file clips if no filename is found";
// The spaces around the sign belong to the text, since ResolutionReader adds none of its own.
constexpr std::string_view kResolutionDelimiterKey =
    "$$$/Pellmark/MediaLayer/Vantrel/VideoResolutionSizeDelimiter= x #{comment}This is the multiplication symbol "
    "used between dimensions in a 'width x height' string";
constexpr std::string_view kGoodKey =
    "$$$/Pellmark/MediaLayer/Vantrel/FXSupport/GoodMetadata=Good#{comment}Shown when a clip is marked good";
constexpr std::string_view kNotGoodKey =
    "$$$/Pellmark/MediaLayer/Vantrel/FXSupport/NotGoodMetadata=Not Good#{comment}Shown when a clip is not marked good";

// These are named objects because PropertyText takes the address of its key as a template
// argument, which a string literal could not supply.
constexpr std::string_view kCommentProperty = "Column.PropertyText.Comment";
constexpr std::string_view kClientProperty = "Column.PropertyText.Client";
// Read with FindFlag as a true or false value, unlike the two text properties above.
constexpr std::string_view kGoodProperty = "Column.PropertyBool.Good";

// Code-unit bounds of the characters a four-character code may show.
constexpr uint8_t kFirstPrintable = 0x20;
// Bytes above this become question marks in CodecText, those below the first bound spaces.
constexpr uint8_t kLastPrintable = 0x7F;

// The Localizer returns a standard string, so the characters are copied over into the project's
// own string type.
WideString Localized(std::string_view inKey)
{
    const std::u16string text = zumcore::config::Localizer::Get(inKey);
    return WideString(text.begin(), text.end());
}

// Malformed input does not fail: the conversion puts a replacement character where a sequence
// cannot be read.
WideString FromUTF8(std::string_view inText)
{
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return WideString(wide.begin(), wide.end());
}

// The one way by which texts leave this code. An empty text is allocated like any other and
// returns KX_Err_NONE; a failed allocation is the one error it reports.
KX_Err ReturnText(const WideString& inText, TlSDKString* outText)
{
    const std::u16string_view view(inText.data(), inText.size());
    return SDKString::Allocate(zumcore::utility::ImmutableString(view), outText) ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
}

// The whole name must equal an entry, so a file whose name merely contains such a number is left
// alone. A name without a match stays as it is.
void ReplaceSyntheticName(WideString& ioName)
{
    for (const SyntheticName& entry : kSyntheticNames)
        if (std::u16string_view(ioName.data(), ioName.size()) == entry.mPath)
        {
            ioName = Localized(entry.mKey);
            return;
        }
}

// Works on the stored path and puts in no readable names; callers that want those run
// ReplaceSyntheticName on the result.
WideString FilePart(const MasterClipRef& inMasterClip)
{
    return VSB::PathUtils::GetFullFilePart(BE::MasterClipUtils::GetMediaFilePath(inMasterClip));
}

/// The master clip of the effect's own clip; a missing clip item or child clip throws.
MasterClipRef OwnMasterClip(const Effect& inEffect)
{
    if (auto masterClip = inEffect.GetMasterClip())
        return masterClip;
    return Present(Present(inEffect.GetClipTrackItem())->GetChildClip())->GetMasterClip();
}

// Spells the code from its highest byte down, so 0x61766331 gives "avc1". The result has four
// characters whatever the input; a zero byte shows as a space.
WideString CodecText(uint32_t inCode)
{
    std::string text;
    // The counter must be signed, because it ends the loop by falling to -8.
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto byte = static_cast<uint8_t>(inCode >> shift);
        // A lone byte above 0x7F is not valid UTF-8, so it is replaced before FromUTF8 reads the
        // text.
        text += byte < kFirstPrintable ? ' ' : byte > kLastPrintable ? '?' : static_cast<char>(byte);
    }
    return FromUTF8(text);
}

/// A reader of one master clip's text.
using Reader = WideString (*)(const MasterClipRef&);

// The field is a template argument, so each use makes a plain function that fits Reader without
// carrying any state. A clip without logging info gives an empty text.
template <WideString BE::ClipLoggingInfo::*Field>
WideString LoggingField(const MasterClipRef& inMasterClip)
{
    const BE::MasterClipDetails details = BE::GetMasterClipDetails(inMasterClip);
    return details.mLoggingInfo ? (*details.mLoggingInfo).*Field : WideString();
}

// Gives an empty text both when the clip has no properties and when it lacks this one.
template <const std::string_view* Key>
WideString PropertyText(const MasterClipRef& inMasterClip)
{
    const BE::MasterClipDetails details = BE::GetMasterClipDetails(inMasterClip);
    std::string text;
    if (details.mProperties && details.mProperties->FindText(*Key, text))
        return FromUTF8(text);
    return {};
}

// Keeps three states apart: no properties at all gives an empty text, properties without the flag
// a dash, and a flag that is set either way one of the two localized words.
WideString GoodText(const MasterClipRef& inMasterClip)
{
    const BE::MasterClipDetails details = BE::GetMasterClipDetails(inMasterClip);
    if (!details.mProperties)
        return {};
    bool good = false;
    if (!details.mProperties->FindFlag(kGoodProperty, good))
        return u"-";
    return Localized(good ? kGoodKey : kNotGoodKey);
}

WideString CodecReader(const MasterClipRef& inMasterClip)
{
    auto media = BE::MasterClipUtils::GetMedia(inMasterClip, 0);
    // A clip without a video stream, such as one with sound alone, has no codec text.
    if (!media || !media->GetMediaStream(BE::kMediaType_Video))
        return {};
    const BE::MediaInfo info = media->GetInfo();
    // A codec name wins when there is one; the four-character code is the fallback.
    return info.mCodecName.empty() ? CodecText(info.mCodecFourCC) : info.mCodecName;
}

WideString ResolutionReader(const MasterClipRef& inMasterClip)
{
    Ref<BE::IVideoClip> video(inMasterClip->GetClip(BE::kMediaType_Video));
    if (!video)
        return {};
    // Bounds 1920 wide and 1080 high give "1920 x 1080" when the delimiter is the text in its key.
    const auto bounds = video->GetFrameBounds();
    WideString text = zumcore::utility::WidenAscii(std::to_string(bounds.Width()));
    text += Localized(kResolutionDelimiterKey);
    text += zumcore::utility::WidenAscii(std::to_string(bounds.Height()));
    return text;
}

WideString NameReader(const MasterClipRef& inMasterClip)
{
    return inMasterClip->GetName();
}

// A file part found in the path wins even when the media is offline. The offline text comes in
// just when there is no name to show, and a nameless clip that is not offline gives an empty text.
WideString FileNameReader(const MasterClipRef& inMasterClip)
{
    WideString name = FilePart(inMasterClip);
    if (!name.empty())
    {
        ReplaceSyntheticName(name);
        return name;
    }
    auto media = BE::MasterClipUtils::GetMedia(inMasterClip, 0);
    if (media && BE::MediaUtils::GetMediaState(media, 0) == BE::kMediaState_Offline)
        return Localized(kOfflineFileKey);
    return name;
}

/// Slots 25 to 37 and 51 to 53: a text of the master clip under the time on a track; empty without one.
template <size_t N>
KX_Err MasterClipText(const char (&inName)[N], KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime,
                      TlSDKString* outText, Reader inReader)
{
    // The function's name is taken as a character array and handed on to HostCall in that form.
    return HostCall(inName, inEffectRef, Required(outText), [&](Effect& effect) {
        auto masterClip = FindMasterClip(effect, inTrackID, TickTime(inTime));
        // A reader is not called without a master clip, so readers can use their argument without
        // testing it. That case is answered with an empty text and no error.
        return ReturnText(masterClip ? inReader(masterClip) : WideString(), outText);
    });
}

/// The name of an item's clip: its master clip's, or its own in the sequence.
WideString ItemClipName(const Ref<BE::IClipTrackItem>& inItem, bool inMasterClipName)
{
    // A missing child clip throws here, before the flag is looked at, so both kinds of name need
    // one.
    auto child = Present(inItem->GetChildClip());
    return inMasterClipName ? child->GetMasterClip()->GetName() : BE::ChildClipUtils::GetName(child);
}

WideString OwnClipName(const Effect& inEffect, bool inMasterClipName)
{
    // There is no sequence clip in this case, so the flag is not consulted.
    if (auto masterClip = inEffect.GetMasterClip())
        return masterClip->GetName();
    return ItemClipName(Present(inEffect.GetClipTrackItem()), inMasterClipName);
}

/// The module of the effect's type, which must be there.
Ref<FXVideoFilterModule> EffectModule(const Effect& inEffect)
{
    return Present(Ref<FXVideoFilterModule>(FindFXModuleByIndex(inEffect.GetModuleID())));
}

/// The older track functions ask at the effect's current time on the sequence; an effect without a track item
/// has none.
TickTime OlderFormTime(const Effect& inEffect)
{
    // For an item that starts at 10 s and a current time of 2 s, this is 12 s on the sequence.
    return inEffect.GetCurrentTime() + Present(inEffect.GetTrackItem())->GetStart();
}

} // namespace

KX_Err FXKOTA_GetClipName2(KX_ProgressInfo inEffectRef, uint8_t inMasterClipName, TlSDKString* outName)
{
    return HostCall("ML::FXKOTA_GetClipName2", inEffectRef, Required(outName),
                    [&](Effect& effect) { return ReturnText(OwnClipName(effect, inMasterClipName != 0), outName); });
}

KX_Err FXKOTA_GetClipName(KX_ProgressInfo inEffectRef, TlSDKString* outName)
{
    return FXKOTA_GetClipName2(inEffectRef, 1, outName);
}

KX_Err FXKOTA_EffectWantsCheckedOutFramesToMatchRenderPixelFormat(KX_ProgressInfo inEffectRef)
{
    // The mark goes on the module, which is found by the effect's module ID, so other effects with
    // the same ID share it.
    return HostCall("ML::FXKOTA_EffectWantsCheckedOutFramesToMatchRenderPixelFormat", inEffectRef,
                    [&](Effect& effect) { EffectModule(effect)->SetMatchRenderPixelFormat(true); });
}

KX_Err FXKOTA_EffectDependsOnClipName(KX_ProgressInfo inEffectRef, void* inReserved)
{
    return FXKOTA_EffectDependsOnClipName2(inEffectRef, inReserved, 0);
}

KX_Err FXKOTA_EffectDependsOnClipName2(KX_ProgressInfo inEffectRef, void*, int32_t inDependency)
{
    return HostCall("ML::FXKOTA_EffectDependsOnClipName2", inEffectRef, [&](Effect& effect) {
        EffectModule(effect)->AddClipNameDependency(static_cast<uint32_t>(inDependency));
    });
}

KX_Err FXKOTA_SetEffectInstanceName(KX_ProgressInfo inEffectRef, TlSDKString* inName)
{
    return HostCall("ML::FXKOTA_SetEffectInstanceName", inEffectRef, Required(inName), [&](Effect& effect) -> KX_Err {
        // Checked before the string is touched: on KX_Err_BAD_ARGUMENT inName has not been
        // deallocated and still belongs to the caller.
        const Ref<FXVideoFilter> instance = FindEffectInstance(effect);
        if (!instance)
            return KX_Err_BAD_ARGUMENT;
        zumcore::utility::ImmutableString text;
        // Finding the string also frees it, and text keeps the content. A handle that is not found
        // or an empty name ends here without an error and without a message.
        if (!SDKString::FindAndDeallocate(inName, text) || text.View().empty())
            return KX_Err_NONE;
        // The plug-in's name arrives as UTF-8, so it is converted before it goes into the message.
        const BE::FilterSetEffectInstanceNameMessage message(Ref<BE::IVideoFilter>(instance), FromUTF8(text.View()));
        // The change itself is left to the UI thread, so KX_Err_NONE below says that the message
        // was posted, not that the name has changed.
        zumcore::messaging::PostMessageToUIThread(std::string(instance->GetStationName().View()), message, false);
        return KX_Err_NONE;
    });
}

KX_Err FXKOTA_GetFileName(KX_ProgressInfo inEffectRef, TlSDKString* outName)
{
    // Application-made media shows its number here, as ReplaceSyntheticName is not run.
    return HostCall("ML::FXKOTA_GetFileName", inEffectRef, Required(outName),
                    [&](Effect& effect) { return ReturnText(FilePart(OwnMasterClip(effect)), outName); });
}

KX_Err FXKOTA_GetSourceTrackClipName(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inMasterClipName,
                                     TlSDKString* outName)
{
    // This call is wrapped in HostCall just to work out the time; the newer function then looks
    // the effect up again for itself.
    return HostCall("ML::FXKOTA_GetSourceTrackClipName", inEffectRef, Required(outName), [&](Effect& effect) {
        return FXKOTA_GetSourceTrackClipName2(inEffectRef, inLayerParam, inMasterClipName, outName,
                                              OlderFormTime(effect).GetTicks());
    });
}

KX_Err FXKOTA_GetSourceTrackFileName(KX_ProgressInfo inEffectRef, int32_t inLayerParam, TlSDKString* outName)
{
    return HostCall("ML::FXKOTA_GetSourceTrackFileName", inEffectRef, Required(outName), [&](Effect& effect) {
        return FXKOTA_GetSourceTrackFileName2(inEffectRef, inLayerParam, outName, OlderFormTime(effect).GetTicks());
    });
}

KX_Err FXKOTA_GetSourceTrackClipName2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, uint8_t inMasterClipName,
                                      TlSDKString* outName, int64_t inTime)
{
    return HostCall("ML::FXKOTA_GetSourceTrackClipName2", inEffectRef, Required(outName), [&](Effect& effect) {
        const TickTime time(inTime);
        auto track = GetSourceTrack(effect, inLayerParam, time);
        // No track, as for layer index 0, means the effect's own clip. A track with a gap at that
        // time is a different case and gives an empty text below.
        if (!track)
            return ReturnText(OwnClipName(effect, inMasterClipName != 0), outName);
        auto item = track->GetTrackItem(BE::kTrackItemLookup_Clips, time);
        if (!item)
            return ReturnText({}, outName);
        // The item is taken straight from the track, so a multicam clip gives its own name and not
        // that of the angle that shows.
        return ReturnText(ItemClipName(Present(Ref<BE::IClipTrackItem>(item)), inMasterClipName != 0), outName);
    });
}

KX_Err FXKOTA_GetSourceTrackFileName2(KX_ProgressInfo inEffectRef, int32_t inLayerParam, TlSDKString* outName,
                                      int64_t inTime)
{
    return HostCall("ML::FXKOTA_GetSourceTrackFileName2", inEffectRef, Required(outName), [&](Effect& effect) {
        const TickTime time(inTime);
        // Starting value for an effect on a master clip; a track named by the layer parameter
        // overrides it.
        auto masterClip = effect.GetMasterClip();
        if (auto track = GetSourceTrack(effect, inLayerParam, time))
        {
            auto item = track->GetTrackItem(BE::kTrackItemLookup_Clips, time);
            // A gap or an item that is not a clip has no file. The type is checked before the item
            // is treated as a clip item below.
            if (!item || item->GetType() != BE::kTrackItemType_Clip)
                return ReturnText({}, outName);
            masterClip = Present(Present(Ref<BE::IClipTrackItem>(item))->GetChildClip())->GetMasterClip();
        }
        // Reached without a master clip when no track was named, or when the track's clip has
        // none; the effect's own clip then answers.
        if (!masterClip)
            masterClip = OwnMasterClip(effect);
        WideString name = FilePart(masterClip);
        // Has to follow FilePart, since the table is matched against the whole name. Unlike
        // FileNameReader, this function has no text for offline media.
        ReplaceSyntheticName(name);
        return ReturnText(name, outName);
    });
}

// Makes one suite function from its name and a reader, and joins the name to "ML::" as a literal
// for HostCall. A reader with a comma in its template arguments would be split into two macro
// arguments.
#define VANTREL_MASTER_CLIP_TEXT(Function, ReaderFunction)                                                             \
    KX_Err Function(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText)              \
    {                                                                                                                  \
        return MasterClipText("ML::" #Function, inEffectRef, inTrackID, inTime, outText, ReaderFunction);              \
    }

// Each line must name a function declared in UtilitySuite.h with this same parameter list;
// otherwise it defines a new function and leaves the declared one without a body.
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetCommentString, &PropertyText<&kCommentProperty>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetClientMetadataString, &PropertyText<&kClientProperty>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetLogNoteString, &LoggingField<&BE::ClipLoggingInfo::mLogNote>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetCameraRollString, &LoggingField<&BE::ClipLoggingInfo::mCameraRoll>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetDailyRollString, &LoggingField<&BE::ClipLoggingInfo::mDailyRoll>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetDescriptionString, &LoggingField<&BE::ClipLoggingInfo::mDescription>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetLabRollString, &LoggingField<&BE::ClipLoggingInfo::mLabRoll>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetSceneString, &LoggingField<&BE::ClipLoggingInfo::mScene>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetShotString, &LoggingField<&BE::ClipLoggingInfo::mShot>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetTapeNameString, &LoggingField<&BE::ClipLoggingInfo::mTapeName>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetSoundRollString, &LoggingField<&BE::ClipLoggingInfo::mSoundRoll>)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetVideoCodecString, &CodecReader)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetGoodMetadataString, &GoodText)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetVideoResolutionString, &ResolutionReader)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetMasterClipName, &NameReader)
VANTREL_MASTER_CLIP_TEXT(FXKOTA_GetFileNameByTrackID, &FileNameReader)

#undef VANTREL_MASTER_CLIP_TEXT

KX_Err FXKOTA_GetTrackItemName(KX_ProgressInfo inEffectRef, int32_t inTrackID, int64_t inTime, TlSDKString* outText)
{
    return HostCall("ML::FXKOTA_GetTrackItemName", inEffectRef, Required(outText), [&](Effect& effect) {
        // Resolves multicam clips to the angle that shows, unlike FXKOTA_GetSourceTrackClipName2,
        // so the two can give different names for the same place.
        auto item = FindItem(effect, inTrackID, TickTime(inTime), false);
        // The false asks for the clip's name in the sequence and not its master clip's. With no
        // item at the time the text is empty and the call still succeeds.
        return ReturnText(item ? ItemClipName(item, false) : WideString(), outText);
    });
}

} // namespace ML
