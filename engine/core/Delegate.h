#pragma once
// Comparable delegates and ordered multicast events.
//  - A delegate bound to (object, member function) compares equal to another bound to the same pair,
//    so "remove the same method of the same object" works; a lambda compares equal only to its copies.
//  - Event<Args...>::Invoke snapshots the subscriber list when the raise begins; duplicates are allowed;
//    operator-= removes the last occurrence; targets that are destroyed engine objects are skipped.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // Free function or static member.
    Delegate(R (*fn)(Args...)) : fn_(fn) {
        if (fn) {
            kind_ = Kind::Free;
            obj_ = reinterpret_cast<const void*>(fn);
        }
    }

    // Object and member function.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    Delegate(C* obj, M method) {
        fn_ = [obj, method](Args... a) -> R { return (obj->*method)(std::forward<Args>(a)...); };
        kind_ = Kind::Member;
        obj_ = static_cast<const void*>(obj);
        static_assert(sizeof(M) <= sizeof(method_));
        std::memcpy(method_.data(), &method, sizeof(M));
        if constexpr (std::is_base_of_v<Object, C>) life_ = obj ? obj->life() : nullptr;
    }

    // Any callable; identity is this delegate and its copies.
    template <class F>
        requires(std::is_invocable_r_v<R, F, Args...> && !std::is_pointer_v<std::decay_t<F>> &&
                 !std::is_same_v<std::decay_t<F>, Delegate> && !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
    Delegate(F&& f) : fn_(std::forward<F>(f)) {
        static int counter = 0;
        kind_ = Kind::Callable;
        uniqueId_ = std::make_shared<int>(++counter);
        obj_ = uniqueId_.get();
    }

    // Bind a callable to an engine object: skipped once the object is destroyed.
    template <class F>
    static Delegate Bound(const Object* owner, F&& f) {
        Delegate d(std::forward<F>(f));
        if (owner) d.life_ = owner->life();
        return d;
    }

    explicit operator bool() const { return (bool)fn_; }
    bool TargetAlive() const { return !life_ || life_->object != nullptr; }
    R operator()(Args... a) const { return fn_(std::forward<Args>(a)...); }
    R Invoke(Args... a) const { return fn_(std::forward<Args>(a)...); }

    bool operator==(const Delegate& o) const {
        if (kind_ != o.kind_ || obj_ != o.obj_) return false;
        return kind_ != Kind::Member || method_ == o.method_;
    }
    bool operator==(std::nullptr_t) const { return !fn_; }

private:
    enum class Kind { None, Free, Member, Callable };
    std::function<R(Args...)> fn_;
    Kind kind_ = Kind::None;
    const void* obj_ = nullptr;
    std::array<unsigned char, 16> method_{};
    std::shared_ptr<int> uniqueId_;
    std::shared_ptr<detail::Life> life_;
};

template <class... Args>
class Event {
public:
    using Handler = Delegate<void(Args...)>;

    Event& operator+=(Handler h) {
        if (h) handlers_.push_back(std::move(h));
        return *this;
    }
    // Removes the last occurrence of an equal handler.
    Event& operator-=(const Handler& h) {
        for (size_t i = handlers_.size(); i-- > 0;)
            if (handlers_[i] == h) {
                handlers_.erase(handlers_.begin() + i);
                break;
            }
        return *this;
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }

    // Calls every handler present when the raise began; exceptions reach the caller.
    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        std::vector<Handler> snapshot = handlers_;
        for (const auto& h : snapshot)
            if (h.TargetAlive()) h(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<Handler> handlers_;
};

// Argument-less (or typed) listener list, as scene builders bind them: the scene's own listeners are kept
// apart from the ones added at run time, so RemoveAllListeners leaves the scene's.
template <class... Args>
class EventList {
public:
    using Handler = Delegate<void(Args...)>;
    void AddListener(Handler h) { runtime_ += std::move(h); }
    void RemoveListener(const Handler& h) { runtime_ -= h; }
    void RemoveAllListeners() { runtime_.Clear(); }
    // Listeners set by the scene builder (the editor's persistent calls).
    void AddPersistentListener(Handler h) { persistent_ += std::move(h); }
    int GetPersistentEventCount() const { return (int)persistent_.Count(); }
    void Invoke(Args... args) const {
        persistent_.Invoke(args...);
        runtime_.Invoke(args...);
    }

private:
    Event<Args...> persistent_;
    Event<Args...> runtime_;
};

}  // namespace engine
