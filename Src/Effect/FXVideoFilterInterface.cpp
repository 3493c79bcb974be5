// The project's view of an effect instance: identity, facts about the plug-in, owners and flags, and the
// module's own instance interfaces beside it. Most answers come from the module or the effect reference.

#include "Src/Effect/FXVideoFilter.h"

#include "API/Inc/Filter/FilterModule.h"
#include "Platform/Core/Messaging.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"
#include "Src/Module/FXVideoFilterModule.h"

#include <array>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::threads::ScopedLock;
using zumcore::utility::ImmutableString;

namespace {

/// Out flags of the module that this interface reports.
constexpr uint32_t kOutFlag_NonParamVary = 1u << 2;
constexpr uint32_t kOutFlag_HasSetupDialog = 1u << 5;
/// The background transfer mode a filter composites with.
constexpr uint32_t kBackgroundTransferMode = 2;

/// Effects the renderer must render on the instance itself, in the order they are tested.
const ImmutableString* const kRenderExclusions[] = {
    &kMatchnameMotion,          &kMatchnameText,           &kMatchnameShape,
    &kMatchnameGraphicGroup,    &kMatchnameVRChromaLeaks,  &kMatchnameVRChromaticAberration,
    &kMatchnameVRColorGradient, &kMatchnameVRDenoise,      &kMatchnameVRDigitalGlitch,
    &kMatchnameVRFractalNoise,  &kMatchnameVRGaussianBlur, &kMatchnameVRGlow,
    &kMatchnameVRGradientWipe,  &kMatchnameVRIrisWipe,     &kMatchnameVRLightLeaks,
    &kMatchnameVRLightRays,     &kMatchnameVRMobius,       &kMatchnameVRProject2D,
    &kMatchnameVRRandomBlocks,  &kMatchnameVRRotateSphere, &kMatchnameVRSharpen,
    &kMatchnameVRSphericalBlur, &kMatchnameVRProjection,
};

} // namespace

// Identity.

ImmutableString FXVideoFilter::GetMatchName()
{
    // Needs a module, since mModule is not tested here; GetEffectKinds tests it before calling.
    return mModule->GetMatchName();
}

zumcore::utility::WideString FXVideoFilter::GetDisplayName()
{
    return mModule->GetTitle();
}

ImmutableString FXVideoFilter::GetCategory()
{
    const InterfaceRef<IVideoFilterModule> module(mModule);
    // This local string must outlive the view made from it on the next line. Passing the size
    // explicitly means the text is not cut at a terminator.
    const zumcore::utility::WideString category = module->GetCategory();
    return ImmutableString(std::u16string_view(category.data(), category.size()));
}

int32_t FXVideoFilter::GetFilterInstanceID()
{
    return mEffectReference.GetFilterInstanceID();
}

int32_t FXVideoFilter::GetType()
{
    return BE::kVideoFilterType_EffectPlugin;
}

// Ignores its arguments and reports 0. The owner getters further down read from mEffectReference
// instead.
int32_t FXVideoFilter::SetupReferences(int32_t, int32_t, InterfaceRef<zumcore::classref::UnknownBase>,
                                       InterfaceRef<zumcore::classref::UnknownBase>)
{
    return 0;
}

// Render facts.

bool FXVideoFilter::SupportsBackgroundTransferMode(zummediatypes::PixelFormat inFormat)
{
    return mModule->BackgroundTransferModeIsSupported(kBackgroundTransferMode, inFormat);
}

bool FXVideoFilter::IsNonParamVary()
{
    // Out flags are a bit set tested one bit at a time: a value of 36, which is 32 + 4, answers
    // true both here and in HasSetupDialog.
    return (mModule->GetOutFlags() & kOutFlag_NonParamVary) != 0;
}

bool FXVideoFilter::IsObsolete()
{
    return (mModule->GetOutFlags() & KX_OutFlag_OBSOLETE) != 0;
}

// Counts the graphic subgroup but not the group, the reverse of HasBuiltInHandles, so the two
// cannot stand in for each other.
bool FXVideoFilter::IsGraphicsEffect()
{
    const ImmutableString name = GetMatchName();
    return name == kMatchnameText || name == kMatchnameShape || name == kMatchnameGraphicSubGroup;
}

bool FXVideoFilter::GetDefaultSpecsFlag()
{
    return false;
}

bool FXVideoFilter::IsZatimEffect()
{
    return GetMatchName() == kZatimMatchName;
}

// The module's list is passed on as it is except in the two cases below. ARGB 8-bit together with
// another format is kept; alone it is replaced by BGRA 8-bit.
void FXVideoFilter::GetSupportedPixelFormats(std::vector<zummediatypes::PixelFormat>& ioFormats)
{
    mModule->GetPluginSupportedPixelFormats(ioFormats);
    // A plug-in that named nothing, or ARGB 8-bit alone, renders through 8-bit conversions from BGRA.
    if (ioFormats.empty() || (ioFormats.size() == 1 && ioFormats.front() == zummediatypes::kPixelFormat_ARGB_4444_8u))
    {
        // Emptied first, so that ARGB does not stay in the list ahead of BGRA.
        ioFormats.clear();
        ioFormats.push_back(zummediatypes::kPixelFormat_BGRA_4444_8u);
    }
}

// The parameters are held twice, here and in the effect reference. Both are updated under one
// lock, so that code holding it never finds one new and the other old.
void FXVideoFilter::SetParameterVector(const BE::ComponentParamVector& inParams)
{
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SetParameterVector");
    // A caller may pass the instance's own vector; then only the effect reference has to be
    // refreshed.
    if (&inParams != &mComponentParams)
        mComponentParams = inParams;
    mEffectReference.SetComponentParams(inParams);
}

// Setup state.

bool FXVideoFilter::IsClean()
{
    return !mDirty;
}

void FXVideoFilter::ClearDirty()
{
    mDirty = false;
}

void FXVideoFilter::MarkDirty() {}

bool FXVideoFilter::HasSetupDialog()
{
    return (mModule->GetOutFlags() & kOutFlag_HasSetupDialog) != 0;
}

bool FXVideoFilter::IsEffectPlugin()
{
    return true;
}

// Owners.

InterfaceRef<BE::ISequence> FXVideoFilter::GetSequence()
{
    // The owners live in the effect reference, not in the instance, so a copy made by
    // CopyEffectReference can be asked for them too.
    return mEffectReference.GetSequence();
}

InterfaceRef<BE::ITrackItem> FXVideoFilter::GetTrackItem()
{
    return mEffectReference.GetTrackItem();
}

InterfaceRef<BE::IMasterClip> FXVideoFilter::GetMasterClip()
{
    return mEffectReference.GetMasterClip();
}

bool FXVideoFilter::DoNotCloneSequenceDataForRender()
{
    return mModule->DoNotCloneSequenceDataForRender();
}

// False means that the renderer must use the instance itself. The module's no-clone answer and the
// presence of opaque data decide first; the match name is compared only when neither applies.
bool FXVideoFilter::IsOutsideRenderExclusions()
{
    if (DoNotCloneSequenceDataForRender() || EffectHasOpaqueData())
        return false;
    const ImmutableString name = GetMatchName();
    // The table holds addresses, so the names are read at the time of the call and not copied at
    // start-up, when they might not yet be constructed.
    for (const ImmutableString* excluded : kRenderExclusions)
    {
        if (name == *excluded)
            return false;
    }
    return true;
}

void FXVideoFilter::GetStreamLabels(BE::StreamLabelSet& ioLabels)
{
    // Replaces what the caller had in the set; nothing is merged.
    ioLabels = mModule->GetStreamLabels();
}

bool FXVideoFilter::EffectDependsOnClipName(std::vector<uint32_t>& ioDependencies)
{
    // The caller's list is overwritten even when there are no dependencies, in which case it ends
    // up empty and the result is false.
    ioDependencies = mModule->GetClipNameDependencies();
    return !ioDependencies.empty();
}

InterfaceRef<BE::ICompoundAction> FXVideoFilter::GetStagedCompoundAction()
{
    return mPendingActions.GetCombinedCompoundAction();
}

void FXVideoFilter::SetDefaultValueFlag(bool inValue)
{
    mDefaultValueFlag = inValue;
}

bool FXVideoFilter::IsSourceSettingsEffect()
{
    // Answers false without a module, where GetMatchName would need one.
    return mModule && mModule->IsSourceSettingsEffect();
}

void FXVideoFilter::SetGraphicsLayerIndex(uint32_t inIndex)
{
    // Kept in the effect reference because ApplyGraphicsTransform takes the index from the
    // reference it is given, not from the instance.
    mEffectReference.SetGraphicsLayerIndex(inIndex);
}

uint32_t FXVideoFilter::GetGraphicsLayerIndex()
{
    return mEffectReference.GetGraphicsLayerIndex();
}

void FXVideoFilter::SetGraphicAnimationValue(uint32_t inValue)
{
    mEffectReference.SetGraphicAnimationValue(inValue);
}

uint32_t FXVideoFilter::GetGraphicAnimationValue()
{
    return mEffectReference.GetGraphicAnimationValue();
}

// The module's instance interfaces.

void FXVideoFilter::SetDisplayRects(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect)
{
    // The frame rect is stored twice: here for GetMonitorFrameRect, and in the effect reference
    // for code that works from the reference alone.
    mFrameRect = inFrameRect;
    mEffectReference.SetDisplayAreaRect(inDisplayAreaRect);
    mEffectReference.SetFrameRect(mFrameRect);
}

// There are two independent ways to true: a module with a custom UI that supports direct
// manipulation, or at least one point parameter. The second suffices even without a module.
bool FXVideoFilter::SupportsDirectManipulation()
{
    bool supported = mModule && (mModule->GetOutFlags() & KX_OutFlag_CUSTOM_UI) != 0 &&
                     mModule->SupportsCustomUIDirectManipulation();
    // Guards the walk over the parameters, which SetParameterVector may replace; the module is
    // asked before the lock is taken.
    ScopedLock lock(mInstanceMutex, "FXVideoFilter::SupportsDirectManipulation");
    for (const auto& param : mComponentParams)
    {
        if (param->GetControlKind() == BE::kParamControlKind_Point)
            supported = true;
    }
    return supported;
}

// The station is registered on the first request and its name kept for later ones.
ImmutableString FXVideoFilter::GetStationName()
{
    // A mutex of its own, so that asking for the name does not wait for a GPU render, which holds
    // the instance lock throughout. It also keeps two first callers from registering a station
    // each.
    const std::lock_guard lock(mStationNameMutex);
    if (mStationName.IsEmpty())
        mStationName =
            ImmutableString(zumcore::messaging::RegisterUniqueStation(zumcore::messaging::kObserveStation_Weakly));
    return mStationName;
}

void FXVideoFilter::SetRelativeTransformHandler(std::shared_ptr<RelativeTransformHandler> inHandler)
{
    mEffectReference.SetRelativeTransformHandler(std::move(inHandler));
}

void FXVideoFilter::ClearRelativeTransformHandler()
{
    mEffectReference.ClearRelativeTransformHandler();
}

void FXVideoFilter::SetTransformTrackItem(InterfaceRef<BE::ITrackItem> inTrackItem)
{
    mEffectReference.SetTransformTrackItem(inTrackItem);
}

InterfaceRef<BE::ITrackItem> FXVideoFilter::GetTransformTrackItem()
{
    return mEffectReference.GetTransformTrackItem();
}

// Makes sure the sequence is set up before the progress state is read, so the first call may take
// longer than a plain getter.
uint8_t FXVideoFilter::GetBackgroundProgressStatus()
{
    {
        ScopedLock lock(mInstanceMutex, "FXVideoFilter::GetBackgroundProgressStatus");
        // The test and the setup share one hold of the lock, so no other thread that takes it can
        // come between them.
        if (!mSequenceSetUp)
            SequenceSetup(zummediatypes::TickTime(), 0);
    }
    // Read after the inner block has released the lock.
    return mEffectReference.GetBackgroundProgressState();
}

// For the suites and the interaction code.

boost::shared_ptr<OpaqueEffectData> FXVideoFilter::GetOpaqueEffectData() const
{
    return mEffectReference.GetOpaqueEffectData();
}

uint8_t* FXVideoFilter::GetEffectUpdatingUIFlag()
{
    // Hands out a pointer and not a value, so the caller can write the flag as well as read it.
    return mEffectReference.GetUpdatingParamsUIFlag();
}

} // namespace ML
