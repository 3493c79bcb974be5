// The handles of point parameters drawn through the drawing suites into a drawing in memory: a circle of radius
// 7.5 with a cross of half-length 7 at each visible, enabled point, in the theme's colour; nothing at all while
// a drawing suite is missing.

#include "FXPointHandles/PointFixture.h"

#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/PluginSupport/SuiteRegistry.h"
#include "Platform/UI/Theme.h"
#include "Src/Effect/FXUIContexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using namespace FXPointHandleTests;

/// Counts every call a stand-in drawing suite receives.
int32_t sStandInCalls = 0;

template <class... Args>
int32_t CountCall(Args...)
{
    ++sStandInCalls;
    return kPKErr_None;
}

class PointDrawing : public PointHandles
{
protected:
    /// Draws the handles of an effect at time 0 as the instance's draw event does.
    static void Draw(const Effect& inEffect, PK_DrawingRef inDrawing)
    {
        ML::FXEffectReference effect = inEffect.mFilter->CopyEffectReference({});
        const BE::ComponentParamVector params = inEffect.mFilter->CopyComponentParams();
        const ML::FXEffectKinds kinds = inEffect.mFilter->GetEffectKinds();
        effect.GetParameterList()->DrawPointParams({}, params, effect, inDrawing, kinds.mIsMotion, kinds.IsInGroup(),
                                                   kinds.mIsText, kinds.mIsShape);
    }

    /// Writes the picture into the build folder, for a look at it.
    static void Keep(const zumui::plotkin::ImageDrawing& inImage, const std::string& inName)
    {
        const std::filesystem::path folder = VANTREL_POINT_HANDLES_OUTPUT_DIR;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(inImage.WritePNG((folder / inName).string()));
    }

    /// The pixel's alpha, 0 to 255.
    static int32_t Alpha(const zumui::plotkin::ImageDrawing& inImage, int32_t inX, int32_t inY)
    {
        return inImage.GetPixels()[static_cast<ptrdiff_t>(inY) * inImage.GetRowBytes() + ptrdiff_t{inX} * 4 + 3];
    }

    /// Whether nothing is drawn within inRadius pixels of (inX, inY).
    static bool IsBlankAround(const zumui::plotkin::ImageDrawing& inImage, int32_t inX, int32_t inY, int32_t inRadius)
    {
        for (int32_t y = inY - inRadius; y <= inY + inRadius; ++y)
            for (int32_t x = inX - inRadius; x <= inX + inRadius; ++x)
                if (Alpha(inImage, x, y) != 0)
                    return false;
        return true;
    }

    /// Checks the circle and the cross of a handle centred on (inX, inY), where pixel (i, j) covers
    /// [i, i + 1) x [j, j + 1) of the frame.
    static void ExpectHandleAt(const zumui::plotkin::ImageDrawing& inImage, int32_t inX, int32_t inY)
    {
        // The 1-pixel pen covers radii 7 to 8: on the circle at 30 degrees, lit; well inside and outside, not.
        for (double degrees = 0.0; degrees < 360.0; degrees += 30.0)
        {
            const double radians = degrees * M_PI / 180.0;
            const auto at = [&](double inRadius) {
                return Alpha(inImage, static_cast<int32_t>(std::floor(inX + inRadius * std::cos(radians))),
                             static_cast<int32_t>(std::floor(inY + inRadius * std::sin(radians))));
            };
            EXPECT_GT(at(7.5), 64) << "circle at " << degrees << " degrees";
            EXPECT_EQ(at(10.5), 0) << "outside at " << degrees << " degrees";
        }
        // The arms lie on the pixel boundaries x = inX and y = inY: both neighbours are half covered.
        for (int32_t offset : {-6, -4, -2, 2, 4, 6})
        {
            EXPECT_GT(Alpha(inImage, inX + offset, inY - 1), 64) << "horizontal arm " << offset;
            EXPECT_GT(Alpha(inImage, inX + offset, inY), 64) << "horizontal arm " << offset;
            EXPECT_GT(Alpha(inImage, inX - 1, inY + offset), 64) << "vertical arm " << offset;
            EXPECT_GT(Alpha(inImage, inX, inY + offset), 64) << "vertical arm " << offset;
        }
        EXPECT_EQ(Alpha(inImage, inX + 3, inY + 3), 0) << "between the arms";
        EXPECT_EQ(Alpha(inImage, inX - 4, inY - 3), 0) << "between the arms";
    }
};

// Runs before any test registers the real suites: only three of the four exist.
TEST_F(PointDrawing, WithoutAllFourSuitesNothingIsDrawnAndNothingStaysAcquired)
{
    const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
    const void* path = nullptr;
    if (basic->AcquireSuite(kPKPathSuite, kPKPathSuiteVersion, &path) == kLDErr_None)
    {
        basic->ReleaseSuite(kPKPathSuite, kPKPathSuiteVersion);
        GTEST_SKIP() << "the drawing suites are registered already";
    }
    static const PK_DrawSuite1 draw{&CountCall, &CountCall};
    static PK_SupplierSuite1 supplier{};
    supplier.NewPen = &CountCall;
    supplier.NewPath = &CountCall;
    supplier.ReleaseObject = &CountCall;
    static PK_SurfaceSuite surface{};
    surface.SaveState = &CountCall;
    surface.RestoreState = &CountCall;
    surface.StrokePath = &CountCall;
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kPKDrawSuite, kPKDrawSuiteVersion, &draw), 0);
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kPKSupplierSuite, kPKSupplierSuiteVersion, &supplier), 0);
    ASSERT_EQ(ML::LindellSupport::RegisterSuite(kPKSurfaceSuite, kPKSurfaceSuiteVersion2, &surface), 0);

    AddMotion();
    Effect points = AddPoints();
    Draw(points, reinterpret_cast<PK_DrawingRef>(&sStandInCalls));
    EXPECT_EQ(sStandInCalls, 0);
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kPKDrawSuite, kPKDrawSuiteVersion), 0);
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kPKSupplierSuite, kPKSupplierSuiteVersion), 0);
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kPKSurfaceSuite, kPKSurfaceSuiteVersion2), 0);
}

TEST_F(PointDrawing, EachVisibleEnabledPointGetsACircleWithACrossInTheThemesColour)
{
    ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    AddMotion();
    Effect points = AddPoints();
    zumui::plotkin::ImageDrawing image(kDisplayRect.width, kDisplayRect.height);
    Draw(points, image.GetDrawingRef());
    Keep(image, "point-handles.png");

    ExpectHandleAt(image, 580, 455);
    EXPECT_TRUE(IsBlankAround(image, 1060, 455, 10)) << "disabled";
    EXPECT_TRUE(IsBlankAround(image, 820, 320, 10)) << "invisible";
    EXPECT_TRUE(IsBlankAround(image, 340, 320, 10)) << "where the centre would be without Motion";

    // The pixels are premultiplied: a fully covered one is the colour itself.
    const PK_ColorRGBA color =
        zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider());
    const uint8_t* pixel = image.GetPixels() + ptrdiff_t{455} * image.GetRowBytes() + ptrdiff_t{584} * 4;
    const double alpha = pixel[3] / 255.0;
    ASSERT_GT(alpha, 0.0);
    EXPECT_NEAR(pixel[2] / 255.0, color.red * alpha, 2.0 / 255);
    EXPECT_NEAR(pixel[1] / 255.0, color.green * alpha, 2.0 / 255);
    EXPECT_NEAR(pixel[0] / 255.0, color.blue * alpha, 2.0 / 255);

    for (const char* suite : {kPKDrawSuite, kPKSupplierSuite, kPKPathSuite})
        EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(suite, 1), 0) << suite;
    EXPECT_EQ(ML::LindellSupport::GetOutstandingAcquisitions(kPKSurfaceSuite, kPKSurfaceSuiteVersion2), 0);
}

TEST_F(PointDrawing, TheInstanceDrawsIntoTheDrawingOfTheEventsContext)
{
    ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    AddMotion();
    Effect points = AddPoints();
    zumui::plotkin::ImageDrawing image(kDisplayRect.width, kDisplayRect.height);
    const KX_Handle context = ML::FXUIContexts::Create(0, image.GetDrawingRef());
    ASSERT_NE(context, nullptr);
    points.mFilter->DrawPoints({}, context);
    ML::FXUIContexts::Dispose(context);

    ExpectHandleAt(image, 580, 455);
    EXPECT_TRUE(IsBlankAround(image, 1060, 455, 10)) << "disabled";
    EXPECT_TRUE(IsBlankAround(image, 820, 320, 10)) << "invisible";
}

TEST_F(PointDrawing, MotionDrawsItsAnchorThroughItselfAndLeavesItsPositionToTheBox)
{
    ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    Effect motion = AddMotion();
    zumui::plotkin::ImageDrawing image(kDisplayRect.width, kDisplayRect.height);
    Draw(motion, image.GetDrawingRef());
    Keep(image, "motion-point-handles.png");

    // The anchor (240, 135) of the clip lands on the position: sequence (960, 540), frame (580, 320).
    ExpectHandleAt(image, 580, 320);
    // Drawn here, the position would be a fraction of the clip's bounds taken through Motion: (820, 455).
    EXPECT_TRUE(IsBlankAround(image, 820, 455, 10));
}

TEST_F(PointDrawing, TextAndShapeLeaveTheirAnchorsToTheBox)
{
    ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    AddMotion();
    for (const GraphicLayer& kind : kGraphicLayers)
    {
        Effect layer = AddGraphicLayer(kind.mMatchName, kind.mContentCount, {0.25, 0.5}, {0.5, 0.25});
        zumui::plotkin::ImageDrawing image(kDisplayRect.width, kDisplayRect.height);
        Draw(layer, image.GetDrawingRef());
        SCOPED_TRACE(kind.mMatchName.View());
        ExpectHandleAt(image, 580, 455);
        EXPECT_TRUE(IsBlankAround(image, 820, 320, 10)) << "the anchor";
    }
}

} // namespace
