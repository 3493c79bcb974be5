#include "Platform/Project/ProjectStations.h"

#include "Platform/Core/Messaging.h"
#include "Platform/Project/BackendLock.h"

#include <memory>
#include <utility>
#include <vector>

namespace BE::detail {

namespace {

struct DeferredPost
{
    std::string mStation;
    std::shared_ptr<zumcore::messaging::Message> mMessage;
};

// Listeners read the project when they get a message; a post made while an edit holds the lock waits for the
// edit to finish, so what they read is the edit's result and never half of it.
thread_local std::vector<DeferredPost> tDeferred;

} // namespace

StationHolder::~StationHolder()
{
    if (!mName.empty())
        zumcore::messaging::DisposeStation(mName);
}

zumcore::utility::ImmutableString StationHolder::GetName()
{
    std::lock_guard lock(mMutex);
    if (mName.empty())
        mName = zumcore::messaging::RegisterUniqueStation(zumcore::messaging::kObserveStation_Weakly);
    return zumcore::utility::ImmutableString(mName);
}

void StationHolder::Post(const zumcore::messaging::Message& inMessage)
{
    std::string name;
    {
        std::lock_guard lock(mMutex);
        name = mName;
    }
    if (!name.empty())
        PostWhenUnlocked(name, inMessage);
}

void PostWhenUnlocked(const std::string& inStation, const zumcore::messaging::Message& inMessage)
{
    if (HoldsBackendLock(BackendLockMode::kRead))
    {
        tDeferred.push_back(DeferredPost{inStation, inMessage.Clone()});
        return;
    }
    zumcore::messaging::PostMessageToUIThread(inStation, inMessage, false);
}

void FlushDeferredPosts()
{
    // A listener's station may post again while this runs; those posts go out after these, in order.
    while (!tDeferred.empty())
    {
        std::vector<DeferredPost> posts = std::exchange(tDeferred, {});
        for (const DeferredPost& post : posts)
            zumcore::messaging::PostMessageToUIThread(post.mStation, *post.mMessage, false);
    }
}

} // namespace BE::detail
