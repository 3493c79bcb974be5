/*
 * Keeps the host's own copy of a parameter definition whose pointers originally belong to the
 * plug-in. Both constructors pass through CopyParamDef, which copies the raw bytes and then
 * replaces borrowed texts and value handles with owned ones, and finish with NormalizeFlags, which
 * derives further flags. Later updates go through SetParamDef, which merges selected fields, marks
 * what changed and derives the flags again. Texts are duplicated and released through ParamText,
 * handles copied and disposed through mArbData, and the destructor gives back what is still held.
 */
#include "Src/FXSupport/Parameters/FXParameter.h"

#include "Src/FXSupport/Parameters/ParamText.h"

#include "Platform/Base/Logging.h"

#include <cstring>

namespace ML {

namespace {

/// The text pointer of a label or choices; null for other types.
const char** TextOf(KX_ParamDef& ioDefinition)
{
    // The result is the address of the pointer inside the union, so one helper serves reading,
    // replacing and releasing the text.
    switch (ioDefinition.param_type)
    {
    case KX_Param_CHECKBOX: return &ioDefinition.u.checkbox.label;
    case KX_Param_BUTTON: return &ioDefinition.u.button.label;
    case KX_Param_POPUP: return &ioDefinition.u.popup.choices;
    default: return nullptr;
    }
}

/// A copy of an arbitrary-data handle; null when there is no handle to copy or the plug-in made none.
BE::IVideoFilterArbData::Handle CopyHandle(const FXParameter::ArbDataRef& inArbData,
                                           BE::IVideoFilterArbData::Handle inSource)
{
    // Starts as null so that a copy command that writes nothing is seen as "no handle".
    BE::IVideoFilterArbData::Handle copy = nullptr;
    if (inSource && inArbData)
        inArbData->Copy(inSource, &copy);
    return copy;
}

// Runs in the destructor and while another exception is being handled, so an exception from the
// plug-in's side is logged here and goes no further. The handle is cleared even after such a
// failure, so a second call does nothing.
void DisposeHandle(const FXParameter::ArbDataRef& inArbData, BE::IVideoFilterArbData::Handle& ioHandle) noexcept
{
    if (!ioHandle || !inArbData)
        return;
    try
    {
        inArbData->Dispose(ioHandle);
    }
    catch (...)
    {
        zumcore::logging::LogException(std::current_exception(), "ML::FXParameter::DisposeHandle");
    }
    ioHandle = nullptr;
}

// Returns whether it wrote, which callers gather with |=. A floating-point NaN never equals
// itself, so it counts as a change on each update.
template <class T>
bool CopyIfDifferent(T& ioStored, const T& inNew)
{
    if (ioStored == inNew)
        return false;
    ioStored = inNew;
    return true;
}

} // namespace

FXParameter::FXParameter(const KX_ParamDef& inDefinition, ArbDataRef inArbData) : mArbData(std::move(inArbData))
{
    // The same handle now stands in two places: here and, through the byte copy below, in mParam.
    // The destructor disposes it through this member only.
    if (inDefinition.param_type == KX_Param_ARBITRARY_DATA && inDefinition.u.arbitrary.default_handle)
        mDefaultArbHandle = inDefinition.u.arbitrary.default_handle;
    // An unsupported type reaches the list through HasUnsupportedType.
    static_cast<void>(CopyParamDef(inDefinition, mParam));
    NormalizeFlags();
}

FXParameter::FXParameter(const FXParameter& inOther)
    : mGroupParamType(inOther.mGroupParamType), mArbData(inOther.mArbData)
{
    // Needs mArbData, already set in the initializer list, to copy the value handle. It also sets
    // mUnsupportedType again from the type, which is why that mark is not copied from the source.
    // Open records and retired texts stay with the source, because they concern its texts.
    static_cast<void>(CopyParamDef(inOther.mParam, mParam));
    if (mParam.param_type == KX_Param_ARBITRARY_DATA)
    {
        try
        {
            mDefaultArbHandle = CopyHandle(mArbData, inOther.mDefaultArbHandle);
        }
        catch (...)
        {
            // A constructor that throws gets no destructor call, so the value handle copied above
            // has to be released here.
            DisposeHandle(mArbData, mParam.u.arbitrary.value_handle);
            throw;
        }
        // The copy's default is its own, so that it does not depend on the source outliving it.
        if (inOther.mDefaultArbHandle)
            mParam.u.arbitrary.default_handle = mDefaultArbHandle;
    }
    NormalizeFlags();
}

FXParameter::~FXParameter()
{
    if (const char** text = TextOf(mParam))
        ParamText::Release(*text);
    if (mParam.param_type == KX_Param_ARBITRARY_DATA)
    {
        // The definition's default_handle is not disposed as well: it can be the same handle as
        // mDefaultArbHandle, and would then be released twice.
        DisposeHandle(mArbData, mParam.u.arbitrary.value_handle);
        DisposeHandle(mArbData, mDefaultArbHandle);
    }
    // These go regardless of mOpenRecords, so no record filled from this parameter may be read for
    // its texts after this point.
    for (const char* text : mRetiredTexts)
        ParamText::Release(text);
}

KX_Err FXParameter::CopyParamDef(const KX_ParamDef& inSource, KX_ParamDef& outDestination)
{
    // Overwrites the destination without releasing anything, so it must not own texts or handles
    // beforehand. Until the switch has run, its pointers are still those of the source.
    std::memcpy(&outDestination, &inSource, sizeof(KX_ParamDef));
    switch (inSource.param_type)
    {
    case KX_Param_SLIDER:
    case KX_Param_FIXED_SLIDER:
        // Both slider layouts share these fields; their texts are the plug-in's scratch space.
        outDestination.u.slider.value_text[0] = 0;
        outDestination.u.slider.description[0] = 0;
        return 0;
    case KX_Param_CHECKBOX:
    case KX_Param_BUTTON:
    case KX_Param_POPUP:
        *TextOf(outDestination) = ParamText::Duplicate(*TextOf(const_cast<KX_ParamDef&>(inSource)));
        if (inSource.param_type == KX_Param_POPUP)
        {
            // Choices count from 1. With 3 choices, a default of 0 becomes 1 and a default of 7
            // becomes 3.
            KX_PopupDef& popup = outDestination.u.popup;
            if (popup.default_value < 1)
                popup.default_value = 1;
            else if (popup.default_value > popup.num_choices)
                popup.default_value = popup.num_choices;
        }
        return 0;
    case KX_Param_FLOAT_SLIDER: outDestination.u.float_slider.description[0] = 0; return 0;
    case KX_Param_ARBITRARY_DATA:
        // Null first: should the copy fail, the destination must not look as if it owned the source's handle.
        outDestination.u.arbitrary.value_handle = nullptr;
        outDestination.u.arbitrary.value_handle = CopyHandle(mArbData, inSource.u.arbitrary.value_handle);
        return 0;
    case KX_Param_UNSUPPORTED_12: mUnsupportedType = true; return 0;
    case KX_Param_LAYER:
    case KX_Param_ANGLE:
    case KX_Param_COLOR:
    case KX_Param_POINT:
    case KX_Param_NO_DATA:
    case KX_Param_GROUP_START:
    case KX_Param_GROUP_END:
    case KX_Param_TIMECODE: return 0;
    // The bytes are already copied here, so a refused type still keeps its ID, name and flags. The
    // mark is set on this parameter whatever the destination is.
    default: mUnsupportedType = true; return KX_Err_UNRECOGNIZED_PARAM_TYPE;
    }
}

// Only adds flags, so running it again is harmless. A host flag, once set, stays for the life of
// the object, while mParam.flags starts afresh with each SetParamDef.
void FXParameter::NormalizeFlags()
{
    mParam.name[KX_PARAM_NAME_SIZE - 1] = 0;
    if (mParam.ui_flags & KX_ParamUIFlag_NO_TIME_VARY)
        mParam.flags |= KX_ParamFlag_CANNOT_TIME_VARY;
    if (mParam.param_type == KX_Param_NO_DATA)
        mParam.flags |= KX_ParamFlag_CANNOT_TIME_VARY;
    if (mParam.ui_flags & KX_ParamUIFlag_NO_TIME_VARY)
        mHostFlags |= kFXHostFlag_SendParamChanges;
    if (mParam.param_type == KX_Param_POPUP)
        mParam.flags |= KX_ParamFlag_CANNOT_INTERPOLATE;
    if (mParam.flags & KX_ParamFlag_SUPERVISE)
        mHostFlags |= kFXHostFlag_SendParamChanges;
}

// The stored type decides which union member is read, so the update must be of that same type;
// param_type itself is never taken over.
void FXParameter::SetParamDef(const KX_ParamDef& inDefinition, FXParamUIChanges& ioChanges)
{
    // The exclusive or leaves just the bits that differ, so clearing a flag is marked as much as
    // setting it. It has to be computed before the stored flags are overwritten.
    const uint32_t changedUIFlags = mParam.ui_flags ^ inDefinition.ui_flags;
    if (changedUIFlags & KX_ParamUIFlag_DISABLED)
        ioChanges.mEnabled = true;
    if (changedUIFlags & KX_ParamUIFlag_INVISIBLE)
        ioChanges.mVisibility = true;
    mParam.ui_flags = inDefinition.ui_flags;

    if (mParam.ui_width != inDefinition.ui_width || mParam.ui_height != inDefinition.ui_height)
    {
        mParam.ui_width = inDefinition.ui_width;
        mParam.ui_height = inDefinition.ui_height;
        ioChanges.mSize = true;
    }

    const std::string_view name = ParamText::StoredName(inDefinition);
    if (name != ParamText::StoredName(mParam))
    {
        // Clearing first keeps the tail of a longer old name from showing: "Amount" overwritten by
        // "Blur" would otherwise read "Blurnt".
        std::memset(mParam.name, 0, sizeof(mParam.name));
        std::memcpy(mParam.name, name.data(), name.size());
        ioChanges.mName = true;
    }
    // This drops the flags NormalizeFlags had derived, so the call at the end is needed to restore
    // them.
    mParam.flags = inDefinition.flags;

    KX_ParamDefUnion& stored = mParam.u;
    const KX_ParamDefUnion& update = inDefinition.u;
    switch (mParam.param_type)
    {
    case KX_Param_SLIDER:
    {
        // The |= operator does not short-circuit, unlike ||, so the second field is copied even
        // when the first has already changed. The other cases rely on the same.
        bool changed = CopyIfDifferent(stored.slider.slider_min, update.slider.slider_min);
        changed |= CopyIfDifferent(stored.slider.slider_max, update.slider.slider_max);
        ioChanges.mSliderRange |= changed;
        break;
    }
    case KX_Param_FIXED_SLIDER:
    {
        KX_FixedSliderDef& slider = stored.fixed_slider;
        const KX_FixedSliderDef& next = update.fixed_slider;
        bool changed = CopyIfDifferent(slider.slider_min, next.slider_min);
        changed |= CopyIfDifferent(slider.slider_max, next.slider_max);
        changed |= CopyIfDifferent(slider.precision, next.precision);
        changed |= CopyIfDifferent(slider.display_flags, next.display_flags);
        ioChanges.mSliderRange |= changed;
        break;
    }
    case KX_Param_CHECKBOX: CopyIfDifferent(stored.checkbox.default_value, update.checkbox.default_value); break;
    case KX_Param_POPUP:
    {
        // The choices text is not merged: the stored pointer stays the duplicate this parameter
        // owns, which the destructor releases.
        bool changed = CopyIfDifferent(stored.popup.num_choices, update.popup.num_choices);
        changed |= CopyIfDifferent(stored.popup.default_value, update.popup.default_value);
        ioChanges.mPopupChoices |= changed;
        break;
    }
    case KX_Param_FLOAT_SLIDER:
    {
        KX_FloatSliderDef& slider = stored.float_slider;
        const KX_FloatSliderDef& next = update.float_slider;
        bool changed = CopyIfDifferent(slider.valid_min, next.valid_min);
        changed |= CopyIfDifferent(slider.valid_max, next.valid_max);
        changed |= CopyIfDifferent(slider.slider_min, next.slider_min);
        changed |= CopyIfDifferent(slider.slider_max, next.slider_max);
        changed |= CopyIfDifferent(slider.default_value, next.default_value);
        changed |= CopyIfDifferent(slider.precision, next.precision);
        changed |= CopyIfDifferent(slider.display_flags, next.display_flags);
        ioChanges.mSliderRange |= changed;
        break;
    }
    case KX_Param_ARBITRARY_DATA:
        // Only the pointer: the handle taken at construction is still the one released with the parameter.
        stored.arbitrary.default_handle = update.arbitrary.default_handle;
        break;
    case KX_Param_TIMECODE:
    {
        bool changed = CopyIfDifferent(stored.timecode.display_kind, update.timecode.display_kind);
        changed |= CopyIfDifferent(stored.timecode.frame_duration, update.timecode.frame_duration);
        changed |= CopyIfDifferent(stored.timecode.options, update.timecode.options);
        ioChanges.mValue |= changed;
        break;
    }
    default: break;
    }
    // In an update the id field is read as a set of change bits, not as an identifier, so
    // mParam.id is left as it was.
    if (inDefinition.id & KX_ParamChange_VALUE)
        ioChanges.mValue = true;
    NormalizeFlags();
}

bool FXParameter::MatchesParamDef(const KX_ParamDef& inDefinition) const
{
    // Here, unlike in SetParamDef, the record's id is compared as a real identifier.
    return inDefinition.id == mParam.id && inDefinition.param_type == mParam.param_type &&
           ParamText::StoredName(inDefinition) == ParamText::StoredName(mParam);
}

void FXParameter::ApplyValueAsDefault()
{
    // Types without a case below, layers among them, stay unchanged even with this flag set.
    if (!(mParam.flags & KX_ParamFlag_LAYER_ABOVE_OR_VALUE_AS_DEFAULT))
        return;
    KX_ParamDefUnion& u = mParam.u;
    switch (mParam.param_type)
    {
    case KX_Param_SLIDER:
    // Fixed sliders go through the plain slider member too, which relies on the two layouts
    // sharing these fields.
    case KX_Param_FIXED_SLIDER: u.slider.default_value = u.slider.value; break;
    case KX_Param_ANGLE: u.angle.default_value = u.angle.value; break;
    case KX_Param_CHECKBOX: u.checkbox.default_value = static_cast<KX_Boolean>(u.checkbox.value); break;
    case KX_Param_COLOR: u.color.default_value = u.color.value; break;
    case KX_Param_POINT:
        // Pixels into percent, unconverted: kept so, as plug-ins have always seen it.
        u.point.x_default = u.point.x_value;
        u.point.y_default = u.point.y_value;
        break;
    case KX_Param_POPUP: u.popup.default_value = static_cast<int16_t>(u.popup.value); break;
    case KX_Param_FLOAT_SLIDER: u.float_slider.default_value = static_cast<float>(u.float_slider.value); break;
    default: break;
    }
}

void FXParameter::SetGroupParamType(uint32_t inGroupType)
{
    if (mParam.param_type != KX_Param_GROUP_START)
        zumcore::debug::FailContract("mParam.param_type == KX_Param_GROUP_START", "ML::FXParameter::SetGroupParamType",
                                     "FXParameter", 2779);
    // Kept outside mParam, so CopyParamDef does not carry it and the copy constructor takes it
    // over separately.
    mGroupParamType = inGroupType;
}

} // namespace ML
