#pragma once
// What one call into a legacy filter or transition publishes for its length: objects that the plug-in reaches
// through callback instance IDs. Every ID made for a call is removed when the call is over, on every path.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/PluginSupport/InstanceIDMap.h"

#include <cstdint>

namespace ML {

/// An object registered under a new callback instance ID until the scope closes.
class ScopedCallbackID
{
public:
    explicit ScopedCallbackID(const zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>& inObject)
        : mID(CreateUniqueCallbackInstanceID(inObject))
    {}
    ~ScopedCallbackID() { RemoveIDFromInstanceIDMap(mID); }
    ScopedCallbackID(const ScopedCallbackID&) = delete;
    ScopedCallbackID& operator=(const ScopedCallbackID&) = delete;

    int32_t Get() const { return mID; }

private:
    const int32_t mID;
};

} // namespace ML
