#pragma once
// A picture as the behaviours know it: 8 bits a channel, RGBA or RGB, rows stored bottom row
// first. A block (x, y, w, h) is read from its lowest row upwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pl {

enum class PictureFormat { RGBA32, RGB24 };

class Picture;

// Where a picture's pixels can be made again from (a file's compressed bytes).
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // A fresh picture of the same pixels; false when they cannot be made.
    virtual bool decode(Picture& out) const = 0;
};

class Picture {
public:
    std::string name;  // the asset name

    Picture() = default;
    Picture(int width, int height, PictureFormat format = PictureFormat::RGBA32);
    // A copy owns its pixels, whatever the original kept.
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    ~Picture();

    // Keeps only `source` until the pixels are wanted; they are then decoded, and while nobody
    // changes them they may be dropped again when the decoded pictures together pass the
    // budget, least recently used first. Any change makes the pixels the picture's own.
    void keepCompressed(std::shared_ptr<const PictureSource> source);
    bool compressed() const { return source_ != nullptr; }
    bool decodedNow() const { return !data_.empty(); }
    // Bytes of decoded compressed-kept pictures allowed at once; returns the budget before.
    static size_t setDecodedBudget(size_t bytes);
    static size_t decodedBytes();

    int width() const { return width_; }
    int height() const { return height_; }
    PictureFormat format() const { return format_; }
    int channels() const { return format_ == PictureFormat::RGBA32 ? 4 : 3; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Same size and format keeps the buffer; anything else makes a new, cleared one.
    void reinitialize(int width, int height, PictureFormat format = PictureFormat::RGBA32);

    // Row 0 is the bottom row.
    std::uint8_t* row(int y) { return data() + static_cast<size_t>(y) * stride(); }
    const std::uint8_t* row(int y) const { return data() + static_cast<size_t>(y) * stride(); }
    size_t stride() const { return static_cast<size_t>(width_) * channels(); }
    std::uint8_t* data() {
        if (source_) own();
        ++changes_;  // whoever may write, may have written
        return data_.data();
    }
    const std::uint8_t* data() const {
        if (source_) use();
        return data_.data();
    }
    size_t byteSize() const { return static_cast<size_t>(height_) * stride(); }

    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // w x h colours of the block, row by row from its lowest row upwards; parts outside the
    // picture are left out of the block (the block is clipped).
    std::vector<Color> getPixels(int x, int y, int w, int h) const;
    void getPixels(int x, int y, int w, int h, std::vector<Color>& out) const;
    std::vector<Color> getPixels() const { return getPixels(0, 0, width_, height_); }
    void setPixels(int x, int y, int w, int h, const std::vector<Color>& colors);
    void setPixels(const std::vector<Color>& colors) { setPixels(0, 0, width_, height_, colors); }
    void fill(Color c);
    // Kept for the behaviours' "apply the changes" step; pixels are always current here.
    void apply() {
        ++version_;
        ++changes_;
    }
    std::uint64_t version() const { return version_; }
    // Names these pixels: it changes with every change made or possibly made through this
    // picture (any writable access counts), and no other picture ever has it.
    struct Stamp {
        std::uint64_t id = 0, changes = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stamp() const { return {id_, changes_}; }

private:
    void use() const;  // decoded, and marked as just used
    void own();        // decoded, and no longer droppable
    void drop() const;
    friend struct DecodedPictures;

    int width_ = 0, height_ = 0;
    PictureFormat format_ = PictureFormat::RGBA32;
    // Empty while a compressed-kept picture is not decoded.
    mutable std::vector<std::uint8_t> data_;
    std::shared_ptr<const PictureSource> source_;
    mutable std::uint64_t lastUse_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t id_ = newId();
    std::uint64_t changes_ = 0;
    static std::uint64_t newId();
};

using PictureRef = std::shared_ptr<Picture>;

// A picture as UI elements use it: a picture with its own asset name.
struct UIPicture {
    std::string name;
    PictureRef picture;
    int width() const { return picture ? picture->width() : 0; }
    int height() const { return picture ? picture->height() : 0; }
};

using UIPictureRef = std::shared_ptr<UIPicture>;

std::uint8_t toByte(float v);

}  // namespace pl
