#pragma once
// Draws each engine frame (frame step 6) with the SDL2 software renderer into an off-screen
// RGBA surface: cameras by depth (render-target cameras first), each drawing its renderers far
// to near, then the UI canvases. Tests read this surface; the desktop window shows it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/blit.h"
#include "platform/render/camera.h"
#include "platform/render/rasterizer.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_layout.h"

// Only the library that draws sees SDL's headers; the host names the surface it shows.
struct SDL_Surface;
struct SDL_Renderer;

namespace pl {

class TextureCache;
class UIText;

class FrameRenderer {
public:
    // Becomes the engine's renderer and its FrameRenderer service.
    explicit FrameRenderer(Engine& engine);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the frame, unless it would draw exactly what the surface already holds: the same
    // cameras, renderers and UI elements in the same places and looks, showing pictures whose
    // pixels have not changed (a render-target camera or a model mesh is always drawn).
    void render();
    // Whether the last render() drew; false when the surface kept the frame before it.
    bool drewLastFrame() const { return drewLast_; }
    // The next render() draws, whatever it finds.
    void redrawNextFrame() { mustDraw_ = true; }
    // Off: every frame is drawn.
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on; }

    int width() const;
    int height() const;
    // The rendered screen (RGBA bytes, top row first).
    SDL_Surface* surface() const;
    // A screen pixel, y counted down from the top.
    Color pixel(int x, int y) const;
    // The whole screen into a picture (bottom row first, as pictures are).
    void readPixels(Picture& out) const;
    // The block (x, y, w, h) of the screen, y from the bottom, into the picture at (dx, dy);
    // parts outside either are left out.
    void readPixels(int x, int y, int w, int h, Picture& out, int dx, int dy) const;
    std::int64_t framesRendered() const { return frames_; }

private:
    struct Target {
        SDL_Surface* surface = nullptr;
        SDL_Renderer* renderer = nullptr;
        std::vector<float> depth;
        int depthX0 = 0, depthY0 = 0, depthX1 = -1, depthY1 = -1;  // where depth was written
        std::unique_ptr<TextureCache> textures;
        std::int64_t lastUsed = 0;
        ~Target();
        RasterTarget raster();
        void clearDepth();
    };
    // What a text image was made from; compared field by field, so a frame builds nothing.
    struct TextLook {
        std::string text;
        int fontSize = 0;
        Color color, outlineColor;
        int alignment = 0;
        bool richText = false, outline = false;
        float lineSpacing = 0, linePitch = 0, scale = 0, rectW = 0, rectH = 0;
        Vec2 outlineDistance;
        bool operator==(const TextLook&) const = default;
    };
    struct TextEntry {
        TextLook look;
        bool made = false;
        std::vector<std::uint8_t> rgba;  // cropped to the glyphs, top row first
        int width = 0, height = 0;
        float offsetX = 0, offsetY = 0;
        std::int64_t lastUsed = 0;
    };
    struct Drawable {
        Renderer* renderer;
        float distance;
    };

    static std::unique_ptr<Target> makeTarget(int w, int h);
    static BlitTarget blitTarget(Target& t);
    void ensureScreen();
    void drawCamera(Camera& cam, Target& target);
    void drawRenderer(Renderer& r, const Camera& cam, const Mat4& worldToCamera, Target& target);
    // What the frame would draw, into key_; false when some of it cannot be told apart from
    // the frame before (it is then drawn).
    bool describeFrame();
    template <typename T>
    void put(const T& v);
    void put(const PictureRef& picture);
    void put(const TextLook& look);
    // Every UI element to draw, in order: images as (placement, picture, rect, uv, colour), texts.
    template <typename ImageFn, typename TextFn>
    void forEachUIElement(ImageFn&& image, TextFn&& text) const;
    void lookOf(const UIPlacement& p, const UIText& text, TextLook& look) const;
    void drawUI(Target& target);
    void drawImageQuad(Target& target, const UIPlacement& p, const PictureRef& picture, Rect local, UVRect uv, Color c);
    void drawText(Target& target, const UIPlacement& p, const UIText& text);

    Engine& engine_;
    std::unique_ptr<Target> screen_;
    std::map<const Picture*, std::unique_ptr<Target>> renderTargets_;
    std::map<const UIText*, TextEntry> texts_;
    MeshRasterizer rasterizer_;
    Blitter blitter_;
    TextLook look_;
    MeshRef quad_ = Mesh::quad();
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    std::vector<Drawable> drawables_;
    std::vector<UIPlacement> placements_;
    std::int64_t frames_ = 0;
    std::vector<std::uint8_t> key_, lastKey_;
    bool skipUnchanged_ = true;
    bool mustDraw_ = true;
    bool drewLast_ = false;
};

}  // namespace pl
