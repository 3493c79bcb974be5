#pragma once
// Interned, shared, immutable narrow (UTF-8) text: match names, keys, station names, lock names. Equal texts share
// one interned entry, so equality, ordering and hashing go by the entry and never read the characters.

#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zumcore::utility {

namespace detail {

/// One interned text; its characters and a terminating zero follow the record in the same block.
struct InternedText
{
    std::atomic<uint32_t> mRefs;
    uint32_t mLength;
    size_t mHash;

    const char* Text() const noexcept { return reinterpret_cast<const char*>(this + 1); }
};

void ReleaseInternedText(InternedText* inText) noexcept;

} // namespace detail

class ImmutableString
{
public:
    /// The empty value; every empty text, however made, equals it. [any thread]
    ImmutableString() noexcept = default;
    /// Interns the text; a text that is already interned is shared. [any thread]
    explicit ImmutableString(std::string_view inText);
    /// A null pointer gives the empty value.
    explicit ImmutableString(const char* inText)
        : ImmutableString(inText ? std::string_view(inText) : std::string_view())
    {}
    explicit ImmutableString(const std::string& inText) : ImmutableString(std::string_view(inText)) {}
    /// From UTF-16; ill-formed sequences become U+FFFD. [any thread]
    explicit ImmutableString(std::u16string_view inText);

    static ImmutableString Create(std::string_view inText) { return ImmutableString(inText); }
    static ImmutableString Create(std::u16string_view inText) { return ImmutableString(inText); }

    ImmutableString(const ImmutableString& inOther) noexcept : mText(inOther.mText)
    {
        if (mText)
            mText->mRefs.fetch_add(1, std::memory_order_relaxed);
    }
    ImmutableString(ImmutableString&& inOther) noexcept : mText(inOther.mText) { inOther.mText = nullptr; }
    ImmutableString& operator=(const ImmutableString& inOther) noexcept
    {
        ImmutableString copy(inOther);
        Swap(copy);
        return *this;
    }
    ImmutableString& operator=(ImmutableString&& inOther) noexcept
    {
        ImmutableString taken(std::move(inOther));
        Swap(taken);
        return *this;
    }
    ~ImmutableString()
    {
        if (mText && mText->mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            detail::ReleaseInternedText(mText);
    }

    void Swap(ImmutableString& inOther) noexcept { std::swap(mText, inOther.mText); }

    /// The zero-terminated text; "" for the empty value.
    const char* c_str() const noexcept { return mText ? mText->Text() : ""; }
    std::string_view View() const noexcept { return mText ? std::string_view(mText->Text(), mText->mLength) : ""; }
    std::string ToString() const { return std::string(View()); }
    bool IsEmpty() const noexcept { return mText == nullptr; }

    /// Whether inPart occurs anywhere in the text.
    bool Contains(std::string_view inPart) const noexcept { return View().find(inPart) != std::string_view::npos; }
    /// Compares the characters, byte by byte: negative, 0 or positive.
    int Compare(std::string_view inText) const noexcept { return View().compare(inText); }

    /// The hash of the text, worked out once when it was interned.
    size_t GetHash() const noexcept { return mText ? mText->mHash : 0; }

    friend bool operator==(const ImmutableString& inLeft, const ImmutableString& inRight) noexcept
    {
        return inLeft.mText == inRight.mText;
    }
    /// An order of identity, not of the texts: it is stable while the values live, but says nothing about the
    /// characters.
    friend std::strong_ordering operator<=>(const ImmutableString& inLeft, const ImmutableString& inRight) noexcept
    {
        return std::compare_three_way()(inLeft.mText, inRight.mText);
    }

private:
    detail::InternedText* mText = nullptr;
};

} // namespace zumcore::utility

template <>
struct std::hash<zumcore::utility::ImmutableString>
{
    size_t operator()(const zumcore::utility::ImmutableString& inText) const noexcept { return inText.GetHash(); }
};
