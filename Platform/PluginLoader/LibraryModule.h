#pragma once
// A plug-in library loaded into the process, shared by the plug-in object and the modules that call into it.

#include "Platform/System/Library.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace VSB {

class Module
{
public:
    /// Loads the library; empty with the reason in outError when it cannot be loaded. [any thread]
    static std::shared_ptr<Module> Open(const std::filesystem::path& inPath, std::string& outError);

    explicit Module(zumcore::system::Library&& inLibrary, std::filesystem::path inPath);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module();

    /// The address of an exported symbol, or null. [any thread]
    void* GetSymbol(const char* inName) const noexcept { return mLibrary.Symbol(inName); }

    /// The system's handle of the library.
    void* GetNativeModule() const noexcept { return mLibrary.NativeHandle(); }

    const std::filesystem::path& GetPath() const noexcept { return mPath; }

    /// With false, the library stays loaded after the last holder lets it go: for plug-ins that leave threads
    /// or callbacks behind. [any thread]
    void SetUnloadOnDestroy(bool inUnload) noexcept { mUnloadOnDestroy.store(inUnload, std::memory_order_relaxed); }

private:
    zumcore::system::Library mLibrary;
    std::filesystem::path mPath;
    std::atomic<bool> mUnloadOnDestroy{true};
};

} // namespace VSB
