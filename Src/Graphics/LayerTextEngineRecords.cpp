// The text engine's value types whose members the module provides and exports: the host and the engine build
// and free these records through the module, so there is one definition of each.

#include "Platform/Graphics/TextEngine.h"

#include <cstring>

namespace KRXWrapper {

namespace {

/// Empties a vector and returns its storage at once.
template <class Vector>
void Release(Vector& ioVector) noexcept
{
    Vector().swap(ioVector);
}

// Field by field over the zeroed record: assigning whole entries would copy the padding of a temporary, which
// nothing sets.
void SetDefaults(ColorEntry& outEntry)
{
    outEntry.red = outEntry.green = outEntry.blue = ColorEntry{}.red;
}

void SetDefaults(PercentageEntry& outEntry)
{
    outEntry.percent = PercentageEntry{}.percent;
}

} // namespace

bool CaretPoint::operator==(const CaretPoint& inOther) const
{
    return charIndex == inOther.charIndex && lineIndex == inOther.lineIndex && x == inOther.x &&
           trailing == inOther.trailing;
}

// Zeroed whole, gaps and style name included, so that no byte of a record handed to the host is left unset; then
// the tables take their entries' defaults.
GlyphRenderInfo::GlyphRenderInfo()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    for (ColorEntry& entry : fillColors)
        SetDefaults(entry);
    for (PercentageEntry& entry : fillOpacities)
        SetDefaults(entry);
    for (ColorEntry& entry : strokeColors)
        SetDefaults(entry);
    for (PercentageEntry& entry : strokeOpacities)
        SetDefaults(entry);
}

DocumentRenderInfoWrapper::DocumentRenderInfoWrapper() : mInfo(nullptr) {}

DocumentRenderInfoWrapper::~DocumentRenderInfoWrapper()
{
    if (mInfo == nullptr)
        return;
    // Glyphs, carets and line boxes go back to the recycler first; no release can throw.
    Release(mInfo->glyphs);
    Release(mInfo->carets);
    Release(mInfo->lineBoxes);
    Release(mInfo->lines);
    Release(mInfo->paragraphs);
    delete mInfo;
}

} // namespace KRXWrapper
