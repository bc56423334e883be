/*
 * Draws the engine's cameras and UI into a software-rendered RGBA surface, or skips the frame when
 * a byte key describing it equals the key of the last one drawn. A frame runs from gathering
 * cameras and renderers, through UI layout and the key comparison, to the cameras drawing farthest
 * object first and the UI over them. Flat quads and text go through the blitter, other meshes
 * through the rasterizer, and turned UI images through SDL. The blitter and rasterizer write
 * straight into memory that SDL also draws to, so SDL's queued work has to be flushed before each
 * of them and before pixels are read. Text images, textures and off-screen targets are cached by
 * drawn-frame number and dropped when a drawn frame no longer uses them.
 */
#include "platform/render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/render/text_layout.h"
#include "platform/render/texture_cache.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_text.h"

namespace pl {

namespace {

// Any finite depth is nearer than this, so a cell holding it counts as not yet drawn.
constexpr float kFar = std::numeric_limits<float>::infinity();

SDL_Color sdlColor(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// True when x and y do not mix in the transform, so a rectangle stays an upright rectangle. The
// tolerance is relative to the matrix's own scale, so tiny and huge objects are judged alike.
// Mirroring passes; a quarter turn does not, since it swaps the axes.
bool axisAligned(const Mat4& m) {
    const float s = std::max(std::fabs(m.m[0][0]) + std::fabs(m.m[1][0]), std::fabs(m.m[0][1]) + std::fabs(m.m[1][1]));
    return std::fabs(m.m[0][1]) <= 1e-5f * s && std::fabs(m.m[1][0]) <= 1e-5f * s;
}

// The middle of the raw image's uvRect with the aspect of `rect`.
UVRect croppedToFill(const UIRawImage& raw, const Rect& rect) {
    UVRect uv = raw.uvRect;
    if (!raw.texture || raw.texture->empty() || rect.width <= 0 || rect.height <= 0) return uv;
    // Both aspects are in picture pixels, so a uvRect that is itself a crop is measured as it
    // looks. A 1920x1080 picture in a square rect has shown = 1.78 and wanted = 1: the width
    // shrinks to 0.5625 and x moves by 0.21875, which keeps the middle.
    const float shown =
        uv.width * static_cast<float>(raw.texture->width()) / (uv.height * static_cast<float>(raw.texture->height()));
    const float wanted = rect.width / rect.height;
    if (shown > wanted) {
        const float w = uv.width * wanted / shown;
        uv.x += (uv.width - w) * 0.5f;
        uv.width = w;
    } else {
        // The picture is too tall for the rect, or fits exactly; an exact fit leaves uv as it was.
        const float h = uv.height * shown / wanted;
        uv.y += (uv.height - h) * 0.5f;
        uv.height = h;
    }
    return uv;
}

// Blended whatever the picture: a half-clear tint on an opaque picture still shows what is under it.
void untinted(SDL_Texture* t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

}  // namespace

// The order matters: the cached textures belong to the renderer, and the renderer draws into the
// surface. The null checks cover a target that makeTarget gave up on halfway.
FrameRenderer::Target::~Target() {
    textures.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

// A view for one draw, not a live link: the depth bounds are copied in, and the caller must copy
// the grown bounds back, as drawRenderer does.
RasterTarget FrameRenderer::Target::raster() {
    return {static_cast<std::uint8_t*>(surface->pixels),
            surface->pitch,
            surface->w,
            surface->h,
            depth.data(),
            depthX0,
            depthY0,
            depthX1,
            depthY1};
}

void FrameRenderer::Target::clearDepth() {
    // Only what the rasterizer wrote; the rest still holds the far value.
    for (int y = depthY0; y <= depthY1 && depthX0 <= depthX1; ++y) {
        float* row = depth.data() + static_cast<size_t>(y) * surface->w;
        std::fill(row + depthX0, row + depthX1 + 1, kFar);
    }
    // Bounds are inclusive, so a last index of -1 below a first of 0 means nothing has been
    // written, and the next clear does no work.
    depthX0 = depthY0 = 0;
    depthX1 = depthY1 = -1;
}

// SDL queues its draws, so without the flush an earlier turned image could land on top of pixels
// blitted after it.
BlitTarget FrameRenderer::blitTarget(Target& t) {
    SDL_RenderFlush(t.renderer);  // what SDL still holds goes below
    return {static_cast<std::uint8_t*>(t.surface->pixels), t.surface->pitch, t.surface->w, t.surface->h};
}

std::unique_ptr<FrameRenderer::Target> FrameRenderer::makeTarget(int w, int h) {
    auto t = std::make_unique<Target>();
    // RGBA32 means bytes in the order R, G, B, A on any machine, which is what the blitter, the
    // rasterizer and the readers index by. Sizes below 1 are raised to 1 so a collapsed window
    // still gets a surface.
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

// The engine keeps a callback holding this pointer, which the destructor has to take back. The
// screen is made here already so its size can be asked for before the first frame.
FrameRenderer::FrameRenderer(Engine& engine) : engine_(engine) {
    engine_.provide<FrameRenderer>(this);
    engine_.setRenderer([this] { render(); });
    ensureScreen();
}

int FrameRenderer::width() const { return screen_ ? screen_->surface->w : 0; }
int FrameRenderer::height() const { return screen_ ? screen_->surface->h : 0; }
SDL_Surface* FrameRenderer::surface() const { return screen_ ? screen_->surface : nullptr; }

FrameRenderer::~FrameRenderer() {
    // If another renderer has since registered itself, its registration and callback are left
    // alone.
    if (engine_.service<FrameRenderer>() == this) {
        engine_.provide<FrameRenderer>(nullptr);
        engine_.setRenderer({});
    }
}

// Keeps the surface while the size matches. After a change the new surface has no picture yet, so
// mustDraw_ forces a draw; if making it fails, screen_ stays null and the next frame tries again.
void FrameRenderer::ensureScreen() {
    const int w = std::max(1, engine_.screen.width), h = std::max(1, engine_.screen.height);
    if (screen_ && screen_->surface->w == w && screen_->surface->h == h) return;
    texts_.clear();
    screen_ = makeTarget(w, h);
    mustDraw_ = true;
}

void FrameRenderer::render() {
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
    // Cameras that draw into pictures go first, so a screen camera showing such a picture sees
    // this frame's content. Within each group lower depth goes first, and equal depths keep the
    // order in which they were found.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    layoutUI(engine_, screen_->surface->w, screen_->surface->h, placements_);
    // An idle screen is the same frame again and again; drawing it was most of the idle cost.
    const bool described = describeFrame();
    // The surface still holds the last drawn frame, so returning is enough. frames_ does not
    // advance here and the clean-up below is not reached, so cached text and textures survive an
    // idle stretch.
    if (described && skipUnchanged_ && !mustDraw_ && key_ == lastKey_) {
        drewLast_ = false;
        return;
    }
    if (described)
        key_.swap(lastKey_);
    else
        lastKey_.clear();
    mustDraw_ = false;
    drewLast_ = true;
    ++frames_;
    bool screenCleared = false;
    for (Camera* cam : cameras_) {
        if (cam->targetTexture) {
            Picture& pic = *cam->targetTexture;
            if (pic.empty()) continue;
            // Targets are found by picture address, so cameras sharing a picture share one surface
            // and depth buffer and draw over each other in order. A resized picture gets a new
            // target.
            auto& t = renderTargets_[&pic];
            if (!t || t->surface->w != pic.width() || t->surface->h != pic.height())
                t = makeTarget(pic.width(), pic.height());
            if (!t) continue;
            t->lastUsed = frames_;
            drawCamera(*cam, *t);
            // The pixels are read directly just below, so queued draws must have landed.
            SDL_RenderFlush(t->renderer);
            t->textures->releaseUnused(frames_);
            for (int y = 0; y < pic.height(); ++y) {
                // The surface is top row first and the picture bottom row first: with height 100,
                // picture row 0 comes from surface row 99.
                const auto* src = static_cast<const std::uint8_t*>(t->surface->pixels) +
                                  static_cast<size_t>(pic.height() - 1 - y) * t->surface->pitch;
                std::uint8_t* dst = pic.row(y);
                if (pic.channels() == 4) {
                    std::copy(src, src + static_cast<size_t>(pic.width()) * 4, dst);
                } else {
                    // Three-channel pictures drop the alpha byte.
                    for (int x = 0; x < pic.width(); ++x)
                        for (int k = 0; k < 3; ++k) dst[3 * x + k] = src[4 * x + k];
                }
            }
            pic.apply();
        } else {
            // The first screen camera does not paint a background, so black goes down first;
            // otherwise last frame's pixels would show through. Later cameras skip this and draw
            // over what is there.
            if (!screenCleared && cam->clearFlags != CameraClear::SolidColor) {
                SDL_SetRenderDrawColor(screen_->renderer, 0, 0, 0, 255);
                SDL_RenderClear(screen_->renderer);
            }
            screenCleared = true;
            drawCamera(*cam, *screen_);
        }
    }
    // With no screen camera the UI would otherwise be blended over its own previous frame.
    if (!screenCleared) {
        SDL_SetRenderDrawColor(screen_->renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen_->renderer);
    }
    drawUI(*screen_);
    SDL_RenderFlush(screen_->renderer);
    screen_->textures->releaseUnused(frames_);
    // Erases targets whose picture was not drawn this frame, and also the null entries left where
    // making a target failed.
    for (auto it = renderTargets_.begin(); it != renderTargets_.end();)
        it = it->second && it->second->lastUsed == frames_ ? std::next(it) : renderTargets_.erase(it);
    for (auto it = texts_.begin(); it != texts_.end();)
        it = it->second.lastUsed < frames_ ? texts_.erase(it) : std::next(it);
}

// SolidColor clears colour and depth, DepthOnly just depth, so that camera's objects lie over the
// earlier picture, and Nothing keeps both.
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
        // Sorted by the depth of the object's origin, not of its nearest point. Camera z grows
        // away from the viewer, so descending order draws far objects first and blending sees what
        // lies behind. Equal depths keep the order of renderers_.
        const Vec3 c = view.multiplyPoint(r->transform().position());
        drawables_.push_back({r, c.z});
    }
    std::stable_sort(drawables_.begin(), drawables_.end(),
                     [](const Drawable& a, const Drawable& b) { return a.distance > b.distance; });
    for (const auto& d : drawables_) drawRenderer(*d.renderer, cam, view, target);
}

// Settles mesh, picture, tint and flips for the renderer kind, then takes the blitter for flat
// upright quads and the rasterizer for the rest. The blitter path neither tests nor writes depth,
// so there the draw order alone decides what is on top.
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
        // The quad is one unit wide, so the scale turns it into the sprite's world size: 200
        // pixels at 100 per unit make 2 units. It multiplies on the right to act before the
        // object's own transform.
        model =
            model * Mat4::scale({sr->sprite->width() / sr->pixelsPerUnit, sr->sprite->height() / sr->pixelsPerUnit, 1});
        color = multiply(color, sr->color);
        flipU = sr->flipX;
        flipV = sr->flipY;
    }
    if (!mesh) return;
    const Mat4 toCam = view * model;
    const int W = target.surface->w, H = target.surface->h;
    if (cam.orthographic && mesh->isQuad && mesh->shades.empty() && axisAligned(toCam)) {
        // A flat quad facing an orthographic camera is a scaled copy.
        const float z = toCam.m[2][3];
        // One depth, that of the quad's centre, is tested, so the quad is drawn whole or not at
        // all.
        if (z < cam.nearClipPlane || z > cam.farClipPlane || color.a <= 0) return;
        const Vec3 a = cam.cameraToScreen(toCam.multiplyPoint({-0.5f, -0.5f, 0}), W, H);
        const Vec3 b = cam.cameraToScreen(toCam.multiplyPoint({0.5f, 0.5f, 0}), W, H);
        const ScreenRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        // Screen y runs down, so the quad's upper corner b normally has the smaller y; b.y > a.y
        // means it is upside down. The comparison with the sprite's flip is an exclusive or: flipX
        // on an object with negative x scale cancels out.
        const bool fh = (b.x < a.x) != flipU, fv = (b.y > a.y) != flipV;
        BlitTarget bt = blitTarget(target);
        if (tex) {
            if (tex->empty()) return;
            blitter_.copy(bt, BlitSource::of(*tex), 0, 0, tex->width(), tex->height(), dst, fh, fv, color);
        } else {
            blitter_.fill(bt, dst, color);
        }
        return;
    }
    // The rasterizer writes to the surface directly, so SDL's queue must be emptied first, as in
    // blitTarget.
    SDL_RenderFlush(target.renderer);
    RasterTarget rt = target.raster();
    rasterizer_.draw(rt, *mesh, toCam, cam, {tex.get(), color, flipU, flipV, r.material.twoSided});
    // rt is a copy, so the written area has to be carried back; clearDepth would otherwise miss
    // cells and stale depths would hide later objects.
    target.depthX0 = rt.dirtyX0;
    target.depthY0 = rt.dirtyY0;
    target.depthX1 = rt.dirtyX1;
    target.depthY1 = rt.dirtyY1;
}

// Appends the value's raw bytes. Padding would hold arbitrary bytes and make equal frames look
// different, hence the check on the type. Floats compare by bits, so 0 and -0 differ, which costs
// no more than a needless redraw.
template <typename T>
void FrameRenderer::put(const T& v) {
    static_assert(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T> ||
                  std::is_same_v<T, Color> || std::is_same_v<T, Mat4> || std::is_same_v<T, Rect> ||
                  std::is_same_v<T, UVRect> || std::is_same_v<T, Vec2>);  // no padding bytes
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
    key_.insert(key_.end(), b, b + sizeof(T));
}

// A stamp stands in for the pixels, so large pictures are not copied into the key; a missing
// picture puts the default stamp, keeping the record the same length.
void FrameRenderer::put(const PictureRef& picture) { put(picture ? picture->stamp() : Picture::Stamp{}); }

void FrameRenderer::put(const TextLook& look) {
    // The length goes first so the end of the text cannot be mistaken for the fields that follow
    // it.
    put(look.text.size());
    key_.insert(key_.end(), look.text.begin(), look.text.end());
    put(look.fontSize);
    put(look.color);
    put(look.outlineColor);
    put(look.alignment);
    // Two flags in one byte: rich text is 1, outline is 2, both together 3.
    put(std::uint8_t(look.richText | (look.outline << 1)));
    put(look.lineSpacing);
    put(look.linePitch);
    put(look.scale);
    put(look.rectW);
    put(look.rectH);
    put(look.outlineDistance);
}

// Writes into key_ the state the frame is drawn from. It returns false at the first thing it
// cannot describe, leaving a partial key that render must not compare.
bool FrameRenderer::describeFrame() {
    key_.clear();
    put(screen_->surface->w);
    put(screen_->surface->h);
    for (const Camera* cam : cameras_) {
        // A render target's picture is written every frame; depth kept from the frame before
        // makes the drawing depend on it.
        if (cam->targetTexture || cam->clearFlags == CameraClear::Nothing) return false;
        put(cam->depth);
        put(std::uint8_t(cam->orthographic));
        put(cam->orthographicSize);
        put(cam->fieldOfView);
        put(cam->nearClipPlane);
        put(cam->farClipPlane);
        put(cam->cullingMask);
        put(static_cast<int>(cam->clearFlags));
        put(cam->backgroundColor);
        put(cam->transform().localToWorldMatrix());
    }
    for (const Renderer* r : renderers_) {
        if (auto* mr = dynamic_cast<const MeshRenderer*>(r)) {
            // The unit quad is its name; any other mesh's triangles are not tracked.
            if (mr->mesh && !mr->mesh->isQuad) return false;
            // The leading byte tells the kinds of record apart: 0 and 1 for a mesh renderer
            // without or with a quad, 2 for a sprite, 3 for a UI image, 4 for text.
            put(std::uint8_t(mr->mesh ? 1 : 0));
            put(r->material.mainTexture);
        } else if (auto* sr = dynamic_cast<const SpriteRenderer*>(r)) {
            put(std::uint8_t(2));
            // The sprite replaces the material's picture when drawn, so the material's is not
            // recorded.
            put(sr->sprite);
            put(sr->color);
            put(sr->pixelsPerUnit);
            put(std::uint8_t(sr->flipX | (sr->flipY << 1)));
        } else {
            continue;  // draws nothing
        }
        put(r->layer);
        put(r->material.color);
        put(std::uint8_t(r->material.twoSided));
        put(r->transform().localToWorldMatrix());
    }
    // The same walk that drawUI uses, so the key lists the same elements, in the same order and
    // with the same rectangles, as get drawn.
    forEachUIElement(
        [this](const UIPlacement& p, const PictureRef& picture, Rect local, UVRect uv, Color color) {
            put(std::uint8_t(3));
            put(p.toScreen);
            put(local);
            put(uv);
            put(color);
            put(picture);
        },
        [this](const UIPlacement& p, const UIText& text) {
            put(std::uint8_t(4));
            put(p.toScreen);
            put(p.rect);
            // look_ is scratch space shared with drawText, which fills it again before using it.
            lookOf(p, text, look_);
            put(look_);
        });
    return true;
}

// Walks the laid-out UI in placement order, later elements over earlier ones, and hands each
// visible graphic to one of two callbacks. Hidden, disabled and fully clear graphics are left out
// here, so a change to them does not cause a redraw.
template <typename ImageFn, typename TextFn>
void FrameRenderer::forEachUIElement(ImageFn&& image, TextFn&& text) const {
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
                        // Rectangle and uv shrink together, so the picture is cut rather than
                        // squeezed: a fill of 0.25 on a 200-wide image shows its left quarter, 50
                        // wide. The vertical case keeps the bottom part.
                        local.width *= f;
                        uv.width = f;
                    } else {
                        local.height *= f;
                        uv.height = f;
                    }
                }
                // An image without a sprite passes a null picture, which is drawn as a flat
                // colour.
                image(p, img->sprite ? img->sprite->picture : nullptr, local, uv, img->color);
            } else if (auto* raw = dynamic_cast<UIRawImage*>(g)) {
                image(p, raw->texture, p.rect, raw->cropToFill ? croppedToFill(*raw, p.rect) : raw->uvRect, raw->color);
            } else if (auto* t = dynamic_cast<UIText*>(g)) {
                text(p, *t);
            }
        }
    }
}

void FrameRenderer::drawUI(Target& target) {
    forEachUIElement([&](const UIPlacement& p, const PictureRef& picture, Rect local, UVRect uv,
                         Color color) { drawImageQuad(target, p, picture, local, uv, color); },
                     [&](const UIPlacement& p, const UIText& text) { drawText(target, p, text); });
}

// Upright images go through the blitter; turned ones become two triangles for SDL. An empty
// picture draws nothing, while a null one gives a plain coloured rectangle.
void FrameRenderer::drawImageQuad(Target& target, const UIPlacement& p, const PictureRef& picture, Rect local,
                                  UVRect uv, Color color) {
    const Mat4& m = p.toScreen;
    // Starting at the lower left and going round, so corners 0 and 2 are opposite and enough to
    // span an upright rectangle.
    const Vec3 corners[4] = {m.multiplyPoint({local.x, local.y, 0}),
                             m.multiplyPoint({local.x + local.width, local.y, 0}),
                             m.multiplyPoint({local.x + local.width, local.y + local.height, 0}),
                             m.multiplyPoint({local.x, local.y + local.height, 0})};
    if (picture && picture->empty()) return;
    if (axisAligned(m)) {
        const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
        const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
        const ScreenRect dst{x0, y0, x1, y1};
        BlitTarget bt = blitTarget(target);
        if (picture) {
            const int w = picture->width(), h = picture->height();
            // uv counts up from the bottom but the source's rows count down from the top. With a
            // picture 100 high, uv.y = 0 and uv.height = 0.25 give rows 75 to 99. The size is at
            // least one texel, so a thin crop still has something to sample. Canvas y is up and
            // screen y down, so a positive m[1][1] means the image is mirrored.
            blitter_.copy(bt, BlitSource::of(*picture), static_cast<int>(std::lround(uv.x * w)),
                          static_cast<int>(std::lround((1 - uv.y - uv.height) * h)),
                          std::max(1, static_cast<int>(std::lround(uv.width * w))),
                          std::max(1, static_cast<int>(std::lround(uv.height * h))), dst, m.m[0][0]<0, m.m[1][1]> 0,
                          color);
        } else {
            blitter_.fill(bt, dst, color);
        }
        return;
    }
    // The tint rides on the vertices: a texture's own colour mod is read when the batch is drawn,
    // so every turned copy of one picture in a frame would take the last copy's tint.
    TextureCache::Texture t;
    if (picture) {
        t = target.textures->get(picture, frames_);
        if (!t.texture) return;
        // The cached texture is shared, so its own tint is reset and just the vertex colour
        // applies.
        untinted(t.texture);
    }
    const SDL_Color c = sdlColor(color);
    // v is turned over because SDL measures texture coordinates from the top.
    const float u0 = uv.x, u1 = uv.x + uv.width, v0 = 1 - uv.y, v1 = 1 - uv.y - uv.height;
    const SDL_Vertex v[4] = {{{corners[0].x, corners[0].y}, c, {u0, v0}},
                             {{corners[1].x, corners[1].y}, c, {u1, v0}},
                             {{corners[2].x, corners[2].y}, c, {u1, v1}},
                             {{corners[3].x, corners[3].y}, c, {u0, v1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(target.renderer, t.texture, v, 4, idx, 6);
}

namespace {

// Only the rows and columns with ink are kept; the offset moves with the crop.
template <typename Entry>
void cropToInk(const TextImage& img, Entry& e) {
    // The bounds start inside out, so an image with no visible pixel ends with x1 < x0 and the
    // entry keeps the zero size its caller gave it.
    int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.rgba.data() + static_cast<size_t>(y) * img.width * 4;
        for (int x = 0; x < img.width; ++x)
            if (row[4 * x + 3]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < x0) return;
    e.width = x1 - x0 + 1;
    e.height = y1 - y0 + 1;
    // If ink spans columns 10 to 19, the width becomes 10 and the offset grows by 10, so the text
    // stays where it was.
    e.offsetX = img.offsetX + x0;
    e.offsetY = img.offsetY + y0;
    e.rgba.resize(static_cast<size_t>(e.width) * e.height * 4);
    for (int y = 0; y < e.height; ++y)
        std::copy_n(img.rgba.data() + (static_cast<size_t>(y0 + y) * img.width + x0) * 4,
                    static_cast<size_t>(e.width) * 4, e.rgba.data() + static_cast<size_t>(y) * e.width * 4);
}

}  // namespace

// Collects what the text's image is made from. The position is not part of it, so text that merely
// moves reuses its image.
void FrameRenderer::lookOf(const UIPlacement& p, const UIText& text, TextLook& look) const {
    const Mat4& m = p.toScreen;
    const UIOutline* outline = text.gameObject().get<UIOutline>();
    // A disabled outline counts as none, so both give the same look.
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    look.text = text.text;  // assigning keeps the string's room
    look.fontSize = text.fontSize;
    look.color = text.color;
    look.alignment = static_cast<int>(text.alignment);
    look.richText = text.richText;
    look.lineSpacing = text.lineSpacing;
    look.linePitch = text.linePitch;
    // The length of the transformed x axis, that is, screen pixels per canvas unit, whatever the
    // sign or rotation.
    look.scale = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    look.rectW = p.rect.width;
    look.rectH = p.rect.height;
    look.outline = outline != nullptr;
    look.outlineColor = outline ? outline->effectColor : Color{};
    look.outlineDistance = outline ? outline->effectDistance : Vec2{};
}

// Keeps one image per text component and lays the text out again when its look changes; otherwise
// the stored pixels are just blitted.
void FrameRenderer::drawText(Target& target, const UIPlacement& p, const UIText& text) {
    const Mat4& m = p.toScreen;
    const float sx = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    const float sy = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
    if (sx <= 0 || sy <= 0) return;
    const UIOutline* outline = text.gameObject().get<UIOutline>();
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    TextLook& look = look_;
    lookOf(p, text, look);
    TextEntry& e = texts_[&text];
    e.lastUsed = frames_;
    // made is set even if the layout yields nothing, so an empty text is not laid out again each
    // frame. Clearing the size first makes sure such an entry draws nothing instead of its old
    // image.
    if (!e.made || !(e.look == look)) {
        e.look = look;
        e.made = true;
        e.rgba.clear();
        e.width = e.height = 0;
        TextImage img;
        if (layoutText(text, outline, sx, p.rect.width * sx, p.rect.height * sy, img) && img.width > 0 &&
            img.height > 0)
            cropToInk(img, e);
    }
    if (e.width <= 0) return;
    const Vec3 a = m.multiplyPoint({p.rect.x, p.rect.y, 0});
    const Vec3 b = m.multiplyPoint({p.rect.x + p.rect.width, p.rect.y + p.rect.height, 0});
    // The image keeps its place in the uncropped one, mirrored with the rectangle.
    const bool fh = m.m[0][0]<0, fv = m.m[1][1]> 0;
    const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const float rw = std::fabs(b.x - a.x), rh = std::fabs(b.y - a.y);
    // Mirroring swaps the margins: in a rect 100 wide, an image 30 wide at offset 10 covers 10 to
    // 40 normally and 60 to 90 when mirrored.
    const float x = fh ? left + rw - e.offsetX - e.width : left + e.offsetX;
    const float y = fv ? top + rh - e.offsetY - e.height : top + e.offsetY;
    BlitSource src;
    src.pixels = e.rgba.data();
    src.rowStep = static_cast<std::ptrdiff_t>(e.width) * 4;
    src.width = e.width;
    src.height = e.height;
    BlitTarget bt = blitTarget(target);
    // The target rectangle has the image's own size, so texels are not stretched; the white tint
    // leaves the colours as they were laid out.
    blitter_.copy(bt, src, 0, 0, e.width, e.height, {x, y, x + e.width, y + e.height}, fh, fv, Color::white());
}

// Here y counts down from the top row, unlike in readPixels. A point outside the screen, or a
// missing screen, gives the clear colour.
Color FrameRenderer::pixel(int x, int y) const {
    if (!screen_ || x < 0 || y < 0 || x >= width() || y >= height()) return Color::clear();
    const auto* p = static_cast<const std::uint8_t*>(screen_->surface->pixels) +
                    static_cast<size_t>(y) * screen_->surface->pitch + 4 * x;
    constexpr float k = 1.0f / 255.0f;
    return {p[0] * k, p[1] * k, p[2] * k, p[3] * k};
}

// Resizes the picture to the screen if needed but keeps its format, so the caller chooses between
// three and four channels.
void FrameRenderer::readPixels(Picture& out) const {
    if (!screen_) return;
    if (out.width() != width() || out.height() != height()) out.reinitialize(width(), height(), out.format());
    readPixels(0, 0, width(), height(), out, 0, 0);
}

// Copies a block from (x, y) on the screen to (dx, dy) in the picture, both counted from the
// bottom left. Parts outside either one are skipped, and the picture's pixels there stay as they
// were.
void FrameRenderer::readPixels(int x, int y, int w, int h, Picture& out, int dx, int dy) const {
    if (!screen_) return;
    const int W = width(), H = height(), ch = out.channels();
    // The columns inside both pictures, once: each row is then one copy (tests and the monkey
    // read whole screens every frame).
    const int i0 = std::max({0, -x, -dx}), i1 = std::min({w, W - x, out.width() - dx});
    for (int j = 0; j < h && i0 < i1; ++j) {
        const int sy = y + j, ty = dy + j;  // rows from the bottom
        if (sy < 0 || sy >= H || ty < 0 || ty >= out.height()) continue;
        const auto* src = static_cast<const std::uint8_t*>(screen_->surface->pixels) +
                          static_cast<size_t>(H - 1 - sy) * screen_->surface->pitch + 4 * (x + i0);
        std::uint8_t* dst = out.row(ty) + static_cast<size_t>(dx + i0) * ch;
        if (ch == 4) {
            std::memcpy(dst, src, static_cast<size_t>(i1 - i0) * 4);
            continue;
        }
        for (int i = i0; i < i1; ++i, src += 4, dst += ch)
            for (int k = 0; k < ch; ++k) dst[k] = src[k];
    }
    out.apply();
}

}  // namespace pl
