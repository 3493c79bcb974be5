#pragma once
// How the host's event records become the event-extra record a custom-UI plug-in receives, and back. Plug-ins of
// this API keep 16-bit coordinates: points and rectangle edges are cut to 16 bits and sign-extended.

#include "API/Inc/Plugin/EffectExtras.h"
#include "Src/Effect/FXEventRecords.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/Interaction/FXHandles.h"

#include <cstdint>

namespace ML::FXEventRecords {

/// The low 16 bits of inValue as a signed number. [any thread]
int32_t Narrow16(int32_t inValue);
/// Left, top, right and bottom of a rectangle, each computed and wrapped in 16 bits. [any thread]
KX_Rect EdgesOf(const FXRect& inRect);
/// The modifier bits a plug-in sees. [any thread]
uint32_t PluginModifiers(uint32_t inModifiers);
/// A zeroed record for one event on inContext. [any thread]
KX_EventExtra NewExtra(int32_t inEventType, KX_Handle inContext);
/// Writes which parameter and which area of the monitor the event concerns: Text and Shape name their
/// parameter also without an area, and report area kind 1 by an in-flag instead of a rectangle. [any thread]
void ApplyAreaRule(KX_EventExtra& ioExtra, const FXEffectKinds& inKinds, int32_t inAreaKind, int32_t inParamIndex,
                   const FXRect& inDisplayRect);
/// The click or drag as the plug-in sees it, and what the plug-in left in it, back in the host's record.
void FillMousePayload(const FXHostMouseEvent& inMouse, KX_MouseEventInfo& outMouse);
void CopyMousePayloadBack(const KX_MouseEventInfo& inMouse, FXHostMouseEvent& ioMouse);

} // namespace ML::FXEventRecords
