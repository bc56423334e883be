#pragma once
// Saves pictures into a named album of the user's picture folder, as PNG. Album and picture
// names are single names: anything with a path separator or ".." is refused, so a name can
// never write outside its album.
#include <functional>
#include <string>

#include "platform/media/picture.h"

namespace pl {

enum class GalleryPermission { Denied, Granted, ShouldAsk };
const char* galleryPermissionName(GalleryPermission p);

class GallerySaver {
public:
    using Done = std::function<void(bool saved, const std::string& file)>;

    explicit GallerySaver(std::string picturesDir);

    // ".png" is added to a name without an ending. An existing file is never replaced: a name
    // already taken saves as "<name>_2", "_3", ... (`done` hears the file). An album that is a
    // link out of the pictures folder is refused. Returns the permission result (the
    // desktop always grants); `done` hears whether the file was written.
    GalleryPermission saveImageToGallery(const Picture& picture, const std::string& album, const std::string& name,
                                         const Done& done = {});
    static bool isSafeName(const std::string& name);
    const std::string& picturesDir() const { return dir_; }

private:
    std::string dir_;
};

}  // namespace pl
