#pragma once
// The source settings suite: a plug-in sends a block of bytes to the importer of the media under its clip,
// which answers in place, and marks its effect type as a source-settings effect.

#include "API/Inc/Plugin/EffectServiceSuites.h"

namespace ML {

/// Version 1 carries only the command; version 2 adds the mark.
extern const KX_SourceSettingsSuite2 kSourceSettingsSuite1;
extern const KX_SourceSettingsSuite2 kSourceSettingsSuite2;

} // namespace ML
