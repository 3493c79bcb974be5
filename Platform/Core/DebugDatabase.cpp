#include "Platform/Core/DebugDatabase.h"

namespace zumcore::debug {

DebugDatabase& DebugDatabase::Instance()
{
    static DebugDatabase* sInstance = new DebugDatabase;
    return *sInstance;
}

std::string DebugDatabase::GetEntry(std::string_view inKey, std::string_view inDefault) const
{
    std::lock_guard lock(mMutex);
    auto found = mEntries.find(inKey);
    return std::string(found == mEntries.end() ? inDefault : std::string_view(found->second));
}

void DebugDatabase::SetEntry(std::string_view inKey, std::string_view inValue)
{
    std::lock_guard lock(mMutex);
    auto found = mEntries.find(inKey);
    if (found == mEntries.end())
        mEntries.emplace(inKey, inValue);
    else if (found->second != inValue)
        found->second = inValue;
    else
        return;
    // Counted after the store: a reader that sees the new count then reads the new text, never the old one.
    mChangeCount.fetch_add(1, std::memory_order_release);
}

} // namespace zumcore::debug
