/*
 * Builds the word quiz: a framed question, a pool of bubbles that carry the answers, rows of
 * hearts, a word list that opens over the scene, and the score with its celebration. The builder
 * makes all of these objects up front, hides the ones not wanted yet and hands their pointers to a
 * WordQuizManager, which the button callbacks call back into. The selected unit decides how many
 * hearts there are, so its record must exist before the scene is built. Bubbles share their
 * pictures and a single look-alike for wrong answers.
 */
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
#include "platform/ui/shape_placement.h"
#include "activities/image_swing_position.h"
#include "shell/step_character.h"

#include <algorithm>
#include <map>

namespace pl {

namespace {

// Bubbles are made once, inactive, and the quiz has no more than these to show at a time.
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
    auto* quizFrame = image(e, "QuizFrame", ui, {-470, 170}, {300, 300}, Color::white());
    placeByShape(quizFrame->gameObject(), {-470, 170}, {0, 400});
    look::dress(quizFrame, look::Dress{look::kCloud, false, look::Icon::Star, 30, false});
    // The picture, the text and the Again button are children of this frame, so they move and hide
    // with it.
    quiz->frameWordQuiz = &quizFrame->gameObject();
    quiz->wordQuizImage = image(e, "QuizImage", quiz->frameWordQuiz, {0, 0}, {260, 260}, Color::white());
    quiz->wordQuizText = text(e, "QuizText", quiz->frameWordQuiz, {0, 0}, {280, 120}, "", 56, look::kInk);
    // Measured from the frame's centre: the frame ends at -150 and the button's top edge is at
    // -160, which leaves a gap of 10.
    button(e, "RepeatWordButton", quiz->frameWordQuiz, {0, -190}, {120, 60}, "Again", {0.2f, 0.5f, 0.9f, 1},
           [quiz] { quiz->repeatWordSound(); });

    auto* bubbles = object(e, "Bubbles", ui, {150, 0}, {900, 720});
    placeByShape(*bubbles, {150, 0}, {900, 720}, {0, -250}, {700, 720});
    quiz->bubbleSpawn = object(e, "BubbleSpawn", bubbles, {0, -330}, {800, 10})->get<RectTransform>();
    // The spawn line is narrower than the bubble area, so that bubbles near its ends stay mostly
    // inside. In portrait 560 of 700 leaves 70 on either side, and a bubble's radius is 75.
    placeByShape(quiz->bubbleSpawn->gameObject(), {0, -330}, {800, 10}, {0, -330}, {560, 10});
    // A soap bubble: clear blue with a white rim and a shine.
    look::ShapeStyle soap;
    soap.fill = look::rgb(200, 235, 255, 0.8f);
    soap.rim = look::kPaper;
    soap.rimWidth = 5;
    // Half of the 150 wide picture, which makes the bubble a circle.
    soap.radius = 75;
    soap.lip = 0;
    const UIPictureRef bubblePicture = look::withIcon(look::roundedPicture({150, 150}, soap), look::Icon::Star, 26,
                                                      look::rgb(255, 255, 255, 0.9f), {-38, 38});
    // The look-alike that shakes in a wrong bubble's place.
    auto* ghost = image(e, "WrongBubble", bubbles, {0, 0}, {150, 150}, Color::white());
    // The look-alike takes no presses, so it does not block the bubbles around it.
    ghost->raycastTarget = false;
    auto* shake = ghost->gameObject().add<look::ShakeOff>();
    shake->image = ghost;
    // These sizes, the font and the outline repeat those of the real bubbles below; keep them
    // equal, or the bubble will seem to change when the look-alike takes its place.
    shake->inner = image(e, "Picture", &ghost->gameObject(), {0, 0}, {128, 128}, Color::white());
    shake->inner->raycastTarget = false;
    shake->text = text(e, "Word", &ghost->gameObject(), {0, 0}, {150, 60}, "", 34, Color::white());
    shake->text->gameObject().add<UIOutline>()->effectDistance = {2, -2};
    ghost->gameObject().setActive(false);
    // Each word's picture cut round once, shared by every bubble that carries it.
    auto roundPictures = std::make_shared<std::map<std::string, UIPictureRef>>();
    // The lambda holds the map by shared pointer, so the map outlives this function and copies of
    // the lambda use the same one. The word alone is the key: the first picture cut for a word is
    // the one returned from then on.
    auto roundPicture = [roundPictures](const std::string& word, const UIPictureRef& picture) {
        auto it = roundPictures->find(word);
        if (it == roundPictures->end()) it = roundPictures->emplace(word, look::circleCut(picture)).first;
        return it->second;
    };
    for (int i = 0; i < kBubblePool; ++i) {
        auto* b = image(e, "Bubble" + std::to_string(i), bubbles, {0, -330}, {150, 150}, Color::white());
        b->sprite = bubblePicture;
        auto* bubble = b->gameObject().add<WordQuizBubble>();
        // Half the height of the 720 high bubble area, which is its top edge in both layouts. From
        // the spawn line at -330 a bubble has 690 units to rise.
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
        // The bubbles all point at the one look-alike, so there is only one to show at a time.
        wrong->shake = shake;
        // The answer is asked for at the time of the press, because a pooled bubble can carry a
        // different word from one question to the next.
        wrong->isRight = [bubble](GameObject&) { return bubble->carriesAnswer(); };
        b->gameObject().setActive(false);
        quiz->wordQuizBubbles.push_back(bubble);
    }

    // The square behind the icon is fully clear, so only the heart shows.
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
    // The ends and the height of a row of hearts, in canvas units.
    struct HeartRow {
        float left, right, y;
    };
    const HeartRow across{-280, 470, 320}, upright{-340, 170, 600};
    // The same size in both rows (the narrower one's), so that a turn only moves the hearts.
    auto pitchIn = [words](const HeartRow& r) {
        // The spacing is at most 48 and shrinks when the words no longer fit; no words gives 0 and
        // avoids a division by zero. With 15 words the landscape row has room for 50 and uses 48,
        // while the portrait row gets 510 / 15 = 34.
        return words > 0 ? std::min(48.0f, (r.right - r.left) / static_cast<float>(words)) : 0.0f;
    };
    // The narrower spacing less a gap of 4, and at most 40: 15 words give 34 - 4 = 30. Without
    // words this comes to -4, but then no heart is built.
    const float heartSize = std::min(40.0f, std::min(pitchIn(across), pitchIn(upright)) - 4);
    auto heartAt = [&](const HeartRow& r, int h) {
        // Centres the row between its ends. Three words in landscape have their middle at 95 and a
        // spacing of 48, so they stand at 47, 95 and 143.
        return Vec2{(r.left + r.right) * 0.5f + pitchIn(r) * (static_cast<float>(h) - (words - 1) * 0.5f), r.y};
    };
    // Four sets of hearts, each with one per word. The position does not depend on the set, so
    // they lie exactly on top of each other.
    for (int s = 0; s < 4; ++s) {
        HeartData set;
        for (int h = 0; h < words; ++h) {
            auto* heart = image(e, "Heart" + std::to_string(s) + "_" + std::to_string(h), ui, heartAt(across, h),
                                {heartSize, heartSize}, Color::white());
            placeByShape(heart->gameObject(), heartAt(across, h), heartAt(upright, h));
            // Hearts start out empty; the full picture is kept in the manager for the change.
            heart->sprite = heartPicture;
            heart->raycastTarget = false;
            set.hearts.push_back(heart);
        }
        quiz->heartByStep.push_back(set);
    }

    quiz->wordListButton =
        &button(e, "WordListButton", ui, {560, 300}, {140, 60}, "Words", {0.95f, 0.7f, 0.1f, 1}, [quiz] {
             quiz->onWordListShowPressed();
         })->gameObject();
    placeByShape(*quiz->wordListButton, {560, 300}, {260, 600});
    auto* wordListImage = image(e, "WordListFrame", ui, {0, 0}, {1100, 620}, Color::white());
    placeByShape(wordListImage->gameObject(), {0, 0}, {1100, 620}, {0, 0}, {700, 1100});
    look::dress(wordListImage, look::Dress{look::kDusk, false, look::Icon::Star, 36, false});
    quiz->wordListFrame = &wordListImage->gameObject();
    // In landscape the arrows stand at the sides of the list; in portrait they move down to the
    // row of the Back button, at -490. The next arrow is the mirror image, so only the left one
    // has numbers to edit.
    const Vec2 prevAcross{-500, 0}, prevUpright{-270, -490};
    auto mirrored = [](Vec2 v) { return Vec2{-v.x, v.y}; };
    const Vec2 prevArrowAt = prevAcross, nextArrowAt = mirrored(prevAcross);
    quiz->wordListPrev =
        &button(e, "WordListPrev", quiz->wordListFrame, prevArrowAt, {80, 80}, "<", {0.95f, 0.7f, 0.1f, 1}, [quiz] {
             quiz->onWordListPrevPressed();
         })->gameObject();
    placeByShape(*quiz->wordListPrev, prevAcross, prevUpright);
    quiz->wordListNext =
        &button(e, "WordListNext", quiz->wordListFrame, nextArrowAt, {80, 80}, ">", {0.95f, 0.7f, 0.1f, 1}, [quiz] {
             quiz->onWordListNextPressed();
         })->gameObject();
    placeByShape(*quiz->wordListNext, mirrored(prevAcross), mirrored(prevUpright));
    auto& listBack =
        button(e, "WordListBack", quiz->wordListFrame, {0, -270}, {160, 60}, "Back", {0.2f, 0.5f, 0.9f, 1}, [quiz] {
            quiz->onWordListBackPressed();
        })->gameObject();
    // Dialog priority puts the open list ahead of back keys of lower priority.
    listBack.add<BackKey>()->priority = BackKey::kDialog;
    placeByShape(listBack, {0, -270}, {0, -490});
    for (int s = 0; s < 8; ++s) {
        // Four columns by two rows in landscape, two by four in portrait, with 220 between centres
        // and so 20 between the slots. Slot 5 is at (-110, -120) in landscape; in portrait s / 2
        // drops the remainder and gives row 2, so it is at (110, -110).
        const Vec2 across{-330.0f + 220.0f * static_cast<float>(s % 4), s < 4 ? 120.0f : -120.0f};
        const Vec2 upright{-110.0f + 220.0f * static_cast<float>(s % 2), 330.0f - 220.0f * static_cast<float>(s / 2)};
        auto* slot = object(e, "WordSlot" + std::to_string(s), quiz->wordListFrame, across, {200, 200});
        placeByShape(*slot, across, upright);
        auto* picture = image(e, "Picture", slot, {0, 0}, {200, 200}, Color::white());
        auto* item = slot->add<WordQuizListImage>();
        item->wordImage = picture;
        quiz->wordlistView.push_back(item);
    }
    // Hiding the frame also hides its slots, arrows and Back button.
    quiz->wordListFrame->setActive(false);

    activityHomeButton(e, ui, {0, 0});
    // The words right, over the end clip, under the stars.
    auto* score = look::panel(e, "QuizScore", ui, {95, 40}, {560, 130}, look::kLeaf, 40);
    placeByShape(score->gameObject(), {95, 40}, {0, 60});
    score->raycastTarget = false;
    quiz->gameEndScoreText = text(e, "QuizScoreText", &score->gameObject(), {0, 0}, {530, 110}, "", 60, look::kInk);
    score->gameObject().setActive(false);
    quiz->gameEndScore = &score->gameObject();
    // Stars and the "correct" sound when the last question is answered.
    auto* partyObj = object(e, "QuizCelebration", ui, {0, 0}, {1280, 720});
    auto* party = partyObj->add<look::Celebration>();
    party->when = [quiz] {
        // The player is assigned further down, so it is looked up on each call. The check on
        // gameEndClip matters when the clip failed to load: without it, an empty player would
        // match the null clip and start the party.
        return quiz->wordPlayer && quiz->gameEndClip && quiz->wordPlayer->clip == quiz->gameEndClip;
    };
    // Comes after the last button is made, so that the whole canvas is covered.
    look::dressButtons(ui);

    quiz->wordPlayer = root->add<AudioPlayer>();
    quiz->wordPlayer->playOnAwake = false;
    // Without a loader the scene is still built, with a null end clip and null entries in the
    // ready list, which keeps the order of its paths.
    quiz->gameEndClip = loader ? loader->loadClip(kQuizGameEndAsset) : nullptr;
    for (const char* path : kQuizReadyAssets)
        quiz->audioClipsReady.push_back(loader ? loader->loadClip(path) : nullptr);
}

}  // namespace pl
