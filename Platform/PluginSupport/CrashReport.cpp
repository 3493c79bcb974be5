#include "Platform/PluginSupport/CrashReport.h"

#include "Platform/Base/ReplaceableSink.h"
#include "Platform/PluginSupport/CurrentPluginModule.h"
#include "Platform/PluginSupport/StateFolder.h"

#include <boost/nowide/utf/convert.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <utility>

namespace ML {

namespace {

zumcore::utility::ReplaceableSink<CrashRecordSink> gRecordSink;
zumcore::utility::ReplaceableSink<CrashDialogSink> gDialogSink;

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
        gRecordSink.Deliver(WriteRecordFile, record);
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
        gDialogSink.Deliver(PrintDialog, dialog);
    }
    catch (...)
    {}
}

CrashRecordSink SetCrashRecordSink(CrashRecordSink inSink)
{
    return gRecordSink.Replace(std::move(inSink));
}

CrashDialogSink SetCrashDialogSink(CrashDialogSink inSink)
{
    return gDialogSink.Replace(std::move(inSink));
}

} // namespace ML
