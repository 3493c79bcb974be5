#pragma once
// Usage analytics: events that features record about how they are used, each with named text fields, handed to
// the application's usage logger. This host sends them nowhere of its own; the application, or a test, installs
// the sink that receives them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zumappsupport::analytics {

/// One field of an event. Privacy 0 is data that names no one.
struct KVNField
{
    std::string mGroup;
    std::string mName;
    std::string mText;
    int32_t mPrivacy = 0;

    friend bool operator==(const KVNField&, const KVNField&) = default;
};

class KVNEvent
{
public:
    KVNEvent(std::string inCategory, std::string inSubCategory, std::string inSubType, std::string inName,
             int32_t inErrorPolicy);

    /// Appends a field; fields keep their order. [the event's thread]
    void AddKVNData(std::string inGroup, std::string inName, std::string inText, int32_t inPrivacy);

    const std::string& GetCategory() const { return mCategory; }
    const std::string& GetSubCategory() const { return mSubCategory; }
    const std::string& GetSubType() const { return mSubType; }
    const std::string& GetName() const { return mName; }
    int32_t GetErrorPolicy() const { return mErrorPolicy; }
    const std::vector<KVNField>& GetFields() const { return mFields; }

private:
    std::string mCategory;
    std::string mSubCategory;
    std::string mSubType;
    std::string mName;
    int32_t mErrorPolicy;
    std::vector<KVNField> mFields;
};

class KVNUsageLogger
{
public:
    using Sink = std::function<void(const KVNEvent&)>;

    /// Hands the event to the installed sink; without one it is dropped. Never throws. [any thread]
    static void LogEvent(const KVNEvent& inEvent) noexcept;
    /// Installs the sink, or none for an empty one; returns the one it replaces. [any thread]
    static Sink ReplaceSink(Sink inSink);
};

} // namespace zumappsupport::analytics
