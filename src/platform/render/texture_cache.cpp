/*
 * Keeps one streaming SDL texture per picture, created or refilled on demand by get and dropped by
 * releaseUnused. The frame number passed to get is stamped on the entry, and releaseUnused
 * compares against it, so both must use the same counter.
 */
#include "platform/render/texture_cache.h"

#include <cstring>

namespace pl {

TextureCache::Texture TextureCache::get(const PictureRef& picture, std::int64_t frame) {
    if (!picture || picture->empty()) return {};
    Entry& e = entries_[picture.get()];
    e.lastUsed = frame;
    const bool sizeChanged = e.tex.width != picture->width() || e.tex.height != picture->height();
    if (!e.tex.texture || sizeChanged) {
        // A texture's size is fixed at creation, so a resized picture needs a new one.
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
        e.picture = picture;
        e.tex.width = picture->width();
        e.tex.height = picture->height();
        e.tex.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, e.tex.width,
                                          e.tex.height);
        // The entry stays without a texture, so the next get tries to create it again.
        if (!e.tex.texture) return {};
        upload(e);
    } else if (e.version != picture->version()) {
        upload(e);
    }
    return e.tex;
}

void TextureCache::upload(Entry& e) {
    const Picture& p = *e.picture;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(e.tex.texture, nullptr, &pixels, &pitch) != 0) return;
    const int w = p.width(), h = p.height();
    for (int y = 0; y < h; ++y) {
        // Texture rows run top first, picture rows bottom first.
        std::uint8_t* dst = static_cast<std::uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
        const std::uint8_t* src = p.row(h - 1 - y);
        if (p.channels() == 4) {
            std::memcpy(dst, src, static_cast<size_t>(w) * 4);
        } else {
            // Three-channel pixels are widened to four with full alpha.
            for (int x = 0; x < w; ++x) {
                dst[4 * x] = src[3 * x];
                dst[4 * x + 1] = src[3 * x + 1];
                dst[4 * x + 2] = src[3 * x + 2];
                dst[4 * x + 3] = 255;
            }
        }
    }
    SDL_UnlockTexture(e.tex.texture);
    // Recorded only after the copy; a failed lock returns above and leaves the old version.
    e.version = p.version();
}

void TextureCache::releaseUnused(std::int64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Called with the current frame after drawing, this keeps exactly the pictures requested
        // in that frame.
        if (it->second.lastUsed < frame) {
            if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// The textures belong to the SDL renderer, so this has to run while that renderer still exists.
void TextureCache::clear() {
    for (auto& [k, e] : entries_)
        if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    entries_.clear();
}

}  // namespace pl
