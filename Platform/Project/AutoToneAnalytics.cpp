/*
 * Converts the usage record to JSON text and back. One table of keys and member pointers drives
 * both directions for the analysed values, while the flag and the count are handled by name.
 * Reading starts from a default record and overwrites a field only when its key holds a suitable
 * value, so partial text still gives a usable record.
 */
#include "Platform/Project/AutoToneAnalytics.h"

#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <cstring>
#include <limits>
#include <string>

namespace BE::Analytics {

namespace {

constexpr size_t kBytesPerCharacter = sizeof(char16_t);

/// The analysed values by key, in the record's order.
struct DoubleField
{
    const char* mKey;
    double AutoToneAnalyticsData::*mField;
};

// A value added here is both read and written. The keys are part of the stored text: after a
// renaming, values in existing records would no longer be found.
constexpr DoubleField kDoubleFields[] = {
    {"temperature", &AutoToneAnalyticsData::mTemperature}, {"tint", &AutoToneAnalyticsData::mTint},
    {"exposure", &AutoToneAnalyticsData::mExposure},       {"contrast", &AutoToneAnalyticsData::mContrast},
    {"highlights", &AutoToneAnalyticsData::mHighlights},   {"shadows", &AutoToneAnalyticsData::mShadows},
    {"whites", &AutoToneAnalyticsData::mWhites},           {"blacks", &AutoToneAnalyticsData::mBlacks},
    {"saturation", &AutoToneAnalyticsData::mSaturation},
};

constexpr const char* kAnalyzedKey = "analyzed";
constexpr const char* kApplyCountKey = "applyCount";

} // namespace

AutoToneAnalyticsData GetAutoToneAnalyticsDataFromSerializedJSON(const void* inBytes, size_t inSize)
{
    AutoToneAnalyticsData data;
    if (!inBytes || inSize < kBytesPerCharacter)
        return data;
    // The bytes need not be aligned for char16_t; an odd last byte is no character.
    std::u16string wide(inSize / kBytesPerCharacter, u'\0');
    // Seven bytes give three characters, and six bytes are copied.
    std::memcpy(wide.data(), inBytes, wide.size() * kBytesPerCharacter);
    const std::string text = boost::nowide::utf::convert_string<char>(wide.data(), wide.data() + wide.size());
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // below turns away.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object())
        return data;
    // Whole numbers count too: an exposure of 1 reads as 1.0.
    for (const DoubleField& field : kDoubleFields)
        if (auto found = json.find(field.mKey); found != json.end() && found->is_number())
            data.*field.mField = found->get<double>();
    if (auto found = json.find(kAnalyzedKey); found != json.end() && found->is_boolean())
        data.mAnalyzed = found->get<bool>();
    if (auto found = json.find(kApplyCountKey); found != json.end() && found->is_number_integer())
    {
        // Read at 64 bits so that the range can be tested before narrowing: 3000000000 does not
        // fit, and the count stays 0.
        const auto count = found->get<int64_t>();
        if (count >= std::numeric_limits<int32_t>::min() && count <= std::numeric_limits<int32_t>::max())
            data.mApplyCount = static_cast<int32_t>(count);
    }
    return data;
}

zumcore::utility::WideString GetSerializedJSON(const AutoToneAnalyticsData& inData)
{
    nlohmann::json json = nlohmann::json::object();
    for (const DoubleField& field : kDoubleFields)
        json[field.mKey] = inData.*field.mField;
    json[kAnalyzedKey] = inData.mAnalyzed;
    json[kApplyCountKey] = inData.mApplyCount;
    // JSON has no infinity or NaN; the library writes them as null, which the reader skips,
    // leaving 0.0.
    const std::string text = json.dump();
    const std::u16string wide = boost::nowide::utf::convert_string<char16_t>(text.data(), text.data() + text.size());
    return zumcore::utility::WideString(wide.begin(), wide.end());
}

} // namespace BE::Analytics
