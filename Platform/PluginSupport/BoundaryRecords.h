#pragma once
// The plain records of the plug-in boundary that these services fill and read: the basic suite, the SDK string
// record, the legacy time record and the string suite. Plug-ins see exactly these layouts, so each size and
// offset is checked. They are declared here until the plug-in headers carry them; then this file includes those.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// Results of the basic suite and the string suite; 0 is success. The others are four-character codes.
enum
{
    kLDErr_None = 0,
    kLDErr_Failure = 0x66626172,          /* 'fbar': an internal failure, caught */
    kLDErr_SuiteUnavailable = 0x21535549, /* '!SUI': no suite of that name and version */
    kLDErr_BadParameter = 0x21504152,     /* '!PAR': a null argument, or a string record that names nothing */
    kLDErr_OutOfMemory = 0x214D454D,      /* '!MEM' */
    kLDErr_BufferTooSmall = 0x21425546,   /* '!BUF': the caller's buffer cannot hold the text */
};

/// The basic suite, through which every other suite is acquired by name and version.
typedef struct LDBasicSuite
{
    int32_t (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    int32_t (*ReleaseSuite)(const char* name, int32_t version);
} LDBasicSuite;

/// A text that the host keeps for a plug-in, named by a slot and a check word; all zero names nothing.
typedef struct TlSDKString
{
    uint32_t id;
    uint32_t check;
    uint32_t reserved[2];
} TlSDKString;

/// The legacy time record: value in units of 1 / scale seconds; sampleSize units make one frame.
typedef struct TDB_TimeRecord
{
    uint32_t value;
    uint32_t scale;
    uint32_t sampleSize;
} TDB_TimeRecord;

#define kTlSDKStringSuite "Talvio SDK String Suite"
#define kTlSDKStringSuiteVersion1 1

/// Plug-ins make, read and free SDK strings through this suite. Texts are zero-terminated; UTF-16 comes in
/// 16-bit units. A copy function given a null buffer writes the size it needs, in units with the terminating
/// zero, into *ioSize; given a buffer of *ioSize units that is too small, it writes that size and returns
/// kLDErr_BufferTooSmall without touching the buffer.
typedef struct TlSDKStringSuite1
{
    int32_t (*AllocateFromUTF8)(const char* text, TlSDKString* outString);
    int32_t (*AllocateFromUTF16)(const uint16_t* text, TlSDKString* outString);
    int32_t (*CopyToUTF8)(const TlSDKString* string, char* buffer, uint32_t* ioSize);
    int32_t (*CopyToUTF16)(const TlSDKString* string, uint16_t* buffer, uint32_t* ioSize);
    int32_t (*Dispose)(TlSDKString* string);
} TlSDKStringSuite1;

#ifdef __cplusplus
} // extern "C"

static_assert(sizeof(LDBasicSuite) == 16 && offsetof(LDBasicSuite, ReleaseSuite) == 8);
static_assert(sizeof(TlSDKString) == 16 && alignof(TlSDKString) == 4);
static_assert(sizeof(TDB_TimeRecord) == 12 && offsetof(TDB_TimeRecord, scale) == 4 &&
              offsetof(TDB_TimeRecord, sampleSize) == 8);
static_assert(sizeof(TlSDKStringSuite1) == 5 * 8);
#endif
