// The idle pump must not allocate: it runs every frame. Counts global allocations made on this thread while
// a counter is armed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "engine/platform/MainThread.h"
#include "engine/platform/Platform.h"

namespace {
thread_local bool tCounting = false;
thread_local int tAllocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (tCounting) ++tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The no-throw form too (std::stable_sort's buffer uses it), or the sanitizer's own would pair with our free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (tCounting) ++tAllocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(PumpAllocation, IdlePumpAllocatesNothing) {
    MainThread::Clear();
    // Warm the queue up once so its buffers have capacity, as they do after the first frames.
    for (int i = 0; i < 4; ++i) Platform::PostToMainThread([] {});
    Platform::Pump();
    Platform::Pump();

    tAllocations = 0;
    tCounting = true;
    for (int frame = 0; frame < 1000; ++frame) Platform::Pump();
    tCounting = false;
    EXPECT_EQ(tAllocations, 0);

    // The counter does see allocations (the check can fail).
    tCounting = true;
    Platform::PostToMainThread([big = std::string(100, 'x')] { (void)big; });
    tCounting = false;
    EXPECT_GT(tAllocations, 0);
    Platform::Pump();
}

}  // namespace
}  // namespace engine
