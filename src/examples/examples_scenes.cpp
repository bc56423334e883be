/*
 * Builds the example scenes in code and registers each under its name, so that the menu's buttons
 * can load them. The camera scenes start from one common rig of two cameras, an AR object and a
 * display quad. The scene's component sits on that quad and is handed the rig, the previews and
 * the assets, while the buttons call back into it. Assets come from the loader given at
 * registration or, without one, from the engine's AssetLoader service. The still image example has
 * no camera; its input is a rendered view of the printed page.
 */
#include "examples/examples_scenes.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "activities/activity_ui.h"
#include "arscenes/delayable_set_active.h"
#include "content/content_pack.h"
#include "content/database_unit_level.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "platform/media/video_player.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shape_placement.h"

namespace pl {

namespace {

// Distance of the display quad from the main camera. The far plane is set to twice this, 1000, so
// the quad lies well inside the view.
constexpr float examplesWebcamDistance = 500;

AssetLoader* packLoader(Engine& e, AssetLoader* given) { return given ? given : e.service<AssetLoader>(); }

// A box of the given size centred on the origin.
MeshRef boxMesh(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (const Vec3& f : normals) {
        // Any axis at right angles to the normal will do; the cross product gives the other one.
        // For the normal (0, 0, 1), a is (1, 0, 0) and b is (0, 1, 0), so the corner s = t = -1
        // becomes (-0.5, -0.5, 0.5) before it is scaled.
        const Vec3 a = f.x != 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
        const Vec3 b = cross(f, a);
        // Each face has four vertices of its own, so each can carry a full 0 to 1 picture range.
        // The base moves the indices on: the second face uses 4 to 7.
        const int base = static_cast<int>(m->positions.size());
        for (auto [s, t] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const Vec3 p = (f + a * float(s) + b * float(t)) * 0.5f;
            m->positions.push_back({p.x * size.x, p.y * size.y, p.z * size.z});
            m->uvs.push_back({(s + 1) * 0.5f, (t + 1) * 0.5f});
        }
        for (int i : {0, 1, 2, 0, 2, 3}) m->indices.push_back(base + i);
    }
    return m;
}

// The position is that of the box's centre, relative to the parent. Each call makes a mesh of its
// own.
MeshRenderer* box(Engine& e, const char* name, GameObject* parent, Vec3 size, Vec3 at, Color c) {
    auto* r = e.createObject(name, parent)->add<MeshRenderer>();
    r->mesh = boxMesh(size);
    r->material.color = c;
    r->transform().localPosition = at;
    return r;
}

// Main view camera, AR camera, the AR object (page space: x right, y down the page, z out of
// it) and the display quad with its camera-frame source.
ExampleSceneRig cameraRig(Engine& e, bool withSource) {
    ExampleSceneRig rig;
    rig.mainCamera = e.createObject("Main Camera")->add<Camera>();
    rig.mainCamera->orthographic = true;
    rig.mainCamera->farClipPlane = 2 * examplesWebcamDistance;
    // This camera draws only the display layer, and the AR camera draws everything but that layer.
    // The AR camera clears depth alone, so the camera picture stays visible behind the AR objects.
    // A new object for the background has to be on the display layer.
    rig.mainCamera->cullingMask = 1u << kExampleDisplayLayer;
    rig.mainCamera->depth = -1;

    rig.arCamera = e.createObject("ARCamera")->add<Camera>();
    rig.arCamera->nearClipPlane = 0.05f;
    rig.arCamera->farClipPlane = 100;
    rig.arCamera->clearFlags = CameraClear::DepthOnly;
    rig.arCamera->cullingMask = ~(1u << kExampleDisplayLayer);

    rig.arObject = e.createObject("ARObject");
    // Lets a scene hide the object after a delay; ColouringBench looks for this component and
    // drops delayed hides without it.
    rig.arObject->add<DelayableSetActive>();

    rig.quad = e.createObject("WebcamQuad");
    auto* quad = rig.quad->add<MeshRenderer>();
    quad->mesh = Mesh::quad();
    quad->layer = kExampleDisplayLayer;
    rig.quad->transform.localPosition = {0, 0, examplesWebcamDistance};
    if (withSource) rig.quad->add<CameraFrameSource>();
    return rig;
}

// The rig has to be built with a source, because the frame source is looked up on its quad.
template <class Scene>
void wireCameraScene(Scene* s, const ExampleSceneRig& rig) {
    s->frameSource = rig.quad->get<CameraFrameSource>();
    s->mainCamera = rig.mainCamera;
    s->arCamera = rig.arCamera;
    s->arObject = rig.arObject;
}

// Play, pause, stop, camera switch and back, as every example camera scene offers them.
// Keeps a landscape position's distance from the nearer side edge on any screen.
template <class T>
T* nearSide(T* element) {
    GameObject& o = element->gameObject();
    auto* rt = o.get<RectTransform>();
    // The sign of x picks the side; an x of 0 counts as right.
    const bool left = o.transform.localPosition.x < 0;
    rt->anchorMin = rt->anchorMax = {left ? 0.0f : 1.0f, 0.5f};
    // Positions are written for a canvas 1280 wide with x counted from its middle, so half of that
    // turns them into a distance from the edge. An x of -540 becomes 100 from the left edge, and
    // 580 becomes -60, measured from the right. A second call on the same element would shift it
    // again.
    o.transform.localPosition.x += left ? 640 : -640;
    return element;
}

// Along the bottom edge from the left (two rows on a portrait screen).
void pipelineButtons(Engine& e, GameObject* canvas, CameraScene* s) {
    using activityui::button;
    const Color c{0.2f, 0.3f, 0.5f, 0.85f};
    int k = 0;
    auto add = [&](const char* name, const char* label, std::function<void()> f) {
        // Takes k by value, so the slot stays that of this button. The fifth button, k = 4, is at
        // (600, 40) with five in a row, and at (80, 110), first in the second row, with four.
        auto slot = [k](int perRow) {
            return Vec2{80.0f + 130.0f * float(k % perRow), 40.0f + 70.0f * float(k / perRow)};
        };
        Button* b = button(e, name, canvas, slot(5), {120, 56}, label, c, std::move(f));
        // Anchored to the lower left corner, from which the slot positions are counted.
        b->gameObject().get<RectTransform>()->anchorMin = b->gameObject().get<RectTransform>()->anchorMax = {0, 0};
        placeByShape(b->gameObject(), slot(5), slot(4));
        // The first button added also gets the back key, so Back has to stay first in the list
        // below.
        if (k == 0) b->gameObject().add<BackKey>();
        ++k;
    };
    add("BackButton", "Back", [s] { s->onBackButtonClick(); });
    add("PlayButton", "Play", [s] { s->onPlayButtonClick(); });
    add("PauseButton", "Pause", [s] { s->onPauseButtonClick(); });
    add("StopButton", "Stop", [s] { s->onStopButtonClick(); });
    add("ChangeCameraButton", "Camera", [s] { s->onChangeCameraButtonClick(); });
}

// Stretches the page to the size of the bench's cut-out, whatever its proportions. The border
// strips can only agree when both pictures give the same number of colours.
PictureRef squarePage(const Picture& page) {
    cv::Mat m;
    pictureToMat(page, m);
    cv::resize(m, m, cv::Size(ColouringBench::kCutSize, ColouringBench::kCutSize), 0, 0, cv::INTER_AREA);
    auto out = std::make_shared<Picture>();
    matToPicture(m, *out);
    return out;
}

}  // namespace

cv::Mat printedSheet(const Picture& page) {
    cv::Mat m, sheet;
    pictureToMat(page, m);
    // The border colour below has four channels, so a three-channel page is brought to RGBA first.
    if (m.channels() == 3) cv::cvtColor(m, m, cv::COLOR_RGB2RGBA);
    // A sixteenth of the width, but at least 4 pixels: a page 512 wide gets a margin of 32, and
    // one 40 wide gets 4 instead of 2.
    const int margin = std::max(4, m.cols / 16);
    cv::copyMakeBorder(m, sheet, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(250, 250, 248, 255));
    return sheet;
}

// Renders the sheet a little off centre, tilted and rolled before a dark background, so that the
// example has a real pose to find and not a page seen flat.
PictureRef exampleStillPicture(const Picture& page, int width, int height) {
    VirtualCamera camera;
    camera.backgroundColor = {70, 56, 46, 255};
    camera.show(printedSheet(page), 0, 1, CardPose{.x = 0.05f, .y = 0.02f, .distance = 1.5f, .tiltX = 18, .roll = 4});
    cv::Mat frame;
    camera.render(0.5, cv::Size(width, height), frame);
    auto out = std::make_shared<Picture>();
    matToPicture(frame, *out);
    return out;
}

// Without a loader or the page picture the scene is still built, only with those pictures unset.
// The picture searched and the pattern searched for come from the same page, and the former is
// rendered at the screen's size.
StillImageTrackingExample* buildStillImageTrackingExample(Engine& e, AssetLoader* given) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    ExampleSceneRig rig = cameraRig(e, false);
    auto* s = rig.quad->add<StillImageTrackingExample>();
    s->mainCamera = rig.mainCamera;
    s->arCamera = rig.arCamera;
    s->arObject = rig.arObject;
    // A block standing on the middle of the page, small enough to leave the page's outline whole.
    box(e, "Cube", rig.arObject, {0.2f, 0.2f, 0.2f}, {0, 0, 0.1f}, {0.95f, 0.75f, 0.2f, 1});

    if (AssetLoader* loader = packLoader(e, given)) {
        s->patternTexture = loader->loadPicture(kExamplePage);
        if (s->patternTexture)
            s->textureImage = exampleStillPicture(*s->patternTexture, e.screen.width, e.screen.height);
    } else {
        Log::error("StillImageTrackingExample: no content pack");
    }

    GameObject* ui = canvas(e, "Canvas");
    GameObject* previews = object(e, "Previews", ui, {0, 0}, {1280, 720});
    // Stretched over the canvas, so that the side anchors of its children follow the real screen
    // edges and not a fixed 1280 x 720 area.
    previews->get<RectTransform>()->stretch();
    // The previews and the Back button all hang under this one object, so the scene can switch
    // them together.
    s->captureDisable = previews;
    s->patternPreview = nearSide(rawImage(e, "PatternPreview", previews, {-540, 260}, {180, 180}));
    s->screenshotPreview = nearSide(rawImage(e, "ScreenshotPreview", previews, {540, 250}, {192, 108}));
    s->edgePreview = nearSide(rawImage(e, "EdgePreview", previews, {540, 120}, {192, 108}));
    s->resultPreview = nearSide(rawImage(e, "ResultPreview", previews, {540, -60}, {180, 180}));
    Button* back = button(e, "BackButton", previews, {80, 40}, {120, 56}, "Back", {0.2f, 0.3f, 0.5f, 0.85f},
                          [&e] { e.loadScene(kExampleMenuScene); });
    back->gameObject().get<RectTransform>()->anchorMin = back->gameObject().get<RectTransform>()->anchorMax = {0, 0};
    back->gameObject().add<BackKey>();
    return s;
}

PatternTrackingExample* buildPatternTrackingExample(Engine& e, AssetLoader* given) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    ExampleSceneRig rig = cameraRig(e, true);
    auto* s = rig.quad->add<PatternTrackingExample>();
    wireCameraScene(s, rig);

    // Each bar is 0.5 long with its centre 0.25 along its own axis, so it starts at the page's
    // origin and points in the positive direction.
    s->axes = e.createObject("Axes", rig.arObject);
    box(e, "AxisX", s->axes, {0.5f, 0.02f, 0.02f}, {0.25f, 0, 0}, {1, 0.1f, 0.1f, 1});
    box(e, "AxisY", s->axes, {0.02f, 0.5f, 0.02f}, {0, 0.25f, 0}, {0.1f, 1, 0.1f, 1});
    box(e, "AxisZ", s->axes, {0.02f, 0.02f, 0.5f}, {0, 0, 0.25f}, {0.1f, 0.1f, 1, 1});
    // With a side of 0.3 and its centre at z 0.15, the cube stands on the page plane and reaches
    // up to 0.3.
    s->cube = &box(e, "Cube", rig.arObject, {0.3f, 0.3f, 0.3f}, {0, 0, 0.15f}, {0.95f, 0.75f, 0.2f, 1})->gameObject();

    // A film playing in a loop on a screen standing over the page.
    s->video = e.createObject("Video", rig.arObject);
    s->video->transform.localPosition = {0, -0.2f, 0.45f};
    s->video->transform.localScale = {0.6f, -0.45f, 1};
    // The quarter turn about x stands the screen up from the page, and the negative height above
    // turns the film's top away from the page. The two belong together: changing the sign of one
    // alone puts the film upside down.
    s->video->transform.localRotation = Quat::euler(-90, 0, 0);
    auto* screen = s->video->add<MeshRenderer>();
    screen->mesh = Mesh::quad();
    auto* player = s->video->add<VideoPlayer>();
    player->isLooping = true;
    player->playOnAwake = true;
    // The player and the material hold the same picture, so decoded frames reach the screen
    // without further wiring. Replacing it on one side only would break that link.
    player->targetPicture = std::make_shared<Picture>();
    screen->material.mainTexture = player->targetPicture;
    if (AssetLoader* loader = packLoader(e, given)) {
        // When the film is not found the url stays unset and the rest of the scene is built as
        // usual.
        if (auto file = loader->findFile(kIntroFilmAsset, filmEndings())) player->url = *file;
    }

    GameObject* ui = canvas(e, "Canvas");
    s->patternPreview = nearSide(rawImage(e, "PatternPreview", ui, {-540, 260}, {180, 180}));
    s->resultPreview = nearSide(rawImage(e, "ResultPreview", ui, {540, 250}, {180, 180}));
    const Color toggle{0.3f, 0.5f, 0.3f, 0.85f};
    // The toggles read the scene's current flag at the moment of the press and pass on its
    // opposite, so they stay right when the flag is changed elsewhere.
    nearSide(
        button(e, "AxesToggle", ui, {580, 40}, {110, 50}, "Axes", toggle, [s] { s->setDisplayAxes(!s->displayAxes); }));
    nearSide(button(e, "CubeToggle", ui, {580, -20}, {110, 50}, "Cube", toggle,
                    [s] { s->setDisplayCube(!s->displayCube); }));
    nearSide(button(e, "VideoToggle", ui, {580, -80}, {110, 50}, "Video", toggle,
                    [s] { s->setDisplayVideo(!s->displayVideo); }));
    pipelineButtons(e, ui, s);
    nearSide(button(e, "CapturePatternButton", ui, {560, -320}, {140, 56}, "Capture", {0.6f, 0.3f, 0.2f, 0.85f},
                    [s] { s->onCapturePatternButtonClick(); }));
    return s;
}

// The bench itself takes only a page of its own cut-out size, so the page is resized here before
// it is handed over.
ColouringBench* buildColouringTest(Engine& e, AssetLoader* given) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    ExampleSceneRig rig = cameraRig(e, true);
    auto* s = rig.quad->add<ColouringBench>();
    wireCameraScene(s, rig);
    // Where a page held up to the camera lies, so that the first pose is near enough to take.
    rig.arObject->transform.localPosition = {0, 0, 1.5f};
    auto* page = e.createObject("PageQuad", rig.arObject)->add<MeshRenderer>();
    page->mesh = Mesh::quad();
    // The quad's picture bottom row goes to the page's lower edge (page y points down).
    page->transform().localScale = {1, -1, 1};
    page->transform().localPosition = {0, 0, 0.01f};
    s->rendererARObj = page;

    PictureRef printed;
    // The colouring page of the current unit level comes first, and the example page of the pack
    // is used only when there is none. With neither, patternTexture stays unset and the bench runs
    // the camera without a page to find.
    if (DatabaseUnitLevel::instance) printed = DatabaseUnitLevel::instance->colouringPage;
    if (!printed)
        if (AssetLoader* loader = packLoader(e, given)) printed = loader->loadPicture(kExamplePage);
    if (printed && !printed->empty()) s->patternTexture = squarePage(*printed);

    GameObject* ui = canvas(e, "Canvas");
    s->darkPreview = nearSide(rawImage(e, "DarkPreview", ui, {-540, 260}, {192, 144}));
    s->topPreview = nearSide(rawImage(e, "TopStripPreview", ui, {-540, 150}, {192, 12}));
    s->botPreview = nearSide(rawImage(e, "BottomStripPreview", ui, {-540, 120}, {192, 12}));
    s->leftPreview = nearSide(rawImage(e, "LeftStripPreview", ui, {-610, 20}, {12, 160}));
    s->rightPreview = nearSide(rawImage(e, "RightStripPreview", ui, {-580, 20}, {12, 160}));
    s->resultPreview = nearSide(rawImage(e, "ResultPreview", ui, {540, 250}, {180, 180}));
    pipelineButtons(e, ui, s);
    return s;
}

// A unit level that already exists is kept; otherwise one is made from the pack, before the build
// scope of this scene opens.
ReadingBench* buildReadingTest(Engine& e, AssetLoader* given) {
    if (!DatabaseUnitLevel::instance)
        if (AssetLoader* loader = packLoader(e, given)) createUnitLevel(e, *loader, 1, 1);
    Engine::BuildScope scope(e);
    ExampleSceneRig rig = cameraRig(e, true);
    auto* s = rig.quad->add<ReadingBench>();
    // Wired by hand and not with wireCameraScene: this bench gets no AR camera and no AR object,
    // and the rig's object is switched off.
    s->frameSource = rig.quad->get<CameraFrameSource>();
    s->mainCamera = rig.mainCamera;
    rig.arObject->setActive(false);
    pipelineButtons(e, activityui::canvas(e, "Canvas"), s);
    return s;
}

// Needs no rig and no assets, only a view and buttons. Each button loads a scene by name, so the
// name must have been registered before the press.
void buildExampleMenu(Engine& e) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    auto* view = e.createObject("Main Camera")->add<Camera>();
    view->orthographic = true;
    view->backgroundColor = {0.12f, 0.14f, 0.2f, 1};
    GameObject* ui = canvas(e, "Canvas");
    text(e, "Title", ui, {0, 250}, {900, 80}, "Examples", 48);
    const Color c{0.25f, 0.45f, 0.75f, 1};
    button(e, "StillImageTrackingExampleButton", ui, {0, 90}, {520, 90}, "Still image tracking", c,
           [&e] { e.loadScene(kStillImageTrackingScene); });
    button(e, "PatternTrackingExampleButton", ui, {0, -30}, {520, 90}, "Pattern tracking", c,
           [&e] { e.loadScene(kPatternTrackingScene); });
    const Color bench{0.35f, 0.35f, 0.4f, 1};
    button(e, "ColoringTestButton", ui, {-140, -170}, {250, 70}, "Colouring bench", bench,
           [&e] { e.loadScene(kColouringBenchScene); });
    button(e, "ReadingTestButton", ui, {140, -170}, {250, 70}, "Reading bench", bench,
           [&e] { e.loadScene(kReadingTestScene); });
}

// The builders run when a scene is loaded, not here. They keep the bare loader pointer, so a given
// loader must live as long as these scenes can be loaded; a null one makes each builder ask the
// engine's service at that time.
void registerExampleScenes(Engine& engine, AssetLoader* loader) {
    engine.registerScene(kExampleMenuScene, [](Engine& e) { buildExampleMenu(e); });
    engine.registerScene(kStillImageTrackingScene, [loader](Engine& e) { buildStillImageTrackingExample(e, loader); });
    engine.registerScene(kPatternTrackingScene, [loader](Engine& e) { buildPatternTrackingExample(e, loader); });
    engine.registerScene(kColouringBenchScene, [loader](Engine& e) { buildColouringTest(e, loader); });
    engine.registerScene(kReadingTestScene, [loader](Engine& e) { buildReadingTest(e, loader); });
}

}  // namespace pl
