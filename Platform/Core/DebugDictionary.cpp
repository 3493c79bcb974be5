/*
 * Builds a dictionary with the path as text and the line as an integer; an empty function name
 * gets no entry, so a lookup finds it missing.
 */
#include "Platform/Core/DebugDictionary.h"

namespace zumcore::debug {

utility::Dictionary CreateDebugDictionary(const utility::StringValue& inSourcePath, int32_t inLine,
                                          const utility::StringValue& inFunction)
{
    utility::Dictionary dictionary;
    dictionary.Set(kDebugFile, inSourcePath.View());
    dictionary.Set(kDebugLine, int64_t{inLine});
    if (!inFunction.View().empty())
        dictionary.Set(kDebugFunction, inFunction.View());
    return dictionary;
}

} // namespace zumcore::debug
