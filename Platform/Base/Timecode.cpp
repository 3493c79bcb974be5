/*
 * Formats a time as colon-separated, non-drop-frame timecode. The time becomes a whole number of
 * frames, which is split into hours, minutes, seconds and frames; the flags choose the first field
 * shown, and AppendField adds the fields from there on.
 */
#include "Platform/Base/Timecode.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

namespace zummediatypes {

namespace {

void AppendField(std::string& ioText, uint64_t inValue)
{
    // A lone "-" counts as the start of the text, so no colon follows the sign.
    if (!ioText.empty() && ioText.back() != '-')
        ioText += ':';
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof(digits), inValue);
    // Pads to at least two digits and never cuts: 5 becomes "05", 120 stays "120".
    if (end - digits < 2)
        ioText += '0';
    ioText.append(digits, end);
}

} // namespace

zumcore::utility::WideString TimeToTimecode(TickTime inTime, FrameRate inFrameRate, TimeDisplay /*inDisplay*/,
                                            uint32_t inFlags)
{
    const int64_t ticksPerFrame = inFrameRate.GetTicksPerFrame();
    if (ticksPerFrame <= 0)
        return zumcore::utility::WidenAscii("00:00:00:00");

    const int64_t ticks = inTime.GetTicks();
    // Non-drop-frame counting labels frames at the nominal whole rate: 29.97 frames a second count to 30.
    const uint64_t framesPerSecond =
        std::max<uint64_t>(1, uint64_t((kTicksPerSecond + ticksPerFrame / 2) / ticksPerFrame));
    // Negating as unsigned stays defined for the smallest int64_t, whose magnitude does not fit a
    // signed value.
    const uint64_t magnitude = ticks < 0 ? uint64_t(0) - uint64_t(ticks) : uint64_t(ticks);
    const uint64_t frames = magnitude / uint64_t(ticksPerFrame);

    // At 30 frames a second, 109835 frames give 1 hour (108000), 1 minute (1800), 1 second (30)
    // and 5 frames.
    const uint64_t fields[] = {frames / (framesPerSecond * 3600), frames / (framesPerSecond * 60) % 60,
                               frames / framesPerSecond % 60, frames % framesPerSecond};
    constexpr size_t kHours = 0;
    constexpr size_t kSeconds = 2;

    size_t first = kHours;
    if (!(inFlags & kTimecodeFlag_ShowHours))
    {
        if (fields[kHours] == 0)
            first = kHours + 1;
        // Seconds and frames always stay, so that the text still reads as a timecode.
        if (inFlags & kTimecodeFlag_DropLeading)
            while (first < kSeconds && fields[first] == 0)
                ++first;
    }

    std::string text = ticks < 0 ? "-" : "";
    for (size_t field = first; field < std::size(fields); ++field)
        AppendField(text, fields[field]);
    return zumcore::utility::WidenAscii(text);
}

} // namespace zummediatypes
