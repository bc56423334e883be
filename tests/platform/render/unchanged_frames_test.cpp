// A frame that would draw what the screen already holds is not drawn again; every change that
// shows is drawn, and the screen then holds what a full drawing makes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "support/render_fixture.h"

using namespace pl;

namespace {

// A camera view with a textured quad (as the camera scenes show their picture), a 2D sprite
// and a UI of a picture, a flat bar, a picture view and a text.
struct Shown : pltest::RenderFixture {
    Camera* cam;
    MeshRenderer* quad;
    SpriteRenderer* sprite;
    UIImage* card;
    UIImage* bar;
    UIRawImage* view;
    UIText* label;

    // A size of 90 on 180 rows gives one pixel a unit, so the 320 x 180 quad covers the screen
    // exactly, and the sprite at depth 5 stands in front of it. The UI pieces are placed apart, so
    // a change to one is not hidden by another.
    Shown() : RenderFixture(320, 180) {
        cam = engine.createObject("Camera")->add<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 90;
        quad = engine.createObject("Quad")->add<MeshRenderer>();
        quad->mesh = Mesh::quad();
        quad->material.mainTexture = pltest::picture(16, 9, {0.2f, 0.4f, 0.6f, 1});
        quad->transform().localPosition = {0, 0, 10};
        quad->transform().localScale = {320, 180, 1};
        sprite = engine.createObject("Sprite")->add<SpriteRenderer>();
        sprite->sprite = pltest::picture(20, 20, {1, 1, 0, 1});
        sprite->pixelsPerUnit = 1;
        sprite->transform().localPosition = {-120, 60, 5};
        card = image("Card", {-60, 0}, {60, 40}, Color::white());
        card->sprite = std::make_shared<UIPicture>(UIPicture{"card", pltest::picture(6, 4, {0.9f, 0.1f, 0.1f, 1})});
        bar = image("Bar", {0, -60}, {200, 10}, {0.1f, 0.8f, 0.2f, 1});
        bar->type = ImageType::Filled;
        // 0.3 of 200 fills 60 pixels, which leaves room for the bar to grow visibly.
        bar->fillAmount = 0.3f;
        view = uiObject("View", {60, 0}, {60, 40})->add<UIRawImage>();
        view->texture = pltest::picture(6, 4, {0.1f, 0.1f, 0.9f, 1});
        label = uiObject("Label", {0, 60}, {200, 40})->add<UIText>();
        label->text = "cat";
        label->fontSize = 24;
        label->color = Color::black();
    }
    // Reads the screen into a new picture and returns a copy of its bytes, so shots from different
    // frames can be compared later.
    std::vector<std::uint8_t> shot() const {
        Picture p;
        renderer->readPixels(p);
        const Picture& c = p;
        return {c.data(), c.data() + c.byteSize()};
    }
};

// The change takes the scene as an argument because the table is built before any scene exists,
// and each entry runs on a fresh one.
struct Change {
    const char* what;
    std::function<void(Shown&)> make;
};

}  // namespace

TEST(UnchangedFrames, AreNotDrawnAndEveryChangeThatShowsIs) {
    // The entries cover different ways to change a frame: a property, a transform, an object
    // switched off, a picture replaced by another of the same size, and pixels altered in place.
    // Some pixel changes call apply() and some do not, and both kinds must be noticed. The memset
    // covers 24 bytes, one row of 6 pixels at 4 bytes each.
    const Change changes[] = {
        {"a UI colour",
         [](Shown& s) {
             s.bar->color = {0.9f, 0.5f, 0.1f, 1};
         }},
        {"a bar's fill", [](Shown& s) { s.bar->fillAmount = 0.6f; }},
        {"a UI picture's pixels, applied",
         [](Shown& s) {
             s.card->sprite->picture->fill({0, 1, 0, 1}), s.card->sprite->picture->apply();
         }},
        {"a picture view's pixels, written only", [](Shown& s) { std::memset(s.view->texture->row(0), 255, 24); }},
        {"a camera picture's pixels",
         [](Shown& s) {
             s.quad->material.mainTexture->fill({1, 1, 1, 1});
         }},
        {"another picture of other pixels",
         [](Shown& s) {
             s.view->texture = pltest::picture(6, 4, {0.8f, 0.8f, 0.1f, 1});
         }},
        {"a text", [](Shown& s) { s.label->text = "dog"; }},
        {"a UI element moved", [](Shown& s) { s.card->transform().localPosition.x += 7; }},
        {"a UI element hidden", [](Shown& s) { s.card->gameObject().setActive(false); }},
        {"a sprite moved", [](Shown& s) { s.sprite->transform().localPosition.y -= 9; }},
        {"a sprite's picture",
         [](Shown& s) {
             s.sprite->sprite = pltest::picture(20, 20, {0, 1, 1, 1});
         }},
        {"the camera moved", [](Shown& s) { s.cam->transform().localPosition.x += 5; }},
        {"the camera's size", [](Shown& s) { s.cam->orthographicSize = 60; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Shown s;
        // The first frame has nothing on screen to reuse, so it is drawn. The second finds the
        // same scene and must be skipped.
        s.engine.frame();
        EXPECT_TRUE(s.renderer->drewLastFrame());
        s.engine.frame();
        EXPECT_FALSE(s.renderer->drewLastFrame()) << "nothing changed";
        // Taken after a skipped frame, so it also stands for what the screen keeps when nothing is
        // drawn.
        const auto before = s.shot();

        c.make(s);
        s.engine.frame();
        EXPECT_TRUE(s.renderer->drewLastFrame());
        const auto after = s.shot();
        EXPECT_NE(after, before) << "the change shows, so a frame left undrawn would be wrong";
        // The change counts once: with nothing new since, the next frame is skipped again.
        s.engine.frame();
        EXPECT_FALSE(s.renderer->drewLastFrame());

        // Forces a full drawing of the unchanged scene. If the earlier frame had left a stale
        // patch, for example where a moved element used to be, the two shots would differ.
        s.renderer->redrawNextFrame();
        s.engine.frame();
        EXPECT_TRUE(s.renderer->drewLastFrame());
        EXPECT_EQ(s.shot(), after) << "the screen kept is the frame a full drawing makes";
    }
}

TEST(UnchangedFrames, AModelMeshARenderTargetAndANewScreenSizeAreAlwaysDrawn) {
    {
        Shown s;
        auto* model = s.engine.createObject("Model")->add<MeshRenderer>();
        model->mesh = Mesh::uvSphere(6, 8);
        model->transform().localPosition = {0, 0, 8};
        model->transform().localScale = {50, 50, 50};
        // Nothing changes between these frames, so with the flat scene alone the second and third
        // would be skipped. Adding the sphere is enough to have each one drawn.
        for (int f = 0; f < 3; ++f) {
            s.engine.frame();
            EXPECT_TRUE(s.renderer->drewLastFrame()) << "its triangles are not tracked";
        }
    }
    {
        Shown s;
        auto* target = s.engine.createObject("TargetCamera")->add<Camera>();
        // A camera with a target draws into a picture and not onto the screen, yet its presence
        // keeps every frame drawn.
        target->targetTexture = std::make_shared<Picture>(8, 8);
        for (int f = 0; f < 3; ++f) {
            s.engine.frame();
            EXPECT_TRUE(s.renderer->drewLastFrame());
        }
    }
    {
        Shown s;
        s.engine.frame();
        // Both sizes hold 57600 pixels, so a comparison of the pixel count alone would miss the
        // change. Once the new size has been drawn, skipping resumes.
        s.engine.screen.resize(180, 320);
        s.engine.frame();
        EXPECT_TRUE(s.renderer->drewLastFrame());
        EXPECT_EQ(s.renderer->width(), 180);
        s.engine.frame();
        EXPECT_FALSE(s.renderer->drewLastFrame());
    }
}

TEST(UnchangedFrames, AreAllDrawnWhenSkippingIsOff) {
    Shown s;
    s.renderer->setSkipUnchangedFrames(false);
    for (int f = 0; f < 3; ++f) {
        s.engine.frame();
        EXPECT_TRUE(s.renderer->drewLastFrame());
    }
    // The counter agrees with drewLastFrame: three frames asked for, three rendered.
    EXPECT_EQ(s.renderer->framesRendered(), 3);
}
