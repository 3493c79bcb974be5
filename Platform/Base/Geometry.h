#pragma once
// Points and rectangles.

#include <compare>

namespace zumcore::geom {

template <class T>
struct PointT
{
    T x{};
    T y{};

    friend constexpr bool operator==(const PointT&, const PointT&) = default;
};

/// Edges, not origin and size: right and bottom lie one past the last column and row.
template <class T>
struct RectT
{
    T left{};
    T top{};
    T right{};
    T bottom{};

    constexpr T Width() const { return right - left; }
    constexpr T Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return !(right > left) || !(bottom > top); }

    friend constexpr bool operator==(const RectT&, const RectT&) = default;
};

} // namespace zumcore::geom
