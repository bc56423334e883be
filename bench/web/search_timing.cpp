// The card viewer's search of one camera frame, timed: built natively and as WebAssembly (run
// by Node), so scripts/web_bench.sh prints both on the same frame, on one core.
//   search_timing PATTERN FRAME [REPEATS]  ->  {"found": .., "medianMs": .., "framesPerSecond": ..}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/pattern_detector.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_timing PATTERN FRAME [REPEATS]\n");
        return 2;
    }
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 60;
    cv::setNumThreads(1);
    const cv::Mat pattern = cv::imread(argv[1], cv::IMREAD_COLOR), frame = cv::imread(argv[2], cv::IMREAD_COLOR);
    if (pattern.empty() || frame.empty()) {
        std::fprintf(stderr, "search_timing: a picture is not readable\n");
        return 1;
    }
    // As the card viewer searches: the grey frame, refined pose, 20 matches at least.
    cv::Mat gray;
    cv::cvtColor(frame, gray, cv::COLOR_BGR2GRAY);
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, true);
    pl::Pattern trained;
    detector.buildPatternFromImage(pattern, trained);
    detector.train(trained);
    pl::PatternTrackingInfo info;
    bool found = detector.findPattern(gray, info, 20);  // warm-up
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        found = detector.findPattern(gray, info, 20) && found;
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("{\"found\": %s, \"frame\": \"%dx%d\", \"medianMs\": %.3f, \"framesPerSecond\": %.1f}\n",
                found ? "true" : "false", frame.cols, frame.rows, median, 1000.0 / median);
    return found ? 0 : 1;
}
