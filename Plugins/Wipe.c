/* Sample legacy transition "TL.Sample Wipe": the incoming clip wipes across the outgoing one, from the left, or
 * from the right when that direction is chosen. The host draws its border and soft edge. */
#include "LegacySDK.h"

#include <string.h>

enum
{
    kBytesPerPixel = 4,
    kDirectionFromLeft = 1,
    kDirectionFromRight = 2
};

static int16_t Render(const LegacyTransitionRecord* rec)
{
    const TlVmapFuncs* vmap = rec->pluginSuites ? rec->pluginSuites->vmapFuncs : NULL;
    if (!vmap || !rec->source1 || !rec->source2 || !rec->destination)
        return -1;
    TlRect bounds;
    vmap->vmapGetBounds(rec->destination, &bounds);
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    const uint32_t duration = rec->duration;
    int32_t edge = duration ? (int32_t)((int64_t)width * rec->position / duration) : 0;
    if (edge > width)
        edge = width;
    const int fromRight = (rec->selectionBits & kDirectionFromRight) != 0;
    vmap->vmapLockPixels(rec->source1);
    vmap->vmapLockPixels(rec->source2);
    vmap->vmapLockPixels(rec->destination);
    const uint8_t* outgoing = (const uint8_t*)vmap->vmapGetPixels(rec->source1);
    const uint8_t* incoming = (const uint8_t*)vmap->vmapGetPixels(rec->source2);
    uint8_t* out = (uint8_t*)vmap->vmapGetPixels(rec->destination);
    const int32_t outgoingRow = vmap->vmapGetRowbytes(rec->source1);
    const int32_t incomingRow = vmap->vmapGetRowbytes(rec->source2);
    const int32_t outRow = vmap->vmapGetRowbytes(rec->destination);
    TlRect outgoingBounds, incomingBounds;
    vmap->vmapGetBounds(rec->source1, &outgoingBounds);
    vmap->vmapGetBounds(rec->source2, &incomingBounds);
    /* Both clips must cover the frame being rendered. */
    const int fits = outgoing && incoming && out && outgoingBounds.right - outgoingBounds.left >= width &&
                     outgoingBounds.bottom - outgoingBounds.top >= height &&
                     incomingBounds.right - incomingBounds.left >= width &&
                     incomingBounds.bottom - incomingBounds.top >= height;
    /* The incoming clip covers the columns [0, edge) from the left, or [width - edge, width) from the right. */
    const int32_t inStart = fromRight ? width - edge : 0;
    const int32_t inEnd = fromRight ? width : edge;
    for (int32_t y = 0; fits && y < height; ++y)
    {
        const uint8_t* a = outgoing + (ptrdiff_t)y * outgoingRow;
        const uint8_t* b = incoming + (ptrdiff_t)y * incomingRow;
        uint8_t* o = out + (ptrdiff_t)y * outRow;
        memcpy(o, a, (size_t)width * kBytesPerPixel);
        memcpy(o + (size_t)inStart * kBytesPerPixel, b + (size_t)inStart * kBytesPerPixel,
               (size_t)(inEnd - inStart) * kBytesPerPixel);
    }
    vmap->vmapUnlockPixels(rec->destination);
    vmap->vmapUnlockPixels(rec->source2);
    vmap->vmapUnlockPixels(rec->source1);
    return fits ? 0 : -1;
}

int16_t xEffect(int16_t selector, LegacyTransitionRecord** data)
{
    LegacyTransitionRecord* rec = data ? *data : NULL;
    switch (selector)
    {
    case kLegacyTransition_Render:
        if (!rec)
            return -1;
        return Render(rec);
    case kLegacyTransition_PixelFormats:
        /* One format: 8-bit BGRA. */
        if (!rec || rec->formatIndex > 0)
            return 1;
        rec->sentinel = kTlPixelFormat_BGRA_4444_8u;
        return 0;
    default: return 0;
    }
}
