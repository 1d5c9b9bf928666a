#pragma once
// SdkEvent: the multicast event the SDK interfaces raise. Like engine::Event (comparable delegates, the
// subscriber list is copied when a raise begins, destroyed engine objects are skipped) but safe to subscribe on
// one thread while another raises: the SDKs raise some events on their own worker thread.
#include <mutex>
#include <vector>

#include "engine/core/Delegate.h"

namespace sdk {

template <class... Args>
class SdkEvent {
public:
    using Handler = engine::Delegate<void(Args...)>;

    SdkEvent& operator+=(Handler h) {
        std::lock_guard lock(mutex_);
        if (h) handlers_.push_back(std::move(h));
        return *this;
    }
    // Removes the last occurrence of an equal handler.
    SdkEvent& operator-=(const Handler& h) {
        std::lock_guard lock(mutex_);
        for (size_t i = handlers_.size(); i-- > 0;)
            if (handlers_[i] == h) {
                handlers_.erase(handlers_.begin() + (long)i);
                break;
            }
        return *this;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Raised by the SDK side. Handlers run on the raising thread, outside the lock; exceptions reach the raiser.
    void Invoke(Args... args) const {
        std::vector<Handler> snapshot;
        {
            std::lock_guard lock(mutex_);
            if (handlers_.empty()) return;
            snapshot = handlers_;
        }
        for (const auto& h : snapshot)
            if (h.TargetAlive()) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace sdk
