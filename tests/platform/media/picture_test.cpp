/*
 * Checks the copies between OpenCV matrices, whose row 0 is the top, and pictures, whose row 0 is
 * the bottom. Asymmetric contents make a missing or doubled flip visible. A last test sends a
 * transform through a matrix and back.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/matrix_bridge.h"
#include "platform/media/picture.h"

namespace {

// A 3 x 2 matrix whose top row is bright: the picture must hold it as its highest row.
cv::Mat topBrightMat(int channels) {
    cv::Mat m(2, 3, CV_8UC(channels), cv::Scalar::all(10));
    m.row(0).setTo(cv::Scalar::all(250));
    return m;
}

TEST(MatrixBridge, EveryCopyFlipsExactlyOnce) {
    for (int channels : {1, 3, 4}) {
        cv::Mat m = topBrightMat(channels);
        pl::Picture p;
        pl::matToPicture(m, p);
        ASSERT_EQ(p.width(), 3);
        ASSERT_EQ(p.height(), 2);
        EXPECT_GT(p.getPixel(0, 1).r, 0.9f) << channels << " channels: top row is the picture's last row";
        EXPECT_LT(p.getPixel(0, 0).r, 0.1f) << channels;

        cv::Mat back;
        pl::pictureToMat(p, back);
        // A grey matrix returns with four channels: its value three times, then opaque alpha.
        cv::Mat expected = m;
        if (channels == 1)
            cv::merge(std::vector<cv::Mat>{m, m, m, cv::Mat(m.size(), CV_8UC1, cv::Scalar(255))}, expected);
        ASSERT_EQ(back.channels(), expected.channels()) << channels;
        EXPECT_EQ(cv::norm(back, expected, cv::NORM_INF), 0) << channels << " channels round trip";
    }
    cv::Mat rgba = topBrightMat(4);
    // The fast copy needs a picture that already has the matrix's size and refuses any other.
    pl::Picture p(3, 2);
    ASSERT_TRUE(pl::fastMatToPicture(rgba, p));
    EXPECT_GT(p.getPixel(2, 1).r, 0.9f);
    pl::Picture wrongSize(4, 4);
    EXPECT_FALSE(pl::fastMatToPicture(rgba, wrongSize));
}

TEST(Picture, BlocksAreReadFromTheirLowestRowUpwards) {
    pl::Picture p(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.setPixel(x, y, {x * 51 / 255.0f, y * 51 / 255.0f, 0, 1});
    // The block starts at x = 1, y = 2 and runs along x first, so entry 2 is pixel (1, 3), with
    // green 3 * 51 = 153.
    std::vector<pl::Color> block = p.getPixels(1, 2, 2, 2);
    ASSERT_EQ(block.size(), 4u);
    EXPECT_FLOAT_EQ(block[0].r, 51 / 255.0f);
    EXPECT_FLOAT_EQ(block[0].g, 102 / 255.0f) << "first the block's lowest row (y = 2)";
    EXPECT_FLOAT_EQ(block[1].r, 102 / 255.0f);
    EXPECT_FLOAT_EQ(block[2].g, 153 / 255.0f);
}

TEST(MatrixBridge, TransformFromMatrixTakesTranslationRotationAndScale) {
    pl::Engine engine;
    pl::GameObject* o = engine.createObject("o");
    pl::Mat4 m = pl::Mat4::trs({1, 2, 3}, pl::Quat::euler(10, 20, 30), {1, 0.5f, 2});
    // The object has no parent set here, so its world matrix should give back m within rounding.
    pl::setTransformFromMatrix(o->transform, m);
    pl::Mat4 back = o->transform.localToWorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(back(r, c), m(r, c), 1e-4) << r << "," << c;
}

}  // namespace
