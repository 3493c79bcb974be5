/* The suites the probe plug-in is asked to acquire, and what it got for each, through the entry point's extra
 * argument. */
#ifndef VANTREL_TESTS_SUITEPROBE_H
#define VANTREL_TESTS_SUITEPROBE_H

#include <stdint.h>

typedef struct SuiteRequest
{
    const char* name;
    int32_t version;
    int32_t acquire_result;
    int32_t release_result;
    const void* table;
} SuiteRequest;

typedef struct SuiteProbe
{
    int32_t count;
    SuiteRequest* requests;
} SuiteProbe;

#endif
