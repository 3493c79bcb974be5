/* "Posterize": a legacy filter that cuts each colour channel to a number of levels and keeps the alpha. It
   declares its one parameter in its property list and receives its value in the parameter blob, reads and writes
   pixels through the host's pixel-buffer functions, and renders each field pass like a whole frame. 8-bit BGRA
   only, so it names no pixel formats. */
#include "LegacySDK.h"

#include <string.h>

enum
{
    kMaxChannel = 255,
    kChannelLevels = 256,
    kMinLevels = 2,
    kDefaultLevels = 4,
    kBytesPerPixel = 4,
    kAlphaByte = 3, /* BGRA */
    kNoMoreFormats = 1
};

/* The parameter blob: the level count, a signed 32-bit value. */
typedef struct PosterizeSpecs
{
    int32_t levels;
} PosterizeSpecs;

static LegacyFilterRecord* RecordOf(LegacyFilterRecord** record)
{
    return record ? *record : 0;
}

/* The pointer stored at an offset into a record the host packs. */
static void* PointerAt(const void* record, size_t offset)
{
    void* pointer;
    memcpy(&pointer, (const char*)record + offset, sizeof pointer);
    return pointer;
}

static int16_t InitSpecs(LegacyFilterRecord* record)
{
    const piSuites* suites;
    TlMemoryFuncs* memory;
    TlHandle specs;
    PosterizeSpecs defaults = {kDefaultLevels};
    suites = PointerAt(record, offsetof(LegacyFilterRecord, pluginSuites));
    memory = PointerAt(suites, offsetof(piSuites, memoryFuncs));
    specs = memory->newHandleClear(sizeof defaults);
    if (specs)
        memcpy(*specs, &defaults, sizeof defaults);
    memcpy((char*)record + offsetof(LegacyFilterRecord, specsHandle), &specs, sizeof specs);
    return 0;
}

static uint8_t Posterize(uint8_t value, int32_t levels)
{
    const int32_t level = value * levels / kChannelLevels;
    return (uint8_t)(level * kMaxChannel / (levels - 1));
}

static int16_t Render(LegacyFilterRecord* record)
{
    const piSuites* suites;
    TlVmapFuncs* vmaps;
    TlHandle specs;
    VmapHand source;
    VmapHand destination;
    TlRect bounds;
    int32_t levels = kDefaultLevels;
    int32_t sourceRowBytes;
    int32_t destinationRowBytes;
    const uint8_t* sourceRow;
    uint8_t* destinationRow;
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;

    suites = PointerAt(record, offsetof(LegacyFilterRecord, pluginSuites));
    vmaps = PointerAt(suites, offsetof(piSuites, vmapFuncs));
    memcpy(&specs, (const char*)record + offsetof(LegacyFilterRecord, specsHandle), sizeof specs);
    memcpy(&source, (const char*)record + offsetof(LegacyFilterRecord, source), sizeof source);
    memcpy(&destination, (const char*)record + offsetof(LegacyFilterRecord, destination), sizeof destination);
    if (specs && *specs)
        memcpy(&levels, *specs, sizeof levels);
    if (levels < kMinLevels)
        levels = kMinLevels;
    if (levels > kChannelLevels)
        levels = kChannelLevels;

    vmaps->vmapGetBounds(destination, &bounds);
    width = bounds.right - bounds.left;
    height = bounds.bottom - bounds.top;
    vmaps->vmapLockPixels(source);
    vmaps->vmapLockPixels(destination);
    sourceRowBytes = vmaps->vmapGetRowbytes(source);
    destinationRowBytes = vmaps->vmapGetRowbytes(destination);
    sourceRow = (const uint8_t*)vmaps->vmapGetPixels(source);
    destinationRow = (uint8_t*)vmaps->vmapGetPixels(destination);
    for (y = 0; y < height && sourceRow && destinationRow; ++y)
    {
        for (x = 0; x < width * kBytesPerPixel; ++x)
            destinationRow[x] = x % kBytesPerPixel == kAlphaByte ? sourceRow[x] : Posterize(sourceRow[x], levels);
        sourceRow += sourceRowBytes;
        destinationRow += destinationRowBytes;
    }
    vmaps->vmapUnlockPixels(destination);
    vmaps->vmapUnlockPixels(source);
    return 0;
}

int16_t xFilter(int16_t selector, LegacyFilterRecord** handle)
{
    LegacyFilterRecord* record = RecordOf(handle);
    if (!record && (selector == kLegacyFilter_Render || selector == kLegacyFilter_InitSpecs))
        return 0;
    switch (selector)
    {
    case kLegacyFilter_Render: return Render(record);
    case kLegacyFilter_InitSpecs: return InitSpecs(record);
    case kLegacyFilter_PixelFormats: return kNoMoreFormats;
    case kLegacyFilter_SetupQuery: return kLegacyFilterSetup_NoDialog;
    default: return 0;
    }
}
