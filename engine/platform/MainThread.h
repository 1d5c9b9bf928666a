#pragma once
// Work handed from other threads (web workers, SDK stand-in service threads) to the main thread. Callbacks run
// in the order they were posted, on the main thread, when Platform::Pump() runs them (once per frame).
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> callback);  // any thread
    // Runs everything posted before the call; callbacks posted meanwhile wait for the next call. A callback that
    // throws is logged and the rest still run. Allocation-free when nothing is queued. Returns how many ran.
    static int RunPending();
    static void Clear();  // drops what is queued (shutdown)
    static size_t PendingCount();
};

}  // namespace engine
