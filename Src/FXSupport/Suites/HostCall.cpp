/*
 * Backs the guard around host functions: one function logs the exception being handled, the other
 * turns a plug-in's reference into its effect block once the markers pass.
 */
#include "Src/FXSupport/Suites/HostCall.h"

#include "API/Inc/Support/StringValue.h"
#include "Platform/Base/Logging.h"
#include "Src/FXSupport/FXEffectReference.h"

#include <exception>

namespace ML::hostcall_detail {

void LogCaught(const char* inName, size_t inLength) noexcept
{
    // The function is noexcept, so an exception leaving it would end the process.
    try
    {
        const zumcore::utility::StringValue place(zumcore::utility::NarrowString(inName, inLength), {});
        zumcore::logging::LogException(std::current_exception(), place, nullptr);
    }
    catch (...)
    {
        // Out of memory for the name: the plug-in still gets its code.
    }
}

FXEffectReference* CheckEffectRef(KX_ProgressInfo inEffectRef)
{
    if (!FXEffectReference::IsValidEffectRef(inEffectRef))
        return nullptr;
    return &FXEffectReference::FromProgressInfo(inEffectRef);
}

} // namespace ML::hostcall_detail
