#include "platform/devices/asset_loader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <png.h>
#include <stb_image.h>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/json_text.h"
#include "platform/media/matrix_bridge.h"

namespace fs = std::filesystem;

namespace pl {

namespace {

std::string shownPath(const std::string& path) { return Log::quoted(path); }

// Larger files are refused unread: a card or page is a few megabytes at most.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

bool isPng(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

// Read position for libpng's callback. The bytes are borrowed and must outlive the header read.
struct PngBytes {
    const std::vector<unsigned char>* bytes;
    size_t at;
};

void readPngBytes(png_structp png, png_bytep out, size_t length) {
    auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
    // Comparing with what is left avoids the overflow that at + length could have; at never passes
    // the size, so the subtraction cannot wrap. png_error does not return, so the copy below is
    // not reached on short input.
    if (in->bytes->size() - in->at < length) png_error(png, "short");
    std::memcpy(out, in->bytes->data() + in->at, length);
    in->at += length;
}

// libpng requires that an error handler never returns. This one jumps back to the setjmp in
// pngSize and drops the message, as the caller reports the failure itself.
void quietPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietPngWarning(png_structp, png_const_charp) {}

// libpng's own header read (stb_image refuses a PNG over a gigabyte outright, so it could not
// say how large one is).
bool pngSize(const std::vector<unsigned char>& bytes, int& w, int& h) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietPngError, quietPngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngBytes in{&bytes, 0};
    bool ok = false;
    // setjmp gives 0 on the first pass. A libpng error arrives here again with 1, skips the block
    // and falls through to the cleanup with ok still false.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &in, readPngBytes);
        png_read_info(png, info);
        // libpng gives unsigned 32-bit sizes; the clamp keeps the cast to int from turning a huge
        // one negative.
        w = static_cast<int>(std::min<png_uint_32>(png_get_image_width(png, info), INT32_MAX));
        h = static_cast<int>(std::min<png_uint_32>(png_get_image_height(png, info), INT32_MAX));
        ok = true;
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return ok;
}

// The kinds whose size stb_image's header reader gives and OpenCV decodes: PNG and JPEG (the
// pack's pictures), BMP and binary PNM (pictures handed to the command line).
bool isJpeg(const std::vector<unsigned char>& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// libjpeg decodes a file cut short without complaint, the missing rows grey; walked marker by
// marker (entropy-coded data by its byte stuffing), a whole file reaches its end-of-image
// marker. Anything after that marker, such as a camera's trailer, is not looked at.
bool jpegCutShort(const std::vector<unsigned char>& b) {
    const size_t n = b.size();
    size_t i = 2;
    while (true) {
        if (i >= n) return true;
        if (b[i] != 0xFF) return false;  // not a marker: the decoder judges it
        while (i < n && b[i] == 0xFF) ++i;
        if (i >= n) return true;
        const unsigned char marker = b[i++];
        if (marker == 0xD9) return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (i + 2 > n) return true;
        const size_t length = (size_t(b[i]) << 8) | b[i + 1];
        if (length < 2) return false;
        if (i + length > n) return true;
        i += length;
        if (marker != 0xDA) continue;
        // The scan's data runs to the next marker that is neither a stuffed 0xFF nor a restart.
        while (true) {
            if (i + 1 >= n) return true;
            if (b[i] == 0xFF && b[i + 1] != 0x00 && b[i + 1] != 0xFF && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)) break;
            ++i;
        }
    }
}

// A PNG cut short is refused by libpng too, but with a line of its own on stderr: walked chunk
// by chunk, a whole file reaches its end chunk.
bool pngCutShort(const std::vector<unsigned char>& b) {
    const size_t n = b.size();
    for (size_t i = 8;;) {
        if (i + 8 > n) return true;
        const size_t length = (size_t(b[i]) << 24) | (size_t(b[i + 1]) << 16) | (size_t(b[i + 2]) << 8) | b[i + 3];
        if (length > 0x7FFFFFFFu) return false;  // not a chunk length: the decoder judges it
        if (std::memcmp(&b[i + 4], "IEND", 4) == 0) return false;
        if (length + 12 > n - i) return true;
        i += length + 12;
    }
}

bool isAcceptedKind(const std::vector<unsigned char>& bytes) {
    if (isPng(bytes)) return true;
    if (bytes.size() < 3) return false;
    if (isJpeg(bytes)) return true;
    if (bytes[0] == 'B' && bytes[1] == 'M') return true;
    return bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}
}  // namespace

AssetLoader::AssetLoader(std::string packDir) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(packDir), ec);
    if (ec || !fs::is_directory(p)) {
        Log::error("content pack " + shownPath(packDir) + " is not a folder");
        return;
    }
    root_ = p.string();
    if (::access(root_.c_str(), R_OK | X_OK) != 0)
        Log::error("content pack " + shownPath(packDir) + " cannot be read: " + std::strerror(errno));
}

bool AssetLoader::isSafeAssetPath(const std::string& assetPath) {
    // A NUL would end the name early once it reaches the system as a C string, cutting off the
    // ending that findFile appends.
    if (assetPath.empty() || assetPath.front() == '/' || assetPath.find('\\') != std::string::npos ||
        assetPath.find('\0') != std::string::npos)
        return false;
    fs::path p(assetPath);
    if (p.is_absolute() || p.has_root_name()) return false;
    // Whole path parts are compared, so "a/../b" is refused while "a..b" is accepted.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> AssetLoader::findFile(const std::string& assetPath, const std::vector<std::string>& endings,
                                                 bool quiet) const {
    if (!isSafeAssetPath(assetPath)) {
        if (!quiet) Log::error("asset path refused: " + shownPath(assetPath));
        return std::nullopt;
    }
    if (root_.empty()) {
        if (!quiet) Log::error("asset not found (no content pack): " + shownPath(assetPath));
        return std::nullopt;
    }
    bool denied = false;
    for (auto& end : endings) {
        fs::path candidate = fs::path(root_) / (assetPath + end);
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) {
            denied = denied || ec == std::errc::permission_denied;
            continue;
        }
        fs::path real = fs::canonical(candidate, ec);
        if (ec) continue;
        auto rel = real.lexically_relative(root_);
        if (rel.empty() || *rel.begin() == "..") {
            if (!quiet) Log::error("asset path refused (outside the pack): " + shownPath(assetPath));
            return std::nullopt;
        }
        return real.string();
    }
    if (!quiet)
        Log::error((denied ? "asset unreadable (permission denied): " : "asset not found: ") + shownPath(assetPath));
    return std::nullopt;
}

std::optional<nlohmann::json> AssetLoader::loadJson(const std::string& assetPath) const {
    auto file = findFile(assetPath, {".json"});
    if (!file) return std::nullopt;
    std::string text;
    if (!readFile(*file, text)) {
        Log::error("asset unreadable: " + shownPath(assetPath));
        return std::nullopt;
    }
    JsonTextError error = JsonTextError::None;
    auto j = parseJsonText(text, &error);
    if (error != JsonTextError::None) {
        Log::error("asset " + describe(error) + ": " + shownPath(assetPath));
        return std::nullopt;
    }
    return j;
}

const std::vector<std::string>& AssetLoader::pictureEndings() {
    static const std::vector<std::string> e{".png", ".jpg", ".jpeg"};
    return e;
}

const std::vector<std::string>& AssetLoader::soundEndings() {
    static const std::vector<std::string> e{".wav", ".ogg", ".flac"};
    return e;
}

SoundClipRef AssetLoader::loadClip(const std::string& assetPath) {
    // The key is the path without its ending. A hit does not touch the disk, so a changed file is
    // noticed only after the entry has been released.
    if (auto it = clips_.find(assetPath); it != clips_.end()) return it->second;
    auto file = findFile(assetPath, soundEndings());
    if (!file) return nullptr;
    SoundClipRef clip = readSoundFile(*file, assetName(assetPath));
    if (!clip) {
        Log::error("sound unreadable: " + shownPath(assetPath));
        return nullptr;
    }
    // Kept (it plays as silence and ends at once), but it is a content problem worth a line.
    if (clip->samples() == 0) Log::error("sound is empty: " + shownPath(assetPath));
    clips_[assetPath] = clip;
    return clip;
}

std::string AssetLoader::assetName(const std::string& assetPath) {
    auto slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

namespace {

std::string sizeText(std::uint32_t w, std::uint32_t h) {
    // Two ten-digit numbers with the brackets and " x " take 25 characters plus the end mark, so
    // 48 is enough.
    char text[48];
    std::snprintf(text, sizeof text, "(%u x %u)", static_cast<unsigned>(w), static_cast<unsigned>(h));
    return text;
}

}  // namespace

cv::Mat readImageFile(const std::string& file, int flags, int maxSide, std::string* tooLarge) {
    auto refuse = [&](std::uint32_t w, std::uint32_t h) {
        if (tooLarge) *tooLarge = sizeText(w, h);
        return cv::Mat();
    };
    // The file is read once: the header that is checked is the one that is decoded.
    std::error_code ec;
    const std::uintmax_t fileBytes = fs::file_size(file, ec);
    if (ec || fileBytes > kMaxPictureFileBytes) return {};
    std::vector<unsigned char> bytes(static_cast<size_t>(fileBytes));
    {
        std::ifstream in(file, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return {};
    }
    // Only kinds whose header is read here are decoded, whatever else the decoder could read;
    // the size comes from the codec's header as libpng or stb_image reads it (fill bytes, any
    // segment order), before the decoder allocates what the header says.
    if (!isAcceptedKind(bytes)) return {};
    int w = 0, h = 0, comp = 0;
    const bool sized = isPng(bytes)
                           ? pngSize(bytes, w, h)
                           : stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp) != 0;
    if (!sized || w <= 0 || h <= 0) return {};
    if (w > maxSide || h > maxSide) return refuse(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
    if (isJpeg(bytes) ? jpegCutShort(bytes) : isPng(bytes) && pngCutShort(bytes)) return {};
    cv::Mat m;
    try {
        m = cv::imdecode(bytes, flags);
    } catch (const cv::Exception&) {
        return {};  // a header the decoder refuses
    }
    if (m.cols > maxSide || m.rows > maxSide) return refuse(m.cols, m.rows);
    return m;
}

namespace {

// A decoded file as a picture: 8 bits a channel, RGB when opaque, RGBA otherwise.
bool toPicture(cv::Mat m, Picture& out) {
    if (m.empty()) return false;
    // 16-bit samples are divided by 257, which maps the full range exactly: 65535 becomes 255 and
    // 257 becomes 1. Other depths are converted unscaled and saturate at 0 and 255.
    if (m.depth() != CV_8U) m.convertTo(m, CV_8U, m.depth() == CV_16U ? 1.0 / 257 : 1.0);
    cv::Mat rgba;
    // OpenCV decodes colour in blue-first order, so red and blue are swapped here. Grey is spread
    // over three channels with alpha 255. Two-channel images have no case and are refused.
    switch (m.channels()) {
        case 1: cv::cvtColor(m, rgba, cv::COLOR_GRAY2RGBA); break;
        case 3: cv::cvtColor(m, rgba, cv::COLOR_BGR2RGB); break;  // opaque: a quarter less memory
        case 4: cv::cvtColor(m, rgba, cv::COLOR_BGRA2RGBA); break;
        default: return false;
    }
    matToPicture(rgba, out);
    return true;
}

// None when the file is no picture the app can use; `tooLarge` then says so with its size.
PictureRef decodePicture(const std::string& file, std::string& tooLarge) {
    auto pic = std::make_shared<Picture>();
    if (!toPicture(readImageFile(file, cv::IMREAD_UNCHANGED, kMaxPictureSide, &tooLarge), *pic)) return nullptr;
    return pic;
}

// A pack picture's file bytes, already read and checked once, decoded again when wanted.
class FileBytes : public PictureSource {
public:
    explicit FileBytes(std::vector<uchar> bytes) : bytes_(std::move(bytes)) {}
    // Uses the same flag and the same toPicture step as the first load, so the pixels return in
    // the same layout. An OpenCV exception becomes false and does not reach the caller.
    bool decode(Picture& out) const override {
        try {
            return toPicture(cv::imdecode(bytes_, cv::IMREAD_UNCHANGED), out);
        } catch (const cv::Exception&) {
            return false;
        }
    }

private:
    std::vector<uchar> bytes_;
};

std::optional<std::vector<uchar>> fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in large blocks, not byte by byte: the size is a hint (one block past it finds the end
    // at once), and a file that grew meanwhile is still read to its end.
    std::error_code ec;
    const std::uintmax_t hint = fs::file_size(file, ec);
    std::vector<uchar> bytes;
    size_t got = 0;
    do {
        bytes.resize(std::max<size_t>(got * 2, ec ? size_t(4096) : size_t(hint) + 1));
        in.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(bytes.size() - got));
        got += static_cast<size_t>(in.gcount());
    } while (in);
    if (in.bad()) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

}  // namespace

// Nothing is cached here, so each call decodes the file again. Only a picture that is too large is
// logged; for an unreadable one the null result is the sole sign.
PictureRef readPictureFile(const std::string& file, const std::string& name) {
    std::string tooLarge;
    PictureRef pic = decodePicture(file, tooLarge);
    if (!tooLarge.empty()) Log::error("picture too large: " + shownPath(name) + " " + tooLarge);
    if (pic) pic->name = name;
    return pic;
}

PictureRef AssetLoader::loadPicture(const std::string& assetPath) {
    if (auto it = pictures_.find(assetPath); it != pictures_.end()) return it->second;
    auto file = findFile(assetPath, pictureEndings());
    if (!file) return nullptr;
    std::string tooLarge;
    PictureRef pic = decodePicture(*file, tooLarge);
    if (!pic) {
        Log::error(tooLarge.empty() ? "picture unreadable: " + shownPath(assetPath)
                                    : "picture too large: " + shownPath(assetPath) + " " + tooLarge);
        return nullptr;
    }
    pic->name = assetName(assetPath);
    // Most pictures of a course wait unseen; they keep only their file's bytes until shown.
    if (auto bytes = fileBytes(*file)) pic->keepCompressed(std::make_shared<FileBytes>(std::move(*bytes)));
    pictures_[assetPath] = pic;
    return pic;
}

// The wrapper is new on every call, while the picture inside comes from the cache. Two calls for
// one path therefore give different UIPicture objects.
UIPictureRef AssetLoader::loadUIPicture(const std::string& assetPath) {
    PictureRef pic = loadPicture(assetPath);
    if (!pic) return nullptr;
    return std::make_shared<UIPicture>(UIPicture{pic->name, pic});
}

std::vector<std::string> AssetLoader::list(const std::string& folderAssetPath) const {
    std::vector<std::string> out;
    // An empty folder path means the pack's root. It needs its own test because isSafeAssetPath
    // refuses empty paths.
    if (root_.empty() || (!folderAssetPath.empty() && !isSafeAssetPath(folderAssetPath))) return out;
    fs::path dir = fs::path(root_) / folderAssetPath;
    std::error_code ec;
    // A folder that is missing or cannot be opened sets ec and yields no entries, so the result is
    // an empty list.
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        // Only the last ending is dropped and names are not merged: "a.json" and "a.png" both
        // appear as "a".
        std::string stem = entry.path().stem().string();
        out.push_back(folderAssetPath.empty() ? stem : folderAssetPath + "/" + stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int AssetLoader::releaseUnused() {
    int n = 0;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        // A count of one means that the map holds the last reference. Anything in use elsewhere
        // stays cached, so later loads keep sharing the same object.
        if (it->second.use_count() == 1) {
            it = pictures_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    for (auto it = clips_.begin(); it != clips_.end();) {
        if (it->second.use_count() == 1) {
            it = clips_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

}  // namespace pl
