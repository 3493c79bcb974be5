/*
 * Keeps the function tables that legacy plug-ins call through as static objects and hands out
 * their addresses. One suite record points to the memory, Vmap and file tables. The tables are
 * filled by position, so the order of the functions here must follow the struct declarations.
 */
#include "Platform/PluginSupport/LegacySuites.h"

#include "Platform/Frames/Vmap.h"
#include "Platform/Memory/Memory.h"

#include <cstdint>

/// Its contents are the host's own; plug-ins never look inside.
struct BottleRec
{
    uint32_t version;
};

namespace ML {

namespace {

constexpr uint32_t kBottleRecVersion = 1;
constexpr int32_t kFileCallFailed = -1;

int32_t NoFileTimebase(const void*, int32_t, TDB_TimeRecord*)
{
    return kFileCallFailed;
}

int32_t NoFileVideo(const void*, int32_t, VmapHand, const TlRect*)
{
    return kFileCallFailed;
}

int32_t Refused()
{
    return kFileCallFailed;
}

int32_t NoFileVideoBounds(const void*, TlRect*)
{
    return kFileCallFailed;
}

TlMemoryFuncs gMemoryFuncs{TlNewHandle,  TlNewHandleClear, TlHLock,  TlHUnlock,     TlGetHandleSize, TlSetHandleSize,
                           TlHandToHand, TlDisposeHandle,  TlNewPtr, TlNewPtrClear, TlDisposePtr,    TlBlockMove};

TlVmapFuncs gVmapFuncs{VF::vmapGetBounds,  VF::vmapGetRowbytes,  VF::vmapGetPixels,
                       VF::vmapLockPixels, VF::vmapUnlockPixels, VF::vmapCopy};

// Three slots start out null and cannot be called until they are filled. The four stubs return -1
// and leave their output arguments untouched, so a caller has to check the result.
TlFileFuncs gFileFuncs{nullptr, nullptr, NoFileTimebase, NoFileVideo, Refused, nullptr, NoFileVideoBounds};

piSuites gSuites{kPiSuitesVersion, &gMemoryFuncs, &gVmapFuncs, nullptr, &gFileFuncs};

const BottleRec gBottleneck{kBottleRecVersion};

} // namespace

piSuites* GetPluginSuitePtr() noexcept
{
    return &gSuites;
}

const BottleRec* GetBottleneckSuitePtr() noexcept
{
    return &gBottleneck;
}

} // namespace ML
