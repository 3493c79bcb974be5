#pragma once
// The reference frame of the application's colour-matching mode, and the two callbacks through which the
// application answers for it. Effect plug-ins reach both through the colour matching suite; the application
// installs the callbacks, so that neither side depends on the other.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Src/Effect/UnsetTime.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

namespace BE {
struct ISequence;
} // namespace BE

namespace ML {

/// Which sequence, timeline, track and time the user picked as the reference; colour-match mode is on when a
/// filled record has a sequence.
class VANTREL_EXPORT ColorMatchingReferenceInfo
{
public:
    static constexpr uint64_t kNoTrack = std::numeric_limits<uint64_t>::max();

    ColorMatchingReferenceInfo();
    ColorMatchingReferenceInfo(zumcore::classref::InterfaceRef<BE::ISequence> inSequence, int32_t inTimelineID,
                               uint64_t inTrackIndex, zummediatypes::TickTime inTime);
    ~ColorMatchingReferenceInfo();
    ColorMatchingReferenceInfo(const ColorMatchingReferenceInfo&);
    ColorMatchingReferenceInfo& operator=(const ColorMatchingReferenceInfo&);

    zumcore::classref::InterfaceRef<BE::ISequence> GetSequence() const;
    int32_t GetTimelineID() const;
    uint64_t GetTrackIndex() const;
    zummediatypes::TickTime GetTime() const;

private:
    zumcore::classref::InterfaceRef<BE::ISequence> mSequence;
    int32_t mTimelineID = 0;
    uint64_t mTrackIndex = kNoTrack;
    zummediatypes::TickTime mTime = kTime_Unset;
};

/// Fills a default-made record with the current reference.
using ColorMatchingReferenceInfoFunction = std::function<void(ColorMatchingReferenceInfo*)>;
/// Switches the application into colour-match mode.
using EnableColorMatchingReferenceFunction = std::function<void()>;

/// Replaces the reference-info callback; an empty pointer uninstalls it. The pointer must hold a callable: the
/// suite calls it without a check. [any thread]
VANTREL_EXPORT void
InstallColorMatchingReferenceInfoFunction(std::shared_ptr<ColorMatchingReferenceInfoFunction> inFunction);
/// The same for the enable callback. [any thread]
VANTREL_EXPORT void
InstallEnableColorMatchingReferenceFunction(std::shared_ptr<EnableColorMatchingReferenceFunction> inFunction);

/// The installed callbacks, shared; empty when none is. [any thread]
std::shared_ptr<ColorMatchingReferenceInfoFunction> GetColorMatchingReferenceInfoFunction();
std::shared_ptr<EnableColorMatchingReferenceFunction> GetEnableColorMatchingReferenceFunction();

} // namespace ML
