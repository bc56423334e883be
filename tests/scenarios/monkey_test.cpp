// The short form of the monkey (bench/monkey runs 100,000 frames a seed): random taps, drags,
// back presses and cards across the scenes, every invariant checked after every frame. A
// failure names the seed and frame that replay it.
#include <gtest/gtest.h>

#include <string>

#include "app/soak/course_monkey.h"
#include "support/paths.h"

namespace {

TEST(Monkey, RandomInputKeepsEveryInvariant) {
    for (std::uint64_t seed : {1ull, 2ull, 3ull}) {
        pagelens::CourseMonkey monkey({seed, {}, pltest::tempDir("monkey-" + std::to_string(seed))});
        std::string error;
        EXPECT_TRUE(monkey.run(3000, error)) << error;
        EXPECT_GE(monkey.scenesSeen(), 3) << "seed " << seed << " stayed near the start";
    }
}

// The same seed is the same run: a printed seed replays the failure.
TEST(Monkey, ASeedReplaysExactly) {
    auto trace = [](const std::string& dir) {
        pagelens::CourseMonkey monkey({7, {}, pltest::tempDir(dir)});
        std::string error;
        monkey.run(1500, error);
        return std::to_string(monkey.scenesSeen()) + "/" + std::to_string(monkey.saves()) + "/" + error;
    };
    EXPECT_EQ(trace("monkey-replay-a"), trace("monkey-replay-b"));
}

}  // namespace
