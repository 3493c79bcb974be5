#pragma once
// The messages that a plug-in returns from a call: an error message or a plain information. They go to a
// replaceable sink; the default one writes one line to standard error.

#include <functional>
#include <string>
#include <string_view>

namespace ML::SDKErrors {

struct SDKMessage
{
    bool mIsError = false;
    std::u16string mText;
    std::u16string mDetail; ///< further explanation; often empty
};

using Sink = std::function<void(const SDKMessage&)>;

/// Hands a plug-in's error message to the sink. Never throws. [any thread]
void SetSDKErrorString(std::u16string_view inText, std::u16string_view inDetail) noexcept;

/// Hands a plug-in's information message to the sink. Never throws. [any thread]
void SetSDKInfoString(std::u16string_view inText, std::u16string_view inDetail) noexcept;

/// Replaces the sink; an empty function restores the default. Returns the previous one. [any thread]
Sink SetSink(Sink inSink);

} // namespace ML::SDKErrors
