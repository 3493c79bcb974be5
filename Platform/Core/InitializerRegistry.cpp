/*
 * Starts and stops registered modules in dependency order. Registrars add entries to one
 * process-wide registry and take them out again on destruction. A start run keeps picking the
 * first entry whose dependencies have started, records it in start-up order, and calls the
 * post-initialize functions after the starts; a stop run walks that record backwards. Entry states
 * carry over between runs, so what has started or failed is not tried again until the terminators
 * have run. One recursive mutex guards the lists and states.
 */
#include "Platform/Core/InitializerRegistry.h"

#include "Platform/Base/Errors.h"
#include "Platform/Base/Logging.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <type_traits>

namespace zumcore::config {

namespace detail {

struct InitializerEntry
{
    enum class State
    {
        Stopped,
        Starting, ///< its start-up is running; a nested run leaves it alone
        Started,
        Failed, ///< until the next RunTerminators, so that one run reports it once
    };

    std::string mName;
    uint32_t mContextFlags;
    std::function<bool()> mInitialize;
    std::function<void()> mTerminate;
    std::function<void()> mPostInitialize;
    std::vector<std::string> mDependencies;
    State mState = State::Stopped;
};

} // namespace detail

namespace {

using detail::InitializerEntry;
using EntryRef = std::shared_ptr<InitializerEntry>;
using State = InitializerEntry::State;

enum class Readiness
{
    Ready,
    Waiting,
    Blocked,
};

// An escaping exception stops only the entry that threw; the rest of the application still starts or stops.
template <class Function>
bool CallLogged(const Function& inFunction, const std::string& inName)
{
    try
    {
        // A missing function counts as success, so an entry without a start-up function still
        // becomes started and its dependents can follow.
        if constexpr (std::is_same_v<decltype(inFunction()), bool>)
            return !inFunction || inFunction();
        else
        {
            if (inFunction)
                inFunction();
            return true;
        }
    }
    catch (...)
    {
        logging::LogException(std::current_exception(),
                              utility::StringValue(utility::NarrowString(inName.data(), inName.size()), {}));
        return false;
    }
}

class Registry
{
public:
    void Add(EntryRef inEntry)
    {
        std::lock_guard lock(mMutex);
        mEntries.push_back(std::move(inEntry));
    }

    void Remove(const EntryRef& inEntry)
    {
        std::lock_guard lock(mMutex);
        std::erase(mEntries, inEntry);
        // An entry removed while started also leaves this list, so RunTerminators will not call
        // its terminate function. Entries are matched by pointer, not by name.
        std::erase(mStarted, inEntry);
    }

    // The functions are called with the lock held; it is recursive, so a start-up that loads another module can
    // register that module's entry, which this run then starts as well.
    bool RunInitializers(uint32_t inContext, std::vector<std::string>* outFailed)
    {
        std::lock_guard lock(mMutex);
        bool allStarted = true;
        auto fail = [&](InitializerEntry& ioEntry) {
            ioEntry.mState = State::Failed;
            allStarted = false;
            if (outFailed)
                outFailed->push_back(ioEntry.mName);
        };

        std::vector<EntryRef> startedNow;
        while (EntryRef next = NextToStart(inContext, fail))
        {
            next->mState = State::Starting;
            if (CallLogged(next->mInitialize, next->mName))
            {
                next->mState = State::Started;
                mStarted.push_back(next);
                startedNow.push_back(next);
            }
            else
                fail(*next);
        }
        // What still waits depends, directly or through others, on itself.
        for (const EntryRef& entry : mEntries)
            if (entry->mState == State::Stopped && (entry->mContextFlags & inContext))
                fail(*entry);

        // Runs once the starts of this run have been tried, so these functions can count on the
        // other modules that started. A throw here is logged but changes neither the result nor
        // the entry's state.
        for (const EntryRef& entry : startedNow)
            CallLogged(entry->mPostInitialize, entry->mName);
        return allStarted;
    }

    void RunTerminators()
    {
        std::lock_guard lock(mMutex);
        // Newest first, so a dependent stops before what it depends on: started A then B, stopped
        // B then A. The entry is taken off the list before its call, and the local reference keeps
        // it alive should the call remove it.
        while (!mStarted.empty())
        {
            EntryRef entry = std::move(mStarted.back());
            mStarted.pop_back();
            entry->mState = State::Stopped;
            CallLogged(entry->mTerminate, entry->mName);
        }
        // Failed entries go back to Stopped too, which lets the next RunInitializers try them
        // again.
        for (const EntryRef& entry : mEntries)
            entry->mState = State::Stopped;
    }

private:
    // The first entry in registration order whose dependencies have all started; entries that can never start
    // are failed on the way.
    template <class Fail>
    EntryRef NextToStart(uint32_t inContext, const Fail& inFail)
    {
        // Failing one entry can block another that the pass has already gone by, so passes repeat
        // until one fails nothing. Registered in the order C, B, with C needing B and B needing an
        // unknown A: the first pass finds C waiting and fails B, the second fails C, the third
        // ends the search with null.
        bool failedAny = true;
        while (failedAny)
        {
            failedAny = false;
            for (const EntryRef& entry : mEntries)
            {
                if (entry->mState != State::Stopped || !(entry->mContextFlags & inContext))
                    continue;
                switch (ReadinessOf(*entry, inContext))
                {
                case Readiness::Ready: return entry;
                case Readiness::Blocked:
                    inFail(*entry);
                    failedAny = true;
                    break;
                case Readiness::Waiting: break;
                }
            }
        }
        return nullptr;
    }

    Readiness ReadinessOf(const InitializerEntry& inEntry, uint32_t inContext) const
    {
        Readiness readiness = Readiness::Ready;
        for (const std::string& name : inEntry.mDependencies)
        {
            const InitializerEntry* dependency = Find(name);
            if (!dependency || dependency->mState == State::Failed)
                return Readiness::Blocked;
            // Checked before the context, so a dependency started by an earlier run in another
            // context counts as met.
            if (dependency->mState == State::Started)
                continue;
            // With context 1, a dependency flagged only 2 will not start in this run, so waiting
            // for it would be useless.
            if (!(dependency->mContextFlags & inContext))
                return Readiness::Blocked;
            // No return yet: a later dependency may still be blocked, and that outranks waiting.
            readiness = Readiness::Waiting;
        }
        return readiness;
    }

    const InitializerEntry* Find(const std::string& inName) const
    {
        // When names repeat, the entry registered first is the one found.
        auto found = std::find_if(mEntries.begin(), mEntries.end(),
                                  [&](const EntryRef& inEntry) { return inEntry->mName == inName; });
        return found == mEntries.end() ? nullptr : found->get();
    }

    std::recursive_mutex mMutex;
    std::vector<EntryRef> mEntries; ///< in registration order
    std::vector<EntryRef> mStarted; ///< in start-up order
};

// Never destroyed: registrars of other libraries leave it while the process exits.
Registry& TheRegistry()
{
    static Registry* sRegistry = new Registry;
    return *sRegistry;
}

} // namespace

InitializerRegistrar::InitializerRegistrar(const char* inName, uint32_t inContextFlags,
                                           std::function<bool()> inInitialize, std::function<void()> inTerminate,
                                           std::function<void()> inPostInitialize,
                                           std::span<const DependencyNamePacket> inDependencies)
{
    ZUM_CONTRACT(inName != nullptr && *inName != '\0');
    auto entry = std::make_shared<InitializerEntry>();
    entry->mName = inName;
    entry->mContextFlags = inContextFlags;
    entry->mInitialize = std::move(inInitialize);
    entry->mTerminate = std::move(inTerminate);
    entry->mPostInitialize = std::move(inPostInitialize);
    // Null and empty names are skipped; kept, an empty one would be an unknown dependency and
    // block the entry.
    for (const DependencyNamePacket& dependency : inDependencies)
        if (dependency.mName && *dependency.mName)
            entry->mDependencies.emplace_back(dependency.mName);
    mEntry = entry;
    TheRegistry().Add(std::move(entry));
}

InitializerRegistrar::~InitializerRegistrar()
{
    TheRegistry().Remove(mEntry);
}

bool InitializerRegistry::RunInitializers(uint32_t inContext, std::vector<std::string>* outFailed)
{
    return TheRegistry().RunInitializers(inContext, outFailed);
}

void InitializerRegistry::RunTerminators()
{
    TheRegistry().RunTerminators();
}

} // namespace zumcore::config
