#pragma once
// The message that tells the user interface which parameter controls of an effect instance the plug-in changed:
// one record per control, with the aspects (name, visibility, range, value, ...) that need showing anew.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Core/Message.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/FXSupport/VideoFilterUpdateUI.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace ML {

/// The station every effect instance publishes its parameter-control changes on; registered at module start-up.
inline constexpr const char* kVideoFilterNotifierStation = "ML.VideoFilterNotifierStation";

class VideoFilterUpdateUIMessage : public zumcore::messaging::MessageImpl<VideoFilterUpdateUIMessage>
{
public:
    using Updates = std::vector<VideoFilterUpdateUI>;

    /// The sender is kept alive by the message; copies share the sender and the updates.
    VideoFilterUpdateUIMessage(zumcore::classref::InterfaceRef<BE::IVideoFilter> inSender,
                               boost::shared_ptr<const Updates> inUpdates)
        : mSender(std::move(inSender)), mUpdates(std::move(inUpdates))
    {}

    const zumcore::classref::InterfaceRef<BE::IVideoFilter>& GetSender() const { return mSender; }
    /// Never null for a message the instance sent; empty when nothing changed.
    const boost::shared_ptr<const Updates>& GetUpdates() const { return mUpdates; }

private:
    zumcore::classref::InterfaceRef<BE::IVideoFilter> mSender;
    boost::shared_ptr<const Updates> mUpdates;
};

} // namespace ML
