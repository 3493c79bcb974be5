/*
 * Allocates, frees and edits 8-bit layer pixels, and converts pictures between those layers and
 * video frames through the image renderer. Both copy directions follow the same path: reject
 * missing input, choose a whole-frame or one-field view, cut the size to what both sides have,
 * then convert. Going into a layer, the field choice comes from the render state and an interlaced
 * whole frame is deinterlaced afterwards; going out, the caller's field number decides. Apart from
 * contract breaches, failures come back as error codes, and nothing is kept between calls.
 */
#include "Src/FXSupport/Pixels/FXBitmapServices.h"

#include "API/Inc/Plugin/EffectProtocol.h"
#include "Platform/Base/Errors.h"
#include "Platform/Frames/FrameRows.h"
#include "Platform/Frames/TopDownView.h"
#include "Platform/Memory/Memory.h"
#include "Platform/PluginSupport/SDKPixelFormat.h"
#include "Src/Effect/FXRenderState.h"
#include "Src/FXSupport/Pixels/PixelKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace ML {

namespace {

constexpr int32_t kBytesPerPixel = 4;
// The bytes an allocation zeroes before anything else: the two layer-parameter words and the flags.
constexpr size_t kClearedHeadBytes = offsetof(KX_LayerDef, world_flags) + sizeof(uint32_t);
// A layer the host allocated marks its default-value field so.
constexpr int32_t kAllocatedDefaultValue = -1;
// The conversion quality of the copies, the image renderer's best.
constexpr int32_t kCopyQuality = zummediatypes::kRenderQuality_High;

// Keeps the low 16 bits and reads them as signed: values up to 32767 pass unchanged, while 32768
// becomes -32768.
int32_t As16Bit(int32_t inValue)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(inValue) & 0xFFFFu));
}

// The row is widened before the multiplication, so the offset of a large layer is not limited to
// 32 bits.
uint8_t* LayerRow(const KX_LayerDef& inLayer, int32_t inRow)
{
    return reinterpret_cast<uint8_t*>(inLayer.data) + static_cast<ptrdiff_t>(inRow) * inLayer.rowbytes;
}

uint8_t* ViewRow(const VF::TopDownView& inView, int32_t inRow)
{
    return inView.pixels + static_cast<ptrdiff_t>(inRow) * inView.rowBytes;
}

// Any other field type, unknown ones included, counts as not interlaced, and the copies then take
// no second field and do no deinterlacing.
bool IsInterlaced(zummediatypes::FieldType inFieldType)
{
    return inFieldType == zummediatypes::kFieldType_UpperFirst || inFieldType == zummediatypes::kFieldType_LowerFirst;
}

zummediatypes::PixelFormat FormatOf(const VF::FrameRef& inFrame)
{
    const zumcore::classref::InterfaceRef<VF::IVideoFrameMemoryAccess> memory(inFrame);
    // The format reported by the memory access interface comes first; the frame's own answer
    // serves only when it lacks that interface.
    return memory ? memory->GetPixelFormat() : inFrame->GetPixelFormat();
}

// The layer's rows of one field, top row first: the upper field is its even rows counted from the top.
struct LayerRows
{
    int32_t first = 0;
    int32_t step = 1;
    int32_t count = 0;
};

// An odd height gives the upper field the extra row: of 5 rows, upper has 0, 2 and 4, lower has 1
// and 3. A layer one row high has no lower rows, so a copy of that field fails.
LayerRows LayerRowsOfField(VF::Field inField, int32_t inHeight)
{
    if (inField == VF::Field::Upper)
        return {0, 2, (inHeight + 1) / 2};
    return {1, 2, inHeight / 2};
}

// Which field of the layer the deinterlacer keeps: counted from the top row, 0 the upper field.
int32_t FieldToKeep(zummediatypes::FieldType inFrameFieldType, int32_t inFieldMode)
{
    constexpr int32_t kKeepUpper = 0;
    constexpr int32_t kKeepLower = 1;
    constexpr int32_t kFieldModeSwapped = 1;
    // Only mode 1 swaps. Every other mode keeps the field the frame shows first, so a lower-first
    // frame gives 1, or 0 when swapped.
    const bool swapped = inFieldMode == kFieldModeSwapped;
    if (inFrameFieldType == zummediatypes::kFieldType_LowerFirst)
        return swapped ? kKeepUpper : kKeepLower;
    return swapped ? kKeepLower : kKeepUpper;
}

} // namespace

// The three services below name their record inLayer: the contract reports carry that text.
int32_t AllocFX40LayerPixels(KX_LayerDef* inLayer, uint32_t inWidth, int32_t inHeight)
{
    ZUM_CONTRACT(inLayer);
    ZUM_CONTRACT(inWidth > 0 && inHeight > 0);
    std::memset(inLayer, 0, kClearedHeadBytes);
    // Null before the size test, so that every failed return leaves a record FreeFX40LayerPixels
    // will ignore. Pixels the record already held are not released here; the caller must do that
    // first.
    inLayer->data = nullptr;
    // Computed in 64 bits because 65536 x 16384 x 4 is exactly 2^32, which 32 bits would turn into
    // 0. The width limit in the next test also covers products too large even for 64 bits.
    const uint64_t bytes = uint64_t{inWidth} * static_cast<uint64_t>(inHeight) * kBytesPerPixel;
    // A size that does not fit the memory functions' 32 bits would give a smaller block than the layer needs;
    // so would a row too long for the record's stride.
    if (bytes > std::numeric_limits<uint32_t>::max() || inWidth > std::numeric_limits<int32_t>::max() / kBytesPerPixel)
        return KX_Err_OUT_OF_MEMORY;
    inLayer->data = reinterpret_cast<KX_Pixel*>(TlNewPtrClear(static_cast<uint32_t>(bytes)));
    if (!inLayer->data)
        return KX_Err_OUT_OF_MEMORY;
    const auto width = static_cast<int32_t>(inWidth);
    inLayer->rowbytes = width * kBytesPerPixel;
    inLayer->width = width;
    inLayer->height = inHeight;
    // Only the extent goes through 16 bits; width and height above keep the full values.
    inLayer->extent = KX_Rect{0, 0, As16Bit(width), As16Bit(inHeight)};
    inLayer->pixel_format = static_cast<int32_t>(MF::BEToSDKPixelFormat(zummediatypes::kPixelFormat_ARGB_4444_8u));
    inLayer->default_value = kAllocatedDefaultValue;
    return KX_Err_NONE;
}

void FreeFX40LayerPixels(KX_LayerDef* inLayer)
{
    ZUM_CONTRACT(inLayer);
    if (!inLayer->data)
        return;
    TlDisposePtr(reinterpret_cast<TlPtr>(inLayer->data));
    // Clearing the record also nulls the pixel pointer, so freeing the same record twice is
    // harmless.
    std::memset(inLayer, 0, sizeof(KX_LayerDef));
}

int32_t ReplaceFX40LayerAlpha(KX_LayerDef* inLayer, uint8_t inAlpha)
{
    ZUM_CONTRACT(inLayer);
    if (!inLayer->data)
        return KX_Err_GENERIC;
    // A negative width becomes 0 before the unsigned conversion, which would otherwise make it
    // enormous. A layer with pixels but no rows or columns still returns success.
    const size_t width = static_cast<size_t>(std::max(inLayer->width, 0));
    for (int32_t y = 0; y < inLayer->height; ++y)
        ReplaceAlphaRow(LayerRow(*inLayer, y), width, inAlpha);
    return KX_Err_NONE;
}

int32_t ConvertFrameRows(zummediatypes::PixelFormat inFrameFormat, const void* inSource, int32_t inSourceRowBytes,
                         void* outDestination, int32_t inDestinationRowBytes, int32_t inWidth, int32_t inHeight)
{
    return IR_Convert(inSource, inSourceRowBytes, IR_ZUMPixelFormatToIRPixelFormat(inFrameFormat), outDestination,
                      inDestinationRowBytes, kFX40LayerIRFormat, inWidth, inHeight, kCopyQuality);
}

int32_t CopyVideoFrameToFX40Layer(const VF::FrameRef& inFrame, KX_LayerDef* ioLayer, const FXRenderState& inRenderState)
{
    const zummediatypes::FieldType renderFieldType = inRenderState.GetFieldType();
    if (renderFieldType == zummediatypes::kFieldType_Invalid || renderFieldType == zummediatypes::kFieldType_Unknown ||
        !ioLayer || !ioLayer->data || !inFrame)
        return KX_Err_OUT_OF_MEMORY;

    const zummediatypes::FieldType frameFieldType = inFrame->GetFieldType();
    const bool interlaced = IsInterlaced(frameFieldType);
    const int32_t fieldMode = inRenderState.GetFieldMode();
    constexpr int32_t kFieldModeFields = 0;
    constexpr int32_t kFieldModeWholeFrames = 2;

    VF::TopDownView view;
    if (inRenderState.IsSingleFieldRender())
    {
        // Fields swapped reads the second field; otherwise the first, from its own rows.
        const bool second = interlaced && fieldMode != kFieldModeFields && fieldMode != kFieldModeWholeFrames;
        view = VF::ViewTopDown(inFrame, true, frameFieldType, second ? 1 : 0);
    }
    else
    {
        view = VF::ViewTopDown(inFrame, false, frameFieldType, 0);
    }
    if (!view.pixels)
        return KX_Err_OUT_OF_MEMORY;

    // The rows and columns both have, bottom rows aligned.
    const int32_t rows = std::min(view.height, ioLayer->height);
    // Columns are matched from the left edge, while rows are matched from the bottom.
    const int32_t width = std::min(view.width, ioLayer->width);
    if (rows < 1 || width < 1)
        return KX_Err_OUT_OF_MEMORY;
    // The start rows skip the surplus at the top of the taller side. With 480 view rows and 486
    // layer rows, the view starts at row 0 and the layer at row 6, leaving the layer's rows 0 to 5
    // as they were.
    if (ConvertFrameRows(FormatOf(inFrame), ViewRow(view, view.height - rows), view.rowBytes,
                         LayerRow(*ioLayer, ioLayer->height - rows), ioLayer->rowbytes, width, rows) != kIRResult_Ok)
        return KX_Err_OUT_OF_MEMORY;

    // This must follow the conversion: it works in place on the layer, which by now holds the rows
    // of both fields. A single-field render has only one field, so there is nothing to fill in.
    if (!inRenderState.IsSingleFieldRender() && interlaced)
        IR_Deinterlace(ioLayer->data, ioLayer->rowbytes, kFX40LayerIRFormat, width, ioLayer->height,
                       FieldToKeep(frameFieldType, fieldMode), inRenderState.GetQuality());
    return KX_Err_NONE;
}

int32_t CopyFX40LayerToVideoFrame(const KX_LayerDef* inLayer, const VF::FrameRef& ioFrame, int32_t inField)
{
    if (!inLayer || !inLayer->data || !ioFrame)
        return KX_Err_OUT_OF_MEMORY;
    const zummediatypes::FieldType frameFieldType = ioFrame->GetFieldType();
    const bool oneField = inField != kFXLayerField_Frame && IsInterlaced(frameFieldType);

    LayerRows layerRows{0, 1, inLayer->height};
    VF::TopDownView view;
    if (oneField)
    {
        // Any number other than first or whole frame is taken as the second field.
        const int32_t fieldIndex = inField == kFXLayerField_First ? 0 : 1;
        // First and second are an order in time; the frame's field type turns them into upper or
        // lower rows. The layer rows and the frame view must use the same index, or the fields
        // would change places.
        layerRows = LayerRowsOfField(VF::FieldOfIndex(frameFieldType, fieldIndex), inLayer->height);
        view = VF::ViewTopDown(ioFrame, true, frameFieldType, fieldIndex);
    }
    else
    {
        view = VF::ViewTopDown(ioFrame, false, frameFieldType, 0);
    }
    if (!view.pixels)
        return KX_Err_OUT_OF_MEMORY;

    const int32_t rows = std::min(view.height, layerRows.count);
    const int32_t width = std::min(view.width, inLayer->width);
    if (rows < 1 || width < 1)
        return KX_Err_OUT_OF_MEMORY;
    // Bottom alignment counted in field rows: a 486-row layer has 243 upper rows, so for a 240-row
    // view the copy skips 3 of them and starts at layer row 6.
    const uint8_t* source = LayerRow(*inLayer, layerRows.first + layerRows.step * (layerRows.count - rows));
    // For one field the source stride is two layer rows, so the converter steps over the other
    // field's rows.
    const int32_t result =
        IR_Convert(source, layerRows.step * inLayer->rowbytes, kFX40LayerIRFormat, ViewRow(view, view.height - rows),
                   view.rowBytes, IR_ZUMPixelFormatToIRPixelFormat(FormatOf(ioFrame)), width, rows, kCopyQuality);
    return result == kIRResult_Ok ? KX_Err_NONE : KX_Err_OUT_OF_MEMORY;
}

} // namespace ML
