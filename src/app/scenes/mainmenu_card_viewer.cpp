#include "arscenes/card_character.h"
#include "arscenes/delayable_set_active.h"
#include "arscenes/card_viewer.h"
#include "app/look/icons.h"
#include "app/look/palette.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "app/scenes/camera_guide_panel.h"
#include "app/scenes/mainmenu_scenes.h"
#include "content/content_pack.h"
#include "content/course_selection.h"
#include "content/database_step_level.h"
#include "platform/devices/asset_loader.h"
#include "shell/kivo_character_animation_controller.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"

namespace pl {

namespace {

constexpr float cardViewerWebcamDistance = 500;

GameObject* quadObject(Engine& e, const char* name, GameObject* parent, Color colour) {
    auto* o = e.createObject(name, parent);
    auto* r = o->add<MeshRenderer>();
    r->mesh = Mesh::quad();
    r->material.color = colour;
    return o;
}

// A star to stand on the card when the pack has no character to put there.
std::vector<PictureRef> starFrames() {
    static const PictureRef star = [] {
        look::ShapeStyle clear;
        clear.fill = clear.rim = {1, 1, 1, 0};
        clear.lip = 0;
        return look::withIcon(look::roundedPicture({160, 160}, clear), look::Icon::Star, 150, look::kSun.fill, {0, 0})
            ->picture;
    }();
    return {star};
}

// The frames of the step character's animation for what is scanned: its idle loop on a unit
// card, the pose the camera item gives on a camera card. The character the activities built
// is used when there is one; otherwise its record is read once. The step record is the one the
// viewer's scan took its card from.
std::vector<PictureRef> characterFrames(Engine& e, const CardViewer& viewer) {
    const DatabaseStepLevel* step = viewer.stepRecord();
    if (!step) return starFrames();
    int animation = 0;
    if (viewer.cameraUnlock) {
        auto* selection = e.service<CameraItemSelection>();
        animation = selection ? selection->selectedItemUnit() : 0;
    } else {
        animation = DatabaseStepLevel::talkAnimation(selectedStep(), selectedUnit(), false);
    }
    std::vector<UIPictureRef> sprites;
    if (auto* live = dynamic_cast<KivoCharacterAnimationController*>(step->stepCharacter)) {
        if (animation >= 0 && animation < static_cast<int>(live->unitAnimation.size()))
            sprites = live->unitAnimation[animation].sprites;
    } else if (!step->stepCharacterAsset.empty()) {
        static std::pair<const AssetLoader*, std::string> readFrom;
        static CharacterRecord read;
        auto* loader = e.service<AssetLoader>();
        if (readFrom != std::pair<const AssetLoader*, std::string>{loader, step->stepCharacterAsset}) {
            read = CharacterRecord{};
            if (loader) readCharacter(*loader, step->stepCharacterAsset, read);
            readFrom = {loader, step->stepCharacterAsset};
        }
        if (animation >= 0 && animation < static_cast<int>(read.unitAnimation.size()))
            sprites = read.unitAnimation[animation];
    }
    std::vector<PictureRef> frames;
    for (const auto& s : sprites)
        if (s && s->picture && !s->picture->empty()) frames.push_back(s->picture);
    return frames.empty() ? starFrames() : frames;
}

GameObject* buildARObject(Engine& e, GameObject* parent, Camera* arCamera, const CardViewer* viewer) {
    // Local space of the card: x right, y down the card, z out of the card towards the viewer.
    auto* ar = e.createObject("ARObject", parent);
    ar->add<DelayableSetActive>();
    auto* character = ar->add<CardCharacter>();
    character->viewCamera = arCamera;
    character->frames = [&e, viewer] { return characterFrames(e, *viewer); };
    ar->setActive(false);
    return ar;
}

}  // namespace

CardViewerRig buildCardViewer(Engine& e, GameObject* parent, GameObject* canvasParent, bool cameraUnlock) {
    CardViewerRig rig;
    Engine::BuildScope scope(e);
    rig.root = e.createObject("CardViewer", parent);
    rig.root->setActive(false);

    auto* viewObj = e.createObject("ARMainCamera", rig.root);
    auto* view = viewObj->add<Camera>();
    view->orthographic = true;
    view->farClipPlane = 2 * cardViewerWebcamDistance;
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
    quad->transform.localPosition = {0, 0, cardViewerWebcamDistance};
    auto* source = quad->add<CameraFrameSource>();
    rig.viewer = quad->add<CardViewer>();
    rig.viewer->frameSource = source;
    rig.viewer->mainCamera = view;
    rig.viewer->arCamera = arCam;
    rig.viewer->cameraUnlock = cameraUnlock;
    rig.viewer->arObject = buildARObject(e, rig.root, arCam, rig.viewer);
    // Only a new camera picture is a hit, and a webcam gives 30 a second to the screen's 60: at
    // the default rate a child would hold the card four seconds; this keeps it to two.
    rig.viewer->progressRate = kCardHoldProgressPerSecond;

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
    rig.viewer->progressBar = rig.progressRoot;
    rig.viewer->progressImage = fillImage;
    rig.progressRoot->setActive(false);
    guideCardViewer(e, rig, canvasParent);
    return rig;
}

}  // namespace pl
