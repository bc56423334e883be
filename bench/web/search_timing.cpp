// The card viewer's search of one camera frame, timed: built natively and as WebAssembly (run
// by Node), so scripts/web_bench.sh prints both on the same frame, on one core.
// Besides the whole search, its stages one by one (the frame's features, matching, the
// homography, the warp of the refinement), each a median over the same repeats.
//   search_timing PATTERN FRAME [REPEATS]
//     ->  {"found": .., "medianMs": .., "framesPerSecond": .., "stagesMs": {..}}
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "recognition/pattern_detector.h"

namespace {

template <typename Step>
double medianMs(int repeats, Step step) {
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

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
    const double median = medianMs(repeats, [&] { found = detector.findPattern(gray, info, 20) && found; });

    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors, homography, warped;
    std::vector<cv::DMatch> matches, kept;
    const double features = medianMs(repeats, [&] { detector.extractFeatures(gray, keypoints, descriptors); });
    const double matching = medianMs(repeats, [&] { detector.getMatches(descriptors, matches); });
    const double estimate = medianMs(repeats, [&] {
        kept = matches;
        pl::PatternDetector::refineMatchesWithHomography(keypoints, trained.keypoints, 3.0f, kept, homography, 20);
    });
    const double warp = homography.empty() ? 0.0 : medianMs(repeats, [&] {
        cv::warpPerspective(gray, warped, homography, cv::Size(trained.size), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
    });
    std::printf(
        "{\"found\": %s, \"frame\": \"%dx%d\", \"medianMs\": %.3f, \"framesPerSecond\": %.1f, \"stagesMs\": "
        "{\"features\": %.3f, \"matching\": %.3f, \"homography\": %.3f, \"warp\": %.3f}}\n",
        found ? "true" : "false", frame.cols, frame.rows, median, 1000.0 / median, features, matching, estimate, warp);
    return found ? 0 : 1;
}
