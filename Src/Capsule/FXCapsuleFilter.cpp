/*
 * Presents a graphics template's parameters to the project as a video filter that draws nothing
 * itself. CreateFXCapsuleFilter makes an empty filter and initialises it before handing it out;
 * Initialize stores the parameters and frame and, when controls are given, applies their localized
 * names and texts. Clone goes through the same steps from the stored state. Sequence, track item
 * and master clip are held by weak reference, so the filter does not keep its owners alive.
 */
#include "Src/Capsule/FXCapsuleFilter.h"

#include "API/Inc/Filter/CapsuleFilter.h"
#include "Platform/Core/Locale.h"
#include "Platform/Core/Localizer.h"
#include "Platform/Project/Project.h"
#include "Platform/VideoRenderer/MatchNames.h"

#include <boost/variant/get.hpp>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

constexpr const char* kDisplayNameKey = "$$$/Talvio/Vantrel/GraphicParameters=Graphic Parameters";

/// A weak reference to the object; empty for a reference without an interface.
template <class T>
std::weak_ptr<zumcore::classref::UnknownBase> WeakOf(const InterfaceRef<T>& inReference)
{
    // The reference is tested first so that setting an empty owner clears the stored one.
    return inReference ? inReference.GetWeakReference() : std::weak_ptr<zumcore::classref::UnknownBase>();
}

/// The first parameter whose identifier is the control's.
duolan::CapsuleParam* FindControlledParam(std::vector<duolan::CapsuleParam>& ioParams,
                                          const zumcapsule::ClientControl& inControl)
{
    // The returned pointer leads into the caller's vector and is good only until that vector is
    // resized or destroyed. If two parameters share an identifier, only the first is ever found.
    for (duolan::CapsuleParam& param : ioParams)
    {
        // The call fills all three outputs, but only the identifier is used.
        zumcore::utility::ImmutableString id;
        zumcore::utility::WideString name;
        bool flag = false;
        param.GetBasicProperties(id, name, flag);
        if (id.Compare(inControl.GetID()) == 0)
            return &param;
    }
    return nullptr;
}

bool TakesTextFromControl(duolan::CapsuleParamType inType)
{
    return inType == duolan::kCapsuleParamType_Text || inType == duolan::kCapsuleParamType_PlainString;
}

} // namespace

std::shared_ptr<FXCapsuleFilter> FXCapsuleFilter::Create()
{
    return zumcore::classref::MakeShared<FXCapsuleFilter>();
}

FXCapsuleFilter::~FXCapsuleFilter() = default;

void FXCapsuleFilter::Initialize(const duolan::CapsuleParams& inParams, const zumcapsule::ClientControls& inControls,
                                 zumcore::geom::RectT<int> inFrameRect)
{
    mCapsuleParams = inParams;
    mFrameRect = inFrameRect;
    // Without controls the parameters stay exactly as passed in. Clone relies on this to keep the
    // names and texts already applied to the original.
    if (inControls.empty())
        return;
    const auto language = zumcore::Locale::ApplicationLanguage();
    // The changes are made on a copy and stored at the end, so an exception in the loop leaves the
    // parameters as they were passed in.
    std::vector<duolan::CapsuleParam> params = mCapsuleParams.GetParams();
    for (const auto& control : inControls)
    {
        if (!control)
            continue;
        // Controls without a matching parameter are skipped, as are null ones above.
        duolan::CapsuleParam* param = FindControlledParam(params, *control);
        if (!param)
            continue;
        // Only text parameters show the control's value; the others get the text of an empty string.
        zumcapsule::UIString value;
        // The type is tested before the value is read, because boost::get throws boost::bad_get
        // when the control holds something other than a UIString.
        if (TakesTextFromControl(param->GetType()))
            value = boost::get<zumcapsule::UIString>(control->GetVal());
        param->SetLocalizedNamesAndValues(control->GetName(language), value.GetString(language));
    }
    // The params vector is moved from here, so pointers found in the loop must not be used
    // afterwards.
    mCapsuleParams.SetParams(std::move(params));
}

void* FXCapsuleFilter::QueryInterface(const zumcore::utility::Guid& inIID)
{
    static const zumcore::utility::Guid sClassIID = kClassIID;
    // The class identifier is answered with the IVideoFilter base, so a caller must cast the void
    // pointer back to that type first. With several bases, a cast straight to another one could
    // give a wrong address.
    if (inIID == sClassIID)
        return static_cast<BE::IVideoFilter*>(this);
    return zumcore::classref::AnswerInterfaces<BE::IVideoFilter, IFXCapsuleFilter,
                                               BE::IVideoSourcePrefsDataManipulator>(this, inIID);
}

zumcore::utility::ImmutableString FXCapsuleFilter::GetMatchName()
{
    return kMatchnameCapsule;
}

zumcore::utility::WideString FXCapsuleFilter::GetDisplayName()
{
    return zumcore::config::Localizer::GetWide(kDisplayNameKey);
}

zumcore::utility::ImmutableString FXCapsuleFilter::GetCategory()
{
    return kMatchnameCapsule;
}

int32_t FXCapsuleFilter::SetupReferences(int32_t, int32_t, InterfaceRef<zumcore::classref::UnknownBase>,
                                         InterfaceRef<zumcore::classref::UnknownBase>)
{
    // The references are ignored and nothing is kept from them.
    return 0;
}

int32_t FXCapsuleFilter::ShowSetupDialog(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                                         InterfaceRef<MF::IVideoFrame>, InterfaceRef<BE::ITrackItem>, int64_t,
                                         InterfaceRef<BE::IAction>&)
{
    // The action output is left untouched.
    return 0;
}

int32_t FXCapsuleFilter::RenderFilter(const zummediatypes::TickTime&, const zummediatypes::TickTime&,
                                      const zummediatypes::FrameRate&, int64_t, int64_t, InterfaceRef<MF::IVideoFrame>,
                                      InterfaceRef<MF::IVideoFrame>, InterfaceRef<zumcore::classref::UnknownBase>,
                                      InterfaceRef<zumcore::classref::UnknownBase>, const BE::FilterRenderParameters&,
                                      const BE::ComponentParamVector&, InterfaceRef<MF::IVideoFrame>&)
{
    // The compositing application renders the clip from its source settings; the filter draws nothing.
    return 0;
}

InterfaceRef<BE::IVideoFilter> FXCapsuleFilter::Clone()
{
    // The clone gets its own copy of the parameters, so later changes to either filter's set do
    // not go through this one.
    auto clone = Create();
    // Owners and the project's parameters belong to the original's clip; the project sets the clone's.
    clone->Initialize(mCapsuleParams, {}, mFrameRect);
    return InterfaceRef<BE::IVideoFilter>(std::move(clone));
}

InterfaceRef<BE::ISequence> FXCapsuleFilter::GetSequence()
{
    return InterfaceRef<BE::ISequence>(mSequence);
}

void FXCapsuleFilter::SetSequence(InterfaceRef<BE::ISequence> inSequence)
{
    // Only a weak reference is kept; whoever owns the sequence must keep it alive. The track item
    // and master clip follow the same rule.
    mSequence = WeakOf(inSequence);
}

InterfaceRef<BE::ITrackItem> FXCapsuleFilter::GetTrackItem()
{
    return InterfaceRef<BE::ITrackItem>(mTrackItem);
}

void FXCapsuleFilter::SetTrackItem(InterfaceRef<BE::ITrackItem> inTrackItem)
{
    mTrackItem = WeakOf(inTrackItem);
}

InterfaceRef<BE::IMasterClip> FXCapsuleFilter::GetMasterClip()
{
    return InterfaceRef<BE::IMasterClip>(mMasterClip);
}

void FXCapsuleFilter::SetMasterClip(InterfaceRef<BE::IMasterClip> inMasterClip)
{
    mMasterClip = WeakOf(inMasterClip);
}

const duolan::CapsuleParam* FXCapsuleFilter::FindParam(uint64_t inIndex) const
{
    // The comparison is made on the full 64-bit index before it is narrowed to size_t. The pointer
    // leads into the filter's own parameters, so it must not be kept across a call to Initialize.
    return inIndex < mCapsuleParams.GetCount() ? &mCapsuleParams.GetParam(size_t(inIndex)) : nullptr;
}

InterfaceRef<BE::IVideoFilter> CreateFXCapsuleFilter(const duolan::CapsuleParams& inParams,
                                                     const zumcapsule::ClientControls& inControls,
                                                     zumcore::geom::RectT<int> inFrameRect)
{
    auto filter = FXCapsuleFilter::Create();
    // Must come before the filter is handed out, since until then it has no parameters and no
    // frame from the template.
    filter->Initialize(inParams, inControls, inFrameRect);
    return InterfaceRef<BE::IVideoFilter>(std::move(filter));
}

} // namespace ML
