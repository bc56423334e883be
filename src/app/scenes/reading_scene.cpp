#include "activities/activity_ui.h"
#include "activities/reading.h"
#include "activities/reading_manager.h"
#include "activities/reading_menu_word_manager.h"
#include "app/look/fit_shape.h"
#include "app/look/widgets.h"
#include "app/scenes/activity_scenes.h"
#include "app/scenes/camera_guide_panel.h"
#include "platform/devices/camera_frame_source.h"
#include "platform/media/audio_player.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/shape_placement.h"

namespace pl {

namespace {

constexpr float readingWebcamDistance = 500;

AudioPlayer* readingAudioPlayer(Engine& e, const char* name, GameObject* parent) {
    auto* p = e.createObject(name, parent)->add<AudioPlayer>();
    p->playOnAwake = false;
    return p;
}

}  // namespace

void buildReadingScene(Engine& e) {
    using namespace activityui;
    Engine::BuildScope scope(e);

    auto* viewObj = e.createObject("Main Camera");
    auto* view = viewObj->add<Camera>();
    view->orthographic = true;
    view->farClipPlane = 2 * readingWebcamDistance;

    auto* quad = e.createObject("ReadingQuad");
    auto* quadRenderer = quad->add<MeshRenderer>();
    quadRenderer->mesh = Mesh::quad();
    quad->transform.localPosition = {0, 0, readingWebcamDistance};
    auto* source = quad->add<CameraFrameSource>();
    auto* finder = quad->add<Reading>();
    finder->frameSource = source;
    finder->mainCamera = view;

    auto* ui = canvas(e, "Canvas");
    auto* root = e.createObject("ReadingManager");
    auto* card = e.createObject("WordCard", ui)->add<ReadingMenuWordManager>();
    auto* rm = root->add<ReadingManager>();

    // Portrait: the sentence higher up and narrower, the Again button under its right end.
    // The presenter lays the sentence out in its own units (a fixed width table, lines 30 apart,
    // the frame 60 + 20 a line high); the whole frame is drawn kTextScale times that, so the
    // sentence reads from a chair and the word button stays on its word.
    constexpr float kTextScale = 2.0f;
    auto* frame = image(e, "ReadingFrame", ui, {0, 240}, {490, 60}, Color::white());
    placeByShape(frame->gameObject(), {0, 240}, {490, 60}, {0, 420}, {345, 60});
    frame->transform().localScale = {kTextScale, kTextScale, 1};
    auto* frameShape = frame->gameObject().add<look::FitShape>();
    frameShape->style.fill = look::kCloud.fill;
    frameShape->style.rim = look::kPaper;
    frameShape->style.radius = 20 / kTextScale;
    frameShape->style.rimWidth = 3 / kTextScale;
    frameShape->style.lip = 0;
    frame->raycastTarget = false;
    auto* textObj = e.createObject("TextReading", &frame->gameObject());
    textObj->add<RectTransform>()->stretch();
    // The word button is placed from a fixed width table, 15 units left of the centred line: the
    // text is authored to match it. At 22 units the font's widths follow the table; the box sits
    // 17 units left (the table's 15 and the font's own side bearings), and 3 up, where the
    // font's tall line box leaves the letters a little low in the button's line.
    constexpr int kReadingFontSize = 22;
    textObj->transform.localPosition.x = -17;
    textObj->transform.localPosition.y = 3;
    rm->readingText = textObj->add<UIText>();
    rm->readingText->fontSize = kReadingFontSize;
    // The estimate puts a sentence's lines 30 units apart, at whatever size they are drawn.
    rm->readingText->linePitch = 30.0f;

    rm->readingText->alignment = TextAnchor::MiddleCenter;
    rm->readingText->color = look::kInk;
    rm->readingText->raycastTarget = false;
    rm->readingFrameImage = frame;
    auto* wordButton = button(e, "WordButton", &frame->gameObject(), {0, 0}, {40, 30}, "", {1, 0.85f, 0.1f, 0.45f},
                              [card] { card->onShowWordPressed(); });
    rm->wordButtonImage = wordButton->gameObject().get<UIImage>();
    // A pill under the word, with a lip like every button; the word stays readable through it.
    rm->wordButtonImage->color = Color::white();
    auto* pill = wordButton->gameObject().add<look::FitShape>();
    pill->style.fill = look::rgb(255, 201, 60, 0.6f);
    pill->style.rim = look::rgb(230, 160, 20);
    pill->style.rimWidth = 2 / kTextScale;
    pill->style.radius = 10 / kTextScale;
    pill->style.lip = 4 / kTextScale;
    look::addPressFeedback(&wordButton->gameObject());
    rm->wordButtonImage->gameObject().setActive(false);
    auto* again = button(e, "RepeatSentenceButton", ui, {560, 240}, {100, 60}, "Again", {0.2f, 0.5f, 0.9f, 1},
                         [rm] { rm->repeatSentence(); });
    placeByShape(again->gameObject(), {560, 240}, {100, 60}, {250, 270}, {140, 60});

    card->frame = &image(e, "CardFrame", &card->gameObject(), {0, -40}, {360, 360}, Color::white())->gameObject();
    card->wordImage = card->frame->get<UIImage>();
    card->prev = &button(e, "CardPrev", card->frame, {-230, 0}, {80, 80}, "<", {0.95f, 0.7f, 0.1f, 1}, [rm] {
                      rm->onPrevWordButtonPressed();
                  })->gameObject();
    card->next = &button(e, "CardNext", card->frame, {230, 0}, {80, 80}, ">", {0.95f, 0.7f, 0.1f, 1}, [rm] {
                      rm->onNextWordButtonPressed();
                  })->gameObject();
    button(e, "CardRepeat", card->frame, {0, -220}, {120, 60}, "Say", {0.2f, 0.5f, 0.9f, 1},
           [card] { card->onRepeatPressed(); });
    // Esc closes an open card back to the sentence and its word button.
    auto* closeCard = card->frame->add<BackKey>();
    closeCard->priority = BackKey::kDialog;
    closeCard->onBack.addListener([card, rm] {
        card->hideWord();
        if (rm->wordButtonImage) rm->wordButtonImage->gameObject().setActive(true);
    });
    activityHomeButton(e, ui, {1, 0});
    guideReading(e, ui, finder);
    look::dressButtons(ui);
    for (GameObject* o : {card->prev, card->next}) look::addClick(o->get<Button>());
    card->audiosourceWordReading = readingAudioPlayer(e, "WordAudio", root);
    card->hideWord();

    rm->readingPlayer = readingAudioPlayer(e, "ReadingAudio", root);
    rm->wordManager = card;
}

}  // namespace pl
