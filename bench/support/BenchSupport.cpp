/*
 * Counts heap allocations for the whole program by replacing the global new and delete, and takes
 * the benchmarks' own flags out of the argument list. A caller reads the count before and after a
 * stretch of code and subtracts. Flags are removed once read, so a later parser does not meet
 * them.
 */
#include "bench/support/BenchSupport.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

// Relaxed order is enough: the number guards no other data.
long long AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

bool TakeFlag(std::vector<char*>& args, const char* flag) {
    for (size_t i = 1; i < args.size(); ++i)
        if (std::strcmp(args[i], flag) == 0) {
            args.erase(args.begin() + (long)i);
            return true;
        }
    return false;
}

// A flag in last place has no value and is left in the list. "12x", "0" and "-5" give the
// fallback, yet flag and value are still removed.
int TakeInt(std::vector<char*>& args, const char* flag, int fallback) {
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (std::strcmp(args[i], flag) == 0) {
            char* end = nullptr;
            long v = std::strtol(args[i + 1], &end, 10);
            args.erase(args.begin() + (long)i, args.begin() + (long)i + 2);
            return end && *end == 0 && v > 0 ? (int)v : fallback;
        }
    return fallback;
}

// GCC cannot tell that these replacements pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
