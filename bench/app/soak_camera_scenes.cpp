// Soak of the camera scenes: the card viewer in the main menu, colouring and reading, switched
// through the loader again and again with the virtual camera showing cards and pages on and off.
// Goal: 100,000 frames without a crash and resident memory flat after warm-up (two rounds).
//
//   bench_soak_camera_scenes [--frames N] [--pack DIR]     (or PAGELENS_SOAK_FRAMES=N)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/soak/course_soak.h"
#include "platform/core/log.h"

namespace {

// Runs whole scene cycles until a frame target is met, samples resident memory after each one, and
// turns the result into an exit code. The first cycles only warm up; the sample taken when they
// end becomes the baseline that the final reading is compared with. A log sink counts error lines
// alongside, which are reported but leave the exit code alone. Bad arguments give 2, a failed
// cycle or too much growth gives 1.
constexpr int kWarmUpCycles = 2;
// Growth after warm-up that still counts as flat: allocator slack, not a leak.
constexpr double kFlatMiB = 16;

double mib(std::int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
    long frames = 100000;
    // The environment sets the count first, so a --frames flag overrides it. Text that atol cannot
    // parse becomes 0 and is refused below.
    if (const char* env = std::getenv("PAGELENS_SOAK_FRAMES")) frames = std::atol(env);
    std::string pack;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--pack"))
            pack = argv[++i];
    }
    if (frames <= 0) {
        std::fprintf(stderr, "soak: --frames needs a positive count\n");
        return 2;
    }

    pl::Log::setStderr(false);
    int errors = 0;
    const int sink = pl::Log::addSink([&](const pl::LogLine& l) {
        if (l.level != pl::LogLevel::Error) return;
        // Every error line is counted, but only the first five are printed, so a repeating error
        // cannot flood the output.
        if (++errors <= 5) std::printf("soak: error line: %s\n", l.text.c_str());
    });
    const auto dataDir = std::filesystem::temp_directory_path() / ("pagelens-soak-" + std::to_string(::getpid()));
    // The inner scope destroys the soak before its sink and data directory are removed.
    int code = 0;
    {
        pagelens::CourseSoak soak({pack, dataDir.string()});
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        if (!soak.prepare(error)) {
            std::printf("soak: FAILED before the scenes: %s\n", error.c_str());
            return 1;
        }
        // A zero startRss means no baseline yet, and a zero nextReport keeps progress lines off
        // until warm-up ends.
        std::int64_t startRss = 0, peakRss = 0, startFrame = 0;
        std::int64_t nextReport = 0;
        // Checked only between cycles, so the run can end past the requested count.
        while (soak.frames() < frames) {
            if (!soak.cycle(error)) {
                std::printf("soak: FAILED at frame %lld: %s\n", static_cast<long long>(soak.frames()), error.c_str());
                code = 1;
                break;
            }
            const std::int64_t rss = pagelens::residentBytes();
            if (soak.cycles() == kWarmUpCycles) {
                startRss = rss;
                startFrame = soak.frames();
                std::printf("soak: start (after %d warm-up rounds, frame %lld): resident %.1f MiB\n", kWarmUpCycles,
                            static_cast<long long>(startFrame), mib(rss));
                nextReport = startFrame + 10000;
            }
            // The peak is the highest of the between-cycle samples; a spike inside a cycle goes
            // unseen.
            if (soak.cycles() >= kWarmUpCycles) peakRss = std::max(peakRss, rss);
            if (nextReport && soak.frames() >= nextReport) {
                std::printf("soak: frame %lld: resident %.1f MiB\n", static_cast<long long>(soak.frames()), mib(rss));
                std::fflush(stdout);
                nextReport += 10000;
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::int64_t endRss = pagelens::residentBytes();
        std::printf(
            "soak: end (frame %lld, %d rounds, %d scene switches): resident %.1f MiB, peak after warm-up %.1f MiB\n",
            static_cast<long long>(soak.frames()), soak.cycles(), soak.sceneSwitches(), mib(endRss), mib(peakRss));
        std::printf("soak: %.0f frames per wall second; %d error lines in the log\n",
                    wall > 0 ? static_cast<double>(soak.frames()) / wall : 0.0, errors);
        // End is compared with baseline, not peak: from 200 MiB, ending at 215 passes and 217
        // fails. Shrinking gives a negative difference and passes.
        if (code == 0 && startRss > 0 && mib(endRss - startRss) > kFlatMiB) {
            std::printf("soak: FAILED: resident memory grew by %.1f MiB after warm-up\n", mib(endRss - startRss));
            code = 1;
        }
        if (code == 0 && startRss == 0) {
            std::printf("soak: FAILED: fewer than %d rounds ran; give more frames\n", kWarmUpCycles + 1);
            code = 1;
        }
    }
    pl::Log::removeSink(sink);
    std::error_code ec;
    // With the error_code overload, a failed clean-up neither throws nor changes the result.
    std::filesystem::remove_all(dataDir, ec);
    return code;
}
