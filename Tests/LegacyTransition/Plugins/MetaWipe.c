/* A meta-plug-in library holding a filter and a transition behind one entry, told apart by the argument its
 * loader hands back: 0 the filter, which leaves its frame alone, 1 the transition, which shows its second source
 * (8-bit pixels). */
#include "LegacySDK.h"

#include <string.h>

enum
{
    kMetaFilter = 0,
    kMetaTransition = 1
};

static int gTransitionRenders;

int MetaWipeRenderCount(void)
{
    return gTransitionRenders;
}

static int16_t ShowSecond(LegacyTransitionRecord* rec)
{
    const TlVmapFuncs* vmap = rec->pluginSuites->vmapFuncs;
    TlRect bounds;
    vmap->vmapGetBounds(rec->destination, &bounds);
    const uint8_t* from = (const uint8_t*)vmap->vmapGetPixels(rec->source2);
    uint8_t* to = (uint8_t*)vmap->vmapGetPixels(rec->destination);
    const int32_t fromRow = vmap->vmapGetRowbytes(rec->source2);
    const int32_t toRow = vmap->vmapGetRowbytes(rec->destination);
    for (int32_t y = 0; y < bounds.bottom - bounds.top; ++y)
        memcpy(to + (ptrdiff_t)y * toRow, from + (ptrdiff_t)y * fromRow, (size_t)(bounds.right - bounds.left) * 4);
    ++gTransitionRenders;
    return 0;
}

int16_t MetaWipeEntry(uint32_t argument, int16_t selector, void* record)
{
    if (argument == kMetaTransition && selector == kLegacyTransition_Render && record)
        return ShowSecond(*(LegacyTransitionRecord**)record);
    if (argument == kMetaTransition && selector == kLegacyTransition_PixelFormats)
        return 1;
    return 0;
}
