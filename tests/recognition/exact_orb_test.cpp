#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include "fixtures.h"
#include "recognition/exact_orb.h"

namespace {

struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

Features opencv(const cv::Mat& gray) {
    Features f;
    cv::ORB::create(1000)->detectAndCompute(gray, cv::noArray(), f.keypoints, f.descriptors);
    return f;
}

Features ours(const cv::Mat& gray) {
    Features f;
    pl::ExactOrb::create(1000)->detectAndCompute(gray, cv::noArray(), f.keypoints, f.descriptors);
    return f;
}

// Field by field, with the first difference named.
void expectIdentical(const Features& a, const Features& b, const std::string& what) {
    ASSERT_EQ(a.keypoints.size(), b.keypoints.size()) << what;
    for (size_t i = 0; i < a.keypoints.size(); ++i) {
        const cv::KeyPoint &p = a.keypoints[i], &q = b.keypoints[i];
        ASSERT_TRUE(p.pt.x == q.pt.x && p.pt.y == q.pt.y && p.size == q.size && p.angle == q.angle &&
                    p.response == q.response && p.octave == q.octave && p.class_id == q.class_id)
            << what << ": keypoint " << i << " ours (" << p.pt.x << ", " << p.pt.y << ") " << p.size << " " << p.angle
            << " " << p.response << " " << p.octave << " OpenCV (" << q.pt.x << ", " << q.pt.y << ") " << q.size << " "
            << q.angle << " " << q.response << " " << q.octave;
    }
    ASSERT_EQ(a.descriptors.size(), b.descriptors.size()) << what;
    ASSERT_EQ(a.descriptors.type(), b.descriptors.type()) << what;
    for (int r = 0; r < a.descriptors.rows; ++r)
        ASSERT_EQ(0, std::memcmp(a.descriptors.ptr(r), b.descriptors.ptr(r), size_t(a.descriptors.cols)))
            << what << ": descriptor " << r;
}

TEST(ExactOrb, IdenticalToOpenCVOnSyntheticPictures) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const cv::Mat pic = rectest::texturedPicture(640, 480, seed);
        expectIdentical(ours(pic), opencv(pic), "textured " + std::to_string(seed));
    }
    cv::RNG rng(4);
    cv::Mat noise(480, 640, CV_8U);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    expectIdentical(ours(noise), opencv(noise), "noise");
}

}  // namespace
