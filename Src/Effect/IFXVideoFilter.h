#pragma once
// The module's own interfaces of an effect plug-in instance beside the project's filter interface: what the
// on-monitor controls and the effect controls ask of it, what the GPU renderer asks, and whether background
// analysis of its clip is running.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Guid.h"
#include "Platform/Base/ImmutableString.h"
#include "Platform/Base/WideString.h"
#include "Platform/Project/VideoFilterForward.h"
#include "Src/Effect/RelativeTransformData.h"
#include "Src/FXSupport/FXEffectReference.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ML {

/// Parameter indexes are host indexes: from 0, without the plug-in's input layer.
struct IFXVideoFilter : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xc1e58cfb, 0x2722, 0x4afa, 0x9a, 0x0d, 0xc4,
                                                 0xcc,       0xcc,   0x14,   0x06, 0x9b};

    /// Tells the instance where the monitor shows the frame, for coordinate conversions. [main thread]
    virtual void SetDisplayRects(const FXRect& inDisplayAreaRect, const FXRect& inFrameRect) = 0;
    /// Whether the effect can be handled directly on the monitor. [main thread]
    virtual bool SupportsDirectManipulation() = 0;
    /// Appends the entries of a popup parameter; leaves ioChoices alone for other parameters. [main thread]
    virtual void GetParamPopupChoices(uint32_t inIndex, std::vector<zumcore::utility::WideString>& ioChoices) = 0;
    /// The size the plug-in asks for its custom control; outputs unchanged without one. [main thread]
    virtual void GetParamUISize(uint32_t inIndex, int32_t& outWidth, int32_t& outHeight) = 0;
    /// The notifier station that the instance's refresh messages go to, registered on first request; the same
    /// name for the instance's life. [user-interface thread]
    virtual zumcore::utility::ImmutableString GetStationName() = 0;
    virtual bool IsParamEnabled(uint32_t inIndex) = 0;
    virtual bool IsParamVisible(uint32_t inIndex) = 0;
    /// Whether a group starts collapsed. [main thread]
    virtual bool IsParamCollapsed(uint32_t inIndex) = 0;
    /// The function that carries out the relative moves the plug-in asks for; instances that have none ignore
    /// it. [main thread]
    virtual void SetRelativeTransformHandler(std::shared_ptr<RelativeTransformHandler> inHandler)
    {
        static_cast<void>(inHandler);
    }
    virtual void ClearRelativeTransformHandler() {}
    /// The track item whose transform the on-monitor controls follow; an empty reference clears it. [main thread]
    virtual void SetTransformTrackItem(zumcore::classref::InterfaceRef<BE::ITrackItem> inTrackItem) = 0;
    virtual zumcore::classref::InterfaceRef<BE::ITrackItem> GetTransformTrackItem() = 0;
};

/// What the GPU renderer asks of an effect instance.
struct IFXVideoFilterGPU : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x9bec81c8, 0x5418, 0x4317, 0xab, 0x99, 0xfc,
                                                 0xdf,       0xde,   0xee,   0x41, 0xa8};

    /// The effect's duration in frames; 0 when it sits on nothing. [any thread]
    virtual int64_t CalculateClipDuration() = 0;
};

/// Whether background analysis of the effect's clip is under way.
struct IVideoFilterBackgroundProgress : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0xe1ab8fa7, 0xfdb0, 0x456a, 0x83, 0x4f, 0xb0,
                                                 0x86,       0x07,   0x88,   0x76, 0xce};

    /// The progress state the analysis last reported, 0 to 3; sets the plug-in's data up first when it is
    /// not. [main thread]
    virtual uint8_t GetBackgroundProgressStatus() = 0;
};

} // namespace ML
