#pragma once
// Names the filter and transition interfaces use from the project model, the frames library and the media
// types, without their definitions, so that those headers stay light.

#include "API/Inc/Support/InterfaceRef.h"

namespace zummediatypes {
class TimeDisplay;
namespace color {
class ColorSpace;
} // namespace color
} // namespace zummediatypes

namespace MF {
class KeyframeBase;
class ParamValueBase;
struct IVideoFrame;
} // namespace MF

namespace BE {

struct IAction;
struct ICompoundAction;
struct IComponentParam;
struct IGraphicsTransform;
struct IMasterClip;
struct ISequence;
struct ITrackItem;
struct IVideoFilterArbData;
struct IVideoTransitionTrackItem;

/// The renderer's description of the output of one filter render.
class FilterRenderParameters;

/// A filter's parameters in the project, in parameter order.
using ComponentParamVector = zumcore::classref::InterfaceRefVector<IComponentParam>;

} // namespace BE
