/* Compiled as C: every plug-in header, with its layout checks, must build here. The sizes are handed to the C++
 * side of the test, which compares them with its own view of the same records. */
#include "API/Inc/Plugin/Plugin.h"

#include "PluginLayoutsC.h"

size_t PluginRecordSizeC(PluginRecordId inRecord)
{
    switch (inRecord)
    {
    case kPluginRecord_LayerDef: return sizeof(KX_LayerDef);
    case kPluginRecord_Count: break;
    }
    return 0;
}
