#pragma once
// What the host does when a plug-in crashes: it writes the crashed-plug-in record and shows the crash dialog.
// Both go through replaceable sinks, so the host and tests can watch them. The default record sink writes
// kCrashedPluginFileName in the state folder; the default dialog sink, for want of a user interface, writes one
// line to standard error.

#include "Platform/Base/ImmutableString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ML {

inline constexpr const char* kCrashedPluginFileName = "CrashedPlugin.json";

/// The plug-in module that crashed, as the current-module scope of the crashing thread named it.
struct CrashedPluginRecord
{
    bool mHasModule = false; ///< false when the crash happened outside every scope
    zumcore::utility::ImmutableString mMatchName;
    int16_t mSelector = 0;
};

struct PluginCrashDialog
{
    std::string mKind;     ///< what crashed, for example "FXVideoFilter"
    std::u16string mTitle; ///< the plug-in's title or path
    int32_t mSelector = 0;
};

using CrashRecordSink = std::function<void(const CrashedPluginRecord&)>;
using CrashDialogSink = std::function<void(const PluginCrashDialog&)>;

/// Records the plug-in module that this thread is calling as crashed. Never throws. [any thread]
void WriteCrashedEffectPluginFile() noexcept;

/// Tells the user that a plug-in crashed. Never throws. [any thread]
void ShowPluginCrashReportDialog(std::string_view inKind, std::u16string_view inTitle, int32_t inSelector) noexcept;

/// Replace a sink; an empty function restores the default. Returns the previous one. [any thread]
CrashRecordSink SetCrashRecordSink(CrashRecordSink inSink);
CrashDialogSink SetCrashDialogSink(CrashDialogSink inSink);

} // namespace ML
