#pragma once
// The process-wide map from callback instance IDs to host objects. Plug-ins hold only the IDs and hand them back
// through their callbacks. The map holds its objects weakly, or no instance would ever die: a dead object's ID
// finds nothing. IDs are non-zero and never given out twice.

#include "API/Inc/Support/InterfaceRef.h"

#include <cstddef>
#include <cstdint>

namespace ML {

/// Registers the object under a new ID; 0 for an empty reference, and once every 32-bit ID has been given out.
/// [any thread]
int32_t CreateUniqueCallbackInstanceID(const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inObject);

/// The object registered under the ID; empty when none is, or when it has died. [any thread]
zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> GetRefFromCallbackInstanceID(int32_t inID) noexcept;

/// Forgets the ID; an unknown ID is ignored. [any thread]
void RemoveIDFromInstanceIDMap(int32_t inID) noexcept;

/// IDs registered now, dead or alive; for leak checks. [any thread]
size_t GetInstanceIDMapEntryCount() noexcept;

} // namespace ML
