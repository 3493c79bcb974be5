/*
 * Fills the function tables through which effect plug-ins ask the host for colours, a font, VR
 * attributes and a drawing, and push changed parameter definitions back. Entry points with real
 * work run it inside HostCall or GuardedCall; the rest give a fixed answer. The longest path is
 * FXKOTA_UpdateParamUI: it stores the definition in the instance's parameter list, marks the
 * changes in a record for the user interface, then lets UpdateRanges and UpdateValue turn them
 * into project edits. Those edits join the compound action lent by the effect reference, or run at
 * once through ExecuteNow. RegisterFXEffectSuites passes on the tables' addresses by name and
 * version.
 */
#include "Src/FXSupport/Suites/EffectSuites.h"

#include "Platform/AppSupport/Application.h"
#include "Platform/Base/FloatToInt.h"
#include "Platform/Core/DebugDictionary.h"
#include "Platform/Core/DebugTrail.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/SourceLibrary.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/BackendLock.h"
#include "Platform/Project/ProjectUtils.h"
#include "Platform/Project/VRVideo.h"
#include "Platform/UI/Theme.h"
#include "Src/Effect/EditCollector.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"
#include "Src/FXSupport/Suites/HostCall.h"
#include "Src/FXSupport/Suites/SuiteRegistration.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

/// The older theme's colour behind panels and lists.
constexpr uint32_t kOldThemeListBackgroundColorID = 5000064;
constexpr int32_t kMainFontIndex = 0;
constexpr uint16_t kMaxChannel = 65535;
/// Channels are scaled by 65536, as plug-ins have always been given them; full white is clamped.
constexpr float kChannelScale = 65536.0f;

/// The edits a plug-in made outside any command that lends a collector, as the user finds them in the history.
const BE::UndoStepName& DirectEditUndoStep()
{
    // A function-local static is built on first use and then stays put, so ExecuteNow can hand out
    // its address.
    static const BE::UndoStepName sStep{u"ML.FXKOTA_UpdateParamUI", u"Effect Parameter Change"};
    return sStep;
}

// Scales a channel to 16 bits, rounding halves away from zero: 0.25 becomes 16384 and 0.5 becomes
// 32768.
uint16_t ToChannel16(float inChannel)
{
    const float scaled = inChannel * kChannelScale;
    const double rounded = static_cast<double>(scaled) + (scaled < 0.0f ? -0.5 : 0.5);
    const int32_t value = zumcore::utility::FloatToInt<int32_t>(rounded);
    // The clamp has to come before the narrowing cast: 1.0 scales to 65536, which the cast alone
    // would wrap to 0, turning full white into black. Negative channels end at 0.
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, kMaxChannel));
}

KX_Err FXKOTA_AppGetBgColor(KX_AppColor16* outColor)
{
    // The theme generation decides the source of the colour; both branches yield floating-point
    // channels, and alpha is dropped because the plug-in's record is filled with red, green and
    // blue only.
    return HostCall("ML::FXKOTA_AppGetBgColor", Required(outColor), [&] {
        const zumui::plotkin::ColorRGBA color =
            zumui::skins::IsRunningV7OrBeyond()
                ? zumui::skins::utilities::GetListBoxBackgroundColor(zumui::ui::GetDefaultThemeProvider())
                : zumui::ui::Theme::Get().GetColor(kOldThemeListBackgroundColorID);
        outColor->red = ToChannel16(color.red);
        outColor->green = ToChannel16(color.green);
        outColor->blue = ToChannel16(color.blue);
    });
}

// Reports success without writing, so the caller's colour keeps whatever value it had before the
// call.
KX_Err FXKOTA_AppGetColor(int32_t, KX_AppColor16*)
{
    return KX_Err_NONE;
}

KX_Err FXKOTA_GetPersonalInfo(KX_PersonalInfo* outInfo)
{
    // The host knows no user; the texts are emptied so that a plug-in that ignores the result reads nothing.
    if (outInfo)
    {
        outInfo->name[0] = 0;
        outInfo->organization[0] = 0;
        outInfo->serial_number[0] = 0;
    }
    return KX_Err_NOT_IMPLEMENTED;
}

// Accepts the request and ignores it; the plug-in sees success, while the cursor is not changed
// here.
KX_Err FXKOTA_SetCursor(int32_t)
{
    return KX_Err_NONE;
}

KX_Err FXKOTA_AppGetThemeFont(char* outFontName)
{
    return HostCall("ML::FXKOTA_AppGetThemeFont", Required(outFontName), [&]() -> KX_Err {
        // The theme's own font is the starting point; it is swapped for a fallback only when the
        // current language is not supported by it, and the fallback is chosen from that same name.
        zumcore::utility::WideString name = zumui::ui::GetFontName(kMainFontIndex);
        if (!zumui::ui::Theme::Get().IsOrvaneThemeFontSupportedForCurrentLanguage())
            name = zumui::ui::GetFallbackFontForLanguageCode(name, VSB::GetLanguageString());
        // The length has to be checked after the conversion, since the plug-in's buffer counts
        // bytes and one UTF-16 unit may need several of them in a multi-byte code page.
        const std::string bytes = MF::UTF16ToCodePageMultiByte(name);
        if (bytes.size() >= KX_THEME_FONT_BUFFER_SIZE)
            return KX_Err_TEXT_TOO_LONG;
        // The test above refuses a name exactly as long as the buffer, which leaves one byte for
        // the terminator written next. On a refusal the plug-in's buffer has not been touched.
        std::memcpy(outFontName, bytes.data(), bytes.size());
        outFontName[bytes.size()] = 0;
        return KX_Err_NONE;
    });
}

/// Tells the diagnostics that a plug-in changed its definitions outside a command that collects the edits;
/// they are made at once instead. Throws when the effect has no module, whose name the report needs.
void ReportNoCollector(const FXEffectReference& inEffect, int32_t inLine)
{
    const FXEffectModuleRef module = inEffect.GetModule();
    const zumcore::utility::ImmutableString matchName = module->GetMatchName();
    zumcore::utility::Dictionary report = zumcore::debug::CreateDebugDictionary(
        zumcore::utility::StringValue(__FILE__), inLine, zumcore::utility::StringValue("ML::FXKOTA_UpdateParamUI"));
    report.Set(zumcore::debug::kDebugExpression, "multiCompoundAction");
    report.Set(zumcore::debug::kDebugModule, matchName.View());
    zumcore::debug::panko::LeaveTrail(report, zumcore::debug::GetDefaultCallstackDepth());
}

/// Runs edits of one parameter now, through the parameter itself. Inside the plug-in's own refresh of its
/// controls the edit is no step of its own in the history.
void ExecuteNow(const InterfaceRef<BE::IComponentParam>& inParam, const InterfaceRef<BE::ICompoundAction>& inEdits,
                bool inUndoable)
{
    // Held until the function returns, so the whole execution of the edits runs under the lock.
    BE::ScopedUpgradeLock upgrade;
    const InterfaceRef<BE::IExecutor> executor(inParam);
    // A null step goes with an edit that is not undoable; otherwise the history shows the shared
    // direct-edit step.
    executor->ExecuteAction(InterfaceRef<BE::IAction>(inEdits), inUndoable ? &DirectEditUndoStep() : nullptr, {},
                            false);
}

/// Carries what SetParamDef found changed into the parameter's record for the user interface.
void MarkChanges(const FXParamUIChanges& inChanges, VideoFilterUpdateUI& ioRecord)
{
    // Pairs each flag with its mark, so a new kind of change needs one more row here. The loop
    // only adds marks: a flag that is false leaves a mark set by an earlier call in place.
    const std::pair<bool, VideoFilterUpdateUI::Change> marks[] = {
        {inChanges.mEnabled, VideoFilterUpdateUI::kChange_Enabled},
        {inChanges.mVisibility, VideoFilterUpdateUI::kChange_Visibility},
        {inChanges.mSize, VideoFilterUpdateUI::kChange_ControlSize},
        {inChanges.mName, VideoFilterUpdateUI::kChange_Name},
        {inChanges.mSliderRange, VideoFilterUpdateUI::kChange_SliderRange},
        {inChanges.mValue, VideoFilterUpdateUI::kChange_Value},
        {inChanges.mPopupChoices, VideoFilterUpdateUI::kChange_PopupChoices},
    };
    for (const auto& [changed, mark] : marks)
    {
        if (changed)
            ioRecord.Mark(mark);
    }
}

// Turns changed slider ranges or popup choices into edits of the host's parameter. Two indices
// travel together: inEntry is the plug-in's own number, used by the parameter list, and
// inHostIndex is one lower and finds the component.
void UpdateRanges(FXEffectReference& inEffect, FXParameterList& inList, int32_t inEntry, uint32_t inHostIndex)
{
    const InterfaceRef<BE::IComponentParam> component = inEffect.GetComponentParam(inHostIndex);
    // Without a user interface there are no controls to reshape.
    if (!component || TLM::GetIsHeadless())
        return;
    if (MultiCompoundAction* pending = inEffect.GetCompoundAction())
    {
        // The collector writes straight into the lent action, so nothing is executed here; the
        // edits take effect with the command that lent it.
        EditCollector sink(*pending);
        inList.UpdateParamUI(inEntry, component, sink);
        return;
    }
    // The report comes before any edit is built. It throws for an effect without a module, and in
    // that case nothing is executed on the project.
    ReportNoCollector(inEffect, __LINE__);
    MultiCompoundAction local;
    EditCollector sink(local);
    inList.UpdateParamUI(inEntry, component, sink);
    // The parameter may find nothing to change; the empty check then keeps an edit without content
    // out of the history.
    const InterfaceRef<BE::ICompoundAction> combined = local.GetCombinedCompoundAction();
    // While the plug-in is refreshing its own controls the edit still runs, but without a named
    // undo step, so a mere refresh does not add to the user's history.
    if (!combined->IsEmpty())
        ExecuteNow(component, combined, !inEffect.IsUpdatingParamsUI());
}

// Writes the value in the definition to the host's parameter at the effect's current time. The
// edits are first gathered in a compound action of their own, so that one test can tell whether
// anything changed before choosing between the lent action and immediate execution.
void UpdateValue(FXEffectReference& inEffect, FXParameterList& inList, uint32_t inHostIndex, KX_ParamDef& ioDefinition)
{
    const InterfaceRef<BE::IComponentParam> component = inEffect.GetComponentParam(inHostIndex);
    // A lock stops only the value: UpdateRanges has no such test, so ranges and choices of a
    // locked parameter still follow the plug-in.
    if (!component || component->IsLocked())
        return;
    // The frame size is needed because points are converted with it. Negative sizes are raised to
    // 0 before the unsigned cast below, where -1 would otherwise become 4294967295.
    const FXRenderState renderState = inEffect.GetRenderState();
    const InterfaceRef<BE::ICompoundAction> edits = BE::CreateCompoundAction();
    const FXParameterList::ParamPtr param = inList.GetParameter(static_cast<int32_t>(inHostIndex));
    if (!param)
        return;
    // A size of 0 (no render yet) leaves a point alone rather than writing a fraction of nothing.
    param->ParamDefToHostValue(inEffect.GetCurrentTime(), component, &ioDefinition,
                               static_cast<uint32_t>(std::max(renderState.GetWidth(), 0)),
                               static_cast<uint32_t>(std::max(renderState.GetHeight(), 0)), true, edits);
    // Leaving here for an unchanged value also avoids the diagnostic report and an empty entry in
    // the lent action.
    if (edits->IsEmpty())
        return;
    if (MultiCompoundAction* pending = inEffect.GetCompoundAction())
    {
        // The host index goes along with the edits, so the lent action knows which parameter they
        // belong to.
        pending->AppendAction(inHostIndex, InterfaceRef<BE::IAction>(edits));
        return;
    }
    ReportNoCollector(inEffect, __LINE__);
    ExecuteNow(component, edits, !inEffect.IsUpdatingParamsUI());
}

KX_Err FXKOTA_SetGroupParamType(KX_ProgressInfo inEffectRef, int32_t inIndex, uint32_t inGroupType)
{
    return HostCall("ML::FXKOTA_SetGroupParamType", inEffectRef, [&](FXEffectReference& effect) -> KX_Err {
        const InterfaceRef<FXVideoFilterModule> module(effect.GetModule());
        // Without a module there is nothing to store the type in, and the plug-in still gets
        // success. The cast gives both arms of the conditional the same type.
        return module ? module->SetGroupParamType(inIndex, inGroupType) : KX_Err(KX_Err_NONE);
    });
}

KX_Err FXKOTA_SetNoCacheOnLoad(KX_ProgressInfo inEffectRef, int32_t inFlag)
{
    return HostCall("ML::FXKOTA_SetNoCacheOnLoad", inEffectRef, [&](FXEffectReference& effect) -> KX_Err {
        const InterfaceRef<FXVideoFilterModule> module(effect.GetModule());
        // Any non-zero flag counts as set; the module's own result is returned, and a missing
        // module is answered with success.
        return module ? module->SetNoCacheOnLoad(inFlag != 0) : KX_Err(KX_Err_NONE);
    });
}

KX_Err FXKOTA_GetDrawingReference(KX_Handle inContext, PK_DrawingRef* outDrawing)
{
    return GuardedCall("ML::FXKOTA_GetDrawingReference", KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        // The output is tested first, so a call with nowhere to put the answer succeeds even with
        // a bad context.
        if (!outDrawing)
            return KX_Err_NONE;
        // A handle is a pointer to a pointer, so both levels must be non-null before the context
        // is read.
        if (!inContext || !*inContext)
            return KX_Err_BAD_ARGUMENT;
        *outDrawing = FXVideoFilter::GetContextDrawingRef(inContext);
        return KX_Err_NONE;
    });
}

/// The four VR values a plug-in receives, in its order.
struct VRValues
{
    // Starts at zero, the answer given wherever no attributes can be found.
    uint32_t mValues[4] = {};

    static VRValues Of(const BE::VRVideoAttributes& inAttributes)
    {
        return {{inAttributes.mProjectionType, inAttributes.mStereoscopicType, inAttributes.mHorizontalCapturedView,
                 inAttributes.mVerticalCapturedView}};
    }
    void WriteTo(uint32_t* out1, uint32_t* out2, uint32_t* out3, uint32_t* out4) const
    {
        // The order here must match the order in Of: projection, stereoscopic type, horizontal
        // view, vertical view. All four are plain integers, so the compiler would accept a swap. A
        // plug-in may pass null for values it does not want.
        uint32_t* const outs[] = {out1, out2, out3, out4};
        for (size_t i = 0; i < 4; ++i)
        {
            if (outs[i])
                *outs[i] = mValues[i];
        }
    }
};

/// The attributes of what answers them; zeros for an object that does not.
template <class T>
VRValues VRValuesOf(const InterfaceRef<T>& inObject)
{
    const InterfaceRef<BE::IVRVideo> vr(inObject);
    return vr ? VRValues::Of(vr->GetVRVideoAttributes()) : VRValues{};
}

// Prefers the clip the effect reference names itself, and falls back to the clip behind its track
// item; with neither, the result is four zeros.
VRValues SourceVRValues(const FXEffectReference& inEffect)
{
    InterfaceRef<BE::IMasterClip> masterClip = inEffect.GetMasterClip();
    if (!masterClip)
    {
        if (const InterfaceRef<BE::ITrackItem> item = inEffect.GetTrackItem())
            masterClip = BE::TrackItemUtils::GetMasterClip(item);
    }
    return masterClip ? VRValuesOf(masterClip) : VRValues{};
}

KX_Err FXKOTA_FXVR_GetSourceAttributes(KX_ProgressInfo inEffectRef, uint32_t* out1, uint32_t* out2, uint32_t* out3,
                                       uint32_t* out4)
{
    return GuardedCall("ML::FXKOTA_FXVR_GetSourceAttributes", KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        // Zeros are written before any check, so a rejected reference or an exception later on
        // still leaves defined values in the outputs.
        VRValues{}.WriteTo(out1, out2, out3, out4);
        if (!inEffectRef)
            return KX_Err_BAD_ARGUMENT;
        // Plug-ins have always been answered with zeros and success for a stale reference.
        if (!FXEffectReference::IsValidEffectRef(inEffectRef))
            return KX_Err_NONE;
        SourceVRValues(FXEffectReference::FromProgressInfo(inEffectRef)).WriteTo(out1, out2, out3, out4);
        return KX_Err_NONE;
    });
}

KX_Err FXKOTA_FXVR_GetOutputAttributes(KX_ProgressInfo inEffectRef, uint32_t* out1, uint32_t* out2, uint32_t* out3,
                                       uint32_t* out4)
{
    return GuardedCall("ML::FXKOTA_FXVR_GetOutputAttributes", KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        // Same early zeros as for the source, but here a stale reference is an error as well as a
        // null one.
        VRValues{}.WriteTo(out1, out2, out3, out4);
        if (!inEffectRef || !FXEffectReference::IsValidEffectRef(inEffectRef))
            return KX_Err_BAD_ARGUMENT;
        const FXEffectReference& effect = FXEffectReference::FromProgressInfo(inEffectRef);
        const InterfaceRef<BE::ISequence> sequence = effect.GetSequence();
        // The sequence wins whenever there is one, even if it answers no VR attributes and so
        // yields zeros. The source clip stands in only for an effect without a sequence.
        const VRValues values = sequence ? VRValuesOf(sequence) : SourceVRValues(effect);
        values.WriteTo(out1, out2, out3, out4);
        return KX_Err_NONE;
    });
}

KX_Err FXKOTA_ReportProgressState(KX_ProgressInfo inEffectRef, uint8_t inState)
{
    return GuardedCall("ML::FXKOTA_ReportProgressState", KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        // FromProgressInfo is reached only for a reference that passed both tests; the state
        // itself is handed on as it came.
        if (!inEffectRef || !FXEffectReference::IsValidEffectRef(inEffectRef))
            return KX_Err_BAD_ARGUMENT;
        FXEffectReference::FromProgressInfo(inEffectRef).SetBackgroundProgressState(inState);
        return KX_Err_NONE;
    });
}

/// Either version of the parameter utility suite: the two differ only in how many slots stay unimplemented.
template <class Suite>
constexpr Suite MakeParamUtilsSuite()
{
    // Value-initialising clears the table first; each unimplemented slot then gets a real
    // function, so a plug-in calling one receives an error code instead of jumping through a null
    // pointer.
    Suite suite{};
    suite.update_param_ui = &FXKOTA_UpdateParamUI;
    for (KX_UnimplementedFunction& slot : suite.unimplemented)
        slot = &FXKOTA_NotImplemented;
    return suite;
}

} // namespace

// Works in a fixed order: store the definition, mark the changes, write ranges and choices, then
// the value, and finally ask for a refresh. A failure in an early step returns before any project
// edit.
KX_Err FXKOTA_UpdateParamUI(KX_ProgressInfo inEffectRef, int32_t inIndex, const KX_ParamDef* inDefinition)
{
    return HostCall(
        "ML::FXKOTA_UpdateParamUI", inEffectRef, Required(inDefinition), [&](FXEffectReference& effect) -> KX_Err {
            // A private copy, because the plug-in's definition is const while the value flag may
            // be added to it and the later steps take it as modifiable.
            KX_ParamDef definition = *inDefinition;
            // A parameter that cannot vary over time is written whenever the plug-in updates it.
            if (definition.ui_flags & KX_ParamUIFlag_NO_TIME_VARY)
                definition.id |= KX_ParamChange_VALUE;

            const boost::shared_ptr<FXParameterList> list = effect.GetParameterList();
            if (!list)
                return KX_Err_NONE;
            // The plug-in counts the input layer, which has no record: index 0 names none.
            const uint32_t hostIndex = static_cast<uint32_t>(inIndex) - 1u;
            std::vector<VideoFilterUpdateUI>& records = *effect.GetUpdateUIList();
            // Index 1 means record 0. Index 0 wraps to 4294967295 and negative indices also land
            // above 2 billion, so this single comparison rejects them together with indices past
            // the end.
            if (hostIndex >= records.size())
                return KX_Err_INDEX_OUT_OF_RANGE;
            FXParamUIChanges changes;
            // SetParamDef compares and stores; on an error the record keeps its marks and no edit
            // is made.
            if (const KX_Err result = list->SetParamDef(inIndex, definition, changes))
                return result;
            VideoFilterUpdateUI& record = records[hostIndex];
            MarkChanges(changes, record);

            // The record is asked rather than the fresh changes, so a mark still standing from an
            // earlier call also leads to an update.
            if (record.IsMarked(VideoFilterUpdateUI::kChange_SliderRange) ||
                record.IsMarked(VideoFilterUpdateUI::kChange_PopupChoices))
                UpdateRanges(effect, *list, inIndex, hostIndex);
            // The value is written on the plug-in's request, through the flag in the definition,
            // or because a value mark is set in the record.
            if ((definition.id & KX_ParamChange_VALUE) != 0 || record.IsMarked(VideoFilterUpdateUI::kChange_Value))
                UpdateValue(effect, *list, hostIndex, definition);

            effect.SetUpdateParamsUIPending();
            return KX_Err_NONE;
        });
}

// Slots are matched by position, so the order must stay that of the suite's structure.
const KX_FXAppSuite6 kFXAppSuite6 = {
    &FXKOTA_AppGetBgColor,  &FXKOTA_AppGetColor,    &FXKOTA_GetPersonalInfo, &FXKOTA_NotImplemented,
    &FXKOTA_SetCursor,      &FXKOTA_NotImplemented, &FXKOTA_NotImplemented,  &FXKOTA_NotImplemented,
    &FXKOTA_NotImplemented, &FXKOTA_NotImplemented, &FXKOTA_NotImplemented,
};
const KX_FXPrivateAppSuite1 kFXPrivateAppSuite1 = {&FXKOTA_AppGetThemeFont};
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const StubSuite<KX_PathQuerySuite1_SLOTS> kPathQuerySuite1 = MakeStubSuite<KX_PathQuerySuite1_SLOTS>();
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const StubSuite<KX_PathDataSuite1_SLOTS> kPathDataSuite1 = MakeStubSuite<KX_PathDataSuite1_SLOTS>();
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const KX_ParamUtilsSuite2 kParamUtilsSuite2 = MakeParamUtilsSuite<KX_ParamUtilsSuite2>();
// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const KX_ParamUtilsSuite3 kParamUtilsSuite3 = MakeParamUtilsSuite<KX_ParamUtilsSuite3>();
const KX_GroupParamSuite1 kGroupParamSuite1 = {&FXKOTA_SetGroupParamType};
const KX_CacheOnLoadSuite1 kCacheOnLoadSuite1 = {&FXKOTA_SetNoCacheOnLoad};
const KX_EffectCustomUISuite1 kEffectCustomUISuite1 = {&FXKOTA_GetDrawingReference};
// Both functions have the same signature: exchanging them would compile and silently swap source
// and output.
const KX_VRVideoAttributesSuite1 kVRVideoAttributesSuite1 = {&FXKOTA_FXVR_GetSourceAttributes,
                                                             &FXKOTA_FXVR_GetOutputAttributes};
const KX_BackgroundProgressSuite1 kBackgroundProgressSuite1 = {&FXKOTA_ReportProgressState};

int32_t RegisterFXEffectSuites()
{
    // This local array lives only for the call, while the suites it points to are objects with
    // static lifetime. The parameter utility suite appears twice, once for each version.
    const SuiteRegistration suites[] = {
        {kKXFXAppSuite, 6, &kFXAppSuite6},
        {kKXFXPrivateAppSuite, 1, &kFXPrivateAppSuite1},
        {kKXPathQuerySuite, 1, &kPathQuerySuite1},
        {kKXPathDataSuite, 1, &kPathDataSuite1},
        {kKXParamUtilsSuite, 2, &kParamUtilsSuite2},
        {kKXParamUtilsSuite, 3, &kParamUtilsSuite3},
        {kKXGroupParamSuite, 1, &kGroupParamSuite1},
        {kKXCacheOnLoadSuite, 1, &kCacheOnLoadSuite1},
        {kKXEffectCustomUISuite, 1, &kEffectCustomUISuite1},
        {kFXVREffectsVideoAttributesSuite, 1, &kVRVideoAttributesSuite1},
        {kPellmarkBackgroundProgressSuite, 1, &kBackgroundProgressSuite1},
    };
    return RegisterSuiteGroup(suites);
}

} // namespace ML
