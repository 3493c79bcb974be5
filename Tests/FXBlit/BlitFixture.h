#pragma once
// The shared pixel worlds under the names the blit tests use, and the tables the callbacks read.

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Src/FXSupport/Pixels/LookupTables.h"
#include "Support/PixelWorlds.h"

namespace BlitTest {

using namespace TestWorlds;
using TestWorld = PixelWorld;

/// The tables the callbacks read, built once for the test program.
class WithTables : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ML::InitFX40Tables(), 0); }
};

} // namespace BlitTest
