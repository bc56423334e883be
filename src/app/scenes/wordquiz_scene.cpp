#include "activities/activity_ui.h"
#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_list_image.h"
#include "activities/word_quiz_manager.h"
#include "app/look/celebration.h"
#include "app/look/icons.h"
#include "app/look/shake_off.h"
#include "app/look/shapes.h"
#include "app/look/widgets.h"
#include "app/scenes/activity_scenes.h"
#include "content/database_unit_level.h"
#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/audio_player.h"
#include "platform/ui/back_key.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "activities/image_swing_position.h"
#include "shell/step_character.h"

#include <algorithm>
#include <map>

namespace pl {

namespace {

constexpr int kBubblePool = 8;

}  // namespace

void buildWordQuizScene(Engine& e) {
    using namespace activityui;
    Engine::BuildScope scope(e);
    auto* loader = e.service<AssetLoader>();
    // The selected unit's record, made by the main menu before this scene: the hearts count its words.
    const DatabaseUnitLevel* unit = DatabaseUnitLevel::instance;
    auto* ui = canvas(e, "Canvas");
    auto* root = e.createObject("WordQuizManager");
    auto* quiz = root->add<WordQuizManager>();

    quiz->camRawImage = fullRawImage(e, "WebcamView", ui);
    quiz->renderTextureImage = rawImage(e, "CharacterView", ui, {0, -40}, {300, 420});
    quiz->renderTextureImage->texture = stepCharacterPicture();
    quiz->renderTextureImage->gameObject().setActive(false);

    // Portrait: the word at the top, the bubbles rising below it, the word list two slots wide.
    const bool portrait = Canvas::portrait(e.screen.width, e.screen.height);
    auto* quizFrame = image(e, "QuizFrame", ui, portrait ? Vec2{0, 400} : Vec2{-470, 170}, {300, 300}, Color::white());
    look::dress(quizFrame, look::Dress{look::kCloud, false, look::Icon::Star, 30, false});
    quiz->frameWordQuiz = &quizFrame->gameObject();
    quiz->wordQuizImage = image(e, "QuizImage", quiz->frameWordQuiz, {0, 0}, {260, 260}, Color::white());
    quiz->wordQuizText = text(e, "QuizText", quiz->frameWordQuiz, {0, 0}, {280, 120}, "", 56, look::kInk);
    button(e, "RepeatWordButton", quiz->frameWordQuiz, {0, -190}, {120, 60}, "Again", {0.2f, 0.5f, 0.9f, 1},
           [quiz] { quiz->repeatWordSound(); });

    auto* bubbles =
        object(e, "Bubbles", ui, portrait ? Vec2{0, -250} : Vec2{150, 0}, {portrait ? 700.0f : 900.0f, 720});
    quiz->bubbleSpawn =
        object(e, "BubbleSpawn", bubbles, {0, -330}, {portrait ? 560.0f : 800.0f, 10})->get<RectTransform>();
    // A soap bubble: clear blue with a white rim and a shine.
    look::ShapeStyle soap;
    soap.fill = look::rgb(200, 235, 255, 0.8f);
    soap.rim = look::kPaper;
    soap.rimWidth = 5;
    soap.radius = 75;
    soap.lip = 0;
    const UIPictureRef bubblePicture = look::withIcon(look::roundedPicture({150, 150}, soap), look::Icon::Star, 26,
                                                      look::rgb(255, 255, 255, 0.9f), {-38, 38});
    // The look-alike that shakes in a wrong bubble's place.
    auto* ghost = image(e, "WrongBubble", bubbles, {0, 0}, {150, 150}, Color::white());
    ghost->raycastTarget = false;
    auto* shake = ghost->gameObject().add<look::ShakeOff>();
    shake->image = ghost;
    shake->inner = image(e, "Picture", &ghost->gameObject(), {0, 0}, {128, 128}, Color::white());
    shake->inner->raycastTarget = false;
    shake->text = text(e, "Word", &ghost->gameObject(), {0, 0}, {150, 60}, "", 34, Color::white());
    shake->text->gameObject().add<UIOutline>()->effectDistance = {2, -2};
    ghost->gameObject().setActive(false);
    // Each word's picture cut round once, shared by every bubble that carries it.
    auto roundPictures = std::make_shared<std::map<std::string, UIPictureRef>>();
    auto roundPicture = [roundPictures](const std::string& word, const UIPictureRef& picture) {
        auto it = roundPictures->find(word);
        if (it == roundPictures->end()) it = roundPictures->emplace(word, look::circleCut(picture)).first;
        return it->second;
    };
    for (int i = 0; i < kBubblePool; ++i) {
        auto* b = image(e, "Bubble" + std::to_string(i), bubbles, {0, -330}, {150, 150}, Color::white());
        b->sprite = bubblePicture;
        auto* bubble = b->gameObject().add<WordQuizBubble>();
        bubble->topLimit = 360;
        bubble->swingAnim = b->gameObject().add<ImageSwingPosition>();
        bubble->swingAnim->upPower = 120;
        // Inside the bubble's rim, cut to its round shape.
        bubble->wordImage = image(e, "Picture", &b->gameObject(), {0, 0}, {128, 128}, Color::white());
        bubble->wordImage->raycastTarget = false;
        bubble->shapePicture = roundPicture;
        bubble->wordText = text(e, "Word", &b->gameObject(), {0, 0}, {150, 60}, "", 34, Color::white());
        bubble->outline = bubble->wordText->gameObject().add<UIOutline>();
        bubble->outline->effectDistance = {2, -2};
        auto* wrong = b->gameObject().add<look::WrongShake>();
        wrong->shake = shake;
        wrong->isRight = [bubble](GameObject&) { return bubble->carriesAnswer(); };
        b->gameObject().setActive(false);
        quiz->wordQuizBubbles.push_back(bubble);
    }

    auto heartPicture =
        look::withIcon(look::roundedPicture({36, 36}, look::ShapeStyle{Color::clear(), Color::clear(), 0, 0, 0}),
                       look::Icon::Heart, 34, look::rgb(255, 255, 255, 0.75f));
    heartPicture->name = "heart_empty";
    quiz->fullHeartSprite =
        look::withIcon(look::roundedPicture({36, 36}, look::ShapeStyle{Color::clear(), Color::clear(), 0, 0, 0}),
                       look::Icon::Heart, 34, look::rgb(235, 50, 80));
    quiz->fullHeartSprite->name = "heart_full";
    // One heart for each word of the unit, in a row along the top between the word's frame and
    // the Words button.
    const int words = unit ? static_cast<int>(unit->spritesWord.size()) : 0;
    const float rowLeft = portrait ? -340.0f : -280.0f, rowRight = portrait ? 170.0f : 470.0f;
    const float rowY = portrait ? 600.0f : 320.0f;
    const float pitch = words > 0 ? std::min(48.0f, (rowRight - rowLeft) / static_cast<float>(words)) : 0.0f;
    const float heartSize = std::min(40.0f, pitch - 4);
    for (int s = 0; s < 4; ++s) {
        HeartData set;
        for (int h = 0; h < words; ++h) {
            const float x = (rowLeft + rowRight) * 0.5f + pitch * (static_cast<float>(h) - (words - 1) * 0.5f);
            auto* heart = image(e, "Heart" + std::to_string(s) + "_" + std::to_string(h), ui, {x, rowY},
                                {heartSize, heartSize}, Color::white());
            heart->sprite = heartPicture;
            heart->raycastTarget = false;
            set.hearts.push_back(heart);
        }
        quiz->heartByStep.push_back(set);
    }

    quiz->wordListButton = &button(e, "WordListButton", ui, portrait ? Vec2{260, 600} : Vec2{560, 300}, {140, 60},
                                   "Words", {0.95f, 0.7f, 0.1f, 1}, [quiz] { quiz->onWordListShowPressed(); })
                                ->gameObject();
    auto* wordListImage =
        image(e, "WordListFrame", ui, {0, 0}, portrait ? Vec2{700, 1100} : Vec2{1100, 620}, Color::white());
    look::dress(wordListImage, look::Dress{look::kDusk, false, look::Icon::Star, 36, false});
    quiz->wordListFrame = &wordListImage->gameObject();
    const Vec2 prevArrowAt = portrait ? Vec2{-270, -490} : Vec2{-500, 0}, nextArrowAt = {-prevArrowAt.x, prevArrowAt.y};
    quiz->wordListPrev =
        &button(e, "WordListPrev", quiz->wordListFrame, prevArrowAt, {80, 80}, "<", {0.95f, 0.7f, 0.1f, 1}, [quiz] {
             quiz->onWordListPrevPressed();
         })->gameObject();
    quiz->wordListNext =
        &button(e, "WordListNext", quiz->wordListFrame, nextArrowAt, {80, 80}, ">", {0.95f, 0.7f, 0.1f, 1}, [quiz] {
             quiz->onWordListNextPressed();
         })->gameObject();
    button(e, "WordListBack", quiz->wordListFrame, {0, portrait ? -490.0f : -270.0f}, {160, 60}, "Back",
           {0.2f, 0.5f, 0.9f, 1}, [quiz] { quiz->onWordListBackPressed(); })
        ->gameObject()
        .add<BackKey>()
        ->priority = BackKey::kDialog;
    for (int s = 0; s < 8; ++s) {
        const float x =
            portrait ? -110.0f + 220.0f * static_cast<float>(s % 2) : -330.0f + 220.0f * static_cast<float>(s % 4);
        const float y = portrait ? 330.0f - 220.0f * static_cast<float>(s / 2) : (s < 4 ? 120.0f : -120.0f);
        auto* slot = object(e, "WordSlot" + std::to_string(s), quiz->wordListFrame, {x, y}, {200, 200});
        auto* picture = image(e, "Picture", slot, {0, 0}, {200, 200}, Color::white());
        auto* item = slot->add<WordQuizListImage>();
        item->wordImage = picture;
        quiz->wordlistView.push_back(item);
    }
    quiz->wordListFrame->setActive(false);

    activityHomeButton(e, ui, {0, 0});
    // The words right, over the end clip, under the stars.
    auto* score = look::panel(e, "QuizScore", ui, portrait ? Vec2{0, 60} : Vec2{95, 40}, {560, 130}, look::kLeaf, 40);
    score->raycastTarget = false;
    quiz->gameEndScoreText = text(e, "QuizScoreText", &score->gameObject(), {0, 0}, {530, 110}, "", 60, look::kInk);
    score->gameObject().setActive(false);
    quiz->gameEndScore = &score->gameObject();
    // Stars and the "correct" sound when the last question is answered.
    auto* partyObj = object(e, "QuizCelebration", ui, {0, 0}, {1280, 720});
    auto* party = partyObj->add<look::Celebration>();
    party->when = [quiz] {
        return quiz->wordPlayer && quiz->gameEndClip && quiz->wordPlayer->clip == quiz->gameEndClip;
    };
    look::dressButtons(ui);

    quiz->wordPlayer = root->add<AudioPlayer>();
    quiz->wordPlayer->playOnAwake = false;
    quiz->gameEndClip = loader ? loader->loadClip(kQuizGameEndAsset) : nullptr;
    for (const char* path : kQuizReadyAssets)
        quiz->audioClipsReady.push_back(loader ? loader->loadClip(path) : nullptr);
}

}  // namespace pl
