// vantrel-host's memory does not grow with the length of a render: the resident size of a render of 20,000 frames
// stays within 5% of that of one of 2,000. Slow, so it runs on its own, in the release build only (see this
// folder's CMakeLists.txt).

#include "Host/HostFixture.h"
#include "Importer/TestClips.h"

#include <sys/resource.h>

namespace {

using hosttests::HostTest;
namespace fs = std::filesystem;

constexpr int32_t kShortRender = 2000;
constexpr int32_t kLongRender = 20000;
constexpr double kAllowedGrowth = 0.05;
constexpr long kBytesPerMaxRSSUnit = 1024;
/// One render thread, the same on every machine: the decoder's picture pool and each render thread's heap settle
/// at a size that grows with the number of threads and is reached later the more threads there are (with four, a
/// busy machine measured 5.1% more after 20,000 frames, all of it in that settling); with one, the render is
/// settled well before frame 2,000, so what the comparison sees is growth per frame.
constexpr const char* kThreads = "1";

class HostMemoryTest : public HostTest
{
protected:
    /// The most the host held resident over a render of the first inFrames frames, in bytes; -1 when it failed.
    long PeakResidentBytes(const fs::path& inInput, int32_t inFrames)
    {
        const fs::path errors = mState / "stderr.txt";
        const pid_t child = hosttests::StartHost({"render", inInput.string(), "-o", (mState / "out.mkv").string(),
                                                  "--frames", std::to_string(inFrames), "--effect", "FX.Sample Invert",
                                                  "--effect", "FX.Sample Gain", "--set", "Gain=0.5@0,2@400",
                                                  "--threads", kThreads, "--state", mState.string()},
                                                 {}, errors);
        if (child < 0)
            return -1;
        int status = 0;
        struct rusage usage = {};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            ADD_FAILURE() << "the render of " << inFrames << " frames failed: " << hosttests::ReadFile(errors);
            return -1;
        }
        return usage.ru_maxrss * kBytesPerMaxRSSUnit;
    }
};

// The frames are large enough that one kept per frame shows at once, and many enough that a few bytes kept per
// frame add up past the allowance.
TEST_F(HostMemoryTest, DISABLED_ALongRenderHoldsNoMoreThanAShortOne)
{
    const fs::path input = mState / "long.mkv";
    testclips::WriteClip(input, {.mWidth = 160, .mHeight = 90, .mFrames = kLongRender});
    const long shortRender = PeakResidentBytes(input, kShortRender);
    const long longRender = PeakResidentBytes(input, kLongRender);
    ASSERT_GT(shortRender, 0);
    ASSERT_GT(longRender, 0);
    EXPECT_LE(double(longRender), double(shortRender) * (1.0 + kAllowedGrowth))
        << "resident after " << kShortRender << " frames: " << shortRender << " bytes, after " << kLongRender << ": "
        << longRender;
}

} // namespace
