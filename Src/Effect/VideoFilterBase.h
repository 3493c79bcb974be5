#pragma once
// The module's common base of its video filter classes: effect plug-in instances, legacy filters and capsule
// filters. It answers the few operations of the project's filter interface that most filters leave alone.

#include "Platform/Project/VideoFilter.h"

#include <cstdint>
#include <vector>

namespace ML {

class VideoFilter : public BE::IVideoFilter
{
public:
    /// Filters of the module have no legacy data types to report: ioKinds stays as it is.
    void GetParamKinds(std::vector<uint32_t>& ioKinds) override { static_cast<void>(ioKinds); }
    bool IsEffectPlugin() override { return false; }
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() override { return {}; }
    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence) override
    {
        static_cast<void>(inSequence);
    }
    zumcore::classref::InterfaceRef<BE::ITrackItem> GetTrackItem() override { return {}; }
    void SetTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) override
    {
        static_cast<void>(inTrackItem);
    }
    zumcore::classref::InterfaceRef<BE::IMasterClip> GetMasterClip() override { return {}; }
    void SetMasterClip(zumcore::classref::InterfaceRef<BE::IMasterClip> inMasterClip) override
    {
        static_cast<void>(inMasterClip);
    }

protected:
    VideoFilter() = default;
    ~VideoFilter() override = default;
};

} // namespace ML
