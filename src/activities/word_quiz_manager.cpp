/*
 * Asks the unit's words one at a time in shuffled order and keeps bubbles rising for the child to
 * tap. startUp() shuffles the word indexes into a queue, plays the introduction, shows the first
 * word and starts bubbleSetTask(), which fills idle bubbles until stopSpawner(). A right tap calls
 * nextQuiz(), which fills a heart and takes the next index, or runs gameEnd() once the queue is
 * empty. The sprite in wordQuizImage holds the current answer. The quiz and the word list share
 * wordPlayer, so closing the list has to put the question's clip back.
 */
#include "activities/word_quiz_manager.h"

#include "activities/introduction.h"

#include "activities/word_quiz_bubble.h"
#include "activities/word_quiz_list_image.h"
#include "content/course_selection.h"
#include "content/interface_sounds.h"
#include "content/database_step_level.h"
#include "content/database_unit_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/live_camera.h"
#include "platform/media/audio_player.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_text.h"

namespace pl {

// Defined here, where LiveCamera is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete the camera.
WordQuizManager::WordQuizManager() = default;
WordQuizManager::~WordQuizManager() = default;

int WordQuizManager::stepSelected() const { return selectedStep(); }

// Sets follow the step, so step 2 gives 1; unit 10 of step 1 is the exception and gives 3. The
// result may lie outside heartByStep, so callers check it before indexing.
int WordQuizManager::heartSetIndex() const {
    if (!hasCourseSelection()) return 0;
    if (selectedStep() == 1 && selectedUnit() == 10) return 3;
    return selectedStep() - 1;
}

int WordQuizManager::wordCount() const { return unit_ ? static_cast<int>(unit_->spritesWord.size()) : 0; }

std::string WordQuizManager::quizWord() const {
    return wordQuizImage && wordQuizImage->sprite ? wordQuizImage->sprite->name : std::string();
}

// uniform_real_distribution leaves out its upper bound, so the next float above b is passed to let
// b itself come up. Needs a no greater than b.
float WordQuizManager::randomRange(float a, float b) {
    // Closed interval, as the waits are specified.
    return std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1))(random);
}

int WordQuizManager::randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

void WordQuizManager::onCreated() {
    claimInstance(this);
    step_ = DatabaseStepLevel::instance;
    unit_ = DatabaseUnitLevel::instance;
    webCam = std::make_unique<LiveCamera>("");
    if (camRawImage) camRawImage->texture = webCam->picture();
    webCam->play();
}

void WordQuizManager::onStarted() { startTask(startUp()); }

void WordQuizManager::onFrame() {
    if (camRawImage && webCam) camRawImage->texture = webCam->picture();
}

void WordQuizManager::onDestroyed() {
    releaseInstance(this);
    if (webCam) {
        webCam->stop();
        webCam.reset();
    }
}

void WordQuizManager::showHearts(bool on) {
    const int set = heartSetIndex();
    if (set < 0 || set >= static_cast<int>(heartByStep.size())) return;
    for (auto* h : heartByStep[set].hearts) setShown(h, on);
}

// Step 1 shows the word as text while its bubbles carry pictures; the other steps turn this round.
// The sprite is set even when hidden, because quizWord() takes the answer from its name.
void WordQuizManager::showQuizWord() {
    const auto* unit = unit_;
    if (!unit || selectedIndex < 0 || selectedIndex >= wordCount()) return;
    if (wordQuizImage) wordQuizImage->sprite = unit->spritesWord[selectedIndex];
    if (stepSelected() == 1) {
        setShown(wordQuizImage, false);
        if (wordQuizText) wordQuizText->text = quizWord();
        setShown(wordQuizText, true);
    } else {
        setShown(wordQuizImage, true);
    }
}

Task WordQuizManager::startUp() {
    const auto* unit = unit_;
    if (!hasCourseSelection() || !unit || !step_) {
        engine().loadScene("Intro");
        co_return;
    }
    setShown(wordListButton, false);
    const int current = heartSetIndex();
    for (int s = 0; s < static_cast<int>(heartByStep.size()); ++s)
        if (s != current)
            for (auto* h : heartByStep[s].hearts) setShown(h, false);
    for (auto* slot : wordlistView) setShown(slot, false);

    const int n = wordCount();
    // The code below needs at least one word, since randomInt(0, -1) has no valid range and
    // front() needs a filled queue.
    if (n == 0) {
        Log::error("word quiz: the unit has no words; nothing to ask");
        co_return;
    }
    // Only logged: nextQuiz() checks the heart's index, so the quiz can still run with too few
    // hearts.
    if (current < 0 || current >= static_cast<int>(heartByStep.size()) ||
        static_cast<int>(heartByStep[current].hearts.size()) < n)
        Log::error("word quiz: heart set " + std::to_string(current) + " has fewer hearts than the unit's " +
                   std::to_string(n) + " words");

    indices.clear();
    for (int i = 0; i < n; ++i) indices.push_back(i);
    // Swapping keeps the list a permutation, so each index stays in it exactly once; drawing the
    // same place twice changes nothing.
    for (int k = 0; k < 100; ++k) std::swap(indices[randomInt(0, n - 1)], indices[randomInt(0, n - 1)]);
    queueWordQuizIdx.assign(indices.begin(), indices.end());

    const int step = stepSelected();
    const int unitNo = selectedUnit();
    const auto [anim, clipIdx] = introductionFor(step, unitNo);
    if (auto* character = step_->stepCharacter) character->doAnimation(anim);
    if (wordPlayer) {
        if (clipIdx >= 0 && clipIdx < static_cast<int>(audioClipsReady.size()))
            wordPlayer->clip = audioClipsReady[clipIdx];
        else
            Log::error("word quiz: no introduction clip " + std::to_string(clipIdx));
    }
    setShown(renderTextureImage, true);
    if (wordPlayer) {
        wordPlayer->play();
        do {
            co_await wait::endOfFrame();
        } while (wordPlayer->isPlaying());
    }

    setShown(renderTextureImage, false);
    playInterfaceSound(SoundData::ButtonClick);
    setShown(wordQuizText, false);
    selectedIndex = queueWordQuizIdx.front();
    queueWordQuizIdx.pop_front();
    if (wordQuizImage) wordQuizImage->sprite = unit->spritesWord[selectedIndex];
    if (wordPlayer) {
        wordPlayer->volume = 1;
        wordPlayer->clip = selectedIndex < static_cast<int>(unit->audioClipsWord.size())
                               ? unit->audioClipsWord[selectedIndex]
                               : nullptr;
        wordPlayer->play();
    }
    showQuizWord();
    // Started only now because the spawner reads quizWord(), which needs the picture set above.
    bubbleHandle = startTask(bubbleSetTask());
    setShown(wordListButton, true);
}

Task WordQuizManager::bubbleSetTask() {
    co_await wait::seconds(randomRange(0.1f, 0.3f));
    const auto* unit = unit_;
    for (;;) {
        const int n = wordCount();
        while (getActiveBubbleCount() >= n) co_await wait::seconds(randomRange(1.2f, 2.4f));
        std::string candidate;
        for (;;) {
            // The two negative draws stand for the quiz word, so it turns up more often. With 8
            // differently named words there are 10 equally likely draws, and 3 of them give the
            // answer: -2, -1 and its own index.
            const int k = randomInt(-2, n - 1);
            candidate =
                k < 0 ? quizWord() : (unit && unit->spritesWord[k] ? unit->spritesWord[k]->name : std::string());
            if (!hasWordBubble(candidate)) break;
            // Waiting a frame between draws lets the game run on while a word not yet on a bubble
            // is sought.
            co_await wait::frame();
        }
        bubbleSet(candidate);
        co_await wait::seconds(randomRange(1.2f, 2.4f));
    }
}

int WordQuizManager::getActiveBubbleCount() const {
    int n = 0;
    for (auto* b : wordQuizBubbles) n += b && b->gameObject().activeSelf();
    return n;
}

// Inactive bubbles are searched too, which is why a bubble must clear its text when it retires;
// otherwise its word would count as taken until the bubble was reused.
bool WordQuizManager::hasWordBubble(const std::string& word) const {
    for (auto* b : wordQuizBubbles)
        if (b && b->word() == word) return true;
    return false;
}

// Uses the first inactive bubble and does nothing when there is none.
void WordQuizManager::bubbleSet(const std::string& word) {
    for (auto* b : wordQuizBubbles) {
        if (!b || b->gameObject().activeSelf()) continue;
        Vec3 spawn{};
        float w = 0;
        if (bubbleSpawn) {
            spawn = bubbleSpawn->gameObject().transform.localPosition;
            w = bubbleSpawn->sizeDelta.x;
        }
        // With a spawn area 200 wide, r lies between -100 and 100, spreading the bubbles to both
        // sides of the spawn point.
        const float r = randomRange(-w / 2, w / 2);
        b->transform().localPosition = {spawn.x + r, spawn.y, 0};
        b->gameObject().setActive(true);
        WordQuizBubble::Look look;
        look.showPicture = stepSelected() == 1;
        if (look.showPicture && unit_) look.picture = unit_->getWordSprite(word);
        if (step_) look.outlineColour = step_->colorStep;
        b->set(*this, word, look);
        return;
    }
}

void WordQuizManager::stopSpawner() {
    stopTask(bubbleHandle);
    bubbleHandle = {};
}

// With 3 words, startUp() leaves 2 in the queue. The first two right taps fill hearts 0 and 1 and
// take the next word; the third fills heart 2, finds the queue empty and ends the quiz.
void WordQuizManager::nextQuiz() {
    const auto* unit = unit_;
    const int set = heartSetIndex();
    if (set >= 0 && set < static_cast<int>(heartByStep.size()) && quizCount >= 0 &&
        quizCount < static_cast<int>(heartByStep[set].hearts.size()) && heartByStep[set].hearts[quizCount])
        heartByStep[set].hearts[quizCount]->sprite = fullHeartSprite;
    wordsRight_ += 1;
    if (queueWordQuizIdx.empty()) {
        // Stopped along with clearing the bubbles so that none is filled again during the ending.
        stopSpawner();
        for (auto* b : wordQuizBubbles)
            if (b) b->finish();
        setShown(wordQuizImage, false);
        setShown(wordQuizText, true);
        startTask(gameEnd());
        return;
    }
    quizCount += 1;
    selectedIndex = queueWordQuizIdx.front();
    queueWordQuizIdx.pop_front();
    showQuizWord();
    if (wordPlayer && unit)
        wordPlayer->clip = selectedIndex < static_cast<int>(unit->audioClipsWord.size())
                               ? unit->audioClipsWord[selectedIndex]
                               : nullptr;
    startTask(nextQuizWordSound());
}

Task WordQuizManager::nextQuizWordSound() {
    // The wait keeps the new word from starting together with the effect sound that the right tap
    // has just played.
    co_await wait::seconds(1.2f);
    if (wordPlayer) wordPlayer->play();
}

Task WordQuizManager::gameEnd() {
    if (gameEndScoreText)
        gameEndScoreText->text = std::to_string(wordsRight_) + (wordsRight_ == 1 ? " word right!" : " words right!");
    setShown(gameEndScore, true);
    if (wordPlayer) {
        wordPlayer->volume = 0.5f;
        wordPlayer->clip = gameEndClip;
        wordPlayer->play();
        do {
            co_await wait::endOfFrame();
        } while (wordPlayer->isPlaying());
    }
    co_await wait::seconds(0.5f);
    engine().loadScene("Mainmenu");
}

// While the end clip is on the player a replay is refused, because gameEnd() waits for the player
// to fall silent before leaving the scene.
void WordQuizManager::repeatWordSound() {
    if (!wordPlayer || (gameEndClip && wordPlayer->clip == gameEndClip)) return;
    wordPlayer->play();
}

void WordQuizManager::onWordListShowPressed() {
    playInterfaceSound(SoundData::ButtonClick);
    setShown(frameWordQuiz, false);
    showHearts(false);
    for (auto* b : wordQuizBubbles)
        if (b && b->gameObject().activeSelf()) b->finish();
    stopSpawner();
    wordListPage = 0;
    wordList();
    setShown(wordListFrame, true);
}

// Eight words to a page. With 10 words, page 0 shows words 0 to 7 and the next button; page 1
// shows 8 and 9, hides the other slots and has only the previous button.
void WordQuizManager::wordList() {
    const auto* unit = unit_;
    const int n = wordCount();
    setShown(wordListNext, wordListPage * 8 + 8 < n);
    setShown(wordListPrev, wordListPage > 0);
    for (int s = 0; s < static_cast<int>(wordlistView.size()); ++s) {
        auto* slot = wordlistView[s];
        if (!slot) continue;
        const int j = wordListPage * 8 + s;
        if (s < 8 && j < n && unit) {
            if (auto* image = slot->shownWordImage())
                image->sprite =
                    j < static_cast<int>(unit->spritesWordWithString.size()) ? unit->spritesWordWithString[j] : nullptr;
            slot->wordClip = j < static_cast<int>(unit->audioClipsWord.size()) ? unit->audioClipsWord[j] : nullptr;
            setShown(slot, true);
        } else {
            setShown(slot, false);
        }
    }
}

void WordQuizManager::onWordListNextPressed() {
    playInterfaceSound(SoundData::ButtonClick);
    if (wordListPage * 8 + 8 >= wordCount()) return;
    wordListPage += 1;
    wordList();
}

void WordQuizManager::onWordListPrevPressed() {
    playInterfaceSound(SoundData::ButtonClick);
    if (wordListPage <= 0) return;
    wordListPage -= 1;
    wordList();
}

void WordQuizManager::onWordListBackPressed() {
    playInterfaceSound(SoundData::ButtonClick);
    const auto* unit = unit_;
    setShown(wordListFrame, false);
    showHearts(true);
    for (auto* slot : wordlistView)
        if (slot) slot->resetToOriginal();
    if (unit && selectedIndex >= 0 && selectedIndex < wordCount()) {
        if (wordPlayer) {
            wordPlayer->clip = selectedIndex < static_cast<int>(unit->audioClipsWord.size())
                                   ? unit->audioClipsWord[selectedIndex]
                                   : nullptr;
            wordPlayer->play();
        }
        showQuizWord();
    }
    // Any running spawner goes first, so that two do not fill bubbles at once with only one handle
    // to stop them.
    stopSpawner();
    if (wordCount() > 0) bubbleHandle = startTask(bubbleSetTask());
    setShown(frameWordQuiz, true);
}

}  // namespace pl
