/*
 * Writes a picture as PNG into an album folder below dir_. The names are checked first, then the
 * image is encoded in memory, the folder is made and its real location compared with dir_, and
 * only then is a file written under the first free name. Each way out goes through finish(), so a
 * given callback hears the outcome once, before the call returns.
 */
#include "platform/devices/gallery_saver.h"

#include <cerrno>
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
    // Refused anywhere in the name, so "a..b" fails as well.
    if (name.find("..") != std::string::npos) return false;
    // The cast matters where char is signed: UTF-8 bytes such as 0xC3 would be negative there and
    // be refused as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

GalleryPermission GallerySaver::saveImageToGallery(const Picture& picture, const std::string& album,
                                                   const std::string& name, const Done& done) {
    // The return value stays Granted even when saving fails; only the callback tells the
    // difference.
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
    // OpenCV encodes from blue-first channel order; without the swap red and blue would trade
    // places in the file.
    cv::cvtColor(rgba, bgra, rgba.channels() == 3 ? cv::COLOR_RGB2BGR : cv::COLOR_RGBA2BGRA);
    std::vector<uchar> png;
    if (!cv::imencode(".png", bgra, png)) {
        Log::error("gallery: picture could not be encoded: " + fileName);
        return finish(false, "");
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(dir_) / album;
    // Made before the check because canonical() needs paths that exist; a folder that could not be
    // made shows up there as an error.
    fs::create_directories(folder, ec);
    // An album that is a link (or leads) out of the pictures folder is not the album.
    const fs::path realDir = fs::canonical(dir_, ec);
    const fs::path realFolder = ec ? fs::path() : fs::canonical(folder, ec);
    const auto rel = realFolder.lexically_relative(realDir);
    // For an album "trip" the relative path is "trip"; one that leads outside starts with "..". A
    // folder that is itself a link is refused even when it points inside.
    if (ec || fs::is_symlink(fs::symlink_status(folder, ec)) || rel.empty() || *rel.begin() == "..") {
        Log::error("gallery: album " + Log::quoted(album) + " is not a folder inside the pictures folder; not saved");
        return finish(false, "");
    }
    // The last step never replaces a file: a name taken meanwhile (two photos in one second)
    // moves this one to the next free name.
    const std::string bytes(png.begin(), png.end());
    // If "shot.png" is taken, the loop tries "shot_2.png", "shot_3.png" and so on, up to 9999.
    const fs::path stem = fs::path(fileName).stem(), ending = fs::path(fileName).extension();
    std::string file = (folder / fileName).string();
    bool written = writeFileAtomically(file, bytes, Replace::No);
    // Only a taken name is worth another try; other errors end the loop. errno has to be read
    // right after the write, before another call can change it.
    for (int n = 2; !written && errno == EEXIST && n < 10000; ++n) {
        file = (folder / (stem.string() + "_" + std::to_string(n) + ending.string())).string();
        written = writeFileAtomically(file, bytes, Replace::No);
    }
    if (!written) {
        Log::error("gallery: could not write " + file);
        return finish(false, "");
    }
    return finish(true, file);
}

}  // namespace pl
