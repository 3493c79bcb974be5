/* The editing application's own plug-in SDK: filter and transition records, selectors, memory and pixel-buffer
 * services. Plain C, also valid C++.
 *
 * The filter and transition records and piSuites are packed: their fields sit at any byte. Never take the address
 * of one of their fields; copy it out and in with memcpy. */
#ifndef VANTREL_PLUGIN_LEGACYSDK_H
#define VANTREL_PLUGIN_LEGACYSDK_H

#include "PluginBase.h"

KX_EXTERN_C_BEGIN

#define kLegacyFilterEntryPointName "xFilter"
#define kLegacyTransitionEntryPointName "xEffect"

/* ---- Memory, pixel buffers, time ----------------------------------------------------------------------------- */

/* A memory handle: the address of a pointer to the block. */
typedef char* TlPtr;
typedef TlPtr* TlHandle;

typedef struct TlRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} TlRect;
KX_CHECK_SIZE(TlRect, 16);

/* A pixel buffer of the host. Its record starts with its bounds as a TlRect; the rest is the host's. */
typedef struct TlVmap TlVmap;
typedef TlVmap** VmapHand;

/* A time of value / scale seconds; a frame lasts sampleSize units. */
typedef struct TDB_TimeRecord
{
    uint32_t value;
    uint32_t scale;
    uint32_t sampleSize;
} TDB_TimeRecord;
KX_CHECK_SIZE(TDB_TimeRecord, 12);
KX_CHECK_OFFSET(TDB_TimeRecord, scale, 4);
KX_CHECK_OFFSET(TDB_TimeRecord, sampleSize, 8);

/* A text handed between host and plug-in. Its contents are the host's: make, read and free it only through the
 * host's string functions. */
typedef struct TlSDKString
{
    uint32_t id;    /* names the text; 0 names nothing */
    uint32_t check; /* tells a live record from a stale copy */
    uint32_t reserved[2];
} TlSDKString;
KX_STATIC_ASSERT(sizeof(TlSDKString) <= 16, "TlSDKString fits 16 bytes");
KX_STATIC_ASSERT(KX_ALIGNOF(TlSDKString) == 4, "TlSDKString is 4-aligned");

/* Pixel-format code of this SDK. Each names four channels in memory order and a channel type: 8u runs 0 to 255,
 * 15u 0 to 32768, 32f 0 to 1. VUYA holds Cr, Cb, luma and alpha; its matrix is the standard-definition one unless
 * the name ends in 709. */
typedef uint32_t TlPixelFormat;

#define kTlPixelFormat_Invalid ((TlPixelFormat)0)
#define kTlPixelFormat_BGRA_4444_8u ((TlPixelFormat)4)
#define kTlPixelFormat_ARGB_4444_8u ((TlPixelFormat)4100)
#define kTlPixelFormat_VUYA_4444_8u ((TlPixelFormat)-7)
#define kTlPixelFormat_VUYA_4444_8u_709 ((TlPixelFormat)-2)
#define kTlPixelFormat_BGRA_4444_15u ((TlPixelFormat)1028)
#define kTlPixelFormat_ARGB_4444_15u ((TlPixelFormat)5124)
#define kTlPixelFormat_VUYA_4444_15u ((TlPixelFormat)-5)
#define kTlPixelFormat_BGRA_4444_32f ((TlPixelFormat)2053)
#define kTlPixelFormat_ARGB_4444_32f ((TlPixelFormat)6149)
#define kTlPixelFormat_VUYA_4444_32f ((TlPixelFormat)-3)
#define kTlPixelFormat_VUYA_4444_32f_709 ((TlPixelFormat)-4)

/* The memory functions. Sizes are 32-bit; a failed allocation gives null. */
typedef struct TlMemoryFuncs
{
    TlHandle (*newHandle)(uint32_t size);
    TlHandle (*newHandleClear)(uint32_t size);
    void (*lockHandle)(TlHandle handle); /* the block stays in place until unlocked */
    void (*unlockHandle)(TlHandle handle);
    int32_t (*getHandleSize)(TlHandle handle);
    int16_t (*setHandleSize)(TlHandle handle, uint32_t size); /* 0 on success; the block may move */
    int16_t (*handToHand)(TlHandle* handle);                  /* replaces *handle by a copy of it; 0 on success */
    void (*disposeHandle)(TlHandle handle);
    TlPtr (*newPtr)(uint32_t size);
    TlPtr (*newPtrClear)(uint32_t size);
    void (*disposePtr)(TlPtr ptr);
    void (*blockMove)(const void* src, void* dst, uint32_t count);
} TlMemoryFuncs;
KX_CHECK_SIZE(TlMemoryFuncs, 96);

/* The pixel-buffer functions. */
typedef struct TlVmapFuncs
{
    void (*vmapGetBounds)(VmapHand vmap, TlRect* bounds);
    int32_t (*vmapGetRowbytes)(VmapHand vmap);
    void* (*vmapGetPixels)(VmapHand vmap);
    void (*vmapLockPixels)(VmapHand vmap);
    void (*vmapUnlockPixels)(VmapHand vmap);
    int32_t (*vmapCopy)(VmapHand src, VmapHand dst, const TlRect* srcBounds, const TlRect* dstBounds, int32_t mode);
} TlVmapFuncs;
KX_CHECK_SIZE(TlVmapFuncs, 48);

/* A file record (fileSpec) holds the file's path from this byte on, zero-terminated, in the system code page. */
#define kTlFileSpecPathOffset 8

typedef void (*TlAnyFunction)(void);

/* The file functions. Each returns 0, or -1 on any failure. */
typedef struct TlFileFuncs
{
    TlAnyFunction reserved0;
    TlAnyFunction reserved8;
    int32_t (*getFileTimebase)(const void* fileSpec, int32_t audio, TDB_TimeRecord* timebase);
    int32_t (*getFileVideo)(const void* fileSpec, int32_t frame, VmapHand target, const TlRect* targetRect);
    int32_t (*refused32)(void); /* always -1 */
    TlAnyFunction reserved40;
    int32_t (*getFileVideoBounds)(const void* fileSpec, TlRect* bounds);
} TlFileFuncs;
KX_CHECK_SIZE(TlFileFuncs, 56);
KX_CHECK_OFFSET(TlFileFuncs, getFileTimebase, 16);
KX_CHECK_OFFSET(TlFileFuncs, getFileVideo, 24);
KX_CHECK_OFFSET(TlFileFuncs, refused32, 32);
KX_CHECK_OFFSET(TlFileFuncs, getFileVideoBounds, 48);

#define kPiSuitesVersion 1u

/* The host's service tables for legacy plug-ins; a null table is absent. */
typedef struct KX_PACKED piSuites
{
    uint32_t version; /* kPiSuitesVersion */
    TlMemoryFuncs* memoryFuncs;
    TlVmapFuncs* vmapFuncs;
    TlAnyFunction reserved20;
    TlFileFuncs* fileFuncs;
} piSuites;
KX_CHECK_SIZE(piSuites, 36);
KX_CHECK_OFFSET(piSuites, memoryFuncs, 4);
KX_CHECK_OFFSET(piSuites, vmapFuncs, 12);
KX_CHECK_OFFSET(piSuites, fileFuncs, 28);

/* The host's second table for legacy plug-ins; its contents are not part of this interface. */
typedef struct BottleRec BottleRec;

/* Bits of the field flags of both records. */
enum
{
    kLegacyFieldFlag_Upper = 0x100, /* a field pass of a frame of field type 1 */
    kLegacyFieldFlag_Lower = 0x200, /* a field pass of a frame of field type 2 */
    kLegacyFieldFlag_FirstField = 0x1000
};

/* The fixed value in the version field of both records. */
#define kLegacyRecordVersion 12

/* ---- Filters ------------------------------------------------------------------------------------------------- */

typedef enum LegacyFilterSelector
{
    kLegacyFilter_Render = 0,
    kLegacyFilter_SetupDialog = 1,
    kLegacyFilter_Dispose = 3,
    kLegacyFilter_PixelAspectQuery = 4,
    kLegacyFilter_InitSpecs = 5,
    kLegacyFilter_PixelFormats = 6,
    kLegacyFilter_CacheQuery = 7, /* sent with a null record */
    kLegacyFilter_SetupQuery = 8
} LegacyFilterSelector;

/* Answers of a legacy filter. */
enum
{
    kLegacyFilterAspect_SquareDialog = 1 << 0, /* kLegacyFilter_PixelAspectQuery: the dialog works in square pixels */
    kLegacyFilterAspect_SquareRender = 1 << 1, /* ... and rendering does */
    kLegacyFilterCache_DoNotCache = 2,         /* kLegacyFilter_CacheQuery */
    kLegacyFilterSetup_NoDialog = 3            /* kLegacyFilter_SetupQuery */
};

/* Fetches a frame at a time in time-record units; 0 on success, -1 on failure. */
typedef int16_t (*LegacyFilterFrameFetch)(int32_t time, VmapHand vmap, const TlRect* bounds, intptr_t callbackData);

typedef struct KX_PACKED LegacyFilterRecord
{
    TlHandle specsHandle; /* the parameter values, concatenated without padding */
    VmapHand source;
    VmapHand destination;
    int32_t part;  /* position, in time-record units */
    int32_t total; /* duration, in time-record units */
    uint8_t reserved32;
    intptr_t callbackData; /* pass it back to callback */
    LegacyFilterFrameFetch callback;
    const BottleRec* bottleneckSuite;
    int16_t version;    /* kLegacyRecordVersion */
    int16_t fieldFlags; /* kLegacyFieldFlag_* */
    int32_t renderQualityFlag;
    const TDB_TimeRecord* timeRecord; /* the frame rate */
    TlHandle instanceData;            /* the plug-in's own data, kept between calls */
    const piSuites* pluginSuites;
    int32_t timelineID;
    uint8_t reserved93[32];
    uint32_t marker; /* the host's integrity marker; kLegacyFilter_PixelFormats writes a TlPixelFormat here */
    int32_t formatIndex;
    int32_t instanceID;
    TDB_TimeRecord frameTime;
    int32_t callID;
} LegacyFilterRecord;
KX_CHECK_SIZE(LegacyFilterRecord, 153);
KX_CHECK_OFFSET(LegacyFilterRecord, source, 8);
KX_CHECK_OFFSET(LegacyFilterRecord, destination, 16);
KX_CHECK_OFFSET(LegacyFilterRecord, part, 24);
KX_CHECK_OFFSET(LegacyFilterRecord, total, 28);
KX_CHECK_OFFSET(LegacyFilterRecord, reserved32, 32);
KX_CHECK_OFFSET(LegacyFilterRecord, callbackData, 33);
KX_CHECK_OFFSET(LegacyFilterRecord, callback, 41);
KX_CHECK_OFFSET(LegacyFilterRecord, bottleneckSuite, 49);
KX_CHECK_OFFSET(LegacyFilterRecord, version, 57);
KX_CHECK_OFFSET(LegacyFilterRecord, fieldFlags, 59);
KX_CHECK_OFFSET(LegacyFilterRecord, renderQualityFlag, 61);
KX_CHECK_OFFSET(LegacyFilterRecord, timeRecord, 65);
KX_CHECK_OFFSET(LegacyFilterRecord, instanceData, 73);
KX_CHECK_OFFSET(LegacyFilterRecord, pluginSuites, 81);
KX_CHECK_OFFSET(LegacyFilterRecord, timelineID, 89);
KX_CHECK_OFFSET(LegacyFilterRecord, reserved93, 93);
KX_CHECK_OFFSET(LegacyFilterRecord, marker, 125);
KX_CHECK_OFFSET(LegacyFilterRecord, formatIndex, 129);
KX_CHECK_OFFSET(LegacyFilterRecord, instanceID, 133);
KX_CHECK_OFFSET(LegacyFilterRecord, frameTime, 137);
KX_CHECK_OFFSET(LegacyFilterRecord, callID, 149);

/* The entry point gets the address of a variable that holds the record's address. */
typedef int16_t (*LegacyFilterEntry)(int16_t selector, LegacyFilterRecord** record);

/* Data types of the parameter values in the specs handle. */
typedef enum LegacyParamDataType
{
    kLegacyParam_Opaque = 0, /* as many bytes as the description states */
    kLegacyParam_Int8 = 1,
    kLegacyParam_Int16 = 2,
    kLegacyParam_Int32 = 3,
    kLegacyParam_UInt8 = 4,
    kLegacyParam_UInt16 = 5,
    kLegacyParam_UInt32 = 6,
    kLegacyParam_Int32B = 7,
    kLegacyParam_NoValue8 = 8,
    kLegacyParam_NoValue9 = 9,
    kLegacyParam_Double = 10,
    kLegacyParam_Float = 11,
    kLegacyParam_Color = 12, /* red in bits 0-7, green 8-15, blue 16-23 */
    kLegacyParam_Boolean = 13
} LegacyParamDataType;

/* The entry of a filter or transition inside a meta-plug-in library: the argument its loader gave with it, then
 * the selector and the address of the record's address, as the plain entries take them. */
typedef int16_t (*LegacyMetaPluginEntry)(uint32_t entryArgument, int16_t selector, void* record);

/* ---- Transitions --------------------------------------------------------------------------------------------- */

typedef enum LegacyTransitionSelector
{
    kLegacyTransition_Render = 0,
    kLegacyTransition_SetupDialog = 1,
    kLegacyTransition_CleanUp = 5,
    kLegacyTransition_OptionsQuery = 6,
    kLegacyTransition_PixelFormats = 7,
    kLegacyTransition_CacheQuery = 8 /* sent with no record */
} LegacyTransitionSelector;

/* Answers of a legacy transition. */
enum
{
    kLegacyTransitionOptions_Valid = 0x4000, /* kLegacyTransition_OptionsQuery: bits 0 and 1 are meant */
    kLegacyTransitionOptions_Aspect0 = 1 << 0,
    kLegacyTransitionOptions_Aspect1 = 1 << 1,
    kLegacyTransitionCache_DoNotCache = 2 /* kLegacyTransition_CacheQuery */
};

/* Property-list keys of a legacy transition, read most significant byte first. */
#define kLegacyTransitionProp_Options 0x704F5054u /* 'pOPT' */
#define kLegacyTransitionProp_Text 0x54455854u    /* 'TEXT' */

/* Bits of the 32-bit word at byte 12 of the options property. */
#define kLegacyTransitionOption_NoAspectOptions (1u << 16)
#define kLegacyTransitionOption_BothAspectOptions (1u << 17)
#define kLegacyTransitionOption_PreservesOpaquePixels (1u << 18)
#define kLegacyTransitionOption_Deprecated (1u << 19)

/* Results of the transition frame fetch, 16 bits wide like the filter's. */
enum
{
    kLegacyTransitionFetch_Done = 0,
    kLegacyTransitionFetch_Refused = -1,                          /* 0xFFFF: bad arguments, or no frame */
    kLegacyTransitionFetch_Fault = kLegacyTransitionFetch_Refused /* the host failed inside: the same answer */
};

/* Fetches a frame of source 1 (the first) or 0 (the second). */
typedef int16_t (*LegacyTransitionFrameFetch)(int32_t time, uint16_t source, VmapHand* frame, const TlRect* bounds,
                                              intptr_t callbackData);

typedef struct KX_PACKED LegacyTransitionRecord
{
    TlHandle privateData; /* the instance's settings; the plug-in may resize and fill it */
    VmapHand source1;
    VmapHand source2;
    VmapHand destination;
    uint32_t position; /* frame index times sample size */
    uint32_t duration; /* frames times sample size, doubled for fields */
    uint8_t reserved40;
    uint8_t selectionBits;
    uint8_t reverse;
    uint8_t optionFlag;
    int32_t startPointX;
    int32_t startPointY;
    int32_t endPointX;
    int32_t endPointY;
    int32_t centerX;
    int32_t centerY;
    intptr_t callbackData; /* pass it back to callback */
    LegacyTransitionFrameFetch callback;
    const BottleRec* bottleneckSuite;
    int16_t version;    /* kLegacyRecordVersion */
    int16_t fieldFlags; /* kLegacyFieldFlag_* */
    int32_t renderArgument;
    const TDB_TimeRecord* timeRecord;
    const piSuites* pluginSuites;
    int32_t timelineID;
    void* instanceData; /* the plug-in's; when set, kLegacyTransition_CleanUp is sent at the end */
    uint8_t reserved128;
    uint8_t reserved129[31];
    uint32_t sentinel; /* the host's integrity marker; kLegacyTransition_PixelFormats writes a TlPixelFormat here */
    int32_t formatIndex;
    int32_t instanceID;
    TDB_TimeRecord sequenceTime;
    int32_t secondInstanceID;
} LegacyTransitionRecord;
KX_CHECK_SIZE(LegacyTransitionRecord, 188);
KX_CHECK_OFFSET(LegacyTransitionRecord, source1, 8);
KX_CHECK_OFFSET(LegacyTransitionRecord, source2, 16);
KX_CHECK_OFFSET(LegacyTransitionRecord, destination, 24);
KX_CHECK_OFFSET(LegacyTransitionRecord, position, 32);
KX_CHECK_OFFSET(LegacyTransitionRecord, duration, 36);
KX_CHECK_OFFSET(LegacyTransitionRecord, reserved40, 40);
KX_CHECK_OFFSET(LegacyTransitionRecord, selectionBits, 41);
KX_CHECK_OFFSET(LegacyTransitionRecord, reverse, 42);
KX_CHECK_OFFSET(LegacyTransitionRecord, optionFlag, 43);
KX_CHECK_OFFSET(LegacyTransitionRecord, startPointX, 44);
KX_CHECK_OFFSET(LegacyTransitionRecord, startPointY, 48);
KX_CHECK_OFFSET(LegacyTransitionRecord, endPointX, 52);
KX_CHECK_OFFSET(LegacyTransitionRecord, endPointY, 56);
KX_CHECK_OFFSET(LegacyTransitionRecord, centerX, 60);
KX_CHECK_OFFSET(LegacyTransitionRecord, centerY, 64);
KX_CHECK_OFFSET(LegacyTransitionRecord, callbackData, 68);
KX_CHECK_OFFSET(LegacyTransitionRecord, callback, 76);
KX_CHECK_OFFSET(LegacyTransitionRecord, bottleneckSuite, 84);
KX_CHECK_OFFSET(LegacyTransitionRecord, version, 92);
KX_CHECK_OFFSET(LegacyTransitionRecord, fieldFlags, 94);
KX_CHECK_OFFSET(LegacyTransitionRecord, renderArgument, 96);
KX_CHECK_OFFSET(LegacyTransitionRecord, timeRecord, 100);
KX_CHECK_OFFSET(LegacyTransitionRecord, pluginSuites, 108);
KX_CHECK_OFFSET(LegacyTransitionRecord, timelineID, 116);
KX_CHECK_OFFSET(LegacyTransitionRecord, instanceData, 120);
KX_CHECK_OFFSET(LegacyTransitionRecord, reserved128, 128);
KX_CHECK_OFFSET(LegacyTransitionRecord, reserved129, 129);
KX_CHECK_OFFSET(LegacyTransitionRecord, sentinel, 160);
KX_CHECK_OFFSET(LegacyTransitionRecord, formatIndex, 164);
KX_CHECK_OFFSET(LegacyTransitionRecord, instanceID, 168);
KX_CHECK_OFFSET(LegacyTransitionRecord, sequenceTime, 172);
KX_CHECK_OFFSET(LegacyTransitionRecord, secondInstanceID, 184);

typedef int16_t (*LegacyTransitionEntry)(int16_t selector, LegacyTransitionRecord** record);

/* The SDK string suite: plug-ins make, read and free TlSDKString texts through it. Results are kLDErr_ codes. */
#define kTlSDKStringSuite "Talvio SDK String Suite"
#define kTlSDKStringSuiteVersion1 1

typedef struct TlSDKStringSuite1
{
    int32_t (*AllocateFromUTF8)(const char* text, TlSDKString* outString);
    int32_t (*AllocateFromUTF16)(const uint16_t* text, TlSDKString* outString);
    /* *ioSize: the buffer's size in units on entry, the size needed (terminating zero included) on return. */
    int32_t (*CopyToUTF8)(const TlSDKString* string, char* buffer, uint32_t* ioSize);
    int32_t (*CopyToUTF16)(const TlSDKString* string, uint16_t* buffer, uint32_t* ioSize);
    int32_t (*Dispose)(TlSDKString* string);
} TlSDKStringSuite1;
KX_CHECK_SIZE(TlSDKStringSuite1, 40);

KX_EXTERN_C_END

#endif
