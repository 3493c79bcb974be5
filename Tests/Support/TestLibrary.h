#pragma once
// A test plug-in copied into a plug-in folder and opened there, for the test hooks it exports.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace VantrelTest {

/// A test plug-in copied into a plug-in folder and opened there, so that the loader finds the same file whose
/// test hooks the test calls.
class TestLibrary
{
public:
    TestLibrary() = default;
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;
    ~TestLibrary() { Close(); }

    /// Copies inSource to inFolder/inStem.so and opens the copy.
    void Open(const std::filesystem::path& inSource, const std::filesystem::path& inFolder, std::string_view inStem)
    {
        mPath = inFolder / (std::string(inStem) + ".so");
        std::filesystem::copy_file(inSource, mPath);
        mHandle = ::dlopen(mPath.c_str(), RTLD_NOW);
        EXPECT_NE(mHandle, nullptr) << mPath;
    }
    void Close()
    {
        if (mHandle)
            ::dlclose(mHandle);
        mHandle = nullptr;
    }

    /// The hook inName as a pointer of type Function, e.g. Call<void (*)(int32_t)>("TestReset").
    template <class Function>
    Function Call(const char* inName) const
    {
        auto function = reinterpret_cast<Function>(mHandle ? ::dlsym(mHandle, inName) : nullptr);
        EXPECT_NE(function, nullptr) << inName;
        return function;
    }

    /// Writes the sidecar property list beside the copy: one effect of inTitle under each of inMatchNames.
    void WriteEffects(const std::vector<std::string>& inMatchNames, std::string_view inTitle) const
    {
        std::ofstream list(std::filesystem::path(mPath).replace_extension(".tarl.json"));
        list << "[";
        for (size_t i = 0; i < inMatchNames.size(); ++i)
            list << (i ? ", " : "") << R"({"kind": "eFKT", "matchName": ")" << inMatchNames[i] << R"(", "title": ")"
                 << inTitle << R"(", "category": "Tests", "entryPoint": "EffectMain", "version": 1, )"
                 << R"("apiVersion": 13, "flags": 0})";
        list << "]";
    }

    const std::filesystem::path& GetPath() const { return mPath; }
    bool IsOpen() const { return mHandle != nullptr; }

private:
    std::filesystem::path mPath;
    void* mHandle = nullptr;
};

} // namespace VantrelTest
