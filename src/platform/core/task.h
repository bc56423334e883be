#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
//   Task Blink::IBlink() { co_await wait::seconds(0.5f); image->visible = false; }
//   coroutineBlink = startTask(IBlink());   stopTask(coroutineBlink);
//
// A started task runs at once up to its first wait. Waits resume in the frame order of the
// engine: frame and second waits after the per-frame updates, end-of-frame waits after rendering.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace pl {

struct TaskEntry;

class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskEntry* entry = nullptr;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a task runs it as part of the awaiting one; the awaiter resumes when it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        void await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{release()}; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// A task handle is an id: stopping an ended or stopped task is harmless.
struct TaskHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(TaskHandle a, TaskHandle b) = default;
};

namespace wait {

enum class Kind { None, Immediate, Frame, Seconds, EndOfFrame, Until };

struct Awaitable {
    Kind kind;
    float seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Resumes on the first frame at which at least `s` seconds (less 1e-4) have passed.
inline Awaitable seconds(float s) { return {Kind::Seconds, s, {}}; }
// Resumes in the next frame, after the per-frame updates.
inline Awaitable frame() { return {Kind::Frame, 0, {}}; }
// Resumes after this frame is rendered (the next frame's end when already there).
inline Awaitable endOfFrame() { return {Kind::EndOfFrame, 0, {}}; }
// Resumes on the first later frame at which the condition holds.
inline Awaitable until(std::function<bool()> cond) { return {Kind::Until, 0, std::move(cond)}; }

}  // namespace wait
}  // namespace pl
