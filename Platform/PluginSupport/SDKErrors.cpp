/*
 * Turns a plug-in's text and detail into one message and delivers it through the shared sink
 * holder, with PrintMessage as the fallback.
 */
#include "Platform/PluginSupport/SDKErrors.h"

#include "Platform/Base/ReplaceableSink.h"

#include <boost/nowide/utf/convert.hpp>

#include <cstdio>
#include <utility>

namespace ML::SDKErrors {

namespace {

zumcore::utility::ReplaceableSink<Sink> gSink;

std::string ToUTF8(std::u16string_view inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

void PrintMessage(const SDKMessage& inMessage)
{
    // The temporary UTF-8 strings live until the call ends, so their c_str() pointers stay valid.
    // An error "Bad file" with detail "clip 3" prints "plug-in error: Bad file: clip 3".
    std::fprintf(stderr, "plug-in %s: %s%s%s\n", inMessage.mIsError ? "error" : "message",
                 ToUTF8(inMessage.mText).c_str(), inMessage.mDetail.empty() ? "" : ": ",
                 ToUTF8(inMessage.mDetail).c_str());
}

void Deliver(bool inIsError, std::u16string_view inText, std::u16string_view inDetail) noexcept
{
    try
    {
        // Copying the views allocates and may throw, so it stays inside the try: this function is
        // noexcept.
        const SDKMessage message{inIsError, std::u16string(inText), std::u16string(inDetail)};
        gSink.Deliver(PrintMessage, message);
    }
    catch (...)
    {}
}

} // namespace

void SetSDKErrorString(std::u16string_view inText, std::u16string_view inDetail) noexcept
{
    Deliver(true, inText, inDetail);
}

void SetSDKInfoString(std::u16string_view inText, std::u16string_view inDetail) noexcept
{
    Deliver(false, inText, inDetail);
}

Sink SetSink(Sink inSink)
{
    return gSink.Replace(std::move(inSink));
}

} // namespace ML::SDKErrors
