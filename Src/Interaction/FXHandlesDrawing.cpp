// Drawing of the built-in handles on the monitor through the drawing suites: the transform box with its eight
// handles and the anchor's snap indicator, and motion paths as a dot per frame with a mark per keyframe and its
// Bezier tangents.
//
// Every drawing call leaves the surface as it found it: the state is saved before anything is drawn, every pen,
// brush and path made for the call is released, the state is restored. The box acquires the suites for its
// call; a motion path acquires them once for all its points, which are hundreds a drawing.
// A missing suite, or a drawing that hands out no supplier or surface, draws nothing.

#include "API/Inc/Keyframe/KeyframeCache.h"
#include "API/Inc/Keyframe/KeyframeVector.h"
#include "Platform/Core/DebugDatabase.h"
#include "Platform/Project/Component.h"
#include "Platform/UI/Theme.h"
#include "Src/Effect/FXVideoFilter.h"
#include "Src/FXSupport/DrawingSuites.h"
#include "Src/FXSupport/FXEffectReference.h"
#include "Src/FXSupport/FXLayerTransform.h"
#include "Src/FXSupport/FXLayerTransformCallbacks.h"
#include "Src/FXSupport/FXMatrix3.h"
#include "Src/Interaction/FXHandles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <mutex>
#include <optional>
#include <string>

namespace ML {

namespace {

using zumcore::classref::InterfaceRef;
using zummediatypes::TickTime;
using PointKeyframe = MF::Keyframe<MF::PointValue>;
using PointRange = MF::KeyframeRange<MF::PointValue, PointKeyframe>;
using ScreenPoint = zumcore::geom::PointT<float>;

constexpr std::string_view kAntiAliasSetting = "DM.Handles.Motion.AntiAlias";
constexpr std::string_view kInterpolationSetting = "DM.Handles.Motion.Interpolation";
constexpr int32_t kDefaultAntiAlias = kPKPolicy_Fast;
constexpr int32_t kDefaultInterpolation = kPKPolicy_None;

constexpr float kBoxPenWidth = 1.0f;
constexpr float kSnapPenWidth = 2.0f;
constexpr float kPathPenWidth = 0.5f;

/// A circle of this radius from four cubic segments, whose control points lie this far along the tangents.
constexpr float kHandleRadius = 3.0f;
constexpr float kHandleControl = 1.6568544f;

/// The snap indicator: a square of this side about the snap point, its corners rounded.
constexpr float kSnapSide = 20.0f;
constexpr float kSnapCorner = 2.5f;
/// The snap index past the eight box handles: the centre between the left and right midpoints.
constexpr int32_t kSnapCentre = 8;

/// The two policies of the box, from the debug settings; read again after the settings change.
struct BoxPolicies
{
    int32_t mAntiAlias = kDefaultAntiAlias;
    int32_t mInterpolation = kDefaultInterpolation;
};

/// A policy setting as an integer in the suites' range; text that is no number counts as 0.
int32_t ReadPolicySetting(const zumcore::debug::DebugDatabase& inDatabase, std::string_view inKey, int32_t inDefault)
{
    const std::string text = inDatabase.GetEntry(inKey, std::to_string(inDefault));
    const char* first = text.data();
    const char* const last = text.data() + text.size();
    while (first != last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first != last && *first == '+')
        ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::result_out_of_range)
        value = first != last && *first == '-' ? kPKPolicy_None : kPKPolicy_Best;
    else if (error != std::errc())
        value = 0;
    static_cast<void>(end);
    return static_cast<int32_t>(std::clamp<long long>(value, kPKPolicy_None, kPKPolicy_Best));
}

BoxPolicies GetBoxPolicies()
{
    static std::mutex sMutex;
    static std::optional<uint32_t> sSeenChanges;
    static BoxPolicies sPolicies;
    const zumcore::debug::DebugDatabase& database = zumcore::debug::DebugDatabase::Instance();
    const std::lock_guard lock(sMutex);
    // The count is read before the entries it guards.
    const uint32_t changes = database.GetChangeCount();
    if (sSeenChanges != changes)
    {
        sPolicies.mAntiAlias = ReadPolicySetting(database, kAntiAliasSetting, kDefaultAntiAlias);
        sPolicies.mInterpolation = ReadPolicySetting(database, kInterpolationSetting, kDefaultInterpolation);
        sSeenChanges = changes;
    }
    return sPolicies;
}

PK_ColorRGBA InteractiveColor()
{
    return zumui::skins::utilities::GetInteractiveControlColor(zumui::ui::GetDefaultThemeProvider());
}

PK_ColorRGBA HandleFillColor()
{
    return zumui::skins::utilities::GetSliderThumbFillColor(zumui::ui::GetDefaultThemeProvider());
}

/// One drawing call on a drawing reference through suites the caller holds: the supplier and the surface, the
/// surface's state saved for the call, and the pens, brushes and paths it makes, all released when it ends.
class DrawingCall
{
public:
    DrawingCall(PK_DrawingRef inDrawing, const DrawingSuites& inSuites) : mSuites(inSuites)
    {
        if (!mSuites.IsComplete() || !inDrawing)
            return;
        if (mSuites.mDraw->GetSupplier(inDrawing, &mSupplier) != kPKErr_None || !mSupplier ||
            mSuites.mDraw->GetSurface(inDrawing, &mSurface) != kPKErr_None || !mSurface)
            return;
        mStateSaved = mSuites.mSurface->SaveState(mSurface) == kPKErr_None;
    }

    ~DrawingCall()
    {
        while (mObjectCount > 0)
            mSuites.mSupplier->ReleaseObject(mObjects[--mObjectCount]);
        if (mStateSaved)
            mSuites.mSurface->RestoreState(mSurface);
    }

    DrawingCall(const DrawingCall&) = delete;
    DrawingCall& operator=(const DrawingCall&) = delete;

    /// Whether anything may be drawn.
    bool IsReady() const { return mStateSaved; }

    const PK_SurfaceSuite& Surface() const { return *mSuites.mSurface; }
    const PK_PathSuite1& Path() const { return *mSuites.mPath; }
    PK_SurfaceRef GetSurface() const { return mSurface; }

    /// Null when the supplier refused.
    PK_PenRef NewPen(const PK_ColorRGBA& inColor, float inWidth)
    {
        PK_PenRef pen = nullptr;
        const int32_t result = mSuites.mSupplier->NewPen(mSupplier, &inColor, inWidth, &pen);
        return Keep(result, pen);
    }
    PK_BrushRef NewBrush(const PK_ColorRGBA& inColor)
    {
        PK_BrushRef brush = nullptr;
        const int32_t result = mSuites.mSupplier->NewBrush(mSupplier, &inColor, &brush);
        return Keep(result, brush);
    }
    PK_PathRef NewPath()
    {
        PK_PathRef path = nullptr;
        const int32_t result = mSuites.mSupplier->NewPath(mSupplier, &path);
        return Keep(result, path);
    }

private:
    /// Keeps what the supplier made for release; a failed call that still handed out an object releases it.
    template <class Object>
    Object Keep(int32_t inResult, Object inObject)
    {
        if (!inObject)
            return nullptr;
        if (mObjectCount == mObjects.size())
        {
            // More than a call of ours makes: let it go at once rather than keep it.
            mSuites.mSupplier->ReleaseObject(inObject);
            return nullptr;
        }
        mObjects[mObjectCount++] = inObject;
        return inResult == kPKErr_None ? inObject : nullptr;
    }

    const DrawingSuites& mSuites;
    PK_SupplierRef mSupplier = nullptr;
    PK_SurfaceRef mSurface = nullptr;
    bool mStateSaved = false;
    /// The box makes the most: three pens, a brush and three paths.
    std::array<void*, 8> mObjects{};
    size_t mObjectCount = 0;
};

/// A prepared path drawn with its origin at inAt: filled with the brush and outlined with the pen, either
/// of which may be missing.
void DrawShapeAt(const PK_SurfaceSuite& inSurfaceSuite, PK_SurfaceRef inSurface, PK_PenRef inPen, PK_BrushRef inBrush,
                 PK_PathRef inPath, ScreenPoint inAt)
{
    inSurfaceSuite.SaveState(inSurface);
    const PK_Matrix translation{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, inAt.x, inAt.y, 1.0f}};
    inSurfaceSuite.Transform(inSurface, &translation);
    if (inBrush)
        inSurfaceSuite.FillPath(inSurface, inBrush, inPath, kPKFillRule_Winding);
    if (inPen)
        inSurfaceSuite.StrokePath(inSurface, inPen, inPath);
    inSurfaceSuite.RestoreState(inSurface);
}

/// The round handle about (0, 0).
void AddHandleCircle(const PK_PathSuite1& inPath, PK_PathRef ioPath)
{
    constexpr float r = kHandleRadius;
    constexpr float c = kHandleControl;
    inPath.MoveTo(ioPath, 0.0f, -r);
    inPath.BezierTo(ioPath, {c, -r}, {r, -c}, {r, 0.0f});
    inPath.BezierTo(ioPath, {r, c}, {c, r}, {0.0f, r});
    inPath.BezierTo(ioPath, {-c, r}, {-r, c}, {-r, 0.0f});
    inPath.BezierTo(ioPath, {-r, -c}, {-c, -r}, {0.0f, -r});
    inPath.CloseFigure(ioPath);
}

/// The square with rounded corners about the snap point.
void AddSnapIndicator(const PK_PathSuite1& inPath, PK_PathRef ioPath, ScreenPoint inCentre)
{
    const float x = inCentre.x - kSnapSide / 2.0f;
    const float y = inCentre.y - kSnapSide / 2.0f;
    constexpr float s = kSnapSide;
    constexpr float c = kSnapCorner;
    constexpr float kLeft = 180.0f, kTop = 270.0f, kRight = 0.0f, kBottom = 90.0f, kQuarter = 90.0f;
    inPath.MoveTo(ioPath, x, y + s - c);
    inPath.LineTo(ioPath, x, y + c);
    inPath.AddArc(ioPath, {x + c, y + c}, c, kLeft, kQuarter);
    inPath.LineTo(ioPath, x + s - c, y);
    inPath.AddArc(ioPath, {x + s - c, y + c}, c, kTop, kQuarter);
    inPath.LineTo(ioPath, x + s, y + s - c);
    inPath.AddArc(ioPath, {x + s - c, y + s - c}, c, kRight, kQuarter);
    inPath.LineTo(ioPath, x + c, y + s);
    inPath.AddArc(ioPath, {x + c, y + s - c}, c, kBottom, kQuarter);
    inPath.CloseFigure(ioPath);
}

void AddLines(const PK_PathSuite1& inPath, PK_PathRef ioPath, std::initializer_list<ScreenPoint> inPoints)
{
    bool first = true;
    for (ScreenPoint point : inPoints)
    {
        (first ? inPath.MoveTo : inPath.LineTo)(ioPath, point.x, point.y);
        first = false;
    }
}

/// The mark of a tangent handle at (x, y): five short diagonal strokes.
void AddTangentMark(const PK_PathSuite1& inPath, PK_PathRef ioPath, ScreenPoint inAt)
{
    const float x = inAt.x, y = inAt.y;
    AddLines(inPath, ioPath, {{x, y - 2}, {x + 3, y + 1}});
    AddLines(inPath, ioPath, {{x, y - 1}, {x + 2, y + 1}});
    AddLines(inPath, ioPath, {{x - 1, y - 1}, {x + 2, y + 2}});
    AddLines(inPath, ioPath, {{x - 1, y}, {x + 1, y + 2}});
    AddLines(inPath, ioPath, {{x - 2, y}, {x + 1, y + 3}});
}

/// What stays the same for every point of one path: the suites, where its points are placed, and the pen's
/// colour.
struct PathDrawing
{
    const DrawingSuites& mSuites;
    PK_DrawingRef mDrawing;
    std::optional<FXRect> mMonitorFrame; ///< for Motion's position; a layer's points go through the layer
    PK_ColorRGBA mColor;

    ScreenPoint Place(const FXEffectReference& inEffect, MF::PointValue inValue,
                      const KX_FloatMatrix3& inLayerToSequence) const
    {
        return FXHandles::PlacePathPoint(mMonitorFrame ? &*mMonitorFrame : nullptr, inEffect, inValue,
                                         inLayerToSequence);
    }
};

/// One point of a motion path: a dot, or a keyframe's mark with its tangents; inLayerToSequence places the
/// layer at the point's time.
void DrawPathPoint(const PathDrawing& inPath, const FXEffectReference& inEffect, const PointKeyframe& inKeyframe,
                   const KX_FloatMatrix3& inLayerToSequence, bool inIsKeyframe, bool inIsFirst, bool inIsLast)
{
    const ScreenPoint at = inPath.Place(inEffect, inKeyframe.GetValue(), inLayerToSequence);
    DrawingCall call(inPath.mDrawing, inPath.mSuites);
    if (!call.IsReady())
        return;
    call.Surface().SetAntiAliasPolicy(call.GetSurface(), kPKPolicy_Best);
    call.Surface().SetInterpolationPolicy(call.GetSurface(), kPKPolicy_Best);
    PK_PenRef pen = call.NewPen(inPath.mColor, kPathPenWidth);
    PK_PathRef path = call.NewPath();
    if (!pen || !path)
        return;
    const PK_PathSuite1& paths = call.Path();
    const float x = at.x, y = at.y;
    if (!inIsKeyframe)
    {
        AddLines(paths, path, {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}});
    }
    else
    {
        AddLines(paths, path, {{x - 1, y - 1}, {x + 2, y - 1}, {x + 2, y + 2}, {x - 1, y + 2}, {x - 1, y - 1}});
        AddLines(paths, path, {{x - 2, y - 1}, {x - 2, y - 2}, {x, y - 2}});
        AddLines(paths, path, {{x + 2, y - 2}, {x + 3, y - 2}, {x + 3, y}});
        AddLines(paths, path, {{x + 3, y + 2}, {x + 3, y + 3}, {x, y + 3}});
        AddLines(paths, path, {{x - 2, y + 2}, {x - 2, y + 3}, {x, y + 3}});
        if (inKeyframe.GetSpatialKind() == MF::kSpatialKind_Bezier)
        {
            // Automatic tangents are the project's: their handles show without the lines.
            const bool automatic = (inKeyframe.GetSpatialFlags() & MF::kSpatialFlag_Automatic) != 0;
            for (MF::KeyframeDirection direction : {MF::kfDirection_Incoming, MF::kfDirection_Outgoing})
            {
                if ((direction == MF::kfDirection_Incoming && inIsFirst) ||
                    (direction == MF::kfDirection_Outgoing && inIsLast))
                    continue;
                const MF::PointValue& tangent = inKeyframe.GetSpatialTangent(direction);
                const MF::PointValue end{inKeyframe.GetValue().x + tangent.x, inKeyframe.GetValue().y + tangent.y};
                const ScreenPoint handle = inPath.Place(inEffect, end, inLayerToSequence);
                if (!automatic)
                    AddLines(paths, path, {at, handle});
                AddTangentMark(paths, path, handle);
            }
        }
    }
    call.Surface().StrokePath(call.GetSurface(), pen, path);
}

ScreenPoint ToScreenPoint(const MF::PointValue& inPoint)
{
    return {static_cast<float>(inPoint.x), static_cast<float>(inPoint.y)};
}

ScreenPoint Midpoint(ScreenPoint inA, ScreenPoint inB)
{
    return {static_cast<float>((double(inA.x) + inB.x) / 2.0), static_cast<float>((double(inA.y) + inB.y) / 2.0)};
}

} // namespace

void FXHandles::DrawTransformBox(const TickTime& inTime, PK_DrawingRef inDrawing)
{
    const FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    const bool inGroup = mOwner.GetEffectKinds().IsInGroup();
    const FXRect bounds = effect.GetLayerBounds();
    const double left = bounds.x, top = bounds.y;
    const double right = left + bounds.width, bottom = top + bounds.height;
    // Corners first, clockwise from the top left, then the midpoints of the left, top, right and bottom edges.
    std::array<ScreenPoint, 8> handles;
    const std::array<MF::PointValue, 4> corners{{{left, top}, {right, top}, {right, bottom}, {left, bottom}}};
    for (size_t index = 0; index < corners.size(); ++index)
    {
        MF::PointValue point = corners[index];
        LayerToSequencePoint(effect, point, inGroup, false);
        SourceToFramePoint(effect, point);
        handles[index] = ToScreenPoint(point);
    }
    handles[4] = Midpoint(handles[0], handles[3]);
    handles[5] = Midpoint(handles[0], handles[1]);
    handles[6] = Midpoint(handles[1], handles[2]);
    handles[7] = Midpoint(handles[3], handles[2]);

    const DrawingSuites suites(kPKSurfaceSuiteVersion2);
    DrawingCall call(inDrawing, suites);
    if (!call.IsReady())
        return;
    const BoxPolicies policies = GetBoxPolicies();
    call.Surface().SetAntiAliasPolicy(call.GetSurface(), policies.mAntiAlias);
    call.Surface().SetInterpolationPolicy(call.GetSurface(), policies.mInterpolation);
    PK_PenRef boxPen = call.NewPen(InteractiveColor(), kBoxPenWidth);
    PK_PenRef handlePen = call.NewPen(InteractiveColor(), kBoxPenWidth);
    PK_BrushRef handleBrush = call.NewBrush(HandleFillColor());
    PK_PathRef outline = call.NewPath();
    PK_PathRef circle = call.NewPath();
    if (!boxPen || !handlePen || !handleBrush || !outline || !circle)
        return;
    const PK_PathSuite1& paths = call.Path();
    AddLines(paths, outline, {handles[0], handles[1], handles[2], handles[3], handles[0]});
    call.Surface().StrokePath(call.GetSurface(), boxPen, outline);
    AddHandleCircle(paths, circle);
    for (ScreenPoint handle : handles)
        DrawShapeAt(call.Surface(), call.GetSurface(), handlePen, handleBrush, circle, handle);

    const int32_t snapIndex = mState.mAnchorSnapIndex;
    if (snapIndex < 0 || snapIndex > kSnapCentre)
        return;
    const ScreenPoint snap = snapIndex == kSnapCentre ? Midpoint(handles[4], handles[6]) : handles[snapIndex];
    PK_PenRef snapPen = call.NewPen(InteractiveColor(), kSnapPenWidth);
    PK_PathRef indicator = call.NewPath();
    if (!snapPen || !indicator)
        return;
    AddSnapIndicator(paths, indicator, snap);
    call.Surface().StrokePath(call.GetSurface(), snapPen, indicator);
}

void FXHandles::DrawMotionPath(const TickTime& inTime, const InterfaceRef<BE::IComponentParam>& inParam,
                               PK_DrawingRef inDrawing)
{
    FXEffectReference effect = mOwner.CopyEffectReference(inTime);
    TickTime start, end;
    GetMotionPathRange(inTime, inParam, start, end);
    PointRange range;
    inParam->GetKeyframes(start, end, range);
    zummediatypes::FrameRate timebase;
    {
        zumcore::threads::ScopedLock lock(*mOwner.GetEffectMutex(), "FXHandles::DrawMotionPath");
        timebase = mOwner.GetSourceTimebase();
    }

    // Motion's path lies in the frame, which needs no matrix; a layer's lies in the layer as it stands at each
    // time.
    const FXEffectKinds kinds = mOwner.GetEffectKinds();
    const DrawingSuites suites(kPKSurfaceSuiteVersion1);
    if (!suites.IsComplete())
        return;
    PathDrawing path{suites, inDrawing, std::nullopt, InteractiveColor()};
    if (kinds.IsTransformEffect())
        path.mMonitorFrame = mOwner.GetMonitorFrameRect();
    const auto layerToSequenceAt = [&](const TickTime& inAt) {
        effect.SetCurrentTime(inAt, zummediatypes::kTime_Zero);
        KX_FloatMatrix3 matrix = IdentityMatrix3();
        if (!path.mMonitorFrame)
            GetLayerToCompMatrix(effect, matrix, false, false, 0);
        return matrix;
    };
    // Only Text and Shape layers have a graphics transform to follow.
    const auto shown = [&](const TickTime& inAt, PointKeyframe& ioKeyframe) {
        if (!kinds.IsTextOrShape())
            return;
        MF::PointValue value = ioKeyframe.GetValue();
        mOwner.ApplyGraphicsTransform(effect, inAt, inTime, value);
        ioKeyframe.SetValue(value);
    };

    const int64_t frameTicks = timebase.GetTicksPerFrame();
    if (frameTicks > 0 && timebase != zummediatypes::kFrameRate_Zero)
    {
        // Neighbouring frames mostly fall between the same keyframes.
        MF::KeyframeCache<PointKeyframe> cache;
        cache.Reset(3);
        PointKeyframe sample;
        const TickTime last(range.GetEndTime());
        for (TickTime t = TickTime(range.GetStartTime()).AlignToFrame(timebase); t < last; t = t.AddFrames(1, timebase))
        {
            if (inParam->IsMotionPathGapAt(t))
                continue;
            const KX_FloatMatrix3 matrix = layerToSequenceAt(t);
            inParam->GetValueWithCache(t, &cache, sample);
            shown(t, sample);
            DrawPathPoint(path, effect, sample, matrix, false, false, false);
        }
    }

    // The marks go over the dots.
    const MF::KeyframeVector<PointKeyframe>& keyframes = range.GetKeyframes();
    for (size_t index = 0; index < keyframes.size(); ++index)
    {
        PointKeyframe keyframe = keyframes[index];
        const TickTime time(keyframe.GetTime());
        const KX_FloatMatrix3 matrix = layerToSequenceAt(time);
        shown(time, keyframe);
        DrawPathPoint(path, effect, keyframe, matrix, true, index == 0, index + 1 == keyframes.size());
    }
}

} // namespace ML
