/*
 * Keeps one compound action per position in a vector that grows as edits arrive, then nests the
 * ones with content inside a new compound action. Reading and combining leave the vector as it is.
 */
#include "Src/Effect/MultiCompoundAction.h"

#include "Platform/Core/ClassFactory.h"
#include "Platform/Project/Action.h"

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;

// Made through the class factory, since the project model owns the class; a failed conversion leaves an empty
// reference, which the null check of whoever reaches it reports.
InterfaceRef<BE::ICompoundAction> NewCompoundAction()
{
    return InterfaceRef<BE::ICompoundAction>(zumcore::classref::CreateClassInstanceRef(BE::kCompoundActionClassID));
}

} // namespace

MultiCompoundAction::MultiCompoundAction() = default;

MultiCompoundAction::~MultiCompoundAction() = default;

void MultiCompoundAction::AppendAction(uint32_t inIndex, InterfaceRef<BE::IAction> inAction)
{
    // Index 3 on an empty collector creates positions 0 to 3, which keeps the subscript below in
    // range; an index already covered creates nothing.
    while (mActions.size() <= inIndex)
        mActions.push_back(NewCompoundAction());
    mActions[inIndex]->AddAction(std::move(inAction));
}

InterfaceRef<BE::ICompoundAction> MultiCompoundAction::GetCompoundAction(uint32_t inIndex) const
{
    if (inIndex < mActions.size())
        return mActions[inIndex];
    return NewCompoundAction();
}

uint32_t MultiCompoundAction::GetCount() const
{
    return static_cast<uint32_t>(mActions.size());
}

void MultiCompoundAction::Clear()
{
    for (auto& action : mActions)
        action = NewCompoundAction();
}

InterfaceRef<BE::ICompoundAction> MultiCompoundAction::GetCombinedCompoundAction() const
{
    InterfaceRef<BE::ICompoundAction> combined = NewCompoundAction();
    for (uint32_t index = 0; index < GetCount(); ++index)
    {
        InterfaceRef<BE::ICompoundAction> part = GetCompoundAction(index);
        // With edits at positions 0 and 3 only, the result gets two children, and the fillers at 1
        // and 2 add no empty steps.
        if (part->IsEmpty())
            continue;
        // The move gives up only the local reference; mActions still holds its own.
        combined->AddAction(InterfaceRef<BE::IAction>(std::move(part)));
    }
    return combined;
}

} // namespace ML
