#include "Platform/System/FaultGuard.h"

#include <cxxabi.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <iterator>
#include <system_error>

namespace zumcore::system {

namespace {

constexpr int kGuardedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Room for the handler and for what a sanitizer's longjmp interceptor does on this stack.
constexpr std::size_t kSignalStackBytes = std::size_t{64} * 1024;
// A thread may already have an alternate stack of someone else's; it is used as it is when at least this large.
constexpr std::size_t kForeignSignalStackMinimum = std::size_t{32} * 1024;

// The per-thread exception state of the Itanium C++ ABI, whose layout that ABI fixes.
struct ExceptionGlobals
{
    void* mCaughtExceptions;
    unsigned int mUncaughtExceptions;
};

struct GuardFrame
{
    sigjmp_buf mJump;
    GuardFrame* mOuter = nullptr;
    detail::GuardedThunk mThunk = nullptr;
    void* mContext = nullptr;
    ExceptionGlobals mSavedExceptions{};
    // Filled by the fault handler before it jumps back.
    int mSignal = 0;
    int mSignalCode = 0;
    const void* mFaultAddress = nullptr;
};

// The fault handler reads these. Initial-exec storage is reached without a call that might allocate it.
#define VANTREL_HANDLER_TLS __attribute__((tls_model("initial-exec")))
thread_local std::atomic<GuardFrame*> tInnermost VANTREL_HANDLER_TLS{nullptr};
thread_local bool tThreadReady VANTREL_HANDLER_TLS = false;
thread_local ExceptionGlobals* tExceptionGlobals VANTREL_HANDLER_TLS = nullptr;
#undef VANTREL_HANDLER_TLS

struct sigaction gPrevious[std::size(kGuardedSignals)];
pthread_key_t gSignalStackKey;

[[noreturn]] void ThrowSystemError(const char* inWhat)
{
    throw std::system_error(errno, std::generic_category(), inWhat);
}

// A signal sent by kill or raise is no fault of the guarded code and may arrive anywhere; only a fault of
// the running instruction is caught.
bool RaisedByInstruction(const siginfo_t* inInfo)
{
    return inInfo != nullptr && inInfo->si_code > 0;
}

const struct sigaction& PreviousAction(int inSignal)
{
    const auto* found = std::find(std::begin(kGuardedSignals), std::end(kGuardedSignals), inSignal);
    return gPrevious[found - std::begin(kGuardedSignals)];
}

void PassToPrevious(int inSignal, siginfo_t* inInfo, void* inContext)
{
    const struct sigaction& previous = PreviousAction(inSignal);
    if ((previous.sa_flags & SA_SIGINFO) != 0)
    {
        if (previous.sa_sigaction != nullptr)
        {
            previous.sa_sigaction(inSignal, inInfo, inContext);
            return;
        }
    }
    else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN)
    {
        previous.sa_handler(inSignal);
        return;
    }
    else if (previous.sa_handler == SIG_IGN && !RaisedByInstruction(inInfo))
        return;

    // The default action, which the system also forces on an ignored fault: put it back, then let the fault
    // happen again on return (or send the signal again), so that it ends the process as if we were not here.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(inSignal, &fallback, nullptr);
    if (!RaisedByInstruction(inInfo))
        raise(inSignal);
}

void OnFault(int inSignal, siginfo_t* inInfo, void* inContext)
{
    GuardFrame* frame = tInnermost.load(std::memory_order_relaxed);
    if (frame == nullptr || !RaisedByInstruction(inInfo))
    {
        PassToPrevious(inSignal, inInfo, inContext);
        return;
    }
    frame->mSignal = inSignal;
    frame->mSignalCode = inInfo->si_code;
    frame->mFaultAddress = inInfo->si_addr;
    // Popped before the jump, so that a fault on the way back goes to the next guard out.
    tInnermost.store(frame->mOuter, std::memory_order_relaxed);
    // SA_NODEFER and an empty handler mask leave the signal mask as the guarded code had it, and the jump does
    // not restore it. A layer between the system and us may still have blocked more for its handler (a
    // sanitizer blocks everything), so the interrupted code's mask is put back: a fault costs this one call.
    pthread_sigmask(SIG_SETMASK, &static_cast<const ucontext_t*>(inContext)->uc_sigmask, nullptr);
    siglongjmp(frame->mJump, 1);
}

std::size_t PageBytes()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t SignalStackBytes()
{
    const long systemBytes = sysconf(_SC_SIGSTKSZ);
    const std::size_t bytes = std::max(kSignalStackBytes, systemBytes > 0 ? std::size_t(systemBytes) : 0);
    const std::size_t page = PageBytes();
    return (bytes + page - 1) / page * page;
}

void ReleaseSignalStack(void* inMapping)
{
    const std::size_t page = PageBytes();
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == static_cast<char*>(inMapping) + page)
    {
        stack_t disable = {};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
    }
    munmap(inMapping, page + SignalStackBytes());
    // A guard entered by a later thread-exit destructor sets the stack up again.
    tThreadReady = false;
}

void InstallProcessHandlers()
{
    static const bool installed = [] {
        if (pthread_key_create(&gSignalStackKey, ReleaseSignalStack) != 0)
            throw std::system_error(ENOMEM, std::generic_category(), "fault guard: thread key");
        struct sigaction action = {};
        action.sa_sigaction = OnFault;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        for (std::size_t i = 0; i < std::size(kGuardedSignals); ++i)
        {
            // The previous action is read before ours goes in, so that the handler never sees it unset.
            if (sigaction(kGuardedSignals[i], nullptr, &gPrevious[i]) != 0 ||
                sigaction(kGuardedSignals[i], &action, nullptr) != 0)
                ThrowSystemError("fault guard: sigaction");
        }
        return true;
    }();
    static_cast<void>(installed);
}

// A stack overflow is handled on this stack, since the thread's own has no room left.
void InstallSignalStack()
{
    stack_t current = {};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0 &&
        current.ss_size >= kForeignSignalStackMinimum)
        return;

    const std::size_t page = PageBytes();
    void* mapping = mmap(nullptr, page + SignalStackBytes(), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        ThrowSystemError("fault guard: signal stack");
    // The lowest page guards the stack, so that a handler which overruns it dies instead of writing over memory.
    stack_t stack = {};
    stack.ss_sp = static_cast<char*>(mapping) + page;
    stack.ss_size = SignalStackBytes();
    if (mprotect(mapping, page, PROT_NONE) != 0 || sigaltstack(&stack, nullptr) != 0 ||
        pthread_setspecific(gSignalStackKey, mapping) != 0)
    {
        const int error = errno;
        stack_t disable = {};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
        munmap(mapping, page + SignalStackBytes());
        errno = error;
        ThrowSystemError("fault guard: signal stack");
    }
}

void PrepareThread()
{
    InstallProcessHandlers();
    InstallSignalStack();
    tExceptionGlobals = reinterpret_cast<ExceptionGlobals*>(abi::__cxa_get_globals());
    tThreadReady = true;
}

void LeaveFrame(GuardFrame& inFrame)
{
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tInnermost.store(inFrame.mOuter, std::memory_order_relaxed);
}

// The forced-unwinding handler binds to no object, which the null check of the undefined-behaviour
// sanitizer would report.
__attribute__((no_sanitize("null"))) GuardOutcome CallInFrame(GuardFrame& inFrame)
{
    GuardOutcome outcome;
    tInnermost.store(&inFrame, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    try
    {
        inFrame.mThunk(inFrame.mContext);
    }
    catch (abi::__forced_unwind&)
    {
        // Cancellation and thread exit must reach the thread's start to end it.
        LeaveFrame(inFrame);
        throw;
    }
    catch (...)
    {
        outcome.mKind = GuardOutcome::Kind::kThrew;
        outcome.mException = std::current_exception();
    }
    LeaveFrame(inFrame);
    return outcome;
}

GuardOutcome RecoverFromFault(const GuardFrame& inFrame)
{
    // Exceptions in flight or being handled in the frames that the fault left are forgotten, or the thread
    // would report them as current for the rest of its life.
    *tExceptionGlobals = inFrame.mSavedExceptions;
    GuardOutcome outcome;
    outcome.mKind = GuardOutcome::Kind::kFaulted;
    outcome.mSignal = inFrame.mSignal;
    outcome.mSignalCode = inFrame.mSignalCode;
    outcome.mFaultAddress = inFrame.mFaultAddress;
    return outcome;
}

} // namespace

namespace detail {

GuardOutcome RunGuardedThunk(GuardedThunk inThunk, void* inContext)
{
    if (!tThreadReady) [[unlikely]]
        PrepareThread();
    GuardFrame frame;
    frame.mOuter = tInnermost.load(std::memory_order_relaxed);
    frame.mThunk = inThunk;
    frame.mContext = inContext;
    frame.mSavedExceptions = *tExceptionGlobals;
    // No signal mask is saved: that would cost a system call on every entry.
    if (sigsetjmp(frame.mJump, 0) == 0)
        return CallInFrame(frame);
    return RecoverFromFault(frame);
}

} // namespace detail

} // namespace zumcore::system
