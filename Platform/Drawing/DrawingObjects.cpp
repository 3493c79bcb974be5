#include "Platform/Drawing/DrawingObjects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace zumui::plotkin {

static_assert(sizeof(void*) == sizeof(uint64_t), "references are made of 64-bit numbers");

/// The table of live objects. Lookups take no lock: slots are never freed and change only through atomics, and
/// every slot carries a generation that a reference must match, so a reference outlives its object harmlessly.
class LiveObjects
{
public:
    void Add(DrawingObject* inObject)
    {
        const uint32_t index = TakeSlot();
        Slot& slot = SlotAt(index);
        const uint64_t generation = ((slot.mStamp.load(std::memory_order_relaxed) >> kKindBits) + 1) & kGenerationMask;
        slot.mObject.store(inObject, std::memory_order_relaxed);
        inObject->mRef = MakeRef(index, generation);
        slot.mStamp.store(Stamp(generation, inObject->mKind), std::memory_order_release);
    }

    /// Ends the reference and hands back its object; with inReleasableOnly, only for a pen, brush or path.
    DrawingObject* Remove(const void* inRef, bool inReleasableOnly) noexcept
    {
        uint32_t index = 0;
        uint64_t generation = 0;
        Slot* slot = Decode(inRef, index, generation);
        if (!slot)
            return nullptr;
        uint64_t stamp = slot->mStamp.load(std::memory_order_acquire);
        do
        {
            const uint64_t kind = stamp & kKindMask;
            if ((stamp >> kKindBits) != generation || kind == kFreeKind ||
                (inReleasableOnly && !IsReleasable(static_cast<ObjectKind>(kind - 1))))
                return nullptr;
        } while (!slot->mStamp.compare_exchange_weak(stamp, generation << kKindBits, std::memory_order_acq_rel,
                                                     std::memory_order_acquire));
        // The slot is ours alone until it goes back on the free list.
        DrawingObject* object = slot->mObject.load(std::memory_order_relaxed);
        slot->mObject.store(nullptr, std::memory_order_relaxed);
        object->mRef = nullptr;
        GiveBack(index);
        return object;
    }

    DrawingObject* Find(const void* inRef, ObjectKind inKind) noexcept
    {
        uint32_t index = 0;
        uint64_t generation = 0;
        Slot* slot = Decode(inRef, index, generation);
        if (!slot)
            return nullptr;
        const uint64_t expected = Stamp(generation, inKind);
        if (slot->mStamp.load(std::memory_order_acquire) != expected)
            return nullptr;
        DrawingObject* object = slot->mObject.load(std::memory_order_acquire);
        // Taken again in between, the slot shows another generation.
        return slot->mStamp.load(std::memory_order_acquire) == expected ? object : nullptr;
    }

private:
    // A reference holds a tag that no address has in its top bits, a slot's index and the slot's generation.
    static constexpr unsigned kTagShift = 48;
    static constexpr uint64_t kTag = 0xA5C3;
    static constexpr unsigned kIndexBits = 20;
    static constexpr unsigned kGenerationBits = kTagShift - kIndexBits;
    static constexpr uint64_t kGenerationMask = (uint64_t(1) << kGenerationBits) - 1;
    static constexpr uint32_t kIndexMask = (uint32_t(1) << kIndexBits) - 1;
    static constexpr unsigned kChunkBits = 10;
    static constexpr uint32_t kChunkSize = uint32_t(1) << kChunkBits;
    static constexpr uint32_t kChunkCount = uint32_t(1) << (kIndexBits - kChunkBits);
    // A slot's stamp: its generation above, and the kind of its object plus one below, or 0 while it is free.
    static constexpr unsigned kKindBits = 8;
    static constexpr uint64_t kKindMask = (uint64_t(1) << kKindBits) - 1;
    static constexpr uint64_t kFreeKind = 0;
    // The free list's head: a count of changes above (so that a stale head never wins), the index plus one below.
    static constexpr unsigned kHeadCountShift = 32;
    static constexpr uint32_t kNoSlot = 0;

    struct Slot
    {
        std::atomic<uint64_t> mStamp{0};
        std::atomic<DrawingObject*> mObject{nullptr};
        std::atomic<uint32_t> mNextFree{kNoSlot};
    };

    static uint64_t Stamp(uint64_t inGeneration, ObjectKind inKind)
    {
        return (inGeneration << kKindBits) | (static_cast<uint64_t>(inKind) + 1);
    }

    static void* MakeRef(uint32_t inIndex, uint64_t inGeneration)
    {
        const uint64_t value = (kTag << kTagShift) | (uint64_t(inIndex) << kGenerationBits) | inGeneration;
        return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
    }

    /// The slot inRef names, without reading anything through inRef; null for what no reference can be.
    Slot* Decode(const void* inRef, uint32_t& outIndex, uint64_t& outGeneration) noexcept
    {
        const uint64_t value = reinterpret_cast<uintptr_t>(inRef);
        if ((value >> kTagShift) != kTag)
            return nullptr;
        outIndex = static_cast<uint32_t>(value >> kGenerationBits) & kIndexMask;
        outGeneration = value & kGenerationMask;
        Slot* chunk = mChunks[outIndex >> kChunkBits].load(std::memory_order_acquire);
        return chunk ? &chunk[outIndex & (kChunkSize - 1)] : nullptr;
    }

    Slot& SlotAt(uint32_t inIndex) noexcept
    {
        return mChunks[inIndex >> kChunkBits].load(std::memory_order_acquire)[inIndex & (kChunkSize - 1)];
    }

    static uint64_t NextHead(uint64_t inHead, uint32_t inSlot)
    {
        return (((inHead >> kHeadCountShift) + 1) << kHeadCountShift) | inSlot;
    }

    uint32_t TakeSlot()
    {
        uint64_t head = mFreeHead.load(std::memory_order_acquire);
        while (static_cast<uint32_t>(head) != kNoSlot)
        {
            const uint32_t index = static_cast<uint32_t>(head) - 1;
            const uint32_t next = SlotAt(index).mNextFree.load(std::memory_order_relaxed);
            if (mFreeHead.compare_exchange_weak(head, NextHead(head, next), std::memory_order_acquire,
                                                std::memory_order_acquire))
                return index;
        }
        std::lock_guard lock(mGrowMutex);
        if (mUsed == kChunkSize * kChunkCount)
            throw std::length_error("too many live drawing objects");
        const uint32_t index = mUsed;
        if ((index & (kChunkSize - 1)) == 0)
            mChunks[index >> kChunkBits].store(new Slot[kChunkSize], std::memory_order_release);
        ++mUsed;
        return index;
    }

    void GiveBack(uint32_t inIndex) noexcept
    {
        Slot& slot = SlotAt(inIndex);
        uint64_t head = mFreeHead.load(std::memory_order_relaxed);
        do
            slot.mNextFree.store(static_cast<uint32_t>(head), std::memory_order_relaxed);
        while (!mFreeHead.compare_exchange_weak(head, NextHead(head, inIndex + 1), std::memory_order_release,
                                                std::memory_order_relaxed));
    }

    static bool IsReleasable(ObjectKind inKind)
    {
        return inKind == ObjectKind::kPen || inKind == ObjectKind::kBrush || inKind == ObjectKind::kPath;
    }

    // Chunks are made as the table grows and never freed, so a slot once found stays readable.
    std::array<std::atomic<Slot*>, kChunkCount> mChunks{};
    std::atomic<uint64_t> mFreeHead{kNoSlot};
    std::mutex mGrowMutex;
    uint32_t mUsed = 0; ///< slots ever taken; under mGrowMutex
};

namespace {

LiveObjects& GetLiveObjects()
{
    // Never destroyed, so that drawings that end during process exit still find it.
    static LiveObjects* sObjects = new LiveObjects;
    return *sObjects;
}

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
// Device coordinates beyond this are outside what the library rasterises exactly; arcs larger than that on the
// device would only cost seconds to flatten into points it cannot place.
constexpr double kMaxDeviceRadius = double(1 << 23);
constexpr double kFullTurnDegrees = 360.0;

cairo_antialias_t ToAntiAlias(int32_t inPolicy)
{
    switch (inPolicy)
    {
    case kPKPolicy_None: return CAIRO_ANTIALIAS_NONE;
    case kPKPolicy_Fast: return CAIRO_ANTIALIAS_FAST;
    default: return CAIRO_ANTIALIAS_BEST;
    }
}

bool IsPolicy(int32_t inPolicy)
{
    return inPolicy >= kPKPolicy_None && inPolicy <= kPKPolicy_Best;
}

void SetSourceColor(cairo_t* inContext, const PK_ColorRGBA& inColor)
{
    cairo_set_source_rgba(inContext, inColor.red, inColor.green, inColor.blue, inColor.alpha);
}

bool IsFiniteMatrix(const cairo_matrix_t& inMatrix)
{
    return std::isfinite(inMatrix.xx) && std::isfinite(inMatrix.yx) && std::isfinite(inMatrix.xy) &&
           std::isfinite(inMatrix.yy) && std::isfinite(inMatrix.x0) && std::isfinite(inMatrix.y0);
}

bool SameMatrix(const cairo_matrix_t& inA, const cairo_matrix_t& inB)
{
    return inA.xx == inB.xx && inA.yx == inB.yx && inA.xy == inB.xy && inA.yy == inB.yy && inA.x0 == inB.x0 &&
           inA.y0 == inB.y0;
}

} // namespace

void Publish(DrawingObject* inObject)
{
    GetLiveObjects().Add(inObject);
}

DrawingObject* Withdraw(const void* inRef) noexcept
{
    return GetLiveObjects().Remove(inRef, true);
}

void Forget(DrawingObject* inObject) noexcept
{
    if (inObject->GetRef())
        GetLiveObjects().Remove(inObject->GetRef(), false);
}

DrawingObject* FindObject(const void* inRef, ObjectKind inKind) noexcept
{
    return GetLiveObjects().Find(inRef, inKind);
}

Path::Path() : DrawingObject(kKind)
{
    // Enough for a mark or a handle, so that recording one does not grow the storage step by step.
    mSegments.reserve(kTypicalSegments);
}

void Path::MoveTo(double inX, double inY)
{
    mSegments.push_back({Op::kMove, {inX, inY}});
}

void Path::LineTo(double inX, double inY)
{
    mSegments.push_back({Op::kLine, {inX, inY}});
}

void Path::CurveTo(const PK_Point& inControl1, const PK_Point& inControl2, const PK_Point& inEnd)
{
    mSegments.push_back({Op::kCurve, {inControl1.x, inControl1.y, inControl2.x, inControl2.y, inEnd.x, inEnd.y}});
}

void Path::Arc(const PK_Point& inCentre, double inRadius, double inStartDegrees, double inSweepDegrees)
{
    // Beyond a full turn an arc only retraces its circle; the bound also keeps the number of segments the
    // drawing library makes of it small.
    const double sweep = std::clamp(inSweepDegrees, -kFullTurnDegrees, kFullTurnDegrees);
    const double start = inStartDegrees * kRadiansPerDegree;
    mSegments.push_back({Op::kArc, {inCentre.x, inCentre.y, inRadius, start, start + sweep * kRadiansPerDegree}});
}

void Path::Close()
{
    mSegments.push_back({Op::kClose, {}});
}

void Path::LayInto(cairo_t* inContext) const
{
    cairo_new_path(inContext);
    cairo_matrix_t transform;
    cairo_get_matrix(inContext, &transform);
    // At least the largest factor by which the transform lengthens a distance.
    const double stretch = std::sqrt(transform.xx * transform.xx + transform.yx * transform.yx +
                                     transform.xy * transform.xy + transform.yy * transform.yy);
    for (const Segment& segment : mSegments)
    {
        const double* v = segment.mValues;
        switch (segment.mOp)
        {
        case Op::kMove: cairo_move_to(inContext, v[0], v[1]); break;
        case Op::kLine: cairo_line_to(inContext, v[0], v[1]); break;
        case Op::kCurve: cairo_curve_to(inContext, v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case Op::kArc:
            // Angles grow from +x towards +y, which is clockwise when y grows downwards. The arc is joined
            // to the current point by a line.
            if (v[2] * stretch > kMaxDeviceRadius)
            {
                cairo_line_to(inContext, v[0] + v[2] * std::cos(v[3]), v[1] + v[2] * std::sin(v[3]));
                cairo_line_to(inContext, v[0] + v[2] * std::cos(v[4]), v[1] + v[2] * std::sin(v[4]));
            }
            else if (v[4] >= v[3])
                cairo_arc(inContext, v[0], v[1], v[2], v[3], v[4]);
            else
                cairo_arc_negative(inContext, v[0], v[1], v[2], v[3], v[4]);
            break;
        case Op::kClose: cairo_close_path(inContext); break;
        }
    }
}

Surface::Surface(cairo_t* inContext) : DrawingObject(kKind), mContext(inContext), mInterpolation(kPKPolicy_Fast)
{
    cairo_set_antialias(mContext, ToAntiAlias(kPKPolicy_Fast));
}

int32_t Surface::SaveState()
{
    SavedState& saved = mSaved.emplace_back();
    cairo_get_matrix(mContext, &saved.mTransform);
    saved.mAntiAlias = cairo_get_antialias(mContext);
    saved.mInterpolation = mInterpolation;
    return Result();
}

int32_t Surface::RestoreState()
{
    if (mSaved.empty())
        return kPKErr_BadParameter;
    const SavedState& saved = mSaved.back();
    // Most saves around a drawing change nothing but the transform, and often not even that.
    cairo_matrix_t current;
    cairo_get_matrix(mContext, &current);
    if (!SameMatrix(current, saved.mTransform))
        cairo_set_matrix(mContext, &saved.mTransform);
    if (cairo_get_antialias(mContext) != saved.mAntiAlias)
        cairo_set_antialias(mContext, saved.mAntiAlias);
    mInterpolation = saved.mInterpolation;
    mSaved.pop_back();
    return Result();
}

int32_t Surface::Fill(const Brush& inBrush, const Path& inPath, int32_t inFillRule)
{
    if (inFillRule != kPKFillRule_Winding && inFillRule != kPKFillRule_EvenOdd)
        return kPKErr_BadParameter;
    inPath.LayInto(mContext);
    SetSourceColor(mContext, inBrush.mColor);
    cairo_set_fill_rule(mContext,
                        inFillRule == kPKFillRule_Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(mContext);
    return Result();
}

int32_t Surface::Stroke(const Pen& inPen, const Path& inPath)
{
    inPath.LayInto(mContext);
    SetSourceColor(mContext, inPen.mColor);
    cairo_set_line_width(mContext, inPen.mWidth);
    cairo_stroke(mContext);
    return Result();
}

int32_t Surface::Transform(const PK_Matrix& inMatrix)
{
    const float* m = inMatrix.m;
    // Row vectors: x' = x m0 + y m3 + m6, y' = x m1 + y m4 + m7. Only affine matrices can be drawn with.
    if (m[2] != 0.0f || m[5] != 0.0f || m[8] != 1.0f)
        return kPKErr_BadParameter;
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m[0], m[1], m[3], m[4], m[6], m[7]);
    cairo_matrix_t current;
    cairo_get_matrix(mContext, &current);
    cairo_matrix_t product;
    cairo_matrix_multiply(&product, &matrix, &current);
    // A transform that cannot be inverted would leave the context unusable for good; refuse it instead.
    cairo_matrix_t inverse = product;
    if (!IsFiniteMatrix(product) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS || !IsFiniteMatrix(inverse))
        return kPKErr_BadParameter;
    cairo_set_matrix(mContext, &product);
    return Result();
}

int32_t Surface::SetAntiAliasPolicy(int32_t inPolicy)
{
    if (!IsPolicy(inPolicy))
        return kPKErr_BadParameter;
    cairo_set_antialias(mContext, ToAntiAlias(inPolicy));
    return Result();
}

int32_t Surface::SetInterpolationPolicy(int32_t inPolicy)
{
    if (!IsPolicy(inPolicy))
        return kPKErr_BadParameter;
    // Kept with the state; these suites draw no images, which is all it would change.
    mInterpolation = inPolicy;
    return kPKErr_None;
}

int32_t Surface::Result() const
{
    return cairo_status(mContext) == CAIRO_STATUS_SUCCESS ? kPKErr_None : kPKErr_Failure;
}

} // namespace zumui::plotkin
