#pragma once
// Source settings: a block of bytes whose layout a media's importer and a source-settings effect agree on. The
// project model passes the block between them and never reads it. An importer that takes such commands answers
// this interface on its media information (IMediaInfo).

#include "API/Inc/Support/InterfaceRef.h"
#include "Platform/Base/BinaryData.h"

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

} // namespace BE
