#include "Platform/PluginSupport/CrashReport.h"

#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <mutex>
#include <utility>

namespace ML {

namespace {

std::mutex gSinkMutex;
CrashRecordSink gRecordSink;
CrashDialogSink gDialogSink;

/// The record as one JSON object: {"matchName": "...", "selector": 11}; no module gives an empty match name.
void WriteRecordFile(const CrashedPluginRecord& inRecord)
{
    const nlohmann::json record = {{"matchName", inRecord.mMatchName.ToString()}, {"selector", inRecord.mSelector}};
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!PluginSupport::WriteStateFile(kCrashedPluginFileName, text))
        std::fprintf(stderr, "could not write the crashed-plug-in record %s in %s\n", kCrashedPluginFileName,
                     PluginSupport::GetStateFolder().c_str());
}

void PrintDialog(const PluginCrashDialog& inDialog)
{
    const std::string title = boost::nowide::utf::convert_string<char>(inDialog.mTitle.data(),
                                                                       inDialog.mTitle.data() + inDialog.mTitle.size());
    std::fprintf(stderr, "plug-in crashed: %s \"%s\", selector %d\n", inDialog.mKind.c_str(), title.c_str(),
                 static_cast<int>(inDialog.mSelector));
}

template <class Sink>
Sink Current(const Sink& inSink)
{
    std::lock_guard lock(gSinkMutex);
    return inSink;
}

} // namespace

void WriteCrashedEffectPluginFile() noexcept
{
    try
    {
        CrashedPluginRecord record;
        if (const CurrentPluginModule* current = GetCurrentPluginModule())
        {
            record.mHasModule = true;
            record.mMatchName = current->mMatchName;
            record.mSelector = current->mSelector;
        }
        if (CrashRecordSink sink = Current(gRecordSink))
            sink(record);
        else
            WriteRecordFile(record);
    }
    catch (...)
    {
        // A crash report must never be the reason a handler fails.
    }
}

void ShowPluginCrashReportDialog(std::string_view inKind, std::u16string_view inTitle, int32_t inSelector) noexcept
{
    try
    {
        const PluginCrashDialog dialog{std::string(inKind), std::u16string(inTitle), inSelector};
        if (CrashDialogSink sink = Current(gDialogSink))
            sink(dialog);
        else
            PrintDialog(dialog);
    }
    catch (...)
    {}
}

CrashRecordSink SetCrashRecordSink(CrashRecordSink inSink)
{
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gRecordSink, std::move(inSink));
}

CrashDialogSink SetCrashDialogSink(CrashDialogSink inSink)
{
    std::lock_guard lock(gSinkMutex);
    return std::exchange(gDialogSink, std::move(inSink));
}

} // namespace ML
