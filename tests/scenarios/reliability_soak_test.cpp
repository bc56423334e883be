// The short form of the camera-scene soak (bench/soak_camera_scenes runs 100,000 frames): every
// scene opens every round and resident memory stops growing after the first round.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/soak/course_soak.h"
#include "platform/core/log.h"
#include "support/paths.h"

namespace {

constexpr std::int64_t kFrames = 4000;
constexpr double kFlatMiB = 12;

double mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

TEST(Soak, CameraScenesRunRoundAfterRoundWithoutGrowing) {
    pagelens::CourseSoak soak({{}, pltest::tempDir("soak")});
    std::string error;
    std::set<std::string> warmUpErrors;
    {
        pl::LogCapture log;
        ASSERT_TRUE(soak.prepare(error)) << error;
        ASSERT_TRUE(soak.cycle(error)) << error;  // warm-up: every scene and picture loaded once
        for (auto& line : log.lines())
            if (line.level == pl::LogLevel::Error) warmUpErrors.insert(line.text);
    }
    pl::LogCapture log;
    const std::int64_t warm = pagelens::residentBytes();
    ASSERT_GT(warm, 0);
    while (soak.frames() < kFrames) ASSERT_TRUE(soak.cycle(error)) << "round " << soak.cycles() << ": " << error;
    const std::int64_t end = pagelens::residentBytes();
    std::printf("soak: %lld frames, %d rounds; resident after warm-up %.1f MiB, at the end %.1f MiB\n",
                static_cast<long long>(soak.frames()), soak.cycles(), mib(warm), mib(end));
    EXPECT_GE(soak.cycles(), 3);
    EXPECT_EQ(soak.sceneSwitches(), 5 * soak.cycles()) << "menu, colouring, reading, menu, unit list";
    // A long run says nothing new: any error it logs already showed in the first round.
    for (auto& line : log.lines())
        if (line.level == pl::LogLevel::Error && !warmUpErrors.count(line.text)) ADD_FAILURE() << line.text;
#if defined(__SANITIZE_ADDRESS__)
            // AddressSanitizer holds freed blocks in quarantine, so resident memory says nothing here.
#else
    EXPECT_LT(mib(end - warm), kFlatMiB);
#endif
}
