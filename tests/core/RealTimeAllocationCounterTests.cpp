#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <memory>
#include <new>

namespace
{
    // Keeps the compiler from pairing an allocation with its release and dropping both.
    void* escape (void* p)
    {
        asm volatile ("" : : "r"(p) : "memory");
        return p;
    }
} // namespace

// The counter of the real-time tests sees every way of allocating: the C library's entry points,
// which FFTW, the framework's HeapBlock and other C code call directly, and every operator new.
TEST (AllocationCounter, CountsEveryEntryPoint)
{
    if (!AllocationCounting::countsCLibraryCalls ())
        GTEST_SKIP () << "a sanitizer's allocator is in charge in this build";

    struct Case
    {
        const char* name;
        void (*allocateAndFree) ();
    };
    const Case cases[] = {
        { "malloc", [] { std::free (escape (std::malloc (24))); } },
        { "calloc", [] { std::free (escape (std::calloc (3, 8))); } },
        { "realloc", [] { std::free (escape (std::realloc (nullptr, 24))); } },
        { "reallocarray", [] { std::free (escape (reallocarray (nullptr, 3, 8))); } },
        { "posix_memalign",
            []
            {
                void* p = nullptr;
                if (posix_memalign (&p, 64, 24) == 0)
                    std::free (escape (p));
            } },
        { "aligned_alloc", [] { std::free (escape (std::aligned_alloc (64, 64))); } },
        { "memalign", [] { std::free (escape (memalign (64, 24))); } },
        { "valloc", [] { std::free (escape (valloc (24))); } },
        { "pvalloc", [] { std::free (escape (pvalloc (24))); } },
        { "new", [] { delete static_cast<int*> (escape (new int (1))); } },
        { "new[]", [] { delete[] static_cast<int*> (escape (new int[3])); } },
        { "aligned new",
            []
            {
                struct alignas (64) Wide
                {
                    float x[16];
                };
                delete static_cast<Wide*> (escape (new Wide ()));
            } },
        { "nothrow new", [] { delete static_cast<int*> (escape (new (std::nothrow) int (1))); } },
    };

    for (const auto& c : cases)
    {
        ScopedAllocationCounter counter;
        c.allocateAndFree ();
        EXPECT_EQ (counter.count (), 1) << c.name;
    }

    // Only the thread that switched counting on is counted.
    ScopedAllocationCounter counter;
    AllocationCounting::stop ();
    std::free (escape (std::malloc (24)));
    EXPECT_EQ (counter.count (), 0);
}

// The program's own allocator is the one a library loaded later binds to: a plug-in bundle's calls
// are counted too.
TEST (AllocationCounter, IsTheAllocatorThatLoadedLibrariesFind)
{
    if (!AllocationCounting::countsCLibraryCalls ())
        GTEST_SKIP () << "a sanitizer's allocator is in charge in this build";

    void* (*ownMalloc) (std::size_t) = &malloc;
    EXPECT_EQ (dlsym (RTLD_DEFAULT, "malloc"), reinterpret_cast<void*> (ownMalloc));
    EXPECT_EQ (dlsym (RTLD_DEFAULT, "posix_memalign"), reinterpret_cast<void*> (&posix_memalign));
    void* (*ownNew) (std::size_t) = &::operator new;
    EXPECT_EQ (dlsym (RTLD_DEFAULT, "_Znwm"), reinterpret_cast<void*> (ownNew));
}
