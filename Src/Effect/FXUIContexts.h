#pragma once
// The user-interface contexts that effect instances open for the program monitor, and the codes and cursor
// numbers that cross between the host's on-screen operations and a custom-UI plug-in.
//
// A context is a zeroed handle of the memory library holding a small record that the plug-in receives with
// every event; the host writes only a marker, the kind and the drawing the monitor draws into. One module-wide
// registry names each open context by an id, so that the monitor can refer to it between events. The registry
// lock is held only for a lookup, an insert or a removal, never across a plug-in call.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "API/Inc/Plugin/PluginBase.h"

#include <cstdint>

namespace ML {

/// Host result codes of the on-screen operations.
inline constexpr int32_t kUIResult_None = 0;
inline constexpr int32_t kUIResult_Failed = static_cast<int32_t>(0xA00F0001u);
inline constexpr int32_t kUIResult_Code1026 = static_cast<int32_t>(0xA00F0003u);
inline constexpr int32_t kUIResult_OutOfMemory = static_cast<int32_t>(0xA00F0006u);
inline constexpr int32_t kUIResult_Interrupted = static_cast<int32_t>(0xA00F0007u);
/// The answer for a context id that names no open context, and for a plug-in's code 514.
inline constexpr int32_t kUIResult_UnknownContext = static_cast<int32_t>(0xA0070015u);

/// The host code of a plug-in's event result. Codes the table does not list count as success, as plug-ins
/// written for the monitor have always relied on. [any thread]
int32_t MapUIResult(int32_t inPluginResult);
/// Cursor numbers between the host (1 to 79, 84 to 88) and plug-ins (1 to 79, 118 to 122); anything else is
/// 0 on the other side. [any thread]
int32_t PluginCursorFromHost(int32_t inHostCursor);
int32_t HostCursorFromPlugin(int32_t inPluginCursor);

/// The record a context handle holds.
struct FXUIContextRecord
{
    static constexpr uint32_t kSize = 72;
    static constexpr uint32_t kMarkerOffset = 0;
    static constexpr uint32_t kKindOffset = 4;
    static constexpr uint32_t kDrawingOffset = 48;
    /// Written at creation, so that a plug-in can tell a context from a stray handle.
    static constexpr uint32_t kMarker = 0x56554943; // 'VUIC'
    /// The kind stored for a request other than 0 to 3.
    static constexpr uint32_t kUnknownKind = 0xFFFFFFFFu;
    static constexpr int32_t kLastKind = 3;
    /// The kind in which point handles are neither hit, dragged nor drawn.
    static constexpr int32_t kKindWithoutPointHandles = 2;
};

namespace FXUIContexts {

/// A new context record on inDrawing; null when there is no memory. [any thread]
KX_Handle Create(int32_t inKind, PK_DrawingRef inDrawing);
/// Releases a context's handle; null does nothing. [any thread]
void Dispose(KX_Handle inContext);
/// The kind and the drawing the context was made with; -1 (as the stored 0xFFFFFFFF) and null for a null handle.
int32_t GetKind(KX_Handle inContext);
PK_DrawingRef GetDrawing(KX_Handle inContext);

/// Names the handle by the next id; the counter moves on in every case. False, with outID untouched, when
/// that id is still taken (the counter went round). [any thread]
bool Register(KX_Handle inContext, int32_t& outID);
/// The handle of an id; false and null when the id names none. [any thread]
bool Find(int32_t inID, KX_Handle& outContext);
/// Takes the id out of the registry and hands its handle over; false and null when it names none. [any thread]
bool Remove(int32_t inID, KX_Handle& outContext);

} // namespace FXUIContexts

} // namespace ML
