#pragma once
// The application's file registration suite ("Talvio File Registration Suite" 1): effects hand it files that
// the application then keeps track of for them, each under a number, and ask for the path back later. Files are
// kept per effect instance (its callback instance ID) for the life of the process.
//
// Arguments, as the effect host forwards them: register (instance, const char16_t* path, int32_t* out file
// number, three values the application keeps no use for); get path (instance, const int32_t* file number,
// char16_t* buffer, buffer size in units, terminator included); unregister (instance, const int32_t* file
// number). Each answers 0, or a negative code.

#include "API/Inc/Plugin/EffectServiceSuites.h"

#include <cstdint>

namespace ML::PluginSupport {

/// Results of the suite's functions.
enum : int32_t
{
    kFileRegistration_OK = 0,
    kFileRegistration_BadArgument = -1,
    kFileRegistration_UnknownFile = -2,
    kFileRegistration_BufferTooSmall = -3,
};

/// Publishes the suite through the suite registry; the registry's result. [main thread]
int32_t RegisterFileRegistrationSuite();

} // namespace ML::PluginSupport
