// The long form of the monkey test: 100,000 frames of random input per seed (about 28 minutes
// of the course), every invariant checked after every frame. Prints the seed and frame of the
// first broken invariant. Seeds: MONKEY_SEEDS (default "1 2 3").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/soak/course_monkey.h"
#include "support/paths.h"

namespace {

void BM_Monkey100kFrames(benchmark::State& state) {
    const char* env = std::getenv("MONKEY_SEEDS");
    std::istringstream seeds(env ? env : "1 2 3");
    for (auto _ : state) {
        std::uint64_t seed = 0;
        while (seeds >> seed) {
            pagelens::CourseMonkey monkey({seed, {}, pltest::tempDir("bench-monkey-" + std::to_string(seed))});
            std::string error;
            const bool ok = monkey.run(100000, error);
            std::printf("monkey seed %llu: %s, %d scenes, %d saves, %d units unlocked\n",
                        static_cast<unsigned long long>(seed), ok ? "every invariant held" : error.c_str(),
                        monkey.scenesSeen(), monkey.saves(), monkey.unlocked());
            if (!ok) state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_Monkey100kFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
