#pragma once
// Plug-in dependencies: what an effect instance needs to be rendered again elsewhere (the plug-ins it uses,
// by name, with a value such as a version), so that a project can tell what it needs before it opens.
// Filters and transitions inherit the ready-made registry.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/WideString.h"

#include <map>
#include <mutex>

namespace BE {

/// Dependencies by name.
using PluginDependencyMap = std::map<zumcore::utility::WideString, zumcore::utility::WideString>;

/// Keeps an object's dependencies.
struct IPluginDependencyRegistry : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9fb0749c, 0xecaa, 0x4b44, 0xbe, 0xc0, 0x43,
                                                 0x8e,       0xcc,   0xae,   0x53, 0xe9};

    /// Records one dependency, replacing a value of the same name. [any thread]
    virtual void AddDependency(const zumcore::utility::WideString& inName,
                               const zumcore::utility::WideString& inValue) = 0;
    /// A copy of them all. [any thread]
    virtual PluginDependencyMap GetDependencies() const = 0;
    /// Takes over inDependencies: with inReplace instead of those there are, else merged into them, a name
    /// already there taking the new value. [any thread]
    virtual void SetDependencies(const PluginDependencyMap& inDependencies, bool inReplace) = 0;
};

/// How the project asks an object what it depends on.
struct IPluginDependency : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x92f4f8a5, 0x7706, 0x4782, 0x83, 0x16, 0x9c,
                                                 0xc9,       0x3e,   0xcc,   0xd1, 0x06};

    /// Adds the object's dependencies to ioDependencies. [any thread]
    virtual void CollectDependencies(PluginDependencyMap& ioDependencies) const = 0;
};

namespace Utils {

/// The registry that filter and transition classes derive from. A derived class answers its own interfaces and
/// hands every other identifier to PluginDependencyRegistry::QueryInterface.
class PluginDependencyRegistry : public IPluginDependencyRegistry, public IPluginDependency
{
public:
    /// Asks for the registry class itself, beside the two interfaces.
    static constexpr zumcore::utility::Guid kClassID{0xbce4f01b, 0x05b2, 0x4dc3, 0x90, 0x7b, 0x28,
                                                     0x4b,       0xdd,   0x06,   0x68, 0x30};

    PluginDependencyRegistry() = default;

    /// The registry's part for its own identifiers; null for any other. [any thread]
    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    void AddDependency(const zumcore::utility::WideString& inName,
                       const zumcore::utility::WideString& inValue) override;
    PluginDependencyMap GetDependencies() const override;
    void SetDependencies(const PluginDependencyMap& inDependencies, bool inReplace) override;
    void CollectDependencies(PluginDependencyMap& ioDependencies) const override;

private:
    mutable std::mutex mMutex;
    PluginDependencyMap mDependencies;
};

} // namespace Utils

} // namespace BE
