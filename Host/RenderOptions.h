#pragma once
// What "vantrel-host render" was asked to do, as the command line gave it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace VantrelHost {

/// One value of a parameter: static, or a keyframe at mSeconds.
struct ParameterKey
{
    std::string mValue;
    double mSeconds = 0.0;
    bool mTimed = false;
};

/// "--set NAME=VALUE" or "--set NAME=V0@SECONDS,V1@SECONDS".
struct ParameterSetting
{
    std::string mName;
    std::vector<ParameterKey> mKeys;
};

struct EffectRequest
{
    std::string mMatchName;
    std::vector<ParameterSetting> mSettings;
};

struct RenderOptions
{
    std::filesystem::path mInput;
    std::filesystem::path mOutput; ///< empty with mDiscard
    bool mDiscard = false;
    int64_t mFrames = -1; ///< -1: the whole input
    uint32_t mThreads = 0;
    std::vector<EffectRequest> mEffects;
    /// With mTransition: the clip the output goes over to, frame by frame, through that transition.
    std::filesystem::path mSecondInput;
    std::string mTransition;
    std::vector<std::filesystem::path> mPluginFolders;
};

/// Reads one "--set" text; false, with one line in outError, when it is not of either form. [any thread]
bool ParseParameterSetting(const std::string& inText, ParameterSetting& outSetting, std::string& outError);

} // namespace VantrelHost
