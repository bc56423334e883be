#include "arscenes/delayable_set_active.h"
#include "arscenes/webcam_ar.h"
#include "app/look/widgets.h"
#include "app/scenes/mainmenu_scenes.h"
#include "content/database_step_level.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace pl {

namespace {

constexpr float kDisplayDistance = 500;
// The AR object's colours: a plate on the card and a flag standing up from it.
constexpr Color kPlateColour{1.0f, 0.55f, 0.1f, 1};
constexpr Color kFlagColour{0.15f, 0.45f, 1.0f, 1};

GameObject* quadObject(Engine& e, const char* name, GameObject* parent, Color colour) {
    auto* o = e.createObject(name, parent);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::quad();
    r->material.color = colour;
    return o;
}

GameObject* buildARObject(Engine& e, GameObject* parent) {
    // Local space of the card: x right, y down the card, z out of the card towards the viewer.
    auto* ar = e.createObject("ARObject", parent);
    ar->add<DelayableSetActive>();
    auto* plate = quadObject(e, "Plate", ar, kPlateColour);
    plate->transform.localScale = {0.7f, 0.7f, 1};
    auto* flag = quadObject(e, "Flag", ar, kFlagColour);
    flag->transform.localPosition = {0, 0, 0.2f};
    flag->transform.localRotation = Quat::euler(90, 0, 0);
    flag->transform.localScale = {0.4f, 0.4f, 1};
    ar->setActive(false);
    return ar;
}

}  // namespace

CardViewerRig buildCardViewer(Engine& e, GameObject* parent, GameObject* canvasParent, bool cameraUnlock) {
    CardViewerRig rig;
    Engine::BuildScope scope(e);
    rig.root = e.createObject("CamUnlockSystem", parent);
    rig.root->setActive(false);

    auto* viewObj = e.createObject("ARMainCamera", rig.root);
    auto* view = viewObj->add<Camera>();
    view->orthographic = true;
    view->farClipPlane = 2 * kDisplayDistance;
    view->cullingMask = 1u << kCameraDisplayLayer;
    view->depth = -1;

    auto* arCamObj = e.createObject("ARCamera", rig.root);
    auto* arCam = arCamObj->add<Camera>();
    arCam->depth = 0;
    arCam->nearClipPlane = 0.05f;
    arCam->farClipPlane = 100;
    arCam->clearFlags = CameraClear::DepthOnly;
    arCam->cullingMask = ~(1u << kCameraDisplayLayer);

    auto* quad = quadObject(e, "WebcamQuad", rig.root, Color::white());
    quad->get<MeshRenderer>()->layer = kCameraDisplayLayer;
    quad->transform.localPosition = {0, 0, kDisplayDistance};
    auto* source = quad->add<CameraFrameSource>();
    rig.viewer = quad->add<WebcamAR>();
    rig.viewer->frameSource = source;
    rig.viewer->mainCamera = view;
    rig.viewer->ARCamera = arCam;
    rig.viewer->ARObject = buildARObject(e, rig.root);
    rig.viewer->bCameraUnlock = cameraUnlock;
    // Only a new camera picture is a hit, and a webcam gives 30 a second to the screen's 60: at
    // the default rate a child would hold the card four seconds; this keeps it to two.
    rig.viewer->fProgressPower = kCardHoldProgressPerSecond;

    rig.progressRoot = e.createObject("Progress", canvasParent);
    auto* barRect = rig.progressRoot->add<RectTransform>();
    barRect->anchorMin = barRect->anchorMax = {0.5f, 0};
    barRect->sizeDelta = {600, 40};
    rig.progressRoot->transform.localPosition = {0, 80, 0};
    auto* barBack = rig.progressRoot->add<UIImage>();
    auto* fill = e.createObject("Fill", rig.progressRoot);
    fill->add<RectTransform>()->stretch();
    auto* fillImage = fill->add<UIImage>();
    look::dressBar(barBack, fillImage);
    fillImage->fillAmount = 0;
    fillImage->raycastTarget = false;
    rig.viewer->goProgress = rig.progressRoot;
    rig.viewer->imageProgress = fillImage;
    rig.progressRoot->setActive(false);
    return rig;
}

}  // namespace pl
