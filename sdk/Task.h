#pragma once
// Task<T>: the answer of an asynchronous SDK call, finished later by the service.
//
//   auto task = Services::App().CheckAndFixDependenciesAsync();
//   task.ContinueWith([](Task<DependencyStatus> t) { ... });            // on the thread that finishes it
//   task.ContinueWithOnMainThread([](Task<DependencyStatus> t) { ... }); // on the main thread
//
// A task ends once: with a result, faulted (with one or more errors) or cancelled. Thread-safe.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class TaskStatus { Running, RanToCompletion, Faulted, Canceled };

// One inner error of a faulted task. `serviceError` marks the service's own error type (it carries a code);
// other errors are plain failures with a message only.
struct TaskError {
    bool serviceError = true;
    int code = 0;
    std::string codeName;  // e.g. "Throttled", "Unknown"
    std::string message;
    std::string ToString() const;
};

using Unit = std::monostate;  // the result of a task that answers nothing

namespace detail {
// Hands a callback to the services' main-thread delivery (the next input phase). Defined by the runtime.
void PostToMain(std::function<void()> fn);
}  // namespace detail

template <class T>
class Task {
public:
    Task() = default;  // no task ("task NULL")
    explicit operator bool() const { return (bool)s_; }

    TaskStatus Status() const {
        return Lock([&] { return s_->status; });
    }
    bool IsCompleted() const { return Status() != TaskStatus::Running; }  // finished in any way
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::RanToCompletion; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The result once it ran to completion; T() before or otherwise.
    T Result() const {
        return Lock([&] { return s_->result; });
    }
    std::vector<TaskError> Errors() const {
        return Lock([&] { return s_->errors; });
    }

    // Runs on the thread that finishes the task; at once on the caller's thread when it is already finished.
    void ContinueWith(std::function<void(Task)> fn) const { Add(std::move(fn), false); }
    // Runs on the main thread, in the input phase after the task finished (never inside this call).
    void ContinueWithOnMainThread(std::function<void(Task)> fn) const { Add(std::move(fn), true); }

    // ---- the service side ----
    static Task Make() {
        Task t;
        t.s_ = std::make_shared<State>();
        return t;
    }
    void SetResult(T value) const {
        Finish([&] {
            s_->result = std::move(value);
            s_->status = TaskStatus::RanToCompletion;
        });
    }
    void SetError(std::vector<TaskError> errors) const {
        Finish([&] {
            s_->errors = std::move(errors);
            s_->status = TaskStatus::Faulted;
        });
    }
    void SetCanceled() const {
        Finish([&] { s_->status = TaskStatus::Canceled; });
    }

private:
    struct Continuation {
        std::function<void(Task)> fn;
        bool mainThread;
    };
    struct State {
        std::mutex mutex;
        TaskStatus status = TaskStatus::Running;
        T result{};
        std::vector<TaskError> errors;
        std::vector<Continuation> continuations;
    };

    template <class F>
    auto Lock(F&& f) const {
        std::lock_guard lock(s_->mutex);
        return f();
    }
    void Add(std::function<void(Task)> fn, bool mainThread) const {
        if (!s_ || !fn) return;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status == TaskStatus::Running) {
                s_->continuations.push_back({std::move(fn), mainThread});
                return;
            }
        }
        Run({std::move(fn), mainThread});
    }
    void Run(Continuation c) const {
        Task self = *this;
        if (c.mainThread)
            detail::PostToMain([fn = std::move(c.fn), self] { fn(self); });
        else
            c.fn(self);
    }
    template <class F>
    void Finish(F&& set) const {
        std::vector<Continuation> list;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status != TaskStatus::Running) return;
            set();
            list.swap(s_->continuations);
        }
        for (auto& c : list) Run(std::move(c));
    }

    std::shared_ptr<State> s_;
};

}  // namespace sdk
