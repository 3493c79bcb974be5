#pragma once
// The application's registry of start-up and shut-down functions. Each module registers its entry from a static
// object when it is loaded; the application then starts the entries of its kind of process and, at the end, stops
// them in reverse order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zumcore::config {

/// The kinds of process an entry starts in; an entry may name several.
enum EInitializerContextFlags : uint32_t
{
    kInitializerContext_None = 0,
    kInitializerContext_CommandLineTool = 1,
    kInitializerContext_RenderWorker = 2,
    kInitializerContext_Application = 4,
};

/// The name of an entry that must have started before this one; a null or empty name is no dependency.
struct DependencyNamePacket
{
    const char* mName = nullptr;
};

inline constexpr size_t kInitializerDependencyCount = 16;

namespace detail {
struct InitializerEntry;
}

/// Keeps one entry in the registry for as long as it lives. [static initialisation, or the main thread]
class InitializerRegistrar
{
public:
    /// inInitialize reports success; inTerminate undoes it. inPostInitialize, which may be empty, runs once every
    /// entry of the same run has started.
    InitializerRegistrar(const char* inName, uint32_t inContextFlags, std::function<bool()> inInitialize,
                         std::function<void()> inTerminate, std::function<void()> inPostInitialize,
                         std::span<const DependencyNamePacket> inDependencies);
    /// Removes the entry without stopping it: its code is about to go away.
    ~InitializerRegistrar();

    InitializerRegistrar(const InitializerRegistrar&) = delete;
    InitializerRegistrar& operator=(const InitializerRegistrar&) = delete;

private:
    std::shared_ptr<detail::InitializerEntry> mEntry;
};

class InitializerRegistry
{
public:
    /// Starts every entry for a context in inContext that has not started yet: in registration order, except that
    /// an entry waits for the entries it depends on. An entry whose start-up returns false or throws, or that
    /// depends on one that did not start, stays stopped and its name goes to outFailed; it is not tried again
    /// before RunTerminators. Returns whether every entry this run tried has started. [main thread]
    static bool RunInitializers(uint32_t inContext, std::vector<std::string>* outFailed = nullptr);

    /// Stops the started entries, the last started first; an exception is logged and the others still stop.
    /// [main thread]
    static void RunTerminators();
};

} // namespace zumcore::config
