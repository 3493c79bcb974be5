#pragma once
// Pieces the effect instance's plug-in commands outside the render share: the parameter array of one command,
// and the execution of the edits a command collected.

#include "API/Inc/Plugin/EffectParams.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace BE {
struct IClip;
struct IExecutor;
struct ITrackItem;
struct UndoStepName;
} // namespace BE

namespace ML {

/// The speed a plug-in is told of a clip: negative for one that plays backwards; 1 without a clip.
double SignedClipSpeed(const zumcore::classref::InterfaceRef<BE::IClip>& inClip);
/// The clip a clip track item shows; empty for any other item or an item without a clip. [any thread]
zumcore::classref::InterfaceRef<BE::IClip>
ClipOfTrackItem(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inItem);

/// Holds the effect reference's ignore-clip-in-point flag set, and puts its old value back.
class IgnoreClipInPoint
{
public:
    explicit IgnoreClipInPoint(FXEffectReference& inEffect) : mEffect(inEffect), mSaved(inEffect.GetIgnoreClipInPoint())
    {
        mEffect.SetIgnoreClipInPoint(true);
    }
    ~IgnoreClipInPoint() { mEffect.SetIgnoreClipInPoint(mSaved); }
    IgnoreClipInPoint(const IgnoreClipInPoint&) = delete;
    IgnoreClipInPoint& operator=(const IgnoreClipInPoint&) = delete;

private:
    FXEffectReference& mEffect;
    bool mSaved;
};

/// Releases a checked-out parameter array once, on every way out.
class CheckedOutParams
{
public:
    CheckedOutParams(boost::shared_ptr<FXParameterList> inList) : mList(std::move(inList))
    {
        if (mList)
            mRecords.assign(static_cast<size_t>(mList->GetNumParams()) + 2, nullptr);
    }
    ~CheckedOutParams() { Release(); }
    CheckedOutParams(const CheckedOutParams&) = delete;
    CheckedOutParams& operator=(const CheckedOutParams&) = delete;

    KX_ParamDef** Get() { return mList ? mRecords.data() : nullptr; }
    void MarkFilled() { mFilled = true; }
    void Release() noexcept
    {
        if (mFilled)
            mList->ReleaseParamDefs(mRecords.data());
        mFilled = false;
    }

private:
    boost::shared_ptr<FXParameterList> mList;
    std::vector<KX_ParamDef*> mRecords;
    bool mFilled = false;
};

/// Executes the collected edits as one action of the owner under the project's upgrade lock, taken under
/// inLockName, named inUndoName in the history (null: the action's own name); nothing when none were
/// collected. [main thread, under no instance lock]
void ExecuteCollected(const zumcore::classref::InterfaceRef<BE::IExecutor>& inOwner,
                      const MultiCompoundAction& inActions, bool inNotify, const char* inLockName,
                      const BE::UndoStepName* inUndoName = nullptr);

} // namespace ML
