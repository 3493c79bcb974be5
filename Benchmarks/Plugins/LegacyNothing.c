/* A legacy filter that does nothing: what a render costs the host, with no work of the plug-in's own. */
#include "LegacySDK.h"

enum
{
    kNoMoreFormats = 1
};

int16_t xFilter(int16_t selector, LegacyFilterRecord** record)
{
    (void)record;
    return selector == kLegacyFilter_PixelFormats ? kNoMoreFormats : 0;
}
