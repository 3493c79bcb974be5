#pragma once
// Scratch folders of real effect plug-in files for the benchmarks: the benchmark plug-in copied under many names,
// each beside a property list of its own.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace VantrelBench {

inline const std::filesystem::path kBenchEffect = VANTREL_BENCH_EFFECT;

/// "FX.Bench Effect 0042": a distinct match name for each copy or list.
inline std::string BenchMatchName(size_t inNumber)
{
    std::string digits = std::to_string(inNumber);
    return "FX.Bench Effect " + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

inline std::string BenchList(size_t inNumber)
{
    return R"({"kind": "eFKT", "matchName": ")" + BenchMatchName(inNumber) +
           R"(", "title": "Bench", "category": "Benchmarks", "entryPoint": "EffectMain", "version": 1, )"
           R"("apiVersion": 13, "flags": 0})";
}

/// A temporary folder, removed with everything in it when the object goes.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            mRoot = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!mRoot.empty())
            std::filesystem::remove_all(mRoot, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Root() const { return mRoot; }
    bool IsValid() const { return !mRoot.empty(); }

    /// Copies the benchmark plug-in to inFolder/inName.so beside a property list holding inLists.
    std::filesystem::path AddPlugin(const std::filesystem::path& inFolder, const std::string& inName,
                                    const std::vector<std::string>& inLists) const
    {
        std::filesystem::create_directories(inFolder);
        const std::filesystem::path library = inFolder / (inName + ".so");
        std::filesystem::copy_file(kBenchEffect, library, std::filesystem::copy_options::overwrite_existing);
        std::ofstream sidecar(inFolder / (inName + ".tarl.json"));
        sidecar << "[";
        for (size_t i = 0; i < inLists.size(); ++i)
            sidecar << (i ? ", " : "") << inLists[i];
        sidecar << "]";
        return library;
    }

private:
    std::filesystem::path mRoot;
};

} // namespace VantrelBench
