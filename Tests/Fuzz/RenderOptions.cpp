// The render options a capsule clip keeps in its source settings, read back from their text, and the update of
// those settings from the filter's parameters. Text that is not options may be refused with an exception;
// options that are read must write out as text that reads back the same.

#include "API/Inc/Filter/CapsuleFilter.h"
#include "Platform/Project/VideoFilter.h"
#include "Src/Capsule/CapsuleRenderOptions.h"
#include "Src/Capsule/CapsuleText.h"
#include "Tests/Fuzz/FuzzText.h"

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

using zumcore::classref::InterfaceRef;

void ReadBack(std::u16string_view inText)
{
    duolan::FXRenderOptions options;
    try
    {
        options = ML::Capsule::RenderOptionsFromText(inText);
    }
    catch (const std::exception&)
    {
        return;
    }
    // A factor that JSON cannot hold is written as 1, by design.
    if (!std::isfinite(options.GetStretchFactor()))
        return;
    const zumcore::utility::WideString written = options.AsString();
    const duolan::FXRenderOptions again =
        ML::Capsule::RenderOptionsFromText(std::u16string_view(written.data(), written.size()));
    if (!(again == options))
        std::abort();
}

/// The project hands the filter the clip's settings to bring up to date with its parameters.
void Translate(const std::u16string& inText)
{
    const InterfaceRef<BE::IVideoFilter> filter = ML::CreateFXCapsuleFilter({}, {}, {0, 0, 640, 360});
    const InterfaceRef<BE::IVideoSourcePrefsDataManipulator> manipulator(filter);
    MF::BinaryData prefs = ML::Capsule::TextToBinary(inText);
    try
    {
        static_cast<void>(manipulator->TranslateParamsToPrefs(zummediatypes::TickTime(), {}, &prefs));
    }
    catch (const std::exception&)
    {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize)
{
    const std::u16string text = FuzzSupport::TextOf(inData, inSize);
    ReadBack(text);
    Translate(text);
    return 0;
}
