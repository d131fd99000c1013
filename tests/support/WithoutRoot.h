#pragma once

#include <functional>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

// Root is never refused write access, and CI runs the tests as root. This runs work on a thread of
// its own that first takes the identity of the unprivileged user "nobody" when the process is root.
// The raw system calls change only the calling thread; the C library's wrappers would change every
// thread of the process, for good. Returns false when the identity could not be dropped.
inline bool runWithoutRoot (const std::function<void()>& work)
{
    bool dropped = true;
    std::thread worker ([&] {
        if (geteuid() == 0)
        {
            constexpr long nobody = 65534;
            dropped = syscall (SYS_setgroups, 0, nullptr) == 0
                      && syscall (SYS_setresgid, nobody, nobody, nobody) == 0
                      && syscall (SYS_setresuid, nobody, nobody, nobody) == 0;
        }
        if (dropped)
            work();
    });
    worker.join();
    return dropped;
}
