/*
 * Installs a sink that appends each report to a list under a mutex, which Reports copies out under
 * the same lock.
 */
#pragma once
// Collects what LogException writes while it lives, and puts the previous sink back afterwards.

#include "Platform/Base/Logging.h"

#include <mutex>
#include <string>
#include <vector>

class CapturedLog
{
public:
    CapturedLog()
    {
        mPrevious = zumcore::logging::SetExceptionSink([this](const zumcore::logging::ExceptionReport& inReport) {
            std::lock_guard lock(mMutex);
            mReports.push_back(inReport);
        });
    }
    // Nested captures must end in reverse order: an outer one destroyed first would have its dead
    // sink reinstalled by the inner.
    ~CapturedLog() { zumcore::logging::SetExceptionSink(std::move(mPrevious)); }
    // The sink captured this, so the object must stay at its address.
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<zumcore::logging::ExceptionReport> Reports() const
    {
        std::lock_guard lock(mMutex);
        return mReports;
    }

private:
    mutable std::mutex mMutex;
    std::vector<zumcore::logging::ExceptionReport> mReports;
    zumcore::logging::ExceptionSink mPrevious;
};
