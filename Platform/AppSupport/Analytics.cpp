#include "Platform/AppSupport/Analytics.h"

#include "Platform/Base/Logging.h"
#include "Platform/Base/ReplaceableSink.h"

#include <exception>

namespace zumappsupport::analytics {

namespace {

zumcore::utility::ReplaceableSink<KVNUsageLogger::Sink>& EventSink()
{
    static zumcore::utility::ReplaceableSink<KVNUsageLogger::Sink> sSink;
    return sSink;
}

} // namespace

KVNEvent::KVNEvent(std::string inCategory, std::string inSubCategory, std::string inSubType, std::string inName,
                   int32_t inErrorPolicy)
    : mCategory(std::move(inCategory)), mSubCategory(std::move(inSubCategory)), mSubType(std::move(inSubType)),
      mName(std::move(inName)), mErrorPolicy(inErrorPolicy)
{}

void KVNEvent::AddKVNData(std::string inGroup, std::string inName, std::string inText, int32_t inPrivacy)
{
    mFields.push_back(KVNField{std::move(inGroup), std::move(inName), std::move(inText), inPrivacy});
}

void KVNUsageLogger::LogEvent(const KVNEvent& inEvent) noexcept
{
    try
    {
        EventSink().Deliver([](const KVNEvent&) {}, inEvent);
    }
    catch (...)
    {
        // A failing sink must not take the feature that reports down with it.
        zumcore::logging::LogException(std::current_exception(), "zumappsupport::analytics::KVNUsageLogger::LogEvent",
                                       nullptr);
    }
}

KVNUsageLogger::Sink KVNUsageLogger::ReplaceSink(Sink inSink)
{
    return EventSink().Replace(std::move(inSink));
}

} // namespace zumappsupport::analytics
