#include "Platform/PluginSupport/ErrorReport.h"

#include "Platform/Base/ReplaceableSink.h"
#include "Platform/Core/Localizer.h"

#include <boost/nowide/utf/convert.hpp>

#include <charconv>
#include <cstdio>

namespace MF {

namespace {

zumcore::utility::ReplaceableSink<ErrorReport::Sink> gSink;

std::string ToUTF8(std::u16string_view inText)
{
    return boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
}

/// A value as text, numbers without the locale.
std::string Describe(const ErrorPropertyValue& inValue)
{
    struct
    {
        std::string operator()(int64_t inNumber) const { return std::to_string(inNumber); }
        std::string operator()(double inNumber) const
        {
            char text[32];
            const auto result = std::to_chars(text, text + sizeof(text), inNumber);
            return std::string(text, result.ptr);
        }
        std::string operator()(bool inFlag) const { return inFlag ? "true" : "false"; }
        std::string operator()(const std::u16string& inText) const { return ToUTF8(inText); }
    } describe;
    return std::visit(describe, inValue);
}

void PrintReport(const ErrorReportEntry& inEntry)
{
    std::string line = ToUTF8(zumcore::config::Localizer::Get(inEntry.mTitleKey)) + ": " +
                       ToUTF8(zumcore::config::Localizer::Get(inEntry.mMessageKey));
    for (const auto& [key, value] : inEntry.mProperties)
        if (!key.empty())
            line += " " + key + "=" + Describe(value);
    std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace

ErrorReport& ErrorReport::Get() noexcept
{
    static ErrorReport sReport;
    return sReport;
}

void ErrorReport::Report(std::string_view inTitleKey, std::string_view inMessageKey,
                         ErrorProperties inProperties) noexcept
{
    if (!IsEnabled())
        return;
    try
    {
        const ErrorReportEntry entry{std::string(inTitleKey), std::string(inMessageKey), std::move(inProperties)};
        gSink.Deliver(PrintReport, entry);
    }
    catch (...)
    {
        // Reporting must never be the reason a caller fails.
    }
}

ErrorReport::Sink ErrorReport::SetSink(Sink inSink)
{
    return gSink.Replace(std::move(inSink));
}

} // namespace MF
