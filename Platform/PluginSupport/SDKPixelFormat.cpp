/*
 * Translates pixel formats in both directions by a linear search through one table of pairs, so
 * the two directions cannot disagree. The table is checked against the formats' own codes at
 * compile time.
 */
#include "Platform/PluginSupport/SDKPixelFormat.h"

#include <array>
#include <utility>

namespace MF {

namespace {

using namespace zummediatypes;

// A new format needs a row here and a higher array count. Codes and formats must each stay unique,
// because both searches return the first match and a later duplicate would not be reached.
constexpr std::array<std::pair<TlPixelFormat, PixelFormat>, 11> kFormats{{
    {kTlPixelFormat_BGRA_4444_8u, kPixelFormat_BGRA_4444_8u},
    {kTlPixelFormat_ARGB_4444_8u, kPixelFormat_ARGB_4444_8u},
    {kTlPixelFormat_VUYA_4444_8u, kPixelFormat_VUYA_4444_8u},
    {kTlPixelFormat_VUYA_4444_8u_709, kPixelFormat_VUYA_4444_8u_709},
    {kTlPixelFormat_BGRA_4444_15u, kPixelFormat_BGRA_4444_15u},
    {kTlPixelFormat_ARGB_4444_15u, kPixelFormat_ARGB_4444_15u},
    {kTlPixelFormat_VUYA_4444_15u, kPixelFormat_VUYA_4444_15u},
    {kTlPixelFormat_BGRA_4444_32f, kPixelFormat_BGRA_4444_32f},
    {kTlPixelFormat_ARGB_4444_32f, kPixelFormat_ARGB_4444_32f},
    {kTlPixelFormat_VUYA_4444_32f, kPixelFormat_VUYA_4444_32f},
    {kTlPixelFormat_VUYA_4444_32f_709, kPixelFormat_VUYA_4444_32f_709},
}};

// The SDK's header spells the codes out for plug-ins; they must stay the formats' own.
static_assert([] {
    // A single row whose code differs from its format's GetCode() makes this false and stops the
    // build.
    for (const auto& [code, format] : kFormats)
        if (code != TlPixelFormat(format.GetCode()))
            return false;
    return true;
}());

} // namespace

PixelFormat SDKToBEPixelFormat(TlPixelFormat inFormat) noexcept
{
    for (const auto& [code, format] : kFormats)
        if (code == inFormat)
            return format;
    return kPixelFormat_Invalid;
}

TlPixelFormat BEToSDKPixelFormat(PixelFormat inFormat) noexcept
{
    for (const auto& [code, format] : kFormats)
        if (format == inFormat)
            return code;
    return kTlPixelFormat_Invalid;
}

} // namespace MF
