#include "app/scenes/camera_guide_panel.h"

#include <algorithm>

#include "app/look/palette.h"
#include "app/look/widgets.h"
#include "app/scenes/mainmenu_scenes.h"
#include "app/scenes/shell_ui.h"
#include "activities/reading.h"
#include "arscenes/colouring.h"
#include "arscenes/card_viewer.h"
#include "arscenes/wrong_card_watcher.h"
#include "content/course_selection.h"
#include "platform/ui/canvas.h"
#include "platform/media/audio_player.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shape_placement.h"

namespace pl {

namespace {

constexpr float kStripHeight = 124;
constexpr Vec2 kPictureSize{132, 100};
// One width in both shapes, so a turn only moves the strip: it fits across a portrait screen and
// beside the Back button on a landscape one.
constexpr float kGuideWidth = 660;

struct Wanted {
    CardKind kind = CardKind::Unit;
    int unit = 0;  // 1..10, 0 for none
    PictureRef card;
};

// The card the viewer's armed scan asks for.
Wanted wantedCard(const CardViewer& viewer) {
    return {viewer.cameraUnlock ? CardKind::Camera : CardKind::Unit, viewer.wantedNumber(), viewer.patternTexture};
}

// Low on the screen, over the camera picture; on a portrait screen above the corner's Home button,
// and always above the `keepClear` bottom band the scene's own controls take.
look::CameraGuide* pageGuide(Engine& e, GameObject* canvas, float keepClear = 0) {
    const float low = keepClear + 12 + kStripHeight / 2;
    const Vec2 across{0, std::max(100.0f, low)}, upright{0, std::max(230.0f, low)};
    look::CameraGuide* guide = buildCameraGuide(e, canvas, {0.5f, 0}, across, kGuideWidth);
    placeByShape(*guide->panel, across, upright);
    return guide;
}

}  // namespace

look::CameraGuide* buildCameraGuide(Engine& e, GameObject* parent, Vec2 anchor, Vec2 pos, float width) {
    auto* strip = shellui::anchored(e, "CameraGuide", parent, anchor, pos, {width, kStripHeight});
    look::dress(strip->add<UIImage>(), look::Dress{look::kDusk, false, look::Icon::Star, 24, false});
    strip->get<UIImage>()->raycastTarget = false;
    auto* guide = strip->add<look::CameraGuide>();
    guide->panel = strip;
    const float left = -width / 2;
    auto* picture = shellui::object(e, "GuidePicture", strip, {left + 16 + kPictureSize.x / 2, 0}, kPictureSize);
    guide->picture = picture->add<UIImage>();
    guide->picture->raycastTarget = false;
    const float textLeft = left + 32 + kPictureSize.x, textWidth = width - 48 - kPictureSize.x;
    guide->text = shellui::text(e, "GuideLine", strip, {textLeft + textWidth / 2, 0}, {textWidth, kStripHeight - 12},
                                "", 30, look::kPaper);
    guide->voice = e.createObject("GuideVoice", strip)->add<AudioPlayer>();
    guide->voice->playOnAwake = false;
    return guide;
}

void guideCardViewer(Engine& e, const CardViewerRig& rig, GameObject* canvasParent) {
    CardViewer* viewer = rig.viewer;
    // At the top, clear of the card held in the middle: beside the Back button on a landscape
    // screen, under it on a portrait one.
    const Vec2 across{20, -20 - kStripHeight / 2}, upright{0, -190};
    look::CameraGuide* guide = buildCameraGuide(e, canvasParent, {0.5f, 1}, across, kGuideWidth);
    placeByShape(*guide->panel, across, upright);
    guide->want = [viewer] {
        const Wanted w = wantedCard(*viewer);
        look::GuideWant want;
        if (w.unit > 0) want.line = showCardLine(w.kind, w.unit);
        if (w.card) want.pictures.push_back(w.card);
        return want;
    };
    guide->searching = [viewer] { return viewer->isActiveAndEnabled() && !viewer->scanComplete; };
    guide->found = [viewer] { return viewer->arObject && viewer->arObject->activeInHierarchy(); };

    auto* watcher = rig.root->add<WrongCardWatcher>();
    watcher->viewer = viewer;
    watcher->onWrongCard = [viewer, guide](CardKind kind, int unit) {
        const Wanted w = wantedCard(*viewer);
        if (w.unit > 0) guide->answer(wrongCardLine(kind, unit, w.kind, w.unit));
    };
}

}  // namespace pl

namespace pl {

void guideReading(Engine& e, GameObject* canvas, Reading* finder) {
    look::CameraGuide* guide = pageGuide(e, canvas);
    guide->want = [finder] { return look::GuideWant{holdPageLine(PageKind::Reading), finder->pages()}; };
    guide->searching = [finder] { return finder->isActiveAndEnabled(); };
    guide->found = [finder] { return finder->lastFoundIndex >= 0; };
}

void guideColouring(Engine& e, GameObject* canvas, Colouring* colouring, float keepClear) {
    look::CameraGuide* guide = pageGuide(e, canvas, keepClear);
    guide->want = [colouring] {
        look::GuideWant want{holdPageLine(PageKind::Colouring), {}};
        if (PictureRef page = colouring->printedPage()) want.pictures = {page};
        return want;
    };
    guide->searching = [colouring] { return colouring->isActiveAndEnabled(); };
    guide->found = [colouring] { return colouring->arObject && colouring->arObject->activeInHierarchy(); };
}

}  // namespace pl
