#pragma once
// The timeline that a legacy plug-in or an effect sees through the timeline suite: a sequence, or a clip's cut
// list with its frame rate, and what the host is calling the plug-in for. The host registers it under a
// callback instance ID, which the plug-in hands back to the suite.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"

#include <cstdint>
#include <mutex>

namespace BE {
struct ISequence;
}
namespace MF {
struct IRenderableCutlistProvider;
}

namespace ML {

/// What the host is calling the plug-in for while the object is in use.
enum TimelineCallingContext : int32_t
{
    kTimelineContext_None = 0,
    kTimelineContext_LegacyFilterSetupDialog = 3,
    kTimelineContext_LegacyFilterRender = 4,
    kTimelineContext_LegacyTransitionSetupDialog = 5,
    kTimelineContext_LegacyTransitionRender = 6,
};

/// Set by the host before a call, read by suite functions during it. [any thread]
class TimelineSuiteObject : public zumcore::classref::Unknown
{
public:
    static constexpr zumcore::utility::Guid kIID{0x5cb9d028, 0x335c, 0x4117, 0xb7, 0xbc, 0x3e,
                                                 0x03,       0xe9,   0xaf,   0xb3, 0x65};

    void* QueryInterface(const zumcore::utility::Guid& inIID) override;

    void SetSequence(zumcore::classref::InterfaceRef<BE::ISequence> inSequence);
    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() const;

    /// The cut list of a clip, in place of a sequence, and the rate of its frames.
    void SetCutlistProvider(zumcore::classref::InterfaceRef<MF::IRenderableCutlistProvider> inProvider,
                            zummediatypes::FrameRate inFrameRate);
    zumcore::classref::InterfaceRef<MF::IRenderableCutlistProvider> GetCutlistProvider() const;
    zummediatypes::FrameRate GetCutlistFrameRate() const;

    void SetCallingContext(int32_t inContext);
    int32_t GetCallingContext() const;

private:
    mutable std::mutex mMutex;
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    zumcore::classref::InterfaceRef<MF::IRenderableCutlistProvider> mCutlistProvider;
    zummediatypes::FrameRate mCutlistFrameRate;
    int32_t mCallingContext = kTimelineContext_None;
};

/// A new, empty timeline object; never empty. [any thread]
zumcore::classref::InterfaceRef<TimelineSuiteObject> CreateTimelineSuiteObject();

} // namespace ML
