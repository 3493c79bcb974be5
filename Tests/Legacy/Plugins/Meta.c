/* A meta-plug-in library: one entry serves every plug-in inside it, told apart by the argument its loader hands
 * back. The test's handler answers; without one the entry answers the argument. */
#include "LegacySDK.h"

typedef int16_t (*MetaTestHandler)(uint32_t argument, int16_t selector, void* record);

static MetaTestHandler gHandler;

void MetaTestSetHandler(MetaTestHandler inHandler)
{
    gHandler = inHandler;
}

int16_t MetaEntry(uint32_t argument, int16_t selector, void* record)
{
    if (gHandler)
        return gHandler(argument, selector, record);
    return (int16_t)argument;
}
