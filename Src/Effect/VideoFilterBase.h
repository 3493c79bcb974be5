#pragma once
// The module's common base of its video filter classes: effect plug-in instances, legacy filters and capsule
// filters. It answers the operations of the project's filter interface that most filters leave alone.

#include "Platform/Project/VideoFilter.h"

#include <cstdint>
#include <vector>

namespace ML {

class VideoFilter : public BE::IVideoFilter
{
public:
    // Render facts: a filter changes its source and may touch any pixel.
    bool IsIdentity(const zummediatypes::TickTime&, const BE::ComponentParamVector&) override { return false; }
    bool PreservesFullyOpaquePixels(const BE::ComponentParamVector&) override { return false; }
    bool SupportsBackgroundTransferMode(zummediatypes::PixelFormat) override { return false; }
    bool DoNotCloneSequenceDataForRender() override { return false; }

    // Facts of the effect type.
    bool IsObsolete() override { return false; }
    bool IsGraphicsEffect() override { return false; }
    bool IsZatimEffect() override { return false; }

    // Parameter display: plain sliders, no timecode.
    bool GetParamDisplayOption(uint32_t) override { return false; }
    bool ParamUsesExponent(uint32_t) override { return false; }
    bool GetParamTimecodeDisplay(uint32_t, zummediatypes::TimeDisplay&, zummediatypes::TickTime&) override
    {
        return false;
    }
    bool GetParamTimecodeOption(uint32_t) override { return false; }
    bool ParamCannotInterpolate(uint32_t) override { return false; }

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
