// A lit mesh: its texture times the light on its vertices, blended across each triangle.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "support/render_fixture.h"

using namespace pl;

namespace {

TEST(MeshShading, TheTextureIsDarkenedByTheVerticesLight) {
    struct Case {
        std::vector<float> shades;  // per corner of the quad: lower left, lower right, upper right, upper left
        float left, right;          // the red expected near the left and right edges
    } cases[] = {
        {{}, 0.8f, 0.8f},  // unlit: the texture as it is
        {{0.5f, 0.5f, 0.5f, 0.5f}, 0.4f, 0.4f},
        {{1, 0.25f, 0.25f, 1}, 0.8f * 0.95f, 0.8f * 0.3f},  // light fading to the right
    };
    for (const Case& c : cases) {
        pltest::RenderFixture f(64, 64);
        auto* cam = f.engine.createObject("Cam")->add<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 0.5f;
        auto mesh = Mesh::quad();
        mesh->shades = c.shades;
        auto* r = f.engine.createObject("Quad")->add<MeshRenderer>();
        r->mesh = mesh;
        r->material.mainTexture = pltest::picture(4, 4, {0.8f, 0.8f, 0.8f, 1});
        r->transform().localPosition = {0, 0, 5};
        f.engine.frame();
        EXPECT_NEAR(f.px(1, 32).r, c.left, 0.03f);
        EXPECT_NEAR(f.px(62, 32).r, c.right, 0.03f);
    }
}

}  // namespace
