#include "Platform/System/Library.h"

#include <dlfcn.h>

#include <utility>

namespace zumcore::system {

Library::Library(Library&& inOther) noexcept
    : mHandle(std::exchange(inOther.mHandle, nullptr)), mError(std::move(inOther.mError))
{}

Library& Library::operator=(Library&& inOther) noexcept
{
    if (this != &inOther)
    {
        Close();
        mHandle = std::exchange(inOther.mHandle, nullptr);
        mError = std::move(inOther.mError);
    }
    return *this;
}

Library::~Library()
{
    Close();
}

Library Library::Open(const std::filesystem::path& inPath)
{
    Library library;
    // dlerror is kept per thread, so the text read here is this call's.
    library.mHandle = ::dlopen(inPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library.mHandle)
    {
        const char* error = ::dlerror();
        library.mError = error ? error : "the library could not be opened";
    }
    return library;
}

void* Library::Symbol(const char* inName) const noexcept
{
    if (!mHandle || !inName)
        return nullptr;
    return ::dlsym(mHandle, inName);
}

void Library::Close() noexcept
{
    if (mHandle)
        ::dlclose(std::exchange(mHandle, nullptr));
}

} // namespace zumcore::system
