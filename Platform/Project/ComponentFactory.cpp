#include "Platform/Project/ComponentFactory.h"

#include <mutex>

namespace BE::ComponentFactory {

namespace {

using zumcore::classref::InterfaceRef;

struct Registration
{
    std::mutex mMutex;
    InterfaceRef<IIntrinsicVideoFilterFactory> mFactory;
};

Registration& TheRegistration()
{
    static Registration sRegistration;
    return sRegistration;
}

} // namespace

void RegisterIntrinsicVideoFilterFactory(InterfaceRef<IIntrinsicVideoFilterFactory> inFactory)
{
    auto& registration = TheRegistration();
    {
        std::lock_guard lock(registration.mMutex);
        registration.mFactory.Swap(inFactory);
    }
    // inFactory now holds the previous factory, which may go away here, outside the mutex.
}

InterfaceRef<IIntrinsicVideoFilterFactory> GetIntrinsicVideoFilterFactory()
{
    auto& registration = TheRegistration();
    std::lock_guard lock(registration.mMutex);
    return registration.mFactory;
}

} // namespace BE::ComponentFactory
