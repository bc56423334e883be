#pragma once
// SDL textures of the pictures one SDL renderer draws. A picture is uploaded again when its
// version changes (after apply()); textures unused for a frame are released.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "platform/media/picture.h"

namespace pl {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache() { clear(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    // nullptr texture for an empty picture.
    Texture get(const PictureRef& picture, std::int64_t frame);
    void releaseUnused(std::int64_t frame);
    void clear();

private:
    struct Entry {
        PictureRef picture;  // held so the key cannot be reused by another picture
        std::uint64_t version = 0;
        Texture tex;
        std::int64_t lastUsed = 0;
    };
    void upload(Entry& e);

    SDL_Renderer* renderer_;
    std::unordered_map<const Picture*, Entry> entries_;
};

}  // namespace pl
