/* A legacy filter whose every answer comes from the handler the test installs, found through the loader like
 * the entry itself. Without a handler it answers 0. */
#include "LegacySDK.h"

typedef int16_t (*LegacyTestHandler)(int16_t selector, LegacyFilterRecord** record);

static LegacyTestHandler gHandler;

void LegacyTestSetHandler(LegacyTestHandler inHandler)
{
    gHandler = inHandler;
}

int16_t xFilter(int16_t selector, LegacyFilterRecord** record)
{
    if (!gHandler)
        return 0;
    return gHandler(selector, record);
}
