// Accuracy of the fixed recognition algorithm, measured not tuned: the real Oxford sequences
// against their ground truth, and a generated picture under known views. Prints the table,
// then times one real search.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "recognition/pattern_detector.h"
#include "support/paths.h"
#include "support/synthetic_pictures.h"

namespace {

// Measures the pattern detector by training one reference picture, searching one frame and
// comparing the corners it finds with those a known homography projects. search() makes one such
// measurement; the three table printers call it twice per frame, without and with refinement, and
// hand both results to printRow(). The Oxford tables read frames and homographies from disk, while
// the synthetic table computes both here. main() limits OpenCV to one thread before anything is
// measured, prints the tables, and then runs the one registered benchmark.
std::string datasetsDir() { return pltest::sharedDir() + "/datasets"; }

// The homography maps reference pixels to frame pixels, so the size passed here must be the
// reference picture's, not the frame's.
double cornerError(const std::vector<cv::Point2f>& found, const cv::Mat& truth, cv::Size size) {
    return rectest::meanCornerError(found, rectest::projectCorners(truth, size));
}

struct Row {
    bool found;
    int matches, inliers;
    // Mean corner error in pixels; it stays at -1 on a miss, so test found before using it.
    double error;
};

// Builds and trains a new detector on each call, so no result depends on an earlier search.
Row search(const cv::Mat& reference, const cv::Mat& frame, const cv::Mat& truth, bool refine) {
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, refine);
    pl::Pattern pattern;
    detector.buildPatternFromImage(reference, pattern);
    detector.train(pattern);
    pl::PatternTrackingInfo info;
    // Braced initialisers are evaluated left to right, so findPattern() has finished before the
    // two counters of the last search are read. Reordering the fields of Row would break this.
    Row row{detector.findPattern(frame, info, 10), detector.lastMatchCount(), detector.lastInlierCount(), -1};
    if (row.found) row.error = cornerError(info.points2d, truth, reference.size());
    return row;
}

void printRow(const std::string& name, const Row& plain, const Row& refined) {
    auto cell = [](const Row& r) {
        char text[64];
        if (r.found)
            std::snprintf(text, sizeof text, "found  %4d/%4d  %7.2f px", r.inliers, r.matches, r.error);
        else
            std::snprintf(text, sizeof text, "miss   %4d/%4d         -", r.inliers, r.matches);
        // Returned as a string because the buffer ends with the lambda call; the temporaries below
        // live until printf returns.
        return std::string(text);
    };
    std::printf("%-12s | %s | %s\n", name.c_str(), cell(plain).c_str(), cell(refined).c_str());
}

void printOxfordTable() {
    const std::string root = datasetsDir() + "/oxford-affine/";
    std::printf("Oxford affine, img1 trained, imgN searched (ratio test on, min 10 matches, one thread)\n");
    std::printf("%-12s | %-28s | %-28s\n", "pair", "no refinement: inl/match err", "refinement: inl/match err");
    for (const char* seq : {"graf", "boat"}) {
        cv::Mat reference = cv::imread(root + seq + "/img1.png", cv::IMREAD_GRAYSCALE);
        // imread returns an empty matrix for a missing file, so an absent sequence prints a note
        // and the loop goes on to the next.
        if (reference.empty()) {
            std::printf("%s: not found under %s\n", seq, root.c_str());
            continue;
        }
        for (int n = 2; n <= 6; ++n) {
            cv::Mat frame = cv::imread(root + seq + "/img" + std::to_string(n) + ".png", cv::IMREAD_GRAYSCALE);
            cv::Mat truth = rectest::readHomography(root + seq + "/H1to" + std::to_string(n) + "p");
            printRow(std::string(seq) + " 1->" + std::to_string(n), search(reference, frame, truth, false),
                     search(reference, frame, truth, true));
        }
    }
}

// The colour painting as the app sees a colour card: trained from the prepared reference
// (blue, green, red, as the camera scenes prepare a card) and searched in a camera frame
// (red, green, blue, alpha), so a trained grey that differs from the frame's grey shows here.
void printColourTable() {
    const std::string root = datasetsDir() + "/oxford-affine/graf/";
    cv::Mat reference = cv::imread(root + "img1.png", cv::IMREAD_COLOR);
    if (reference.empty()) {
        std::printf("\ngraf colour: not found under %s\n", root.c_str());
        return;
    }
    std::printf("\ngraf in colour: prepared reference trained, RGBA camera frame searched\n");
    for (int n = 2; n <= 3; ++n) {
        cv::Mat bgr = cv::imread(root + "img" + std::to_string(n) + ".png", cv::IMREAD_COLOR), frame;
        cv::cvtColor(bgr, frame, cv::COLOR_BGR2RGBA);
        cv::Mat truth = rectest::readHomography(root + "H1to" + std::to_string(n) + "p");
        printRow("colour 1->" + std::to_string(n), search(reference, frame, truth, false),
                 search(reference, frame, truth, true));
    }
}

// The fixed seed makes the picture repeatable. Blurring the noise narrows its grey range, so
// normalize stretches it back to 0..255 before the rectangles add hard corners.
cv::Mat generatedPicture(int w, int h, unsigned seed) {
    cv::RNG rng(seed);
    cv::Mat img(h, w, CV_8UC1);
    rng.fill(img, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(img, img, cv::Size(0, 0), 2.0);
    cv::normalize(img, img, 0, 255, cv::NORM_MINMAX);
    // One rectangle per 2500 pixels: 480 x 360 gives 172800 / 2500 = 69. Those that cross the edge
    // are clipped.
    for (int i = 0; i < (w * h) / 2500; ++i) {
        cv::Point p(rng.uniform(0, w), rng.uniform(0, h));
        cv::rectangle(img, p, p + cv::Point(rng.uniform(4, 40), rng.uniform(4, 40)), cv::Scalar(rng.uniform(0, 256)),
                      cv::FILLED);
    }
    return img;
}

void printSyntheticTable() {
    std::printf("\nGenerated 480 x 360 picture in a 640 x 480 frame (noise sigma, blur sigma)\n");
    cv::Mat picture = generatedPicture(480, 360, 77);
    struct V {
        const char* name;
        double scale, tiltX, tiltY, rot, noise, blur;
    };
    // Values follow the field order of V: "rot20 n4 b0.8" is scale 0.8, tiltX 0.0005, tiltY 0,
    // rotation 20, noise 4, blur 0.8.
    for (V v :
         {V{"head-on", 1.0, 0, 0, 0, 0, 0}, V{"rot20 n4 b0.8", 0.8, 0.0005, 0, 20, 4, 0.8},
          V{"rot-35 n8 b1.2", 1.1, -0.0004, 0.0004, -35, 8, 1.2}, V{"rot60 n6 b1", 0.6, 0.0008, -0.0003, 60, 6, 1.0},
          V{"far 0.35 n6", 0.35, 0.0006, 0, 10, 6, 1.0}, V{"steep n4", 0.8, 0.0016, 0.0006, 5, 4, 0.8}}) {
        // The same matrix warps the picture and serves as the truth in search(), so the expected
        // corners are exact.
        cv::Mat h = rectest::perspectiveView(picture.size(), {640, 480}, v.scale, v.tiltX, v.tiltY, v.rot);
        cv::Mat frame;
        cv::warpPerspective(picture, frame, h, {640, 480}, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(128));
        // With an automatic kernel size OpenCV needs a positive sigma, so the head-on view must
        // skip the blur.
        if (v.blur > 0) cv::GaussianBlur(frame, frame, cv::Size(0, 0), v.blur);
        // Noise is negative as often as positive, so it is added in signed 16 bits. The conversion
        // back to 8 bits saturates: 250 + 8 becomes 255 instead of wrapping to 2.
        cv::Mat noise(frame.size(), CV_16S), noisy;
        cv::randn(noise, 0, v.noise);
        frame.convertTo(noisy, CV_16S);
        cv::add(noisy, noise, noisy);
        noisy.convertTo(frame, CV_8U);
        printRow(v.name, search(picture, frame, h, false), search(picture, frame, h, true));
    }
}

void BM_OxfordGrafSearch(benchmark::State& state) {
    const std::string root = datasetsDir() + "/oxford-affine/graf/";
    cv::Mat reference = cv::imread(root + "img1.png", cv::IMREAD_GRAYSCALE);
    cv::Mat frame = cv::imread(root + "img2.png", cv::IMREAD_GRAYSCALE);
    if (reference.empty() || frame.empty()) {
        state.SkipWithError("datasets not found");
        return;
    }
    pl::PatternDetector detector(nullptr, nullptr, nullptr, true, false);
    pl::Pattern pattern;
    detector.buildPatternFromImage(reference, pattern);
    detector.train(pattern);
    pl::PatternTrackingInfo info;
    // Training is done before the loop, so only the search is timed.
    for (auto _ : state) benchmark::DoNotOptimize(detector.findPattern(frame, info, 10));
}
BENCHMARK(BM_OxfordGrafSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    printOxfordTable();
    printColourTable();
    printSyntheticTable();
    std::printf("\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
