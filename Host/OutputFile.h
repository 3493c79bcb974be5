#pragma once
// Where rendered frames go: a video file, a numbered series of PNG pictures, or nowhere. Nothing appears under
// the output's name until every frame is in; a failed or abandoned output leaves nothing behind, and an existing
// file of that name stays as it was.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Frames/VideoFrame.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace VantrelHost {

class FrameOutput
{
public:
    virtual ~FrameOutput() = default;
    /// Appends the next frame, 8-bit BGRA; false, with one line in outError, on failure. [one thread at a time]
    virtual bool Write(const zumcore::classref::InterfaceRef<MF::IVideoFrame>& inFrame, std::string& outError) = 0;
    /// Puts the output in place. [one thread at a time]
    virtual bool Finish(std::string& outError) = 0;
};

/// The output's kind, from its name.
enum class OutputKind
{
    kNone,
    kDiscard,
    kMP4,
    kMKV,
    kPNGSeries, ///< a name with one "%d" or "%0Nd" for the frame number, ending in ".png"
};

/// The kind a name asks for; kNone when it names no kind the host writes. [any thread]
OutputKind OutputKindOf(const std::filesystem::path& inPath);

/// True when writing the output would replace or truncate inFile: the same file under any name or link, a picture
/// of the series, or the name the output lies under until it is complete. [any thread]
bool OutputWritesOver(OutputKind inKind, const std::filesystem::path& inOutput, const std::filesystem::path& inFile);

/// Opens an output of the kind for frames of the size and duration; empty, with one line in outError, when it
/// cannot be started. [one thread at a time]
std::unique_ptr<FrameOutput> OpenOutput(OutputKind inKind, const std::filesystem::path& inPath, int32_t inWidth,
                                        int32_t inHeight, zummediatypes::FrameRate inFrameDuration,
                                        std::string& outError);

} // namespace VantrelHost
