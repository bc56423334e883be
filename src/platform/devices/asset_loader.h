#pragma once
// Loads assets by asset path from a content-pack folder. An asset path is a path inside the
// pack without the file ending ("Prefab/UnitDB/UnitDBS1U03"); an asset's name is its file name
// without the ending. Paths are checked: nothing absolute, no "..", nothing that resolves
// outside the pack. A refused or missing asset is a log line naming the path and "none".
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"

namespace pl {

class AssetLoader {
public:
    explicit AssetLoader(std::string packDir);

    const std::string& packDir() const { return root_; }
    bool valid() const { return !root_.empty(); }

    // The file of an asset path with one of the endings, checked; none when refused or
    // missing (both logged unless quiet).
    std::optional<std::string> findFile(const std::string& assetPath, const std::vector<std::string>& endings,
                                        bool quiet = false) const;
    // Whether the path is acceptable at all (no log line).
    static bool isSafeAssetPath(const std::string& assetPath);

    std::optional<nlohmann::json> loadJson(const std::string& assetPath) const;
    // PNG or JPEG; shared while someone holds it.
    PictureRef loadPicture(const std::string& assetPath);
    UIPictureRef loadUIPicture(const std::string& assetPath);
    // WAV, OGG or FLAC; shared while someone holds it.
    SoundClipRef loadClip(const std::string& assetPath);
    // Asset paths of the files directly inside a folder of the pack, sorted.
    std::vector<std::string> list(const std::string& folderAssetPath) const;
    // The asset name of a path: its last part.
    static std::string assetName(const std::string& assetPath);

    // Drops cached assets that nobody else holds; returns how many.
    int releaseUnused();

    static const std::vector<std::string>& pictureEndings();
    static const std::vector<std::string>& soundEndings();

private:
    std::string root_;
    std::map<std::string, PictureRef> pictures_;
    std::map<std::string, SoundClipRef> clips_;
};

// Larger pictures are refused: no card or page needs them, and a hostile file must not
// exhaust memory.
inline constexpr int kMaxPictureSide = 8192;

// The one way a picture file is read (the pack's pictures, camera files, the card tray, the
// captured pattern): cv::imread that never throws and decodes nothing larger than maxSide pixels a side, judged by
// the file's header before decoding: empty then, with the size in *tooLarge when asked. Read are
// PNG, JPEG, BMP and binary PNM files, judged by their contents; a file cut short is unreadable.
cv::Mat readImageFile(const std::string& file, int flags, int maxSide = kMaxPictureSide,
                      std::string* tooLarge = nullptr);

// Reads a picture file (PNG, JPEG) into a picture, bottom row first, RGBA.
PictureRef readPictureFile(const std::string& file, const std::string& name);

}  // namespace pl
