#include "Platform/PluginSupport/SDKErrors.h"

#include <boost/nowide/utf/convert.hpp>

#include <cstdio>
#include <mutex>
#include <utility>

namespace ML::SDKErrors {

namespace {

std::mutex gSinkMutex;
Sink gSink;

std::string ToUTF8(std::u16string_view inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

void Deliver(bool inIsError, std::u16string_view inText, std::u16string_view inDetail) noexcept
{
    try
    {
        const SDKMessage message{inIsError, std::u16string(inText), std::u16string(inDetail)};
        Sink sink;
        {
            std::lock_guard lock(gSinkMutex);
            sink = gSink;
        }
        if (sink)
            sink(message);
        else
            std::fprintf(stderr, "plug-in %s: %s%s%s\n", inIsError ? "error" : "message", ToUTF8(message.mText).c_str(),
                         message.mDetail.empty() ? "" : ": ", ToUTF8(message.mDetail).c_str());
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
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gSink, std::move(inSink));
}

} // namespace ML::SDKErrors
