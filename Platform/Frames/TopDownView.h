#pragma once
// The top-row-first view of a frame or one of its fields, which Vmaps and worlds present.

#include "Platform/Frames/VideoFrameLibrary.h"

namespace VF {

struct TopDownView
{
    uint8_t* pixels = nullptr; ///< the top row; null for an empty frame or one without pixels
    int32_t rowBytes = 0;      ///< negative: memory rows run up the picture
    int32_t width = 0;
    int32_t height = 0;
};

/// The whole frame, or with inOneField field inFieldIndex (0 first, 1 second) as inFieldType orders them.
/// [any thread]
TopDownView ViewTopDown(const FrameRef& inFrame, bool inOneField, zummediatypes::FieldType inFieldType,
                        int32_t inFieldIndex);

} // namespace VF
