#pragma once
// What the application says of itself: which kind of application it is, and its main window.

#include <cstdint>

namespace TLM {

/// The kinds of application that host the libraries.
enum ApplicationType : int32_t
{
    kApplicationType_Editor = 0,
    /// A companion application that plays and exports but hosts no effect plug-ins.
    kApplicationType_Companion = 1,
    /// The consumer edition of the editor, whose projects hold one sequence.
    kApplicationType_ConsumerEdition = 4,
};

/// The kind of the running application; the editor until the application says otherwise. [any thread]
int32_t GetApplicationType() noexcept;

/// Said once by the application at start-up, before any plug-in is loaded. [start-up]
void SetApplicationType(int32_t inType) noexcept;

/// Whether the application runs without a user interface (rendering from the command line); false until it says
/// so. [any thread]
bool GetIsHeadless() noexcept;
void SetIsHeadless(bool inHeadless) noexcept;

} // namespace TLM

namespace ML {

/// The native handle of the application's main window, for plug-ins that parent their dialogs to it; null, as
/// this host has no window. [any thread]
void* GetMainWindow() noexcept;

} // namespace ML
