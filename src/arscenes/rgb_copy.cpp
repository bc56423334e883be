/*
 * Copies 8-bit pixels into an RGB picture in their stored channel order, repeating a grey value
 * three times.
 */
#include "arscenes/rgb_copy.h"

namespace pl {

void matToRgbPicture(const cv::Mat& m, Picture& out, bool flip) {
    out.reinitialize(m.cols, m.rows, PictureFormat::RGB24);
    // By now the picture has its new size, but an unsupported depth leaves it without copied
    // pixels.
    if (m.empty() || m.depth() != CV_8U) return;
    const int ch = m.channels();
    // A multiplier for the source offsets: 0 makes all three reads hit src[0], 1 gives offsets 0,
    // 1 and 2.
    const int grey = ch < 3 ? 0 : 1;
    for (int r = 0; r < m.rows; ++r) {
        const std::uint8_t* src = m.ptr<std::uint8_t>(r);
        std::uint8_t* dst = out.row(flip ? m.rows - 1 - r : r);
        for (int x = 0; x < m.cols; ++x, src += ch, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[grey];
            dst[2] = src[2 * grey];
        }
    }
    out.apply();
}

}  // namespace pl
