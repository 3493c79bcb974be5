#pragma once
// Collects the edits one operation makes, one compound action per parameter position, and hands them over as a
// single compound action, so that everything the operation changed is executed, and undone, as one step.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"

#include <cstdint>
#include <vector>

namespace BE {
struct IAction;
struct ICompoundAction;
} // namespace BE

namespace ML {

/// Used by one operation at a time; takes no lock. Other modules of the application build and read these too.
class VANTREL_EXPORT MultiCompoundAction
{
public:
    MultiCompoundAction();
    virtual ~MultiCompoundAction();

    /// Adds the action to the compound action of inIndex (in practice the host parameter index), creating empty
    /// ones for every position up to it. [the collector's operation]
    void AppendAction(uint32_t inIndex, zumcore::classref::InterfaceRef<BE::IAction> inAction);
    /// The compound action of inIndex, shared; past the end, a new empty one that is not stored.
    zumcore::classref::InterfaceRef<BE::ICompoundAction> GetCompoundAction(uint32_t inIndex) const;
    /// The highest index used plus one, or 0.
    uint32_t GetCount() const;
    /// Empties every position; the count stays. Holders of the old compound actions keep them.
    void Clear();
    /// A new compound action holding, in index order, every position that is not empty; an empty one when none
    /// is. Changes nothing.
    zumcore::classref::InterfaceRef<BE::ICompoundAction> GetCombinedCompoundAction() const;

private:
    std::vector<zumcore::classref::InterfaceRef<BE::ICompoundAction>> mActions;
};

} // namespace ML
