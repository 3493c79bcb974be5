#pragma once
// Pieces the effect instance's plug-in commands outside the render share: the parameter array of one command,
// and the execution of the edits a command collected.

#include "API/Inc/Plugin/EffectParams.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace BE {
struct IExecutor;
struct UndoStepName;
} // namespace BE

namespace ML {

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
