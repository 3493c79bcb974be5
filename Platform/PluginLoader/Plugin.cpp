/*
 * Answers for one plug-in library: its names, its property lists and its exported functions,
 * opening the library only when code or resources are asked for. Init comes first and picks the
 * mode, either a library path or another plug-in to answer for. In the second mode requests for
 * the library are forwarded, while names come from copies held here. One non-recursive mutex
 * guards the fields, and LoadLocked is the one method that expects its caller to hold it already.
 */
#include "Platform/PluginLoader/Plugin.h"

#include "Platform/PluginLoader/Sidecar.h"
#include "Platform/PluginSupport/CodePage.h"

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

InterfaceRef<PluginImpl> PluginImpl::Create(const std::filesystem::path& inLibrary)
{
    auto plugin = zumcore::classref::MakeShared<PluginImpl>();
    plugin->Init(inLibrary);
    return InterfaceRef<PluginImpl>(std::move(plugin));
}

PluginImpl::~PluginImpl() = default;

// For /plugins/Blur.v2.so the full path is kept whole and the title becomes "Blur.v2", as stem
// drops only the last extension.
void PluginImpl::Init(const std::filesystem::path& inLibrary)
{
    std::lock_guard lock(mMutex);
    mLibraryPath = inLibrary;
    mFullPath = MF::CodePageMultiByteToUTF16(inLibrary.string());
    // A file whose property lists name nothing is known by its file name.
    mTitle = MF::CodePageMultiByteToUTF16(inLibrary.stem().string());
}

void PluginImpl::Init(InterfaceRef<IPlugin> inGenericPlugin)
{
    ZUM_CONTRACT(inGenericPlugin);
    std::lock_guard lock(mMutex);
    mFullPath = inGenericPlugin->GetFullPath();
    mLibraryPath = std::filesystem::path(MF::UTF16ToCodePageMultiByte(mFullPath));
    mTitle = inGenericPlugin->GetTitle();
    mMatchName = inGenericPlugin->GetMatchName();
    mCategory = inGenericPlugin->GetCategory();
    mVersion = inGenericPlugin->GetVersion();
    mType = inGenericPlugin->GetType();
    // Moved last, because the lines above still read through the pointer.
    mGeneric = std::move(inGenericPlugin);
}

// Copies its inputs under the lock, reads without it and publishes under it again, so getters are
// not held up by file access. Two threads may both read; the later one to publish wins.
int32_t PluginImpl::LoadTaRLs()
{
    InterfaceRef<IPlugin> generic;
    std::filesystem::path library;
    {
        std::lock_guard lock(mMutex);
        generic = mGeneric;
        library = mLibraryPath;
    }
    InterfaceRefVector<ITaRL> lists;
    std::string error;
    std::optional<zumcore::system::FileStatus> status;
    bool read = true;
    if (generic)
        lists = generic->GetTaRLs();
    else
        read = ReadSidecar(SidecarPathFor(library), library, lists, error, &status.emplace());
    // The status was engaged before the read to receive its result, so a failed read must empty it
    // again.
    if (!read)
        status.reset();

    std::lock_guard lock(mMutex);
    // Set for a damaged file too, so that GetTaRLs does not read it again; a direct call to
    // LoadTaRLs does.
    mTaRLsRead = true;
    mTaRLFileStatus = status;
    mTaRLs = std::move(lists);
    mTaRLError = std::move(error);
    if (!read)
        return kTaRLResult_Damaged;
    if (!mTaRLs.empty() && mTaRLs.front())
    {
        const ITaRL& first = *mTaRLs.front();
        // The kind is taken even from an empty first list, which leaves title, match name,
        // category and version as they were.
        mType = first.GetKind();
        if (!first.IsEmpty())
        {
            mMatchName = first.GetMatchName();
            mTitle = first.GetTitle();
            mCategory = first.GetCategory();
            mVersion = first.GetVersion();
        }
    }
    return kTaRLResult_Success;
}

// Like the other setters, holds only until LoadTaRLs next finds a first list that is not empty.
void PluginImpl::SetMatchName(const ImmutableString& inMatchName)
{
    Write(mMatchName, inMatchName);
}

void PluginImpl::SetTitle(const WideString& inTitle)
{
    Write(mTitle, inTitle);
}

void PluginImpl::SetCategory(const WideString& inCategory)
{
    Write(mCategory, inCategory);
}

void PluginImpl::SetVersion(int32_t inVersion)
{
    Write(mVersion, inVersion);
}

std::optional<zumcore::system::FileStatus> PluginImpl::GetTaRLFileStatus() const
{
    return Read(mTaRLFileStatus);
}

std::string PluginImpl::GetLoadError() const
{
    return Read(mLoadError);
}

std::string PluginImpl::GetTaRLError() const
{
    return Read(mTaRLError);
}

void* PluginImpl::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<PluginImpl, IPlugin>(this, inIID);
}

// Call with mMutex held; locking it again in here would deadlock.
std::shared_ptr<VSB::Module> PluginImpl::LoadLocked()
{
    if (mLibrary)
        return mLibrary;
    // A library that failed once is not tried again until Free, so that every factory's question about a
    // damaged file costs nothing.
    if (!mLoadError.empty())
        return {};
    mLibrary = VSB::Module::Open(mLibraryPath, mLoadError);
    return mLibrary;
}

std::shared_ptr<VSB::Module> PluginImpl::Load()
{
    // Read returns a counted copy, so the call runs without the mutex.
    if (const InterfaceRef<IPlugin> generic = Read(mGeneric))
        return generic->Load();
    std::lock_guard lock(mMutex);
    return LoadLocked();
}

void PluginImpl::Free()
{
    if (const InterfaceRef<IPlugin> generic = Read(mGeneric))
    {
        generic->Free();
        return;
    }
    std::unique_lock lock(mMutex);
    // The library unloads outside the lock, once the last holder lets it go.
    std::shared_ptr<VSB::Module> released = std::move(mLibrary);
    mLoadError.clear();
    // Needed explicitly: released is declared after lock and would otherwise be destroyed first,
    // with the mutex still held.
    lock.unlock();
}

WideString PluginImpl::GetFullPath() const
{
    return Read(mFullPath);
}

WideString PluginImpl::GetTitle() const
{
    return Read(mTitle);
}

uint32_t PluginImpl::GetType() const
{
    return Read(mType);
}

uint32_t PluginImpl::GetDrawType() const
{
    return 0;
}

int32_t PluginImpl::GetVersion() const
{
    return Read(mVersion);
}

ImmutableString PluginImpl::GetMatchName() const
{
    return Read(mMatchName);
}

WideString PluginImpl::GetCategory() const
{
    return Read(mCategory);
}

PluginEntryPoint PluginImpl::GetEntryPoint(const WideString& inName)
{
    if (const InterfaceRef<IPlugin> generic = Read(mGeneric))
        return generic->GetEntryPoint(inName);
    std::lock_guard lock(mMutex);
    // Runs before the name is checked, so even an empty name loads the library.
    const std::shared_ptr<VSB::Module> library = LoadLocked();
    if (!library || inName.empty())
        return nullptr;
    // The pointer does not keep the library loaded; mLibrary does, until Free.
    return reinterpret_cast<PluginEntryPoint>(library->GetSymbol(MF::UTF16ToCodePageMultiByte(inName).c_str()));
}

InterfaceRefVector<ITaRL> PluginImpl::GetTaRLs()
{
    {
        std::lock_guard lock(mMutex);
        if (mTaRLsRead)
            return mTaRLs;
    }
    // Called between two locks because LoadTaRLs takes the mutex itself.
    LoadTaRLs();
    std::lock_guard lock(mMutex);
    return mTaRLs;
}

std::shared_ptr<VSB::Module> PluginImpl::GetResModule()
{
    if (const InterfaceRef<IPlugin> generic = Read(mGeneric))
        return generic->GetResModule();
    std::lock_guard lock(mMutex);
    // A second reference to the module, so Free alone does not unload the library while resources
    // are in use.
    if (!mResModule)
        mResModule = LoadLocked();
    return mResModule;
}

void PluginImpl::ReleaseResModule()
{
    if (const InterfaceRef<IPlugin> generic = Read(mGeneric))
    {
        generic->ReleaseResModule();
        return;
    }
    std::unique_lock lock(mMutex);
    std::shared_ptr<VSB::Module> released = std::move(mResModule);
    lock.unlock();
}

} // namespace ML
