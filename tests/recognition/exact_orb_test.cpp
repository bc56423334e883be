/*
 * Holds pl::ExactOrb to cv::ORB's results bit for bit. Each picture goes through both detectors,
 * and expectIdentical compares keypoints, their order and descriptors without any tolerance. The
 * parameterised tests do this once with vector code and once with portable code, switched by a
 * process-wide setting that the fixture restores. The plain tests cover thread counts, detection
 * alone, masks, given keypoints and other parameters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/devices/virtual_camera.h"
#include "recognition/exact_orb.h"
#include "support/paths.h"
#include "support/synthetic_pictures.h"

namespace {

namespace fs = std::filesystem;

// One detector's answer: row i of the descriptors belongs to keypoint i, so the order of both is
// part of the comparison.
struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

// The reference answer. A new detector is made on each call, so no state carries over between
// pictures.
Features opencv(const cv::Mat& gray, int features = 1000) {
    Features f;
    cv::ORB::create(features)->detectAndCompute(gray, cv::noArray(), f.keypoints, f.descriptors);
    return f;
}

Features ours(const cv::Mat& gray, int features = 1000) {
    Features f;
    pl::ExactOrb::create(features)->detectAndCompute(gray, cv::noArray(), f.keypoints, f.descriptors);
    return f;
}

// Field by field, with the first difference named.
void expectIdentical(const Features& a, const Features& b, const std::string& what) {
    // A failed assertion leaves only this helper, and the calling test goes on to its next
    // picture. The size check must come first because the loop indexes both vectors.
    ASSERT_EQ(a.keypoints.size(), b.keypoints.size()) << what;
    for (size_t i = 0; i < a.keypoints.size(); ++i) {
        const cv::KeyPoint &p = a.keypoints[i], &q = b.keypoints[i];
        // Floats are compared with == on purpose: a rounding difference in the last bit counts as
        // a failure.
        ASSERT_TRUE(p.pt.x == q.pt.x && p.pt.y == q.pt.y && p.size == q.size && p.angle == q.angle &&
                    p.response == q.response && p.octave == q.octave && p.class_id == q.class_id)
            << what << ": keypoint " << i << " ours (" << p.pt.x << ", " << p.pt.y << ") " << p.size << " " << p.angle
            << " " << p.response << " " << p.octave << " OpenCV (" << q.pt.x << ", " << q.pt.y << ") " << q.size << " "
            << q.angle << " " << q.response << " " << q.octave;
    }
    ASSERT_EQ(a.descriptors.rows, b.descriptors.rows) << what;
    ASSERT_EQ(a.descriptors.cols, b.descriptors.cols) << what;
    ASSERT_EQ(a.descriptors.type(), b.descriptors.type()) << what;
    // Goes row by row through ptr, as a matrix may have gaps between its rows. With no descriptors
    // the loop does not run.
    for (int r = 0; r < a.descriptors.rows; ++r)
        ASSERT_EQ(0, std::memcmp(a.descriptors.ptr(r), b.descriptors.ptr(r), size_t(a.descriptors.cols)))
            << what << ": descriptor " << r;
}

void expectIdentical(const cv::Mat& gray, const std::string& what) { expectIdentical(ours(gray), opencv(gray), what); }

// A folder that is missing or can't be read gives an empty or shortened list instead of an
// exception, so callers decide whether that means skip or fail.
std::vector<fs::path> picturesUnder(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // The comparison is case-sensitive, so a name ending in .PNG is left out.
        const std::string ext = it->path().extension().string();
        if (ext == ".png" || ext == ".jpg" || ext == ".ppm" || ext == ".pgm") found.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the run order, and the choice of the first
    // picture, the same everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

// Each identity test runs with the vector code and with the portable code.
class ExactOrbCode : public testing::TestWithParam<bool> {
protected:
    // The switch is static and would leak into later tests, so the value it returns, the former
    // setting, is kept for TearDown.
    void SetUp() override { before_ = pl::ExactOrb::useVectorCode(GetParam()); }
    void TearDown() override { pl::ExactOrb::useVectorCode(before_); }

private:
    bool before_ = true;
};

TEST_P(ExactOrbCode, IdenticalOnRandomTexturesAndNoise) {
    for (unsigned seed : {1u, 2u, 3u}) expectIdentical(rectest::texturedPicture(640, 480, seed), "texture");
    // Zoomed search windows ask for more features than a frame, a small pattern for fewer.
    for (int features : {300, 3000}) {
        // Same picture for both counts, so only the feature limit differs: 300 forces a stricter
        // selection, 3000 lets more weak corners through.
        const cv::Mat pic = rectest::texturedPicture(640, 480, 7);
        expectIdentical(ours(pic, features), opencv(pic, features), std::to_string(features) + " features");
    }
    cv::RNG rng(4);
    for (cv::Size size : {cv::Size(640, 480), cv::Size(333, 517), cv::Size(1024, 96)}) {
        cv::Mat noise(size, CV_8U);
        // The upper bound is exclusive, so this covers the full byte range 0 to 255.
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        expectIdentical(noise, "noise " + std::to_string(size.width));
        // A zero kernel size lets OpenCV derive it from the sigma of 1.5. Blurring removes much of
        // the pixel noise and so gives a different set of corners from the same picture.
        cv::GaussianBlur(noise, noise, cv::Size(0, 0), 1.5);
        expectIdentical(noise, "blurred noise " + std::to_string(size.width));
    }
}

// Pictures too small for any level to keep a keypoint, just large enough for one level,
// featureless, and with fewer than a thousand corners; a picture that is a view into a larger one.
TEST_P(ExactOrbCode, IdenticalOnTinyFeaturelessAndSparsePictures) {
    for (cv::Size size : {cv::Size(2, 2), cv::Size(7, 5), cv::Size(62, 62), cv::Size(63, 63), cv::Size(64, 300),
                          cv::Size(300, 63), cv::Size(80, 80)}) {
        // Seeded from the area, so each size gets the same pixels on every run.
        cv::RNG rng(size.area());
        cv::Mat pic(size, CV_8U);
        rng.fill(pic, cv::RNG::UNIFORM, 0, 256);
        expectIdentical(pic, "tiny " + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
    // One pixel wide or high: OpenCV's ORB throws (its upper levels are empty); ours finds nothing.
    for (cv::Size size : {cv::Size(1, 1), cv::Size(1, 400), cv::Size(400, 1)}) {
        // Starts with a stale keypoint and descriptor row, so the checks below prove that the
        // outputs are emptied and not merely left alone.
        Features f{{cv::KeyPoint(1, 1, 7)}, cv::Mat(1, 32, CV_8U)};
        pl::ExactOrb::create(1000)->detectAndCompute(cv::Mat(size, CV_8U, cv::Scalar(9)), cv::noArray(), f.keypoints,
                                                     f.descriptors);
        EXPECT_TRUE(f.keypoints.empty());
        EXPECT_TRUE(f.descriptors.empty());
    }
    expectIdentical(cv::Mat(480, 640, CV_8U, cv::Scalar(128)), "flat");
    cv::Mat sparse(480, 640, CV_8U, cv::Scalar(40));
    cv::rectangle(sparse, {200, 150}, {420, 330}, cv::Scalar(220), cv::FILLED);
    cv::circle(sparse, {100, 100}, 30, cv::Scalar(200), cv::FILLED);
    const Features few = ours(sparse);
    // These bounds guard the test itself: there must be some corners, yet fewer than the limit of
    // 1000.
    EXPECT_GT(few.keypoints.size(), 0u);
    EXPECT_LT(few.keypoints.size(), 1000u);
    expectIdentical(few, opencv(sparse), "sparse");
    const cv::Mat big = rectest::texturedPicture(800, 600, 9);
    // The view's rows are 640 wide but spaced by the larger picture's rows, so code that took the
    // width for the row step would read the wrong pixels.
    expectIdentical(big(cv::Rect(37, 51, 640, 480)), "view into a larger picture");
}

TEST_P(ExactOrbCode, IdenticalOnTheReferenceDatasets) {
    const std::string shared = pltest::sharedDir();
    if (shared.empty()) GTEST_SKIP() << "reference datasets not found";
    const auto pictures = picturesUnder(fs::path(shared) / "datasets");
    // Having the shared folder but no pictures in it is a failure, not a skip; otherwise the test
    // would pass without comparing anything.
    ASSERT_FALSE(pictures.empty());
    for (const fs::path& p : pictures) expectIdentical(cv::imread(p.string(), cv::IMREAD_GRAYSCALE), p.string());
}

TEST_P(ExactOrbCode, IdenticalOnTheDemoPackCardsPagesAndCameraFrames) {
    const fs::path pack = fs::path(pltest::binaryDir()) / "demo-pack";
    if (!fs::exists(pack / "Cards")) GTEST_SKIP() << "demo pack not built";
    std::vector<fs::path> pictures = picturesUnder(pack / "Cards");
    const auto pages = picturesUnder(pack / "Reading");
    // Cards go in first, so the front of the list, used for the camera frames below, is a card.
    pictures.insert(pictures.end(), pages.begin(), pages.end());
    ASSERT_GE(pictures.size(), 60u);
    for (const fs::path& p : pictures) expectIdentical(cv::imread(p.string(), cv::IMREAD_GRAYSCALE), p.string());

    // Camera frames: a card under perspective, blur, noise and a dim room.
    pl::VirtualCamera camera;
    camera.blurSigma = 0.8f;
    camera.noiseSigma = 4;
    camera.brightness = -20;
    cv::Mat card = cv::imread(pictures.front().string(), cv::IMREAD_COLOR), rgba;
    // OpenCV loads colours in BGR order, while the frames here are RGBA; the rendered frame is
    // converted to gray with the matching RGBA code.
    cv::cvtColor(card, rgba, cv::COLOR_BGR2RGBA);
    camera.show(rgba, 0, 10, pl::CardPose{.distance = 1.4f, .tiltX = 25, .tiltY = -10, .roll = 12});
    cv::Mat frame, gray;
    for (double t : {0.5, 3.0}) {
        camera.render(t, {640, 480}, frame);
        cv::cvtColor(frame, gray, cv::COLOR_RGBA2GRAY);
        expectIdentical(gray, "camera frame");
    }
}

INSTANTIATE_TEST_SUITE_P(Code, ExactOrbCode, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Becomes the suffix of the test name, which GoogleTest limits to
                             // letters, digits and underscores.
                             return std::string(info.param ? "vector" : "portable");
                         });

TEST(ExactOrb, SameResultsAtAnyThreadCount) {
    const cv::Mat pic = rectest::texturedPicture(800, 600, 5);
    // The thread count is global to OpenCV, so it is put back at the end.
    const int before = cv::getNumThreads();
    cv::setNumThreads(1);
    const Features one = ours(pic);
    for (int threads : {2, 4, 8}) {
        cv::setNumThreads(threads);
        expectIdentical(ours(pic), one, std::to_string(threads) + " threads");
    }
    cv::setNumThreads(before);
    // Ties the single-thread baseline to OpenCV; as the other counts were compared with that
    // baseline, they are covered as well.
    expectIdentical(one, opencv(pic), "one thread");
}

// Keypoints alone, other parameters, a mask and given keypoints: what OpenCV's ORB answers.
TEST(ExactOrb, DetectAloneAndEveryOtherRequestAnswerAsOpenCV) {
    const cv::Mat pic = rectest::texturedPicture(640, 480, 6);
    auto mine = pl::ExactOrb::create(1000);
    auto theirs = cv::ORB::create(1000);
    // With the parameters it is created with, the class runs its own code; otherwise the detect
    // comparison below would not exercise it.
    ASSERT_TRUE(mine->computesItself());
    std::vector<cv::KeyPoint> a, b;
    mine->detect(pic, a);
    theirs->detect(pic, b);
    // Both descriptor matrices are empty, so only the keypoints are really compared.
    expectIdentical(Features{a, {}}, Features{b, {}}, "detect");

    cv::Mat mask(pic.size(), CV_8U, cv::Scalar(0));
    mask(cv::Rect(100, 100, 300, 200)).setTo(255);
    Features m, t;
    mine->detectAndCompute(pic, mask, m.keypoints, m.descriptors);
    theirs->detectAndCompute(pic, mask, t.keypoints, t.descriptors);
    expectIdentical(m, t, "mask");
    // Each side gets its own keypoints from the mask step, which were just shown to be equal, so
    // the inputs match.
    mine->compute(pic, m.keypoints, m.descriptors);
    theirs->compute(pic, t.keypoints, t.descriptors);
    expectIdentical(m, t, "given keypoints");

    mine->setMaxFeatures(500);
    theirs->setMaxFeatures(500);
    mine->setFastThreshold(12);
    theirs->setFastThreshold(12);
    // After the changed settings the class no longer computes by itself, yet the answer must still
    // equal OpenCV's. The setters therefore have to reach whatever does the work.
    EXPECT_FALSE(mine->computesItself());
    mine->detectAndCompute(pic, cv::noArray(), m.keypoints, m.descriptors);
    theirs->detectAndCompute(pic, cv::noArray(), t.keypoints, t.descriptors);
    expectIdentical(m, t, "other parameters");
    EXPECT_EQ(mine->getMaxFeatures(), 500);
    // In bytes, that is 256 bits for each keypoint.
    EXPECT_EQ(mine->descriptorSize(), 32);
}

}  // namespace
