#pragma once
// The store of known plug-ins: for each plug-in file, a record of every effect module made of it, written by the
// modules themselves. The loader asks the modules to write their records in runs that list the plug-ins, which
// the debug setting kCreateKnownPluginsJSONSetting switches on. The store is a JSON file of the state folder that
// several processes may share.

#include "Platform/Base/Guid.h"
#include "Platform/Base/WideString.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ML::PluginSupport {

/// "true" asks for a run that lists every plug-in in the store of known plug-ins.
inline constexpr std::string_view kCreateKnownPluginsJSONSetting = "ML.CreateKnownPluginsJSON";

/// What the store knows of one plug-in file.
struct FXVideoModule
{
    /// One module of the file, as the module describes itself.
    struct SerializedData
    {
        std::string mModuleID;
        std::string mPropertyListText; ///< a text of the module's property list; the module chooses which
        uint32_t mOutFlags = 0;
        uint32_t mOutFlags2 = 0;
        std::string mMatchName; ///< UTF-8; empty when the property list names the effect
        uint32_t mTransitionEndParam = 0;
        uint32_t mTransitionInputParam = 0;
        uint32_t mTransitionStartParam = 0;
        uint32_t mSourceSettingsEffect = 0; ///< 1 for an effect of the source settings, else 0
        zumcore::utility::Guid mID;         ///< the identifier the module was handed, such as its factory's
    };

    std::vector<SerializedData> mFilters; ///< in the order they were first added
};

/// Stores the record under the plug-in's path, replacing the one with the same module ID and identifier, else
/// adding it. False when the file could not be written; the record is then still known in this process.
/// [any thread]
bool AddOrUpdateFXVideoFilter(const zumcore::utility::WideString& inPluginPath,
                              const FXVideoModule::SerializedData& inData);

/// What the store knows of the plug-in; nothing when it knows no module of it. A damaged file counts as knowing
/// nothing. [any thread]
std::optional<FXVideoModule> FindFXVideoModule(const zumcore::utility::WideString& inPluginPath);

} // namespace ML::PluginSupport
