#pragma once
// Records what the event bus delivers for chosen ids, in order, from the table it listens in.
#include <gtest/gtest.h>

#include <any>
#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/EventDispatcher.h"

namespace testing_support {

class BusWatcher {
public:
    struct Post {
        int id;
        std::any payload;
    };

    explicit BusWatcher(std::initializer_list<EventID> ids, DispatcherType table = DispatcherType::Normal) {
        for (EventID id : ids) {
            const int key = (int)id;
            EventCallback cb([this, key](const std::any& payload) { posts.push_back({key, payload}); });
            EventDispatcherExtension::RegisterListener(key, cb, table);
            callbacks_.emplace_back(key, cb);
        }
    }
    ~BusWatcher() {
        for (auto& [id, cb] : callbacks_) EventDispatcherExtension::RemoveListener(id, cb);
    }
    BusWatcher(const BusWatcher&) = delete;
    BusWatcher& operator=(const BusWatcher&) = delete;

    int Count(EventID id) const {
        int n = 0;
        for (const Post& p : posts) n += p.id == (int)id;
        return n;
    }
    // The payload of the last post of id as T (std::bad_any_cast if it is another type; fails if none came).
    template <class T>
    T Last(EventID id) const {
        for (size_t i = posts.size(); i-- > 0;)
            if (posts[i].id == (int)id) return std::any_cast<T>(posts[i].payload);
        ADD_FAILURE() << "no post of event " << (int)id;
        return T{};
    }

    std::vector<Post> posts;

private:
    std::vector<std::pair<int, EventCallback>> callbacks_;
};

}  // namespace testing_support
