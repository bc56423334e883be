/*
 * Builds the "CapturePattern" scene: an orthographic camera, a quad that carries both the camera
 * frame source and the CapturePattern behaviour, and a canvas with a picture view and three
 * buttons. The behaviour is given the camera and the view, and the buttons only pass their clicks
 * on to it.
 */
#include "app/scenes/mainmenu_scenes.h"
#include "app/scenes/shell_ui.h"
#include "arscenes/capture_pattern.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/press.h"
#include "platform/ui/rect_transform.h"

namespace pl {

namespace {

// Anchored to the parent's bottom right corner, so a negative x and a positive y lead into the
// screen.
Button* button(Engine& e, const char* name, GameObject* parent, Vec2 pos, Color c) {
    auto* o = shellui::anchored(e, name, parent, {1, 0}, pos, {180, 90});
    o->add<UIImage>()->color = c;
    return o->add<Button>();
}

void buildCapturePattern(Engine& e) {
    Engine::BuildScope scope(e);
    auto* camObj = e.createObject("Main Camera");
    auto* cam = camObj->add<Camera>();
    cam->orthographic = true;
    cam->farClipPlane = 1000;

    auto* quad = e.createObject("WebcamQuad");
    // Must stay nearer than the camera's far plane of 1000, or the quad would be clipped away.
    quad->transform.localPosition = {0, 0, 500};
    quad->add<MeshRenderer>()->mesh = Mesh::quad();
    quad->add<CameraFrameSource>();
    auto* scene = quad->add<CapturePattern>();
    scene->mainCamera = cam;

    auto* canvas = e.createObject("Canvas");
    canvas->add<Canvas>()->followOrientation(e.screen.width, e.screen.height);
    // The view is scaled by the picture's aspect, so its rectangle is square.
    auto* view = shellui::anchored(e, "PatternImageView", canvas, {0, 1}, {170, -170}, {300, 300});
    scene->patternImageView = view->add<UIRawImage>();

    // The three buttons stand 110 apart and are 90 high, which leaves gaps of 20.
    button(e, "CaptureButton", canvas, {-110, 280}, {0.9f, 0.3f, 0.3f, 1})->onClick.addListener([scene] {
        scene->onCaptureButtonClick();
    });
    button(e, "SaveButton", canvas, {-110, 170}, {0.3f, 0.7f, 0.3f, 1})->onClick.addListener([scene] {
        scene->onSaveButtonClick();
    });
    button(e, "ChangeCameraButton", canvas, {-110, 60}, {0.4f, 0.4f, 0.8f, 1})->onClick.addListener([scene] {
        scene->onChangeCameraButtonClick();
    });
}

}  // namespace

void registerCapturePatternScene(Engine& engine) { engine.registerScene("CapturePattern", buildCapturePattern); }

}  // namespace pl
