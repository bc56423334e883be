/*
 * Runs the colouring scene headless, from a page held before a virtual camera to the pixels of the
 * finished model. The printed and coloured pictures are compared to choose points whose colour can
 * only come from the child's page. Once the scene has taken its texture, each point is placed on
 * the model's relief, projected through the AR camera and compared with the rendered pixel there.
 * The camera has to be registered and the unit level created before the scene is built.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/scenes/coloring_scenes.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"
#include "platform/render/frame_renderer.h"

namespace pl {
namespace {

// The largest difference in a single channel, alpha left out. A limit of 0.15 therefore means that
// red, green and blue are each that close.
float colourDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Page points (u, v with v up) where the coloured page has a flat colour that the printed
// page does not: there the model can only show the child's colours.
std::vector<Vec2> colouredPoints(const Picture& printed, const Picture& coloured) {
    std::vector<Vec2> out;
    const int W = coloured.width(), H = coloured.height();
    // The tenth left out at each side also keeps the nine-pixel window below inside the picture.
    for (int y = H / 10; y < H * 9 / 10; y += 6)
        for (int x = W / 10; x < W * 9 / 10; x += 6) {
            Color c = coloured.getPixel(x, y);
            if (colourDistance(c, printed.getPixel(x, y)) < 0.3f) continue;
            // Near an edge a small shift would pick up the neighbouring colour, so points there
            // are dropped.
            bool flat = true;
            for (int dy = -4; dy <= 4 && flat; ++dy)
                for (int dx = -4; dx <= 4 && flat; ++dx) flat = colourDistance(coloured.getPixel(x + dx, y + dy), c) < 0.02f;
            if (flat) out.push_back({(x + 0.5f) / W, (y + 0.5f) / H});
        }
    return out;
}

TEST(ColoringScenario, VirtualCameraShowsUnitOnesColouredPageAndTheModelWearsItsColours) {
    const std::string packDir = demoPackDir();
    ASSERT_FALSE(packDir.empty()) << "the demo pack is built with the program";
    Engine engine;
    engine.screen.resize(1280, 720);
    FrameRenderer renderer(engine);
    CameraDevices devices;
    auto camera = std::make_shared<VirtualCamera>();
    addVirtualCamera(devices, camera);
    engine.provide<CameraDevices>(&devices);
    AssetLoader loader(packDir);

    ASSERT_TRUE(createUnitLevel(engine, loader, 1, 1));
    auto printed = loader.loadPicture("Colouring/S1U01/page");
    auto coloured = loader.loadPicture("Colouring/S1U01/page_coloured");
    ASSERT_TRUE(printed && coloured);
    camera->show(*coloured, 0.5, 20, CardPose{.distance = 1.3f, .tiltX = 12});

    auto rig = buildColoringScene(engine, &loader);
    Coloring* c = rig.coloring;
    ASSERT_TRUE(engine.runUntil([&] { return c->bGetTexture; }, 600));
    ASSERT_TRUE(c->InstaiatedARObject);
    engine.runFrames(2);
    ASSERT_TRUE(c->InstaiatedARObject->activeInHierarchy());

    // Where each page point of the model lands on the screen, through the relief the pack wrote
    // (x across, y up, z along, 1 x 0.75, height 0.08 + 0.01 per unit, x turned by the reader).
    const float height = 0.09f;
    // No frame runs between this and the pixel reads, so the matrix matches the picture on screen.
    const Mat4 toWorld = c->InstaiatedARObject->transform.localToWorldMatrix();
    auto points = colouredPoints(*printed, *coloured);
    // Guards against passing on an empty or tiny set of points.
    ASSERT_GT(points.size(), 20u);
    int matching = 0, onScreen = 0;
    for (Vec2 uv : points) {
        const float pi = 3.14159265f;
        // The page's centre (0.5, 0.5) becomes (0, 0.09, 0), the top of the relief; the corner (0,
        // 0) becomes (0.5, 0, -0.375).
        Vec3 local{-(uv.x - 0.5f), height * std::sin(uv.x * pi) * std::sin(uv.y * pi), (uv.y - 0.5f) * 0.75f};
        Vec3 s = rig.arCamera->worldToScreenPoint(toWorld.multiplyPoint(local), renderer.width(), renderer.height());
        if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= renderer.width() || s.y >= renderer.height()) continue;
        ++onScreen;
        Color shown = renderer.pixel(int(s.x), int(s.y));
        Color page = coloured->getPixel(int(uv.x * coloured->width()), int(uv.y * coloured->height()));
        if (colourDistance(shown, page) < 0.15f) ++matching;
    }
    // Every point has to be visible, or the share below could be reached by a few.
    EXPECT_EQ(onScreen, int(points.size()));
    EXPECT_GE(matching, onScreen * 8 / 10) << matching << " of " << onScreen << " model points (of the page's coloured parts) show the page's colour";
}

}  // namespace
}  // namespace pl
