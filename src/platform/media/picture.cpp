#include "platform/media/picture.h"

#include <algorithm>
#include <cmath>

namespace pl {

std::uint8_t toByte(float v) {
    float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

Picture::Picture(int width, int height, PictureFormat format) { reinitialize(width, height, format); }

void Picture::reinitialize(int width, int height, PictureFormat format) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_ && format == format_ && !data_.empty()) return;
    width_ = width;
    height_ = height;
    format_ = format;
    data_.assign(static_cast<size_t>(width) * height * channels(), 0);
    ++version_;
}

Color Picture::getPixel(int x, int y) const {
    if (empty()) return Color::clear();
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = row(y) + static_cast<size_t>(x) * channels();
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, channels() == 4 ? p[3] * k : 1.0f};
}

void Picture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = row(y) + static_cast<size_t>(x) * channels();
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    if (channels() == 4) p[3] = toByte(c.a);
}

void Picture::getPixels(int x, int y, int w, int h, std::vector<Color>& out) const {
    out.clear();
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + std::max(0, w)), y1 = std::min(height_, y + std::max(0, h));
    if (x1 <= x0 || y1 <= y0) return;
    out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
    constexpr float k = 1.0f / 255.0f;
    const int ch = channels();
    for (int yy = y0; yy < y1; ++yy) {
        const std::uint8_t* p = row(yy) + static_cast<size_t>(x0) * ch;
        for (int xx = x0; xx < x1; ++xx, p += ch) out.push_back({p[0] * k, p[1] * k, p[2] * k, ch == 4 ? p[3] * k : 1.0f});
    }
}

std::vector<Color> Picture::getPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    getPixels(x, y, w, h, out);
    return out;
}

void Picture::setPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    size_t i = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx, ++i) {
            if (i >= colors.size()) return;
            setPixel(xx, yy, colors[i]);
        }
}

void Picture::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
}

}  // namespace pl
