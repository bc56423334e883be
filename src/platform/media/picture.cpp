/*
 * Holds 8-bit pixels that a picture either owns outright or decodes on demand from a compressed
 * source. Calling use decodes, stamps the picture as just used and enters it in the shared
 * DecodedPictures register, whose trim frees the pixels used longest ago once the budget is
 * exceeded. A picture must leave the register before its source is replaced or it is destroyed,
 * which is the work of drop; own leaves it too, but keeps the pixels.
 */
#include "platform/media/picture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <cmath>

namespace pl {

std::uint8_t toByte(float v) {
    // Clamping first keeps the cast from wrapping; 0.5 becomes 127.5 and rounds to 128.
    float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

// The compressed-kept pictures whose pixels are decoded now, and what they weigh together.
struct DecodedPictures {
    std::mutex mutex;
    // 48 MiB, which is exactly one RGBA picture of 4096 x 3072.
    size_t budget = size_t(48) << 20;
    size_t bytes = 0;
    std::atomic<std::uint64_t> clock{0};
    // Plain addresses, not owners. The byte total must equal the summed data_ sizes of these
    // pictures, so both change together under the mutex.
    std::unordered_set<const Picture*> resident;

    static DecodedPictures& get() {
        static DecodedPictures d;
        return d;
    }

    // Drops the least recently used until the budget holds, never `keep` (being decoded now).
    void trim(const Picture* keep) {
        // The last picture stays even when it alone exceeds the budget, so a budget of 0 still
        // leaves one decoded.
        while (bytes > budget && resident.size() > 1) {
            const Picture* oldest = nullptr;
            for (const Picture* p : resident)
                if (p != keep && (!oldest || p->lastUse_ < oldest->lastUse_)) oldest = p;
            if (!oldest) return;
            forget(oldest);
        }
    }
    void forget(const Picture* p) {
        // The caller holds the mutex. The size is subtracted while data_ still has it.
        if (!resident.erase(p)) return;
        bytes -= p->data_.size();
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<std::uint8_t>().swap(p->data_);
    }
};

std::uint64_t Picture::newId() {
    // Relaxed order is enough because only uniqueness matters; ids start at 1.
    static std::atomic<std::uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

Picture::Picture(int width, int height, PictureFormat format) { reinitialize(width, height, format); }

Picture::Picture(const Picture& other)
    : name(other.name), width_(other.width_), height_(other.height_), format_(other.format_), version_(other.version_) {
    // The source is not copied: the original is decoded if need be, and the copy owns its pixels
    // outside the budget.
    if (other.source_) other.use();
    data_ = other.data_;
}

Picture& Picture::operator=(const Picture& other) {
    if (this == &other) return *this;
    // The copy is finished before this picture changes, so a failed allocation leaves it intact.
    Picture copy(other);
    *this = std::move(copy);
    return *this;
}

Picture::Picture(Picture&& other) noexcept : Picture() { *this = std::move(other); }

Picture& Picture::operator=(Picture&& other) noexcept {
    if (this == &other) return *this;
    drop();
    // The register knows the other picture by its address, so it must leave before its source
    // moves. Its decoded pixels are freed, and this picture decodes them again at its next use.
    other.drop();
    name = std::move(other.name);
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    version_ = other.version_;
    data_ = std::move(other.data_);
    source_ = std::move(other.source_);
    other.data_.clear();
    other.width_ = other.height_ = 0;
    ++changes_;
    ++other.changes_;
    return *this;
}

Picture::~Picture() { drop(); }

void Picture::drop() const {
    // Without a source a picture is not in the register, so no lock is needed.
    if (!source_) return;
    DecodedPictures& d = DecodedPictures::get();
    std::lock_guard lock(d.mutex);
    d.forget(this);
}

// Size and format stay as they are, and use accepts a decode only if it matches them.
void Picture::keepCompressed(std::shared_ptr<const PictureSource> source) {
    drop();
    ++changes_;
    source_ = std::move(source);
    std::vector<std::uint8_t>().swap(data_);
}

void Picture::use() const {
    DecodedPictures& d = DecodedPictures::get();
    // Stamped before the early return, so pictures that are already decoded also count as recently
    // used.
    lastUse_ = d.clock.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!data_.empty() || empty()) return;
    // Decoding runs outside the lock, so slow work does not hold up other pictures.
    Picture fresh;
    const bool made = source_->decode(fresh) && fresh.width_ == width_ && fresh.height_ == height_ &&
                      fresh.format_ == format_ && !fresh.source_;
    std::lock_guard lock(d.mutex);
    if (made)
        data_.swap(fresh.data_);
    else
        data_.assign(byteSize(), 0);  // the file changed under us: a blank picture, never a crash
    d.resident.insert(this);
    d.bytes += data_.size();
    d.trim(this);
}

void Picture::own() {
    // The order matters: decode while the source is still there, leave the register so that trim
    // cannot free the pixels, and only then let go of the source.
    use();
    DecodedPictures& d = DecodedPictures::get();
    {
        std::lock_guard lock(d.mutex);
        if (d.resident.erase(this)) d.bytes -= data_.size();
    }
    source_.reset();
}

size_t Picture::setDecodedBudget(size_t bytes) {
    DecodedPictures& d = DecodedPictures::get();
    std::lock_guard lock(d.mutex);
    const size_t before = d.budget;
    d.budget = bytes;
    d.trim(nullptr);
    return before;
}

size_t Picture::decodedBytes() {
    DecodedPictures& d = DecodedPictures::get();
    std::lock_guard lock(d.mutex);
    return d.bytes;
}

void Picture::reinitialize(int width, int height, PictureFormat format) {
    if (source_) own();
    width = std::max(0, width);
    height = std::max(0, height);
    // An unchanged shape keeps the old pixels; they are zeroed only when size or format changes or
    // there were none.
    if (width == width_ && height == height_ && format == format_ && !data_.empty()) return;
    width_ = width;
    height_ = height;
    format_ = format;
    data_.assign(static_cast<size_t>(width) * height * channels(), 0);
    ++version_;
    ++changes_;
}

Color Picture::getPixel(int x, int y) const {
    if (empty()) return Color::clear();
    // Reads outside the picture repeat its edge, so x = -3 reads column 0, whereas setPixel
    // ignores such positions.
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
    // The rectangle is cut to the picture, so out may hold fewer than w x h colours: x = -2 with w
    // = 5 yields columns 0 to 2.
    int x1 = std::min(width_, x + std::max(0, w)), y1 = std::min(height_, y + std::max(0, h));
    if (x1 <= x0 || y1 <= y0) return;
    out.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
    constexpr float k = 1.0f / 255.0f;
    const int ch = channels();
    for (int yy = y0; yy < y1; ++yy) {
        const std::uint8_t* p = row(yy) + static_cast<size_t>(x0) * ch;
        for (int xx = x0; xx < x1; ++xx, p += ch)
            out.push_back({p[0] * k, p[1] * k, p[2] * k, ch == 4 ? p[3] * k : 1.0f});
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
            // Positions outside the picture use up a colour too, so the rest keep their place: x =
            // -2 skips the first two of each row. A short list ends the writing early.
            if (i >= colors.size()) return;
            setPixel(xx, yy, colors[i]);
        }
}

void Picture::fill(Color c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) setPixel(x, y, c);
}

}  // namespace pl
