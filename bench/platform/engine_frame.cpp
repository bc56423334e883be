// One engine frame with 1,000 enabled behaviours and 1,000 tasks waiting on seconds.
// Goal: under 100 us a frame, and no heap allocation once warm (counted below).
// The counting operators pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/engine.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Ticker : pl::Behaviour {
    float acc = 0;
    void onFrame() override { acc += pl::Time::deltaTime(); }
};

struct Waiter : pl::Behaviour {
    // Waits far longer than the run, so every frame checks 1,000 waiting tasks.
    pl::Task idle() {
        for (;;) co_await pl::wait::seconds(1.0e6f);
    }
    void onStarted() override { startTask(idle()); }
};

void BM_EngineFrame(benchmark::State& state) {
    pl::Engine engine;
    for (int i = 0; i < 1000; ++i) {
        pl::GameObject* o = engine.createObject("object");
        o->add<Ticker>();
        o->add<Waiter>();
    }
    engine.runFrames(10);  // warm: everything started, buffers grown

    long before = allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.frame();
        ++frames;
    }
    long made = allocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(made) / frames : 0;
    state.counters["tasks"] = engine.tasks().count();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
