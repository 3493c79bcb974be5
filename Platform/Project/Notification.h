#pragma once
// Project objects that announce their changes on a notifier station of their own.

#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"

namespace BE {

/// Answered by objects with a station; listeners of the user interface add themselves there.
struct INotification : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x66e4d1b0, 0x23f6, 0x4471, 0xae, 0xcc, 0xfc,
                                                 0x56,       0x7d,   0x40,   0xff, 0x1d};

    /// The name of the object's station, registered on first request; the same for the object's life.
    /// [any thread]
    virtual zumcore::utility::ImmutableString GetStationName() = 0;
};

} // namespace BE
