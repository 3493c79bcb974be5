#pragma once
// The class factory: makes objects of registered classes by class identifier, so that code can create objects of
// classes it cannot name (another module's classes, providers that the application plugs in).

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Errors.h"
#include "Platform/Base/Guid.h"

#include <functional>
#include <string_view>

namespace zumcore::config {

enum : int32_t
{
    kResult_ClassNotFound = int32_t(0xF0000101),
};

} // namespace zumcore::config

namespace zumcore::classref {

/// Makes, or fetches, one object of its class and move-assigns it into its argument, replacing what the argument
/// held. Leaving the argument empty means "no object".
using ClassCreator = std::function<void(InterfaceRef<UnknownBase>& ioObject)>;

/// Thrown when no class is registered under an identifier or class-ID name.
class exClassNotFound : public config::zum_exception
{
public:
    explicit exClassNotFound(const std::string& inWhat) : zum_exception(inWhat, config::kResult_ClassNotFound) {}
    ~exClassNotFound() override;
};

class ClassFactory
{
public:
    /// Registers a class under its identifier and its class-ID name (such as "kFXVideoFilterClassID"). The null
    /// identifier and an empty creator break the input contract. Returns kResult_Success. [any thread]
    static int32_t RegisterClass(const utility::Guid& inClassID, const char* inClassIDName, const char* inClassName,
                                 ClassCreator inCreator);
};

/// An object of the class registered under inClassID: whatever its creator gives, which may be empty. Throws
/// exClassNotFound when nothing is registered, and what the creator throws. [any thread]
InterfaceRef<UnknownBase> CreateClassInstanceRef(const utility::Guid& inClassID);

/// The same, by the class-ID name given at registration. [any thread]
InterfaceRef<UnknownBase> CreateClassInstanceRef(std::string_view inClassIDName);

} // namespace zumcore::classref
