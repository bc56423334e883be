#include "platform/devices/gallery_saver.h"

#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

const char* galleryPermissionName(GalleryPermission p) {
    switch (p) {
        case GalleryPermission::Denied: return "Denied";
        case GalleryPermission::Granted: return "Granted";
        case GalleryPermission::ShouldAsk: return "ShouldAsk";
    }
    return "Denied";
}

GallerySaver::GallerySaver(std::string picturesDir) : dir_(std::move(picturesDir)) {}

bool GallerySaver::isSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

GalleryPermission GallerySaver::saveImageToGallery(const Picture& picture, const std::string& album,
                                                   const std::string& name, const Done& done) {
    const GalleryPermission permission = GalleryPermission::Granted;
    auto finish = [&](bool ok, const std::string& file) {
        if (done) done(ok, file);
        return permission;
    };
    if (!isSafeName(album) || !isSafeName(name)) {
        Log::error("gallery name refused: " + album + " / " + name);
        return finish(false, "");
    }
    if (picture.empty() || dir_.empty()) {
        Log::error("gallery: nothing to save or no picture folder");
        return finish(false, "");
    }
    std::string fileName = name;
    if (std::filesystem::path(fileName).extension().empty()) fileName += ".png";

    cv::Mat rgba, bgra;
    pictureToMat(picture, rgba);
    cv::cvtColor(rgba, bgra, rgba.channels() == 3 ? cv::COLOR_RGB2BGR : cv::COLOR_RGBA2BGRA);
    std::vector<uchar> png;
    if (!cv::imencode(".png", bgra, png)) {
        Log::error("gallery: picture could not be encoded: " + fileName);
        return finish(false, "");
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(dir_) / album;
    std::filesystem::create_directories(folder, ec);
    const std::string file = (folder / fileName).string();
    if (!writeFileAtomically(file, std::string(png.begin(), png.end()))) {
        Log::error("gallery: could not write " + file);
        return finish(false, "");
    }
    return finish(true, file);
}

}  // namespace pl
