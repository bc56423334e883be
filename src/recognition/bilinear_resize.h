#pragma once
// OpenCV 4.6's bit-exact bilinear resize (cv::resize with INTER_LINEAR_EXACT) of 8-bit grey
// pictures, with the same results byte for byte: fixed point with eight fraction bits, the
// coefficients computed once for a pair of sizes and kept between frames. In the web build the
// rows run with WebAssembly SIMD (OpenCV's own loop there gathers the pixels one at a time);
// elsewhere a plain loop, which the tests hold against OpenCV's.
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace pl {

class BilinearResize {
public:
    // `dst` keeps its size (it may be a view into a larger picture); both 8-bit grey. Pictures
    // two pixels wide or high or less go to OpenCV.
    void resize(const cv::Mat& src, cv::Mat& dst);

private:
    // Eight neighbouring outputs of a row for the vector code: where their source bytes lie
    // within sixteen from `base` (index 0x80: a zero high byte), and their weights.
    struct Group {
        int base;
        uint8_t nearIndex[16], farIndex[16];
        uint16_t nearWeight[8], farWeight[8];
    };
    void prepare(cv::Size from, cv::Size to);
    void horizontal(const uchar* row, uint16_t* out) const;
    const uint16_t* line(const cv::Mat& src, int y, int keep);

    cv::Size from_, to_;
    std::vector<int> xOffset_, yOffset_;
    std::vector<uint16_t> xWeight_, yWeight_;  // two a position: the near pixel's, the far one's
    int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    std::vector<Group> groups_;    // from minX_ on, while a group's bytes fit in one load
    std::vector<uint16_t> lines_;  // two rows of the horizontal pass
    int lineRow_[2] = {-1, -1};
    int nextLine_ = 0;
};

}  // namespace pl
