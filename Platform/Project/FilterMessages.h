#pragma once
// Messages about effect instances that the project's user interface listens for on an instance's station.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/WideString.h"
#include "Platform/Core/Message.h"
#include "Platform/Project/VideoFilter.h"

namespace BE {

/// Asks whatever listens to the instance's station to show the instance under a new name. Delivered on the
/// user-interface thread.
class FilterSetEffectInstanceNameMessage : public zumcore::messaging::MessageImpl<FilterSetEffectInstanceNameMessage>
{
public:
    FilterSetEffectInstanceNameMessage(zumcore::classref::InterfaceRef<IVideoFilter> inFilter,
                                       zumcore::utility::WideString inName)
        : mFilter(std::move(inFilter)), mName(std::move(inName))
    {}

    const zumcore::classref::InterfaceRef<IVideoFilter>& GetFilter() const { return mFilter; }
    const zumcore::utility::WideString& GetName() const { return mName; }

private:
    zumcore::classref::InterfaceRef<IVideoFilter> mFilter;
    zumcore::utility::WideString mName;
};

} // namespace BE
