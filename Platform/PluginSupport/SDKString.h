#pragma once
// SDK strings: texts that the host keeps for plug-ins, named by TlSDKString records. The host fills a record
// for a plug-in, and reads and frees the records that a plug-in made through the string suite. A record is only
// a name: copying it copies the name, and freeing through one copy leaves the others naming nothing.

#include "API/Inc/Plugin/EffectSuites.h"
#include "API/Inc/Plugin/LegacySDK.h"
#include "Platform/Base/ImmutableString.h"

#include <cstddef>

namespace ML::SDKString {

/// Keeps inText and names it in *outString; whatever the record named before is not freed. False when
/// outString is null or no memory is left, the record then unchanged. [any thread]
bool Allocate(const zumcore::utility::ImmutableString& inText, TlSDKString* outString) noexcept;

/// The text that the record names; false, outText unchanged, when it names nothing. [any thread]
bool Find(const TlSDKString* inString, zumcore::utility::ImmutableString& outText) noexcept;

/// Find, then frees the text and zeroes the record. [any thread]
bool FindAndDeallocate(TlSDKString* ioString, zumcore::utility::ImmutableString& outText) noexcept;

/// Frees the text and zeroes the record; false when it names nothing. [any thread]
bool Deallocate(TlSDKString* ioString) noexcept;

/// Texts kept now, for leak checks. [any thread]
size_t GetLiveCount() noexcept;

/// The string suite that the registry publishes as kTlSDKStringSuite, version 1.
const TlSDKStringSuite1* GetSuite1() noexcept;

} // namespace ML::SDKString
