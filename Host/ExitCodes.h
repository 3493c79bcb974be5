#pragma once
// The host's exit codes.

namespace VantrelHost {

enum ExitCode : int
{
    kExit_Success = 0,
    kExit_Failure = 1, ///< something failed; one line on standard error says what
    kExit_Usage = 2,
};

} // namespace VantrelHost
