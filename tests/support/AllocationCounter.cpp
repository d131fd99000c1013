/*
 * Counts heap allocations made on the calling thread between AllocationCounting::start and stop by
 * defining the program's own allocation entry points. Every form of operator new, and in builds
 * without a sanitizer each C allocator function, first calls noteAllocation and then forwards to
 * glibc's internal __libc_ functions or, under a sanitizer, to std::malloc and std::aligned_alloc.
 * Frees and deletes forward without counting. The only shared state is two thread-locals: a flag
 * that start sets and stop clears, and a count that start resets to zero.
 */
#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <malloc.h>
#include <unistd.h>

// The sanitizers bring allocators of their own, which must see every allocation and free: there the
// C library's functions are left alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define QV_COUNT_C_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        #define QV_COUNT_C_ALLOCATIONS 0
    #else
        #define QV_COUNT_C_ALLOCATIONS 1
    #endif
#else
    #define QV_COUNT_C_ALLOCATIONS 1
#endif

namespace
{
    // Plain thread-locals of the program itself: their access needs no allocation, so the allocator
    // can read them.
    thread_local bool counting = false;
    // Only start resets this, so count() still reports the finished stretch after stop.
    thread_local int counted = 0;

    // The call stack of the first allocation of each counted stretch, when asked for.
    void printCallStack ()
    {
        const auto* setting = std::getenv ("QV_ALLOCATION_TRACE");
        // Tracing happens only when the variable is set to a value not starting with '0': "1"
        // traces, while "0" or an empty value does not.
        if (setting == nullptr || *setting == '\0' || *setting == '0')
            return;

        // backtrace loads the unwinder on its first use, which allocates: not counted, not traced.
        counting = false;
        // A fixed array on the stack keeps the trace itself from allocating; stacks deeper than 64
        // frames are cut off.
        void* frames[64];
        const auto depth = backtrace (frames, 64);
        static constexpr char heading[] = "QV_ALLOCATION_TRACE: first allocation while counting, made by\n";
        // Written straight to file descriptor 2; the result is deliberately ignored.
        [[maybe_unused]] const auto written = write (2, heading, sizeof (heading) - 1);
        backtrace_symbols_fd (frames, depth, 2);
        // Turning counting back on keeps the rest of the stretch counted; counted stays at 1, so
        // the trace is not printed a second time.
        counting = true;
    }

    void noteAllocation () noexcept
    {
        if (!counting)
            return;
        // Only the allocation that takes the count from 0 to 1 is traced; later ones only
        // increment it.
        if (++counted == 1)
            printCallStack ();
    }
} // namespace

void AllocationCounting::start ()
{
    counted = 0;
    counting = true;
}

void AllocationCounting::stop ()
{
    counting = false;
}

int AllocationCounting::count ()
{
    return counted;
}

bool AllocationCounting::countsCLibraryCalls ()
{
    return QV_COUNT_C_ALLOCATIONS != 0;
}

//==============================================================================
#if QV_COUNT_C_ALLOCATIONS

// glibc's own allocator under its internal names; the public names below forward to them.
extern "C"
{
    // Forwarding to these internal names rather than to malloc keeps the definitions below from
    // calling themselves.
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* p, std::size_t size);
    void __libc_free (void* p);
    void* __libc_memalign (std::size_t alignment, std::size_t size);
    void* __libc_valloc (std::size_t size);
    void* __libc_pvalloc (std::size_t size);
}

extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_realloc (p, size);
    }

    void* reallocarray (void* p, std::size_t count, std::size_t size) noexcept
    {
        noteAllocation ();
        std::size_t bytes = 0;
        // A product that overflows fails with ENOMEM before realloc is reached, for example a
        // count of 2^63 times a size of 4 on a 64-bit target; the attempt is still counted.
        if (__builtin_mul_overflow (count, size, &bytes))
        {
            errno = ENOMEM;
            return nullptr;
        }
        return __libc_realloc (p, bytes);
    }

    // Frees are not counted; only allocations are.
    void free (void* p) noexcept
    {
        __libc_free (p);
    }

    void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation ();
        // Served by memalign, so no check is made that the size is a multiple of the alignment.
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation ();
        // For example, 48 is a multiple of 8 but 48 & 47 is 32, so it gives EINVAL; 0 passes the
        // first two tests and is caught by the third. On any error *result is left untouched.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
            return EINVAL;
        auto* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;
        *result = p;
        return 0;
    }

    void* valloc (std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_valloc (size);
    }

    void* pvalloc (std::size_t size) noexcept
    {
        noteAllocation ();
        return __libc_pvalloc (size);
    }
}

namespace
{
    // A zero size becomes 1, so operator new(0) still returns a distinct non-null pointer, as C++
    // requires.
    void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size == 0 ? 1 : size); }
    void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
    {
        return __libc_memalign (alignment, size == 0 ? 1 : size);
    }
    void rawFree (void* p) noexcept { __libc_free (p); }
} // namespace

#else

namespace
{
    void* rawAllocate (std::size_t size) noexcept { return std::malloc (size == 0 ? 1 : size); }
    void* rawAllocateAligned (std::size_t size, std::size_t alignment) noexcept
    {
        // std::aligned_alloc wants the size to be a multiple of the alignment: a size of 100 at
        // alignment 64 rounds to 128, and a size of 0 becomes one alignment.
        const auto rounded = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc (alignment, rounded == 0 ? alignment : rounded);
    }
    void rawFree (void* p) noexcept { std::free (p); }
} // namespace

#endif

//==============================================================================
namespace
{
    // The throwing forms count the attempt, then turn a null result into std::bad_alloc; the
    // nothrow forms below pass the null through.
    void* allocate (std::size_t size)
    {
        noteAllocation ();
        if (auto* p = rawAllocate (size))
            return p;
        throw std::bad_alloc ();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation ();
        if (auto* p = rawAllocateAligned (size, (std::size_t)alignment))
            return p;
        throw std::bad_alloc ();
    }

    void* allocate (std::size_t size, const std::nothrow_t&) noexcept
    {
        noteAllocation ();
        return rawAllocate (size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
    {
        noteAllocation ();
        return rawAllocateAligned (size, (std::size_t)alignment);
    }
} // namespace

// clang-format off
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new (std::size_t size, const std::nothrow_t& tag) noexcept { return allocate (size, tag); }
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return allocate (size, tag); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{ return allocateAligned (size, alignment, tag); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{ return allocateAligned (size, alignment, tag); }

// Every delete form ends in the same free, whatever size or alignment it carries, because each raw
// allocator above returns memory that this free releases.
void operator delete (void* p) noexcept { rawFree (p); }
void operator delete[] (void* p) noexcept { rawFree (p); }
void operator delete (void* p, std::size_t) noexcept { rawFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { rawFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { rawFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { rawFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { rawFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { rawFree (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { rawFree (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { rawFree (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { rawFree (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { rawFree (p); }
// clang-format on
