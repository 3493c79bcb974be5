#include "Platform/PluginLoader/Plugin.h"

#include "Platform/PluginLoader/Sidecar.h"

#include <boost/nowide/utf/convert.hpp>

namespace ML {

using zumcore::classref::InterfaceRef;
using zumcore::classref::InterfaceRefVector;
using zumcore::utility::ImmutableString;
using zumcore::utility::WideString;

namespace {

WideString Widen(const std::string& inText)
{
    const std::u16string wide =
        boost::nowide::utf::convert_string<char16_t>(inText.data(), inText.data() + inText.size());
    return WideString(wide.begin(), wide.end());
}

std::string Narrow(const WideString& inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

} // namespace

InterfaceRef<PluginImpl> PluginImpl::Create(const std::filesystem::path& inLibrary)
{
    auto plugin = zumcore::classref::MakeShared<PluginImpl>();
    plugin->Init(inLibrary);
    return InterfaceRef<PluginImpl>(std::move(plugin));
}

PluginImpl::~PluginImpl() = default;

void PluginImpl::Init(const std::filesystem::path& inLibrary)
{
    std::lock_guard lock(mMutex);
    mLibraryPath = inLibrary;
    mFullPath = Widen(inLibrary.string());
    // A file whose property lists name nothing is known by its file name.
    mTitle = Widen(inLibrary.stem().string());
}

void PluginImpl::Init(InterfaceRef<IPlugin> inGenericPlugin)
{
    ZUM_CONTRACT(inGenericPlugin);
    std::lock_guard lock(mMutex);
    mFullPath = inGenericPlugin->GetFullPath();
    mLibraryPath = std::filesystem::path(Narrow(mFullPath));
    mTitle = inGenericPlugin->GetTitle();
    mMatchName = inGenericPlugin->GetMatchName();
    mCategory = inGenericPlugin->GetCategory();
    mVersion = inGenericPlugin->GetVersion();
    mType = inGenericPlugin->GetType();
    mGeneric = std::move(inGenericPlugin);
}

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
    const bool read =
        generic ? (lists = generic->GetTaRLs(), true) : ReadSidecar(SidecarPathFor(library), library, lists, error);

    std::lock_guard lock(mMutex);
    mTaRLsRead = true;
    mTaRLs = std::move(lists);
    mTaRLError = std::move(error);
    if (!read)
        return kTaRLResult_Damaged;
    if (!mTaRLs.empty() && mTaRLs.front())
    {
        const ITaRL& first = *mTaRLs.front();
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

void PluginImpl::SetMatchName(const ImmutableString& inMatchName)
{
    std::lock_guard lock(mMutex);
    mMatchName = inMatchName;
}

void PluginImpl::SetTitle(const WideString& inTitle)
{
    std::lock_guard lock(mMutex);
    mTitle = inTitle;
}

void PluginImpl::SetCategory(const WideString& inCategory)
{
    std::lock_guard lock(mMutex);
    mCategory = inCategory;
}

void PluginImpl::SetVersion(int32_t inVersion)
{
    std::lock_guard lock(mMutex);
    mVersion = inVersion;
}

std::string PluginImpl::GetLoadError() const
{
    std::lock_guard lock(mMutex);
    return mLoadError;
}

std::string PluginImpl::GetTaRLError() const
{
    std::lock_guard lock(mMutex);
    return mTaRLError;
}

std::filesystem::path PluginImpl::GetLibraryPath() const
{
    std::lock_guard lock(mMutex);
    return mLibraryPath;
}

void* PluginImpl::QueryInterface(const zumcore::utility::Guid& inIID)
{
    return zumcore::classref::AnswerInterfaces<PluginImpl, IPlugin>(this, inIID);
}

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
    std::unique_lock lock(mMutex);
    if (mGeneric)
    {
        InterfaceRef<IPlugin> generic = mGeneric;
        lock.unlock();
        return generic->Load();
    }
    return LoadLocked();
}

void PluginImpl::Free()
{
    std::unique_lock lock(mMutex);
    if (mGeneric)
    {
        InterfaceRef<IPlugin> generic = mGeneric;
        lock.unlock();
        generic->Free();
        return;
    }
    std::shared_ptr<VSB::Module> released = std::move(mLibrary);
    mLoadError.clear();
    lock.unlock();
}

WideString PluginImpl::GetFullPath() const
{
    std::lock_guard lock(mMutex);
    return mFullPath;
}

WideString PluginImpl::GetTitle() const
{
    std::lock_guard lock(mMutex);
    return mTitle;
}

uint32_t PluginImpl::GetType() const
{
    std::lock_guard lock(mMutex);
    return mType;
}

uint32_t PluginImpl::GetDrawType() const
{
    return 0;
}

int32_t PluginImpl::GetVersion() const
{
    std::lock_guard lock(mMutex);
    return mVersion;
}

ImmutableString PluginImpl::GetMatchName() const
{
    std::lock_guard lock(mMutex);
    return mMatchName;
}

WideString PluginImpl::GetCategory() const
{
    std::lock_guard lock(mMutex);
    return mCategory;
}

PluginEntryPoint PluginImpl::GetEntryPoint(const WideString& inName)
{
    std::unique_lock lock(mMutex);
    if (mGeneric)
    {
        InterfaceRef<IPlugin> generic = mGeneric;
        lock.unlock();
        return generic->GetEntryPoint(inName);
    }
    const std::shared_ptr<VSB::Module> library = LoadLocked();
    if (!library || inName.empty())
        return nullptr;
    return reinterpret_cast<PluginEntryPoint>(library->GetSymbol(Narrow(inName).c_str()));
}

InterfaceRefVector<ITaRL> PluginImpl::GetTaRLs()
{
    {
        std::lock_guard lock(mMutex);
        if (mTaRLsRead)
            return mTaRLs;
    }
    LoadTaRLs();
    std::lock_guard lock(mMutex);
    return mTaRLs;
}

std::shared_ptr<VSB::Module> PluginImpl::GetResModule()
{
    std::unique_lock lock(mMutex);
    if (mGeneric)
    {
        InterfaceRef<IPlugin> generic = mGeneric;
        lock.unlock();
        return generic->GetResModule();
    }
    if (!mResModule)
        mResModule = LoadLocked();
    return mResModule;
}

void PluginImpl::ReleaseResModule()
{
    std::unique_lock lock(mMutex);
    if (mGeneric)
    {
        InterfaceRef<IPlugin> generic = mGeneric;
        lock.unlock();
        generic->ReleaseResModule();
        return;
    }
    std::shared_ptr<VSB::Module> released = std::move(mResModule);
    lock.unlock();
}

} // namespace ML
