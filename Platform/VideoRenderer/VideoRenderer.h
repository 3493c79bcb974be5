#pragma once
// The video renderer library's start-up and the hooks through which other libraries serve the renderer: the
// analysis function it calls for the filters of a track item it renders, and the callback that gives it a track
// item's graphics transform. Installing replaces what was installed; resetting forgets it.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Project/VideoFilterForward.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>

namespace ML {

namespace VideoRenderer {

/// Starts the renderer library, counted: the first start installs the media renderer (MediaRenderer.h) as the
/// frame renderer of render-frame objects. Returns 0. [main thread]
int32_t Initialize();
/// Undoes one start; the last one forgets the frame renderer. Callable when it is not running. Returns 0.
/// [main thread]
int32_t Shutdown();

} // namespace VideoRenderer

/// Looks at the filters of a track item the renderer is about to render, so analysis can start for them.
using FilterAnalysisFxn = std::function<void(const zumcore::classref::InterfaceRef<BE::ITrackItem>&)>;

/// Installs the analysis function; an empty function counts as none. [any thread]
void SetFilterAnalysisFxn(FilterAnalysisFxn inFunction);
/// Forgets the analysis function. [any thread]
void ResetFilterAnalysisFxn();
/// The installed analysis function, empty when there is none. A copy, so it may run while another thread
/// resets the hook. [any thread]
FilterAnalysisFxn GetFilterAnalysisFxn();

/// Gives the graphics transform of a track item, empty for a track item that is no graphic.
using GraphicsTransformCallback = boost::function<zumcore::classref::InterfaceRef<BE::IGraphicsTransform>(
    zumcore::classref::InterfaceRef<BE::ITrackItem>)>;

/// Installs the graphics transform callback; null counts as none. [any thread]
void SetGraphicsTransformCallback(boost::shared_ptr<GraphicsTransformCallback> inCallback);
/// Forgets the graphics transform callback. [any thread]
void ResetGraphicsCallback();
/// The installed callback, null when there is none; shared, so it stays alive while it runs. [any thread]
boost::shared_ptr<GraphicsTransformCallback> GetGraphicsTransformCallback();

} // namespace ML
