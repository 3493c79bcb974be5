// The text engine's value types whose members the module provides and exports: the host and the engine build
// and free these records through the module, so there is one definition of each.

#include "Platform/Graphics/TextEngine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace KRXWrapper {

namespace {

/// Empties a vector and returns its storage at once.
template <class Vector>
void Release(Vector& ioVector) noexcept
{
    Vector().swap(ioVector);
}

} // namespace

bool CaretPoint::operator==(const CaretPoint& inOther) const
{
    return charIndex == inOther.charIndex && lineIndex == inOther.lineIndex && x == inOther.x &&
           trailing == inOther.trailing;
}

// Every field is set one by one: the style name stays as it is until a glyph is styled, so the record is not
// zeroed whole.
GlyphRenderInfo::GlyphRenderInfo()
    : glyphIndex(0), charIndex(0), lineIndex(0), originX(0.0f), originY(0.0f), advance(0.0f), ascent(0.0f),
      descent(0.0f), metrics{}, fillColors{}, fillColorCount(0), fillOpacityCount(0), fillOpacities{},
      hasStyle(false), styleValues{}, strokeColors{}, strokeCount(0), strokeValues{}, strokeOpacities{}, tail{}
{}

DocumentRenderInfoWrapper::DocumentRenderInfoWrapper() : mInfo(nullptr) {}

DocumentRenderInfoWrapper::~DocumentRenderInfoWrapper()
{
    if (mInfo == nullptr)
        return;
    // The recycled vectors go back first, the standard ones after, the order in which the engine built them.
    Release(mInfo->glyphs);
    Release(mInfo->carets);
    Release(mInfo->lineBoxes);
    Release(mInfo->lines);
    Release(mInfo->paragraphs);
    delete mInfo;
}

} // namespace KRXWrapper
