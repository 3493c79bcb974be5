#pragma once
// The media rendering suite (a frame of any media file into a world, a file's video size, the render's
// quality) and the file registration suite, which forwards to the editing application's own.

#include "API/Inc/Plugin/EffectServiceSuites.h"

namespace ML {

/// One table for versions 1 and 2.
extern const KX_MediaRenderingSuite1 kMediaRenderingSuite1;
extern const KX_FileRegistrationSuite1 kFileRegistrationSuite1;

/// The quality a plug-in is told for a render-state quality. [any thread]
int32_t PluginQualityForRender(int32_t inRenderQuality);

} // namespace ML
