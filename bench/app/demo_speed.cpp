// The guided demo's speed and memory: engine frames per wall second (goal: at least 5 times real
// time, 300 frames a second) and the process's peak resident memory (goal: under 300 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/demo/demo_run.h"

namespace {

void BM_GuidedDemo(benchmark::State& state) {
    const auto out = std::filesystem::temp_directory_path() / "pagelens-bench-demo";
    for (auto _ : state) {
        // The demo's own milestone lines would break the benchmark's table.
        std::fflush(stdout);
        const int saved = dup(1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        const auto start = std::chrono::steady_clock::now();
        pagelens::DemoRun demo({{}, out.string()});
        const int code = demo.run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
        close(devnull);
        state.counters["reached_all"] = code == 0;
        state.counters["course_s"] = demo.courseSeconds();
        state.counters["x_real_time"] = demo.courseSeconds() / wall;
        state.counters["frames_per_s"] = demo.courseSeconds() * 60.0 / wall;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_GuidedDemo)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
