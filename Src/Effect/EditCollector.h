#pragma once
// The parameter edits of one plug-in call, handed to a multi compound action: one compound action per host
// parameter, applied or discarded by the caller.

#include "Src/Effect/MultiCompoundAction.h"
#include "Src/FXSupport/Parameters/FXParameterList.h"

namespace ML {

class EditCollector final : public FXParamEditSink
{
public:
    explicit EditCollector(MultiCompoundAction& inActions) : mActions(inActions) {}
    void AppendAction(uint32_t inHostIndex, zumcore::classref::InterfaceRef<BE::IAction> inAction) override
    {
        mActions.AppendAction(inHostIndex, std::move(inAction));
    }

private:
    MultiCompoundAction& mActions;
};

} // namespace ML
