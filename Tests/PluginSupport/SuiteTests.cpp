/*
 * Checks the suite registry and the string suite through the callback table that a plug-in gets
 * from the host. The registry tests register a table, acquire it by name and version, and compare
 * the pointer that comes back. The string tests move text in both directions between host strings
 * and plug-in records. Acquisitions are counted, so each AcquireStringSuite is paired with a
 * ReleaseStringSuite at the end of the test. Registrations outlive a single call, which is why the
 * registry tests use suite names of their own.
 */
#include "Platform/PluginSupport/SDKString.h"
#include "Platform/PluginSupport/SuiteRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using ML::LindellSupport::GetOutstandingAcquisitions;
using ML::LindellSupport::RegisterSuite;
using ML::LindellSupport::SDKCallback_GetLDBasicSuite;
using zumcore::utility::ImmutableString;

namespace {

int32_t Answer(int32_t inValue)
{
    return inValue;
}

struct TestSuite
{
    int32_t (*mAnswer)(int32_t);
};

// Both tables hold the same function, so only their addresses differ; the registry test compares
// pointers to tell which one it was given.
const TestSuite kSuiteA = {&Answer};
const TestSuite kSuiteB = {&Answer};

/// What a plug-in does to reach the string suite.
const TlSDKStringSuite1* AcquireStringSuite()
{
    // EXPECT_EQ records a failure but does not leave the function, so a failed acquisition can
    // still return null. Callers check for that with ASSERT_NE before they use the table.
    const void* suite = nullptr;
    EXPECT_EQ(SDKCallback_GetLDBasicSuite()->AcquireSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1, &suite),
              kLDErr_None);
    return static_cast<const TlSDKStringSuite1*>(suite);
}

void ReleaseStringSuite()
{
    EXPECT_EQ(SDKCallback_GetLDBasicSuite()->ReleaseSuite(kTlSDKStringSuite, kTlSDKStringSuiteVersion1), kLDErr_None);
}

} // namespace

TEST(SuiteRegistry, PluginsAcquireRegisteredTablesByNameAndVersion)
{
    const LDBasicSuite* basic = SDKCallback_GetLDBasicSuite();
    ASSERT_EQ(RegisterSuite("Test Answer Suite", 2, &kSuiteA), kLDErr_None);

    // Seeded with the other table, so the pointer check below passes only if the call really
    // writes its result.
    const void* suite = &kSuiteB;
    ASSERT_EQ(basic->AcquireSuite("Test Answer Suite", 2, &suite), kLDErr_None);
    EXPECT_EQ(suite, &kSuiteA);
    EXPECT_EQ(static_cast<const TestSuite*>(suite)->mAnswer(42), 42);
    EXPECT_EQ(GetOutstandingAcquisitions("Test Answer Suite", 2), 1);

    // Four near misses: a newer version, an older version, different letter case and a mere prefix
    // of the name. Matching is exact in all of them, and a miss must also overwrite the seeded
    // pointer with null.
    for (auto [name, version] : {std::pair("Test Answer Suite", 3), std::pair("Test Answer Suite", 1),
                                 std::pair("test answer suite", 2), std::pair("Test Answer", 2)})
    {
        suite = &kSuiteB;
        EXPECT_EQ(basic->AcquireSuite(name, version, &suite), kLDErr_SuiteUnavailable) << name << " " << version;
        EXPECT_EQ(suite, nullptr);
    }

    EXPECT_EQ(basic->ReleaseSuite("Test Answer Suite", 2), kLDErr_None);
    // The failed acquisitions above took no count, so the single release used up the only one. The
    // extra release is refused and leaves the count at 0 rather than -1.
    EXPECT_NE(basic->ReleaseSuite("Test Answer Suite", 2), kLDErr_None) << "a release without an acquisition";
    EXPECT_EQ(GetOutstandingAcquisitions("Test Answer Suite", 2), 0);

    // Registering again replaces the table, as a start-up that runs a second time does.
    ASSERT_EQ(RegisterSuite("Test Answer Suite", 2, &kSuiteB), kLDErr_None);
    ASSERT_EQ(basic->AcquireSuite("Test Answer Suite", 2, &suite), kLDErr_None);
    EXPECT_EQ(suite, &kSuiteB);
    basic->ReleaseSuite("Test Answer Suite", 2);
}

TEST(SuiteRegistry, NullArgumentsAreRefused)
{
    const LDBasicSuite* basic = SDKCallback_GetLDBasicSuite();
    EXPECT_EQ(RegisterSuite(nullptr, 1, &kSuiteA), kLDErr_BadParameter);
    EXPECT_EQ(RegisterSuite("Test Null Suite", 1, nullptr), kLDErr_BadParameter);
    const void* suite = &kSuiteA;
    // Seeded non-null: even a call refused for its name has to clear the result.
    EXPECT_EQ(basic->AcquireSuite(nullptr, 1, &suite), kLDErr_BadParameter);
    EXPECT_EQ(suite, nullptr);
    EXPECT_EQ(basic->AcquireSuite("Test Null Suite", 1, nullptr), kLDErr_BadParameter);
    EXPECT_EQ(basic->ReleaseSuite(nullptr, 1), kLDErr_BadParameter);
}

TEST(SDKString, TextMadeByAPluginReachesTheHostOnce)
{
    // The live count covers the whole process, so the test looks at differences from this start
    // and not at absolute numbers.
    const size_t liveBefore = ML::SDKString::GetLiveCount();
    const TlSDKStringSuite1* strings = AcquireStringSuite();
    ASSERT_NE(strings, nullptr);

    // Mixes characters of one, two and four bytes in UTF-8; the last one needs a surrogate pair in
    // UTF-16, so converting unit by unit would not give the expected text.
    const std::u16string name = u"Gr\u00fc\u00dfe \U0001F3AC";
    TlSDKString record{};
    ASSERT_EQ(strings->AllocateFromUTF16(reinterpret_cast<const uint16_t*>(name.c_str()), &record), kLDErr_None);
    // Keeps the record's bytes from before the free. FindAndDeallocate zeroes only the record it
    // is given, so this copy still carries the old contents.
    const TlSDKString stale = record;
    EXPECT_EQ(ML::SDKString::GetLiveCount(), liveBefore + 1);

    ImmutableString text;
    ASSERT_TRUE(ML::SDKString::FindAndDeallocate(&record, text));
    EXPECT_EQ(text.View(), "Gr\u00fc\u00dfe \U0001F3AC");
    EXPECT_EQ(ML::SDKString::GetLiveCount(), liveBefore);
    const TlSDKString zero{};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof(record)), 0);

    // A failed Find must leave the caller's string as it was, both for the zeroed record and for
    // the stale copy.
    ImmutableString untouched("kept");
    for (const TlSDKString* gone : {static_cast<const TlSDKString*>(&record), &stale})
        EXPECT_FALSE(ML::SDKString::Find(gone, untouched));
    EXPECT_EQ(untouched.View(), "kept");
    TlSDKString copy = stale;
    EXPECT_EQ(strings->Dispose(&copy), kLDErr_BadParameter) << "a copy of a freed record names nothing";
    EXPECT_FALSE(ML::SDKString::Find(nullptr, untouched));
    EXPECT_EQ(strings->AllocateFromUTF8(nullptr, &record), kLDErr_BadParameter);
    ReleaseStringSuite();
}

TEST(SDKString, PluginsReadHostTextsWithSizeQueries)
{
    const TlSDKStringSuite1* strings = AcquireStringSuite();
    ASSERT_NE(strings, nullptr);
    TlSDKString record{};
    ASSERT_TRUE(ML::SDKString::Allocate(ImmutableString("Caf\u00e9"), &record));

    uint32_t size = 0;
    ASSERT_EQ(strings->CopyToUTF8(&record, nullptr, &size), kLDErr_None);
    // Sizes include the terminator: three one-byte letters, two bytes for the accented one and the
    // zero make 6.
    EXPECT_EQ(size, 6u);
    char narrow[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // One byte short: the text would fit but its terminator would not. The call writes nothing and
    // puts the needed 6 into size, which the next call then uses as its capacity.
    size = 5;
    EXPECT_EQ(strings->CopyToUTF8(&record, narrow, &size), kLDErr_BufferTooSmall);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(narrow[0], 'x');
    ASSERT_EQ(strings->CopyToUTF8(&record, narrow, &size), kLDErr_None);
    EXPECT_STREQ(narrow, "Caf\u00e9");

    uint16_t wide[8] = {};
    size = 8;
    ASSERT_EQ(strings->CopyToUTF16(&record, wide, &size), kLDErr_None);
    // In UTF-16 the accented letter is one unit, so four units and the terminator make 5; size
    // changes from the capacity of 8 to the units used.
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"Caf\u00e9");

    EXPECT_EQ(strings->Dispose(&record), kLDErr_None);
    EXPECT_EQ(strings->CopyToUTF8(&record, nullptr, &size), kLDErr_BadParameter);
    ReleaseStringSuite();
}
