// The text engine's value types whose members the module provides and exports: the host and the engine build
// and free these records through the module, so there is one definition of each.

#include "Platform/Graphics/TextEngine.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

// Zeroed whole, gaps and style name included, so that no byte of a record handed to the host is left unset; then
// the tables take their entries' defaults.
GlyphRenderInfo::GlyphRenderInfo()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    std::fill(std::begin(fillColors), std::end(fillColors), ColorEntry{});
    std::fill(std::begin(fillOpacities), std::end(fillOpacities), PercentageEntry{});
    std::fill(std::begin(strokeColors), std::end(strokeColors), ColorEntry{});
    std::fill(std::begin(strokeOpacities), std::end(strokeOpacities), PercentageEntry{});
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
