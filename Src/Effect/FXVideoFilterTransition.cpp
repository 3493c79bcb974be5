// The effect instance as a transition between two clips: rendering a transition frame through the filter's own
// render, the dialog with a preview of a clip, the start and end parameters that follow the transition, and
// the settings of the legacy transitions that three effects replace.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/ClassFactory.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ColorParameter.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/FilterRenderParameters.h"
#include "Platform/Project/TransitionTrackItem.h"
#include "Platform/VideoRenderer/RenderFrame.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Legacy/TransitionInstance.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::UnknownBase;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

namespace {

constexpr const char* kUpdateParamSite = "FXVideoFilter::UpdateParamAndNotify";

/// The point a transition of an effect reports for each of its legacy points.
constexpr zumcore::geom::PointT<float> kCentre{0.5f, 0.5f};

/// A direction-map entry that stands for a direction the effect does not offer.
constexpr uint8_t kDirectionUnavailable = 15;
/// Direction-map entries are the direction parameter's value plus one.
constexpr int32_t kDirectionEntryOffset = 1;

/// Alpha of a colour written from a legacy transition, which has none.
constexpr float kOpaqueAlpha = 255.0f;

/// How a point keyframe written from a legacy transition moves in space: the kind and flags of a path without
/// tangents of its own.
constexpr uint32_t kSettingsSpatialKind = 5;
constexpr uint32_t kSettingsSpatialFlags = 4;

/// The dialog's preview: its size and the render-frame settings the renderer knows it by.
constexpr int32_t kPreviewMode = 4;
constexpr int32_t kPreviewSubMode = 0;
constexpr int32_t kPreviewOption = 6;
constexpr zumcore::geom::RectT<int32_t> kPreviewRect{0, 0, 320, 240};
constexpr int32_t kPreviewRenderOption = 1000;

/// The effects that replace legacy transitions whose settings stay on the transition track item.
bool ReplacesLegacyTransition(const zumcore::utility::ImmutableString& inMatchName)
{
    // Built on the first call and kept for later ones. Match names outside this set make
    // WriteTransitionSettings and ReadTransitionSettings return without touching anything.
    static const std::set<zumcore::utility::ImmutableString> sEffects{
        zumcore::utility::ImmutableString("FX.ORVN Inset"), zumcore::utility::ImmutableString("FX.ORVN Center Split"),
        zumcore::utility::ImmutableString("FX.ORVN Split")};
    return sEffects.contains(inMatchName);
}

/// A parameter's role and the value type the role requires of it; a parameter of another type has none.
BE::TransitionParamRole RoleOf(const InterfaceRef<BE::IComponentParam>& inParam)
{
    // A parameter that does not offer the private interface has no role and is passed over by the
    // callers' switches.
    const InterfaceRef<BE::IComponentParamPrivate> role(inParam);
    if (!role)
        return BE::kTransitionParamRole_None;
    const BE::TransitionParamRole found = role->GetTransitionRole();
    // Every case that goes on to the check below assigns this, because the default case returns at
    // once. A new role needs a case here as well as in the two settings functions.
    MF::ParamValueType required{};
    switch (found)
    {
    case BE::kTransitionParamRole_FirstPoint:
    case BE::kTransitionParamRole_SecondPoint:
    case BE::kTransitionParamRole_ThirdPoint: required = MF::kParamValueType_Point; break;
    case BE::kTransitionParamRole_Width: required = MF::kParamValueType_Double; break;
    case BE::kTransitionParamRole_Color: required = MF::kParamValueType_UInt64; break;
    case BE::kTransitionParamRole_Flag: required = MF::kParamValueType_Bool; break;
    case BE::kTransitionParamRole_Direction:
    case BE::kTransitionParamRole_DirectionMap: required = MF::kParamValueType_Int32; break;
    default: return BE::kTransitionParamRole_None;
    }
    // The callers choose the type they read or write by the role alone, so this check is what
    // keeps a keyframe of one type off a parameter of another. A width role on a Bool parameter,
    // for example, is reported as no role.
    return inParam->GetValueType() == required ? found : BE::kTransitionParamRole_None;
}

// T must match the parameter's value type; the settings code makes sure of that by asking RoleOf
// first. Values that keyframes give at later times are not looked at.
template <class T>
T ValueAtZero(const InterfaceRef<BE::IComponentParam>& inParam)
{
    MF::Keyframe<T> keyframe;
    inParam->GetValue(TickTime(), 0, keyframe);
    return keyframe.GetValue();
}

/// The direction map of the first parameter that holds one: eight entries, lowest nibble first; empty
/// without such a parameter.
std::vector<uint8_t> DirectionMapOf(const BE::ComponentParamVector& inParams)
{
    // The position in the map is the number of a direction bit and the entry there is the
    // parameter value plus one. A map value of 0x21 therefore starts with entries 1 and 2: bit 0
    // stands for value 0 and bit 1 for value 1.
    for (const InterfaceRef<BE::IComponentParam>& param : inParams)
        if (param && RoleOf(param) == BE::kTransitionParamRole_DirectionMap)
            return UnpackNibbles(static_cast<uint32_t>(ValueAtZero<int32_t>(param)));
    return {};
}

/// The direction value of the lowest direction bit set in inMask; none when that direction is unavailable.
std::optional<int32_t> DirectionValueOf(uint8_t inMask, const std::vector<uint8_t>& inMap)
{
    // With entries 1, 2, 3 and the mask 0x06, bit 0 is skipped and bit 1 is the first one set; its
    // entry 2 gives the value 1. Bit 2 is set too but is not reached. The limit of 8 matches the
    // width of the mask.
    for (size_t bit = 0; bit < inMap.size() && bit < 8; ++bit)
    {
        if ((inMask & (1u << bit)) == 0)
            continue;
        // The search ends here and does not go on to a higher bit, so a legacy direction the
        // effect lacks is not swapped for another one.
        if (inMap[bit] == kDirectionUnavailable)
            return std::nullopt;
        return int32_t(inMap[bit]) - kDirectionEntryOffset;
    }
    // Reached when no bit of the mask falls within the map, including a mask of zero or an empty
    // map.
    return std::nullopt;
}

/// The direction masks that the direction value stands for: one single-bit byte per map entry that names it.
std::vector<uint8_t> DirectionMasksOf(int32_t inValue, const std::vector<uint8_t>& inMap)
{
    // The way back from DirectionValueOf can be ambiguous, since several entries may name the same
    // value. If the map starts 1, 2, 1 and the rest is unavailable, value 0 gives the masks 0x01
    // and 0x04. A value that no entry names gives an empty list.
    std::vector<uint8_t> masks;
    // Both sides are cut to one byte before they are compared, so an entry of 0, which is -1 after
    // the offset, matches a parameter value of -1: both become 255.
    for (size_t bit = 0; bit < inMap.size() && bit < 8; ++bit)
        if (uint8_t(int32_t(inMap[bit]) - kDirectionEntryOffset) == uint8_t(inValue))
            masks.push_back(uint8_t(1u << bit));
    return masks;
}

// Builds the edit without running it; the caller has to collect and execute the action. The
// keyframe passed in is moved to time zero, whatever time it had.
template <class T>
InterfaceRef<BE::IAction> SetAtZero(const InterfaceRef<BE::IComponentParam>& inParam, MF::Keyframe<T>& ioKeyframe)
{
    ioKeyframe.SetTime(0);
    InterfaceRef<BE::IComponentParamEditor> editor(inParam);
    return editor->CreateSetKeyframeAction(ioKeyframe, false);
}

MF::PointValue Widened(const zumcore::geom::PointT<float>& inPoint)
{
    return MF::PointValue{double(inPoint.x), double(inPoint.y)};
}

/// Runs the collected edits without undo on inExecutor, unless there are none.
void ExecuteIfAny(const InterfaceRef<BE::ICompoundAction>& inActions, const InterfaceRef<BE::IExecutor>& inExecutor)
{
    // Leaves the executor alone when nothing was collected, so a transition without matching
    // parameters causes no edit in the project.
    if (inActions->IsEmpty())
        return;
    BE::ExecuteActionWithoutUndo(inExecutor, InterfaceRef<BE::IAction>(inActions), false);
}

/// The media time of the clip at d after the transition starts, for the dialog's preview.
TickTime PreviewTime(const BE::IClip& inClip, const TickTime& inIntoTransition, const zummediatypes::FrameRate& inRate)
{
    // The distance into the transition is stretched by the clip's speed: 100 ticks at speed 2
    // cover 200 ticks of media. With an in point at 1000, a forward clip is previewed at 1200.
    const auto scaled =
        TickTime(zumcore::utility::FloatToInt<int64_t>(double(inIntoTransition.GetTicks()) * inClip.GetSpeed()));
    // A reversed clip is counted down from one frame before its out point, so a later moment in
    // the transition gives an earlier time.
    TickTime time = inClip.IsReversed() ? TickTime(inClip.GetOutPoint(false).AddFrames(-1, inRate).GetTicks() -
                                                   inClip.GetInPoint().GetTicks() - scaled.GetTicks())
                                        : TickTime(inClip.GetInPoint().GetTicks() + scaled.GetTicks());
    // The subtraction for a reversed clip can pass below zero; the preview then shows time zero.
    return time.GetTicks() < 0 ? TickTime() : time;
}

/// The preview of the clip of the outgoing item, or of the incoming one; empty when neither plays a clip.
FrameRef RenderPreview(const InterfaceRef<BE::ITrackItem>& inOutgoing, const InterfaceRef<BE::ITrackItem>& inIncoming,
                       const TickTime& inIntoTransition)
{
    // The conversion leaves the reference empty for an item that is not a clip item, which is how
    // the incoming item gets its turn. The outgoing clip wins when both items play one.
    InterfaceRef<BE::IClipTrackItem> item{InterfaceRef<BE::ITrackItem>(inOutgoing)};
    if (!item)
        item = InterfaceRef<BE::IClipTrackItem>{InterfaceRef<BE::ITrackItem>(inIncoming)};
    if (!item)
        return {};
    const InterfaceRef<BE::IChildClip> child = item->GetChildClip();
    const InterfaceRef<BE::IClip> clip = child->GetClip();
    const InterfaceRef<BE::IVideoClip> videoClip(clip);
    const zummediatypes::FrameRate rate = videoClip->GetFrameRate();

    InterfaceRef<IRenderFrame> request(zumcore::classref::CreateClassInstanceRef(kRenderFrameClassID));
    // Mode, option and output rectangle belong to the request and have to be set before Render
    // reads them.
    request->SetMode(kPreviewMode);
    request->SetSubMode(kPreviewSubMode);
    request->SetOption(kPreviewOption);
    request->SetOutputRect(kPreviewRect, zummediatypes::kPixelAspectRatio_Square);
    FrameRef preview;
    int32_t status = 0;
    // The time is in the clip's media, so it goes together with the clip's own frame rate and not
    // the sequence's.
    const int32_t result = request->Render(PreviewTime(*clip, inIntoTransition, rate), rate,
                                           InterfaceRef<UnknownBase>(InterfaceRef<BE::IVideoSegments>(clip)),
                                           {zummediatypes::kPixelFormat_BGRA_4444_32f}, true, kPreviewRenderOption, {},
                                           preview, &status, false, zummediatypes::kPixelFormat_Invalid,
                                           zummediatypes::color::ColorSpace{}, zumcore::utility::Guid{});
    // Any result other than a completed render counts as no preview, even if a frame came back
    // with it.
    return result == kRenderFrameResult_Rendered ? preview : FrameRef();
}

} // namespace

zumcore::utility::Guid FXVideoFilter::GetMediaType()
{
    return BE::kTransitionMediaType_Video;
}

InterfaceRef<BE::ITransition> FXVideoFilter::CloneTransition()
{
    return InterfaceRef<BE::ITransition>(InternalClone(false));
}

void FXVideoFilter::GetStartPoint(zumcore::geom::PointT<float>& outPoint)
{
    outPoint = kCentre;
}

void FXVideoFilter::GetEndPoint(zumcore::geom::PointT<float>& outPoint)
{
    outPoint = kCentre;
}

void FXVideoFilter::GetCenterPoint(zumcore::geom::PointT<float>& outPoint)
{
    outPoint = kCentre;
}

bool FXVideoFilter::PreservesFullyOpaquePixels()
{
    return mModule->PreservesFullyOpaquePixels();
}

MF::BinaryData FXVideoFilter::GetPrivateData()
{
    MF::BinaryData data;
    GetPrivateInstanceData(data);
    return data;
}

void FXVideoFilter::SetPrivateData(MF::BinaryData inData)
{
    SetPrivateInstanceData(inData);
}

// Describes the destination frame as a filter render request, lets RenderFilter draw into a frame
// of its own and copies that into the frame the caller supplied. A negative result from the render
// is handed back before anything is copied.
int32_t FXVideoFilter::RenderTransitionFrame(const BE::VideoTransitionSettings& inSettings, FrameRef inFirstSource,
                                             FrameRef inSecondSource, const FrameRef& inDestination,
                                             InterfaceRef<UnknownBase> inFirstRenderReference,
                                             InterfaceRef<UnknownBase> inSecondRenderReference, uint32_t inPosition,
                                             uint32_t inDuration, const TickTime&,
                                             const zummediatypes::FrameRate& inFrameRate, int32_t)
{
    ZUM_CONTRACT(inDestination != nullptr);
    const MF::FrameRect bounds = inDestination->GetBounds();
    FXRect source;
    {
        // The lock covers this read alone. The rectangle is copied out so that the render below
        // does not start with the lock taken here still held.
        zumcore::threads::ScopedLock lock(mInstanceMutex, "FXVideoFilter::RenderTransitionFrame");
        source = GetSourceRect();
    }

    BE::FilterRenderParameters request;
    request.SetWidth(bounds.Width());
    request.SetHeight(bounds.Height());
    request.SetFieldType(inDestination->GetFieldType());
    request.SetQuality(inSettings.mRenderQuality);
    request.SetPixelAspectRatio(inDestination->GetPixelAspectRatio());
    // The smaller of the two ratios, so the whole source fits the destination in both directions.
    // A 1920 x 1200 source and a 960 x 540 destination give 0.5 and 0.45, and the render runs at
    // 0.45. The floats are needed: integer division would give 0 for any reduction.
    request.SetRenderScale(
        std::min(float(bounds.Width()) / float(source.width), float(bounds.Height()) / float(source.height)));
    request.SetColorInfo(inSettings.mColorDescription);
    // Without a colour space in the settings, the request keeps the one it was created with.
    if (inSettings.mColorSpace)
        request.SetColorSpace(*inSettings.mColorSpace);

    // The render reads the parameters it is given, not the instance's: an empty list would render every
    // parameter at its default.
    const BE::ComponentParamVector params = CopyComponentParams();
    // The position is a frame count within the transition, so the time follows from the rate:
    // frame 12 at 24 frames per second is half a second.
    const TickTime time(int64_t(inPosition), inFrameRate);
    FrameRef output;
    const int32_t rendered = RenderFilter(time, time, inFrameRate, inPosition, inDuration, std::move(inFirstSource),
                                          std::move(inSecondSource), std::move(inSecondRenderReference),
                                          std::move(inFirstRenderReference), request, params, output);
    if (rendered < 0)
        return rendered;
    // The copy's own result is returned, so a failure to fill the destination reaches the caller
    // like a failed render does.
    return VF::VideoFrameManipulators::CopyFrame(output, inDestination,
                                                 zummediatypes::RenderQuality(inSettings.mRenderQuality));
}

bool FXVideoFilter::NeedsSetupDialog()
{
    return HasSetupDialog() && !IsClean();
}

// The preview is rendered first, then the dialog runs, and the edit it hands back is executed
// last. The upgrade lock is taken after the dialog has returned, so this function does not hold
// the project while the user decides.
int32_t FXVideoFilter::ShowTransitionSetupDialog(const TickTime& inStartTime, const TickTime& inCurrentTime,
                                                 const TickTime& inDuration,
                                                 const zummediatypes::FrameRate& inFrameRate,
                                                 InterfaceRef<BE::ITrackItem> inOutgoing,
                                                 InterfaceRef<BE::ITrackItem> inIncoming,
                                                 InterfaceRef<BE::ISequence> inSequence)
{
    // Time since the start of the transition. The preview and the dialog's first time argument
    // both use it, while the dialog also gets the unshifted current time.
    const TickTime intoTransition(inCurrentTime.GetTicks() - inStartTime.GetTicks());
    const FrameRef preview = RenderPreview(inOutgoing, inIncoming, intoTransition);
    InterfaceRef<BE::IAction> action;
    const int32_t result = ShowSetupDialog(intoTransition, inCurrentTime, preview, GetTrackItem(),
                                           inDuration.ToFrame64(inFrameRate), action);
    // A negative result or a dialog that hands back no action leaves the project as it was; the
    // result is still returned to the caller.
    if (result >= 0 && action)
    {
        BE::ScopedUpgradeLock upgrade;
        // The sequence executes the edit, so the caller has to pass one that offers the executor
        // interface whenever the dialog can produce an action.
        InterfaceRef<BE::IExecutor>(std::move(inSequence))->ExecuteAction(std::move(action), nullptr, {}, false);
    }
    return result;
}

uint32_t FXVideoFilter::GetTransitionStartParam()
{
    return mModule->GetTransitionStartParam();
}

uint32_t FXVideoFilter::GetTransitionEndParam()
{
    return mModule->GetTransitionEndParam();
}

void FXVideoFilter::SetTransitionStart(const TickTime& inTime)
{
    // Zero means the module has no such parameter, and the call then does nothing. The time is
    // stored as its tick count in a double parameter, which holds whole numbers exactly up to
    // 2^53.
    if (const uint32_t number = mModule->GetTransitionStartParam())
        UpdateParamAndNotify(number, double(inTime.GetTicks()));
}

void FXVideoFilter::SetTransitionEnd(const TickTime& inTime)
{
    if (const uint32_t number = mModule->GetTransitionEndParam())
        UpdateParamAndNotify(number, double(inTime.GetTicks()));
}

// Works in two stages. Under the instance lock it compares the value and prepares the edit; with
// that lock released it takes the upgrade lock, runs the edit and tells the plug-in. An unchanged
// value ends the call in the first stage, so there is neither an edit nor a notification.
void FXVideoFilter::UpdateParamAndNotify(uint32_t inNumber, double inValue)
{
    // Parameter numbers start at one and the vector at zero. A number of 0 would wrap round to
    // 4294967295 and be turned away by the bounds check below.
    const uint32_t index = inNumber - 1;
    InterfaceRef<BE::IComponentParam> param;
    // Declared outside the locked block, like param, because both are used again after the
    // instance lock is gone.
    MultiCompoundAction actions;
    {
        zumcore::threads::ScopedLock lock(mInstanceMutex, kUpdateParamSite);
        // A number the module registered but the project's parameters do not reach names nothing to change.
        if (index >= mComponentParams.size())
            return;
        param = mComponentParams[index];
        MF::Keyframe<double> keyframe;
        param->GetValue(TickTime(), 0, keyframe);
        // An exact comparison is enough for the callers here, which pass whole tick counts:
        // setting the same time twice gives the same double.
        if (keyframe.GetValue() == inValue)
            return;
        keyframe.SetValue(inValue);
        keyframe.SetTime(0);
        actions.AppendAction(index,
                             InterfaceRef<BE::IComponentParamEditor>(param)->CreateSetKeyframeAction(keyframe, false));
    }
    // The project lock comes before the instance lock, so the edit runs and the plug-in hears of it only
    // once the instance is free again.
    BE::ScopedUpgradeLock upgrade(kUpdateParamSite);
    const InterfaceRef<BE::ICompoundAction> combined = actions.GetCombinedCompoundAction();
    if (combined->IsEmpty())
        return;
    InterfaceRef<BE::IExecutor>(param)->ExecuteAction(InterfaceRef<BE::IAction>(combined), nullptr, {}, false);
    // Comes after the edit has been executed, with the upgrade lock still held. The index is the
    // zero-based one, not the number the module reports.
    DoUserChangedParam(TickTime(), index, &actions);
}

// Carries the legacy settings into the parameters: the role of a parameter selects the setting,
// and the value is written as a keyframe at time zero. ReadTransitionSettings does the reverse, so
// a role handled in one needs its counterpart in the other for the settings to survive a round
// trip.
void FXVideoFilter::WriteTransitionSettings(const BE::VideoTransitionSettings* inSettings)
{
    // Comes before the contract below, so inSettings may be null for an effect that replaces no
    // legacy transition.
    if (!ReplacesLegacyTransition(GetMatchName()))
        return;
    ZUM_CONTRACT(inSettings != nullptr);
    const BE::ComponentParamVector params = CopyComponentParams();
    BE::ScopedUpgradeLock upgrade;
    const InterfaceRef<BE::ICompoundAction> actions = BE::CreateCompoundAction();
    // Looked up before the loop because the direction parameter may stand ahead of the map
    // parameter in the list.
    const std::vector<uint8_t> map = DirectionMapOf(params);
    for (const InterfaceRef<BE::IComponentParam>& param : params)
    {
        if (!param)
            continue;
        InterfaceRef<BE::IAction> action;
        // Shared by the three point roles. It captures the loop's current parameter by reference
        // and is used within the same pass.
        const auto point = [&](const zumcore::geom::PointT<float>& inPoint) {
            MF::Keyframe<MF::PointValue> keyframe;
            keyframe.SetValue(Widened(inPoint));
            keyframe.SetSpatialKind(kSettingsSpatialKind);
            keyframe.SetSpatialFlags(kSettingsSpatialFlags);
            return SetAtZero(param, keyframe);
        };
        switch (RoleOf(param))
        {
        case BE::kTransitionParamRole_FirstPoint: action = point(inSettings->mStartPoint); break;
        case BE::kTransitionParamRole_SecondPoint: action = point(inSettings->mEndPoint); break;
        case BE::kTransitionParamRole_ThirdPoint: action = point(inSettings->mCenterPoint); break;
        case BE::kTransitionParamRole_Width:
        {
            MF::Keyframe<double> keyframe;
            keyframe.SetValue(double(inSettings->mBorderWidth));
            action = SetAtZero(param, keyframe);
            break;
        }
        case BE::kTransitionParamRole_Color:
        {
            MF::Keyframe<uint64_t> keyframe;
            keyframe.SetValue(BE::ConvertValueToColorParameter(kOpaqueAlpha, float(inSettings->mBorderColor[0]),
                                                               float(inSettings->mBorderColor[1]),
                                                               float(inSettings->mBorderColor[2])));
            action = SetAtZero(param, keyframe);
            break;
        }
        case BE::kTransitionParamRole_Flag:
        {
            MF::Keyframe<bool> keyframe;
            // The setting is a number and the parameter a Bool; any value but zero switches it on.
            keyframe.SetValue(inSettings->mOptionFlag != 0);
            action = SetAtZero(param, keyframe);
            break;
        }
        case BE::kTransitionParamRole_Direction:
        {
            // Both the selection bits and the map are needed to work out a value. Without either,
            // no direction edit is built and the parameter keeps its value.
            if (inSettings->mSelectionBits.empty() || map.empty())
                break;
            // The first selection byte alone decides. With the byte 0x04 and a third map entry of
            // 3, the value written is 2. A direction the effect does not offer gives no value and
            // therefore no edit.
            if (const std::optional<int32_t> value = DirectionValueOf(inSettings->mSelectionBits.front(), map))
            {
                MF::Keyframe<int32_t> keyframe;
                keyframe.SetValue(*value);
                action = SetAtZero(param, keyframe);
            }
            break;
        }
        default: break;
        }
        actions->AddAction(std::move(action));
    }
    // The edits were gathered as one compound action and go to the sequence together, while the
    // upgrade lock taken above is still held.
    ExecuteIfAny(actions, InterfaceRef<BE::IExecutor>(GetSequence()));
}

// Copies the parameters' values at time zero to the transition track item. It reads the list the
// caller passes, not the instance's own parameters, so the caller decides which state is stored.
void FXVideoFilter::ReadTransitionSettings(InterfaceRef<BE::IVideoTransitionTrackItem> inTrackItem,
                                           const BE::ComponentParamVector& inParams)
{
    // A missing track item is accepted and ends the call quietly, as does an effect that replaces
    // no legacy transition.
    if (!inTrackItem || !ReplacesLegacyTransition(GetMatchName()))
        return;
    BE::ScopedUpgradeLock upgrade;
    const InterfaceRef<BE::ICompoundAction> actions = BE::CreateCompoundAction();
    const std::vector<uint8_t> map = DirectionMapOf(inParams);
    for (const InterfaceRef<BE::IComponentParam>& param : inParams)
    {
        if (!param)
            continue;
        // Evaluated when a point case calls it, so the point is read after RoleOf has confirmed
        // the parameter's type. The parameter holds doubles and the track item takes floats, so
        // fine digits can be lost here.
        const auto point = [&] {
            const MF::PointValue value = ValueAtZero<MF::PointValue>(param);
            return zumcore::geom::PointT<float>{float(value.x), float(value.y)};
        };
        switch (RoleOf(param))
        {
        case BE::kTransitionParamRole_FirstPoint:
            actions->AddAction(inTrackItem->CreateSetFirstPointAction(point()));
            break;
        case BE::kTransitionParamRole_SecondPoint:
            actions->AddAction(inTrackItem->CreateSetSecondPointAction(point()));
            break;
        case BE::kTransitionParamRole_ThirdPoint:
            actions->AddAction(inTrackItem->CreateSetThirdPointAction(point()));
            break;
        case BE::kTransitionParamRole_Width:
            actions->AddAction(inTrackItem->CreateSetWidthAction(float(ValueAtZero<double>(param))));
            break;
        case BE::kTransitionParamRole_Color:
        {
            // The conversion fills four channels, but the track item takes three: alpha is read
            // and dropped, and WriteTransitionSettings puts an opaque one in its place on the way
            // back.
            float alpha = 0, red = 0, green = 0, blue = 0;
            BE::ConvertColorParameterToValue(ValueAtZero<uint64_t>(param), alpha, red, green, blue);
            using zumcore::utility::FloatToInt;
            const uint8_t colour[3] = {FloatToInt<uint8_t>(red), FloatToInt<uint8_t>(green), FloatToInt<uint8_t>(blue)};
            actions->AddAction(inTrackItem->CreateSetColorAction(colour));
            break;
        }
        case BE::kTransitionParamRole_Flag:
            actions->AddAction(inTrackItem->CreateSetFlagAction(ValueAtZero<bool>(param)));
            break;
        case BE::kTransitionParamRole_Direction:
            // Without a map the track item's directions stay as they are. With one, the list of
            // masks is set even when it is empty. Value 2 and a third entry of 3 give the mask
            // 0x04, the byte that WriteTransitionSettings turns into 2.
            if (!map.empty())
                actions->AddAction(
                    inTrackItem->CreateSetDirectionMasksAction(DirectionMasksOf(ValueAtZero<int32_t>(param), map)));
            break;
        default: break;
        }
    }
    // Nothing has changed on the track item up to this point; the actions collected above take
    // effect together here, unless no parameter had a role to store.
    ExecuteIfAny(actions, InterfaceRef<BE::IExecutor>(GetSequence()));
}

} // namespace ML
