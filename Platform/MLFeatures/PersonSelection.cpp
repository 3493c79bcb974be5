/*
 * Routes person-selection calls to whichever model is installed at the moment. One Implementation,
 * guarded by a mutex, is swapped by ReplaceImplementation; each run call copies it under the lock
 * and then calls the copy unlocked. Without a complete model the callers get futures that have
 * already failed, not an exception.
 */
#include "Platform/MLFeatures/PersonSelection.h"

#include "Platform/Base/Errors.h"

#include <mutex>

namespace MLFeatureWrappers::PersonSelection {

namespace {

std::mutex& ImplementationMutex()
{
    // Allocated once and never destroyed, so calls during process exit still find it.
    static auto* sMutex = new std::mutex;
    return *sMutex;
}

Implementation& InstalledImplementation()
{
    static auto* sImplementation = new Implementation;
    return *sImplementation;
}

// Returns a copy, so a call under way keeps its functions alive even if the model is replaced
// meanwhile.
Implementation CurrentImplementation()
{
    std::lock_guard lock(ImplementationMutex());
    return InstalledImplementation();
}

template <class T>
zumcore::async::Future<T> NotAvailable()
{
    auto pair = zumcore::async::MakeFuturePromisePair<T>();
    pair.mPromise.SetException(std::make_exception_ptr(
        zumcore::config::zum_exception("person selection is not available", zumcore::config::kResult_GeneralFailure)));
    return std::move(pair.mFuture);
}

} // namespace

Implementation ReplaceImplementation(Implementation inImplementation)
{
    std::lock_guard lock(ImplementationMutex());
    // After the swap the parameter holds the old model, which goes back to the caller instead of
    // being destroyed under the lock.
    std::swap(InstalledImplementation(), inImplementation);
    return inImplementation;
}

EncoderResult RunPersonSelectionEncoder(const zumcore::classref::InterfaceRef<BE::IVideoSegments>& inFootage,
                                        const std::vector<zummediatypes::TickTime>& inTimes)
{
    // Called outside the lock: a model may take long, and may install another one.
    const Implementation implementation = CurrentImplementation();
    // Both functions must be present, even though only one is called here, because a model with
    // half missing counts as none.
    if (implementation.mEncoder && implementation.mDecoder)
        return implementation.mEncoder(inFootage, inTimes);
    EncoderResult result;
    result.reserve(inTimes.size());
    for (const zummediatypes::TickTime time : inTimes)
        result.emplace_back(time, NotAvailable<MLUtils::PersonSelectionEncoderParams>());
    return result;
}

zumcore::async::Future<MLUtils::PersonSelectionDecoderParams>
RunPersonSelectionDecoder(const std::vector<MLUtils::PersonSelectionEncoderParams>& inParams)
{
    const Implementation implementation = CurrentImplementation();
    if (implementation.mEncoder && implementation.mDecoder)
        return implementation.mDecoder(inParams);
    return NotAvailable<MLUtils::PersonSelectionDecoderParams>();
}

} // namespace MLFeatureWrappers::PersonSelection
