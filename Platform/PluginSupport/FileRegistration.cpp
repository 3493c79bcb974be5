#include "Platform/PluginSupport/FileRegistration.h"

#include "Platform/PluginSupport/SuiteRegistry.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace ML::PluginSupport {

namespace {

class RegisteredFiles
{
public:
    int32_t Add(int32_t inInstanceID, std::u16string inPath)
    {
        std::lock_guard lock(mMutex);
        const int32_t number = mNextNumber++;
        mFiles[{inInstanceID, number}] = std::move(inPath);
        return number;
    }

    bool Find(int32_t inInstanceID, int32_t inNumber, std::u16string& outPath)
    {
        std::lock_guard lock(mMutex);
        auto found = mFiles.find({inInstanceID, inNumber});
        if (found == mFiles.end())
            return false;
        outPath = found->second;
        return true;
    }

    bool Remove(int32_t inInstanceID, int32_t inNumber)
    {
        std::lock_guard lock(mMutex);
        return mFiles.erase({inInstanceID, inNumber}) != 0;
    }

private:
    std::mutex mMutex;
    std::map<std::pair<int32_t, int32_t>, std::u16string> mFiles;
    int32_t mNextNumber = 1;
};

RegisteredFiles& Files()
{
    // Never destroyed: effects may give files back while the process exits.
    static RegisteredFiles* sFiles = new RegisteredFiles;
    return *sFiles;
}

template <class Body>
int32_t Answer(Body&& inBody) noexcept
{
    try
    {
        return inBody();
    }
    catch (...)
    {
        return kFileRegistration_BadArgument;
    }
}

int32_t RegisterFile(int32_t inInstanceID, const void* inPath, void* outNumber, uintptr_t, uint32_t, uint32_t)
{
    if (!inPath || !outNumber)
        return kFileRegistration_BadArgument;
    return Answer([&] {
        const int32_t number = Files().Add(inInstanceID, std::u16string(static_cast<const char16_t*>(inPath)));
        std::memcpy(outNumber, &number, sizeof(number));
        return kFileRegistration_OK;
    });
}

int32_t GetRegisteredFilePath(int32_t inInstanceID, const void* inNumber, void* outPath, int32_t inUnits)
{
    if (!inNumber || !outPath || inUnits <= 0)
        return kFileRegistration_BadArgument;
    return Answer([&] {
        int32_t number = 0;
        std::memcpy(&number, inNumber, sizeof(number));
        std::u16string path;
        if (!Files().Find(inInstanceID, number, path))
            return int32_t(kFileRegistration_UnknownFile);
        if (path.size() + 1 > size_t(inUnits))
            return int32_t(kFileRegistration_BufferTooSmall);
        std::memcpy(outPath, path.c_str(), (path.size() + 1) * sizeof(char16_t));
        return int32_t(kFileRegistration_OK);
    });
}

int32_t UnregisterFile(int32_t inInstanceID, const void* inNumber)
{
    if (!inNumber)
        return kFileRegistration_BadArgument;
    return Answer([&] {
        int32_t number = 0;
        std::memcpy(&number, inNumber, sizeof(number));
        return Files().Remove(inInstanceID, number) ? int32_t(kFileRegistration_OK)
                                                    : int32_t(kFileRegistration_UnknownFile);
    });
}

constexpr TalvioFileRegistrationSuite1 kSuite1 = {&RegisterFile, &GetRegisteredFilePath, &UnregisterFile};

} // namespace

int32_t RegisterFileRegistrationSuite()
{
    return LindellSupport::RegisterSuite(kTalvioFileRegistrationSuite, 1, &kSuite1);
}

} // namespace ML::PluginSupport
