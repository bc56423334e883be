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

namespace {
void sound(SoundData s) { playInterfaceSound(s); }
}  // namespace

WordQuizManager::WordQuizManager() = default;
WordQuizManager::~WordQuizManager() = default;

int WordQuizManager::stepSelected() const {
    return selectedStep();
}

int WordQuizManager::heartSetIndex() const {
    if (!hasCourseSelection()) return 0;
    if (selectedStep() == 1 && selectedUnit() == 10) return 3;
    return selectedStep() - 1;
}

int WordQuizManager::wordCount() const {
    return DatabaseUnitLevel::Instance ? static_cast<int>(DatabaseUnitLevel::Instance->spritesWord.size()) : 0;
}

std::string WordQuizManager::quizWord() const {
    return imageWordQuiz && imageWordQuiz->sprite ? imageWordQuiz->sprite->name : std::string();
}

float WordQuizManager::randomRange(float a, float b) {
    // Closed interval, as the waits are specified.
    return std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1))(random);
}

int WordQuizManager::randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

void WordQuizManager::onCreated() {
    claimInstance(this);
    webCam = std::make_unique<LiveCamera>("");
    if (camRawImage) camRawImage->texture = webCam->picture();
    webCam->play();
}

void WordQuizManager::onStarted() { startTask(IStart()); }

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

void WordQuizManager::showQuizWord() {
    auto* unit = DatabaseUnitLevel::Instance;
    if (!unit || iSelectedIdx < 0 || iSelectedIdx >= wordCount()) return;
    if (imageWordQuiz) imageWordQuiz->sprite = unit->spritesWord[iSelectedIdx];
    if (stepSelected() == 1) {
        setShown(imageWordQuiz, false);
        if (textWordQuiz) textWordQuiz->text = quizWord();
        setShown(textWordQuiz, true);
    } else {
        setShown(imageWordQuiz, true);
    }
}

Task WordQuizManager::IStart() {
    auto* unit = DatabaseUnitLevel::Instance;
    if (!hasCourseSelection() || !unit || !DatabaseStepLevel::Instance) {
        engine().loadScene("Intro");
        co_return;
    }
    setShown(goWordListButton, false);
    const int current = heartSetIndex();
    for (int s = 0; s < static_cast<int>(heartByStep.size()); ++s)
        if (s != current)
            for (auto* h : heartByStep[s].hearts) setShown(h, false);
    for (auto* slot : wordlistView) setShown(slot, false);

    const int n = wordCount();
    if (n == 0) {
        Log::error("word quiz: the unit has no words; nothing to ask");
        co_return;
    }
    if (current < 0 || current >= static_cast<int>(heartByStep.size()) ||
        static_cast<int>(heartByStep[current].hearts.size()) < n)
        Log::error("word quiz: heart set " + std::to_string(current) + " has fewer hearts than the unit's " +
                   std::to_string(n) + " words");

    listIndex.clear();
    for (int i = 0; i < n; ++i) listIndex.push_back(i);
    for (int k = 0; k < 100; ++k) std::swap(listIndex[randomInt(0, n - 1)], listIndex[randomInt(0, n - 1)]);
    queueWordQuizIdx.assign(listIndex.begin(), listIndex.end());

    const int step = stepSelected();
    const int unitNo = selectedUnit();
    const auto [anim, clipIdx] = introductionFor(step, unitNo);
    if (auto* character = DatabaseStepLevel::Instance->stepCharacter) character->DoAnimation(anim);
    if (audioSourceWord) {
        if (clipIdx >= 0 && clipIdx < static_cast<int>(audioClipsReady.size()))
            audioSourceWord->clip = audioClipsReady[clipIdx];
        else
            Log::error("word quiz: no introduction clip " + std::to_string(clipIdx));
    }
    setShown(rawImageRenderTexture, true);
    if (audioSourceWord) {
        audioSourceWord->play();
        do {
            co_await wait::endOfFrame();
        } while (audioSourceWord->isPlaying());
    }

    setShown(rawImageRenderTexture, false);
    sound(SoundData::BUTTON_CLICK);
    setShown(textWordQuiz, false);
    iSelectedIdx = queueWordQuizIdx.front();
    queueWordQuizIdx.pop_front();
    if (imageWordQuiz) imageWordQuiz->sprite = unit->spritesWord[iSelectedIdx];
    if (audioSourceWord) {
        audioSourceWord->volume = 1;
        audioSourceWord->clip = iSelectedIdx < static_cast<int>(unit->audioClipsWord.size())
                                    ? unit->audioClipsWord[iSelectedIdx]
                                    : nullptr;
        audioSourceWord->play();
    }
    showQuizWord();
    coroutineBubble = startTask(IBubbleSet());
    setShown(goWordListButton, true);
}

Task WordQuizManager::IBubbleSet() {
    co_await wait::seconds(randomRange(0.1f, 0.3f));
    auto* unit = DatabaseUnitLevel::Instance;
    for (;;) {
        const int n = wordCount();
        while (GetActiveBubbleCount() >= n) co_await wait::seconds(randomRange(1.2f, 2.4f));
        std::string candidate;
        for (;;) {
            const int k = randomInt(-2, n - 1);
            candidate = k < 0 ? quizWord() : (unit && unit->spritesWord[k] ? unit->spritesWord[k]->name : std::string());
            if (!HasWordBubble(candidate)) break;
            co_await wait::frame();
        }
        BubbleSet(candidate);
        co_await wait::seconds(randomRange(1.2f, 2.4f));
    }
}

int WordQuizManager::GetActiveBubbleCount() const {
    int n = 0;
    for (auto* b : wordQuizBubbles) n += b && b->gameObject().activeSelf();
    return n;
}

bool WordQuizManager::HasWordBubble(const std::string& word) const {
    for (auto* b : wordQuizBubbles)
        if (b && b->word() == word) return true;
    return false;
}

void WordQuizManager::BubbleSet(const std::string& word) {
    for (auto* b : wordQuizBubbles) {
        if (!b || b->gameObject().activeSelf()) continue;
        Vec3 spawn{};
        float w = 0;
        if (goBubbleSpawn) {
            spawn = goBubbleSpawn->gameObject().transform.localPosition;
            w = goBubbleSpawn->sizeDelta.x;
        }
        const float r = randomRange(-w / 2, w / 2);
        b->transform().localPosition = {spawn.x + r, spawn.y, 0};
        b->gameObject().setActive(true);
        b->Set(word);
        return;
    }
}

void WordQuizManager::stopSpawner() {
    stopTask(coroutineBubble);
    coroutineBubble = {};
}

void WordQuizManager::NextQuiz() {
    auto* unit = DatabaseUnitLevel::Instance;
    const int set = heartSetIndex();
    if (set >= 0 && set < static_cast<int>(heartByStep.size()) && quizCount >= 0 &&
        quizCount < static_cast<int>(heartByStep[set].hearts.size()) && heartByStep[set].hearts[quizCount])
        heartByStep[set].hearts[quizCount]->sprite = spriteFullHeart;
    wordsRight_ += 1;
    if (queueWordQuizIdx.empty()) {
        stopSpawner();
        for (auto* b : wordQuizBubbles)
            if (b) b->End();
        setShown(imageWordQuiz, false);
        setShown(textWordQuiz, true);
        startTask(GameEnd());
        return;
    }
    quizCount += 1;
    iSelectedIdx = queueWordQuizIdx.front();
    queueWordQuizIdx.pop_front();
    showQuizWord();
    if (audioSourceWord && unit)
        audioSourceWord->clip = iSelectedIdx < static_cast<int>(unit->audioClipsWord.size())
                                    ? unit->audioClipsWord[iSelectedIdx]
                                    : nullptr;
    startTask(NextQuizWordSound());
}

Task WordQuizManager::NextQuizWordSound() {
    co_await wait::seconds(1.2f);
    if (audioSourceWord) audioSourceWord->play();
}

Task WordQuizManager::GameEnd() {
    if (textGameEndScore)
        textGameEndScore->text = std::to_string(wordsRight_) + (wordsRight_ == 1 ? " word right!" : " words right!");
    setShown(goGameEndScore, true);
    if (audioSourceWord) {
        audioSourceWord->volume = 0.5f;
        audioSourceWord->clip = audioClipGameEnd;
        audioSourceWord->play();
        do {
            co_await wait::endOfFrame();
        } while (audioSourceWord->isPlaying());
    }
    co_await wait::seconds(0.5f);
    engine().loadScene("Mainmenu");
}

void WordQuizManager::RepeatWordSound() {
    if (!audioSourceWord || (audioClipGameEnd && audioSourceWord->clip == audioClipGameEnd)) return;
    audioSourceWord->play();
}

void WordQuizManager::BTNFUNC_WordListShow() {
    sound(SoundData::BUTTON_CLICK);
    setShown(goFrameWordQuiz, false);
    showHearts(false);
    for (auto* b : wordQuizBubbles)
        if (b && b->gameObject().activeSelf()) b->End();
    stopSpawner();
    iWordListPage = 0;
    WordList();
    setShown(goWordListFrame, true);
}

void WordQuizManager::WordList() {
    auto* unit = DatabaseUnitLevel::Instance;
    const int n = wordCount();
    setShown(goWordListNext, iWordListPage * 8 + 8 < n);
    setShown(goWordListPrev, iWordListPage > 0);
    for (int s = 0; s < static_cast<int>(wordlistView.size()); ++s) {
        auto* slot = wordlistView[s];
        if (!slot) continue;
        const int j = iWordListPage * 8 + s;
        if (s < 8 && j < n && unit) {
            if (auto* image = slot->wordImage())
                image->sprite =
                    j < static_cast<int>(unit->spritesWordWithString.size()) ? unit->spritesWordWithString[j] : nullptr;
            slot->audioClipWord = j < static_cast<int>(unit->audioClipsWord.size()) ? unit->audioClipsWord[j] : nullptr;
            setShown(slot, true);
        } else {
            setShown(slot, false);
        }
    }
}

void WordQuizManager::BTNFUNC_WordListNext() {
    sound(SoundData::BUTTON_CLICK);
    if (iWordListPage * 8 + 8 >= wordCount()) return;
    iWordListPage += 1;
    WordList();
}

void WordQuizManager::BTNFUNC_WordListPrev() {
    sound(SoundData::BUTTON_CLICK);
    if (iWordListPage <= 0) return;
    iWordListPage -= 1;
    WordList();
}

void WordQuizManager::BTNFUNC_WordListBack() {
    sound(SoundData::BUTTON_CLICK);
    auto* unit = DatabaseUnitLevel::Instance;
    setShown(goWordListFrame, false);
    showHearts(true);
    for (auto* slot : wordlistView)
        if (slot) slot->ResetToOriginal();
    if (unit && iSelectedIdx >= 0 && iSelectedIdx < wordCount()) {
        if (audioSourceWord) {
            audioSourceWord->clip = iSelectedIdx < static_cast<int>(unit->audioClipsWord.size())
                                        ? unit->audioClipsWord[iSelectedIdx]
                                        : nullptr;
            audioSourceWord->play();
        }
        showQuizWord();
    }
    stopSpawner();
    if (wordCount() > 0) coroutineBubble = startTask(IBubbleSet());
    setShown(goFrameWordQuiz, true);
}

}  // namespace pl
