#pragma once
// Capsule filters: video filters whose parameters are those of a graphics template that the compositing
// application renders. The application makes one for each capsule clip; it never renders a frame itself but
// writes the parameter values into the clip's source settings.

#include "API/Inc/Filter/Export.h"
#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Capsule/CapsuleParams.h"
#include "Platform/Capsule/ClientControl.h"

namespace BE {
struct IVideoFilter;
} // namespace BE

namespace ML {

/// A new capsule filter with the template's parameters, named in the application's language from the controls
/// that match them, over the template's frame. A control matched to a text or string parameter must carry a
/// UIString value, else boost::bad_get is thrown. The caller owns the filter. [main thread]
VANTREL_EXPORT zumcore::classref::InterfaceRef<BE::IVideoFilter>
CreateFXCapsuleFilter(const duolan::CapsuleParams& inParams, const zumcapsule::ClientControls& inControls,
                      zumcore::geom::RectT<int> inFrameRect);

} // namespace ML
