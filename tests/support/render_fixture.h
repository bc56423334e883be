#pragma once
// A headless engine with the frame renderer and a screen-space canvas, for drawing tests.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pltest {

struct RenderFixture {
    pl::Engine engine;
    std::unique_ptr<pl::FrameRenderer> renderer;
    std::unique_ptr<pl::EventSystem> events;
    pl::GameObject* canvas = nullptr;

    explicit RenderFixture(int w = 1280, int h = 720) {
        engine.screen.resize(w, h);
        renderer = std::make_unique<pl::FrameRenderer>(engine);
        events = std::make_unique<pl::EventSystem>(engine);
        canvas = engine.createObject("Canvas");
        // One canvas unit a pixel unless a test says otherwise.
        canvas->add<pl::Canvas>()->referenceResolution = {float(w), float(h)};
    }

    // A UI object under the parent (the canvas when none), at its anchored position and size.
    pl::GameObject* uiObject(const char* name, pl::Vec2 pos, pl::Vec2 size, pl::GameObject* parent = nullptr) {
        auto* o = engine.createObject(name, parent ? parent : canvas);
        auto* rt = o->add<pl::RectTransform>();
        rt->sizeDelta = size;
        o->transform.localPosition = {pos.x, pos.y, 0};
        return o;
    }
    pl::UIImage* image(const char* name, pl::Vec2 pos, pl::Vec2 size, pl::Color c, pl::GameObject* parent = nullptr) {
        auto* img = uiObject(name, pos, size, parent)->add<pl::UIImage>();
        img->color = c;
        return img;
    }
    pl::Color px(int x, int y) const { return renderer->pixel(x, y); }
};

inline pl::PictureRef picture(int w, int h, pl::Color c) {
    auto p = std::make_shared<pl::Picture>(w, h);
    p->fill(c);
    p->apply();
    return p;
}

inline bool near(pl::Color a, pl::Color b, float tol = 2.5f / 255) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

}  // namespace pltest
