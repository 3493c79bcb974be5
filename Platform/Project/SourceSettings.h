#pragma once
// Source settings: a block of bytes whose layout a media's importer and a source-settings effect agree on. The
// project model passes the block between them and never reads it. An importer that takes such commands answers
// this interface on its media information (IMediaInfo). The media keeps the block that holds for its video, its
// video-source preferences, and changes it through an action.

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"
#include "Platform/Project/Action.h"

#include <cstdint>

namespace BE {

struct IMediaSourceSettings : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x2b7e61d4, 0x95c3, 0x4f0a, 0x8e, 0x12, 0x6d,
                                                 0x4a,       0x03,   0xb9,   0x71, 0xc5};

    /// Runs the command in ioData and leaves the importer's answer there, which may be shorter or longer than
    /// the command; negative when the importer refuses it. [the caller's thread]
    virtual int32_t PerformSourceSettingsCommand(MF::BinaryData& ioData) = 0;
};

/// The video-source preferences of a media: what it was made with (MediaFactory::CreateFileMedia's settings),
/// until an action stores others. Media of this model answers it, and IExecutor to run that action: media
/// belongs to no one project, so its edits cannot become undo steps of one.
struct IMediaSourcePrefs : zumcore::classref::Unknown
{
    static constexpr zumcore::utility::Guid kIID{0x6c0f2a93, 0xd81e, 0x4b57, 0x9a, 0x3d, 0x15,
                                                 0x8e,       0xc4,   0x62,   0x07, 0xfb};

    /// A copy of the preferences; empty when it has none. [any thread]
    virtual MF::BinaryData GetVideoSourcePrefsData() const = 0;
    /// An action that stores a copy of inData as the preferences, and whose undo puts back those it replaced.
    /// Nothing changes until it runs. [any thread]
    virtual zumcore::classref::InterfaceRef<IAction>
    CreateSetVideoSourcePrefsDataAction(const MF::BinaryData& inData) = 0;
};

} // namespace BE
