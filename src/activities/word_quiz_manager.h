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
class DatabaseStepLevel;
class DatabaseUnitLevel;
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
    GameObject* frameWordQuiz = nullptr;
    UIText* wordQuizText = nullptr;
    UIImage* wordQuizImage = nullptr;
    AudioPlayer* wordPlayer = nullptr;
    SoundClipRef gameEndClip;
    RectTransform* bubbleSpawn = nullptr;
    std::vector<WordQuizBubble*> wordQuizBubbles;
    std::vector<HeartData> heartByStep;
    UIPictureRef fullHeartSprite;
    GameObject* wordListButton = nullptr;
    GameObject* wordListFrame = nullptr;
    GameObject* wordListPrev = nullptr;
    GameObject* wordListNext = nullptr;
    std::vector<WordQuizListImage*> wordlistView;
    int wordListPage = 0;
    std::deque<int> queueWordQuizIdx;
    int selectedIndex = 0;
    std::vector<int> indices;
    int quizCount = 0;
    TaskHandle bubbleHandle;
    UIRawImage* renderTextureImage = nullptr;
    std::vector<SoundClipRef> audioClipsReady;
    // Shown over the end clip with the number of words the child got right.
    GameObject* gameEndScore = nullptr;
    UIText* gameEndScoreText = nullptr;
    // The shuffle, the spawn places and the waits; authoring may seed it.
    std::mt19937 random{std::random_device{}()};

    WordQuizManager();
    ~WordQuizManager() override;

    void nextQuiz();
    void repeatWordSound();
    void onWordListShowPressed();
    void onWordListNextPressed();
    void onWordListPrevPressed();
    void onWordListBackPressed();
    void wordList();
    int getActiveBubbleCount() const;
    bool hasWordBubble(const std::string& word) const;
    void bubbleSet(const std::string& word);

    // The answer: the name of the quiz picture.
    std::string quizWord() const;
    int wordCount() const;
    int heartSetIndex() const;
    int stepSelected() const;
    bool spawning() const { return static_cast<bool>(bubbleHandle); }
    int wordsRight() const { return wordsRight_; }

    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task startUp();
    Task bubbleSetTask();
    Task nextQuizWordSound();
    Task gameEnd();
    float randomRange(float a, float b);
    int randomInt(int lo, int hi);
    void showQuizWord();
    void showHearts(bool on);
    void stopSpawner();

    int wordsRight_ = 0;
    // The records of the selected step and unit, looked up once when the scene is made; they
    // live across scenes and only the main menu replaces them.
    const DatabaseStepLevel* step_ = nullptr;
    const DatabaseUnitLevel* unit_ = nullptr;
};

}  // namespace pl
