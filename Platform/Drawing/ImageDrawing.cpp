/*
 * Keeps a cairo image and a context on it, and publishes the supplier, surface and drawing through
 * which suite calls reach that context. Construction makes the image, then the context, then the
 * objects, and publishes them last; teardown ends the references before it gives up the cairo
 * handles. Suite calls and Fill share the one context. GetPixels and WritePNG flush the image
 * before its pixels are read.
 */
#include "Platform/Drawing/ImageDrawing.h"

#include "Platform/Base/Errors.h"
#include "Platform/Drawing/DrawingObjects.h"
#include "Platform/System/Files.h"

#include <cmath>
#include <new>

namespace zumui::plotkin {

namespace {

// The limit is inclusive. At 4 bytes a pixel the largest image takes 16384 * 16384 * 4 =
// 1073741824 bytes, which still fits in an int32_t.
constexpr int32_t kMaxSide = 16384;

cairo_status_t AppendToString(void* inClosure, const unsigned char* inData, unsigned int inLength)
{
    try
    {
        static_cast<std::string*>(inClosure)->append(reinterpret_cast<const char*>(inData), inLength);
        return CAIRO_STATUS_SUCCESS;
    }
    catch (...)
    {
        // Cairo is C code, so the exception must not pass through it; this status makes the PNG
        // write fail and WritePNG return false.
        return CAIRO_STATUS_NO_MEMORY;
    }
}

cairo_surface_t* NewImage(int32_t inWidth, int32_t inHeight)
{
    ZUM_CONTRACT(inWidth > 0 && inWidth <= kMaxSide && inHeight > 0 && inHeight <= kMaxSide);
    // A new image surface is cleared to transparent black.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, inWidth, inHeight);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(image);
        throw std::bad_alloc();
    }
    return image;
}

cairo_t* NewContext(cairo_surface_t* inImage)
{
    cairo_t* context = cairo_create(inImage);
    // cairo_create reports failure through the context's status, not by a null pointer. The image
    // is destroyed here too, because ~Impl does not run when a member initialiser throws.
    if (cairo_status(context) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(context);
        cairo_surface_destroy(inImage);
        throw std::bad_alloc();
    }
    return context;
}

} // namespace

struct ImageDrawing::Impl
{
    Impl(int32_t inWidth, int32_t inHeight)
        : mImage(NewImage(inWidth, inHeight)), mContext(NewContext(mImage)), mSurface(mContext),
          mDrawing(&mSupplier, &mSurface)
    {
        // A throwing constructor skips ~Impl, so Release is called by hand. It may then forget
        // objects that were never published.
        try
        {
            Publish(&mSupplier);
            Publish(&mSurface);
            Publish(&mDrawing);
        }
        catch (...)
        {
            Release();
            throw;
        }
    }

    ~Impl() { Release(); }

    void Release() noexcept
    {
        // References end first, so no new lookup can find a surface whose context is gone.
        Forget(&mDrawing);
        Forget(&mSurface);
        Forget(&mSupplier);
        cairo_destroy(mContext);
        cairo_surface_destroy(mImage);
    }

    // Members are initialised in this order, and each initialiser relies on the ones above it.
    cairo_surface_t* const mImage;
    cairo_t* const mContext;
    Supplier mSupplier;
    Surface mSurface;
    Drawing mDrawing;
};

ImageDrawing::ImageDrawing(int32_t inWidth, int32_t inHeight) : mImpl(std::make_unique<Impl>(inWidth, inHeight)) {}

ImageDrawing::~ImageDrawing() = default;

PK_DrawingRef ImageDrawing::GetDrawingRef() const
{
    return reinterpret_cast<PK_DrawingRef>(mImpl->mDrawing.GetRef());
}

int32_t ImageDrawing::GetWidth() const
{
    return cairo_image_surface_get_width(mImpl->mImage);
}

int32_t ImageDrawing::GetHeight() const
{
    return cairo_image_surface_get_height(mImpl->mImage);
}

int32_t ImageDrawing::GetRowBytes() const
{
    return cairo_image_surface_get_stride(mImpl->mImage);
}

const uint8_t* ImageDrawing::GetPixels() const
{
    cairo_surface_flush(mImpl->mImage);
    return cairo_image_surface_get_data(mImpl->mImage);
}

void ImageDrawing::Fill(const PK_ColorRGBA& inColor)
{
    ZUM_CONTRACT(std::isfinite(inColor.red) && std::isfinite(inColor.green) && std::isfinite(inColor.blue) &&
                 std::isfinite(inColor.alpha));
    cairo_t* context = mImpl->mContext;
    // Inside its own save, so that the drawing state and its stack are as they were.
    cairo_save(context);
    cairo_identity_matrix(context);
    cairo_reset_clip(context);
    // SOURCE replaces pixels instead of blending: alpha 0.5 over an opaque image leaves it half
    // transparent.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(context, inColor.red, inColor.green, inColor.blue, inColor.alpha);
    cairo_paint(context);
    cairo_restore(context);
}

bool ImageDrawing::WritePNG(const std::string& inPath) const
{
    cairo_surface_flush(mImpl->mImage);
    // The PNG is encoded in memory first, so a failed encoding never touches the file.
    std::string bytes;
    if (cairo_surface_write_to_png_stream(mImpl->mImage, AppendToString, &bytes) != CAIRO_STATUS_SUCCESS)
        return false;
    return zumcore::system::ReplaceFileContents(inPath, bytes, nullptr);
}

} // namespace zumui::plotkin
