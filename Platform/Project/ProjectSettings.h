#pragma once
// The settings of a project that are not about one of its clips or sequences. A project of this model answers
// IProjectSettings itself; ask it with GetProjectSettings.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/TimeDisplay.h"
#include "Platform/Project/Project.h"

namespace BE {

struct IProjectSettings : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9d3c51e7, 0x4a0b, 0x4c6e, 0xb5, 0x28, 0x71,
                                                 0xe2,       0x0f,   0x93,   0xd6, 0x4b};

    /// How the project shows times as text; the default display until one is set. [any thread]
    virtual zummediatypes::TimeDisplay GetVideoTimeDisplay() const = 0;
    /// [main thread]
    virtual void SetVideoTimeDisplay(zummediatypes::TimeDisplay inDisplay) = 0;
};

/// The project's settings; empty for an empty reference or a project that keeps none. [any thread]
Ref<IProjectSettings> GetProjectSettings(const Ref<IProject>& inProject);

} // namespace BE
