#include "Src/Module/LibraryPreload.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

// The base names of the companion libraries come from the build; these are its defaults.
#ifndef VANTREL_PRELOAD_GPU_LIBRARY
#define VANTREL_PRELOAD_GPU_LIBRARY "libVantrelGPUSupport"
#endif
#ifndef VANTREL_PRELOAD_ML_LIBRARY
#define VANTREL_PRELOAD_ML_LIBRARY "libVantrelMLFeatures"
#endif

namespace ML {

void* PreloadLibraryBeside(const void* inAnchor, std::string_view inBaseName) noexcept
{
    try
    {
        Dl_info info{};
        if (::dladdr(inAnchor, &info) == 0 || !info.dli_fname || !*info.dli_fname)
            return nullptr;
        const std::filesystem::path folder = std::filesystem::path(info.dli_fname).parent_path();
        if (folder.empty() || inBaseName.empty())
            return nullptr;
        std::string name(inBaseName);
        name += ".so";
        return ::dlopen((folder / name).c_str(), RTLD_NOW | RTLD_GLOBAL);
    }
    catch (...)
    {
        // A path that cannot be made leaves the library unloaded, like one that is not there.
        return nullptr;
    }
}

namespace {

/// Keeps one companion library loaded while the module is, and lets it go at unload.
class PreloadedLibrary
{
public:
    explicit PreloadedLibrary(std::string_view inBaseName)
        : mHandle(PreloadLibraryBeside(reinterpret_cast<const void*>(&PreloadLibraryBeside), inBaseName))
    {}
    ~PreloadedLibrary()
    {
        if (mHandle)
            ::dlclose(mHandle);
    }
    PreloadedLibrary(const PreloadedLibrary&) = delete;
    PreloadedLibrary& operator=(const PreloadedLibrary&) = delete;

private:
    void* mHandle;
};

// Static objects are built once per process, in order, while the module loads; released in reverse at unload.
// NOLINTNEXTLINE(cert-err58-cpp): opened as the module loads, where only a failed allocation throws
const PreloadedLibrary sGPUSupport(VANTREL_PRELOAD_GPU_LIBRARY);
// NOLINTNEXTLINE(cert-err58-cpp): opened as the module loads, where only a failed allocation throws
const PreloadedLibrary sMLFeatures(VANTREL_PRELOAD_ML_LIBRARY);

} // namespace

} // namespace ML
