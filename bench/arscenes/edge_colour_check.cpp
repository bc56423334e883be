// Cost of one border check on a found page (rectify a 480 x 360 page out of a 640 x 480 frame,
// compare the four strips), and of one live outline search on a frame.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "arscenes/edge_colour_check.h"
#include "arscenes/outline_finder.h"
#include "platform/media/matrix_bridge.h"

namespace {

cv::Mat pageMat() {
    cv::Mat img(360, 480, CV_8UC4, cv::Scalar(255, 255, 255, 255));
    cv::rectangle(img, {0, 0, 480, 18}, cv::Scalar(200, 60, 40, 255), cv::FILLED);
    cv::rectangle(img, {0, 342, 480, 18}, cv::Scalar(40, 120, 200, 255), cv::FILLED);
    // The side bars are painted last, so they own the four corners: the top bar's colour shows
    // only from x = 24 to 455. Bars are 5 % of each side, 18 of 360 rows and 24 of 480 columns.
    cv::rectangle(img, {0, 0, 24, 360}, cv::Scalar(60, 160, 60, 255), cv::FILLED);
    cv::rectangle(img, {456, 0, 24, 360}, cv::Scalar(160, 60, 160, 255), cv::FILLED);
    return img;
}

void BM_EdgeCheckPassing(benchmark::State& state) {
    cv::Mat page = pageMat();
    pl::EdgeColourCheck check;
    check.patternTexture = std::make_shared<pl::Picture>();
    pl::matToPicture(page, *check.patternTexture);
    // Comes after the texture is filled and before the timed loop, so taking the reference is not
    // part of the measured cost.
    check.takeReferenceStrips();
    cv::Mat frame(480, 640, CV_8UC4, cv::Scalar(90, 90, 90, 255));
    page.copyTo(frame(cv::Rect(80, 60, 480, 360)));
    // Clockwise from the top left, matching the unscaled paste above: 80 + 480 = 560 and 60 + 360
    // = 420.
    std::vector<cv::Point2f> corners{{80, 60}, {560, 60}, {560, 420}, {80, 420}};
    for (auto _ : state) {
        // A failed rectification short-circuits the strip comparison, and the time then covers the
        // first half alone.
        bool ok = check.rectifyPage(frame, corners) && check.checkBorderStrips();
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_EdgeCheckPassing)->Unit(benchmark::kMicrosecond);

void BM_LiveOutlineSearch(benchmark::State& state) {
    cv::Mat frame(480, 640, CV_8UC4, cv::Scalar(40, 40, 40, 255));
    cv::fillConvexPoly(frame, std::vector<cv::Point>{{120, 80}, {520, 100}, {540, 420}, {100, 400}},
                       cv::Scalar(250, 250, 250, 255));
    pl::PageOutlineFinder finder;
    cv::Mat out;
    for (auto _ : state) {
        // The cut-out is timed only when the search succeeds.
        bool ok = finder.findInFrame(frame) && finder.cutOut(frame, out);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LiveOutlineSearch)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
