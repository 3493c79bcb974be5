#pragma once
// The person-selection model behind the application's machine-learning library: an encoder that turns frames
// into encoder parameters and a decoder that turns the parameters of neighbouring frames into a selection.
// The model itself lives outside; the application installs the implementation, and until it does every call
// answers with failed futures.

#include "API/Inc/Support/Future.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"
#include "Platform/Project/Media.h"

#include <functional>
#include <utility>
#include <vector>

namespace MLFeatureWrappers::PersonSelection {

using EncoderResult =
    std::vector<std::pair<zummediatypes::TickTime, zumcore::async::Future<MLUtils::PersonSelectionEncoderParams>>>;

/// The installed model.
struct Implementation
{
    std::function<EncoderResult(const zumcore::classref::InterfaceRef<BE::IVideoSegments>&,
                                const std::vector<zummediatypes::TickTime>&)>
        mEncoder;
    std::function<zumcore::async::Future<MLUtils::PersonSelectionDecoderParams>(
        const std::vector<MLUtils::PersonSelectionEncoderParams>&)>
        mDecoder;
};

/// Installs the model; an empty one, or one with an empty function, stands for none. Returns the one it
/// replaces. [any thread]
Implementation ReplaceImplementation(Implementation inImplementation);

/// One future per time, each paired with the time it belongs to, in the order asked. Without a model each future
/// fails with "person selection is not available". [any thread]
EncoderResult RunPersonSelectionEncoder(const zumcore::classref::InterfaceRef<BE::IVideoSegments>& inFootage,
                                        const std::vector<zummediatypes::TickTime>& inTimes);

/// The selection from the encoder parameters of neighbouring frames; failed as above without a model.
/// [any thread]
zumcore::async::Future<MLUtils::PersonSelectionDecoderParams>
RunPersonSelectionDecoder(const std::vector<MLUtils::PersonSelectionEncoderParams>& inParams);

} // namespace MLFeatureWrappers::PersonSelection
