// These tests crash plug-ins on purpose, so the sanitizers' own fault handlers must leave the faults to the
// guard. The runtimes read these at start-up; options from the environment come on top of them.

#define SANITIZER_OPTIONS_EXPORT extern "C" __attribute__((visibility("default"), used))

#if defined(__SANITIZE_ADDRESS__)
SANITIZER_OPTIONS_EXPORT const char* __asan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1";
}
#endif

#if defined(__SANITIZE_THREAD__)
SANITIZER_OPTIONS_EXPORT const char* __tsan_default_options()
{
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:allow_user_segv_handler=1";
}
#endif
