#pragma once
// Small video files made in the test through the platform's writer, whose pixels say which frame they belong to
// and where they lie: blue is the frame index, green the row counted from the top, red the column. For codecs with
// losses, a clip can instead be flat grey, brighter with each frame.

#include "Platform/Base/BinaryData.h"
#include "Platform/Frames/VideoFrameLibrary.h"
#include "Platform/Importer/Importer.h"
#include "Platform/Importer/VideoFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testclips {

/// A folder that is removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-media-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

struct ClipSpec
{
    int32_t mWidth = 32;
    int32_t mHeight = 16;
    int32_t mFrames = 40;
    zummediatypes::FrameRate mFrameDuration{zummediatypes::kTicksPerSecond / 25};
    ML::VideoFileCodec mCodec = ML::VideoFileCodec::kLosslessRGB;
    int32_t mKeyFrameInterval = 12;
    bool mFlatGrey = false;
};

/// Grey steps between frames of a flat grey clip: far apart enough for a lossy codec's errors.
inline constexpr int32_t kGreyStep = 6;
inline constexpr int32_t kGreyTolerance = 2;

/// The pixel of frame inIndex at picture row inRow from the top and column inColumn, as BGRA bytes.
inline uint32_t ExpectedPixel(int32_t inIndex, int32_t inRow, int32_t inColumn)
{
    return uint32_t(inIndex & 0xFF) | uint32_t(inRow & 0xFF) << 8 | uint32_t(inColumn & 0xFF) << 16 | 0xFF000000u;
}

/// Reads the BGRA pixel at picture row inRow from the top of an 8-bit BGRA frame.
inline uint32_t PixelAt(const VF::FrameRef& inFrame, int32_t inRow, int32_t inColumn)
{
    zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(inFrame);
    const int32_t height = inFrame->GetBounds().Height();
    const uint8_t* pixel = memory->GetPixels() + static_cast<ptrdiff_t>(height - 1 - inRow) * rows->GetRowBytes() +
                           static_cast<ptrdiff_t>(inColumn) * 4;
    return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[3]) << 24;
}

/// The frame index a decoded frame shows, or -1 when any of its pixels is not that of one frame.
inline int32_t FrameIndexOf(const VF::FrameRef& inFrame)
{
    if (!inFrame)
        return -1;
    const int32_t index = static_cast<int32_t>(PixelAt(inFrame, 0, 0) & 0xFF);
    const MF::FrameRect bounds = inFrame->GetBounds();
    for (int32_t row = 0; row < bounds.Height(); ++row)
        for (int32_t column = 0; column < bounds.Width(); ++column)
            if (PixelAt(inFrame, row, column) != ExpectedPixel(index, row, column))
                return -1;
    return index;
}

/// The frame index a frame of a flat grey clip shows, or -1 when it is not flat grey of one frame.
inline int32_t GreyFrameIndexOf(const VF::FrameRef& inFrame)
{
    if (!inFrame)
        return -1;
    const MF::FrameRect bounds = inFrame->GetBounds();
    const int32_t centre = static_cast<int32_t>(PixelAt(inFrame, bounds.Height() / 2, bounds.Width() / 2) & 0xFF);
    const int32_t index = (centre + kGreyStep / 2) / kGreyStep;
    for (int32_t row = 0; row < bounds.Height(); ++row)
        for (int32_t column = 0; column < bounds.Width(); ++column)
        {
            const uint32_t pixel = PixelAt(inFrame, row, column);
            for (int32_t channel = 0; channel < 3; ++channel)
                if (std::abs(int32_t(pixel >> (8 * channel) & 0xFF) - index * kGreyStep) > kGreyTolerance)
                    return -1;
        }
    return index;
}

/// Writes a clip of inSpec to inPath.
inline void WriteClip(const std::filesystem::path& inPath, const ClipSpec& inSpec)
{
    ML::ImporterHost::Initialize();
    ML::VideoFileWriter writer;
    ML::VideoFileSettings settings;
    settings.mWidth = inSpec.mWidth;
    settings.mHeight = inSpec.mHeight;
    settings.mFrameDuration = inSpec.mFrameDuration;
    settings.mCodec = inSpec.mCodec;
    settings.mKeyFrameInterval = inSpec.mKeyFrameInterval;
    ASSERT_EQ(writer.Open(inPath, settings), 0);
    for (int32_t index = 0; index < inSpec.mFrames; ++index)
    {
        VF::FrameRef frame;
        ASSERT_EQ(VF::CreateVideoFrame(frame, zummediatypes::kPixelFormat_BGRA_4444_8u, inSpec.mWidth, inSpec.mHeight,
                                       {1, 1}, true, true),
                  0);
        zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(frame);
        zumcore::classref::InterfaceRef<VF::IVideoFrame2DPixelMemoryAccess> rows(frame);
        for (int32_t row = 0; row < inSpec.mHeight; ++row)
        {
            auto* line = reinterpret_cast<uint32_t*>(
                memory->GetPixels() + static_cast<ptrdiff_t>(inSpec.mHeight - 1 - row) * rows->GetRowBytes());
            const uint32_t grey = uint32_t(index * kGreyStep);
            for (int32_t column = 0; column < inSpec.mWidth; ++column)
                line[column] =
                    inSpec.mFlatGrey ? grey | grey << 8 | grey << 16 | 0xFF000000u : ExpectedPixel(index, row, column);
        }
        ASSERT_EQ(writer.WriteFrame(frame), 0);
    }
    ASSERT_EQ(writer.Finish(), 0);
}

} // namespace testclips

namespace testclips {

/// The project model's media of a file, opened through the importer; empty when it cannot be opened.
inline BE::Ref<BE::IMedia> OpenMedia(const std::filesystem::path& inPath)
{
    zumcore::classref::InterfaceRef<ML::IMediaInfoFactory> factory(ML::ImporterFactory::Create());
    const std::u8string text = inPath.u8string();
    int32_t streams = 0;
    BE::Ref<BE::IMediaInfo> info;
    const MF::BinaryData settings;
    if (factory->GetMediaInfo(zumcore::utility::WideString(text.begin(), text.end()),
                              zummediatypes::FrameRate(8475667200), zummediatypes::FrameRate(7938000), {0, 0, 640, 480},
                              {1, 1}, false, streams, info, settings, {}, true, false) < 0)
        return {};
    BE::Ref<BE::IMedia> media;
    BE::MediaFactory::CreateFileMedia(info, settings, {}, zummediatypes::FrameRate(8475667200), false, true, -1, 0,
                                      media);
    return media;
}

/// Each frame of the file as the importer decodes it, in 8-bit BGRA at 25 frames a second; empty when the file
/// cannot be opened.
inline std::vector<VF::FrameRef> DecodeAll(const std::filesystem::path& inPath)
{
    std::vector<VF::FrameRef> frames;
    const BE::Ref<BE::IMedia> media = testclips::OpenMedia(inPath);
    if (!media)
        return frames;
    zumcore::classref::InterfaceRef<BE::IMediaStream> stream(media->GetMediaStream(MF::kMediaType_Video));
    zumcore::classref::InterfaceRef<ML::IVideoFrameSource> source(stream->GetSource());
    const zummediatypes::FrameRate rate(zummediatypes::kTicksPerSecond / 25);
    for (int64_t index = 0; index < source->GetFrameCount(); ++index)
    {
        VF::FrameRef frame;
        EXPECT_EQ(
            source->GetFrame(zummediatypes::TickTime(index, rate), zummediatypes::kPixelFormat_BGRA_4444_8u, frame), 0);
        frames.push_back(frame);
    }
    return frames;
}

} // namespace testclips
