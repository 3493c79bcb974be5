/*
 * Keeps texts in a process-wide table and gives plug-ins small records that name them by slot
 * number and check word. The functions of the string suite check their pointers, then go through
 * the same Allocate, Find and Deallocate that the host uses. Reading and freeing meet in Lookup,
 * which copies the record, searches under the table's lock and changes the caller's objects only
 * after success. Exceptions are turned into error results before they reach the caller.
 */
#include "Platform/PluginSupport/SDKString.h"

#include <boost/nowide/utf/convert.hpp>

#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <string_view>
#include <unordered_map>

namespace ML::SDKString {

namespace {

using zumcore::utility::ImmutableString;

/// The texts by slot. A slot is never used twice, and a record must also carry its slot's check word, so a
/// stale, copied-and-freed or scribbled record names nothing rather than someone else's text.
class StringTable
{
public:
    bool Add(const ImmutableString& inText, TlSDKString& outRecord)
    {
        std::lock_guard lock(mMutex);
        // The counter wraps to 0 after slot 0xFFFFFFFF has been given out, and from then on every
        // Add fails, so no slot is reused.
        if (mNextID == 0)
            return false; // every slot has been used once
        const uint32_t id = mNextID++;
        // The entry goes in before the record is written: if emplace throws, outRecord is still
        // unchanged and only a slot number is lost.
        mTexts.emplace(id, Entry{CheckOf(id), inText});
        outRecord = TlSDKString{id, CheckOf(id), {0, 0}};
        return true;
    }

    // Finding and removing share one lock. When two threads free copies of the same record, one
    // gets the text and the other gets false.
    bool Find(const TlSDKString& inRecord, ImmutableString& outText, bool inRemove)
    {
        std::lock_guard lock(mMutex);
        auto found = mTexts.find(inRecord.id);
        if (found == mTexts.end() || found->second.mCheck != inRecord.check)
            return false;
        outText = found->second.mText;
        if (inRemove)
            mTexts.erase(found);
        return true;
    }

    size_t Size()
    {
        std::lock_guard lock(mMutex);
        return mTexts.size();
    }

private:
    struct Entry
    {
        uint32_t mCheck;
        ImmutableString mText;
    };

    // The product wraps modulo 2^32, and since the factor is odd, different slots get different
    // check words. Slot 1 gives 0x9E3779B9 and slot 2 gives 0x3C6EF372, each then XORed with the
    // salt.
    uint32_t CheckOf(uint32_t inID) const { return (inID * 0x9E3779B9u) ^ mSalt; }

    std::mutex mMutex;
    std::unordered_map<uint32_t, Entry> mTexts;
    // Starts at 1 because a zeroed record has id 0, which must find nothing.
    uint32_t mNextID = 1;
    const uint32_t mSalt = std::random_device()();
};

StringTable& Table()
{
    // Never destroyed: plug-ins may free their strings while the process exits.
    static StringTable* sTable = new StringTable;
    return *sTable;
}

/// A copy of the plug-in's record, taken before any lock, so that a bad address faults outside the table's lock.
TlSDKString ReadRecord(const TlSDKString* inString)
{
    TlSDKString record;
    std::memcpy(&record, inString, sizeof(record));
    return record;
}

// For a plain find ioString is null; for freeing, both pointers are the same record, which is
// zeroed once the text is out of the table. Other copies of the record keep their old id, which no
// longer matches an entry.
bool Lookup(TlSDKString* ioString, const TlSDKString* inString, ImmutableString& outText, bool inRemove) noexcept
{
    if (!inString)
        return false;
    try
    {
        ImmutableString text;
        if (!Table().Find(ReadRecord(inString), text, inRemove))
            return false;
        if (ioString)
            *ioString = TlSDKString{};
        // Assigned last, so outText keeps its value on every path that returns false.
        outText = std::move(text);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

/// Copies inText with its terminating zero into a buffer of *ioSize units, following the suite's size rules.
template <class Unit>
int32_t CopyOut(std::basic_string_view<Unit> inText, Unit* outBuffer, uint32_t* ioSize)
{
    // Leaves room for the terminator in 32 bits: the longest accepted text has 0xFFFFFFFE units,
    // which makes needed 0xFFFFFFFF.
    if (inText.size() >= std::numeric_limits<uint32_t>::max())
        return kLDErr_Failure;
    const uint32_t needed = static_cast<uint32_t>(inText.size()) + 1;
    // For "abc" needed is 4. A null buffer is a size query: *ioSize becomes 4 and the call
    // succeeds. A buffer of 3 units also sets *ioSize to 4, but fails and is left unwritten.
    if (!outBuffer || *ioSize < needed)
    {
        *ioSize = needed;
        return outBuffer ? kLDErr_BufferTooSmall : kLDErr_None;
    }
    std::copy(inText.begin(), inText.end(), outBuffer);
    outBuffer[inText.size()] = Unit(0);
    *ioSize = needed;
    return kLDErr_None;
}

int32_t AllocateFromUTF8(const char* inText, TlSDKString* outString)
{
    if (!inText || !outString)
        return kLDErr_BadParameter;
    try
    {
        // Allocate also returns false when the slot numbers are used up, and that too is reported
        // as out of memory.
        return Allocate(ImmutableString(std::string_view(inText)), outString) ? kLDErr_None : kLDErr_OutOfMemory;
    }
    catch (...)
    {
        return kLDErr_OutOfMemory;
    }
}

int32_t AllocateFromUTF16(const uint16_t* inText, TlSDKString* outString)
{
    if (!inText || !outString)
        return kLDErr_BadParameter;
    try
    {
        const auto* text = reinterpret_cast<const char16_t*>(inText);
        return Allocate(ImmutableString(std::u16string_view(text)), outString) ? kLDErr_None : kLDErr_OutOfMemory;
    }
    catch (...)
    {
        return kLDErr_OutOfMemory;
    }
}

int32_t CopyToUTF8(const TlSDKString* inString, char* outBuffer, uint32_t* ioSize)
{
    // This local object keeps the text alive during the copy, even if another thread disposes of
    // the record meanwhile.
    ImmutableString text;
    if (!ioSize || !Find(inString, text))
        return kLDErr_BadParameter;
    return CopyOut(text.View(), outBuffer, ioSize);
}

int32_t CopyToUTF16(const TlSDKString* inString, uint16_t* outBuffer, uint32_t* ioSize)
{
    ImmutableString text;
    if (!ioSize || !Find(inString, text))
        return kLDErr_BadParameter;
    try
    {
        const std::string_view utf8 = text.View();
        // Sizes count UTF-16 units here, so the text must be converted before it is measured: a
        // euro sign is three UTF-8 bytes but one unit, which makes needed 2.
        const std::u16string wide =
            boost::nowide::utf::convert_string<char16_t>(utf8.data(), utf8.data() + utf8.size());
        return CopyOut(std::u16string_view(wide), reinterpret_cast<char16_t*>(outBuffer), ioSize);
    }
    catch (...)
    {
        return kLDErr_Failure;
    }
}

int32_t Dispose(TlSDKString* ioString)
{
    // A second Dispose of the same record fails with kLDErr_BadParameter, because the first one
    // zeroed it.
    return Deallocate(ioString) ? kLDErr_None : kLDErr_BadParameter;
}

constexpr TlSDKStringSuite1 kSuite1 = {&AllocateFromUTF8, &AllocateFromUTF16, &CopyToUTF8, &CopyToUTF16, &Dispose};

} // namespace

bool Allocate(const ImmutableString& inText, TlSDKString* outString) noexcept
{
    if (!outString)
        return false;
    try
    {
        // Filled locally first, so that a failed Add cannot leave a half-made name in the caller's
        // record.
        TlSDKString record{};
        if (!Table().Add(inText, record))
            return false;
        *outString = record;
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool Find(const TlSDKString* inString, ImmutableString& outText) noexcept
{
    return Lookup(nullptr, inString, outText, false);
}

bool FindAndDeallocate(TlSDKString* ioString, ImmutableString& outText) noexcept
{
    return Lookup(ioString, ioString, outText, true);
}

bool Deallocate(TlSDKString* ioString) noexcept
{
    ImmutableString ignored;
    return Lookup(ioString, ioString, ignored, true);
}

size_t GetLiveCount() noexcept
{
    try
    {
        return Table().Size();
    }
    catch (...)
    {
        return 0;
    }
}

const TlSDKStringSuite1* GetSuite1() noexcept
{
    return &kSuite1;
}

} // namespace ML::SDKString
