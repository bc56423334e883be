/*
 * Builds the activity in which the child hears a sentence, records it and steps to the next one.
 * The widgets are created under one canvas and their pointers stored in a SpeakingManager, which
 * the button callbacks call back into. Most of them get a landscape and a portrait place through
 * placeByShape. The parts that depend on the activity's state start hidden, and the sounds are
 * loaded last.
 */
#include "activities/activity_ui.h"
#include "activities/speaking_manager.h"
#include "app/look/icons.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "app/scenes/activity_scenes.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/audio_player.h"
#include "platform/ui/shape_placement.h"
#include "shell/step_character.h"

namespace pl {

namespace {

// Turns playOnAwake off at once, so the new player stays silent until it is told to play.
AudioPlayer* speakingAudioPlayer(Engine& e, const char* name, GameObject* parent) {
    auto* p = e.createObject(name, parent)->add<AudioPlayer>();
    p->playOnAwake = false;
    return p;
}

}  // namespace

void buildSpeakingScene(Engine& e) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    auto* loader = e.service<AssetLoader>();
    auto* root = e.createObject("SpeakingManager");
    auto* ui = canvas(e, "Canvas");
    // The manager is made before the buttons because their callbacks capture this raw pointer; it
    // has to live as long as they do.
    auto* sm = root->add<SpeakingManager>();

    // Portrait: the word's picture and the character side by side at the top, the sentence and
    // its buttons below, the arrows under the sentence.
    sm->webcamImage = fullRawImage(e, "WebcamView", ui);
    sm->characterImage = rawImage(e, "CharacterView", ui, {470, -60}, {300, 420});
    // The first position and size repeat the ones given at creation, as the landscape layout; the
    // second pair is portrait. Change the landscape numbers in both places.
    placeByShape(sm->characterImage->gameObject(), {470, -60}, {300, 420}, {180, 310}, {240, 336});
    sm->characterImage->texture = stepCharacterPicture();
    sm->characterImage->gameObject().setActive(false);
    sm->sentenceImage = image(e, "SentencePicture", ui, {-420, 80}, {320, 320}, Color::white());
    placeByShape(sm->sentenceImage->gameObject(), {-420, 80}, {320, 320}, {-170, 330}, {300, 300});
    sm->sentenceImage->raycastTarget = false;
    auto* frame = image(e, "SentenceFrame", ui, {0, -250}, {900, 110}, Color::white());
    look::dress(frame, look::Dress{look::kDusk, false, look::Icon::Star, 26, false});
    frame->raycastTarget = false;
    sm->sentenceText = text(e, "SentenceText", &frame->gameObject(), {0, 0}, {880, 100}, "", 44, look::kPaper);
    sm->sentenceText->richText = true;
    placeByShape(frame->gameObject(), {0, -250}, {900, 110}, {0, -190}, {680, 130});
    auto* sentencePlace = placeByShape(sm->sentenceText->gameObject(), {0, 0}, {880, 100}, {0, 0}, {660, 120});
    // The font sizes follow the same order as the places: 44 for the 880 wide landscape box, 38
    // for the 660 wide portrait one. They are set after the placement is made, so applyNow has to
    // come after them.
    sentencePlace->fontSizes = {44, 38};
    sentencePlace->applyNow();

    // A round red button; while recording it turns dark with its dot lit.
    look::ShapeStyle round;
    // Half the picture's side of 120, which turns the rounded square into a circle. The same style
    // is used for the three pictures below, so its fill must be changed before each one is drawn.
    round.radius = 60;
    round.lip = 8;
    round.fill = look::kBerry.fill;
    sm->recordNormalSprite =
        look::withIcon(look::roundedPicture({120, 120}, round), look::Icon::Rec, 52, look::kPaper, {0, 20});
    round.fill = look::rgb(110, 20, 30);
    sm->recordingSprite =
        look::withIcon(look::roundedPicture({120, 120}, round), look::Icon::Rec, 52, look::rgb(255, 90, 80), {0, 20});
    // Without a microphone: grey, its dot dim, plainly not to be pressed.
    round.fill = look::rgb(112, 108, 122);
    sm->recordDisabledSprite =
        look::withIcon(look::roundedPicture({120, 120}, round), look::Icon::Rec, 52, look::rgb(190, 186, 200), {0, 20});
    sm->recordNormalSprite->name = "record_normal";
    sm->recordingSprite->name = "record_recording";
    sm->recordDisabledSprite->name = "record_disabled";
    auto* record =
        button(e, "RecordButton", ui, {0, -140}, {120, 120}, "REC", Color::white(), [sm] { sm->onRecordPressed(); });
    // This form gives only the two positions; the button stays 120 by 120 in both layouts.
    placeByShape(record->gameObject(), {0, -140}, {0, -40});
    sm->buttonRecord = record->gameObject().get<UIImage>();
    sm->buttonRecord->sprite = sm->recordNormalSprite;
    // The label is found by name, the button's own name followed by "Label". If the button is
    // renamed, this lookup must change too, or the block is skipped and the label keeps its
    // default look.
    if (GameObject* label = record->gameObject().findChild("RecordButtonLabel")) {
        auto* t = label->get<UIText>();
        t->color = look::kPaper;
        t->fontSize = 28;
        label->transform.localPosition = {0, -26, 0};
        // Anchored at the button's centre, the 40 high label covers -46 to -6, just under the 52
        // high dot, which is raised by 20 and covers -6 to 46.
        label->get<RectTransform>()->anchorMin = label->get<RectTransform>()->anchorMax = {0.5f, 0.5f};
        label->get<RectTransform>()->sizeDelta = {110, 40};
    }
    look::addPressFeedback(&record->gameObject());
    auto* noMic = look::panel(e, "NoMicrophoneLine", ui, {0, -45}, {560, 54}, look::kDusk, 27);
    noMic->raycastTarget = false;
    auto* noMicText = text(e, "NoMicrophoneText", &noMic->gameObject(), {0, 0}, {540, 50},
                           "No microphone found: plug one in", 28, look::kPaper);
    // Both places keep the line clear of the record button. In landscape it spans -72 to -18 above
    // a button that ends at -80; in portrait it spans 43 to 97 above one that ends at 20.
    placeByShape(noMic->gameObject(), {0, -45}, {560, 54}, {0, 70}, {600, 54});
    placeByShape(noMicText->gameObject(), {0, 0}, {540, 50}, {0, 0}, {580, 50});
    noMic->gameObject().setActive(false);
    sm->noMicrophone = &noMic->gameObject();
    sm->repeatButton = &button(e, "RepeatButton", ui, {160, -140}, {120, 80}, "Again", {0.2f, 0.5f, 0.9f, 1}, [sm] {
                            sm->onRepeatPressed();
                        })->gameObject();
    placeByShape(*sm->repeatButton, {160, -140}, {160, -40});
    sm->prevButton = &button(e, "PrevButton", ui, {-560, -250}, {100, 100}, "<", {0.95f, 0.7f, 0.1f, 1}, [sm] {
                          sm->onPrevPressed();
                      })->gameObject();
    placeByShape(*sm->prevButton, {-560, -250}, {-250, -350});
    sm->nextButton = &button(e, "NextButton", ui, {560, -250}, {100, 100}, ">", {0.95f, 0.7f, 0.1f, 1}, [sm] {
                          sm->onNextPressed();
                      })->gameObject();
    placeByShape(*sm->nextButton, {560, -250}, {250, -350});
    for (GameObject* o : {&sm->buttonRecord->gameObject(), sm->repeatButton, sm->prevButton, sm->nextButton})
        o->setActive(false);

    activityHomeButton(e, ui, {1, 1});
    // Runs once the canvas holds all its buttons, the home button included.
    look::dressButtons(ui);
    for (GameObject* o : {sm->prevButton, sm->nextButton}) look::addClick(o->get<Button>());

    // A player holds one clip at a time, so the sentence and the recording get one each.
    sm->readingPlayer = speakingAudioPlayer(e, "ReadingAudio", root);
    sm->recordPlayer = speakingAudioPlayer(e, "RecordAudio", root);
    // A missing loader still adds a null entry for each path, so the list keeps the length and
    // order of kSpeakingReadyAssets.
    for (const char* path : kSpeakingReadyAssets)
        sm->audioClipsReady.push_back(loader ? loader->loadClip(path) : nullptr);
}


}  // namespace pl
