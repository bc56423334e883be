#include "platform/render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/log.h"
#include "platform/render/text_layout.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl {

namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();

SDL_Color sdlColor(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool axisAligned(const Mat4& m) {
    const float s = std::max(std::fabs(m.m[0][0]) + std::fabs(m.m[1][0]), std::fabs(m.m[0][1]) + std::fabs(m.m[1][1]));
    return std::fabs(m.m[0][1]) <= 1e-5f * s && std::fabs(m.m[1][0]) <= 1e-5f * s;
}

void copyTexture(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect& dst, bool flipH, bool flipV) {
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0)
        SDL_RenderCopyF(r, t, src, &dst);
    else
        SDL_RenderCopyExF(r, t, src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void setTint(SDL_Texture* t, Color c, bool opaque) {
    const SDL_Color k = sdlColor(c);
    SDL_SetTextureColorMod(t, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(t, k.a);
    SDL_SetTextureBlendMode(t, opaque && k.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

}  // namespace

FrameRenderer::Target::~Target() {
    textures.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

RasterTarget FrameRenderer::Target::raster() {
    return {static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->w, surface->h, depth.data(),
            depthX0, depthY0, depthX1, depthY1};
}

void FrameRenderer::Target::clearDepth() {
    // Only what the rasterizer wrote; the rest still holds the far value.
    for (int y = depthY0; y <= depthY1 && depthX0 <= depthX1; ++y) {
        float* row = depth.data() + static_cast<size_t>(y) * surface->w;
        std::fill(row + depthX0, row + depthX1 + 1, kFar);
    }
    depthX0 = depthY0 = 0;
    depthX1 = depthY1 = -1;
}

std::unique_ptr<FrameRenderer::Target> FrameRenderer::makeTarget(int w, int h) {
    auto t = std::make_unique<Target>();
    t->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGBA32);
    if (!t->surface) {
        Log::error(std::string("screen surface not made: ") + SDL_GetError());
        return nullptr;
    }
    t->renderer = SDL_CreateSoftwareRenderer(t->surface);
    if (!t->renderer) {
        Log::error(std::string("software renderer not made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(t->renderer, SDL_BLENDMODE_BLEND);
    t->depth.assign(static_cast<size_t>(t->surface->w) * t->surface->h, kFar);
    t->textures = std::make_unique<TextureCache>(t->renderer);
    return t;
}

FrameRenderer::FrameRenderer(Engine& engine) : engine_(engine) {
    engine_.provide<FrameRenderer>(this);
    engine_.setRenderer([this] { render(); });
    ensureScreen();
}

FrameRenderer::~FrameRenderer() {
    if (engine_.service<FrameRenderer>() == this) {
        engine_.provide<FrameRenderer>(nullptr);
        engine_.setRenderer({});
    }
    for (auto& [k, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
}

void FrameRenderer::ensureScreen() {
    const int w = std::max(1, engine_.screen.width), h = std::max(1, engine_.screen.height);
    if (screen_ && screen_->surface->w == w && screen_->surface->h == h) return;
    for (auto& [k, e] : texts_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    texts_.clear();
    screen_ = makeTarget(w, h);
}

void FrameRenderer::render() {
    ++frames_;
    ensureScreen();
    if (!screen_) return;
    cameras_.clear();
    renderers_.clear();
    for (const auto& o : engine_.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled()) cameras_.push_back(cam);
            if (auto* r = dynamic_cast<Renderer*>(c.get()); r && r->enabled()) renderers_.push_back(r);
        }
    }
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool screenCleared = false;
    for (Camera* cam : cameras_) {
        if (cam->targetTexture) {
            Picture& pic = *cam->targetTexture;
            if (pic.empty()) continue;
            auto& t = renderTargets_[&pic];
            if (!t || t->surface->w != pic.width() || t->surface->h != pic.height()) t = makeTarget(pic.width(), pic.height());
            if (!t) continue;
            t->lastUsed = frames_;
            drawCamera(*cam, *t);
            SDL_RenderFlush(t->renderer);
            t->textures->releaseUnused(frames_);
            for (int y = 0; y < pic.height(); ++y) {
                const auto* src = static_cast<const std::uint8_t*>(t->surface->pixels) + static_cast<size_t>(pic.height() - 1 - y) * t->surface->pitch;
                std::uint8_t* dst = pic.row(y);
                if (pic.channels() == 4) {
                    std::copy(src, src + static_cast<size_t>(pic.width()) * 4, dst);
                } else {
                    for (int x = 0; x < pic.width(); ++x)
                        for (int k = 0; k < 3; ++k) dst[3 * x + k] = src[4 * x + k];
                }
            }
            pic.apply();
        } else {
            if (!screenCleared && cam->clearFlags != CameraClear::SolidColor) {
                SDL_SetRenderDrawColor(screen_->renderer, 0, 0, 0, 255);
                SDL_RenderClear(screen_->renderer);
            }
            screenCleared = true;
            drawCamera(*cam, *screen_);
        }
    }
    if (!screenCleared) {
        SDL_SetRenderDrawColor(screen_->renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen_->renderer);
    }
    drawUI(*screen_);
    SDL_RenderFlush(screen_->renderer);
    screen_->textures->releaseUnused(frames_);
    for (auto it = renderTargets_.begin(); it != renderTargets_.end();)
        it = it->second && it->second->lastUsed == frames_ ? std::next(it) : renderTargets_.erase(it);
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.lastUsed < frames_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void FrameRenderer::drawCamera(Camera& cam, Target& target) {
    if (cam.clearFlags == CameraClear::SolidColor) {
        const SDL_Color c = sdlColor(cam.backgroundColor);
        SDL_SetRenderDrawColor(target.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderClear(target.renderer);
    }
    if (cam.clearFlags != CameraClear::Nothing) target.clearDepth();
    const Mat4 view = cam.worldToCameraMatrix();
    drawables_.clear();
    for (Renderer* r : renderers_) {
        if (!(r->layerBit() & cam.cullingMask)) continue;
        const Vec3 c = view.multiplyPoint(r->transform().position());
        drawables_.push_back({r, c.z});
    }
    std::stable_sort(drawables_.begin(), drawables_.end(),
                     [](const Drawable& a, const Drawable& b) { return a.distance > b.distance; });
    for (const auto& d : drawables_) drawRenderer(*d.renderer, cam, view, target);
}

void FrameRenderer::drawRenderer(Renderer& r, const Camera& cam, const Mat4& view, Target& target) {
    const Mesh* mesh = nullptr;
    Mat4 model = r.transform().localToWorldMatrix();
    PictureRef tex = r.material.mainTexture;
    Color color = r.material.color;
    bool flipU = false, flipV = false;
    if (auto* mr = dynamic_cast<MeshRenderer*>(&r)) {
        mesh = mr->mesh.get();
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(&r)) {
        if (!sr->sprite || sr->sprite->empty() || sr->pixelsPerUnit <= 0) return;
        mesh = quad_.get();
        tex = sr->sprite;
        model = model * Mat4::scale({sr->sprite->width() / sr->pixelsPerUnit, sr->sprite->height() / sr->pixelsPerUnit, 1});
        color = multiply(color, sr->color);
        flipU = sr->flipX;
        flipV = sr->flipY;
    }
    if (!mesh) return;
    const Mat4 toCam = view * model;
    const int W = target.surface->w, H = target.surface->h;
    if (cam.orthographic && mesh->isQuad && axisAligned(toCam)) {
        // A flat quad facing an orthographic camera is a scaled copy.
        const float z = toCam.m[2][3];
        if (z < cam.nearClipPlane || z > cam.farClipPlane || color.a <= 0) return;
        const Vec3 a = cam.cameraToScreen(toCam.multiplyPoint({-0.5f, -0.5f, 0}), W, H);
        const Vec3 b = cam.cameraToScreen(toCam.multiplyPoint({0.5f, 0.5f, 0}), W, H);
        const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        const bool fh = (b.x < a.x) != flipU, fv = (b.y > a.y) != flipV;
        if (tex) {
            const auto t = target.textures->get(tex, frames_);
            if (!t.texture) return;
            setTint(t.texture, color, t.opaque);
            copyTexture(target.renderer, t.texture, nullptr, dst, fh, fv);
        } else {
            const SDL_Color c = sdlColor(color);
            SDL_SetRenderDrawColor(target.renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(target.renderer, &dst);
        }
        return;
    }
    SDL_RenderFlush(target.renderer);
    RasterTarget rt = target.raster();
    rasterizer_.draw(rt, *mesh, toCam, cam, {tex.get(), color, flipU, flipV, r.material.twoSided});
    target.depthX0 = rt.dirtyX0;
    target.depthY0 = rt.dirtyY0;
    target.depthX1 = rt.dirtyX1;
    target.depthY1 = rt.dirtyY1;
}

void FrameRenderer::drawUI(Target& target) {
    layoutUI(engine_, target.surface->w, target.surface->h, placements_);
    for (const auto& p : placements_) {
        for (const auto& c : p.object->components()) {
            auto* g = dynamic_cast<UIGraphic*>(c.get());
            if (!g || !g->isActiveAndEnabled() || g->color.a <= 0) continue;
            if (auto* img = dynamic_cast<UIImage*>(g)) {
                Rect local = p.rect;
                UVRect uv;
                if (img->type == ImageType::Filled) {
                    const float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
                    if (f <= 0) continue;
                    if (img->fillMethod == FillMethod::Horizontal) {
                        local.width *= f;
                        uv.width = f;
                    } else {
                        local.height *= f;
                        uv.height = f;
                    }
                }
                drawImageQuad(target, p, img->sprite ? img->sprite->picture : nullptr, local, uv, img->color);
            } else if (auto* raw = dynamic_cast<UIRawImage*>(g)) {
                drawImageQuad(target, p, raw->texture, p.rect, raw->uvRect, raw->color);
            } else if (auto* text = dynamic_cast<UIText*>(g)) {
                drawText(target, p, *text);
            }
        }
    }
}

void FrameRenderer::drawImageQuad(Target& target, const UIPlacement& p, const PictureRef& picture, Rect local,
                                  UVRect uv, Color color) {
    const Mat4& m = p.toScreen;
    const Vec3 corners[4] = {m.multiplyPoint({local.x, local.y, 0}),
                             m.multiplyPoint({local.x + local.width, local.y, 0}),
                             m.multiplyPoint({local.x + local.width, local.y + local.height, 0}),
                             m.multiplyPoint({local.x, local.y + local.height, 0})};
    TextureCache::Texture t;
    if (picture) {
        t = target.textures->get(picture, frames_);
        if (!t.texture) return;
        setTint(t.texture, color, t.opaque);
    }
    if (axisAligned(m)) {
        const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
        const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
        const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (t.texture) {
            const SDL_Rect src{static_cast<int>(std::lround(uv.x * t.width)),
                               static_cast<int>(std::lround((1 - uv.y - uv.height) * t.height)),
                               std::max(1, static_cast<int>(std::lround(uv.width * t.width))),
                               std::max(1, static_cast<int>(std::lround(uv.height * t.height)))};
            copyTexture(target.renderer, t.texture, &src, dst, m.m[0][0] < 0, m.m[1][1] > 0);
        } else {
            const SDL_Color c = sdlColor(color);
            SDL_SetRenderDrawColor(target.renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(target.renderer, &dst);
        }
        return;
    }
    const SDL_Color c = t.texture ? SDL_Color{255, 255, 255, 255} : sdlColor(color);
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = 1 - uv.y, v1 = 1 - uv.y - uv.height;
    const SDL_Vertex v[4] = {{{corners[0].x, corners[0].y}, c, {u0, v0}},
                             {{corners[1].x, corners[1].y}, c, {u1, v0}},
                             {{corners[2].x, corners[2].y}, c, {u1, v1}},
                             {{corners[3].x, corners[3].y}, c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(target.renderer, t.texture, v, 4, idx, 6);
}

void FrameRenderer::drawText(Target& target, const UIPlacement& p, const UIText& text) {
    const Mat4& m = p.toScreen;
    const float sx = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    const float sy = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
    if (sx <= 0 || sy <= 0) return;
    const UIOutline* outline = text.gameObject().get<UIOutline>();
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    char head[256];
    std::snprintf(head, sizeof head, "%d|%.4f,%.4f,%.4f,%.4f|%d|%d|%.3f|%.3f|%.2f,%.2f|%d", text.fontSize, text.color.r,
                  text.color.g, text.color.b, text.color.a, static_cast<int>(text.alignment), text.richText ? 1 : 0,
                  text.lineSpacing, sx, p.rect.width, p.rect.height, outline ? 1 : 0);
    std::string key = head;
    if (outline) {
        std::snprintf(head, sizeof head, "|%.4f,%.4f,%.4f,%.4f|%.2f,%.2f", outline->effectColor.r, outline->effectColor.g,
                      outline->effectColor.b, outline->effectColor.a, outline->effectDistance.x, outline->effectDistance.y);
        key += head;
    }
    key += '|';
    key += text.text;
    TextEntry& e = texts_[&text];
    e.lastUsed = frames_;
    if (e.key != key) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e = TextEntry{key, nullptr, 0, 0, 0, 0, frames_};
        TextImage img;
        if (layoutText(text, outline, sx, p.rect.width * sx, p.rect.height * sy, img) && img.width > 0 && img.height > 0) {
            e.texture = SDL_CreateTexture(target.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
            if (e.texture) {
                SDL_UpdateTexture(e.texture, nullptr, img.rgba.data(), img.width * 4);
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
            }
            e.width = img.width;
            e.height = img.height;
            e.offsetX = img.offsetX;
            e.offsetY = img.offsetY;
        }
    }
    if (!e.texture) return;
    const Vec3 a = m.multiplyPoint({p.rect.x, p.rect.y, 0});
    const Vec3 b = m.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
    const SDL_FRect dst{std::min(a.x, b.x) + e.offsetX, std::min(a.y, b.y) + e.offsetY, static_cast<float>(e.width),
                        static_cast<float>(e.height)};
    copyTexture(target.renderer, e.texture, nullptr, dst, m.m[0][0] < 0, m.m[1][1] > 0);
}

Color FrameRenderer::pixel(int x, int y) const {
    if (!screen_ || x < 0 || y < 0 || x >= width() || y >= height()) return Color::clear();
    const auto* p = static_cast<const std::uint8_t*>(screen_->surface->pixels) + static_cast<size_t>(y) * screen_->surface->pitch + 4 * x;
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

void FrameRenderer::readPixels(Picture& out) const {
    if (!screen_) return;
    if (out.width() != width() || out.height() != height()) out.reinitialize(width(), height(), out.format());
    readPixels(0, 0, width(), height(), out, 0, 0);
}

void FrameRenderer::readPixels(int x, int y, int w, int h, Picture& out, int dx, int dy) const {
    if (!screen_) return;
    const int W = width(), H = height(), ch = out.channels();
    for (int j = 0; j < h; ++j) {
        const int sy = y + j, ty = dy + j;  // rows from the bottom
        if (sy < 0 || sy >= H || ty < 0 || ty >= out.height()) continue;
        const auto* src = static_cast<const std::uint8_t*>(screen_->surface->pixels) + static_cast<size_t>(H - 1 - sy) * screen_->surface->pitch;
        std::uint8_t* dst = out.row(ty);
        for (int i = 0; i < w; ++i) {
            const int sx = x + i, tx = dx + i;
            if (sx < 0 || sx >= W || tx < 0 || tx >= out.width()) continue;
            for (int k = 0; k < ch; ++k) dst[tx * ch + k] = src[4 * sx + k];
        }
    }
    out.apply();
}

}  // namespace pl
