#include "Platform/PluginLoader/LibraryModule.h"

namespace VSB {

std::shared_ptr<Module> Module::Open(const std::filesystem::path& inPath, std::string& outError)
{
    zumcore::system::Library library = zumcore::system::Library::Open(inPath);
    if (!library.IsOpen())
    {
        outError = library.ErrorText();
        return {};
    }
    outError.clear();
    return std::make_shared<Module>(std::move(library), inPath);
}

Module::Module(zumcore::system::Library&& inLibrary, std::filesystem::path inPath)
    : mLibrary(std::move(inLibrary)), mPath(std::move(inPath))
{}

Module::~Module()
{
    if (!mUnloadOnDestroy.load(std::memory_order_relaxed))
        mLibrary.Leak();
}

} // namespace VSB
