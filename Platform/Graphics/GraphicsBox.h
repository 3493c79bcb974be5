#pragma once
// A box by origin and size, the form in which graphics geometry measures layers: widths and heights are
// rounded and compared on their own, which edges would not allow. Frame pixels, y down.

#include "Platform/Base/Geometry.h"

namespace zumcore::geom {

template <class T>
struct BoxT
{
    T x{};
    T y{};
    T width{};
    T height{};

    static constexpr BoxT FromRect(const RectT<T>& inRect)
    {
        return {inRect.left, inRect.top, inRect.Width(), inRect.Height()};
    }

    friend constexpr bool operator==(const BoxT&, const BoxT&) = default;
};

} // namespace zumcore::geom
