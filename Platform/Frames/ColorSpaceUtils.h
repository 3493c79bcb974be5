#pragma once
// Switches of the media framework's colour management that features ask before they offer colour work.

namespace MF::ColorSpaceUtils {

/// Whether the application offers semantic auto tone (automatic colour correction by analysis); off until
/// the application turns it on. [any thread]
bool IsSemanticAutoToneEnabled();
void SetSemanticAutoToneEnabled(bool inEnabled);

} // namespace MF::ColorSpaceUtils
