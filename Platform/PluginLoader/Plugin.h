#pragma once
// Plug-in objects: one plug-in library file on disk, its property lists, and its library loaded on demand.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/Unknown.h"
#include "Platform/Base/WideString.h"
#include "Platform/PluginLoader/LibraryModule.h"
#include "Platform/PluginLoader/TaRL.h"
#include "Platform/System/Files.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ML {

/// An exported function of a plug-in; callers cast it to the entry's own signature.
using PluginEntryPoint = void (*)();

/// One plug-in file. Every operation may be called from any thread.
struct IPlugin : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xa42abbc4, 0xf9ff, 0x4c89, 0xa4, 0x26, 0xcf,
                                                 0xa7,       0xfe,   0xbd,   0x58, 0x84};

    /// Loads the library, once; later calls return the same module. Empty when it cannot be loaded. [any thread]
    virtual std::shared_ptr<VSB::Module> Load() = 0;
    /// Lets the library go; it unloads when no module reference holds it any more. [any thread]
    virtual void Free() = 0;
    /// The library's path. [any thread]
    virtual zumcore::utility::WideString GetFullPath() const = 0;
    virtual zumcore::utility::WideString GetTitle() const = 0;
    /// The kind code of the file's first property list; 0 when it has none. [any thread]
    virtual uint32_t GetType() const = 0;
    /// How the plug-in's user interface is drawn; 0, by the host. [any thread]
    virtual uint32_t GetDrawType() const = 0;
    virtual int32_t GetVersion() const = 0;
    virtual zumcore::utility::ImmutableString GetMatchName() const = 0;
    virtual zumcore::utility::WideString GetCategory() const = 0;
    /// The exported function of that name, loading the library first when it is not loaded; null when the
    /// library cannot be loaded or lacks it. [any thread]
    virtual PluginEntryPoint GetEntryPoint(const zumcore::utility::WideString& inName) = 0;
    /// The file's property lists, read on first use; empty when the file has none or they are damaged. [any thread]
    virtual zumcore::classref::InterfaceRefVector<ITaRL> GetTaRLs() = 0;
    /// The library, held for reading its resources until ReleaseResModule. [any thread]
    virtual std::shared_ptr<VSB::Module> GetResModule() = 0;
    virtual void ReleaseResModule() = 0;
};

/// The plug-in support library's plug-in object. Plug-in objects of other kinds derive from it and hand it a
/// generic plug-in to answer for (Init), or a file of their own.
class PluginImpl : public IPlugin
{
public:
    static constexpr zumcore::utility::Guid kIID{0x64ac1dce, 0x3d69, 0x4870, 0x98, 0x7a, 0xe7,
                                                 0xd6,       0x6c,   0x58,   0x74, 0xd1};

    /// A plug-in object for a library file, ready to use. [any thread]
    static zumcore::classref::InterfaceRef<PluginImpl> Create(const std::filesystem::path& inLibrary);

    PluginImpl() = default;
    ~PluginImpl() override;

    /// Answers for the library at inLibrary, whose property lists lie beside it. [before first use]
    void Init(const std::filesystem::path& inLibrary);
    /// Answers as inGenericPlugin does: its names are copied now, and its library, entry points and property
    /// lists are asked for whenever they are needed. [before first use]
    void Init(zumcore::classref::InterfaceRef<IPlugin> inGenericPlugin);

    /// Reads the property lists from the file beside the library. Negative when it is missing or damaged; the
    /// reason is then in GetTaRLError. When the first list describes something, the plug-in takes its match name,
    /// title, category and version. [any thread]
    virtual int32_t LoadTaRLs();

    void SetMatchName(const zumcore::utility::ImmutableString& inMatchName);
    void SetTitle(const zumcore::utility::WideString& inTitle);
    void SetCategory(const zumcore::utility::WideString& inCategory);
    void SetVersion(int32_t inVersion);

    /// Why the library could not be loaded; empty while nothing failed. [any thread]
    std::string GetLoadError() const;
    /// Why the property lists could not be read; empty while nothing failed. [any thread]
    std::string GetTaRLError() const;
    /// The size and last write time of the property-list file as LoadTaRLs last read it; nothing before, when
    /// it could not be read, or for a plug-in that answers for a generic one. [any thread]
    std::optional<zumcore::system::FileStatus> GetTaRLFileStatus() const;

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    std::shared_ptr<VSB::Module> Load() override;
    void Free() override;
    zumcore::utility::WideString GetFullPath() const override;
    zumcore::utility::WideString GetTitle() const override;
    uint32_t GetType() const override;
    uint32_t GetDrawType() const override;
    int32_t GetVersion() const override;
    zumcore::utility::ImmutableString GetMatchName() const override;
    zumcore::utility::WideString GetCategory() const override;
    PluginEntryPoint GetEntryPoint(const zumcore::utility::WideString& inName) override;
    zumcore::classref::InterfaceRefVector<ITaRL> GetTaRLs() override;
    std::shared_ptr<VSB::Module> GetResModule() override;
    void ReleaseResModule() override;

private:
    std::shared_ptr<VSB::Module> LoadLocked();

    /// A copy of one of the fields below, taken under the mutex.
    template <class T>
    T Read(const T& inField) const
    {
        std::lock_guard lock(mMutex);
        return inField;
    }
    template <class T>
    void Write(T& outField, const T& inValue)
    {
        std::lock_guard lock(mMutex);
        outField = inValue;
    }

    mutable std::mutex mMutex;
    zumcore::classref::InterfaceRef<IPlugin> mGeneric; ///< set when this object answers for another plug-in
    std::filesystem::path mLibraryPath;
    zumcore::utility::WideString mFullPath;
    zumcore::utility::WideString mTitle;
    zumcore::utility::ImmutableString mMatchName;
    zumcore::utility::WideString mCategory;
    int32_t mVersion = 0;
    uint32_t mType = 0;
    std::shared_ptr<VSB::Module> mLibrary;
    std::shared_ptr<VSB::Module> mResModule;
    std::string mLoadError;
    bool mTaRLsRead = false;
    zumcore::classref::InterfaceRefVector<ITaRL> mTaRLs;
    std::string mTaRLError;
    std::optional<zumcore::system::FileStatus> mTaRLFileStatus;
};

} // namespace ML
