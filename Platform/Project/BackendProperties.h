#pragma once
// The project model's application-wide properties: preferences that features read by name, held as typed
// values.

#include "API/Inc/Keyframe/SerializeableValue.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"

namespace BE {

/// Whether titles lay out text of Indic scripts with the shaping engine for them; a bool.
extern const zumcore::utility::ImmutableString kPrefsTitlerIndic;

struct IProperties : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x5f0b61a2, 0x3c47, 0x4e8d, 0x9a, 0x1e, 0x72,
                                                 0x4b,       0xd0,   0x33,   0xe6, 0x51};

    /// Copies the property into ioValue; false, ioValue unchanged, when it is not set. A set property of another
    /// type throws exSerializeableTypeMismatch. [any thread]
    virtual bool GetProperty(const zumcore::utility::ImmutableString& inName,
                             SerializeableValueBase& ioValue) const = 0;
    /// Sets the property, of any type; replaces what was there. [any thread]
    virtual void SetProperty(const zumcore::utility::ImmutableString& inName,
                             const SerializeableValueBase& inValue) = 0;
    /// Removes the property; nothing happens when it is not set. [any thread]
    virtual void ClearProperty(const zumcore::utility::ImmutableString& inName) = 0;
};

/// The project model's process-wide object; it answers IProperties. [any thread]
zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> GetBackend();

} // namespace BE
