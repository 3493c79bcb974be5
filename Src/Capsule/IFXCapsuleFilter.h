#pragma once
// What the application asks a capsule filter beside the project's filter interface.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <vector>

namespace ML {

struct IFXCapsuleFilter : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x471959c1, 0xda39, 0x40d8, 0x89, 0xbb, 0x1d,
                                                 0x7a,       0x44,   0x30,   0x24, 0x25};

    /// Replaces ioItems by the item texts of a menu parameter; leaves them alone for any other parameter or an
    /// index past the end. [main thread]
    virtual void GetPopupItems(uint64_t inIndex, std::vector<zumcore::utility::WideString>& ioItems) = 0;
};

} // namespace ML
