#include "Host/RenderOptions.h"

#include <charconv>
#include <cmath>

namespace VantrelHost {

namespace {

bool ParseSeconds(const std::string& inText, double& outSeconds)
{
    const char* end = inText.data() + inText.size();
    const auto [last, error] = std::from_chars(inText.data(), end, outSeconds);
    return error == std::errc() && last == end && std::isfinite(outSeconds) && outSeconds >= 0.0;
}

} // namespace

bool ParseParameterSetting(const std::string& inText, ParameterSetting& outSetting, std::string& outError)
{
    const size_t equals = inText.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == inText.size())
    {
        outError = "--set " + inText + ": expected NAME=VALUE or NAME=V0@SECONDS,V1@SECONDS";
        return false;
    }
    outSetting.mName = inText.substr(0, equals);
    const std::string values = inText.substr(equals + 1);
    if (values.find('@') == std::string::npos)
    {
        outSetting.mKeys = {ParameterKey{values, 0.0, false}};
        return true;
    }
    size_t start = 0;
    for (;;)
    {
        const size_t comma = values.find(',', start);
        const std::string key = values.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t at = key.find('@');
        ParameterKey parsed;
        parsed.mTimed = true;
        if (at == std::string::npos || at == 0 || !ParseSeconds(key.substr(at + 1), parsed.mSeconds))
        {
            outError = "--set " + inText;
            outError += ": \"" + key + "\" is not VALUE@SECONDS with SECONDS 0 or more";
            return false;
        }
        parsed.mValue = key.substr(0, at);
        outSetting.mKeys.push_back(std::move(parsed));
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace VantrelHost
