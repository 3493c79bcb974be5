/*
 * Checks that equal texts share one object, so that equality, hash and even the c_str() address
 * agree however the value was made. From there the tests go on to text queries, use as a container
 * key, the freeing of the text with its last value, and creation on several threads at once. The
 * threaded test comes after the one that counts blocks, which needs a process where nothing else
 * allocates.
 */
#include "Platform/Base/Allocator.h"
#include "Platform/Base/ImmutableString.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

using zumcore::allocator::MemoryRecycler;
using zumcore::utility::ImmutableString;

TEST(ImmutableString, EqualTextsAreOneInternedObject)
{
    // Put together at run time, so its characters lie in a buffer of their own. The equal c_str()
    // addresses below then come from interning and not from the compiler merging equal literals.
    std::string built = "FX.ORVN ";
    built += "Emboss";
    const ImmutableString fromLiteral("FX.ORVN Emboss");
    const ImmutableString fromBuilt(built);
    const ImmutableString fromWide(u"FX.ORVN Emboss");
    EXPECT_EQ(fromLiteral, fromBuilt);
    EXPECT_EQ(fromLiteral, fromWide);
    EXPECT_EQ(fromLiteral.c_str(), fromBuilt.c_str());
    EXPECT_EQ(fromLiteral.GetHash(), fromBuilt.GetHash());
    EXPECT_NE(fromLiteral, ImmutableString("FX.ORVN emboss"));
    EXPECT_EQ(fromBuilt.ToString(), "FX.ORVN Emboss");

    // Every empty value is the same, however it was made.
    for (const ImmutableString& empty : {ImmutableString(), ImmutableString(""), ImmutableString(nullptr),
                                         ImmutableString(std::u16string_view()), ImmutableString::Create("")})
    {
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_EQ(empty, ImmutableString());
        EXPECT_STREQ(empty.c_str(), "");
    }

    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // the final e would be read as part of \x9f.
    EXPECT_EQ(ImmutableString(u"Gr\u00fc\u00dfe").View(), "Gr\xc3\xbc\xc3\x9f"
                                                          "e");
}

TEST(ImmutableString, TextQueriesReadTheCharacters)
{
    const ImmutableString name("FX.ORVN Tlvo Metadata Extra");
    EXPECT_TRUE(name.Contains("Tlvo Metadata"));
    EXPECT_FALSE(name.Contains("tlvo"));
    EXPECT_FALSE(ImmutableString().Contains("FX"));
    EXPECT_EQ(name.Compare("FX.ORVN Tlvo Metadata Extra"), 0);
    EXPECT_LT(ImmutableString("a").Compare("b"), 0);
    EXPECT_GT(ImmutableString("b").Compare("a"), 0);
}

TEST(ImmutableString, ServesAsKeyOfOrderedAndHashedContainers)
{
    std::set<ImmutableString> labels;
    std::unordered_map<ImmutableString, int> counts;
    std::map<ImmutableString, int> ordered;
    for (const char* text : {"left", "right", "left", "", "right", "left"})
    {
        // The six texts hold three distinct ones: "left" three times, "right" twice and the empty
        // text once. The empty value is a key like the others.
        labels.insert(ImmutableString(text));
        ++counts[ImmutableString(std::string(text))];
        ++ordered[ImmutableString(text)];
    }
    EXPECT_EQ(labels.size(), 3u);
    EXPECT_EQ(counts[ImmutableString("left")], 3);
    EXPECT_EQ(ordered[ImmutableString("right")], 2);
    EXPECT_EQ(ordered[ImmutableString()], 1);
}

// The recycler counts the blocks of the whole process, so this stays in a binary whose earlier tests leave no
// executor threads behind to free blocks while it counts.
TEST(ImmutableString, LastReleaseFreesTheText)
{
    const int64_t before = MemoryRecycler::GetLiveBlockCount();
    {
        // The text must not be in use elsewhere, or this value would join an existing block and
        // the count would not rise by one. The copy and the move share the block, so three
        // variables still add only 1.
        ImmutableString label("stream label seen once");
        ImmutableString copy = label;
        ImmutableString moved = std::move(copy);
        EXPECT_EQ(MemoryRecycler::GetLiveBlockCount(), before + 1);
        EXPECT_EQ(moved, label);
    }
    EXPECT_EQ(MemoryRecycler::GetLiveBlockCount(), before);
}

TEST(ImmutableString, InterningAgreesAcrossThreads)
{
    constexpr int kThreads = 6;
    constexpr int kTexts = 40;
    constexpr int kRounds = 300;
    // Sized before the threads start, so that each thread appends only to its own inner vector and
    // no lock is needed.
    std::vector<std::vector<ImmutableString>> kept(kThreads);
    // Threads only count here, each in its own element. The expectations run on the main thread
    // after the joins.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTexts; ++i)
                kept[t].emplace_back("text " + std::to_string(i));
            // Texts that come and go on several threads at once: a text may be made while its last value is
            // being dropped elsewhere, and two live values must still be one object.
            for (int round = 0; round < kRounds; ++round)
                for (int i = 0; i < 4; ++i)
                {
                    const std::string text = "churn " + std::to_string(i);
                    ImmutableString first(text);
                    // Made while first is still alive, so both must refer to the same object even
                    // if another thread is dropping the same text.
                    ImmutableString second(text);
                    mismatches[t] += first != second || first.View() != text;
                }
        });
    for (std::thread& thread : threads)
        thread.join();

    // All values in kept are still alive here, so each text must have the same address in every
    // thread's list as in that of thread 0.
    for (int t = 0; t < kThreads; ++t)
    {
        EXPECT_EQ(mismatches[t], 0);
        for (int i = 0; i < kTexts; ++i)
            EXPECT_EQ(kept[t][i].c_str(), kept[0][i].c_str());
    }
}
