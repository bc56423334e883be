/*
 * Moves 8-bit pixels between cv::Mat and Picture a row at a time, with matrix row r paired with
 * picture row rows - 1 - r, and converts 4 x 4 matrices element by element. Bytes keep the channel
 * order they arrive in, so a caller holding BGR must convert first. The copies into a picture end
 * with apply(), which moves its version on.
 */
#include "platform/media/matrix_bridge.h"

#include <cstring>
#include <opencv2/imgproc.hpp>

namespace pl {

void matToPicture(const cv::Mat& mat, Picture& picture) {
    if (mat.empty() || mat.depth() != CV_8U) return;
    const int ch = mat.channels();
    picture.reinitialize(mat.cols, mat.rows, ch == 3 ? PictureFormat::RGB24 : PictureFormat::RGBA32);
    for (int r = 0; r < mat.rows; ++r) {
        const std::uint8_t* src = mat.ptr<std::uint8_t>(r);
        // In a 3-row matrix, row 0 goes to picture row 2. Each row is located separately because a
        // cv::Mat may have padding between rows.
        std::uint8_t* dst = picture.row(mat.rows - 1 - r);
        if (ch == 3 || ch == 4) {
            std::memcpy(dst, src, static_cast<size_t>(mat.cols) * ch);
        } else if (ch == 1) {
            for (int x = 0; x < mat.cols; ++x) {
                dst[4 * x] = dst[4 * x + 1] = dst[4 * x + 2] = src[x];
                dst[4 * x + 3] = 255;
            }
        }
    }
    picture.apply();
}

void pictureToMat(const Picture& picture, cv::Mat& mat) {
    const int ch = picture.channels();
    mat.create(picture.height(), picture.width(), ch == 3 ? CV_8UC3 : CV_8UC4);
    for (int r = 0; r < picture.height(); ++r)
        std::memcpy(mat.ptr<std::uint8_t>(r), picture.row(picture.height() - 1 - r), picture.stride());
}

bool fastMatToPicture(const cv::Mat& rgba, Picture& picture) {
    // Checked before a byte is written, so on false the picture is unchanged.
    if (rgba.type() != CV_8UC4 || picture.format() != PictureFormat::RGBA32 || rgba.cols != picture.width() ||
        rgba.rows != picture.height())
        return false;
    const size_t bytes = picture.stride();
    for (int r = 0; r < rgba.rows; ++r) std::memcpy(picture.row(rgba.rows - 1 - r), rgba.ptr<std::uint8_t>(r), bytes);
    picture.apply();
    return true;
}

Mat4 toMat4(const cv::Mat& m) {
    Mat4 out;
    if (m.rows != 4 || m.cols != 4) return out;
    cv::Mat f;
    // at<float> needs float elements, so doubles are narrowed first.
    m.convertTo(f, CV_32F);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = f.at<float>(r, c);
    return out;
}

Mat4 toMat4(const cv::Matx44f& m) {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m(r, c);
    return out;
}

cv::Matx44f toMatx(const Mat4& m) {
    cv::Matx44f out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = m.m[r][c];
    return out;
}

void setTransformFromMatrix(Transform& t, const Mat4& m) { t.setLocalFromMatrix(m); }

}  // namespace pl
