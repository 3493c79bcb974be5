#include "Platform/System/Debugger.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>

namespace zumcore::debug {

namespace {

constexpr std::string_view kTracerField = "TracerPid:";

} // namespace

long TracerOfStatus(std::string_view inStatus) noexcept
{
    for (size_t start = 0; start < inStatus.size();)
    {
        size_t end = inStatus.find('\n', start);
        if (end == std::string_view::npos)
            end = inStatus.size();
        const std::string_view line = inStatus.substr(start, end - start);
        if (line.starts_with(kTracerField))
        {
            long tracer = 0;
            for (const char c : line.substr(kTracerField.size()))
            {
                if (c >= '0' && c <= '9')
                    tracer = tracer * 10 + (c - '0');
                else if (c != ' ' && c != '\t')
                    return 0;
            }
            return tracer;
        }
        start = end + 1;
    }
    return 0;
}

bool IsDebuggerAttached() noexcept
{
    try
    {
        std::ifstream file("/proc/self/status");
        const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return TracerOfStatus(status) != 0;
    }
    catch (...)
    {
        return false;
    }
}

void BreakIntoDebugger() noexcept
{
    std::raise(SIGTRAP);
}

} // namespace zumcore::debug
