/*
 * Declares the stepping of coroutine tasks and of delayed named calls, both tied to an owning
 * behaviour. A TaskEntry holds what one task waits for and its chain of nested coroutines, and is
 * reached by id from a TaskHandle. setClock only stores the frame and time; tasks move on through
 * the separate resume calls, so the clock has to be set first for waits to be judged against the
 * current frame.
 */
#pragma once
// Runs the frame-stepped tasks of every behaviour.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/task.h"

namespace pl {

class Behaviour;
class TaskScheduler;

struct TaskEntry {
    std::uint64_t id = 0;
    TaskScheduler* scheduler = nullptr;
    const Behaviour* owner = nullptr;
    // Plain coroutine handles do not own their frames. After Task::release() the Task no longer
    // destroys the frame either, so dropping a handle from here without destroy() leaks it.
    std::vector<Task::Handle> stack;  // innermost awaited task last
    wait::Kind wait = wait::Kind::None;
    double startTime = 0;
    std::int64_t readyFrame = 0;
    float seconds = 0;
    std::function<bool()> until;
    bool running = false;
    bool dead = false;
};

class TaskScheduler {
public:
    TaskScheduler();
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // Runs the task at once up to its first wait.
    TaskHandle start(const Behaviour* owner, Task task);
    void stop(TaskHandle handle);
    void stopAll(const Behaviour* owner);
    bool isRunning(TaskHandle handle) const;
    int count() const;

    // Delayed calls of a named operation; cancelled with their owner.
    void invoke(const Behaviour* owner, std::string name, float delay, std::function<void()> fn);
    void cancelInvoke(const Behaviour* owner, const std::string& name);
    void cancelInvokes(const Behaviour* owner);
    bool isInvoking(const Behaviour* owner, const std::string& name) const;

    // The engine's clock, as the waits see it.
    void setClock(std::int64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    void resumeFrameWaits();
    void resumeEndOfFrame();

    // Used by the awaitables.
    void suspend(TaskEntry* e, const wait::Awaitable& a);
    void pushChild(TaskEntry* e, Task::Handle child);

private:
    struct Invoke {
        const Behaviour* owner;
        std::string name;
        double startTime;
        std::int64_t startFrame;
        float delay;
        std::function<void()> fn;
        bool dead = false;
    };

    void drive(TaskEntry* e);
    void finish(TaskEntry* e);
    void collect();
    bool ready(const TaskEntry* e) const;
    TaskEntry* find(std::uint64_t id) const;

    // Entries are held by pointer so that their addresses stay the same when the vector grows; the
    // raw pointers in live_, scratch_ and byId_ depend on that.
    std::vector<std::unique_ptr<TaskEntry>> pool_;
    std::vector<TaskEntry*> live_;
    std::vector<TaskEntry*> scratch_;
    std::unordered_map<std::uint64_t, TaskEntry*> byId_;
    std::vector<Invoke> invokes_;
    // Starts at 1 because a TaskHandle with id 0 means no task.
    std::uint64_t nextId_ = 1;
    std::int64_t frame_ = 0;
    double time_ = 0;
    bool inEndOfFrame_ = false;
    int driving_ = 0;
    bool needsCollect_ = false;
};

}  // namespace pl
