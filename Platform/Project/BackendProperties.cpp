/*
 * Keeps the process-wide backend object, a store of named property values. Values are cloned on
 * the way in and assigned to the caller's object on the way out, so the stored objects never leave
 * the map. One mutex guards the map for all three operations.
 */
#include "Platform/Project/BackendProperties.h"

#include <map>
#include <memory>
#include <mutex>

namespace BE {

// NOLINTNEXTLINE(cert-err58-cpp): built as the library loads, where only a failed allocation throws
const zumcore::utility::ImmutableString kPrefsTitlerIndic{"BE.Prefs.Titler.Indic"};

namespace {

using zumcore::utility::ImmutableString;

class Backend final : public IProperties
{
public:
    void* QueryInterface(const zumcore::utility::Guid& inIID) override
    {
        return zumcore::classref::AnswerInterfaces<IProperties>(this, inIID);
    }

    bool GetProperty(const ImmutableString& inName, SerializeableValueBase& ioValue) const override
    {
        std::lock_guard lock(mMutex);
        const auto found = mProperties.find(inName);
        // For an unknown name the caller's value stays untouched, so it can be filled with a
        // default beforehand.
        if (found == mProperties.end())
            return false;
        ioValue.Assign(*found->second);
        return true;
    }

    void SetProperty(const ImmutableString& inName, const SerializeableValueBase& inValue) override
    {
        // Cloned before locking, which keeps that work outside the mutex; if it throws, the old
        // value remains.
        auto copy = inValue.Clone();
        std::lock_guard lock(mMutex);
        mProperties[inName] = std::move(copy);
    }

    void ClearProperty(const ImmutableString& inName) override
    {
        std::lock_guard lock(mMutex);
        mProperties.erase(inName);
    }

private:
    mutable std::mutex mMutex;
    std::map<ImmutableString, std::unique_ptr<SerializeableValueBase>> mProperties;
};

} // namespace

zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase> GetBackend()
{
    // Every call returns the same object, made on first use.
    static const std::shared_ptr<Backend> sBackend = zumcore::classref::MakeShared<Backend>();
    return zumcore::classref::InterfaceRef<zumcore::classref::UnknownBase>(sBackend);
}

} // namespace BE
