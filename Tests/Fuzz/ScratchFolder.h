#pragma once
// A folder of the temporary directory for the files a fuzz target hands the product, made once per process and
// removed at its exit.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace FuzzSupport {

/// The process's scratch folder. [one thread]
inline const std::filesystem::path& ScratchFolder()
{
    struct Folder
    {
        std::filesystem::path mPath;
        Folder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                std::abort();
            mPath = pattern;
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    };
    static const Folder sFolder;
    return sFolder.mPath;
}

/// Replaces the file's contents by the bytes. [one thread]
inline void WriteBytes(const std::filesystem::path& inFile, const uint8_t* inData, size_t inSize)
{
    std::ofstream stream(inFile, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(inData), std::streamsize(inSize));
    if (!stream)
        std::abort();
}

} // namespace FuzzSupport
