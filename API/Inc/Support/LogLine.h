#pragma once
// Line ends of the narrow text logs.

#include <ostream>

namespace ML {

/// Ends a log line with carriage return and line feed on every platform, so that the logs read the same wherever
/// they were written, and flushes, so that a crash that follows loses no line.
inline std::ostream& EndLogLine(std::ostream& ioStream)
{
    return ioStream.put('\r').put('\n').flush();
}

} // namespace ML
