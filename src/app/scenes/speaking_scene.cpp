#include "activities/activity_ui.h"
#include "activities/speaking_manager.h"
#include "app/scenes/activity_scenes.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/audio_player.h"
#include "shell/step_character.h"

namespace pl {

namespace {

AudioPlayer* player(Engine& e, const char* name, GameObject* parent) {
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
    auto* sm = root->add<SpeakingManager>();

    sm->rawimage_cam = fullRawImage(e, "WebcamView", ui);
    sm->rawImageRenderTextureKivoCharacter = rawImage(e, "CharacterView", ui, {470, -60}, {300, 420});
    sm->rawImageRenderTextureKivoCharacter->texture = stepCharacterPicture();
    sm->rawImageRenderTextureKivoCharacter->gameObject().setActive(false);
    sm->imageSentence = image(e, "SentencePicture", ui, {-420, 80}, {320, 320}, Color::white());
    sm->imageSentence->raycastTarget = false;
    auto* frame = image(e, "SentenceFrame", ui, {0, -250}, {900, 110}, {0, 0, 0, 0.55f});
    frame->raycastTarget = false;
    sm->textSentence = text(e, "SentenceText", &frame->gameObject(), {0, 0}, {880, 100}, "", 44);
    sm->textSentence->richText = true;

    sm->spriteRecordNormal = flatPicture("record_normal", {0.85f, 0.15f, 0.15f, 1});
    sm->spriteRecording = flatPicture("record_recording", {0.45f, 0.05f, 0.05f, 1});
    auto* record = button(e, "RecordButton", ui, {0, -140}, {120, 120}, "REC", Color::white(), [sm] { sm->BTNFUNC_Record(); });
    sm->buttonRecord = record->gameObject().get<UIImage>();
    sm->buttonRecord->sprite = sm->spriteRecordNormal;
    sm->goRepeatButton = &button(e, "RepeatButton", ui, {160, -140}, {120, 80}, "Again", {0.2f, 0.5f, 0.9f, 1},
                                 [sm] { sm->BTNFUNC_Repeat(); })->gameObject();
    sm->goPrevButton = &button(e, "PrevButton", ui, {-560, -250}, {100, 100}, "<", {0.95f, 0.7f, 0.1f, 1},
                               [sm] { sm->BTNFUNC_Prev(); })->gameObject();
    sm->goNextButton = &button(e, "NextButton", ui, {560, -250}, {100, 100}, ">", {0.95f, 0.7f, 0.1f, 1},
                               [sm] { sm->BTNFUNC_Next(); })->gameObject();
    for (GameObject* o : {&sm->buttonRecord->gameObject(), sm->goRepeatButton, sm->goPrevButton, sm->goNextButton})
        o->setActive(false);

    activityHomeButton(e, ui, {1, 1});

    sm->audioSourceReading = player(e, "ReadingAudio", root);
    sm->audioSourceRecord = player(e, "RecordAudio", root);
    for (const char* path : kSpeakingReadyAssets) sm->audioClipsReady.push_back(loader ? loader->loadClip(path) : nullptr);
}


}  // namespace pl
