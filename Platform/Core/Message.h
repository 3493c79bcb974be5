#pragma once
// Messages that notifier stations carry to their listeners. Each message class has a 32-bit type identifier
// hashed from the decorated name of its run-time type information, so the poster and every listener, in any
// module, agree on it without registering anything.

#include "Platform/Base/Allocator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <typeinfo>

namespace zumcore::messaging {

using MessageID = uint32_t;

/// The type identifier for a decorated type name as std::type_info::name gives it. [any thread]
MessageID HashMessageTypeNameToMessageID(const char* inDecoratedName) noexcept;

/// Base of every posted message. A station keeps its own copy, made with Clone, so the poster may destroy its
/// message as soon as the post returns.
class Message
{
public:
    virtual ~Message();

    MessageID GetMessageID() const { return mMessageID; }

    /// A new shared copy of the whole message. [any thread]
    virtual std::shared_ptr<Message> Clone() const = 0;

protected:
    explicit Message(MessageID inMessageID) : mMessageID(inMessageID) {}
    Message(const Message&) = default;
    Message& operator=(const Message&) = default;

private:
    MessageID mMessageID;
};

/// Base of a concrete message class T: gives it its type identifier and its Clone.
template <class T>
class MessageImpl : public Message
{
public:
    /// T's type identifier, hashed on first use; 0 in the cache means not yet hashed. Two threads that hash at
    /// once store the same value, so no lock is needed. [any thread]
    static MessageID GetMessageTypeID()
    {
        static std::atomic<MessageID> sMessageID{0};
        MessageID id = sMessageID.load(std::memory_order_relaxed);
        if (id == 0)
        {
            id = HashMessageTypeNameToMessageID(typeid(T).name());
            sMessageID.store(id, std::memory_order_relaxed);
        }
        return id;
    }

    /// A copy made with the core allocator, object and counts in one block. [any thread]
    std::shared_ptr<Message> Clone() const override
    {
        return std::allocate_shared<T>(allocator::STLAllocator<T>(), static_cast<const T&>(*this));
    }

protected:
    MessageImpl() : Message(GetMessageTypeID()) {}
    MessageImpl(const MessageImpl&) = default;
    MessageImpl& operator=(const MessageImpl&) = default;
};

/// inMessage as a T when its type identifier is T's, else null. [any thread]
template <class T>
const T* MessageCast(const Message& inMessage)
{
    return inMessage.GetMessageID() == T::GetMessageTypeID() ? static_cast<const T*>(&inMessage) : nullptr;
}

/// Receives the messages of the stations it was added to. Stations hold listeners weakly: a listener that dies
/// is skipped and needs no removal.
class Listener
{
public:
    virtual ~Listener();

    /// One message, on the thread of the station's executor (the user-interface thread). The listener is held
    /// alive for the call and may add or remove listeners, itself included. [station's executor]
    virtual void Listen(const Message& inMessage) = 0;
};

} // namespace zumcore::messaging
