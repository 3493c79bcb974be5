#pragma once
// The plug-in SDK's pixel-format codes against the media types' formats. Every format the frames know has one
// code, the low word of the format as an unsigned number; the codes are listed in the SDK's header.

#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/VideoFormat.h"

namespace MF {

/// The format of an SDK code; kPixelFormat_Invalid for a code that names none. [any thread]
zummediatypes::PixelFormat SDKToBEPixelFormat(TlPixelFormat inFormat) noexcept;

/// The SDK code of a format; kTlPixelFormat_Invalid for one the SDK cannot name. [any thread]
TlPixelFormat BEToSDKPixelFormat(zummediatypes::PixelFormat inFormat) noexcept;

} // namespace MF
