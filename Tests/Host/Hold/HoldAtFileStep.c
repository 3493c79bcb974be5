// Preloaded into vantrel-host by the tests, to stop it at one step of writing a file and keep it there until the
// test kills it: HOLD_STEP is "write" (stops half-way through the first write to the file) or "rename" (stops
// before the file is renamed); HOLD_NAME is text that the file's path contains; HOLD_FD is the descriptor to
// which "held" is written once the host stops.
#define _GNU_SOURCE // NOLINT(bugprone-reserved-identifier): asks the C library for RTLD_NEXT
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef ssize_t (*WriteCall)(int, const void*, size_t);
typedef int (*RenameCall)(const char*, const char*);

static ssize_t RealWrite(int inDescriptor, const void* inBytes, size_t inSize)
{
    static WriteCall sWrite;
    if (!sWrite)
        sWrite = (WriteCall)dlsym(RTLD_NEXT, "write");
    return sWrite(inDescriptor, inBytes, inSize);
}

static int IsHeldStep(const char* inStep, const char* inPath)
{
    const char* step = getenv("HOLD_STEP");
    const char* name = getenv("HOLD_NAME");
    return step && name && inPath && strcmp(step, inStep) == 0 && strstr(inPath, name) != NULL;
}

/// Tells the test and waits for the end; every thread that comes here waits too.
static void Hold(void)
{
    const char* descriptor = getenv("HOLD_FD");
    if (descriptor)
        RealWrite(atoi(descriptor), "held\n", 5);
    for (;;)
        pause();
}

ssize_t write(int inDescriptor, const void* inBytes, size_t inSize)
{
    char link[64];
    char path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", inDescriptor);
    const ssize_t length = inSize > 1 ? readlink(link, path, sizeof path - 1) : -1;
    if (length <= 0)
        return RealWrite(inDescriptor, inBytes, inSize);
    path[length] = '\0';
    if (!IsHeldStep("write", path))
        return RealWrite(inDescriptor, inBytes, inSize);
    RealWrite(inDescriptor, inBytes, inSize / 2);
    Hold();
    return -1;
}

int rename(const char* inFrom, const char* inTo)
{
    static RenameCall sRename;
    if (IsHeldStep("rename", inFrom))
        Hold();
    if (!sRename)
        sRename = (RenameCall)dlsym(RTLD_NEXT, "rename");
    return sRename(inFrom, inTo);
}
