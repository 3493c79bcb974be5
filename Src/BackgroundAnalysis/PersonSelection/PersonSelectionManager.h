#pragma once
// What an effect plug-in reaches through the person-selection suite: encoding the frames around a time of its
// clip, and the selection decoded from them. The results live in the person-selection tracker of the effect's
// track item, made on the first encode request; frames come from the tracker's private copy of the sequence.
// Times handed in are on the clip's timeline; the caches are keyed by clip-relative time.
//
// Both requests run on the plug-in's thread, often inside a render, and so under the rendering instance's lock:
// the project locks they take come after that lock, which is why the renderer holds no project lock while an
// effect renders.

#include "API/Inc/Plugin/PluginBase.h"
#include "API/Inc/Support/Future.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"
#include "Platform/Project/Component.h"
#include "Platform/Project/Project.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace ML {
class FXVideoFilter;
namespace PersonSelection {
class PersonSelectionTrackItemTracker;
}
} // namespace ML

namespace ML::PersonSelectionManager {

/// How long a request waits for the model. The plug-in asked for a result and is prepared to wait for it; a day
/// stands for "as long as it takes".
inline constexpr std::chrono::nanoseconds kResultWait{86400000000000};

/// Encodes the frames around inTime that are not cached yet, waits until the five nearest are done and starts
/// the selection for inTime in the background. 0, also when the effect is on no track item or in no chain;
/// KX_Err_GENERIC when the wait fails, when the private copy was replaced while it waited, or when background
/// analysis is not running. [plug-in thread]
int DoEncoding(KX_ProgressInfo inEffectRef, long long inTime);

/// The selection started for inTime by an encode request; empty when none is cached for exactly that time, or
/// background analysis is not running. [plug-in thread]
zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> DoDecoding(KX_ProgressInfo inEffectRef, long long inTime);

/// The instance the reference belongs to; a render clone answers its owner, whose filter instance ID it
/// shares. Empty for a null or invalid reference. [any thread]
zumcore::classref::InterfaceRef<FXVideoFilter> GetFXVideoFilter(KX_ProgressInfo inEffectRef);

/// The component of the item's chain whose filter is inInstance; empty when there is none. Takes the upgrade
/// lock. [any thread]
zumcore::classref::InterfaceRef<BE::IComponent>
FindFilterComponent(const zumcore::classref::InterfaceRef<FXVideoFilter>& inInstance,
                    const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem);

/// inCount times one frame apart, starting inBefore frames before inCentre, each clamped into
/// [inLower, inUpper]. [any thread]
std::vector<zummediatypes::TickTime> MakeSampleTimes(zummediatypes::TickTime inCentre, int64_t inBefore, size_t inCount,
                                                     zummediatypes::TickTime inLower, zummediatypes::TickTime inUpper,
                                                     zummediatypes::FrameRate inFrameRate);
/// The 20 times encoded around the clip-relative time inTime: 10 frames before it to 9 after. Empty without a
/// clip. [any thread]
std::vector<zummediatypes::TickTime>
GetEncoderSampleTimes(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                      zummediatypes::TickTime inTime);
/// The 5 times whose encodings the selection for inTime is made from: 2 frames either side. Empty without a
/// clip. [any thread]
std::vector<zummediatypes::TickTime>
GetDecoderSampleTimes(const zumcore::classref::InterfaceRef<BE::ITrackItem>& inTrackItem,
                      zummediatypes::TickTime inTime);

} // namespace ML::PersonSelectionManager
