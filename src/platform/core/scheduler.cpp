/*
 * Runs coroutine tasks and delayed calls against a frame counter and a clock. Each task has an
 * entry with a stack of coroutine handles: awaiting a child pushes it, and its end pops it and
 * resumes the one below. The drive loop resumes the top handle until it asks for a real wait, and
 * the two resume passes pick up waits that have come due. A task stopped while running is only
 * marked dead; its frames are destroyed after its resume returns, and its entry is recycled later.
 */
#include "platform/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"

namespace pl {

namespace {
// Waits complete at elapsed >= N - 1e-4 s: whole frames on the virtual clock, so that
// 0.1 s is 6 frames rather than the 7 a float comparison would take.
constexpr double kWaitTolerance = 1e-4;
}  // namespace

// Because this returns normally, a failed task ends like a finished one and a task awaiting it
// goes on.
void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("task failed: ") + e.what());
    } catch (...) {
        Log::error("task failed");
    }
}

void Task::Awaiter::await_suspend(Handle parent) noexcept {
    TaskEntry* e = parent.promise().entry;
    // The child is not resumed here; drive picks it up from the stack once the parent's resume
    // returns.
    e->scheduler->pushChild(e, child);
}

void wait::Awaitable::await_suspend(Task::Handle h) {
    TaskEntry* e = h.promise().entry;
    e->scheduler->suspend(e, *this);
}

TaskScheduler::TaskScheduler() {
    live_.reserve(256);
    scratch_.reserve(256);
}

TaskScheduler::~TaskScheduler() {
    // Suspended frames don't free themselves. Entries already finished have empty stacks.
    for (auto* e : live_)
        for (auto h : e->stack) h.destroy();
}

TaskHandle TaskScheduler::start(const Behaviour* owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return {};
    TaskEntry* e;
    // An id of 0 marks a free entry. The pool holds pointers, so entries keep their addresses
    // while it grows.
    auto spare = std::find_if(pool_.begin(), pool_.end(), [](auto& p) { return p->id == 0; });
    if (spare != pool_.end()) {
        e = spare->get();
    } else {
        pool_.push_back(std::make_unique<TaskEntry>());
        e = pool_.back().get();
    }
    e->id = nextId_++;
    e->scheduler = this;
    e->owner = owner;
    e->stack.clear();
    e->stack.push_back(h);
    e->wait = wait::Kind::Immediate;
    e->dead = false;
    e->running = false;
    e->until = nullptr;
    h.promise().entry = e;
    live_.push_back(e);
    byId_[e->id] = e;
    // Taken before driving, since the task may run to its end at once and collect then sets the
    // entry's id to 0.
    TaskHandle handle{e->id};
    drive(e);
    return handle;
}

void TaskScheduler::pushChild(TaskEntry* e, Task::Handle child) {
    child.promise().entry = e;
    e->stack.push_back(child);
    e->wait = wait::Kind::Immediate;
}

void TaskScheduler::suspend(TaskEntry* e, const wait::Awaitable& a) {
    e->wait = a.kind;
    e->startTime = time_;
    e->seconds = a.seconds;
    e->until = a.until;
    // In frame 10, an end-of-frame wait asked for before that pass is ready in frame 10, and one
    // asked for during it in frame 11. Other waits are ready in frame 11 at the earliest, so a
    // wait of zero seconds still takes a frame.
    switch (a.kind) {
        case wait::Kind::EndOfFrame: e->readyFrame = inEndOfFrame_ ? frame_ + 1 : frame_; break;
        default: e->readyFrame = frame_ + 1; break;
    }
}

void TaskScheduler::drive(TaskEntry* e) {
    ++driving_;
    e->running = true;
    while (!e->dead && !e->stack.empty()) {
        Task::Handle top = e->stack.back();
        // Cleared so that the value read below was set by this resume: Immediate if a child was
        // pushed, otherwise the wait asked for.
        e->wait = wait::Kind::None;
        top.resume();
        if (e->dead) break;
        if (top.done()) {
            e->stack.pop_back();
            top.destroy();
            continue;  // the awaiting task goes on at once
        }
        if (e->wait != wait::Kind::Immediate) break;
    }
    e->running = false;
    if (e->stack.empty()) e->dead = true;
    if (e->dead) finish(e);
    --driving_;
    if (driving_ == 0 && needsCollect_) collect();
}

void TaskScheduler::finish(TaskEntry* e) {
    if (e->running) return;  // destroyed after its resume returns
    for (auto h : e->stack) h.destroy();
    e->stack.clear();
    e->until = nullptr;
    byId_.erase(e->id);
    needsCollect_ = true;
}

// Dead entries stay in live_ until here, because stopAll calls finish while walking that list. An
// id of 0 then lets start reuse them.
void TaskScheduler::collect() {
    needsCollect_ = false;
    auto end = std::remove_if(live_.begin(), live_.end(), [](TaskEntry* e) {
        if (!e->dead || e->running) return false;
        e->id = 0;
        return true;
    });
    live_.erase(end, live_.end());
}

TaskEntry* TaskScheduler::find(std::uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void TaskScheduler::stop(TaskHandle handle) {
    TaskEntry* e = find(handle.id);
    if (!e || e->dead) return;
    // When a task stops itself, finish returns early because it is running, and drive cleans up
    // once control comes back.
    e->dead = true;
    finish(e);
    if (driving_ == 0) collect();
}

void TaskScheduler::stopAll(const Behaviour* owner) {
    for (auto* e : live_)
        if (e->owner == owner && !e->dead) {
            e->dead = true;
            finish(e);
        }
    if (driving_ == 0 && needsCollect_) collect();
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
    TaskEntry* e = find(handle.id);
    return e && !e->dead;
}

int TaskScheduler::count() const {
    int n = 0;
    for (auto* e : live_)
        if (!e->dead) ++n;
    return n;
}

bool TaskScheduler::ready(const TaskEntry* e) const {
    if (e->dead || e->running || frame_ < e->readyFrame) return false;
    switch (e->wait) {
        case wait::Kind::Frame: return true;
        case wait::Kind::Seconds: return time_ - e->startTime >= e->seconds - kWaitTolerance;
        case wait::Kind::Until: return !e->until || e->until();
        // End-of-frame waits land here too; resumeEndOfFrame tests those itself.
        default: return false;
    }
}

void TaskScheduler::resumeFrameWaits() {
    // A copy, since a resumed task may start others and grow live_. An entry reused during the
    // pass is not resumed again, as its new wait needs a later frame.
    scratch_.assign(live_.begin(), live_.end());
    for (TaskEntry* e : scratch_)
        if (ready(e)) drive(e);

    // Invokes run after the tasks, in the order they were asked for.
    const size_t n = invokes_.size();
    // Calls added during the loop lie past n and wait for a later pass. Cancelling only marks
    // entries, so indexes hold until the erase.
    for (size_t i = 0; i < n; ++i) {
        Invoke& inv = invokes_[i];
        if (inv.dead || frame_ <= inv.startFrame) continue;
        if (time_ - inv.startTime < inv.delay - kWaitTolerance) continue;
        // Marked before the call, so isInvoking no longer counts it and fn can queue the same name
        // again.
        inv.dead = true;
        auto fn = std::move(inv.fn);
        fn();  // may add invokes: invokes_ may move
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
    if (needsCollect_) collect();
}

void TaskScheduler::resumeEndOfFrame() {
    inEndOfFrame_ = true;
    scratch_.assign(live_.begin(), live_.end());
    for (TaskEntry* e : scratch_)
        if (!e->dead && !e->running && e->wait == wait::Kind::EndOfFrame && frame_ >= e->readyFrame) drive(e);
    inEndOfFrame_ = false;
    if (needsCollect_) collect();
}

void TaskScheduler::invoke(const Behaviour* owner, std::string name, float delay, std::function<void()> fn) {
    // Names need not be unique: calls sharing one all run, and cancelInvoke marks every match for
    // that owner.
    invokes_.push_back({owner, std::move(name), time_, frame_, delay, std::move(fn)});
}

void TaskScheduler::cancelInvoke(const Behaviour* owner, const std::string& name) {
    for (auto& i : invokes_)
        if (i.owner == owner && i.name == name) i.dead = true;
}

// Separate from stopAll, which leaves delayed calls alone; clearing out an owner takes both.
void TaskScheduler::cancelInvokes(const Behaviour* owner) {
    for (auto& i : invokes_)
        if (i.owner == owner) i.dead = true;
}

bool TaskScheduler::isInvoking(const Behaviour* owner, const std::string& name) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == owner && i.name == name) return true;
    return false;
}

}  // namespace pl
