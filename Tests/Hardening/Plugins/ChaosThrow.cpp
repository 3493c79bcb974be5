// The part of the misbehaving effect that throws, so that a C++ exception leaves its entry point.
#include <stdexcept>

extern "C" void ChaosThrow()
{
    throw std::runtime_error("the effect gave up");
}
