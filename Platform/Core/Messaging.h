#pragma once
// Notifier stations: named mailboxes that deliver posted messages to their listeners later, on the
// user-interface thread. Posting never calls a listener itself, so a poster may hold any lock.

#include "Platform/Base/Executor.h"
#include "Platform/Core/Message.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zumcore::messaging {

/// How a station observes its listeners: through weak references, the only way there is.
enum ObserveStation : int32_t
{
    kObserveStation_Weakly = 1,
};

/// Sets the executor of the user-interface thread, which delivers for every station registered without an
/// executor of its own; it must run its tasks one at a time in order. [any thread]
void SetUIThreadExecutor(std::shared_ptr<threads::AsyncExecutor> inExecutor);

/// Registers a station; false, and the existing station kept, when the name is taken. An empty inExecutor
/// means the user-interface thread's. [any thread]
bool RegisterStation(const std::string& inName, ObserveStation inObserve,
                     std::shared_ptr<threads::AsyncExecutor> inExecutor = {});

/// Registers a station under a new name that no other station has had, and returns the name. [any thread]
std::string RegisterUniqueStation(ObserveStation inObserve,
                                  const std::shared_ptr<threads::AsyncExecutor>& inExecutor = {});

/// Removes a station with its listeners; its messages not yet delivered are dropped. False when there is no
/// such station. [any thread]
bool DisposeStation(const std::string& inName);

/// Adds a listener, after those already there; adding one twice keeps one entry. False when there is no such
/// station. [any thread]
bool AddListener(const std::string& inStation, const std::weak_ptr<Listener>& inListener);

/// Removes a listener; it receives nothing more from this station, not even a message already on its way.
/// False when it was not listening there. [any thread]
bool RemoveListener(const std::string& inStation, const std::weak_ptr<Listener>& inListener);

/// Queues a copy of inMessage for the station's listeners, delivered in posting order. False when there is no
/// such station or no executor to deliver on. inUrgent is taken for the callers' sake; order is kept either
/// way. [any thread]
bool PostMessageToUIThread(const std::string& inStation, const Message& inMessage, bool inUrgent);

/// Sends inMessage to every listener of the station, delivered like a post. [any thread]
bool BroadcastMessage(const std::string& inStation, const Message& inMessage);

} // namespace zumcore::messaging
