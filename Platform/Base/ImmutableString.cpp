#include "Platform/Base/ImmutableString.h"

#include "Platform/Base/Allocator.h"

#include <boost/nowide/utf/convert.hpp>

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>

namespace zumcore::utility {

namespace {

using detail::InternedText;

// The table maps each text to its live entry. Its key views the entry's own characters, so an entry is always
// removed before its block is freed.
class InternTable
{
public:
    InternedText* Intern(std::string_view inText)
    {
        const size_t hash = std::hash<std::string_view>()(inText);
        std::lock_guard lock(mMutex);
        auto found = mTexts.find(inText);
        if (found != mTexts.end())
        {
            if (TryAddReference(found->second))
                return found->second;
            // The last reference is being dropped on another thread; that entry is beyond saving, so it leaves
            // the table now and its releaser frees it without touching the table's new entry.
            mTexts.erase(found);
        }
        InternedText* text = Allocate(inText, hash);
        try
        {
            mTexts.emplace(std::string_view(text->Text(), text->mLength), text);
        }
        catch (...)
        {
            Free(text);
            throw;
        }
        return text;
    }

    void Release(InternedText* inText) noexcept
    {
        {
            std::lock_guard lock(mMutex);
            auto found = mTexts.find(std::string_view(inText->Text(), inText->mLength));
            if (found != mTexts.end() && found->second == inText)
                mTexts.erase(found);
        }
        Free(inText);
    }

private:
    static void Free(InternedText* inText) noexcept
    {
        const size_t blockSize = BlockSize(inText->mLength);
        inText->~InternedText();
        allocator::MemoryRecycler::Deallocate(inText, blockSize);
    }

    static size_t BlockSize(size_t inLength) { return sizeof(InternedText) + inLength + 1; }

    // Only a live entry may gain a reference: once its count has reached zero its releaser owns it.
    static bool TryAddReference(InternedText* inText) noexcept
    {
        uint32_t refs = inText->mRefs.load(std::memory_order_relaxed);
        while (refs != 0)
            if (inText->mRefs.compare_exchange_weak(refs, refs + 1, std::memory_order_relaxed))
                return true;
        return false;
    }

    static InternedText* Allocate(std::string_view inText, size_t inHash)
    {
        if (inText.size() > std::numeric_limits<uint32_t>::max())
            throw std::length_error("ImmutableString: text too long");
        void* block = allocator::MemoryRecycler::Allocate(BlockSize(inText.size()));
        auto* text = new (block) InternedText{{1}, static_cast<uint32_t>(inText.size()), inHash};
        char* characters = reinterpret_cast<char*>(text + 1);
        std::memcpy(characters, inText.data(), inText.size());
        characters[inText.size()] = '\0';
        return text;
    }

    std::mutex mMutex;
    std::unordered_map<std::string_view, InternedText*> mTexts;
};

// Never destroyed: static values of other libraries may still release their texts while the process exits.
InternTable& Table()
{
    static InternTable* sTable = new InternTable;
    return *sTable;
}

} // namespace

namespace detail {

void ReleaseInternedText(InternedText* inText) noexcept
{
    Table().Release(inText);
}

} // namespace detail

ImmutableString::ImmutableString(std::string_view inText)
{
    if (!inText.empty())
        mText = Table().Intern(inText);
}

ImmutableString::ImmutableString(std::u16string_view inText)
{
    const std::string narrow = boost::nowide::utf::convert_string<char>(inText.data(), inText.data() + inText.size());
    if (!narrow.empty())
        mText = Table().Intern(narrow);
}

} // namespace zumcore::utility
