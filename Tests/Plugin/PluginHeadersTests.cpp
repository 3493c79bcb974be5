#include "API/Inc/Plugin/Plugin.h"

#include "PluginLayoutsC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(PluginHeaders, CAndCppAgreeOnEveryRecordSize)
{
#define PLUGIN_RECORD_CASE(inType) {kPluginRecord_##inType, #inType, sizeof(inType)},
    const struct
    {
        PluginRecordId mRecord;
        const char* mName;
        size_t mCppSize;
    } kCases[] = {PLUGIN_RECORDS(PLUGIN_RECORD_CASE)};
#undef PLUGIN_RECORD_CASE
    static_assert(std::size(kCases) == kPluginRecord_Count);
    for (const auto& c : kCases)
    {
        EXPECT_EQ(PluginRecordSizeC(c.mRecord), c.mCppSize) << c.mName;
    }
}

// The host keeps a world's frame binding inside the record, so a byte copy of a world reaches the same frame; a
// layer parameter's own fields sit apart from it.
TEST(PluginHeaders, WorldFrameBindingSurvivesACopyAndAvoidsTheParameterFields)
{
    KX_LayerDef world{};
    int frame = 0;
    world.frame_binding = &frame;

    KX_LayerDef copy;
    std::memcpy(&copy, &world, sizeof copy);
    EXPECT_EQ(copy.frame_binding, &frame);

    std::memset(&copy, 0xFF, 16);
    std::memset(reinterpret_cast<unsigned char*>(&copy) + 116, 0xFF, 4);
    EXPECT_EQ(copy.frame_binding, &frame);
    EXPECT_EQ(copy.gpu_frame, nullptr);
}

// The stamped constants read as the bytes plug-ins look for.
TEST(PluginHeaders, InDataStampsReadAsTheirBytes)
{
    KX_InData inData{};
    inData.version = KX_IN_DATA_VERSION;
    inData.app_code = KX_IN_DATA_APP_CODE;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&inData);
    EXPECT_EQ(0, std::memcmp(bytes + 204, "tzvQ", 4));
    uint16_t halves[2];
    std::memcpy(halves, bytes + 196, sizeof halves);
    EXPECT_EQ(halves[0], 13);
    EXPECT_EQ(halves[1], 4);
}

} // namespace
