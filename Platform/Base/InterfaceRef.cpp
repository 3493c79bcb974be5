/*
 * Reports an empty reference as a null-pointer exception that names the demangled type.
 */
#include "API/Inc/Support/InterfaceRef.h"

namespace zumcore::classref::detail {

void ThrowEmptyReference(const std::type_info& inType)
{
    config::DoThrowNullPtrException(debug::DemangleTypeName(inType));
}

} // namespace zumcore::classref::detail
