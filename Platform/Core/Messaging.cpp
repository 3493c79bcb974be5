#include "Platform/Core/Messaging.h"

#include "Platform/Base/Logging.h"

#include <cxxabi.h>

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zumcore::messaging {

namespace {

constexpr const char* kUniqueStationPrefix = "zumcore.messaging.UniqueStation.";
constexpr int kDeliveryPriority = 0;

struct ListenerEntry
{
    explicit ListenerEntry(std::weak_ptr<Listener> inListener) : mListener(std::move(inListener)) {}

    std::weak_ptr<Listener> mListener;
    std::atomic<bool> mRemoved{false}; ///< set on removal, so that a delivery under way skips the listener
};

bool SameListener(const std::weak_ptr<Listener>& inA, const std::weak_ptr<Listener>& inB)
{
    return !inA.owner_before(inB) && !inB.owner_before(inA);
}

class Station
{
public:
    explicit Station(std::shared_ptr<threads::AsyncExecutor> inExecutor) : mExecutor(std::move(inExecutor)) {}

    const std::shared_ptr<threads::AsyncExecutor>& GetExecutor() const { return mExecutor; }

    void Add(const std::weak_ptr<Listener>& inListener)
    {
        std::lock_guard lock(mMutex);
        for (const auto& entry : mListeners)
            if (SameListener(entry->mListener, inListener))
                return;
        mListeners.push_back(std::make_shared<ListenerEntry>(inListener));
    }

    bool Remove(const std::weak_ptr<Listener>& inListener)
    {
        std::lock_guard lock(mMutex);
        for (auto it = mListeners.begin(); it != mListeners.end(); ++it)
        {
            if (SameListener((*it)->mListener, inListener))
            {
                (*it)->mRemoved = true;
                mListeners.erase(it);
                return true;
            }
        }
        return false;
    }

    /// Calls the listeners outside the station's lock, so that they may change the station.
    void Deliver(const Message& inMessage)
    {
        for (const auto& entry : TakeLiveListeners())
        {
            if (entry->mRemoved)
                continue;
            std::shared_ptr<Listener> listener = entry->mListener.lock();
            if (!listener)
                continue;
            try
            {
                listener->Listen(inMessage);
            }
            catch (abi::__forced_unwind&)
            {
                throw; // a thread being cancelled must unwind
            }
            catch (...)
            {
                // One listener's failure must not keep the message from the others.
                logging::LogException(std::current_exception(), "zumcore::messaging::Station::Deliver");
            }
        }
    }

private:
    std::vector<std::shared_ptr<ListenerEntry>> TakeLiveListeners()
    {
        std::lock_guard lock(mMutex);
        std::erase_if(mListeners, [](const auto& inEntry) { return inEntry->mListener.expired(); });
        return mListeners;
    }

    std::shared_ptr<threads::AsyncExecutor> mExecutor; ///< empty: the user-interface thread's
    std::mutex mMutex;
    std::vector<std::shared_ptr<ListenerEntry>> mListeners;
};

struct Registry
{
    std::mutex mMutex;
    std::unordered_map<std::string, std::shared_ptr<Station>> mStations;
    std::shared_ptr<threads::AsyncExecutor> mUIThreadExecutor;
    uint64_t mUniqueCount = 0;
};

Registry& GetRegistry()
{
    // Never destroyed: stations may be disposed of, and messages delivered, while statics are torn down.
    static Registry& sRegistry = *new Registry;
    return sRegistry;
}

std::shared_ptr<Station> FindStation(const std::string& inName)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mMutex);
    auto found = registry.mStations.find(inName);
    return found == registry.mStations.end() ? nullptr : found->second;
}

std::shared_ptr<threads::AsyncExecutor> DeliveryExecutor(const Station& inStation)
{
    if (inStation.GetExecutor())
        return inStation.GetExecutor();
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mMutex);
    return registry.mUIThreadExecutor;
}

} // namespace

void SetUIThreadExecutor(std::shared_ptr<threads::AsyncExecutor> inExecutor)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mMutex);
    registry.mUIThreadExecutor = std::move(inExecutor);
}

bool RegisterStation(const std::string& inName, ObserveStation, std::shared_ptr<threads::AsyncExecutor> inExecutor)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mMutex);
    return registry.mStations.try_emplace(inName, std::make_shared<Station>(std::move(inExecutor))).second;
}

std::string RegisterUniqueStation(ObserveStation, const std::shared_ptr<threads::AsyncExecutor>& inExecutor)
{
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mMutex);
    for (;;)
    {
        // A caller may have registered a name of this form itself; skip it.
        std::string name = kUniqueStationPrefix + std::to_string(++registry.mUniqueCount);
        if (registry.mStations.try_emplace(name, std::make_shared<Station>(inExecutor)).second)
            return name;
    }
}

bool DisposeStation(const std::string& inName)
{
    std::shared_ptr<Station> station;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mMutex);
        auto found = registry.mStations.find(inName);
        if (found == registry.mStations.end())
            return false;
        station = std::move(found->second);
        registry.mStations.erase(found);
    }
    // The station dies here, outside the registry's lock, unless a delivery still holds it.
    return true;
}

bool AddListener(const std::string& inStation, const std::weak_ptr<Listener>& inListener)
{
    std::shared_ptr<Station> station = FindStation(inStation);
    if (!station)
        return false;
    station->Add(inListener);
    return true;
}

bool RemoveListener(const std::string& inStation, const std::weak_ptr<Listener>& inListener)
{
    std::shared_ptr<Station> station = FindStation(inStation);
    return station && station->Remove(inListener);
}

bool PostMessageToUIThread(const std::string& inStation, const Message& inMessage, bool)
{
    std::shared_ptr<Station> station = FindStation(inStation);
    if (!station)
        return false;
    std::shared_ptr<const Message> copy = inMessage.Clone();
    // The task holds the station weakly: disposing of the station drops what it has not delivered yet.
    std::weak_ptr<Station> weakStation = station;
    return threads::CallAsync(
        DeliveryExecutor(*station),
        [weakStation, copy] {
            if (std::shared_ptr<Station> live = weakStation.lock())
                live->Deliver(*copy);
        },
        kDeliveryPriority);
}

bool BroadcastMessage(const std::string& inStation, const Message& inMessage)
{
    return PostMessageToUIThread(inStation, inMessage, false);
}

} // namespace zumcore::messaging
