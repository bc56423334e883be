/*
 * Builds small in-memory clips and pictures that carry a chosen name, because the content code
 * tested with them derives words and sentences from asset names.
 */
#pragma once
// Named assets for content tests.
#include <memory>
#include <string>

#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"

namespace pltest {

inline pl::SoundClipRef clip(const std::string& name) { return std::make_shared<pl::SoundClip>(name, 10, 1, 1000); }

inline pl::PictureRef picture(const std::string& name) {
    auto p = std::make_shared<pl::Picture>(4, 4);
    p->name = name;
    return p;
}

inline pl::UIPictureRef uiPicture(const std::string& name) {
    return std::make_shared<pl::UIPicture>(pl::UIPicture{name, picture(name)});
}

}  // namespace pltest
