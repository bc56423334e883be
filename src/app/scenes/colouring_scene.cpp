#include "app/scenes/colouring_scenes.h"
#include "app/look/widgets.h"
#include "app/scenes/camera_guide_panel.h"
#include "app/scenes/shell_ui.h"

#include "arscenes/delayable_set_active.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/shape_placement.h"

namespace pl {

namespace {

constexpr float colouringWebcamDistance = 500;
// In the pose's units (page widths across, a little more in depth): a page moved at a child's
// pace moves the pose by up to about 0.3 between found frames, a wrong match or a jerk of the
// hand mostly by more. A model left behind by a real move stays behind until the page comes
// back to it, so the limit sits above the pace rather than tight on it.
constexpr float kFollowDistance = 0.5f;

// The scan button's place, bottom centre; the page guide sits above it.
constexpr Vec2 kScanSize{340, 76};
constexpr float kScanBottom = 24;

// The child's controls: the way home and the scan of the page as it is coloured now.
Button* buildControls(Engine& e, GameObject* canvas, Colouring& c) {
    shellui::homeButton(e, canvas);
    const Vec2 size = kScanSize;
    UIImage* img = shellui::image(e, "ScanMyColoursButton", canvas, {0, 0}, size, look::kSun.fill);
    auto* rt = img->gameObject().get<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
    img->gameObject().transform.localPosition = {0, kScanBottom, 0};
    shellui::text(e, "Label", &img->gameObject(), {0, 0}, size, "Scan my colours", 30, look::kInk);
    auto* button = img->gameObject().add<Button>();
    look::dress(img, look::kSun, look::Icon::Paint);
    look::addClick(button);
    button->onClick.addListener([&c] { c.scanMyColours(); });
    return button;
}

// The tuning read-outs and panel, for the grown-up tuning the camera (`--debug`).
void buildReadouts(Engine& e, GameObject* canvas, Colouring& c) {
    // Small, on a dark tab in the corner.
    auto* tab = shellui::anchored(e, "ReadoutTab", canvas, {0, 1}, {140, -50}, {250, 90});
    look::dress(tab->add<UIImage>(), look::Dress{look::kDusk, false, look::Icon::Star, 14, false});
    tab->get<UIImage>()->raycastTarget = false;
    auto* dif = shellui::anchored(e, "TextColorDif", canvas, {0, 1}, {140, -30}, {240, 40});
    c.colourDifferenceText = dif->add<UIText>();
    c.colourDifferenceText->fontSize = 20;
    c.colourDifferenceText->color = look::kPaper;
    auto* count = shellui::anchored(e, "TextMatchCount", canvas, {0, 1}, {75, -60}, {120, 30});
    c.matchCountText = count->add<UIText>();
    c.matchCountText->fontSize = 20;
    c.matchCountText->color = look::kPaper;
    auto* raw = shellui::anchored(e, "RawDebugFindPattern", canvas, {1, 1}, {-130, -100}, {240, 180});
    c.rawDebugFindPattern = raw->add<UIRawImage>();

    auto* panel = e.createObject("ColoringCameraSetting");
    auto* panelCanvas = panel->add<Canvas>();
    panelCanvas->sortingOrder = 1;
    panelCanvas->followOrientation(e.screen.width, e.screen.height);
    // At the top in the middle, clear of the read-outs, the Home button and the example scenes'
    // controls and previews; a portrait screen has no room beside the read-outs, so it goes under them.
    const ShapePlace across{{0, -40}, {460, 56}, {0.5f, 1}}, upright{{235, -140}, {440, 56}, {0, 1}};
    // The tab's fields sit on it, left and right of its middle.
    auto besideTab = [&](GameObject* o, float dx) {
        placeForShapes(*o, {across.at + Vec2{dx, 0}, {200, 40}, across.anchor},
                       {upright.at + Vec2{dx, 0}, {200, 40}, upright.anchor});
    };
    auto* panelTab = shellui::anchored(e, "SettingTab", panel, across.anchor, across.at, across.size);
    placeForShapes(*panelTab, across, upright);
    look::dress(panelTab->add<UIImage>(), look::Dress{look::kDusk, false, look::Icon::Star, 14, false});
    panelTab->get<UIImage>()->raycastTarget = false;
    auto* inputObj =
        shellui::anchored(e, "InputFieldFloatChange", panel, across.anchor, across.at + Vec2{110, 0}, {200, 40});
    besideTab(inputObj, 110);
    look::dress(inputObj->add<UIImage>(), look::Dress{look::kCloud, false, look::Icon::Star, 10, false});
    auto* inputText = inputObj->add<UIText>();
    inputText->fontSize = 20;
    inputText->color = look::kInk;
    auto* input = inputObj->add<TextInput>();
    input->textComponent = inputText;
    auto* size = shellui::anchored(e, "TextCameraSize", panel, across.anchor, across.at + Vec2{-110, 0}, {200, 40});
    besideTab(size, -110);
    auto* setting = panel->add<ColouringCameraSetting>();
    setting->inputFieldFloatChange = input;
    setting->cameraSizeText = size->add<UIText>();
    setting->cameraSizeText->raycastTarget = false;
    setting->cameraSizeText->fontSize = 20;
    setting->cameraSizeText->color = look::kPaper;
    setting->shownInScenes = {"Coloring", "Coloring_test"};
}

}  // namespace

ColouringSceneRig buildColouringScene(Engine& e, AssetLoader* loader, bool tuning) {
    ColouringSceneRig rig;
    Engine::BuildScope scope(e);
    rig.root = e.createObject("Coloring");

    auto* viewObj = e.createObject("Main Camera", rig.root);
    rig.mainCamera = viewObj->add<Camera>();
    rig.mainCamera->orthographic = true;
    rig.mainCamera->farClipPlane = 2 * colouringWebcamDistance;
    rig.mainCamera->cullingMask = 1u << kColouringDisplayLayer;
    rig.mainCamera->depth = -1;

    auto* arCamObj = e.createObject("ARCamera", rig.root);
    rig.arCamera = arCamObj->add<Camera>();
    rig.arCamera->nearClipPlane = 0.05f;
    rig.arCamera->farClipPlane = 100;
    rig.arCamera->clearFlags = CameraClear::DepthOnly;
    rig.arCamera->cullingMask = ~(1u << kColouringDisplayLayer);

    // Holder space is the page's: x right, y down the page, z out of it towards the viewer, one
    // page width across.
    rig.holder = e.createObject("ARObject", rig.root);
    rig.holder->add<DelayableSetActive>();
    rig.modelPoint = e.createObject("ARObjectInstiatePoint", rig.holder);
    // The model's height (y) stands out of the page, its z runs up the page, and its x (turned
    // by the OBJ reader) runs back across it.
    rig.modelPoint->transform.localRotation = Quat::euler(90, 0, 0);
    rig.modelPoint->transform.localScale = {-1, 1, 1};

    auto* quad = e.createObject("WebcamQuad", rig.root);
    auto* quadRenderer = quad->add<MeshRenderer>();
    quadRenderer->mesh = Mesh::quad();
    quadRenderer->layer = kColouringDisplayLayer;
    quad->transform.localPosition = {0, 0, colouringWebcamDistance};
    auto* source = quad->add<CameraFrameSource>();
    rig.colouring = quad->add<Colouring>();
    rig.colouring->frameSource = source;
    rig.colouring->mainCamera = rig.mainCamera;
    rig.colouring->arCamera = rig.arCamera;
    rig.colouring->arObject = rig.holder;
    rig.colouring->arObjectSpawnPoint = rig.modelPoint;
    rig.colouring->assetLoader = loader;
    rig.colouring->farPoseLimit = kFollowDistance;
    auto* canvas = e.createObject("Canvas");
    canvas->add<Canvas>()->followOrientation(e.screen.width, e.screen.height);
    rig.scanButton = buildControls(e, canvas, *rig.colouring);
    if (tuning) buildReadouts(e, canvas, *rig.colouring);
    guideColouring(e, canvas, rig.colouring, kScanBottom + kScanSize.y);
    return rig;
}

void registerColouringScenes(Engine& engine, AssetLoader* loader, bool tuning) {
    engine.registerScene("Coloring", [loader, tuning](Engine& e) { buildColouringScene(e, loader, tuning); });
}

}  // namespace pl
