/*
 * Carries callbacks from any thread to the one that pumps them. Post appends under the mutex;
 * RunPending swaps the whole batch out under it and runs the batch unlocked, so a callback can
 * post again without deadlock. The atomic count mirrors the size of the posted list, letting an
 * idle pump return without locking.
 */
#include "engine/platform/MainThread.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::vector<std::function<void()>> running;  // swapped with posted, so both keep their capacity
    std::atomic<size_t> count{0};
};

Queue& Q() {
    static Queue q;
    return q;
}

}  // namespace

void MainThread::Post(std::function<void()> callback) {
    if (!callback) return;
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.posted.push_back(std::move(callback));
    q.count.store(q.posted.size());
}

int MainThread::RunPending() {
    Queue& q = Q();
    if (q.count.load(std::memory_order_acquire) == 0) return 0;
    // A callback that pumps again must not touch the batch being run.
    static bool running = false;
    // A plain bool guards this, so RunPending must stay on one thread.
    if (running) return 0;
    running = true;
    {
        std::lock_guard lock(q.mutex);
        q.running.swap(q.posted);
        q.count.store(0);
    }
    int ran = 0;
    for (auto& callback : q.running) {
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("A main-thread callback threw: ") + e.what(), "[Platform]");
        } catch (...) {
            Log::Error("A main-thread callback threw", "[Platform]");
        }
        ++ran;
    }
    // Captures are destroyed while the flag is still set, so a destructor that pumps returns at
    // once.
    q.running.clear();
    running = false;
    return ran;
}

void MainThread::Clear() {
    Queue& q = Q();
    // Declared outside the locked block so the callbacks die after the mutex is released; a
    // capture's destructor may then call Post.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(q.mutex);
        dropped.swap(q.posted);
        q.count.store(0);
    }
}

size_t MainThread::PendingCount() { return Q().count.load(); }

}  // namespace engine
