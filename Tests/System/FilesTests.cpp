#include "Platform/System/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using zumcore::system::FileStatus;
using zumcore::system::GetFileStatus;
using zumcore::system::ReadFileContents;

namespace {

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mRoot = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }

    std::filesystem::path Write(const std::string& inName, const std::string& inBytes)
    {
        std::filesystem::path path = mRoot / inName;
        std::ofstream(path, std::ios::binary) << inBytes;
        return path;
    }

    std::filesystem::path mRoot;
};

// Stored stamps were taken with std::filesystem; a status that read them differently would make every cached
// file look changed.
TEST_F(Files, StatusAgreesWithTheStandardLibrary)
{
    const std::filesystem::path path = Write("some", std::string(1234, 'x'));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(30));

    std::error_code error;
    const std::optional<FileStatus> status = GetFileStatus(path, error);
    ASSERT_TRUE(status) << error.message();
    EXPECT_FALSE(error);
    EXPECT_EQ(status->mSize, std::filesystem::file_size(path));
    EXPECT_EQ(status->mLastWrite, std::filesystem::last_write_time(path));

    FileStatus opened;
    ASSERT_TRUE(ReadFileContents(path, &opened));
    EXPECT_EQ(opened.mSize, status->mSize);
    EXPECT_EQ(opened.mLastWrite, status->mLastWrite);

    EXPECT_FALSE(GetFileStatus(mRoot / "missing", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(GetFileStatus(path / "below a file", error));
    EXPECT_EQ(error, std::errc::not_a_directory);
}

TEST_F(Files, ReadsWholeFilesOfAnySize)
{
    // Across several reads, with every byte value, and empty.
    std::string bytes;
    for (size_t i = 0; i < 100'000; ++i)
        bytes.push_back(char(i * 7 % 256));
    EXPECT_EQ(ReadFileContents(Write("large", bytes)), bytes);
    EXPECT_EQ(ReadFileContents(Write("empty", "")), std::string());

    FileStatus status;
    EXPECT_FALSE(ReadFileContents(mRoot / "missing", &status));
    EXPECT_FALSE(ReadFileContents(mRoot)) << "a folder is no file";
}

} // namespace
