#include "Platform/Core/Message.h"

#include <murmurhash.h>

#include <cstring>

namespace zumcore::messaging {

namespace {
// Fixed for ever: listeners in other modules compare against identifiers hashed with the same seed.
constexpr uint32_t kMessageIDSeed = 0;
} // namespace

MessageID HashMessageTypeNameToMessageID(const char* inDecoratedName) noexcept
{
    uint32_t hash[1] = {0};
    lmmh_x86_32(inDecoratedName, static_cast<unsigned int>(std::strlen(inDecoratedName)), kMessageIDSeed, hash);
    return hash[0];
}

Message::~Message() = default;
Listener::~Listener() = default;

} // namespace zumcore::messaging
