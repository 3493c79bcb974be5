/*
 * Hands encoding requests to the person-selection manager, and turns its asynchronous selection
 * into a blocking call for the plug-in. Decoding chains the change of layout onto the manager's
 * future, waits for it up to a deadline, and copies the finished values on the calling thread.
 */
#include "Src/FXSupport/Suites/PersonSelectionSuite.h"

#include "Platform/Base/Errors.h"
#include "Src/BackgroundAnalysis/PersonSelection/PersonSelectionManager.h"
#include "Src/FXSupport/Suites/HostCall.h"

#include <chrono>
#include <cstring>

namespace ML {

// For 2 rows and 3 columns, stored values 1 2 3 4 5 6 form the rows 1 3 5 and 2 4 6, and come out
// as 2 4 6 1 3 5.
std::optional<std::vector<int32_t>>
PersonSelectionToPluginLayout(const MLUtils::PersonSelectionDecoderParams& inSelection)
{
    // Tested while still signed, as a negative size would turn huge in size_t. An empty matrix is
    // accepted before its data is looked at, so it may have none.
    if (inSelection.mRows <= 0 || inSelection.mColumns <= 0)
        return std::vector<int32_t>();
    const size_t rows = size_t(inSelection.mRows);
    const size_t columns = size_t(inSelection.mColumns);
    // Values beyond rows * columns are ignored.
    if (!inSelection.mData || inSelection.mData->size() < rows * columns)
        return std::nullopt;
    // The model stores column by column; plug-ins read row by row from the bottom row up.
    const std::vector<int32_t>& source = *inSelection.mData;
    std::vector<int32_t> layout(rows * columns);
    for (size_t i = 0; i < rows; ++i)
    {
        const size_t row = rows - 1 - i;
        for (size_t j = 0; j < columns; ++j)
            layout[i * columns + j] = source[row + j * rows];
    }
    return layout;
}

KX_Err FXKOTA_DoEncoding(KX_ProgressInfo inEffectRef, int64_t inTime)
{
    return GuardedCall("ML::FXKOTA_DoEncoding", KX_Err(KX_Err_GENERIC),
                       [&]() -> KX_Err { return PersonSelectionManager::DoEncoding(inEffectRef, inTime); });
}

KX_Err FXKOTA_DoDecoding(KX_ProgressInfo inEffectRef, int64_t inTime, int32_t inUnused, int32_t* outSelection)
{
    (void)inUnused;
    return GuardedCall("ML::FXKOTA_DoDecoding", KX_Err(KX_Err_GENERIC), [&]() -> KX_Err {
        const zumcore::async::Future<MLUtils::PersonSelectionDecoderParams> selection =
            PersonSelectionManager::DoDecoding(inEffectRef, inTime);
        if (selection.IsEmpty())
            return KX_Err_GENERIC;

        // The layout is made where the selection completes, into memory of our own: a selection that arrives
        // after this call gave up must never reach the plug-in's buffer, so only this thread writes there.
        const zumcore::async::Future<std::optional<std::vector<int32_t>>> layout = selection.OnSuccessWithExecutor(
            selection.GetExecutor(), [](const MLUtils::PersonSelectionDecoderParams& inSelection) {
                return PersonSelectionToPluginLayout(inSelection);
            });
        zumcore::async::WaitForUntypedUntil(
            layout, std::chrono::steady_clock::now() + PersonSelectionManager::kResultWait, true);
        if (zumcore::config::ExtractResultFromException(layout.GetException()) < 0)
            return KX_Err_GENERIC;

        const std::optional<std::vector<int32_t>> values = layout.Get();
        if (!values)
            return KX_Err_GENERIC;
        // Must precede the null check: with no values to write, a null buffer is acceptable and
        // the call succeeds.
        if (values->empty())
            return KX_Err_NONE;
        if (!outSelection)
            return KX_Err_GENERIC;
        // No length is passed in, so the plug-in's buffer must hold rows * columns values; 2 by 3
        // takes 24 bytes.
        std::memcpy(outSelection, values->data(), values->size() * sizeof(int32_t));
        return KX_Err_NONE;
    });
}

const KX_PersonSelectionSuite1 kPersonSelectionSuite1 = {
    &FXKOTA_DoEncoding,
    &FXKOTA_DoDecoding,
};

} // namespace ML
