/*
 * Draws small scenes through the engine and checks the pixels that come out, along with how meshes
 * are classified and loaded. A test builds a fixture of a given screen size, adds cameras and
 * renderers, calls frame() and samples the result with px(x, y), whose y runs down the screen
 * while picture rows run up. The expected pixels follow from the camera arithmetic: an
 * orthographic camera shows twice its orthographicSize in height. Changes made to a scene show
 * only after another frame(), so tests that alter one draw again before sampling.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "support/render_fixture.h"
#include "support/paths.h"

using namespace pl;
using pltest::near;

namespace {

// Each texel says where it is: red = column / 3, green = row / 3.
PictureRef positionPicture(int w, int h) {
    // Blue is 1 in every texel, so the picture cannot be mistaken for the black around it. Three
    // columns share one red step because a channel has 255 steps: column 639 gives 213, which
    // fits, where 639 itself would not.
    auto p = std::make_shared<Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->setPixel(x, y, {(x / 3) / 255.0f, (y / 3) / 255.0f, 1, 1});
    p->apply();
    return p;
}

// Undoes positionPicture to the nearest lower multiple of 3: column 320 is stored as 106 and comes
// back as 318. This is why the tests compare with a tolerance of 3.
int texColumn(Color c) { return static_cast<int>(std::lround(c.r * 255)) * 3; }
int texRow(Color c) { return static_cast<int>(std::lround(c.g * 255)) * 3; }

struct DisplayScene {
    Camera* cam;
    MeshRenderer* quad;
};

// Scaling the quad by the picture's size makes one world unit one texel, so pixels a unit is also
// pixels a texel. The pointers returned let a test change the scene between frames.
DisplayScene displayQuad(pltest::RenderFixture& f, int w, int h, float orthoSize) {
    auto* cam = f.engine.createObject("Main Camera")->add<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = orthoSize;
    auto* quad = f.engine.createObject("Quad")->add<MeshRenderer>();
    quad->mesh = Mesh::quad();
    quad->material.mainTexture = positionPicture(w, h);
    quad->transform().localPosition = {0, 0, 10};
    quad->transform().localScale = {float(w), float(h), 1};
    return {cam, quad};
}

}  // namespace

TEST(RenderCamera, LandscapeFrameFittedByHeightIsEnlargedAndCropped) {
    // 640 x 480 on 1920 x 1080: size 480 / 2.315, so 2.6044 pixels a unit.
    pltest::RenderFixture f(1920, 1080);
    // The view is 2 x 480 / 2.315 = 414.7 units high, less than the picture's 480, so rows are
    // lost at the top and bottom while the sides stay black.
    displayQuad(f, 640, 480, 480 / 2.315f);
    f.engine.frame();
    const float ppu = 1080 / (2 * 480 / 2.315f);
    // Half the picture is 320 x 2.6044 = 833.4 pixels wide, so its left edge lies at 126.6 and the
    // first pixel wholly inside is 127. The samples keep a pixel or two away from that edge, so
    // rounding at the border does not decide the result.
    const int left = static_cast<int>(std::ceil(960 - 320 * ppu));  // 127
    EXPECT_TRUE(near(f.px(left - 2, 540), Color::black()));
    EXPECT_NEAR(texColumn(f.px(left + 1, 540)), 0, 3);
    EXPECT_NEAR(texColumn(f.px(1919 - left - 1, 540)), 639, 3);
    EXPECT_TRUE(near(f.px(1919 - left + 2, 540), Color::black()));
    // Top screen row shows picture row 447 (v up), the bottom row shows row 32.
    EXPECT_NEAR(texRow(f.px(960, 0)), 447, 3);
    // The view reaches 207.3 units either side of the middle row 240, which gives 447.3 at the top
    // and 32.7 at the bottom.
    EXPECT_NEAR(texRow(f.px(960, 1079)), 32, 3);
    EXPECT_NEAR(texColumn(f.px(960, 540)), 320, 3);
}

TEST(RenderCamera, PortraitFrameFittedByWidthFillsTheWidth) {
    // 480 x 640 on 1080 x 1920: size 480 x 1920 / 1080 x 0.5, 2.25 pixels a unit.
    pltest::RenderFixture f(1080, 1920);
    // The view is 853.3 units high, so the picture takes 640 x 2.25 = 1440 of the 1920 rows. That
    // leaves 240 black rows above and below, and the samples at 238, 241, 1678 and 1681 straddle
    // those two borders.
    auto s = displayQuad(f, 480, 640, (480 * 1920.0f / 1080) * 0.5f);
    f.engine.frame();
    EXPECT_NEAR(texColumn(f.px(0, 960)), 0, 3);
    EXPECT_NEAR(texColumn(f.px(1079, 960)), 479, 3);
    EXPECT_TRUE(near(f.px(540, 238), Color::black()));
    EXPECT_NEAR(texRow(f.px(540, 241)), 639, 3);
    EXPECT_NEAR(texRow(f.px(540, 1678)), 0, 3);
    EXPECT_TRUE(near(f.px(540, 1681), Color::black()));
    // The same quad turned a little goes through the triangle path and keeps its centre.
    s.quad->transform().localRotation = Quat::euler(0, 0, 5);
    // A turn about z leaves the quad's centre where it was, so the middle pixel must still show
    // column 240 and row 320.
    f.engine.frame();
    EXPECT_NEAR(texColumn(f.px(540, 960)), 240, 3);
    EXPECT_NEAR(texRow(f.px(540, 960)), 320, 3);
}

namespace {

// A cube of six coloured faces (a 6 x 1 texture, one texel a face).
MeshRef colourCube(bool reversed) {
    // Each face gets four vertices of its own, 24 in all, because corners shared between faces
    // could not carry a different u for each face.
    auto m = std::make_shared<Mesh>();
    const Vec3 n[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int f = 0; f < 6; ++f) {
        // Picks an axis at right angles to the normal; b then completes the frame so that cross(a,
        // b) equals n. With n = (0, 0, -1), a is (1, 0, 0) and b is (0, -1, 0). All six faces
        // therefore wind the same way, with the triangles' cross product pointing outwards.
        const Vec3 a = n[f].x != 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 b = cross(n[f], a);
        // The middle of texel f, for example 0.5 / 6 for the first face, keeps the whole face in
        // one colour with no neighbour mixed in.
        const float u = (f + 0.5f) / 6;
        const int base = static_cast<int>(m->positions.size());
        for (auto [s, t] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            m->positions.push_back((n[f] + a * float(s) + b * float(t)) * 0.5f);
            m->uvs.push_back({u, 0.5f});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m->indices.push_back(base + i);
    }
    // Reversing the whole list changes two things at once: the faces come in the opposite order
    // and each triangle winds the other way. 0 1 2 0 2 3 becomes 3 2 0 2 1 0.
    if (reversed) std::reverse(m->indices.begin(), m->indices.end());
    return m;
}

}  // namespace

TEST(RenderCamera, DepthKeepsTheNearestFaceOfAClosedModelWhateverTheOrder) {
    const Color faces[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    auto tex = std::make_shared<Picture>(6, 1);
    for (int i = 0; i < 6; ++i) tex->setPixel(i, 0, faces[i]);
    tex->apply();
    std::vector<Color> first;
    // Face 0 ends up nearest the camera. It is first in the plain index list and last in the
    // reversed one, so only a depth comparison, and not the drawing order, can give the same image
    // twice.
    for (bool reversed : {false, true}) {
        pltest::RenderFixture f(320, 240);
        auto* cam = f.engine.createObject("Cam")->add<Camera>();
        cam->fieldOfView = 60;
        auto* cube = f.engine.createObject("Cube")->add<MeshRenderer>();
        cube->mesh = colourCube(reversed);
        cube->material.mainTexture = tex;
        cube->transform().localPosition = {0, 0, 3};
        cube->transform().localRotation = Quat::euler(25, 35, 0);
        f.engine.frame();
        // The face towards the camera (-z before turning) is at the centre.
        EXPECT_TRUE(near(f.px(160, 120), faces[0])) << reversed;
        std::vector<Color> img;
        for (int y = 0; y < 240; y += 3)
            for (int x = 0; x < 320; x += 3) img.push_back(f.px(x, y));
        // The first pass keeps its samples, every third pixel both ways, and the second must equal
        // them exactly, edges between faces included.
        if (first.empty())
            first = img;
        else
            EXPECT_TRUE(img == first);
    }
}

namespace {

// Copies the surface's raw bytes, pitch times height, so the result outlives the fixture and its
// renderer. Any padding at the row ends is part of the copy.
std::vector<std::uint8_t> screenBytes(const pltest::RenderFixture& f) {
    const SDL_Surface* s = f.renderer->surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * s->h};
}


}  // namespace

TEST(RenderCamera, ClosedMeshesAreRecognisedWithTheirWinding) {
    // No two faces of this cube share a vertex index, so finding it closed takes matching corners
    // by position.
    EXPECT_EQ(surfaceWinding(*colourCube(false)), SurfaceWinding::Outward);
    EXPECT_EQ(surfaceWinding(*colourCube(true)), SurfaceWinding::Inward);
    EXPECT_EQ(surfaceWinding(*Mesh::uvSphere(12, 16)), SurfaceWinding::Inward);  // its front faces look in
    EXPECT_EQ(surfaceWinding(*Mesh::quad()), SurfaceWinding::Open);
    auto lidless = colourCube(false);
    // Drops the last six indices, the two triangles of the (0, -1, 0) face, which leaves four
    // edges with a triangle on one side only.
    lidless->indices.resize(lidless->indices.size() - 6);
    EXPECT_EQ(surfaceWinding(*lidless), SurfaceWinding::Open);
    auto flippedFace = colourCube(false);
    // Turns both triangles of the first face: 0 1 2 0 2 3 becomes 0 2 1 0 3 2. The cube still has
    // no hole, but its faces no longer agree on a direction, so no single winding describes it.
    std::swap(flippedFace->indices[1], flippedFace->indices[2]);
    std::swap(flippedFace->indices[4], flippedFace->indices[5]);
    EXPECT_EQ(surfaceWinding(*flippedFace), SurfaceWinding::Open);
    auto twoCubes = colourCube(false), inner = colourCube(true);
    // The second cube's indices count from its own first vertex, so they are moved up by the 24
    // already present. Halving its positions puts it wholly inside the first.
    const int base = static_cast<int>(twoCubes->positions.size());
    for (Vec3 p : inner->positions) twoCubes->positions.push_back(p * 0.5f);
    twoCubes->uvs.insert(twoCubes->uvs.end(), inner->uvs.begin(), inner->uvs.end());
    for (int i : inner->indices) twoCubes->indices.push_back(base + i);
    EXPECT_EQ(surfaceWinding(*twoCubes), SurfaceWinding::Open);  // one part faces out, one in
}

// Draws each model once with its winding set to Open, so that no face is skipped, and once with
// the winding found by surfaceWinding. The two screens must agree byte for byte.
TEST(RenderCamera, SkippingHiddenFacesOfAClosedModelChangesNoPixel) {
    const Color faces[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    auto cubeTex = std::make_shared<Picture>(6, 1);
    for (int i = 0; i < 6; ++i) cubeTex->setPixel(i, 0, faces[i]);
    cubeTex->apply();
    auto noise = std::make_shared<Picture>(64, 64);
    // Neighbouring texels differ strongly, so a sphere pixel taken from a slightly different place
    // would show up in the comparison.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise->setPixel(x, y, {((x * 37 + y * 11) % 256) / 255.0f, ((x ^ y) * 4 % 256) / 255.0f, 0.5f, 1});
    noise->apply();
    // The cases are those where a wrong choice of side leaves holes. A scale of -1 on one axis
    // reverses the winding on screen. From inside a cube the visible faces are the ones turned
    // away, so skipping them would empty the view. At distance 0.6 the turned cube's nearest
    // corner, about 0.84 towards the camera from its centre, lies behind the camera.
    struct Case {
        const char* what;
        MeshRef mesh;
        PictureRef tex;
        Vec3 position, scale;
        bool orthographic;
    } cases[] = {
        {"cube", colourCube(false), cubeTex, {0, 0, 3}, {1, 1, 1}, false},
        {"inside-out cube", colourCube(true), cubeTex, {0.3f, -0.2f, 3}, {1, 1, 1}, false},
        {"mirrored cube", colourCube(false), cubeTex, {0, 0, 3}, {-1, 1, 1}, false},
        {"cube cut by the near plane", colourCube(false), cubeTex, {0.2f, 0, 0.6f}, {1, 1, 1}, false},
        {"camera inside the cube", colourCube(false), cubeTex, {0, 0, 0.1f}, {4, 4, 4}, false},
        {"sphere", Mesh::uvSphere(20, 30), noise, {0.1f, 0, 2}, {1, 1.3f, 1}, false},
        {"orthographic sphere", Mesh::uvSphere(20, 30), noise, {0, 0, 2}, {1, 1, 1}, true},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> images[2];
        for (int culled = 0; culled < 2; ++culled) {
            pltest::RenderFixture f(160, 120);
            auto* cam = f.engine.createObject("Cam")->add<Camera>();
            cam->fieldOfView = 60;
            cam->orthographic = c.orthographic;
            cam->orthographicSize = 1;
            cam->backgroundColor = {0.2f, 0.2f, 0.2f, 1};
            // The winding is written to a copy, because both passes start from the same mesh in
            // the table.
            auto mesh = std::make_shared<Mesh>(*c.mesh);
            mesh->winding = culled ? surfaceWinding(*mesh) : SurfaceWinding::Open;
            auto* r = f.engine.createObject("Model")->add<MeshRenderer>();
            r->mesh = mesh;
            r->material.mainTexture = c.tex;
            r->transform().localPosition = c.position;
            r->transform().localRotation = Quat::euler(25, 35, 10);
            r->transform().localScale = c.scale;
            f.engine.frame();
            images[culled] = screenBytes(f);
        }
        EXPECT_TRUE(images[0] == images[1]) << c.what;
    }
}

TEST(RenderCamera, FacesTurnedAwayAreSkippedUnlessTheMaterialIsTwoSided) {
    // A quad seen from behind, claimed closed: skipped; drawn once the material is two-sided.
    pltest::RenderFixture f(160, 120);
    f.engine.createObject("Cam")->add<Camera>();
    auto mesh = std::make_shared<Mesh>(*Mesh::quad());
    // A flat quad is really Open. The false claim makes the skipping visible, since no other face
    // stands behind to fill the gap.
    mesh->winding = SurfaceWinding::Outward;
    auto* r = f.engine.createObject("Back")->add<MeshRenderer>();
    r->mesh = mesh;
    r->material.color = {0, 1, 0, 1};
    r->transform().localPosition = {0, 0, 2};
    r->transform().localRotation = Quat::euler(0, 180, 0);
    f.engine.frame();
    EXPECT_TRUE(near(f.px(80, 60), Color::black()));
    r->material.twoSided = true;
    f.engine.frame();
    EXPECT_TRUE(near(f.px(80, 60), {0, 1, 0, 1}));
    // With the opposite claim the side now seen counts as the front, so it is drawn even though
    // the material is one-sided again.
    mesh->winding = SurfaceWinding::Inward;
    r->material.twoSided = false;
    f.engine.frame();
    EXPECT_TRUE(near(f.px(80, 60), {0, 1, 0, 1}));
}

TEST(RenderCamera, CamerasDrawInDepthOrderThenTheCanvasAndCullByLayer) {
    pltest::RenderFixture f(320, 240);
    // At size 120 the view is 320 x 240 units, one pixel a unit, so the 640 x 480 quad covers the
    // whole screen.
    auto s = displayQuad(f, 640, 480, 120);
    s.quad->material.mainTexture = pltest::picture(4, 4, {1, 0, 0, 1});
    s.quad->layer = 8;
    s.cam->cullingMask = 1u << 8;
    auto* ar = f.engine.createObject("AR")->add<Camera>();
    ar->depth = 1;
    // Clearing depth alone keeps the red already drawn by the first camera. Clearing colour as
    // well would lose it at (5, 5), where this camera draws nothing.
    ar->clearFlags = CameraClear::DepthOnly;
    ar->cullingMask = ~(1u << 8);
    auto* box = f.engine.createObject("Box")->add<MeshRenderer>();
    box->mesh = Mesh::quad();
    box->material.color = {0, 0, 1, 1};
    box->transform().localPosition = {0, 0, 2};
    // Drawn by the orthographic camera too, it would cover the quad there: culled.
    f.image("Badge", {0, 0}, {20, 20}, {0, 1, 0, 1});
    f.engine.frame();
    EXPECT_TRUE(near(f.px(5, 5), {1, 0, 0, 1}));
    // 30 pixels right of the centre lies beyond the badge, which reaches 10 pixels each way, so
    // the box of the second camera shows there. At the centre itself the canvas covers both
    // cameras.
    EXPECT_TRUE(near(f.px(160 + 30, 120), {0, 0, 1, 1}));
    EXPECT_TRUE(near(f.px(160, 120), {0, 1, 0, 1}));
}

TEST(RenderCamera, TargetCameraDrawsIntoAPictureThatAViewShows) {
    pltest::RenderFixture f(320, 240);
    auto target = std::make_shared<Picture>(64, 64);
    auto* rtCam = f.engine.createObject("CharacterCam")->add<Camera>();
    rtCam->orthographic = true;
    // Two units over 64 pixels make 32 pixels a unit, so the one-unit sprite covers the middle 32
    // x 32 of the target and leaves (2, 2) as background.
    rtCam->orthographicSize = 1;
    rtCam->targetTexture = target;
    rtCam->backgroundColor = {0, 0, 1, 1};
    rtCam->cullingMask = 1u << 9;
    auto* body = f.engine.createObject("Character")->add<SpriteRenderer>();
    body->sprite = pltest::picture(100, 100, {0, 1, 0, 1});  // one unit at 100 pixels a unit
    body->layer = 9;
    body->transform().localPosition = {0, 0, 5};
    auto* view = f.uiObject("CharacterView", {0, 0}, {128, 128})->add<UIRawImage>();
    view->texture = target;
    // A single frame has to do both steps in order: fill the target, then draw the canvas that
    // shows it. The other order would show the target as it was before the frame.
    f.engine.frame();
    EXPECT_TRUE(near(target->getPixel(32, 32), {0, 1, 0, 1}));
    EXPECT_TRUE(near(target->getPixel(2, 2), {0, 0, 1, 1}));
    // The screen shows the picture drawn this frame: green centre, blue border; not the sprite itself.
    EXPECT_TRUE(near(f.px(160, 120), {0, 1, 0, 1}));
    // The 128-pixel view starts at x = 96 and doubles the target, so x = 100 falls on target
    // column 2, in the blue border.
    EXPECT_TRUE(near(f.px(160 - 60, 120), {0, 0, 1, 1}));
    EXPECT_TRUE(near(f.px(5, 5), Color::black()));
}

TEST(RenderCamera, SpriteFlipAndObjMeshesWithUVs) {
    const std::string dir = pltest::tempDir("obj");
    {
        // The stream closes at the end of this block, so the text is on disk before the loader
        // opens the file.
        std::ofstream obj(dir + "/tri.obj");
        obj << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nf 1/1 2/2 4/4 3/3\n";
    }
    MeshRef m = loadObjMesh(dir + "/tri.obj");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->triangleCount(), 2);
    // One face of four corners becomes two triangles that share vertices; six would mean that the
    // corners had been duplicated.
    ASSERT_EQ(m->positions.size(), 4u);
    EXPECT_EQ(m->positions[1].x, -1.0f);  // mirrored into this world's handedness
    // Entry 3 is the file's fourth vertex with its own coordinate (1, 1), although the face names
    // that vertex third.
    EXPECT_EQ(m->uvs[3].x, 1.0f);
    EXPECT_EQ(m->uvs[3].y, 1.0f);
    {
        LogCapture log;
        EXPECT_FALSE(loadObjMesh(dir + "/missing.obj"));
        EXPECT_EQ(log.errorCount(), 1);
    }

    // The view is one unit high over 100 pixels, so the sprite of 1 x 0.5 units spans x 50 to 149:
    // the red texel up to 99, the green from 100. The samples at 70 and 130 sit well inside each
    // half, and flipX must swap them.
    pltest::RenderFixture f(200, 100);
    auto* cam = f.engine.createObject("Cam")->add<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 0.5f;
    auto pic = std::make_shared<Picture>(2, 1);
    pic->setPixel(0, 0, {1, 0, 0, 1});
    pic->setPixel(1, 0, {0, 1, 0, 1});
    pic->apply();
    auto* sprite = f.engine.createObject("Sprite")->add<SpriteRenderer>();
    sprite->sprite = pic;
    sprite->pixelsPerUnit = 2;  // 1 x 0.5 units
    sprite->transform().localPosition = {0, 0, 1};
    f.engine.frame();
    EXPECT_TRUE(near(f.px(70, 50), {1, 0, 0, 1}));
    EXPECT_TRUE(near(f.px(130, 50), {0, 1, 0, 1}));
    sprite->flipX = true;
    f.engine.frame();
    EXPECT_TRUE(near(f.px(70, 50), {0, 1, 0, 1}));
}
