#include "platform/devices/asset_loader.h"

#include <algorithm>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/media/matrix_bridge.h"

namespace fs = std::filesystem;

namespace pl {

namespace {
// Larger pictures are refused: no card or page needs them, and a hostile file must not
// exhaust memory.
constexpr int kMaxPictureSide = 8192;
}  // namespace

AssetLoader::AssetLoader(std::string packDir) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(packDir), ec);
    if (ec || !fs::is_directory(p)) {
        Log::error("content pack \"" + packDir + "\" is not a folder");
        return;
    }
    root_ = p.string();
}

bool AssetLoader::isSafeAssetPath(const std::string& assetPath) {
    if (assetPath.empty() || assetPath.front() == '/' || assetPath.find('\\') != std::string::npos ||
        assetPath.find('\0') != std::string::npos)
        return false;
    fs::path p(assetPath);
    if (p.is_absolute() || p.has_root_name()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}

std::optional<std::string> AssetLoader::findFile(const std::string& assetPath, const std::vector<std::string>& endings,
                                                 bool quiet) const {
    if (!isSafeAssetPath(assetPath)) {
        if (!quiet) Log::error("asset path refused: \"" + assetPath + "\"");
        return std::nullopt;
    }
    if (root_.empty()) {
        if (!quiet) Log::error("asset not found (no content pack): \"" + assetPath + "\"");
        return std::nullopt;
    }
    for (auto& end : endings) {
        fs::path candidate = fs::path(root_) / (assetPath + end);
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        fs::path real = fs::canonical(candidate, ec);
        if (ec) continue;
        auto rel = real.lexically_relative(root_);
        if (rel.empty() || *rel.begin() == "..") {
            if (!quiet) Log::error("asset path refused (outside the pack): \"" + assetPath + "\"");
            return std::nullopt;
        }
        return real.string();
    }
    if (!quiet) Log::error("asset not found: \"" + assetPath + "\"");
    return std::nullopt;
}

std::optional<nlohmann::json> AssetLoader::loadJson(const std::string& assetPath) const {
    auto file = findFile(assetPath, {".json"});
    if (!file) return std::nullopt;
    std::string text;
    if (!readFile(*file, text)) {
        Log::error("asset unreadable: \"" + assetPath + "\"");
        return std::nullopt;
    }
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::error("asset is not valid JSON: \"" + assetPath + "\"");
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
    if (auto it = clips_.find(assetPath); it != clips_.end()) return it->second;
    auto file = findFile(assetPath, soundEndings());
    if (!file) return nullptr;
    SoundClipRef clip = readSoundFile(*file, assetName(assetPath));
    if (!clip) {
        Log::error("sound unreadable: \"" + assetPath + "\"");
        return nullptr;
    }
    clips_[assetPath] = clip;
    return clip;
}

std::string AssetLoader::assetName(const std::string& assetPath) {
    auto slash = assetPath.find_last_of('/');
    return slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
}

PictureRef readPictureFile(const std::string& file, const std::string& name) {
    cv::Mat m = cv::imread(file, cv::IMREAD_UNCHANGED);
    if (m.empty()) return nullptr;
    if (m.cols > kMaxPictureSide || m.rows > kMaxPictureSide) {
        Log::error("picture too large: \"" + name + "\" (" + std::to_string(m.cols) + " x " +
                   std::to_string(m.rows) + ")");
        return nullptr;
    }
    if (m.depth() != CV_8U) m.convertTo(m, CV_8U, m.depth() == CV_16U ? 1.0 / 257 : 1.0);
    cv::Mat rgba;
    switch (m.channels()) {
        case 1: cv::cvtColor(m, rgba, cv::COLOR_GRAY2RGBA); break;
        case 3: cv::cvtColor(m, rgba, cv::COLOR_BGR2RGB); break;  // opaque: a quarter less memory
        case 4: cv::cvtColor(m, rgba, cv::COLOR_BGRA2RGBA); break;
        default: return nullptr;
    }
    auto pic = std::make_shared<Picture>();
    matToPicture(rgba, *pic);
    pic->name = name;
    return pic;
}

PictureRef AssetLoader::loadPicture(const std::string& assetPath) {
    if (auto it = pictures_.find(assetPath); it != pictures_.end()) return it->second;
    auto file = findFile(assetPath, pictureEndings());
    if (!file) return nullptr;
    PictureRef pic = readPictureFile(*file, assetName(assetPath));
    if (!pic) {
        Log::error("picture unreadable: \"" + assetPath + "\"");
        return nullptr;
    }
    pictures_[assetPath] = pic;
    return pic;
}

UIPictureRef AssetLoader::loadUIPicture(const std::string& assetPath) {
    PictureRef pic = loadPicture(assetPath);
    if (!pic) return nullptr;
    return std::make_shared<UIPicture>(UIPicture{pic->name, pic});
}

std::vector<std::string> AssetLoader::list(const std::string& folderAssetPath) const {
    std::vector<std::string> out;
    if (root_.empty() || (!folderAssetPath.empty() && !isSafeAssetPath(folderAssetPath))) return out;
    fs::path dir = fs::path(root_) / folderAssetPath;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string stem = entry.path().stem().string();
        out.push_back(folderAssetPath.empty() ? stem : folderAssetPath + "/" + stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

int AssetLoader::releaseUnused() {
    int n = 0;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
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
