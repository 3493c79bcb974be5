/* Compiled as C: every plug-in header, with its layout checks, must build here. The sizes are handed to the C++
 * side of the test, which compares them with its own view of the same records. */
#include "API/Inc/Plugin/Plugin.h"

#include "PluginLayoutsC.h"

size_t PluginRecordSizeC(PluginRecordId inRecord)
{
#define PLUGIN_RECORD_SIZE(inType)                                                                                     \
    case kPluginRecord_##inType: return sizeof(inType);
    switch (inRecord)
    {
        PLUGIN_RECORDS(PLUGIN_RECORD_SIZE)
    case kPluginRecord_Count: break;
    }
#undef PLUGIN_RECORD_SIZE
    return 0;
}
