#pragma once
// The word quiz: every word of the unit asked once in a shuffled order; rising word bubbles
// carry the unit's words and the child taps the one that matches the quiz word.
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"
#include "activities/heart_data.h"

namespace pl {

class AudioPlayer;
class LiveCamera;
class RectTransform;
class UIImage;
class UIRawImage;
class UIText;
class WordQuizBubble;
class WordQuizListImage;

class WordQuizManager : public Behaviour, public SingleInstance<WordQuizManager> {
public:

    UIRawImage* camRawImage = nullptr;
    std::unique_ptr<LiveCamera> webCam;
    GameObject* goFrameWordQuiz = nullptr;
    UIText* textWordQuiz = nullptr;
    UIImage* imageWordQuiz = nullptr;
    AudioPlayer* audioSourceWord = nullptr;
    SoundClipRef audioClipGameEnd;
    RectTransform* goBubbleSpawn = nullptr;
    std::vector<WordQuizBubble*> wordQuizBubbles;
    std::vector<HeartData> heartByStep;
    UIPictureRef spriteFullHeart;
    GameObject* goWordListButton = nullptr;
    GameObject* goWordListFrame = nullptr;
    GameObject* goWordListPrev = nullptr;
    GameObject* goWordListNext = nullptr;
    std::vector<WordQuizListImage*> wordlistView;
    int iWordListPage = 0;
    std::deque<int> queueWordQuizIdx;
    int iSelectedIdx = 0;
    std::vector<int> listIndex;
    int quizCount = 0;
    TaskHandle coroutineBubble;
    UIRawImage* rawImageRenderTexture = nullptr;
    std::vector<SoundClipRef> audioClipsReady;
    // Shown over the end clip with the number of words the child got right.
    GameObject* goGameEndScore = nullptr;
    UIText* textGameEndScore = nullptr;
    // The shuffle, the spawn places and the waits; authoring may seed it.
    std::mt19937 random{std::random_device{}()};

    WordQuizManager();
    ~WordQuizManager() override;

    void NextQuiz();
    void RepeatWordSound();
    void BTNFUNC_WordListShow();
    void BTNFUNC_WordListNext();
    void BTNFUNC_WordListPrev();
    void BTNFUNC_WordListBack();
    void WordList();
    int GetActiveBubbleCount() const;
    bool HasWordBubble(const std::string& word) const;
    void BubbleSet(const std::string& word);

    // The answer: the name of the quiz picture.
    std::string quizWord() const;
    int wordCount() const;
    int heartSetIndex() const;
    int stepSelected() const;
    bool spawning() const { return static_cast<bool>(coroutineBubble); }
    int wordsRight() const { return wordsRight_; }

    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task IStart();
    Task IBubbleSet();
    Task NextQuizWordSound();
    Task GameEnd();
    float randomRange(float a, float b);
    int randomInt(int lo, int hi);
    void showQuizWord();
    void showHearts(bool on);
    void stopSpawner();

    int wordsRight_ = 0;
};

}  // namespace pl
