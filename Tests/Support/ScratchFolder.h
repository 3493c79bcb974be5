#pragma once
// A scratch folder in the temporary folder for one test: an empty plug-in folder in it, and the platform's state
// folder pointed there while it is open.

#include "Platform/PluginSupport/StateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace VantrelTest {

class ScratchFolder
{
public:
    /// inPrefix begins the folder's name.
    void Open(const std::string& inPrefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (inPrefix + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
        mPlugins = mRoot / "plugins";
        std::filesystem::create_directories(mPlugins);
        ML::PluginSupport::SetStateFolder(mRoot / "state");
    }
    /// Forgets the state folder and removes the folder with all in it.
    void Close()
    {
        if (mRoot.empty())
            return;
        ML::PluginSupport::SetStateFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
        mRoot.clear();
    }

    std::filesystem::path mRoot;
    std::filesystem::path mPlugins;
};

} // namespace VantrelTest
