/*
 * Translates result codes and cursor numbers between the host and a custom-UI plug-in, and makes,
 * reads and tracks the handle-based records the plug-in gets with its events. The registry stores
 * bare handles and owns none of them, so making a context and naming it are separate steps, as are
 * removing its id and freeing its memory. A context is created, registered, found by id between
 * events, then removed and disposed of, in that order. The registry's mutex guards the map and the
 * id counter together.
 */
#include "Src/Effect/FXUIContexts.h"

#include "API/Inc/Plugin/EffectExtras.h"
#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Core/RecursiveMutex.h"
#include "Platform/Memory/Memory.h"

#include <cstring>
#include <map>

namespace ML {

namespace {

constexpr int32_t kFirstContextID = 1;
constexpr int32_t kHostCursorLast = 79;
constexpr int32_t kHostCursorExtraFirst = 84;
constexpr int32_t kHostCursorExtraLast = 88;
// The plug-in's second range starts at 118, so the shift is 34: host cursor 84 becomes 118 and 88
// becomes 122.
constexpr int32_t kCursorExtraShift = KX_Cursor_EXTRA_FIRST - kHostCursorExtraFirst;

/// The open contexts of the whole module. It lives as long as the module; contexts the monitor never closes
/// stay in it until then.
struct Registry
{
    zumcore::threads::RecursiveMutex mMutex;
    std::map<int32_t, KX_Handle> mContexts;
    int32_t mNextID = kFirstContextID;
};

// The registry is built on the first call, which C++ makes thread-safe, so it does not depend on
// the initialisation order of other source files.
Registry& TheRegistry()
{
    static Registry sRegistry;
    return sRegistry;
}

// A handle points to a pointer to the block, so both levels are tested; null at either one gives
// null.
uint8_t* RecordOf(KX_Handle inContext)
{
    return inContext && *inContext ? static_cast<uint8_t*>(*inContext) : nullptr;
}

} // namespace

int32_t MapUIResult(int32_t inPluginResult)
{
    switch (inPluginResult)
    {
    case KX_Err_NONE: return kUIResult_None;
    case KX_Err_OUT_OF_MEMORY: return kUIResult_OutOfMemory;
    case KX_Err_UNRECOGNIZED_PARAM_TYPE: return kUIResult_UnknownContext;
    case KX_Err_INTERRUPT: return kUIResult_Interrupted;
    case KX_Err_CODE_1026: return kUIResult_Code1026;
    case KX_Err_GENERIC:
    case KX_Err_INDEX_OUT_OF_RANGE:
    case KX_Err_NOT_IMPLEMENTED:
    case KX_Err_BAD_ARGUMENT:
    case KX_Err_CODE_518:
    case KX_Err_API_VERSION_REFUSED:
    case KX_Err_TEXT_TOO_LONG:
    case KX_Err_OUT_FLAGS_REFUSED:
    case KX_Err_CODE_1028: return kUIResult_Failed;
    default: return kUIResult_None;
    }
}

int32_t PluginCursorFromHost(int32_t inHostCursor)
{
    if (inHostCursor >= KX_Cursor_FIRST && inHostCursor <= kHostCursorLast)
        return inHostCursor;
    // 80 to 83 lie between the two host ranges and fall through to KX_Cursor_NONE.
    if (inHostCursor >= kHostCursorExtraFirst && inHostCursor <= kHostCursorExtraLast)
        return inHostCursor + kCursorExtraShift;
    return KX_Cursor_NONE;
}

int32_t HostCursorFromPlugin(int32_t inPluginCursor)
{
    if (inPluginCursor >= KX_Cursor_FIRST && inPluginCursor <= KX_Cursor_LAST)
        return inPluginCursor;
    if (inPluginCursor >= KX_Cursor_EXTRA_FIRST && inPluginCursor <= KX_Cursor_EXTRA_LAST)
        return inPluginCursor - kCursorExtraShift;
    return KX_Cursor_NONE;
}

namespace FXUIContexts {

KX_Handle Create(int32_t inKind, PK_DrawingRef inDrawing)
{
    const auto handle = reinterpret_cast<KX_Handle>(TlNewHandleClear(FXUIContextRecord::kSize));
    uint8_t* record = RecordOf(handle);
    if (!record)
    {
        TlDisposeHandle(reinterpret_cast<TlHandle>(handle));
        return nullptr;
    }
    const uint32_t marker = FXUIContextRecord::kMarker;
    // A request for kind 4 or -1 is stored as 0xFFFFFFFF, which GetKind hands back as -1.
    const uint32_t kind = inKind >= 0 && inKind <= FXUIContextRecord::kLastKind ? static_cast<uint32_t>(inKind)
                                                                                : FXUIContextRecord::kUnknownKind;
    // Widened to 64 bits so that the field fills the eight bytes from offset 48 whatever the
    // pointer size.
    const auto drawing = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(inDrawing));
    std::memcpy(record + FXUIContextRecord::kMarkerOffset, &marker, sizeof marker);
    std::memcpy(record + FXUIContextRecord::kKindOffset, &kind, sizeof kind);
    std::memcpy(record + FXUIContextRecord::kDrawingOffset, &drawing, sizeof drawing);
    return handle;
}

// Leaves the registry alone: a registered handle must be taken out with Remove first, or Find
// would still return it after it was freed.
void Dispose(KX_Handle inContext)
{
    if (inContext)
        TlDisposeHandle(reinterpret_cast<TlHandle>(inContext));
}

int32_t GetKind(KX_Handle inContext)
{
    const uint8_t* record = RecordOf(inContext);
    uint32_t kind = FXUIContextRecord::kUnknownKind;
    if (record)
        std::memcpy(&kind, record + FXUIContextRecord::kKindOffset, sizeof kind);
    return static_cast<int32_t>(kind);
}

PK_DrawingRef GetDrawing(KX_Handle inContext)
{
    const uint8_t* record = RecordOf(inContext);
    uint64_t drawing = 0;
    if (record)
        std::memcpy(&drawing, record + FXUIContextRecord::kDrawingOffset, sizeof drawing);
    return reinterpret_cast<PK_DrawingRef>(static_cast<uintptr_t>(drawing));
}

bool Register(KX_Handle inContext, int32_t& outID)
{
    Registry& registry = TheRegistry();
    zumcore::threads::ScopedLock lock(registry.mMutex);
    const int32_t id = registry.mNextID;
    // Wraps as a 32-bit counter does, without the undefined overflow of a signed one.
    registry.mNextID = static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
    // emplace never replaces an entry, so an open context keeps its id. On failure the handle
    // stays with the caller, and the next call tries the following id.
    if (!registry.mContexts.emplace(id, inContext).second)
        return false;
    outID = id;
    return true;
}

bool Find(int32_t inID, KX_Handle& outContext)
{
    Registry& registry = TheRegistry();
    // The lock ends with the lookup and does not keep the handle alive; the caller must see to it
    // that nobody disposes of the context while it is in use.
    zumcore::threads::ScopedLock lock(registry.mMutex);
    const auto found = registry.mContexts.find(inID);
    outContext = found == registry.mContexts.end() ? nullptr : found->second;
    return outContext != nullptr;
}

bool Remove(int32_t inID, KX_Handle& outContext)
{
    Registry& registry = TheRegistry();
    zumcore::threads::ScopedLock lock(registry.mMutex);
    const auto found = registry.mContexts.find(inID);
    outContext = nullptr;
    if (found == registry.mContexts.end())
        return false;
    outContext = found->second;
    registry.mContexts.erase(found);
    return true;
}

} // namespace FXUIContexts

} // namespace ML
