// Every test program's entry. OpenCV would start a worker on every core in each of the test
// programs that ctest runs side by side; one each keeps a shared machine usable. A test that
// needs more threads asks for them itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <opencv2/core/utility.hpp>

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
