// The transform box and motion path of a turned and scaled Motion layer drawn into a drawing in memory through
// the real drawing suites, read back pixel by pixel: the box's corners must lie where the layer's corners go.
// The picture is written beside the tests as handles.png.

#include "HandleFixture.h"

#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/UI/Theme.h"
#include "Platform/VideoRenderer/ParamIndexes.h"
#include "Src/FXSupport/DrawingSuites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace handletests {
namespace {

constexpr double kRotation = 30.0;
constexpr double kScale = 0.45;
/// The position at 4 s, where the box is drawn: the middle keyframe's value.
const PointValue kPositionNow{0.5, 0.5};

/// Where a layer pixel of the 1920 x 1080 layer lands on the monitor: about the anchor at the layer's centre,
/// scaled, turned (+x towards +y), moved to the position, then halved into the frame rectangle from (100, 40).
PointValue ExpectedScreen(PointValue inLayer)
{
    const double angle = kRotation * 3.14159265358979323846 / 180.0;
    const double x = (inLayer.x - 960.0) * kScale;
    const double y = (inLayer.y - 540.0) * kScale;
    const double sx = x * std::cos(angle) - y * std::sin(angle) + kPositionNow.x * 1920.0;
    const double sy = x * std::sin(angle) + y * std::cos(angle) + kPositionNow.y * 1080.0;
    return {100.0 + sx / 2.0, 40.0 + sy / 2.0};
}

/// The straight colour of a pixel and its coverage.
struct Pixel
{
    double mRed, mGreen, mBlue, mAlpha;
};

Pixel PixelAt(const zumui::plotkin::ImageDrawing& inDrawing, int32_t inX, int32_t inY)
{
    if (inX < 0 || inY < 0 || inX >= inDrawing.GetWidth() || inY >= inDrawing.GetHeight())
        return {0, 0, 0, 0};
    const uint8_t* p =
        inDrawing.GetPixels() + static_cast<ptrdiff_t>(inY) * inDrawing.GetRowBytes() + static_cast<ptrdiff_t>(inX) * 4;
    const double alpha = p[3] / 255.0;
    if (alpha == 0.0)
        return {0, 0, 0, 0};
    return {p[2] / 255.0 / alpha, p[1] / 255.0 / alpha, p[0] / 255.0 / alpha, alpha};
}

bool IsColor(const Pixel& inPixel, const PK_ColorRGBA& inColor, double inTolerance = 0.03)
{
    return std::abs(inPixel.mRed - inColor.red) <= inTolerance &&
           std::abs(inPixel.mGreen - inColor.green) <= inTolerance &&
           std::abs(inPixel.mBlue - inColor.blue) <= inTolerance;
}

/// The most covered pixel of colour inColor within a pixel of the point; its coverage, 0 for none.
double CoverageNear(const zumui::plotkin::ImageDrawing& inDrawing, PointValue inAt, const PK_ColorRGBA& inColor)
{
    double best = 0.0;
    const int32_t cx = static_cast<int32_t>(std::floor(inAt.x));
    const int32_t cy = static_cast<int32_t>(std::floor(inAt.y));
    for (int32_t y = cy - 1; y <= cy + 1; ++y)
        for (int32_t x = cx - 1; x <= cx + 1; ++x)
        {
            const Pixel pixel = PixelAt(inDrawing, x, y);
            if (pixel.mAlpha > best && IsColor(pixel, inColor))
                best = pixel.mAlpha;
        }
    return best;
}

/// Fills the monitor's frame rectangle, so that the picture shows the frame the handles stand on.
void FillFrame(PK_DrawingRef inDrawing, const PK_ColorRGBA& inColor)
{
    ML::DrawingSuites suites(kPKSurfaceSuiteVersion1);
    ASSERT_TRUE(suites.IsComplete());
    PK_SupplierRef supplier = nullptr;
    PK_SurfaceRef surface = nullptr;
    PK_BrushRef brush = nullptr;
    PK_PathRef path = nullptr;
    ASSERT_EQ(suites.mDraw->GetSupplier(inDrawing, &supplier), kPKErr_None);
    ASSERT_EQ(suites.mDraw->GetSurface(inDrawing, &surface), kPKErr_None);
    ASSERT_EQ(suites.mSupplier->NewBrush(supplier, &inColor, &brush), kPKErr_None);
    ASSERT_EQ(suites.mSupplier->NewPath(supplier, &path), kPKErr_None);
    const auto l = static_cast<float>(kFrameRect.x), t = static_cast<float>(kFrameRect.y);
    const float r = l + static_cast<float>(kFrameRect.width), b = t + static_cast<float>(kFrameRect.height);
    suites.mPath->MoveTo(path, l, t);
    suites.mPath->LineTo(path, r, t);
    suites.mPath->LineTo(path, r, b);
    suites.mPath->LineTo(path, l, b);
    suites.mPath->CloseFigure(path);
    suites.mSurface->FillPath(surface, brush, path, kPKFillRule_Winding);
    suites.mSupplier->ReleaseObject(path);
    suites.mSupplier->ReleaseObject(brush);
}

class HandlePicture : public HandleFixture
{
protected:
    static void SetUpTestSuite()
    {
        HandleFixture::SetUpTestSuite();
        ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    }

    HandlePicture()
    {
        graphicsfixtures::LayerValues values;
        values.mVScale = values.mHScale = static_cast<float>(kScale * 100.0);
        values.mRotation = static_cast<float>(kRotation);
        AddMotion(values);
        SetKeys(ML::kMotionFilter_PositionIndex,
                {{2.0, {0.3, 0.68}, MF::kSpatialKind_Bezier, 0, {0.0, 0.0}, {0.02, -0.12}},
                 {4.0, kPositionNow, MF::kSpatialKind_Bezier, MF::kSpatialFlag_Continuous, {-0.08, 0.0}, {0.08, 0.0}},
                 {6.0, {0.7, 0.68}, MF::kSpatialKind_Bezier, 0, {-0.02, -0.12}, {0.0, 0.0}}});
        Handles().GetState().mAnchorSnapIndex = 8;
    }

    void Draw(zumui::plotkin::ImageDrawing& ioDrawing)
    {
        Handles().DrawMotionPath(mNow, Param(ML::kMotionFilter_PositionIndex), ioDrawing.GetDrawingRef());
        Handles().DrawTransformBox(mNow, ioDrawing.GetDrawingRef());
    }

    const TickTime mNow = Seconds(4);
};

TEST_F(HandlePicture, TheBoxCornersLieOnTheTransformedCornersOfTheLayer)
{
    zumui::plotkin::ImageDrawing drawing(kDisplayRect.width, kDisplayRect.height);
    Draw(drawing);
    const PK_ColorRGBA colorA =
        zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider());
    const PK_ColorRGBA colorB = zumui::skins::utilities::GetSliderThumbFillColor(zumui::ui::GetDefaultThemeProvider());

    const PointValue corners[4] = {ExpectedScreen({0, 0}), ExpectedScreen({1920, 0}), ExpectedScreen({1920, 1080}),
                                   ExpectedScreen({0, 1080})};
    for (int index = 0; index < 4; ++index)
    {
        const PointValue corner = corners[index];
        const PointValue next = corners[(index + 1) % 4];
        // The handle is filled with colour B and outlined with colour A at its radius of 3.
        const Pixel centre = PixelAt(drawing, int32_t(std::floor(corner.x)), int32_t(std::floor(corner.y)));
        EXPECT_TRUE(IsColor(centre, colorB, 0.05)) << "corner " << index;
        EXPECT_GT(centre.mAlpha, 0.9) << "corner " << index;
        // The box's edge leaves the corner towards the next one in colour A.
        const double length = std::hypot(next.x - corner.x, next.y - corner.y);
        for (double along : {8.0, length / 2.0 + 8.0, length - 8.0})
        {
            const PointValue onEdge{corner.x + (next.x - corner.x) * along / length,
                                    corner.y + (next.y - corner.y) * along / length};
            EXPECT_GT(CoverageNear(drawing, onEdge, colorA), 0.4) << "edge " << index << " at " << along;
        }
    }
    // Nothing of the box where the untransformed layer's corner would be.
    EXPECT_EQ(PixelAt(drawing, 101, 41).mAlpha, 0.0);
    // A dot of the path between the first two keyframes, and the middle keyframe's mark.
    EXPECT_GT(CoverageNear(drawing, {100.0 + 960.0 * 0.5 + 1.0, 40.0 + 540.0 * 0.5 - 1.0}, colorA), 0.3);

    zumui::plotkin::ImageDrawing picture(kDisplayRect.width, kDisplayRect.height);
    picture.Fill(zumui::skins::utilities::GetListBoxBackgroundColor(zumui::ui::GetDefaultThemeProvider()));
    FillFrame(picture.GetDrawingRef(), {0.22f, 0.22f, 0.22f, 1.0f});
    Draw(picture);
    EXPECT_TRUE(picture.WritePNG(std::string(VANTREL_TEST_OUTPUT_DIR) + "/handles.png"));
}

} // namespace
} // namespace handletests
