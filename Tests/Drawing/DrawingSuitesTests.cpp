// The drawing suites as a plug-in sees them: acquired through the basic suite, drawing into an image whose
// pixels are checked against coverage worked out by hand.

#include "Platform/Base/Errors.h"
#include "Platform/Drawing/ImageDrawing.h"
#include "Platform/PluginSupport/SuiteRegistry.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

namespace {

using zumui::plotkin::ImageDrawing;

constexpr PK_ColorRGBA kOpaqueRed = {1.0f, 0.0f, 0.0f, 1.0f};
constexpr PK_ColorRGBA kOpaqueWhite = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr uint8_t kOpaque = 255;
// Byte offsets within a four-byte pixel: blue first and alpha last, as a 32-bit ARGB word lies in
// memory on a little-endian machine.
constexpr int kBlue = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;
constexpr int kAlpha = 3;

// Points are row vectors, so the offsets stand in the last row: (x, y, 1) times this matrix gives
// (x + inX, y + inY, 1).
PK_Matrix Translation(float inX, float inY)
{
    return {{1, 0, 0, 0, 1, 0, inX, inY, 1}};
}

/// The four suites, acquired and released as a plug-in does.
class DrawingSuitesTest : public ::testing::Test
{
protected:
    // Registration has to come before the first acquisition. A failed assertion here skips the
    // test body but not TearDown, which therefore has to cope with suites that were never
    // acquired.
    void SetUp() override
    {
        ASSERT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
        mBasic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
        ASSERT_EQ(Acquire(kPKDrawSuite, kPKDrawSuiteVersion, &mDraw), 0);
        ASSERT_EQ(Acquire(kPKSupplierSuite, kPKSupplierSuiteVersion, &mSupplier), 0);
        ASSERT_EQ(Acquire(kPKSurfaceSuite, kPKSurfaceSuiteVersion2, &mSurface), 0);
        ASSERT_EQ(Acquire(kPKPathSuite, kPKPathSuiteVersion, &mPath), 0);
    }

    void TearDown() override
    {
        // Releases in the reverse order of acquisition. The pointers have different types, so each
        // is reduced to a flag telling whether SetUp got that suite. Suites acquired within a test
        // are not covered and must be released there.
        for (auto [name, version, acquired] :
             {std::tuple{kPKPathSuite, int32_t(kPKPathSuiteVersion), !!mPath},
              std::tuple{kPKSurfaceSuite, int32_t(kPKSurfaceSuiteVersion2), !!mSurface},
              std::tuple{kPKSupplierSuite, int32_t(kPKSupplierSuiteVersion), !!mSupplier},
              std::tuple{kPKDrawSuite, int32_t(kPKDrawSuiteVersion), !!mDraw}})
        {
            // A suite that SetUp did not get has no acquisition to balance.
            if (acquired)
            {
                EXPECT_EQ(mBasic->ReleaseSuite(name, version), 0);
            }
        }
    }

    // The suite arrives as an untyped pointer and is cast to T, so the caller must pass the struct
    // type that belongs to the name and version; the compiler cannot check this.
    template <class T>
    int32_t Acquire(const char* inName, int32_t inVersion, const T** outSuite)
    {
        // Starting from null means that a call that writes nothing leaves the caller with null,
        // which TearDown reads as not acquired.
        const void* suite = nullptr;
        const int32_t result = mBasic->AcquireSuite(inName, inVersion, &suite);
        *outSuite = static_cast<const T*>(suite);
        return result;
    }

    /// Supplier and surface of the image.
    void Open(const ImageDrawing& inImage)
    {
        // The references are kept in the fixture, so the helpers below draw into the image opened
        // last. A test with a second image must open it before drawing there.
        ASSERT_EQ(mDraw->GetSupplier(inImage.GetDrawingRef(), &mSupplierRef), kPKErr_None);
        ASSERT_EQ(mDraw->GetSurface(inImage.GetDrawingRef(), &mSurfaceRef), kPKErr_None);
        ASSERT_TRUE(mSupplierRef && mSurfaceRef);
    }

    PK_PathRef NewPath()
    {
        PK_PathRef path = nullptr;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. On failure the test goes on with the reference as the call left it.
        EXPECT_EQ(mSupplier->NewPath(mSupplierRef, &path), kPKErr_None);
        return path;
    }

    /// A rectangle drawn clockwise on the screen.
    PK_PathRef NewRect(float inLeft, float inTop, float inRight, float inBottom)
    {
        PK_PathRef path = NewPath();
        AddRect(path, inLeft, inTop, inRight, inBottom);
        return path;
    }

    // Adds a closed figure to whatever the path already holds, so repeated calls build one path of
    // several rectangles. The corners run top left, top right, bottom right, bottom left; with the
    // same turn each time, overlapping rectangles add up under the winding rule.
    void AddRect(PK_PathRef inPath, float inLeft, float inTop, float inRight, float inBottom)
    {
        EXPECT_EQ(mPath->MoveTo(inPath, inLeft, inTop), kPKErr_None);
        EXPECT_EQ(mPath->LineTo(inPath, inRight, inTop), kPKErr_None);
        EXPECT_EQ(mPath->LineTo(inPath, inRight, inBottom), kPKErr_None);
        EXPECT_EQ(mPath->LineTo(inPath, inLeft, inBottom), kPKErr_None);
        EXPECT_EQ(mPath->CloseFigure(inPath), kPKErr_None);
    }

    // Uses up the path: after this call inPath is a released reference and must not be used again.
    // The brush lives just for this one fill.
    void FillAndRelease(PK_PathRef inPath, int32_t inRule = kPKFillRule_Winding, PK_ColorRGBA inColor = kOpaqueWhite)
    {
        PK_BrushRef brush = nullptr;
        ASSERT_EQ(mSupplier->NewBrush(mSupplierRef, &inColor, &brush), kPKErr_None);
        EXPECT_EQ(mSurface->FillPath(mSurfaceRef, brush, inPath, inRule), kPKErr_None);
        EXPECT_EQ(mSupplier->ReleaseObject(brush), kPKErr_None);
        EXPECT_EQ(mSupplier->ReleaseObject(inPath), kPKErr_None);
    }

    // Uses up the path in the same way as FillAndRelease. The stroke is centred on the path, half
    // of inWidth to either side.
    void StrokeAndRelease(PK_PathRef inPath, float inWidth, PK_ColorRGBA inColor = kOpaqueWhite)
    {
        PK_PenRef pen = nullptr;
        ASSERT_EQ(mSupplier->NewPen(mSupplierRef, &inColor, inWidth, &pen), kPKErr_None);
        EXPECT_EQ(mSurface->StrokePath(mSurfaceRef, pen, inPath), kPKErr_None);
        EXPECT_EQ(mSupplier->ReleaseObject(pen), kPKErr_None);
        EXPECT_EQ(mSupplier->ReleaseObject(inPath), kPKErr_None);
    }

    static const uint8_t* PixelAt(const ImageDrawing& inImage, int inX, int inY)
    {
        // Rows are stepped by the row length in bytes, which may be larger than four times the
        // width. The product is formed in ptrdiff_t so that it cannot overflow int in a large
        // image. The coordinates are not checked and must lie within the image.
        return inImage.GetPixels() + static_cast<ptrdiff_t>(inY) * inImage.GetRowBytes() +
               static_cast<ptrdiff_t>(inX) * 4;
    }

    // For an opaque colour drawn on a clear image, alpha equals the share of the pixel that is
    // covered, which is why the tests mostly look at this channel.
    static uint8_t AlphaAt(const ImageDrawing& inImage, int inX, int inY) { return PixelAt(inImage, inX, inY)[kAlpha]; }

    /// The pixels whose alpha is not zero, as a picture of '#' (opaque), '+' (partly covered) and '.'.
    static std::vector<std::string> Coverage(const ImageDrawing& inImage)
    {
        std::vector<std::string> rows;
        for (int y = 0; y < inImage.GetHeight(); ++y)
        {
            std::string row;
            for (int x = 0; x < inImage.GetWidth(); ++x)
            {
                const uint8_t alpha = AlphaAt(inImage, x, y);
                // 255 gives '#', 0 gives '.', and 1 to 254 give '+', so a single soft pixel is
                // enough to make a picture differ from the one Block draws.
                row += alpha == kOpaque ? '#' : alpha ? '+' : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }

    /// The rectangle [inLeft, inRight) x [inTop, inBottom) opaque and everything else clear.
    static std::vector<std::string> Block(const ImageDrawing& inImage, int inLeft, int inTop, int inRight, int inBottom)
    {
        // Builds the expected picture in the same form as Coverage, so a failed comparison prints
        // both as text. The upper bounds are exclusive: 2, 3, 18, 4 marks columns 2 to 17 of row
        // 3, and 0, 0, 0, 0 marks nothing.
        std::vector<std::string> rows;
        for (int y = 0; y < inImage.GetHeight(); ++y)
        {
            std::string row;
            for (int x = 0; x < inImage.GetWidth(); ++x)
                row += x >= inLeft && x < inRight && y >= inTop && y < inBottom ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // The suite pointers stay null until SetUp acquires them, and TearDown uses that to decide
    // what to release.
    const LDBasicSuite* mBasic = nullptr;
    const PK_DrawSuite1* mDraw = nullptr;
    const PK_SupplierSuite1* mSupplier = nullptr;
    const PK_SurfaceSuite* mSurface = nullptr;
    const PK_PathSuite1* mPath = nullptr;
    // Set by Open. Both belong to the drawing of the opened image: tests do not release them, and
    // ReleaseObject refuses them.
    PK_SupplierRef mSupplierRef = nullptr;
    PK_SurfaceRef mSurfaceRef = nullptr;
};

TEST_F(DrawingSuitesTest, RegistersEveryVersionOnceWithUnnamedSlotsNull)
{
    // SetUp has already registered the suites, so this is a repeat, and it has to report success
    // as well.
    EXPECT_EQ(zumui::plotkin::RegisterDrawingSuites(), 0);
    const PK_SurfaceSuite* surface1 = nullptr;
    ASSERT_EQ(Acquire(kPKSurfaceSuite, kPKSurfaceSuiteVersion1, &surface1), 0);
    // Both versions of the surface suite are served by one and the same table.
    EXPECT_EQ(surface1, mSurface);
    // Balances the acquisition made in this test; TearDown releases version 2.
    EXPECT_EQ(mBasic->ReleaseSuite(kPKSurfaceSuite, kPKSurfaceSuiteVersion1), 0);

    // Works for the reserved members that are arrays of slots, whatever their length.
    const auto allNull = [](const auto& inSlots) {
        for (const void* slot : inSlots)
        {
            if (slot)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(allNull(mSupplier->reserved2));
    EXPECT_TRUE(allNull(mSupplier->reserved7));
    EXPECT_TRUE(allNull(mSurface->reserved5));
    EXPECT_TRUE(allNull(mSurface->reserved9));
    // These gaps are a single slot wide, so they are tested directly as pointers.
    EXPECT_FALSE(mSurface->reserved2 || mSurface->reserved12 || mPath->reserved3);
    // The counterpart of the null checks: the named functions must be filled in, since a plug-in
    // calls them through the table without asking.
    EXPECT_TRUE(mDraw->GetSupplier && mDraw->GetSurface && mSupplier->NewPen && mSupplier->NewBrush &&
                mSupplier->NewPath && mSupplier->ReleaseObject && mSurface->SaveState && mSurface->RestoreState &&
                mSurface->FillPath && mSurface->StrokePath && mSurface->Transform && mSurface->SetInterpolationPolicy &&
                mSurface->SetAntiAliasPolicy && mPath->MoveTo && mPath->LineTo && mPath->BezierTo && mPath->AddArc &&
                mPath->CloseFigure);
}

TEST_F(DrawingSuitesTest, HorizontalLineOfWidthOneOnAHalfPixelCoversOneRow)
{
    ImageDrawing image(20, 8);
    Open(image);
    ASSERT_EQ(mSurface->SetAntiAliasPolicy(mSurfaceRef, kPKPolicy_Best), kPKErr_None);
    PK_PathRef path = NewPath();
    // With width 1 around y = 3.5 the stroke spans y = 3 to 4, exactly row 3, so even with
    // anti-aliasing no pixel is partly covered. At y = 3 it would cover half of row 2 and half of
    // row 3.
    mPath->MoveTo(path, 2, 3.5f);
    mPath->LineTo(path, 18, 3.5f);
    StrokeAndRelease(path, 1.0f, kOpaqueRed);

    // The picture also shows that the line ends are not extended: x runs from 2 to 18, which is
    // columns 2 to 17.
    EXPECT_EQ(Coverage(image), Block(image, 2, 3, 18, 4));
    const uint8_t* pixel = PixelAt(image, 10, 3);
    // Pure red tells the channels apart, which white could not: swapped red and blue bytes would
    // show up here.
    EXPECT_EQ(pixel[kRed], kOpaque);
    EXPECT_EQ(pixel[kGreen], 0);
    EXPECT_EQ(pixel[kBlue], 0);
}

TEST_F(DrawingSuitesTest, TransformsApplyToLaterDrawingInRowVectorOrder)
{
    struct Case
    {
        const char* mName;
        std::vector<PK_Matrix> mTransforms; // in the order they are applied to the surface
        int mLeft, mTop, mRight, mBottom;   // where the square (0, 0)-(2, 2) lands
    };
    // The one-matrix case sends (2, 2) to (2 * 2 + 10, 2 * 3 + 6) = (14, 12). In the scale, then
    // translation case the corner (0, 0) first moves to (5, 1) and then scales to (10, 2), and (2,
    // 2) goes through (7, 3) to (14, 6). Applied the other way round, the square would land at (5,
    // 1)-(9, 5), so the pair of mixed cases pins down the order.
    const Case kCases[] = {
        {"translation", {Translation(10, 6)}, 10, 6, 12, 8},
        {"scale then translation in one", {{{2, 0, 0, 0, 3, 0, 10, 6, 1}}}, 10, 6, 14, 12},
        // The later transform acts first: (2, 2) scales to (4, 4), then moves to (14, 4).
        {"translation, then scale", {Translation(10, 0), {{2, 0, 0, 0, 2, 0, 0, 0, 1}}}, 10, 0, 14, 4},
        {"scale, then translation", {{{2, 0, 0, 0, 2, 0, 0, 0, 1}}, Translation(5, 1)}, 10, 2, 14, 6},
        // A quarter turn clockwise on the screen, x' = 5 - y, y' = 1 + x: the square lands left of x = 5.
        {"quarter turn", {{{0, 1, 0, -1, 0, 0, 5, 1, 1}}}, 3, 1, 5, 3},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(test.mName);
        // A fresh image for each case, because transforms accumulate on a surface and would carry
        // over into the next case.
        ImageDrawing image(20, 16);
        Open(image);
        for (const PK_Matrix& matrix : test.mTransforms)
            ASSERT_EQ(mSurface->Transform(mSurfaceRef, &matrix), kPKErr_None);
        // The square is given in untransformed coordinates; the surface's matrix is applied when
        // the path is filled.
        FillAndRelease(NewRect(0, 0, 2, 2));
        EXPECT_EQ(Coverage(image), Block(image, test.mLeft, test.mTop, test.mRight, test.mBottom));
    }
}

TEST_F(DrawingSuitesTest, RestoreUndoesTransformAndPolicySinceSave)
{
    ImageDrawing image(16, 16);
    Open(image);
    const PK_Matrix move = Translation(8, 8);
    // Set before the first save, so hard edges belong to the state that the last restore has to
    // bring back.
    ASSERT_EQ(mSurface->SetAntiAliasPolicy(mSurfaceRef, kPKPolicy_None), kPKErr_None);
    ASSERT_EQ(mSurface->SaveState(mSurfaceRef), kPKErr_None);
    ASSERT_EQ(mSurface->Transform(mSurfaceRef, &move), kPKErr_None);
    ASSERT_EQ(mSurface->SetAntiAliasPolicy(mSurfaceRef, kPKPolicy_Best), kPKErr_None);
    // A second level with a second move. The first restore should return to one move with soft
    // edges, the second to no move with hard edges; one saved slot instead of a stack would fail
    // this.
    ASSERT_EQ(mSurface->SaveState(mSurfaceRef), kPKErr_None);
    ASSERT_EQ(mSurface->Transform(mSurfaceRef, &move), kPKErr_None);
    ASSERT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_None);
    ASSERT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_None);
    // One restore too many is refused and leaves the surface usable.
    EXPECT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_BadParameter);

    // A half-pixel edge shows whether anti-aliasing is off again: hard, and at the untransformed place.
    FillAndRelease(NewRect(0, 0, 4.5f, 4));
    // With soft edges, column 4 would be half covered and show as '+'. With a move left over, the
    // square would start at (8, 8) or lie outside the image.
    EXPECT_EQ(Coverage(image), Block(image, 0, 0, 4, 4));
}

TEST_F(DrawingSuitesTest, AntiAliasPolicyNoneGivesHardEdges)
{
    struct Case
    {
        int32_t mPolicy;
        bool mHard;
    };
    // The two anti-aliased policies are held to the same rule: some pixel must be partly covered.
    // How they differ in quality is not tested.
    for (const Case test : {Case{kPKPolicy_None, true}, Case{kPKPolicy_Fast, false}, Case{kPKPolicy_Best, false}})
    {
        SCOPED_TRACE(test.mPolicy);
        ImageDrawing image(24, 24);
        Open(image);
        ASSERT_EQ(mSurface->SetAntiAliasPolicy(mSurfaceRef, test.mPolicy), kPKErr_None);
        PK_PathRef path = NewPath();
        // A triangle without horizontal or vertical sides, so its edges cut through pixels and
        // anti-aliasing has to leave partly covered ones.
        mPath->MoveTo(path, 2, 3);
        mPath->LineTo(path, 21, 7);
        mPath->LineTo(path, 9, 20);
        mPath->CloseFigure(path);
        FillAndRelease(path);

        ptrdiff_t partial = 0;
        ptrdiff_t opaque = 0;
        for (const std::string& row : Coverage(image))
        {
            partial += std::count(row.begin(), row.end(), '+');
            opaque += std::count(row.begin(), row.end(), '#');
        }
        // The triangle's area is (19 * 17 - 4 * 7) / 2 = 147.5 pixels, so 50 opaque ones is a
        // modest demand. Without it an empty image would pass as hard-edged, because it has no
        // partly covered pixels either.
        EXPECT_GT(opaque, 50);
        EXPECT_EQ(partial == 0, test.mHard);
    }
}

TEST_F(DrawingSuitesTest, ArcsTurnClockwiseOnTheScreenAndJoinTheCurrentPoint)
{
    // A pie from the centre: the line to the arc's start, the arc, and back.
    struct Case
    {
        // Angles are in degrees, measured from the positive x axis. As y grows downwards, a
        // positive sweep turns clockwise on the screen.
        float mStart, mSweep;
        bool mLowerRight, mUpperRight, mUpperLeft, mLowerLeft;
    };
    // Start 0 and sweep 90 run from (26, 16) to (16, 26), the lower right quarter; sweep -90 ends
    // at (16, 6) instead and gives the upper right one. Start 90 and sweep 180 run from the bottom
    // through the left to the top, filling both left quarters.
    const Case kCases[] = {
        {0, 90, true, false, false, false},  {0, -90, false, true, false, false}, {180, 90, false, false, true, false},
        {90, 180, false, false, true, true}, {0, 360, true, true, true, true},
    };
    for (const Case& test : kCases)
    {
        SCOPED_TRACE(testing::Message() << test.mStart << " + " << test.mSweep);
        ImageDrawing image(32, 32);
        Open(image);
        PK_PathRef path = NewPath();
        // The current point has to be the centre. Without it the figure would be the arc closed by
        // its chord, not a pie slice.
        mPath->MoveTo(path, 16, 16);
        ASSERT_EQ(mPath->AddArc(path, {16, 16}, 10, test.mStart, test.mSweep), kPKErr_None);
        mPath->CloseFigure(path);
        FillAndRelease(path);
        // The four sample pixels mirror each other about the centre. Their middles are 4.5 away
        // from it along both axes, a distance of about 6.4, so they lie well within radius 10 and
        // clear of the straight edges of the slices.
        EXPECT_EQ(AlphaAt(image, 20, 20) == kOpaque, test.mLowerRight);
        EXPECT_EQ(AlphaAt(image, 20, 11) == kOpaque, test.mUpperRight);
        EXPECT_EQ(AlphaAt(image, 11, 11) == kOpaque, test.mUpperLeft);
        EXPECT_EQ(AlphaAt(image, 11, 20) == kOpaque, test.mLowerLeft);
        EXPECT_EQ(AlphaAt(image, 28, 28), 0); // outside the circle
    }
}

TEST_F(DrawingSuitesTest, FullCircleStartsAtCentrePlusRadius)
{
    // Stroked alone, the circle passes through (centre + r, centre); nothing joins it to the origin.
    ImageDrawing image(32, 32);
    Open(image);
    PK_PathRef path = NewPath();
    // There is no MoveTo before this, so the figure has to begin at the arc's own start, (24, 16).
    ASSERT_EQ(mPath->AddArc(path, {16, 16}, 8, 0, 360), kPKErr_None);
    // Width 2 around radius 8 gives a ring from radius 7 to radius 9.
    StrokeAndRelease(path, 2.0f);
    for (const auto& [x, y] : {std::pair{23, 15}, std::pair{24, 16}, std::pair{15, 7}, std::pair{8, 16}})
        EXPECT_GT(AlphaAt(image, x, y), 200) << x << ", " << y;
    // (16, 16) and (20, 16) would be painted by a line from the centre to the arc's start. (4, 4)
    // lies close enough to the line from the origin to (24, 16) to be touched by a stroke two
    // wide. (26, 16) is beyond the ring.
    for (const auto& [x, y] : {std::pair{16, 16}, std::pair{20, 16}, std::pair{26, 16}, std::pair{4, 4}})
        EXPECT_EQ(AlphaAt(image, x, y), 0) << x << ", " << y;

    // After a move, the arc is joined to the current point by a line through the inside.
    ImageDrawing joined(32, 32);
    // Points the fixture's references at the second image; without this the drawing would go on in
    // the first one.
    Open(joined);
    path = NewPath();
    // The joining line runs from (2, 16.5) to the arc's start at (24, 16.5) and, one wide, fills
    // row 16 exactly.
    mPath->MoveTo(path, 2, 16.5f);
    ASSERT_EQ(mPath->AddArc(path, {16, 16.5f}, 8, 0, 360), kPKErr_None);
    StrokeAndRelease(path, 1.0f);
    // Column 4 is left of the circle, whose left end is at x = 8, and column 16 is at its centre.
    // The joining line reaches both, the circle's outline neither.
    EXPECT_EQ(AlphaAt(joined, 4, 16), kOpaque);
    EXPECT_EQ(AlphaAt(joined, 16, 16), kOpaque);
}

TEST_F(DrawingSuitesTest, WindingAndEvenOddRulesDifferOnOverlap)
{
    for (const int32_t rule : {kPKFillRule_Winding, kPKFillRule_EvenOdd})
    {
        SCOPED_TRACE(rule);
        ImageDrawing image(20, 20);
        Open(image);
        // Two squares of the same turn, overlapping in (6, 6)-(12, 12).
        PK_PathRef path = NewRect(2, 2, 12, 12);
        // Goes into the same path as the first square. As two separate fills, the overlap would be
        // painted under either rule.
        AddRect(path, 6, 6, 16, 16);
        FillAndRelease(path, rule);
        // These pixels lie in one square each. One turn around them is both non-zero and odd, so
        // both rules fill them.
        EXPECT_EQ(AlphaAt(image, 3, 3), kOpaque);
        EXPECT_EQ(AlphaAt(image, 14, 14), kOpaque);
        // Both squares turn the same way around this pixel, which makes a winding count of 2: not
        // zero, so the winding rule fills it, but even, so the even-odd rule leaves a hole.
        EXPECT_EQ(AlphaAt(image, 8, 8), rule == kPKFillRule_Winding ? kOpaque : 0);
    }
}

TEST_F(DrawingSuitesTest, BezierSegmentsMakeACurveNotAChord)
{
    // The handle circle: radius 3 from four cubic segments, placed by a translation.
    constexpr float k = 1.6568544f;
    ImageDrawing image(20, 20);
    Open(image);
    PK_PathRef path = NewPath();
    mPath->MoveTo(path, 0, -3);
    // The control points lie k from the ends of the segment, along the tangents. k is 3 * 4/3 *
    // (sqrt(2) - 1), the usual handle length for a quarter circle of radius 3 made from one cubic
    // segment.
    mPath->BezierTo(path, {k, -3}, {3, -k}, {3, 0});
    mPath->BezierTo(path, {3, k}, {k, 3}, {0, 3});
    mPath->BezierTo(path, {-k, 3}, {-3, k}, {-3, 0});
    mPath->BezierTo(path, {-3, -k}, {-k, -3}, {0, -3});
    mPath->CloseFigure(path);
    const PK_Matrix move = Translation(10, 10);
    // Set after the path was built and still effective, because the path keeps its own coordinates
    // and meets the surface's transform when it is drawn.
    ASSERT_EQ(mSurface->Transform(mSurfaceRef, &move), kPKErr_None);
    FillAndRelease(path);
    // (11, 11)-(12, 12) lies inside the circle but is cut in half by the chord of a diamond.
    EXPECT_EQ(AlphaAt(image, 11, 11), kOpaque);
    // The opposite side of the circle: this pixel's farthest corner, (8, 8), is about 2.83 from
    // the centre (10, 10), still within the radius.
    EXPECT_EQ(AlphaAt(image, 8, 8), kOpaque);
    EXPECT_EQ(AlphaAt(image, 12, 12), 0);
    // The circle's rightmost point is at x = 13, just where this pixel begins.
    EXPECT_EQ(AlphaAt(image, 13, 10), 0);
}

TEST_F(DrawingSuitesTest, RefusesNullForeignStaleAndInvalidInputAndStaysUsable)
{
    ImageDrawing image(16, 16);
    Open(image);
    PK_PenRef pen = nullptr;
    PK_BrushRef brush = nullptr;
    // These objects stay alive through the whole test. They serve as valid arguments and, passed
    // in the wrong place, as references of the wrong kind.
    ASSERT_EQ(mSupplier->NewPen(mSupplierRef, &kOpaqueWhite, 1.0f, &pen), kPKErr_None);
    ASSERT_EQ(mSupplier->NewBrush(mSupplierRef, &kOpaqueWhite, &brush), kPKErr_None);
    PK_PathRef path = NewRect(0, 0, 4, 4);
    // Released at once, so the variable keeps a reference that was valid before. The creating
    // calls in the table are all meant to be refused, so no new object takes its place before it
    // is tried.
    PK_PathRef stale = NewPath();
    ASSERT_EQ(mSupplier->ReleaseObject(stale), kPKErr_None);

    // Readable memory that the suites never handed out. It is all zero, so the check at the end
    // can tell whether a call wrote into it.
    uint64_t foreignBytes[8] = {};
    void* const foreign = foreignBytes;
    const auto asPath = [](auto* inRef) { return reinterpret_cast<PK_PathRef>(inRef); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const PK_ColorRGBA badColor = {nan, 0, 0, 1};
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0 and the matrix
    // cannot be inverted.
    const PK_Matrix singular = {{1, 2, 0, 2, 4, 0, 0, 0, 1}};
    // The 0.5 in the third column would make the third coordinate depend on x, which is a
    // perspective and not an affine map.
    const PK_Matrix projective = {{1, 0, 0.5f, 0, 1, 0, 0, 0, 1}};
    const PK_Matrix notFinite = {{inf, 0, 0, 0, 1, 0, 0, 0, 1}};
    // The outputs start as non-null on purpose: finding them null afterwards proves that the
    // refused calls cleared them instead of leaving them alone.
    PK_SupplierRef supplierOut = reinterpret_cast<PK_SupplierRef>(foreign);
    PK_SurfaceRef surfaceOut = reinterpret_cast<PK_SurfaceRef>(foreign);
    PK_PenRef penOut = reinterpret_cast<PK_PenRef>(foreign);
    PK_PathRef pathOut = asPath(foreign);

    struct Case
    {
        const char* mName;
        int32_t mResult;
    };
    // The calls run while this table is being built, in the order written, and the loop below
    // merely compares their results. Drawing functions are given a NaN, an infinity or a wrong
    // reference in one argument at a time, with the others valid, so a refusal can be traced to
    // that one.
    const Case kCases[] = {
        {"supplier of null", mDraw->GetSupplier(nullptr, &supplierOut)},
        {"supplier of foreign", mDraw->GetSupplier(reinterpret_cast<PK_DrawingRef>(foreign), &supplierOut)},
        {"supplier of a surface", mDraw->GetSupplier(reinterpret_cast<PK_DrawingRef>(mSurfaceRef), &supplierOut)},
        {"supplier to null", mDraw->GetSupplier(image.GetDrawingRef(), nullptr)},
        {"surface of foreign", mDraw->GetSurface(reinterpret_cast<PK_DrawingRef>(foreign), &surfaceOut)},
        {"surface to null", mDraw->GetSurface(image.GetDrawingRef(), nullptr)},
        {"pen of null supplier", mSupplier->NewPen(nullptr, &kOpaqueWhite, 1, &penOut)},
        {"pen of foreign supplier",
         mSupplier->NewPen(reinterpret_cast<PK_SupplierRef>(foreign), &kOpaqueWhite, 1, &penOut)},
        {"pen without colour", mSupplier->NewPen(mSupplierRef, nullptr, 1, &penOut)},
        {"pen of NaN colour", mSupplier->NewPen(mSupplierRef, &badColor, 1, &penOut)},
        {"pen of negative width", mSupplier->NewPen(mSupplierRef, &kOpaqueWhite, -1, &penOut)},
        {"pen of infinite width", mSupplier->NewPen(mSupplierRef, &kOpaqueWhite, inf, &penOut)},
        {"pen to null", mSupplier->NewPen(mSupplierRef, &kOpaqueWhite, 1, nullptr)},
        {"brush of surface", mSupplier->NewBrush(reinterpret_cast<PK_SupplierRef>(mSurfaceRef), &kOpaqueWhite,
                                                 reinterpret_cast<PK_BrushRef*>(&penOut))},
        {"path of null supplier", mSupplier->NewPath(nullptr, &pathOut)},
        {"path to null", mSupplier->NewPath(mSupplierRef, nullptr)},
        {"release null", mSupplier->ReleaseObject(nullptr)},
        {"release foreign", mSupplier->ReleaseObject(foreign)},
        {"release released", mSupplier->ReleaseObject(stale)},
        {"release supplier", mSupplier->ReleaseObject(mSupplierRef)},
        {"release surface", mSupplier->ReleaseObject(mSurfaceRef)},
        {"release drawing", mSupplier->ReleaseObject(image.GetDrawingRef())},
        {"save null", mSurface->SaveState(nullptr)},
        {"save foreign", mSurface->SaveState(reinterpret_cast<PK_SurfaceRef>(foreign))},
        {"restore supplier", mSurface->RestoreState(reinterpret_cast<PK_SurfaceRef>(mSupplierRef))},
        {"fill with pen", mSurface->FillPath(mSurfaceRef, reinterpret_cast<PK_BrushRef>(pen), path, 1)},
        {"fill released path", mSurface->FillPath(mSurfaceRef, brush, stale, 1)},
        {"fill null surface", mSurface->FillPath(nullptr, brush, path, 1)},
        {"fill rule 2", mSurface->FillPath(mSurfaceRef, brush, path, 2)},
        {"stroke with brush", mSurface->StrokePath(mSurfaceRef, reinterpret_cast<PK_PenRef>(brush), path)},
        {"stroke foreign path", mSurface->StrokePath(mSurfaceRef, pen, asPath(foreign))},
        {"transform null", mSurface->Transform(mSurfaceRef, nullptr)},
        {"transform singular", mSurface->Transform(mSurfaceRef, &singular)},
        {"transform projective", mSurface->Transform(mSurfaceRef, &projective)},
        {"transform infinite", mSurface->Transform(mSurfaceRef, &notFinite)},
        {"anti-alias 3", mSurface->SetAntiAliasPolicy(mSurfaceRef, 3)},
        {"anti-alias -1", mSurface->SetAntiAliasPolicy(mSurfaceRef, -1)},
        {"interpolation 3", mSurface->SetInterpolationPolicy(mSurfaceRef, 3)},
        {"interpolation of null", mSurface->SetInterpolationPolicy(nullptr, 1)},
        {"move on pen", mPath->MoveTo(asPath(pen), 1, 1)},
        {"move to NaN", mPath->MoveTo(path, nan, 1)},
        {"line on released", mPath->LineTo(stale, 1, 1)},
        {"line to infinity", mPath->LineTo(path, 1, inf)},
        {"Bezier on null", mPath->BezierTo(nullptr, {0, 0}, {1, 1}, {2, 2})},
        {"Bezier to NaN", mPath->BezierTo(path, {0, 0}, {nan, 1}, {2, 2})},
        {"arc on foreign", mPath->AddArc(asPath(foreign), {0, 0}, 1, 0, 90)},
        {"arc of negative radius", mPath->AddArc(path, {0, 0}, -1, 0, 90)},
        {"arc of infinite sweep", mPath->AddArc(path, {0, 0}, 1, 0, inf)},
        {"close brush", mPath->CloseFigure(asPath(brush))},
    };
    for (const Case& test : kCases)
        EXPECT_EQ(test.mResult, kPKErr_BadParameter) << test.mName;
    // Several calls share each output, so this shows the value after the last of them that wrote
    // to it.
    EXPECT_EQ(supplierOut, nullptr);
    EXPECT_EQ(surfaceOut, nullptr);
    EXPECT_EQ(penOut, nullptr);
    EXPECT_EQ(pathOut, nullptr);
    // A foreign reference must be recognised without anything being written through it.
    for (uint64_t word : foreignBytes)
        EXPECT_EQ(word, 0u);

    // None of it disturbed the drawing: the square lands where it should.
    EXPECT_EQ(mSurface->FillPath(mSurfaceRef, brush, path, kPKFillRule_Winding), kPKErr_None);
    // A refused LineTo that had still added its point, or a refused Transform that had still taken
    // effect, would change this picture.
    EXPECT_EQ(Coverage(image), Block(image, 0, 0, 4, 4));
    // Success here also shows that pen, brush and path outlived the refused calls and had not been
    // released by one of them.
    for (void* object : {static_cast<void*>(pen), static_cast<void*>(brush), static_cast<void*>(path)})
        EXPECT_EQ(mSupplier->ReleaseObject(object), kPKErr_None);
}

TEST_F(DrawingSuitesTest, ObjectsOfAnEndedDrawingAreRefused)
{
    PK_SupplierRef supplier = nullptr;
    PK_SurfaceRef surface = nullptr;
    PK_DrawingRef drawing = nullptr;
    {
        // The image ends with this scope, while the references copied out of it live on as plain
        // values that look no different from valid ones.
        ImageDrawing image(4, 4);
        drawing = image.GetDrawingRef();
        ASSERT_EQ(mDraw->GetSupplier(drawing, &supplier), kPKErr_None);
        ASSERT_EQ(mDraw->GetSurface(drawing, &surface), kPKErr_None);
    }
    PK_PathRef path = nullptr;
    EXPECT_EQ(mDraw->GetSurface(drawing, &surface), kPKErr_BadParameter);
    EXPECT_EQ(mSupplier->NewPath(supplier, &path), kPKErr_BadParameter);
    EXPECT_EQ(mSurface->SaveState(surface), kPKErr_BadParameter);
}

TEST_F(DrawingSuitesTest, SweepsBeyondAFullTurnDrawTheCircleOnce)
{
    // Two turns would cancel out under the even-odd rule; however many are asked for, one is drawn.
    for (const float sweep : {720.0f, -720.0f, 3.0e38f})
    {
        SCOPED_TRACE(sweep);
        ImageDrawing image(32, 32);
        Open(image);
        PK_PathRef path = NewPath();
        ASSERT_EQ(mPath->AddArc(path, {16, 16}, 8, 0, sweep), kPKErr_None);
        FillAndRelease(path, kPKFillRule_EvenOdd);
        // Drawn twice, the circle would wind around its centre 2 times, and the even-odd rule
        // would leave it empty. Opaque means an odd count.
        EXPECT_EQ(AlphaAt(image, 16, 16), kOpaque);
        EXPECT_EQ(AlphaAt(image, 28, 16), 0);
    }
}

TEST_F(DrawingSuitesTest, ArcsFarBeyondTheImageAreDrawnWithoutDelay)
{
    // Flattening these into curve segments would take the library minutes.
    struct Case
    {
        float mRadius;
        float mScale;
    };
    // Two ways to reach a huge circle on the surface: a huge radius drawn at scale 1, and a radius
    // of 1 enlarged by the transform. A check of the radius alone would miss the second.
    for (const Case test : {Case{3.0e38f, 1.0f}, Case{1.0f, 1.0e30f}})
    {
        ImageDrawing image(16, 16);
        Open(image);
        const PK_Matrix scale = {{test.mScale, 0, 0, 0, test.mScale, 0, 0, 0, 1}};
        ASSERT_EQ(mSurface->Transform(mSurfaceRef, &scale), kPKErr_None);
        PK_PathRef path = NewPath();
        // No pixel is compared in this test. What counts is that the calls succeed and return
        // promptly.
        ASSERT_EQ(mPath->AddArc(path, {0, 0}, test.mRadius, 0, 360), kPKErr_None);
        FillAndRelease(path);
        PK_PathRef outline = NewPath();
        // An open quarter arc that is stroked, so that outlines are tried as well as the full
        // circle's fill.
        ASSERT_EQ(mPath->AddArc(outline, {0, 0}, test.mRadius, 0, 90), kPKErr_None);
        StrokeAndRelease(outline, 1.0f);
    }
}

TEST_F(DrawingSuitesTest, DrawingsOnSeparateThreadsDoNotInterfere)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    std::vector<std::unique_ptr<ImageDrawing>> images;
    images.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i)
        images.push_back(std::make_unique<ImageDrawing>(16, 16));
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int i = 0; i < kThreads; ++i)
    {
        // i is captured by value because the loop changes it while the threads run. The rest is
        // captured by reference; the threads read the suite pointers and the vector but do not
        // modify them.
        threads.emplace_back([&, i] {
            // Local references instead of Open and the other helpers, which share mSupplierRef and
            // mSurfaceRef among all threads.
            PK_SupplierRef supplier = nullptr;
            PK_SurfaceRef surface = nullptr;
            mDraw->GetSupplier(images[i]->GetDrawingRef(), &supplier);
            mDraw->GetSurface(images[i]->GetDrawingRef(), &surface);
            // Gives each thread its own column, so a drawing that ended up in another thread's
            // image would show as an extra pixel.
            const PK_Matrix move = Translation(float(i), 0);
            for (int round = 0; round < kRounds; ++round)
            {
                PK_BrushRef brush = nullptr;
                PK_PathRef path = nullptr;
                mSupplier->NewBrush(supplier, &kOpaqueWhite, &brush);
                mSupplier->NewPath(supplier, &path);
                mPath->MoveTo(path, 0, 0);
                mPath->LineTo(path, 1, 0);
                mPath->LineTo(path, 1, 1);
                // The figure is left open; filling treats it as closed, so the unit square is
                // complete.
                mPath->LineTo(path, 0, 1);
                // Save and restore keep the moves of successive rounds from adding up. Without
                // them thread 1 would fill column 1, then column 2, and so on.
                mSurface->SaveState(surface);
                mSurface->Transform(surface, &move);
                mSurface->FillPath(surface, brush, path, kPKFillRule_Winding);
                mSurface->RestoreState(surface);
                mSupplier->ReleaseObject(path);
                mSupplier->ReleaseObject(brush);
            }
        });
    }
    // The pixels may be read once the threads have finished, not before.
    for (std::thread& thread : threads)
        thread.join();
    // Painting opaque white over itself changes nothing, so 50 rounds look like one: thread 2
    // leaves the single pixel (2, 0).
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(Coverage(*images[i]), Block(*images[i], i, 0, i + 1, 1)) << i;
}

TEST(ImageDrawingTest, RegistrationFromManyThreadsAgrees)
{
    // Starts at -1 so that a result that was never written cannot pass for success.
    std::vector<int32_t> results(8, -1);
    std::vector<std::thread> threads;
    threads.reserve(results.size());
    // Each thread gets a reference to its own element. The vector is not resized afterwards, so
    // the references stay valid and no two threads write to the same place.
    for (int32_t& result : results)
        threads.emplace_back([&result] { result = zumui::plotkin::RegisterDrawingSuites(); });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t result : results)
        EXPECT_EQ(result, 0);
}

TEST(ImageDrawingTest, RefusesSizesOutOfRange)
{
    // Zero and negative sizes are refused, and so is one past the limit of 16384, tried for width
    // and height separately.
    for (const auto& [width, height] :
         {std::pair{0, 10}, std::pair{10, 0}, std::pair{-1, 10}, std::pair{16385, 1}, std::pair{1, 16385}})
        EXPECT_THROW(ImageDrawing(width, height), zumcore::config::InputContractException) << width << "x" << height;
    // The limit itself is allowed. With a height of 1 the image takes little memory, about 16384 *
    // 4 = 65536 bytes.
    ImageDrawing largest(16384, 1);
    EXPECT_EQ(largest.GetWidth(), 16384);
    // At least, not exactly: a row may be longer than its pixels need.
    EXPECT_GE(largest.GetRowBytes(), 16384 * 4);
}

TEST_F(DrawingSuitesTest, FillCoversTheWholeImageWhateverTheState)
{
    ImageDrawing image(8, 6);
    // A new image starts fully clear; Block with an empty rectangle is the picture of that.
    EXPECT_EQ(Coverage(image), Block(image, 0, 0, 0, 0));
    Open(image);
    const PK_Matrix move = Translation(5, 5);
    ASSERT_EQ(mSurface->SaveState(mSurfaceRef), kPKErr_None);
    ASSERT_EQ(mSurface->Transform(mSurfaceRef, &move), kPKErr_None);
    // Called with a move by (5, 5) in force. If the fill obeyed it, the pixels above and to the
    // left of (5, 5) would stay clear, and the picture compared below would show that.
    image.Fill({0.0f, 1.0f, 0.0f, 0.5f});
    const uint8_t* pixel = PixelAt(image, 7, 5);
    // 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(pixel[kAlpha], 128);
    // The full green value is multiplied by the alpha of 0.5; stored without that it would be 255.
    EXPECT_EQ(pixel[kGreen], 128); // premultiplied
    EXPECT_EQ(pixel[kRed], 0);
    // Alpha 128 counts as partly covered, hence '+' in all 8 columns of the 6 rows.
    EXPECT_EQ(Coverage(image), std::vector<std::string>(6, "++++++++"));

    // The transform in force before the fill is still in force, and the saved state still there.
    FillAndRelease(NewRect(0, 0, 1, 1));
    // The unit square at the origin lands on (5, 5), so the move is still in force, and opaque
    // white raises alpha there from 128 to 255.
    EXPECT_EQ(AlphaAt(image, 5, 5), kOpaque);
    EXPECT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_None);
    // There was one save, so a second restore has nothing to return to. Were it accepted, the fill
    // would have left a state of its own behind.
    EXPECT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_BadParameter);
}

TEST_F(DrawingSuitesTest, WritesAPictureThatReadsBack)
{
    // The transform box's look: an outline and a filled, outlined handle at each corner.
    ImageDrawing image(64, 48);
    // The opaque background keeps alpha at 255 throughout. PNG stores colours that are not
    // premultiplied, and at full alpha the conversion there and back loses nothing, so the bytes
    // can be compared exactly.
    image.Fill({0.1f, 0.1f, 0.1f, 1.0f});
    Open(image);
    const PK_ColorRGBA blue = {0.2f, 0.5f, 1.0f, 1.0f};
    ASSERT_EQ(mSurface->SetAntiAliasPolicy(mSurfaceRef, kPKPolicy_Best), kPKErr_None);
    PK_PathRef outline = NewRect(12, 10, 52, 38);
    PK_PenRef pen = nullptr;
    PK_BrushRef brush = nullptr;
    ASSERT_EQ(mSupplier->NewPen(mSupplierRef, &blue, 1.0f, &pen), kPKErr_None);
    ASSERT_EQ(mSupplier->NewBrush(mSupplierRef, &kOpaqueWhite, &brush), kPKErr_None);
    EXPECT_EQ(mSurface->StrokePath(mSurfaceRef, pen, outline), kPKErr_None);
    // One handle around the origin serves all four corners. It is drawn eight times, so the
    // helpers that release the path after one use do not fit here.
    PK_PathRef handle = NewPath();
    ASSERT_EQ(mPath->AddArc(handle, {0, 0}, 3, 0, 360), kPKErr_None);
    for (const auto& [x, y] : {std::pair{12, 10}, std::pair{52, 10}, std::pair{52, 38}, std::pair{12, 38}})
    {
        const PK_Matrix move = Translation(float(x), float(y));
        // Keeps the moves apart: without the restore, the second handle would land at (12 + 52, 10
        // + 10) = (64, 20), not at (52, 10).
        ASSERT_EQ(mSurface->SaveState(mSurfaceRef), kPKErr_None);
        ASSERT_EQ(mSurface->Transform(mSurfaceRef, &move), kPKErr_None);
        // Filled first and stroked second, so the inner half of the outline is not painted over.
        EXPECT_EQ(mSurface->FillPath(mSurfaceRef, brush, handle, kPKFillRule_Winding), kPKErr_None);
        EXPECT_EQ(mSurface->StrokePath(mSurfaceRef, pen, handle), kPKErr_None);
        ASSERT_EQ(mSurface->RestoreState(mSurfaceRef), kPKErr_None);
    }
    for (void* object :
         {static_cast<void*>(pen), static_cast<void*>(brush), static_cast<void*>(outline), static_cast<void*>(handle)})
        EXPECT_EQ(mSupplier->ReleaseObject(object), kPKErr_None);

    const std::filesystem::path folder = VANTREL_DRAWING_OUTPUT_DIR;
    const std::string file = (folder / "transform-box.png").string();
    ASSERT_TRUE(image.WritePNG(file));
    // On failure cairo returns a surface in an error state and not a null pointer, so the status
    // has to be checked before the surface is used.
    cairo_surface_t* read = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), image.GetWidth());
    EXPECT_EQ(cairo_image_surface_get_height(read), image.GetHeight());
    bool same = true;
    // Compared row by row, since the two images may have different row lengths. 64 * 4 = 256 bytes
    // of each row are compared, and padding behind them is left out because its content means
    // nothing.
    for (int y = 0; y < image.GetHeight(); ++y)
        same = same && std::memcmp(cairo_image_surface_get_data(read) +
                                       static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(read),
                                   image.GetPixels() + static_cast<ptrdiff_t>(y) * image.GetRowBytes(),
                                   size_t(image.GetWidth()) * 4) == 0;
    EXPECT_TRUE(same);
    // The surface read back belongs to this test, unlike the image's own, which goes with the
    // image.
    cairo_surface_destroy(read);

    // Below a plain file no folder can be made; the file stays as it was.
    EXPECT_FALSE(image.WritePNG((folder / "transform-box.png" / "inside.png").string()));
    EXPECT_EQ(std::filesystem::file_size(file) > 0, true);
}

} // namespace
