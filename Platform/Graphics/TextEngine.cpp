/*
 * Turns stored text documents into laid-out render infos through Pango, and turns those infos into
 * selection boxes. A request is parsed first, without a lock; then the one process-wide engine,
 * under its mutex, answers from its finished layouts or makes a new one, and the caller receives a
 * copy of its own. Pango counts UTF-8 bytes while the results count UTF-16 units, so a table built
 * with each text translates between them. Layouts are given only between a successful Initialize
 * and the Terminate that undoes the last start.
 */
#include "Platform/Graphics/TextEngine.h"

#include "Platform/Base/Errors.h"
#include "Platform/Graphics/ByteStream.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>
#include <pango/pangoft2.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace KRXWrapper {

namespace {

using zumcore::graphics::ByteReader;
using zumcore::graphics::ByteWriter;

constexpr std::array<char, 4> kDocumentMagic{'V', 'T', 'X', 'T'};
constexpr uint16_t kDocumentVersion = 1;
constexpr uint16_t kDocumentFlag_Margins = 1;
// One stored shadow: the visible word and four floats, 20 bytes. Parse uses it to check the data's
// length before it sizes the shadow list, so it must change together with the fields Flatten
// writes.
constexpr size_t kShadowBytes = 5 * sizeof(uint32_t);
// In fontconfig an accept rule wins over a reject rule, so the catch-all reject still leaves
// DejaVuSans.ttf. The folder, the accepted file and kFontFamily have to agree, or the start fails
// or the layout asks for a family that is not there.
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <selectfont>
    <acceptfont><glob>/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf</glob></acceptfont>
    <rejectfont><glob>*</glob></rejectfont>
  </selectfont>
</fontconfig>)";
constexpr const char* kFontFamily = "DejaVu Sans";
constexpr char16_t kParagraphSeparator = u'\n';
/// Layouts of this many distinct documents are kept; the oldest goes first.
constexpr size_t kCachedLayouts = 64;
constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char16_t inUnit)
{
    return inUnit >= 0xD800 && inUnit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t inUnit)
{
    return inUnit >= 0xDC00 && inUnit <= 0xDFFF;
}

/// UTF-8 for Pango, with the byte offset of every UTF-16 index (one past the end included). A lone surrogate
/// becomes U+FFFD, so damaged text still lays out.
struct Utf8Text
{
    std::string mBytes;
    // Never decreases from one index to the next, which the binary search in IndexAt needs. Both
    // halves of a surrogate pair hold the same offset.
    std::vector<int32_t> mOffsets;
    /// UTF-16 indexes where a character starts (and the end): the only places a caret stops.
    std::vector<bool> mBoundaries;

    // For "a", U+1F600, "b" the four UTF-16 units get the offsets 0, 1, 1, 5 and the end gets 6;
    // only index 2, inside the pair, is no boundary. An empty text still has one entry, offset 0,
    // which is a valid caret place.
    explicit Utf8Text(const std::u16string& inText)
    {
        mOffsets.assign(inText.size() + 1, 0);
        mBoundaries.assign(inText.size() + 1, true);
        for (size_t index = 0; index < inText.size();)
        {
            char32_t code = inText[index];
            size_t units = 1;
            if (IsHighSurrogate(inText[index]) && index + 1 < inText.size() && IsLowSurrogate(inText[index + 1]))
            {
                // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
                // 0x200 = 0x1F600.
                code = 0x10000 + ((static_cast<char32_t>(inText[index]) - 0xD800) << 10) + (inText[index + 1] - 0xDC00);
                units = 2;
            }
            else if (IsHighSurrogate(inText[index]) || IsLowSurrogate(inText[index]))
                code = kReplacementCharacter;
            mOffsets[index] = static_cast<int32_t>(mBytes.size());
            if (units == 2)
            {
                mOffsets[index + 1] = mOffsets[index];
                mBoundaries[index + 1] = false;
            }
            Append(code);
            index += units;
        }
        mOffsets[inText.size()] = static_cast<int32_t>(mBytes.size());
    }

    /// The UTF-16 index at a UTF-8 offset.
    int32_t IndexAt(int32_t inByteOffset) const
    {
        // The first of equal offsets is taken, so a byte where a pair starts maps to its high half
        // and never into its middle: with offsets 0, 1, 1, 5, 6, byte 1 gives index 1 and byte 5
        // gives index 3. The offset must not lie beyond the text's end.
        const auto found = std::lower_bound(mOffsets.begin(), mOffsets.end(), inByteOffset);
        return static_cast<int32_t>(found - mOffsets.begin());
    }

private:
    void Append(char32_t inCode)
    {
        // The constructor has already joined or replaced surrogates, so none is encoded here; as
        // UTF-8 they would be invalid.
        if (inCode < 0x80)
            mBytes += static_cast<char>(inCode);
        else if (inCode < 0x800)
        {
            mBytes += static_cast<char>(0xC0 | (inCode >> 6));
            mBytes += static_cast<char>(0x80 | (inCode & 0x3F));
        }
        else if (inCode < 0x10000)
        {
            // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
            mBytes += static_cast<char>(0xE0 | (inCode >> 12));
            mBytes += static_cast<char>(0x80 | ((inCode >> 6) & 0x3F));
            mBytes += static_cast<char>(0x80 | (inCode & 0x3F));
        }
        else
        {
            mBytes += static_cast<char>(0xF0 | (inCode >> 18));
            mBytes += static_cast<char>(0x80 | ((inCode >> 12) & 0x3F));
            mBytes += static_cast<char>(0x80 | ((inCode >> 6) & 0x3F));
            mBytes += static_cast<char>(0x80 | (inCode & 0x3F));
        }
    }
};

float FromPango(int inUnits)
{
    // Pango measures in 1/1024 of a unit, so 1536 becomes 1.5 pixels.
    return static_cast<float>(inUnits) / PANGO_SCALE;
}

/// Whether the configuration holds the one font and nothing else.
bool HasTheFont(FcConfig* inConfig)
{
    // No font, as when the file is missing, must fail the start, because Pango would otherwise
    // have nothing to lay out with. Several are refused too, since the choice among them could
    // then differ between machines.
    const FcFontSet* fonts = FcConfigGetFonts(inConfig, FcSetSystem);
    return fonts != nullptr && fonts->nfont == 1;
}

/// The engine: one font map over the one font, and the layouts already made. Pango's objects are not for
/// several threads at once, so layout runs under the engine's mutex.
class Engine
{
public:
    int32_t Start()
    {
        std::lock_guard lock(mMutex);
        // The start is counted only once the font map exists. A failed start therefore needs no
        // Stop, and the next one tries again, as MakeFontMap leaves mFontMap null when it fails.
        if (mFontMap == nullptr && !MakeFontMap())
            return -1;
        ++mStarts;
        return 0;
    }

    void Stop()
    {
        std::lock_guard lock(mMutex);
        // A Stop without a start is ignored, so the count cannot wrap below zero. After two starts
        // the first Stop leaves the count at 1 and keeps the cache; the second empties it. The
        // font map stays, so a later Start only counts.
        if (mStarts == 0 || --mStarts > 0)
            return;
        mCache.clear();
        mCacheOrder.clear();
    }

    std::shared_ptr<const DocumentRenderInfo> Lay(const void* inData, size_t inSize, int32_t inCacheMode)
    {
        TextDocument document;
        if (!TextDocument::Parse(inData, inSize, document))
            return nullptr;
        // Parsing touched no shared state and needs no lock. The running check belongs under it,
        // so that a Stop on another thread cannot fall between the check and the layout.
        std::lock_guard lock(mMutex);
        if (mStarts == 0)
            return nullptr;
        const auto* bytes = static_cast<const uint8_t*>(inData);
        // The whole data is the key, not a hash, so two different documents can never share a
        // layout. Any changed byte, even in a shadow, makes a new entry.
        std::vector<uint8_t> key(bytes, bytes + inSize);
        if (inCacheMode == kRenderInfoCache_Use)
            if (auto found = mCache.find(key); found != mCache.end())
                return found->second;
        // The empty parentheses value-initialise the record, so the reserved fields and unused
        // shadow slots are zero.
        auto info = std::make_shared<DocumentRenderInfo>();
        LayOut(document, *info);
        if (inCacheMode == kRenderInfoCache_Use)
        {
            // Reached only when the key was not found, so no key enters the order twice. Age
            // counts from insertion: a hit does not renew an entry, and the 65th document drops
            // the first.
            if (mCacheOrder.size() == kCachedLayouts)
            {
                mCache.erase(mCacheOrder.front());
                mCacheOrder.pop_front();
            }
            // The map copies the key before the queue takes it by move; the other way round the
            // map would be given an emptied key.
            mCache.emplace(key, info);
            mCacheOrder.push_back(std::move(key));
        }
        return info;
    }

private:
    /// Made once and kept for the process: the font library holds on to parts of every font map it served, so
    /// making them anew at each start would only pile those up.
    bool MakeFontMap()
    {
        // The font's folder through the system's font cache, read in place, with every font of the folder but
        // the one refused. A font added file by file would be scanned into memory at every start instead.
        FcConfig* config = FcConfigCreate();
        if (config == nullptr)
            return false;
        // All checks come before the first Pango object is made, so a failure has only the
        // configuration to release.
        if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration), FcTrue) ||
            !FcConfigBuildFonts(config) || !HasTheFont(config))
        {
            FcConfigDestroy(config);
            return false;
        }
        mFontMap = pango_ft2_font_map_new();
        // The font map takes its own reference to the configuration.
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(mFontMap), config);
        FcConfigDestroy(config);
        mContext = pango_font_map_create_context(mFontMap);
        // Unrounded positions keep layouts the same at every size and on every machine.
        pango_context_set_round_glyph_positions(mContext, FALSE);
        return true;
    }

    // Runs with the engine's mutex held, from Lay. The Pango layout lives only for this call, so
    // everything kept is copied into outInfo as plain numbers before it is released.
    void LayOut(const TextDocument& inDocument, DocumentRenderInfo& outInfo)
    {
        const Utf8Text text(inDocument.text);
        PangoLayout* layout = pango_layout_new(mContext);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, kFontFamily);
        // An absolute size is in device units, not points, so no screen resolution enters: 48
        // pixels is passed as 49152.
        pango_font_description_set_absolute_size(font, static_cast<double>(inDocument.fontSize) * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        // Without a width Pango does not wrap, which is what a box width of 0 stands for. With
        // one, lines break between words, and inside a word only where it does not fit on a line
        // by itself.
        if (inDocument.boxWidth > 0.0f)
        {
            pango_layout_set_width(layout, static_cast<int>(std::lround(inDocument.boxWidth * PANGO_SCALE)));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_text(layout, text.mBytes.data(), static_cast<int>(text.mBytes.size()));

        PangoRectangle logical{};
        // The logical extents are used, not the ink, so blank lines and spaces still take up their
        // room.
        pango_layout_get_extents(layout, nullptr, &logical);
        outInfo.boundsLeft = FromPango(logical.x);
        outInfo.boundsTop = FromPango(logical.y);
        outInfo.boundsRight = FromPango(logical.x + logical.width);
        outInfo.boundsBottom = FromPango(logical.y + logical.height);
        // A wrapped text is at least as wide as its box: text 120 wide in a box of 200 ends 200
        // from the left. Wider text keeps its own edge.
        if (inDocument.boxWidth > 0.0f)
            outInfo.boundsRight = std::max(outInfo.boundsRight, outInfo.boundsLeft + inDocument.boxWidth);
        FillStyle(inDocument, outInfo);
        FillParagraphs(inDocument.text, outInfo);
        FillLines(layout, text, outInfo);
        outInfo.charCount = static_cast<int32_t>(inDocument.text.size());
        g_object_unref(layout);
    }

    static void FillStyle(const TextDocument& inDocument, DocumentRenderInfo& outInfo)
    {
        outInfo.fontSize = inDocument.fontSize;
        outInfo.boxWidth = inDocument.boxWidth;
        outInfo.marginFlag = inDocument.margins ? 1 : 0;
        outInfo.firstMargin = inDocument.firstMargin;
        outInfo.secondMargin = inDocument.secondMargin;
        outInfo.strokeWidth = inDocument.strokeWidth;
        outInfo.shadowCount = static_cast<int32_t>(inDocument.shadows.size());
        // The target arrays have kMaxShadows slots; Parse has refused documents with more, so the
        // index stays inside them.
        for (size_t index = 0; index < inDocument.shadows.size(); ++index)
        {
            const TextShadow& shadow = inDocument.shadows[index];
            outInfo.shadowVisible[index] = shadow.visible ? 1 : 0;
            outInfo.shadowAngle[index] = shadow.angle;
            outInfo.shadowDistance[index] = shadow.distance;
            outInfo.shadowSize[index] = shadow.size;
            outInfo.shadowBlur[index] = shadow.blur;
        }
    }

    static void FillParagraphs(const std::u16string& inText, DocumentRenderInfo& outInfo)
    {
        int32_t start = 0;
        // The loop includes the end index, so the last paragraph is recorded without a separator
        // behind it. "ab\nc" gives {0, 2} and {3, 1}, the separator belonging to neither; "ab\n"
        // ends with an empty {3, 0}, and an empty text gives {0, 0}.
        for (size_t index = 0; index <= inText.size(); ++index)
            if (index == inText.size() || inText[index] == kParagraphSeparator)
            {
                outInfo.paragraphs.push_back({start, static_cast<int32_t>(index) - start});
                start = static_cast<int32_t>(index) + 1;
            }
    }

    static void FillLines(PangoLayout* inLayout, const Utf8Text& inText, DocumentRenderInfo& outInfo)
    {
        PangoLayoutIter* iterator = pango_layout_get_iter(inLayout);
        int32_t lineIndex = 0;
        // A layout has at least one line, even for an empty text, so the body may run before the
        // first step.
        do
        {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iterator);
            PangoRectangle extents{};
            pango_layout_iter_get_line_extents(iterator, nullptr, &extents);
            const int32_t first = inText.IndexAt(line->start_index);
            const int32_t last = inText.IndexAt(line->start_index + line->length);
            // Line ranges leave out the paragraph separator. The entries of lines and lineBoxes
            // and the carets' lineIndex advance together, because the selection code uses one
            // number for all three.
            outInfo.lines.push_back({first, last - first});
            outInfo.lineBoxes.push_back({FromPango(extents.x), FromPango(extents.y),
                                         FromPango(extents.x + extents.width), FromPango(extents.y + extents.height),
                                         first});
            // Positions within a line are measured from the line's own origin.
            const float lineLeft = FromPango(extents.x);
            PangoRectangle lineLogical{};
            pango_layout_line_get_extents(line, nullptr, &lineLogical);
            // The end index is included, to give a stop behind the last character. Where a line
            // wraps at index 6, that index therefore has two stops, one at the end of this line
            // and one at the start of the next, told apart by lineIndex.
            for (int32_t index = first; index <= last; ++index)
            {
                if (!inText.mBoundaries[static_cast<size_t>(index)])
                    continue;
                int x = 0;
                // Pango wants a byte offset here, hence the table; FALSE asks for the character's
                // leading edge.
                pango_layout_line_index_to_x(line, inText.mOffsets[static_cast<size_t>(index)], FALSE, &x);
                outInfo.carets.push_back({index, lineIndex, lineLeft + FromPango(x - lineLogical.x), false});
            }
            ++lineIndex;
        } while (pango_layout_iter_next_line(iterator));
        pango_layout_iter_free(iterator);
        outInfo.lineCount = lineIndex;
    }

    // Guards all the members below.
    std::mutex mMutex;
    // Starts not yet undone. Zero makes Lay refuse, even while the font map is still there.
    uint32_t mStarts = 0;
    PangoFontMap* mFontMap = nullptr;
    PangoContext* mContext = nullptr;
    // Holds the same keys as mCacheOrder, so both must be changed together. The layouts are
    // constant and shared, so one dropped from the cache lives on while a caller still holds it.
    std::map<std::vector<uint8_t>, std::shared_ptr<const DocumentRenderInfo>> mCache;
    std::deque<std::vector<uint8_t>> mCacheOrder;
};

Engine& TheEngine()
{
    // Built on the first call; the language makes concurrent first calls wait for it.
    static Engine sEngine;
    return sEngine;
}

/// The caret x at a UTF-16 index of a line: the last stop at or before it.
float CaretX(const DocumentRenderInfo& inInfo, int32_t inLine, int32_t inIndex)
{
    float x = 0.0f;
    bool found = false;
    // Relies on the order FillLines writes: within a line the indexes rise, so the first one past
    // inIndex ends the search. With stops at 0, 1 and 3, index 2, inside a pair, takes the x of 1.
    // An index before the line's first stop takes that first stop, and a line without stops gives
    // 0.
    for (const CaretPoint& caret : inInfo.carets)
    {
        if (caret.lineIndex != inLine)
            continue;
        if (found && caret.charIndex > inIndex)
            break;
        x = caret.x;
        found = true;
    }
    return x;
}

} // namespace

MF::BinaryData TextDocument::Flatten() const
{
    // Parse refuses a longer list, so writing one would make a document that cannot be read back.
    ZUM_CONTRACT(shadows.size() <= kMaxShadows);
    ByteWriter writer;
    writer.Bytes(kDocumentMagic.data(), kDocumentMagic.size());
    writer.U16(kDocumentVersion);
    writer.U16(margins ? kDocumentFlag_Margins : 0);
    // Parse reads the fields by position, in this same order; a change here needs the same change
    // there.
    for (float value : {fontSize, boxWidth, strokeWidth, firstMargin, secondMargin})
        writer.F32(value);
    writer.U32(static_cast<uint32_t>(shadows.size()));
    for (const TextShadow& shadow : shadows)
    {
        writer.U32(shadow.visible ? 1 : 0);
        for (float value : {shadow.angle, shadow.distance, shadow.size, shadow.blur})
            writer.F32(value);
    }
    writer.U32(static_cast<uint32_t>(text.size()));
    // Units are stored as they are, lone surrogates included; these are replaced only for the
    // layout, so the text survives a round trip unchanged.
    for (char16_t unit : text)
        writer.U16(unit);
    return writer.Finish();
}

bool TextDocument::Parse(const void* inData, size_t inSize, TextDocument& outDocument)
{
    if (inData == nullptr)
        return false;
    ByteReader reader(inData, inSize);
    if (!reader.Magic(kDocumentMagic) || reader.U16() != kDocumentVersion)
        return false;
    TextDocument document;
    const uint16_t flags = reader.U16();
    // Only this bit is looked at; other set bits do not refuse the document.
    document.margins = (flags & kDocumentFlag_Margins) != 0;
    for (float* value :
         {&document.fontSize, &document.boxWidth, &document.strokeWidth, &document.firstMargin, &document.secondMargin})
    {
        *value = reader.F32();
        // NaN has to be caught here, because it would pass the "less than zero" tests below.
        if (!std::isfinite(*value))
            return false;
    }
    // A font size of 0 is refused while a box or stroke width of 0 is valid. The margins may be
    // negative.
    if (!(document.fontSize > 0.0f) || document.boxWidth < 0.0f || document.strokeWidth < 0.0f)
        return false;
    const uint32_t shadowCount = reader.U32();
    // The count is checked before the list is sized by it, so a damaged count cannot cause a huge
    // allocation. The same goes for the text length below.
    if (shadowCount > kMaxShadows || !reader.Holds(shadowCount, kShadowBytes))
        return false;
    document.shadows.resize(shadowCount);
    for (TextShadow& shadow : document.shadows)
    {
        const uint32_t visible = reader.U32();
        if (visible > 1)
            return false;
        shadow.visible = visible != 0;
        for (float* value : {&shadow.angle, &shadow.distance, &shadow.size, &shadow.blur})
        {
            *value = reader.F32();
            if (!std::isfinite(*value))
                return false;
        }
    }
    const uint32_t length = reader.U32();
    if (!reader.Holds(length, sizeof(char16_t)))
        return false;
    document.text.resize(length);
    for (char16_t& unit : document.text)
        unit = reader.U16();
    // Bytes left over behind the text refuse the whole document.
    if (!reader.AtEnd())
        return false;
    // The only write to the caller's document, made after the last check.
    outDocument = std::move(document);
    return true;
}

int32_t Initialize()
{
    return TheEngine().Start();
}

void Terminate()
{
    TheEngine().Stop();
}

bool GetCachedRenderDocumentInfo(const void* inData, size_t inSize, bool inWithLayout, int32_t inCacheMode,
                                 DocumentRenderInfoWrapper& outInfo)
{
    static_cast<void>(inWithLayout);
    const std::shared_ptr<const DocumentRenderInfo> laid = TheEngine().Lay(inData, inSize, inCacheMode);
    if (!laid)
        return false;
    // The wrapper deletes what it holds, while the laid-out info may be shared with the cache, so
    // it is given a separate heap copy.
    outInfo.Adopt(new DocumentRenderInfo(*laid));
    return true;
}

std::vector<zumcore::geom::BoxT<float>>
Utils::GetBoxTextSelectionRects(int32_t inStart, int32_t inEnd, bool inIncludeLineEnds,
                                const DocumentRenderInfo& inInfo, zumcore::geom::PointT<float> inOrigin,
                                zumcore::geom::PointT<float> inScale, int32_t inContainerType)
{
    static_cast<void>(inIncludeLineEnds);
    static_cast<void>(inContainerType);
    std::vector<zumcore::geom::BoxT<float>> boxes;
    // The ends may come in either order: (7, 3) selects the same as (3, 7).
    const int32_t start = std::clamp(std::min(inStart, inEnd), 0, inInfo.charCount);
    const int32_t end = std::clamp(std::max(inStart, inEnd), 0, inInfo.charCount);
    if (start == end)
        return boxes;
    for (size_t line = 0; line < inInfo.lines.size() && line < inInfo.lineBoxes.size(); ++line)
    {
        const CharRange& range = inInfo.lines[line];
        const int32_t from = std::max(start, range.start);
        // The part of the selection on this line: characters 4 to 8 over lines [0, 6) and [6, 11)
        // give 4 to 6 and 6 to 8. Lines outside it, and empty ones, give no box.
        const int32_t to = std::min(end, range.start + range.count);
        if (from >= to)
            continue;
        const float xFrom = CaretX(inInfo, static_cast<int32_t>(line), from);
        // The line number matters here: at a wrap, the end index must take this line's right-hand
        // stop and not the next line's start.
        const float xTo = CaretX(inInfo, static_cast<int32_t>(line), to);
        const LineBox& box = inInfo.lineBoxes[line];
        // In right-to-left text x falls as the index rises, so the smaller x is the left edge and
        // the width is the absolute difference.
        const float left = std::min(xFrom, xTo) - inInfo.boundsLeft;
        const float top = box.top - inInfo.boundsTop;
        // The box is a corner and a size, and only the corner gets the origin. Stops at 20 and 50,
        // with origin 100, scale 2 and bounds starting at 0, give x 140 and width 60.
        boxes.push_back({inOrigin.x + left * inScale.x, inOrigin.y + top * inScale.y, std::abs(xTo - xFrom) * inScale.x,
                         (box.bottom - box.top) * inScale.y});
    }
    return boxes;
}

} // namespace KRXWrapper
