#include "API/Inc/Plugin/Plugin.h"

#include "PluginLayoutsC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PluginHeaders, CAndCppAgreeOnRecordSizes)
{
    const struct
    {
        PluginRecordId mRecord;
        size_t mCppSize;
    } kCases[] = {
        {kPluginRecord_LayerDef, sizeof(KX_LayerDef)},
    };
    static_assert(std::size(kCases) == kPluginRecord_Count);
    for (const auto& c : kCases)
    {
        EXPECT_EQ(PluginRecordSizeC(c.mRecord), c.mCppSize) << "record " << c.mRecord;
    }
}

// The host keeps a world's frame binding inside the record, so a byte copy of a world reaches the same frame; a
// layer parameter's own fields sit apart from it.
TEST(PluginHeaders, WorldFrameBindingSurvivesACopyAndAvoidsTheParameterFields)
{
    KX_LayerDef world{};
    int frame = 0;
    world.frame_binding = &frame;
    world.layer_value = ~0ull;
    world.layer_hint = -1;
    world.default_value = -1;

    KX_LayerDef copy;
    std::memcpy(&copy, &world, sizeof copy);
    EXPECT_EQ(copy.frame_binding, &frame);

    std::memset(&copy, 0, 16);
    std::memset(reinterpret_cast<unsigned char*>(&copy) + 116, 0, 4);
    EXPECT_EQ(copy.frame_binding, &frame);
}

} // namespace
