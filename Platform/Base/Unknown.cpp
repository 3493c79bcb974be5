/*
 * Gives the root class's virtual destructor its one out-of-line definition.
 */
#include "Platform/Base/Unknown.h"

namespace zumcore::classref {

UnknownBase::~UnknownBase() = default;

} // namespace zumcore::classref
