#pragma once
// Shared libraries opened at run time: plug-ins and their resources.

#include <filesystem>
#include <string>

namespace zumcore::system {

/// One open shared library; closing it (or destroying the object) unloads it when no other opener holds it.
class Library
{
public:
    Library() noexcept = default;
    Library(Library&& inOther) noexcept;
    Library& operator=(Library&& inOther) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    /// Opens the library and binds all its symbols now, so that a library with unresolved references fails here
    /// rather than at its first call. On failure the result is not open and ErrorText says why. [any thread]
    static Library Open(const std::filesystem::path& inPath);

    bool IsOpen() const noexcept { return mHandle != nullptr; }

    /// The address of an exported symbol; null when the library lacks it or is not open. [any thread]
    void* Symbol(const char* inName) const noexcept;

    /// Why the last Open failed; empty after a success.
    const std::string& ErrorText() const noexcept { return mError; }

    /// The system's handle of the library; null when not open.
    void* NativeHandle() const noexcept { return mHandle; }

    /// Closes the library. [the owner's thread]
    void Close() noexcept;

    /// Forgets the library without closing it: it then stays loaded until the process ends.
    void Leak() noexcept { mHandle = nullptr; }

private:
    void* mHandle = nullptr;
    std::string mError;
};

} // namespace zumcore::system
