// The plug-in's own options dialog: the instance prepares the plug-in as for a render of the frame the user
// looks at, lets it show its dialog, and hands the parameter values it changed back to the caller as one action.
// The frame command sequence sends the dialog command itself; this is the operation around it.

#include "Platform/Base/Errors.h"
#include "Platform/Frames/VideoFrame.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/PluginSupport/Players.h"
#include "Platform/Project/Action.h"
#include "Platform/Project/Project.h"
#include "Src/Effect/BusyScope.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/Effect/FXVideoFilterChecks.h"
#include "Src/Effect/FXVideoFilterCommandSupport.h"

#include <exception>

namespace ML {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using FrameRef = InterfaceRef<MF::IVideoFrame>;

namespace {

constexpr const char* kDialogSite = "FXVideoFilter::ShowSetupDialog";
constexpr const char* kContractFunction = "ML::FXVideoFilter::ShowSetupDialog";
constexpr int kSequenceTimeContractLine = 1074;
constexpr int kSourceContractLine = 1075;
/// The dialog's preview is drawn as a whole progressive frame in draft quality.
constexpr zummediatypes::FieldType kDialogFieldType = zummediatypes::kFieldType_Progressive;
constexpr int32_t kDialogQuality = zummediatypes::kRenderQuality_Low;

/// The playback speed of the clip a track item shows, negative when it plays backwards; false for no clip.
bool TrackItemClipSpeed(const InterfaceRef<BE::ITrackItem>& inItem, double& outSpeed)
{
    const InterfaceRef<BE::IClip> clip = ClipOfTrackItem(inItem);
    if (!clip)
        return false;
    outSpeed = SignedClipSpeed(clip);
    return true;
}

} // namespace

/// What a dialog changes in the instance before the plug-in is done with it, put back when the dialog throws:
/// the render state and the in-data it was pushed into, the clip speed, and the caller's action. The plug-in's
/// sequence data is kept as it stands, since the handles it replaced may be gone. Clones are dropped either way,
/// for they may have copied data the plug-in has changed since.
class FXVideoFilter::DialogRollback
{
public:
    DialogRollback(FXVideoFilter& inFilter, InterfaceRef<BE::IAction>& ioAction)
        : mFilter(inFilter), mAction(ioAction), mSavedAction(ioAction), mRenderState(inFilter.mRenderState),
          mReferenceRenderState(inFilter.mEffectReference.GetRenderState()),
          mClipSpeed(inFilter.mEffectReference.GetClipSpeed()), mInData(inFilter.mInData),
          mExceptions(std::uncaught_exceptions())
    {}
    ~DialogRollback()
    {
        if (std::uncaught_exceptions() > mExceptions)
        {
            const KX_Handle sequenceData = mFilter.mInData.GetSequenceData();
            const bool flat = mFilter.mInData.IsSequenceDataFlat();
            mFilter.mInData = mInData;
            mFilter.mInData.SetSequenceData(sequenceData);
            mFilter.mInData.SetSequenceDataFlat(flat);
            mFilter.mRenderState = mRenderState;
            mFilter.mEffectReference.SetRenderState(mReferenceRenderState);
            mFilter.mEffectReference.SetClipSpeed(mClipSpeed);
            mAction = mSavedAction;
        }
        mFilter.ClearAllClones();
    }
    DialogRollback(const DialogRollback&) = delete;
    DialogRollback& operator=(const DialogRollback&) = delete;

private:
    FXVideoFilter& mFilter;
    InterfaceRef<BE::IAction>& mAction;
    InterfaceRef<BE::IAction> mSavedAction;
    FXRenderState mRenderState;
    FXRenderState mReferenceRenderState;
    double mClipSpeed;
    FXInData mInData;
    int mExceptions;
};

int32_t FXVideoFilter::ShowSetupDialog(const TickTime& inClipTime, const TickTime& inSequenceTime, FrameRef inSource,
                                       InterfaceRef<BE::ITrackItem> /*inUnused*/, int64_t inDuration,
                                       InterfaceRef<BE::IAction>& outAction)
{
    FX_VIDEO_FILTER_CONTRACT(inSequenceTime >= zummediatypes::kTime_Zero, "inSequenceTime >= zummediatypes::kTime_Zero",
                             kContractFunction, kSequenceTimeContractLine);
    FX_VIDEO_FILTER_CONTRACT(inSource != nullptr, "inSource != 0", kContractFunction, kSourceContractLine);

    // A playing monitor would render this instance while the plug-in's dialog holds it.
    StopAllPlayers();

    int32_t result = kResult_Success;
    uint8_t rerender = 0;
    {
        zumcore::threads::ScopedLock lock(mInstanceMutex, kDialogSite);
        const BusyScope busy(mBusyCount);
        const DialogRollback rollback(*this, outAction);
        // The dialog may change the data the clones copied.
        ClearAllClones();

        // An effect on a master clip keeps the speed it had.
        double speed = 1.0;
        if (const InterfaceRef<BE::ITrackItem> item = mEffectReference.GetTrackItem();
            item && TrackItemClipSpeed(item, speed))
            mEffectReference.SetClipSpeed(speed);

        SequenceSetup(CalculateEffectTime(inSequenceTime, true), inDuration);

        const MF::FrameRect bounds = inSource->GetBounds();
        mRenderState.SetWidth(bounds.Width());
        mRenderState.SetHeight(bounds.Height());
        mRenderState.SetPixelAspectRatio(inSource->GetPixelAspectRatio());
        mRenderState.SetFieldType(kDialogFieldType);
        mRenderState.SetFieldMode(kFXFieldMode_WholeFrame);
        mRenderState.SetQuality(kDialogQuality);
        // A two-field render before leaves its half height behind; the preview is a whole frame.
        mRenderState.SetSingleFieldRender(false);
        PushRenderState();

        FrameRef output;
        const int32_t created =
            VF::CreateVideoFrame(output, inSource->GetPixelFormat(), bounds.Width(), bounds.Height(),
                                 inSource->GetPixelAspectRatio(), inSource->GetColorSpace(), false, false);
        if (created < 0)
            return created;
        if (!output)
            return kResult_CannotMakeFrame;
        output->SetOrigin(inSource->GetOrigin());

        uint16_t preRenderFlags = 0;
        result = DoRender(inClipTime, inClipTime, 0, inDuration, inSource, FrameRef(), output, kFXFieldMode_WholeFrame,
                          false, false, mComponentParams, true, outAction, &rerender, &preRenderFlags);
    }
    // The renderer takes this instance's lock to draw the frame again.
    if (rerender != 0)
        CreateRenderFrame(inClipTime, true);
    return result;
}

} // namespace ML
