#pragma once
// Colour spaces of frames and render requests, and the colour-management settings of frame copies.

#include "Platform/Base/Guid.h"

namespace zummediatypes::color {

/// A colour space, known by its identifier; the default one is empty and stands for "as the pixels are".
class ColorSpace
{
public:
    constexpr ColorSpace() = default;
    constexpr explicit ColorSpace(const zumcore::utility::Guid& inID) : mID(inID) {}

    constexpr bool IsEmpty() const { return mID.IsNull(); }

    friend constexpr bool operator==(const ColorSpace&, const ColorSpace&) = default;

private:
    zumcore::utility::Guid mID;
};

/// How a frame copy treats colour. The defaults copy pixel values as they are, which is all frames do here.
struct ColorManagementSettings
{
    friend constexpr bool operator==(const ColorManagementSettings&, const ColorManagementSettings&) = default;
};

} // namespace zummediatypes::color
