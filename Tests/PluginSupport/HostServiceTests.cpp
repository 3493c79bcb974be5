/*
 * Checks services that the host offers around plug-ins: pixel format codes, the switch that
 * withdraws effects, the packed record of function tables, and text conversion. The tests call the
 * functions directly, without loading a plug-in. Effect availability and live handles outlast a
 * single test, so a test that changes them puts them back.
 */
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/CodePage.h"
#include "Platform/PluginSupport/EffectAvailability.h"
#include "Platform/PluginSupport/LegacySuites.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>

using zumcore::utility::ImmutableString;
namespace zmt = zummediatypes;

namespace {

TEST(SDKPixelFormat, EveryFrameFormatHasOneCodeBothWays)
{
    const struct
    {
        TlPixelFormat mCode;
        zmt::PixelFormat mFormat;
    } cases[] = {
        {kTlPixelFormat_BGRA_4444_8u, zmt::kPixelFormat_BGRA_4444_8u},
        {kTlPixelFormat_ARGB_4444_8u, zmt::kPixelFormat_ARGB_4444_8u},
        {kTlPixelFormat_VUYA_4444_8u, zmt::kPixelFormat_VUYA_4444_8u},
        {kTlPixelFormat_VUYA_4444_8u_709, zmt::kPixelFormat_VUYA_4444_8u_709},
        {kTlPixelFormat_BGRA_4444_15u, zmt::kPixelFormat_BGRA_4444_15u},
        {kTlPixelFormat_ARGB_4444_15u, zmt::kPixelFormat_ARGB_4444_15u},
        {kTlPixelFormat_VUYA_4444_15u, zmt::kPixelFormat_VUYA_4444_15u},
        {kTlPixelFormat_BGRA_4444_32f, zmt::kPixelFormat_BGRA_4444_32f},
        {kTlPixelFormat_ARGB_4444_32f, zmt::kPixelFormat_ARGB_4444_32f},
        {kTlPixelFormat_VUYA_4444_32f, zmt::kPixelFormat_VUYA_4444_32f},
        {kTlPixelFormat_VUYA_4444_32f_709, zmt::kPixelFormat_VUYA_4444_32f_709},
    };
    // Each row is tried in both directions, so two codes that fell together on one format would
    // fail on the way back.
    for (const auto& c : cases)
    {
        EXPECT_EQ(MF::SDKToBEPixelFormat(c.mCode), c.mFormat) << c.mCode;
        EXPECT_EQ(MF::BEToSDKPixelFormat(c.mFormat), c.mCode) << c.mCode;
    }
}

TEST(SDKPixelFormat, WhatNamesNoFormatIsInvalid)
{
    EXPECT_EQ(MF::SDKToBEPixelFormat(kTlPixelFormat_Invalid), zmt::kPixelFormat_Invalid);
    // 12345 is cast straight to the code type, so the lookup must answer Invalid for a value it
    // does not know rather than pass it through.
    EXPECT_EQ(MF::SDKToBEPixelFormat(TlPixelFormat(12345)), zmt::kPixelFormat_Invalid);
    EXPECT_EQ(MF::BEToSDKPixelFormat(zmt::kPixelFormat_Invalid), kTlPixelFormat_Invalid);
    // A known code with other traits is not that format.
    EXPECT_EQ(MF::BEToSDKPixelFormat(zmt::PixelFormat(4, zmt::kPixelTraits_Packed32f)), kTlPixelFormat_Invalid);
}

TEST(EffectAvailability, AWithdrawnEffectIsDisabledUntilGivenBack)
{
    const ImmutableString invert("FX.Sample Invert");
    const ImmutableString gain("FX.Sample Gain");
    EXPECT_TRUE(ML::IsEffectEnabled(invert));

    ML::SetEffectEnabled(invert, false);
    EXPECT_FALSE(ML::IsEffectEnabled(invert));
    EXPECT_TRUE(ML::IsEffectEnabled(gain));
    // Match names are compared whole: the factory's leniency about "FX." is not the application's.
    EXPECT_TRUE(ML::IsEffectEnabled(ImmutableString("Sample Invert")));

    // Availability is kept beyond this test, so the effect must be given back or later tests would
    // find it withdrawn. Gain was never withdrawn, so its call covers enabling what is already
    // enabled.
    ML::SetEffectEnabled(invert, true);
    ML::SetEffectEnabled(gain, true);
    EXPECT_TRUE(ML::IsEffectEnabled(invert));
}

TEST(LegacySuites, PluginsReachMemoryThroughTheRecord)
{
    const piSuites* suites = ML::GetPluginSuitePtr();
    ASSERT_NE(suites, nullptr);
    EXPECT_EQ(ML::GetPluginSuitePtr(), suites);
    EXPECT_NE(ML::GetBottleneckSuitePtr(), nullptr);

    // A plug-in reads the packed record's fields with memcpy.
    uint32_t version = 0;
    TlMemoryFuncs* memory = nullptr;
    // Members of a packed record can sit at unaligned addresses, so each is copied out from its
    // offset rather than read through a pointer to its type.
    std::memcpy(&version, reinterpret_cast<const char*>(suites) + offsetof(piSuites, version), sizeof(version));
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer, copied as one
    std::memcpy(&memory, reinterpret_cast<const char*>(suites) + offsetof(piSuites, memoryFuncs), sizeof(memory));
    EXPECT_EQ(version, kPiSuitesVersion);
    ASSERT_NE(memory, nullptr);

    // Other code may hold handles already, so the test compares with this count and not with zero.
    const size_t live = ML::Memory::GetLiveHandleCount();
    TlHandle handle = memory->newHandleClear(16);
    ASSERT_NE(handle, nullptr);
    memory->lockHandle(handle);
    EXPECT_EQ(ML::Memory::GetHandleLockCount(handle), 1);
    EXPECT_EQ(memory->getHandleSize(handle), 16);
    memory->unlockHandle(handle);
    memory->disposeHandle(handle);
    EXPECT_EQ(ML::Memory::GetLiveHandleCount(), live);
}

// The table's entries can be called before a host installs its own: those tried here answer -1,
// even for null arguments, so a plug-in gets an error and not a jump through null.
TEST(LegacySuites, FileFunctionsFailUntilTheHostInstallsItsOwn)
{
    const piSuites* suites = ML::GetPluginSuitePtr();
    TlFileFuncs* files = nullptr;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer, copied as one
    std::memcpy(&files, reinterpret_cast<const char*>(suites) + offsetof(piSuites, fileFuncs), sizeof(files));
    ASSERT_NE(files, nullptr);
    TDB_TimeRecord timebase{};
    TlRect bounds{};
    EXPECT_EQ(files->getFileTimebase(nullptr, 0, &timebase), -1);
    EXPECT_EQ(files->getFileVideo(nullptr, 0, nullptr, &bounds), -1);
    EXPECT_EQ(files->refused32(), -1);
    EXPECT_EQ(files->getFileVideoBounds(nullptr, &bounds), -1);

    TlVmapFuncs* vmaps = nullptr;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the field is a pointer, copied as one
    std::memcpy(&vmaps, reinterpret_cast<const char*>(suites) + offsetof(piSuites, vmapFuncs), sizeof(vmaps));
    ASSERT_NE(vmaps, nullptr);
    EXPECT_NE(vmaps->vmapGetBounds, nullptr);
    EXPECT_NE(vmaps->vmapCopy, nullptr);
}

TEST(CodePage, TextRoundTripsAndBadBytesAreReplaced)
{
    // The literal is split because a hex escape takes every hex digit after it: unsplit, \xBC
    // would swallow the c of chtig.
    const std::string text = "Fl\xC3\xBC"
                             "chtig \xF0\x9F\x8E\xAC"; // a letter of two bytes and one beyond 16 bits
    // The last character needs the surrogate pair D83C DFAC in UTF-16, so both directions must
    // treat two units as one character.
    const zumcore::utility::WideString wide = MF::CodePageMultiByteToUTF16(text);
    EXPECT_EQ(wide, zumcore::utility::WideString(u"Fl\u00FCchtig \U0001F3AC"));
    EXPECT_EQ(MF::UTF16ToCodePageMultiByte(wide), text);

    // The byte FF never occurs in UTF-8; it becomes U+FFFD while the a before it is kept.
    EXPECT_EQ(MF::CodePageMultiByteToUTF16("a\xFF"), zumcore::utility::WideString(u"a\uFFFD"));
    // A high surrogate with no partner has no UTF-8 form and comes out as the three bytes of
    // U+FFFD.
    EXPECT_EQ(MF::UTF16ToCodePageMultiByte(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_TRUE(MF::CodePageMultiByteToUTF16("").empty());
}

} // namespace
