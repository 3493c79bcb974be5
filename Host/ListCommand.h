#pragma once
// "vantrel-host list": every effect the module found, with its parameters.

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace VantrelHost {

struct ListOptions
{
    std::vector<std::filesystem::path> mPluginFolders;
    bool mJSON = false;
};

/// Writes the list to outList and each failure, one line apiece, to outErrors; the process's exit code.
/// [main thread, with the module started]
int RunList(const ListOptions& inOptions, std::ostream& outList, std::ostream& outErrors);

} // namespace VantrelHost
