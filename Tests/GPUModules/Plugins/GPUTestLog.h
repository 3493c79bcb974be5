/* What the test GPU filter logs of each call, shared by the filter and the tests. Plain C, also valid C++. */
#ifndef VANTREL_TEST_GPUTESTLOG_H
#define VANTREL_TEST_GPUTESTLOG_H

#include <stdint.h>

typedef struct GPUTestCall
{
    uint32_t hostVersion;
    int32_t index; /* as the host passed it */
    uint32_t state;
    uint32_t suitesVersion; /* 0 without suites */
    uint32_t infoVersion;   /* the information record's interface version */
} GPUTestCall;

typedef const GPUTestCall* (*GPUTestCallsFunction)(int32_t* outCount);
typedef void (*GPUTestResetFunction)(void);

#endif
