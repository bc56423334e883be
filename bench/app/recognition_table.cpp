// The recognition goals in one run: every figure next to its OpenCV reference measured in the
// same run on the same frame, then the whole table. Run it pinned to one core (four cores for
// the four-thread rows), for example
//
//   taskset -c 3 bench_recognition_table [--quick] [--skip-demo] [benchmark flags]
//
// Each figure is the median of repetitions run in a random order among the other rows', so a
// neighbour's load or a warm cache lands on every row alike and the ratios hold from run to run.
// --quick takes fewer, shorter repetitions and leaves the demo out: a check that every row
// runs, not figures to quote. It exits non-zero when a row fails, or is missing unfiltered.
//
// One-thread figures are CPU time per iteration (steadier than wall time on a shared machine);
// the four-thread ORB rows are wall time, measured only when the program may use four cores. The guided demo runs first, in a child process of its
// own, so its peak resident memory is its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/demo/demo_run.h"
#include "recognition/hamming_matcher.h"
#include "recognition/pattern_detector.h"
#include "activities/reading_scene.h"
#include "app/viewer_bench_rig.h"
#include "recognition/synthetic_pages.h"

namespace {

using pl::HammingMatcher;

// ORB of one frame: "ours" is the detector the app uses (PatternDetector's own), "opencv" is
// OpenCV's ORB with the same parameters.
void orbOn(benchmark::State& state, const cv::Mat& gray, bool ours, int threads) {
    cv::setNumThreads(threads);
    pl::PatternDetector detector;
    cv::Ptr<cv::ORB> orb = benchrig::openCvOrb();
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    for (auto _ : state) {
        if (ours)
            detector.extractFeatures(gray, kp, desc);
        else
            orb->detectAndCompute(gray, cv::noArray(), kp, desc);
        benchmark::DoNotOptimize(desc.data);
    }
    cv::setNumThreads(1);
}

const cv::Mat& syntheticFrame() { return benchrig::pages().lastInView; }
// Copies, so that the ORB rows never rebuild a scene rig (only one lives at a time).
const cv::Mat& cardFrame() {
    static const cv::Mat gray = benchrig::viewerBenchRig().gray.clone();
    return gray;
}
const cv::Mat& readingFrame() {
    static const cv::Mat gray = benchrig::readingScene().gray.clone();
    return gray;
}

// k = 2 matching of the frame's descriptors against the page's (about 1000 x 1000).
struct MatchData {
    cv::Mat train, query;
    MatchData() {
        pl::PatternDetector detector;
        pl::Pattern pattern;
        detector.buildPatternFromImage(benchrig::pages().pages[5], pattern);
        std::vector<cv::KeyPoint> kp;
        detector.extractFeatures(syntheticFrame(), kp, query);
        train = pattern.descriptors;
    }
};
const MatchData& matchData() {
    static MatchData m;
    return m;
}

void knn(benchmark::State& state, cv::Ptr<cv::DescriptorMatcher> matcher) {
    cv::setNumThreads(1);
    matcher->add(std::vector<cv::Mat>{matchData().train});
    std::vector<std::vector<cv::DMatch>> out;
    for (auto _ : state) {
        out.clear();
        matcher->knnMatch(matchData().query, out, 2);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = double(matchData().query.rows) * 1000 + matchData().train.rows;
}

// Our matcher as the detector calls it: the two nearest of each row, without a list per row.
void knnPath(benchmark::State& state, HammingMatcher::Path path) {
    cv::setNumThreads(1);
    const HammingMatcher::Path before = HammingMatcher::usePath(path);
    cv::Ptr<HammingMatcher> matcher = HammingMatcher::create();
    matcher->add(std::vector<cv::Mat>{matchData().train});
    std::vector<HammingMatcher::NearestTwo> out;
    for (auto _ : state) {
        matcher->nearestTwo(matchData().query, out);
        benchmark::DoNotOptimize(out.data());
    }
    HammingMatcher::usePath(before);
}

void findPattern(benchmark::State& state, bool refine) {
    cv::setNumThreads(1);
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
    pl::Pattern pattern;
    detector.buildPatternFromImage(benchrig::pages().pages[5], pattern);
    detector.train(pattern);
    pl::PatternTrackingInfo info;
    bool found = false;
    for (auto _ : state) found = detector.findPattern(syntheticFrame(), info, 20);
    if (!found) state.SkipWithError("pattern not found");
}

void findMulti(benchmark::State& state, bool lastInView) {
    cv::setNumThreads(1);
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, false);
    std::vector<pl::Pattern> patterns(6);
    for (int i = 0; i < 6; ++i) {
        detector.buildPatternFromImage(benchrig::pages().pages[size_t(i)], patterns[size_t(i)]);
        patterns[size_t(i)].index = i;
    }
    detector.multiPatternTrain(patterns);
    const cv::Mat& frame = lastInView ? benchrig::pages().lastInView : benchrig::pages().noneInView;
    pl::PatternTrackingInfo info;
    int index = -1;
    bool found = false;
    for (auto _ : state) found = detector.findMultiPattern(frame, info, index, 14);
    if (found != lastInView || (found && index != 5)) state.SkipWithError("unexpected search result");
}

void cardViewerStep(benchmark::State& state) {
    if (benchrig::timeCardViewerSteps(state) != int(state.iterations()))
        state.SkipWithError("the card was not found on every step");
}

void readingStep(benchmark::State& state, bool lastInView) {
    cv::setNumThreads(1);
    auto& f = benchrig::readingScene();
    if (!f.ok) return state.SkipWithError("demo pack not found");
    bool found = false;
    for (auto _ : state) found = f.step(lastInView ? f.lastInView : f.noneInView);
    if (found != lastInView) state.SkipWithError("unexpected search result");
}

// Four threads on fewer cores measure the scheduler, not the code: those rows need four.
int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

void registerAll() {
    auto ms = [](benchmark::internal::Benchmark* b) { return b->Unit(benchmark::kMillisecond); };
    for (bool ours : {false, true}) {
        const std::string who = ours ? "ours" : "opencv";
        ms(benchmark::RegisterBenchmark(("orb/" + who + "/synthetic").c_str(),
                                        [=](benchmark::State& s) { orbOn(s, syntheticFrame(), ours, 1); }));
        ms(benchmark::RegisterBenchmark(("orb/" + who + "/card").c_str(),
                                        [=](benchmark::State& s) { orbOn(s, cardFrame(), ours, 1); }));
        ms(benchmark::RegisterBenchmark(("orb/" + who + "/reading").c_str(),
                                        [=](benchmark::State& s) { orbOn(s, readingFrame(), ours, 1); }));
        if (usableCores() >= 4)
            ms(benchmark::RegisterBenchmark(("orb/" + who + "/synthetic4").c_str(), [=](benchmark::State& s) {
                orbOn(s, syntheticFrame(), ours, 4);
            }))->UseRealTime();
    }
    ms(benchmark::RegisterBenchmark("match/opencv", [](benchmark::State& s) {
        knn(s, cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING));
    }));
    for (HammingMatcher::Path p : HammingMatcher::availablePaths())
        ms(benchmark::RegisterBenchmark((std::string("match/") + HammingMatcher::pathName(p)).c_str(),
                                        [=](benchmark::State& s) { knnPath(s, p); }));
    ms(benchmark::RegisterBenchmark("findPattern/off", [](benchmark::State& s) { findPattern(s, false); }));
    ms(benchmark::RegisterBenchmark("findPattern/on", [](benchmark::State& s) { findPattern(s, true); }));
    ms(benchmark::RegisterBenchmark("multi6/last", [](benchmark::State& s) { findMulti(s, true); }));
    ms(benchmark::RegisterBenchmark("multi6/none", [](benchmark::State& s) { findMulti(s, false); }));
    ms(benchmark::RegisterBenchmark("cardViewer/step", cardViewerStep));
    ms(benchmark::RegisterBenchmark("reading/last", [](benchmark::State& s) { readingStep(s, true); }));
    ms(benchmark::RegisterBenchmark("reading/none", [](benchmark::State& s) { readingStep(s, false); }));
}

// Keeps each row's median time per iteration in milliseconds, and the rows that failed; prints
// the usual lines as well.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    std::set<std::string> failed;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string& name = r.run_name.function_name;
            if (r.error_occurred) failed.insert(name);
            if (r.error_occurred || r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            ms[name] = r.run_name.time_type == "real_time" ? r.GetAdjustedRealTime() : r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

struct DemoFigures {
    bool ran = false;
    bool reachedAll = false;
    double courseSeconds = 0, wallSeconds = 0, peakMB = 0;
};

// The guided demo in a child process: its wall time, course time and peak resident memory.
DemoFigures runDemo() {
    DemoFigures f;
    int fds[2];
    if (pipe(fds) != 0) return f;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return f;
    if (child == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        const auto out = std::filesystem::temp_directory_path() / ("pagelens-bench-table-" + std::to_string(getpid()));
        const auto start = std::chrono::steady_clock::now();
        double figures[3] = {0, 0, 0};
        {
            pagelens::DemoRun demo({{}, out.string()});
            figures[0] = demo.run() == 0;
            figures[1] = demo.courseSeconds();
        }
        figures[2] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::error_code ec;
        std::filesystem::remove_all(out, ec);
        if (write(fds[1], figures, sizeof figures) != sizeof figures) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double figures[3] = {0, 0, 0};
    const bool got = read(fds[0], figures, sizeof figures) == sizeof figures;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!got) return f;
    f.ran = true;
    f.reachedAll = figures[0] != 0;
    f.courseSeconds = figures[1];
    f.wallSeconds = figures[2];
    f.peakMB = double(usage.ru_maxrss) / 1024.0;
    return f;
}

// The rows without a figure (a failed or missing run) are counted in `missing`.
void printTable(const std::map<std::string, double>& ms, const DemoFigures& demo, int& missing) {
    auto get = [&](const std::string& name) {
        auto it = ms.find(name);
        return it == ms.end() ? -1.0 : it->second;
    };
    std::printf("\n%-46s %12s %26s %9s   %s\n", "measure", "ours", "OpenCV reference, same run", "ratio", "goal");
    auto row = [&](const std::string& label, const std::string& name, const std::string& ref,
                   const std::string& refLabel, const char* goal) {
        const double a = get(name), b = get(ref);
        if (a < 0 || b < 0) ++missing;
        char ratio[32] = "-";
        if (a > 0 && b > 0) std::snprintf(ratio, sizeof ratio, "%.2fx", a / b);
        char refText[64];
        std::snprintf(refText, sizeof refText, "%.3f ms %s", b, refLabel.c_str());
        std::printf("%-46s %9.3f ms %26s %9s   %s\n", label.c_str(), a, refText, ratio, goal);
    };
    for (HammingMatcher::Path p : HammingMatcher::availablePaths()) {
        const std::string path = HammingMatcher::pathName(p);
        row("k = 2 match, 1000 x 1000 (" + path + ")", "match/" + path, "match/opencv", "(matcher)",
            p == HammingMatcher::availablePaths().back() ? "<= 0.30 ms" : "");
    }
    row("ORB, 640 x 480 synthetic frame", "orb/ours/synthetic", "orb/opencv/synthetic", "(ORB)", "<= 0.625x");
    row("ORB, card viewer frame", "orb/ours/card", "orb/opencv/card", "(ORB)", "<= 0.625x");
    row("ORB, reading frame", "orb/ours/reading", "orb/opencv/reading", "(ORB)", "<= 0.625x");
    if (usableCores() >= 4) {
        row("ORB, 4 threads (wall) vs OpenCV on one core", "orb/ours/synthetic4", "orb/opencv/synthetic", "(ORB)",
            "<= 0.333x");
        row("OpenCV ORB, 4 threads (wall), for comparison", "orb/opencv/synthetic4", "orb/opencv/synthetic", "(ORB)",
            "");
    } else {
        std::printf("%-46s not measured: the program may run on %d core(s)\n", "ORB, 4 threads (wall)", usableCores());
    }
    row("findPattern, refinement off", "findPattern/off", "orb/opencv/synthetic", "(ORB)", "<= 0.8x");
    row("findPattern, refinement on, 800 x 600 page", "findPattern/on", "orb/opencv/synthetic", "(ORB)", "<= 2.0x");
    row("six pages, last in view", "multi6/last", "orb/opencv/synthetic", "(ORB)", "<= 1.0x");
    row("six pages, none in view", "multi6/none", "orb/opencv/synthetic", "(ORB)", "<= 1.0x");
    row("card viewer frame step (demo card)", "cardViewer/step", "orb/opencv/card", "(ORB)", "<= 1.8x");
    row("reading frame step, last page in view", "reading/last", "orb/opencv/reading", "(ORB)", "<= 1.1x");
    row("reading frame step, no page in view", "reading/none", "orb/opencv/reading", "(ORB)", "<= 1.1x");
    if (demo.ran)
        std::printf(
            "%-46s %9.2fx real time, %.0f MB peak resident (%s, %.1f course s in %.1f s)   goal >= 12x, <= 150 MB\n",
            "pagelens demo, whole run", demo.courseSeconds / demo.wallSeconds, demo.peakMB,
            demo.reachedAll ? "every milestone" : "MILESTONE MISSED", demo.courseSeconds, demo.wallSeconds);
    std::printf("matcher path in use: %s\n", HammingMatcher::pathName(HammingMatcher::pathInUse()));
}

}  // namespace

int main(int argc, char** argv) {
    bool skipDemo = false, quick = false;
    std::vector<char*> args{argv[0]};
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--skip-demo"))
            skipDemo = true;
        else if (!std::strcmp(argv[i], "--quick"))
            quick = skipDemo = true;
        else
            given.emplace_back(argv[i]);
    }
    // The defaults go first: a flag given on the command line is read later and wins.
    std::vector<std::string> flags = {quick ? "--benchmark_repetitions=3" : "--benchmark_repetitions=10",
                                      "--benchmark_enable_random_interleaving=true",
                                      "--benchmark_report_aggregates_only=true"};
    if (quick) flags.emplace_back("--benchmark_min_time=0.05");
    flags.insert(flags.end(), given.begin(), given.end());
    for (auto& f : flags) args.push_back(f.data());
    int count = int(args.size());
    // Before anything starts a thread: the child must not inherit a half-held lock.
    const DemoFigures demo = skipDemo ? DemoFigures{} : runDemo();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    registerAll();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int missing = 0;
    printTable(collector.ms, demo, missing);
    benchmark::Shutdown();
    for (const auto& name : collector.failed) std::printf("failed: %s\n", name.c_str());
    if (demo.ran && !demo.reachedAll) ++missing;
    // A filter leaves rows out on purpose.
    const bool filtered = std::any_of(given.begin(), given.end(),
                                      [](const std::string& f) { return f.starts_with("--benchmark_filter"); });
    if (!collector.failed.empty() || (missing > 0 && !filtered)) {
        std::printf("%d rows without a figure\n", missing);
        return 1;
    }
    return 0;
}
