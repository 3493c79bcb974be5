/* A legacy filter that writes through a null pointer when asked to render and answers every other selector with
 * 0. The sanitizers' checks are off here, so that the fault itself happens. */
#include "LegacySDK.h"

__attribute__((noinline, no_sanitize("address", "thread", "undefined"))) int16_t xFilter(int16_t selector,
                                                                                         LegacyFilterRecord** record)
{
    int* volatile target = 0;
    (void)record;
    if (selector == kLegacyFilter_Render)
        *(volatile int*)target = selector;
    return 0;
}
