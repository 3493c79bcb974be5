#pragma once
// The root of every shared object of the class-reference model. An object lists the interfaces it implements
// as bases; each interface derives from Unknown, whose virtual base makes one UnknownBase per object.

#include "Platform/Base/Allocator.h"
#include "Platform/Base/Guid.h"

#include <memory>
#include <utility>

namespace zumcore::classref {

class UnknownBase : public std::enable_shared_from_this<UnknownBase>
{
public:
    virtual ~UnknownBase();

    /// The sub-object that implements the interface inIID, or null. Adds no reference: every interface lives
    /// as long as the object. [any thread]
    virtual void* QueryInterface(const utility::Guid& inIID) = 0;

    /// Shares ownership with every existing reference; throws std::bad_weak_ptr while no owner exists.
    std::shared_ptr<UnknownBase> GetSharedFromThis() { return shared_from_this(); }
    std::weak_ptr<UnknownBase> GetWeakReference() { return weak_from_this(); }

protected:
    UnknownBase() = default;
    UnknownBase(const UnknownBase&) = delete;
    UnknownBase& operator=(const UnknownBase&) = delete;
};

struct Unknown : virtual UnknownBase
{};

/// The identifier of interface or class T, from its constant kIID, built once on first use. [any thread]
template <class T>
const utility::Guid& InterfaceID()
{
    static const utility::Guid sID = T::kIID;
    return sID;
}

/// Answers QueryInterface for a class that implements Interfaces..., tried in order.
template <class... Interfaces, class Self>
void* AnswerInterfaces(Self* inSelf, const utility::Guid& inIID)
{
    void* found = nullptr;
    static_cast<void>(
        ((inIID == InterfaceID<Interfaces>() ? (found = static_cast<Interfaces*>(inSelf), true) : false) || ...));
    return found;
}

/// Creates an object of the model: object and counts in one recycled block, with its own weak reference set.
template <class C, class... Args>
std::shared_ptr<C> MakeShared(Args&&... inArgs)
{
    return std::allocate_shared<C>(allocator::STLAllocator<C>(), std::forward<Args>(inArgs)...);
}

} // namespace zumcore::classref
