#pragma once
// "vantrel-host render": a file through a chain of effects into another file, as the application renders a
// clip: a sequence over the input with the effects on its clip, each frame rendered by the effects' instances
// on several threads while the input is decoded and the output encoded.

#include "Host/RenderOptions.h"

#include <iosfwd>

namespace VantrelHost {

/// Renders; each failure, one line apiece, goes to outErrors, progress to inProgress when it is given. The
/// process's exit code. [main thread, with the module started]
int RunRender(const RenderOptions& inOptions, std::ostream& outErrors, std::ostream* inProgress);

} // namespace VantrelHost
