/*
 * Keeps a map of dependency names and values behind one mutex, which callers fill, copy out or
 * merge into a map of their own.
 */
#include "Platform/Project/PluginDependency.h"

namespace BE::Utils {

void* PluginDependencyRegistry::QueryInterface(const zumcore::utility::Guid& inIID)
{
    // Answers with the class pointer itself, so the caller must cast the result to
    // PluginDependencyRegistry and not to an interface.
    if (inIID == kClassID)
        return this;
    return zumcore::classref::AnswerInterfaces<IPluginDependencyRegistry, IPluginDependency>(this, inIID);
}

void PluginDependencyRegistry::AddDependency(const zumcore::utility::WideString& inName,
                                             const zumcore::utility::WideString& inValue)
{
    std::lock_guard lock(mMutex);
    mDependencies[inName] = inValue;
}

PluginDependencyMap PluginDependencyRegistry::GetDependencies() const
{
    std::lock_guard lock(mMutex);
    return mDependencies;
}

void PluginDependencyRegistry::SetDependencies(const PluginDependencyMap& inDependencies, bool inReplace)
{
    std::lock_guard lock(mMutex);
    // With a=1, b=2 stored and b=3 passed in, replacing leaves b=3 alone, while merging gives a=1,
    // b=3.
    if (inReplace)
        mDependencies = inDependencies;
    else
        for (const auto& [name, value] : inDependencies)
            mDependencies[name] = value;
}

void PluginDependencyRegistry::CollectDependencies(PluginDependencyMap& ioDependencies) const
{
    std::lock_guard lock(mMutex);
    for (const auto& [name, value] : mDependencies)
        ioDependencies[name] = value;
}

} // namespace BE::Utils
