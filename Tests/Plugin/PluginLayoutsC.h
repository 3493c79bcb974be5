/* What the C translation unit of the plug-in tests reports to the C++ side. */
#ifndef VANTREL_TESTS_PLUGIN_PLUGINLAYOUTSC_H
#define VANTREL_TESTS_PLUGIN_PLUGINLAYOUTSC_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef enum PluginRecordId
{
    kPluginRecord_LayerDef,
    kPluginRecord_Count
} PluginRecordId;

/* sizeof the record as the C compiler lays it out. */
size_t PluginRecordSizeC(PluginRecordId inRecord);

#ifdef __cplusplus
}
#endif

#endif
