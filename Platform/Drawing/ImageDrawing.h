#pragma once
// Drawings of the monitor in memory: the drawing suites draw into an image, which the application shows or a
// test reads back. The application registers the suites once at start-up.

#include "API/Inc/Plugin/DrawingSuites.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zumui::plotkin {

/// Registers "PLOTKIN Draw Suite" 1, "PLOTKIN Supplier Suite" 1, "PLOTKIN Surface Suite" 1 and 2 and
/// "PLOTKIN Path Suite" 1 with the suite registry; later calls do nothing. 0 on success. [any thread]
int32_t RegisterDrawingSuites();

/// An image of 8-bit premultiplied ARGB pixels (blue first in memory) with a drawing on it. The drawing
/// reference is valid for the image's life.
class ImageDrawing
{
public:
    /// Transparent black. A size of 0 or one above 16384 on either axis breaks the input contract.
    ImageDrawing(int32_t inWidth, int32_t inHeight);
    ~ImageDrawing();
    ImageDrawing(const ImageDrawing&) = delete;
    ImageDrawing& operator=(const ImageDrawing&) = delete;

    /// What EventNewContext takes.
    PK_DrawingRef GetDrawingRef() const;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    int32_t GetRowBytes() const;
    /// The pixels, after all drawing so far has landed.
    const uint8_t* GetPixels() const;
    /// Fills the whole image, outside any drawing state.
    void Fill(const PK_ColorRGBA& inColor);
    /// Writes the image as PNG; false when the file cannot be written. [any thread]
    bool WritePNG(const std::string& inPath) const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace zumui::plotkin
