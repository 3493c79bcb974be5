#pragma once
// What the person-selection caches hold: the future of one encoding or decoding, stamped with its last use so
// that results nobody asks for again are dropped after a while.

#include "API/Inc/Support/Future.h"
#include "Platform/Base/MediaTime.h"
#include "Platform/Core/ExpiringEntryMap.h"
#include "Platform/Core/TimeStampable.h"
#include "Platform/MLFeatures/MLFeatureTypes.h"

#include <functional>
#include <memory>

namespace ML::PersonSelection {

/// The encoder's future for one frame time.
class PersonSelectionEncoderStamp final : public zumcore::utility::TimeStampable
{
public:
    explicit PersonSelectionEncoderStamp(zumcore::async::Future<MLUtils::PersonSelectionEncoderParams> inFuture)
        : mFuture(std::move(inFuture))
    {}

    const zumcore::async::Future<MLUtils::PersonSelectionEncoderParams>& GetFuture() const { return mFuture; }

private:
    const zumcore::async::Future<MLUtils::PersonSelectionEncoderParams> mFuture;
};

/// The decoder's future for one requested time.
class PersonSelectionDecoderStamp final : public zumcore::utility::TimeStampable
{
public:
    explicit PersonSelectionDecoderStamp(zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> inFuture)
        : mFuture(std::move(inFuture))
    {}

    const zumcore::async::Future<MLUtils::PersonSelectionDecoderParams>& GetFuture() const { return mFuture; }

private:
    const zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> mFuture;
};

using EncoderStampRef = std::shared_ptr<PersonSelectionEncoderStamp>;
using DecoderStampRef = std::shared_ptr<PersonSelectionDecoderStamp>;

/// Caches keyed by clip-relative time.
using EncoderStampCache =
    zumcore::utility::ExpiringEntryMap<zummediatypes::TickTime, EncoderStampRef, std::less<zummediatypes::TickTime>,
                                       zumcore::utility::TimestampExpiredEvictionCondition<EncoderStampRef>>;
using DecoderStampCache =
    zumcore::utility::ExpiringEntryMap<zummediatypes::TickTime, DecoderStampRef, std::less<zummediatypes::TickTime>,
                                       zumcore::utility::TimestampExpiredEvictionCondition<DecoderStampRef>>;

/// How long an unused result is kept, how often the caches look, and how many newest results they always keep.
inline constexpr uint32_t kStampMaxAgeSeconds = 60;
inline constexpr uint32_t kStampCheckIntervalSeconds = 30;
inline constexpr uint32_t kStampMinimumKept = 0;

} // namespace ML::PersonSelection
