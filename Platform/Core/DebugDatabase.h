#pragma once
// The debug settings database: named texts that switch debugging aids and experimental behaviour, such as
// "ML.CreateKnownPluginsJSON". Readers that cache a setting read it again only when the change count moves.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace zumcore::debug {

class DebugDatabase
{
public:
    /// The process's database. [any thread]
    static DebugDatabase& Instance();

    /// The stored text, or inDefault when the key holds none. [any thread]
    std::string GetEntry(std::string_view inKey, std::string_view inDefault) const;

    /// Stores a text; the change count rises when the stored text changes. [any thread]
    void SetEntry(std::string_view inKey, std::string_view inValue);

    /// Rises with every change. Read it before the entries it guards. [any thread]
    uint32_t GetChangeCount() const noexcept { return mChangeCount.load(std::memory_order_acquire); }

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::string, std::less<>> mEntries;
    std::atomic<uint32_t> mChangeCount{0};
};

/// The entry read as a number, with inDefault standing for a missing entry; text that does not begin with a number (or
/// one beyond the range of a double) reads as 0.0. Formatting and parsing ignore the locale. [any thread]
double GetDebugDatabaseDouble(const DebugDatabase& inDatabase, std::string_view inKey, double inDefault);

} // namespace zumcore::debug
