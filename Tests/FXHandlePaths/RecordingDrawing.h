/*
 * Stands in for the drawing suites by registering tables of static functions that append to one
 * process-wide record. The constructor clears that record and swaps the tables in, and the
 * destructor registers the saved ones again. The tables hold plain function pointers with no
 * instance behind them, so the record, the translation stack and the list of live paths are
 * function-local statics. Path steps gather in a path object first and reach the record when the
 * path is stroked or filled. Nothing here takes a lock, so drawing calls must come from one thread
 * at a time.
 */
#pragma once
// Drawing suites that record what is drawn instead of drawing it: each stroke and fill with its pen or brush,
// the figures of its path and the translation in force, and the policies set. Installing them replaces the
// registered suites for the test and puts back the ones that were registered before.

#include "API/Inc/Plugin/DrawingSuites.h"
#include "Platform/PluginSupport/SuiteRegistry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace handletests {

struct PathStep
{
    enum Kind
    {
        kMove,
        kLine,
        kBezier,
        kArc,
        kClose
    };
    Kind mKind;
    std::vector<float> mArgs; ///< move and line: x, y; bezier: three points; arc: centre, radius, start, sweep
};

// A self-contained copy of one stroke or fill: it stays readable after the pen, brush and path it
// came from are released.
struct RecordedPaint
{
    bool mStroke = false;
    float mPenWidth = 0.0f;
    PK_ColorRGBA mColor{};
    std::vector<PathStep> mSteps;
    PK_Point mTranslation{};
    // The rule passed to the fill; strokes leave it at -1.
    int32_t mFillRule = -1;
};

/// The whole record; one drawing at a time.
struct DrawingRecord
{
    std::vector<RecordedPaint> mPaints;
    // The depth tells whether a policy was set inside a saved state: set after one SaveState it is
    // stored with 1, outside any with 0.
    std::vector<std::pair<int32_t, int32_t>> mAntiAlias; ///< (policy, save depth)
    std::vector<int32_t> mInterpolation;
    int32_t mSaveDepth = 0;
    // Goes up with each new pen, brush or path and down with each release, so 0 after drawing
    // means that as many objects were released as created.
    int32_t mLiveObjects = 0;
    // Each call through a suite table counts once, including those that only fetch a supplier or
    // surface.
    int32_t mCalls = 0;
};

class RecordingDrawing
{
public:
    /// inWithSurface false leaves the surface suites as they are registered (none, in a fresh process).
    explicit RecordingDrawing(bool inWithSurface = true)
    {
        // Clearing comes first, so counts and paints start from zero for this instance. The record
        // is static and can still be read after the instance is gone.
        Record() = {};
        Replace(kPKDrawSuite, kPKDrawSuiteVersion, &kDraw);
        Replace(kPKSupplierSuite, kPKSupplierSuiteVersion, &kSupplier);
        Replace(kPKPathSuite, kPKPathSuiteVersion, &kPath);
        if (inWithSurface)
        {
            // Both versions get the same table, so code asking for either one is recorded.
            Replace(kPKSurfaceSuite, kPKSurfaceSuiteVersion1, &kSurface);
            Replace(kPKSurfaceSuite, kPKSurfaceSuiteVersion2, &kSurface);
        }
    }
    ~RecordingDrawing()
    {
        for (const Saved& saved : mSaved)
            if (saved.mTable)
                ML::LindellSupport::RegisterSuite(saved.mName, saved.mVersion, saved.mTable);
    }
    // A copy would carry the same saved tables and register them from its own destructor while the
    // original was still recording.
    RecordingDrawing(const RecordingDrawing&) = delete;
    RecordingDrawing& operator=(const RecordingDrawing&) = delete;

    // The reference is just the record's address, a non-null value to hand around. The functions
    // ignore the drawing, supplier and surface they are given, so it means nothing to other
    // suites.
    PK_DrawingRef GetDrawingRef() const { return reinterpret_cast<PK_DrawingRef>(&Record()); }
    static DrawingRecord& Record()
    {
        static DrawingRecord sRecord;
        return sRecord;
    }

    /// The strokes of pens of inWidth.
    static std::vector<RecordedPaint> Strokes(float inWidth)
    {
        std::vector<RecordedPaint> strokes;
        // Widths are compared exactly, which works because a pen's width is stored unchanged: ask
        // with the same float literal that the drawing code uses.
        for (const RecordedPaint& paint : Record().mPaints)
            if (paint.mStroke && paint.mPenWidth == inWidth)
                strokes.push_back(paint);
        return strokes;
    }

private:
    struct Saved
    {
        const char* mName;
        int32_t mVersion;
        // Null if nothing was registered under this name and version; the destructor then skips
        // the entry.
        const void* mTable;
    };

    void Replace(const char* inName, int32_t inVersion, const void* inTable)
    {
        const LDBasicSuite* basic = ML::LindellSupport::SDKCallback_GetLDBasicSuite();
        const void* previous = nullptr;
        // The lookup must come before RegisterSuite, or it would find the new table instead of the
        // earlier one. The release only balances the acquire; the pointer is kept for the
        // destructor.
        if (basic->AcquireSuite(inName, inVersion, &previous) == kLDErr_None)
            basic->ReleaseSuite(inName, inVersion);
        else
            previous = nullptr;
        mSaved.push_back({inName, inVersion, previous});
        ML::LindellSupport::RegisterSuite(inName, inVersion, inTable);
    }

    // Serves for brushes too, with a width of 0, so that Paint and ReleaseObject can treat both
    // alike.
    struct Pen
    {
        PK_ColorRGBA mColor;
        float mWidth;
    };
    struct Path
    {
        std::vector<PathStep> mSteps;
    };

    static PK_Point& Translation()
    {
        static PK_Point sTranslation{};
        return sTranslation;
    }
    // One entry per SaveState that has not been restored yet, holding the translation to return
    // to.
    static std::vector<PK_Point>& SavedTranslations()
    {
        static std::vector<PK_Point> sSaved;
        return sSaved;
    }

    static int32_t GetSupplier(PK_DrawingRef, PK_SupplierRef* outSupplier)
    {
        ++Record().mCalls;
        *outSupplier = reinterpret_cast<PK_SupplierRef>(&Record());
        return kPKErr_None;
    }
    static int32_t GetSurface(PK_DrawingRef, PK_SurfaceRef* outSurface)
    {
        ++Record().mCalls;
        *outSurface = reinterpret_cast<PK_SurfaceRef>(&Record());
        return kPKErr_None;
    }
    static int32_t NewPen(PK_SupplierRef, const PK_ColorRGBA* inColor, float inWidth, PK_PenRef* outPen)
    {
        ++Record().mCalls;
        ++Record().mLiveObjects;
        *outPen = reinterpret_cast<PK_PenRef>(new Pen{*inColor, inWidth});
        return kPKErr_None;
    }
    static int32_t NewBrush(PK_SupplierRef, const PK_ColorRGBA* inColor, PK_BrushRef* outBrush)
    {
        ++Record().mCalls;
        ++Record().mLiveObjects;
        *outBrush = reinterpret_cast<PK_BrushRef>(new Pen{*inColor, 0.0f});
        return kPKErr_None;
    }
    static int32_t NewPath(PK_SupplierRef, PK_PathRef* outPath)
    {
        ++Record().mCalls;
        ++Record().mLiveObjects;
        *outPath = reinterpret_cast<PK_PathRef>(new Path);
        // Registered here because ReleaseObject gets an untyped pointer and has no other way to
        // tell a path from a pen.
        Paths().push_back(*outPath);
        return kPKErr_None;
    }
    /// The live paths; every other live object is a pen or a brush.
    static std::vector<void*>& Paths()
    {
        static std::vector<void*> sPaths;
        return sPaths;
    }
    static int32_t ReleaseObject(void* inObject)
    {
        ++Record().mCalls;
        --Record().mLiveObjects;
        auto& paths = Paths();
        const auto found = std::find(paths.begin(), paths.end(), inObject);
        // The object must be deleted as the type it was created with, since a path owns a vector
        // of steps and a pen does not.
        if (found != paths.end())
        {
            paths.erase(found);
            delete static_cast<Path*>(inObject);
        }
        else
        {
            delete static_cast<Pen*>(inObject);
        }
        return kPKErr_None;
    }
    static Path& PathOf(PK_PathRef inPath) { return *reinterpret_cast<Path*>(inPath); }

    static int32_t SaveState(PK_SurfaceRef)
    {
        ++Record().mCalls;
        ++Record().mSaveDepth;
        SavedTranslations().push_back(Translation());
        return kPKErr_None;
    }
    static int32_t RestoreState(PK_SurfaceRef)
    {
        ++Record().mCalls;
        --Record().mSaveDepth;
        // Needs a matching SaveState before it, as the last saved entry is read without a check.
        Translation() = SavedTranslations().back();
        SavedTranslations().pop_back();
        return kPKErr_None;
    }
    static void Paint(bool inStroke, const Pen& inPen, PK_PathRef inPath, int32_t inFillRule)
    {
        ++Record().mCalls;
        // Steps and translation are copied as they are now, so later changes to either leave this
        // paint alone.
        Record().mPaints.push_back(
            {inStroke, inPen.mWidth, inPen.mColor, PathOf(inPath).mSteps, Translation(), inFillRule});
    }
    static int32_t FillPath(PK_SurfaceRef, PK_BrushRef inBrush, PK_PathRef inPath, int32_t inFillRule)
    {
        Paint(false, *reinterpret_cast<Pen*>(inBrush), inPath, inFillRule);
        return kPKErr_None;
    }
    static int32_t StrokePath(PK_SurfaceRef, PK_PenRef inPen, PK_PathRef inPath)
    {
        Paint(true, *reinterpret_cast<Pen*>(inPen), inPath, -1);
        return kPKErr_None;
    }
    static int32_t Transform(PK_SurfaceRef, const PK_Matrix* inMatrix)
    {
        ++Record().mCalls;
        // Only the matrix's offset is kept, and offsets add up: (10, 0) followed by (5, 3) gives
        // (15, 3). Scale and rotation are not recorded, and path coordinates stay untranslated.
        Translation().x += inMatrix->m[6];
        Translation().y += inMatrix->m[7];
        return kPKErr_None;
    }
    static int32_t SetInterpolation(PK_SurfaceRef, int32_t inPolicy)
    {
        ++Record().mCalls;
        Record().mInterpolation.push_back(inPolicy);
        return kPKErr_None;
    }
    static int32_t SetAntiAlias(PK_SurfaceRef, int32_t inPolicy)
    {
        ++Record().mCalls;
        Record().mAntiAlias.emplace_back(inPolicy, Record().mSaveDepth);
        return kPKErr_None;
    }
    static int32_t Step(PK_PathRef inPath, PathStep::Kind inKind, std::vector<float> inArgs)
    {
        ++Record().mCalls;
        PathOf(inPath).mSteps.push_back({inKind, std::move(inArgs)});
        return kPKErr_None;
    }
    static int32_t MoveTo(PK_PathRef inPath, float inX, float inY) { return Step(inPath, PathStep::kMove, {inX, inY}); }
    static int32_t LineTo(PK_PathRef inPath, float inX, float inY) { return Step(inPath, PathStep::kLine, {inX, inY}); }
    static int32_t BezierTo(PK_PathRef inPath, PK_Point inA, PK_Point inB, PK_Point inEnd)
    {
        return Step(inPath, PathStep::kBezier, {inA.x, inA.y, inB.x, inB.y, inEnd.x, inEnd.y});
    }
    static int32_t AddArc(PK_PathRef inPath, PK_Point inCentre, float inRadius, float inStart, float inSweep)
    {
        return Step(inPath, PathStep::kArc, {inCentre.x, inCentre.y, inRadius, inStart, inSweep});
    }
    static int32_t Close(PK_PathRef inPath) { return Step(inPath, PathStep::kClose, {}); }

    // The entries of these tables are matched by position, so their order must follow the suite
    // structs. Slots given as {} or nullptr have no recording function, and drawing code that
    // starts to call one needs it added here.
    static constexpr PK_DrawSuite1 kDraw{GetSupplier, GetSurface};
    static constexpr PK_SupplierSuite1 kSupplier{NewPen, NewBrush, {}, NewPath, {}, ReleaseObject};
    static constexpr PK_SurfaceSuite kSurface{SaveState, RestoreState, nullptr,          FillPath, StrokePath,  {},
                                              Transform, {},           SetInterpolation, nullptr,  SetAntiAlias};
    static constexpr PK_PathSuite1 kPath{MoveTo, LineTo, BezierTo, nullptr, AddArc, Close};

    std::vector<Saved> mSaved;
};

} // namespace handletests
