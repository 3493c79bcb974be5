#pragma once
// The text engine: lays out the document of a text layer and describes the result in a document render info,
// which the filter module reads for bounds, margins, stroke, shadows and selections. The records keep a fixed
// layout, because the module and the engine exchange them; the wrapper's and glyph record's constructors and the
// caret's equality are the module's (it exports them), so the engine itself never constructs either.
//
// Documents are stored in a format of our own, checked against its length before anything is read:
// "VTXT", u16 version 1, u16 flags (bit 0 margins on), floats font size (pixels), box width (0: one line per
// paragraph, no wrapping), stroke width, first margin, second margin, u32 shadow count (at most 10), per shadow
// u32 visible and floats angle, distance, size, blur; then u32 text length in UTF-16 units and the text.
// Paragraphs end at U+000A. Text is set in DejaVu Sans, the one font the engine loads, so the layout does not
// depend on the fonts a machine has. Layer pixels; the layout's top-left is (0, 0).

#include "Platform/Base/Allocator.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Base/Geometry.h"
#include "Platform/Graphics/GraphicsBox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#define KRX_VALUE_TYPE_EXPORT __attribute__((visibility("default")))

namespace KRXWrapper {

inline constexpr uint32_t kMaxShadows = 10;

/// A colour table entry: opaque white unless set.
struct ColorEntry
{
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
    uint32_t flags = 0;
    uint32_t index = 0;
};
static_assert(sizeof(ColorEntry) == 12);

/// A percentage table entry: 100 percent unless set.
struct PercentageEntry
{
    float percent = 100.0f;
    uint32_t flags = 0;
    uint32_t index = 0;
};
static_assert(sizeof(PercentageEntry) == 12);

/// A place between two characters of a laid-out document.
struct KRX_VALUE_TYPE_EXPORT CaretPoint
{
    int32_t charIndex = 0; ///< UTF-16 units from the start of the text
    int32_t lineIndex = 0;
    float x = 0.0f; ///< from the layout's left, layer pixels
    bool trailing = false;

    /// All four equal; the position compares by value, so NaN never equals itself. [any thread]
    bool operator==(const CaretPoint& inOther) const;
};
static_assert(sizeof(CaretPoint) == 16);

/// How one glyph is drawn. The constructor zeroes the whole record, then gives the colour and percentage tables
/// their entries' defaults.
struct KRX_VALUE_TYPE_EXPORT GlyphRenderInfo
{
    GlyphRenderInfo();

    int32_t glyphIndex;
    int32_t charIndex;
    int32_t lineIndex;
    float originX;
    float originY;
    float advance;
    float ascent;
    float descent;
    float metrics[130];
    ColorEntry fillColors[10];            // 0x228
    uint32_t fillColorCount;              // 0x2A0
    uint32_t fillOpacityCount;            // 0x2A4
    PercentageEntry fillOpacities[10];    // 0x2A8
    bool hasStyle;                        // 0x320
    char styleName[43];                   // 0x321
    float styleValues[31];                // 0x34C
    ColorEntry strokeColors[100];         // 0x3C8
    uint32_t strokeCount;                 // 0x878
    float strokeValues[19];               // 0x87C
    PercentageEntry strokeOpacities[100]; // 0x8C8
    float tail[10];                       // 0xD78
};
static_assert(sizeof(GlyphRenderInfo) == 3488);
static_assert(offsetof(GlyphRenderInfo, fillColors) == 0x228);
static_assert(offsetof(GlyphRenderInfo, fillOpacities) == 0x2A8);
static_assert(offsetof(GlyphRenderInfo, styleName) == 0x321);
static_assert(offsetof(GlyphRenderInfo, styleValues) == 0x34C);
static_assert(offsetof(GlyphRenderInfo, strokeColors) == 0x3C8);
static_assert(offsetof(GlyphRenderInfo, strokeOpacities) == 0x8C8);

/// UTF-16 units [start, start + count).
struct CharRange
{
    int32_t start = 0;
    int32_t count = 0;
};
static_assert(sizeof(CharRange) == 8);

/// One line's box in layer pixels, and its first character.
struct LineBox
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    int32_t firstChar = 0;
};
static_assert(sizeof(LineBox) == 20);

/// A laid-out document. Value-initialised, every field is zero.
struct DocumentRenderInfo
{
    float boundsLeft;
    float boundsTop;
    float boundsRight;
    float boundsBottom;
    uint8_t marginFlag;
    int32_t shadowCount;
    uint8_t shadowVisible[kMaxShadows];
    uint8_t reserved0[70];
    float shadowAngle[kMaxShadows];
    float shadowDistance[kMaxShadows];
    float shadowSize[kMaxShadows];
    float shadowBlur[kMaxShadows];
    float fontSize;
    float boxWidth;
    int32_t lineCount;
    int32_t charCount;
    uint8_t reserved1[2668];
    float firstMargin;
    float strokeWidth;
    float secondMargin;
    uint8_t reserved2[16];
    std::vector<CharRange> paragraphs;
    std::vector<CharRange> lines;
    std::vector<LineBox, zumcore::allocator::STLAllocator<LineBox>> lineBoxes;
    /// Every caret stop of every line, line by line, left to right.
    std::vector<CaretPoint, zumcore::allocator::STLAllocator<CaretPoint>> carets;
    /// Not filled by this engine: nothing here draws glyphs.
    std::vector<GlyphRenderInfo, zumcore::allocator::STLAllocator<GlyphRenderInfo>> glyphs;
};
static_assert(sizeof(DocumentRenderInfo) == 3096);
static_assert(offsetof(DocumentRenderInfo, marginFlag) == 16);
static_assert(offsetof(DocumentRenderInfo, shadowCount) == 20);
static_assert(offsetof(DocumentRenderInfo, shadowVisible) == 24);
static_assert(offsetof(DocumentRenderInfo, shadowAngle) == 104);
static_assert(offsetof(DocumentRenderInfo, shadowDistance) == 144);
static_assert(offsetof(DocumentRenderInfo, shadowSize) == 184);
static_assert(offsetof(DocumentRenderInfo, shadowBlur) == 224);
static_assert(offsetof(DocumentRenderInfo, firstMargin) == 2948);
static_assert(offsetof(DocumentRenderInfo, strokeWidth) == 2952);
static_assert(offsetof(DocumentRenderInfo, secondMargin) == 2956);
static_assert(offsetof(DocumentRenderInfo, paragraphs) == 2976);
static_assert(offsetof(DocumentRenderInfo, lines) == 3000);
static_assert(offsetof(DocumentRenderInfo, lineBoxes) == 3024);
static_assert(offsetof(DocumentRenderInfo, carets) == 3048);
static_assert(offsetof(DocumentRenderInfo, glyphs) == 3072);

/// Owns one document render info.
class KRX_VALUE_TYPE_EXPORT DocumentRenderInfoWrapper
{
public:
    DocumentRenderInfoWrapper();
    ~DocumentRenderInfoWrapper();
    DocumentRenderInfoWrapper(const DocumentRenderInfoWrapper&) = delete;
    DocumentRenderInfoWrapper& operator=(const DocumentRenderInfoWrapper&) = delete;

    /// Takes over inInfo, dropping what it held. [any thread]
    void Adopt(DocumentRenderInfo* inInfo)
    {
        delete mInfo;
        mInfo = inInfo;
    }
    const DocumentRenderInfo* Get() const { return mInfo; }

private:
    DocumentRenderInfo* mInfo;
};

/// A text layer's document.
struct TextShadow
{
    bool visible = true;
    float angle = 0.0f;
    float distance = 0.0f;
    float size = 0.0f;
    float blur = 0.0f;
};

struct TextDocument
{
    std::u16string text;
    float fontSize = 48.0f;
    float boxWidth = 0.0f;
    float strokeWidth = 0.0f;
    bool margins = false;
    float firstMargin = 0.0f;
    float secondMargin = 0.0f;
    std::vector<TextShadow> shadows;

    /// The stored form; more than kMaxShadows shadows break the input contract. [any thread]
    MF::BinaryData Flatten() const;
    /// The document in inData; false, with outDocument untouched, when it is not one whole document. [any thread]
    static bool Parse(const void* inData, size_t inSize, TextDocument& outDocument);
};

/// Starts the engine, counted: the first start loads the font. Negative when the font cannot be had. [main thread]
int32_t Initialize();
/// Undoes one start. [main thread]
void Terminate();

/// Cache modes of GetCachedRenderDocumentInfo.
enum : int32_t
{
    kRenderInfoCache_None = 0, ///< lays the document out anew
    kRenderInfoCache_Use = 1,  ///< reuses the layout of equal data, and keeps this one
};

/// Lays out the document in inData into outInfo; false, with outInfo untouched, for data that is no document or
/// when the engine is not running. inWithLayout is reserved, true. [any thread]
bool GetCachedRenderDocumentInfo(const void* inData, size_t inSize, bool inWithLayout, int32_t inCacheMode,
                                 DocumentRenderInfoWrapper& outInfo);

namespace Utils {

/// The boxes that show characters [inStart, inEnd) selected, one a line, top to bottom, placed at inOrigin and
/// scaled by inScale (layer pixels to frame pixels). Indexes are clamped to the text; an empty range gives none.
/// inIncludeLineEnds and inContainerType are reserved (false, 0). [any thread]
std::vector<zumcore::geom::BoxT<float>> GetBoxTextSelectionRects(int32_t inStart, int32_t inEnd, bool inIncludeLineEnds,
                                                                 const DocumentRenderInfo& inInfo,
                                                                 zumcore::geom::PointT<float> inOrigin,
                                                                 zumcore::geom::PointT<float> inScale,
                                                                 int32_t inContainerType);

} // namespace Utils

} // namespace KRXWrapper
