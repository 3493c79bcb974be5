#pragma once
// Playback in the application's monitors. Whatever plays a picture registers how to stop it, so that an
// operation which needs the picture to stand still (a plug-in's modal dialog) can stop all of them first.

#include <functional>
#include <memory>

namespace ML {

/// Keeps a player registered for as long as it lives.
using PlayerRegistration = std::shared_ptr<void>;

/// Registers inStop, called by StopAllPlayers until the registration is dropped. [any thread]
[[nodiscard]] PlayerRegistration RegisterPlayer(std::function<void()> inStop);

/// Stops every registered player, each once, in the order they registered; returns when all have returned. No
/// lock is held while a player stops. [main thread]
void StopAllPlayers();

} // namespace ML
