#pragma once
// A shared reference to one interface of an object of the class-reference model: the interface pointer plus
// the owning pointer to the object. Moving between the interfaces of one object asks the object.

#include "Platform/Base/Errors.h"
#include "Platform/Base/Unknown.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zumcore::classref {

namespace detail {

template <class T>
T* Query(UnknownBase* inObject) noexcept
{
    if (!inObject)
        return nullptr;
    if constexpr (std::is_same_v<T, UnknownBase>)
        return inObject;
    else
        return static_cast<T*>(inObject->QueryInterface(InterfaceID<T>()));
}

[[noreturn]] void ThrowEmptyReference(const std::type_info& inType);

} // namespace detail

template <class T>
class InterfaceRef
{
public:
    using element_type = T;

    InterfaceRef() noexcept = default;
    InterfaceRef(std::nullptr_t) noexcept {}

    /// From an object's own shared pointer: the interface is the object itself; an rvalue source is emptied.
    template <class C>
    requires std::is_convertible_v<C*, T*> && std::is_convertible_v<C*, UnknownBase*>
    InterfaceRef(std::shared_ptr<C>&& inObject)
    noexcept : mInterface(inObject.get()), mObject(std::move(inObject)) {}

    template <class C>
    requires std::is_convertible_v<C*, T*> && std::is_convertible_v<C*, UnknownBase*>
    InterfaceRef(const std::shared_ptr<C>& inObject)
    noexcept : mInterface(inObject.get()), mObject(inObject) {}

    /// Empty when the object is gone or does not implement T.
    explicit InterfaceRef(const std::weak_ptr<UnknownBase>& inWeak) noexcept
    {
        std::shared_ptr<UnknownBase> strong = inWeak.lock();
        if (T* found = detail::Query<T>(strong.get()))
        {
            mInterface = found;
            mObject = std::move(strong);
        }
    }

    InterfaceRef(const InterfaceRef& inOther) noexcept
        : mInterface(inOther.mInterface), mObject(inOther.mInterface ? inOther.mObject : nullptr)
    {}

    InterfaceRef(InterfaceRef&& inOther) noexcept
        : mInterface(std::exchange(inOther.mInterface, nullptr)), mObject(std::move(inOther.mObject))
    {}

    /// Asks the source's object for T. The source is always left empty, so a failed conversion drops it.
    template <class U>
    requires(!std::is_same_v<U, T>) InterfaceRef(InterfaceRef<U>&& inOther)
    noexcept
    {
        if (T* found = detail::Query<T>(inOther.mObject.get()))
        {
            mInterface = found;
            mObject = std::move(inOther.mObject);
        }
        inOther.Reset();
    }

    /// Asks the source's object for T; the source keeps its reference.
    template <class U>
    requires(!std::is_same_v<U, T>) InterfaceRef(const InterfaceRef<U>& inOther)
    noexcept
    {
        if (T* found = detail::Query<T>(inOther.mObject.get()))
        {
            mInterface = found;
            mObject = inOther.mObject;
        }
    }

    InterfaceRef& operator=(InterfaceRef&& inOther) noexcept
    {
        InterfaceRef taken(std::move(inOther));
        Swap(taken);
        return *this;
    }

    InterfaceRef& operator=(const InterfaceRef& inOther) noexcept
    {
        if (this == &inOther)
            return *this;
        InterfaceRef copy(inOther);
        Swap(copy);
        return *this;
    }

    ~InterfaceRef() = default;

    /// The interface; throws the null-pointer exception, naming T, when the reference is empty.
    T* operator->() const
    {
        if (!mInterface || !mObject) [[unlikely]]
            detail::ThrowEmptyReference(typeid(T));
        return mInterface;
    }

    T& operator*() const { return *operator->(); }

    /// The interface pointer without a check; null when empty.
    T* Get() const noexcept { return mInterface; }
    UnknownBase* GetObject() const noexcept { return mObject.get(); }
    const std::shared_ptr<UnknownBase>& GetSharedObject() const noexcept { return mObject; }
    std::weak_ptr<UnknownBase> GetWeakReference() const noexcept { return mObject; }

    explicit operator bool() const noexcept { return mInterface != nullptr; }
    bool IsEmpty() const noexcept { return mInterface == nullptr; }

    void Reset() noexcept
    {
        mInterface = nullptr;
        mObject.reset();
    }

    void Swap(InterfaceRef& inOther) noexcept
    {
        std::swap(mInterface, inOther.mInterface);
        mObject.swap(inOther.mObject);
    }

    /// Two references are equal when they share one object, whichever interface they show.
    template <class U>
    bool operator==(const InterfaceRef<U>& inOther) const noexcept
    {
        return mObject == inOther.GetSharedObject();
    }
    bool operator==(std::nullptr_t) const noexcept { return mInterface == nullptr; }

private:
    template <class>
    friend class InterfaceRef;

    T* mInterface = nullptr;
    std::shared_ptr<UnknownBase> mObject;
};

/// Whether the reference's object implements T, as a raw pointer that adds no reference. Keep the reference
/// alive while the result is used. Never throws.
template <class T, class U>
T* QueryInterfacePointer(const InterfaceRef<U>& inRef) noexcept
{
    return detail::Query<T>(inRef.GetObject());
}

template <class T>
using InterfaceRefVector = std::vector<InterfaceRef<T>, allocator::STLAllocator<InterfaceRef<T>>>;

} // namespace zumcore::classref
