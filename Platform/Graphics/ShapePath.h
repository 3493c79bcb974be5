#pragma once
// Shape layers keep their outline and style as binary parameter data in formats of our own. Every reader checks
// the data against its own length before it reads, so damaged data is refused, never read past.
//
// Path: "VSHP", u16 version 1, u16 flags (bit 0 closed), u32 vertex count, then per vertex six little-endian
// floats: anchor x, y, in-tangent x, y, out-tangent x, y (tangents relative to the anchor). Layer pixels.
// Style: "VSTY", u16 version 1, u16 reserved 0, u32 stroke count, the strokes' widths (floats), u32 shadow count,
// then per shadow u32 visible (0 or 1) and five floats: angle (degrees), distance, size, blur, opacity.

#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace BE {

class ShapePath
{
public:
    struct Vertex
    {
        zumcore::geom::PointT<float> anchor;
        zumcore::geom::PointT<float> inTangent;
        zumcore::geom::PointT<float> outTangent;
    };

    /// The path in inData; null when it is not one whole path of this format. [any thread]
    static std::shared_ptr<const ShapePath> Create(const void* inData, size_t inSize);
    /// The stored form of a path. [any thread]
    static MF::BinaryData Flatten(const std::vector<Vertex>& inVertices, bool inClosed);

    ShapePath(std::vector<Vertex> inVertices, bool inClosed);

    const std::vector<Vertex>& GetVertices() const { return mVertices; }
    bool IsClosed() const { return mClosed; }
    /// The tight bounds of its curves; all zero for a path without vertices. [any thread]
    zumcore::geom::RectT<float> GetBounds() const { return mBounds; }

private:
    std::vector<Vertex> mVertices;
    bool mClosed = false;
    zumcore::geom::RectT<float> mBounds{};
};

class ShapeStyle
{
public:
    struct Shadow
    {
        bool visible = true;
        float angle = 0.0f;    ///< degrees; 90 casts to the right
        float distance = 0.0f; ///< pixels
        float size = 0.0f;     ///< pixels
        float blur = 0.0f;
        float opacity = 1.0f;
    };

    /// The style in inData; null when it is not one whole style of this format. [any thread]
    static std::shared_ptr<const ShapeStyle> Create(const void* inData, size_t inSize);
    /// The stored form of a style. [any thread]
    static MF::BinaryData Flatten(const std::vector<float>& inStrokeWidths, const std::vector<Shadow>& inShadows);

    ShapeStyle(std::vector<float> inStrokeWidths, std::vector<Shadow> inShadows);

    /// The strokes lie one outside the other, so together they are as wide as their widths' sum. [any thread]
    float GetCombinedStrokeWidth() const;
    uint32_t GetShadowCount() const { return static_cast<uint32_t>(mShadows.size()); }
    /// The shadow's values; an index not below the count throws std::out_of_range. [any thread]
    bool GetShadowVisible(uint32_t inIndex) const { return mShadows.at(inIndex).visible; }
    float GetShadowAngle(uint32_t inIndex) const { return mShadows.at(inIndex).angle; }
    float GetShadowOffset(uint32_t inIndex) const { return mShadows.at(inIndex).distance; }
    float GetShadowSize(uint32_t inIndex) const { return mShadows.at(inIndex).size; }
    float GetShadowBlur(uint32_t inIndex) const { return mShadows.at(inIndex).blur; }

private:
    std::vector<float> mStrokeWidths;
    std::vector<Shadow> mShadows;
};

} // namespace BE
