// Runs a fuzz target's entry function over every file of the folders it is given, in name order, so that the
// inputs a fuzzer once found keep being checked in builds without the fuzzer. A fault aborts the run, under the
// sanitizers with their report; the name of the file at fault is printed first.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* inData, size_t inSize);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
            if (entry.is_regular_file())
                files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    if (files.empty())
    {
        std::fprintf(stderr, "no inputs in the folders given\n");
        return 1;
    }
    for (const std::filesystem::path& file : files)
    {
        std::fprintf(stderr, "%s\n", file.c_str());
        std::ifstream stream(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // A distinct, empty-sized buffer for empty files: the entry function may not read past the size it is given.
        const std::vector<uint8_t> copy = bytes.empty() ? std::vector<uint8_t>(1) : bytes;
        LLVMFuzzerTestOneInput(copy.data(), bytes.size());
    }
    std::fprintf(stderr, "%zu inputs\n", files.size());
    return 0;
}
