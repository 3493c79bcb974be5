#include "Platform/Core/ClassFactory.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace zumcore::classref {

exClassNotFound::~exClassNotFound() = default;

namespace {

struct Registration
{
    std::string mClassIDName;
    std::string mClassName;
    ClassCreator mCreator;
};

class ClassRegistry
{
public:
    // A later registration of the same identifier wins. Classes are registered again when their module starts
    // again, and a module may have been unloaded and loaded anew in between: only the newest creator is sure to
    // point at code that is still there.
    void Register(const utility::Guid& inClassID, std::string inClassIDName, std::string inClassName,
                  ClassCreator inCreator)
    {
        std::unique_lock lock(mMutex);
        auto [found, added] = mClasses.try_emplace(inClassID);
        if (!added)
            ForgetName(found->second.mClassIDName, inClassID);
        found->second = Registration{inClassIDName, std::move(inClassName), std::move(inCreator)};
        if (!inClassIDName.empty())
            mIDsByName.insert_or_assign(std::move(inClassIDName), inClassID);
    }

    // The creator is called without the lock, so that it may itself create or register classes.
    InterfaceRef<UnknownBase> Create(const utility::Guid& inClassID) const
    {
        ClassCreator creator;
        {
            std::shared_lock lock(mMutex);
            auto found = mClasses.find(inClassID);
            if (found == mClasses.end())
                throw exClassNotFound("class not registered: " + inClassID.ToString());
            creator = found->second.mCreator;
        }
        InterfaceRef<UnknownBase> object;
        creator(object);
        return object;
    }

    utility::Guid FindByName(std::string_view inClassIDName) const
    {
        std::shared_lock lock(mMutex);
        auto found = mIDsByName.find(inClassIDName);
        if (found == mIDsByName.end())
            throw exClassNotFound("class not registered: " + std::string(inClassIDName));
        return found->second;
    }

private:
    void ForgetName(const std::string& inClassIDName, const utility::Guid& inClassID)
    {
        auto found = mIDsByName.find(inClassIDName);
        if (found != mIDsByName.end() && found->second == inClassID)
            mIDsByName.erase(found);
    }

    mutable std::shared_mutex mMutex;
    std::unordered_map<utility::Guid, Registration> mClasses;
    std::map<std::string, utility::Guid, std::less<>> mIDsByName;
};

// Never destroyed: objects of other libraries may still be created while the process exits.
ClassRegistry& Registry()
{
    static ClassRegistry* sRegistry = new ClassRegistry;
    return *sRegistry;
}

} // namespace

int32_t ClassFactory::RegisterClass(const utility::Guid& inClassID, const char* inClassIDName, const char* inClassName,
                                    ClassCreator inCreator)
{
    ZUM_CONTRACT(!inClassID.IsNull());
    ZUM_CONTRACT(inCreator != nullptr);
    Registry().Register(inClassID, inClassIDName ? inClassIDName : "", inClassName ? inClassName : "",
                        std::move(inCreator));
    return config::kResult_Success;
}

InterfaceRef<UnknownBase> CreateClassInstanceRef(const utility::Guid& inClassID)
{
    return Registry().Create(inClassID);
}

InterfaceRef<UnknownBase> CreateClassInstanceRef(std::string_view inClassIDName)
{
    return Registry().Create(Registry().FindByName(inClassIDName));
}

} // namespace zumcore::classref
