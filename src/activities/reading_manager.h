#pragma once
// The reading text presenter: plays the sentence of the page in view, types it out and lays a
// word button over its current marked word, estimated from a fixed character width table.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"

namespace pl {

class AudioPlayer;
class UIImage;
class UIText;
class ReadingMenuWordManager;
class DatabaseStepLevel;
class DatabaseUnitLevel;

class ReadingManager : public Behaviour, public SingleInstance<ReadingManager> {
public:
    AudioPlayer* readingPlayer = nullptr;
    UIText* readingText = nullptr;
    UIImage* wordButtonImage = nullptr;
    std::string typedText;
    TaskHandle viewTextHandle;
    UIImage* readingFrameImage = nullptr;
    std::vector<std::u32string> sentenceLines;
    std::u32string shownSentence;
    ReadingMenuWordManager* wordManager = nullptr;
    std::string fullSentence;
    float timeSpace = 0.15f;
    float timeEnter = 0.2f;
    float timeRest = 0.35f;
    float timeWord = 0.04f;
    int currentWord = 0;
    int sentenceIndex = -1;

    void findPattern(int findCountIdx);
    void viewText(const std::string& data);
    void showWholeSentence();
    void repeatSentence() { showWholeSentence(); }
    void onPrevWordButtonPressed();
    void onNextWordButtonPressed();
    void onWordShowPressed();

    Vec2 positionOfWord(const std::string& sentence, const std::string& markedWord, int& lineOut);
    static float charWidth(char32_t data);
    static float wordLength(const std::string& markedWord);
    static float wordLength(std::u32string_view markedWord);

    // The marked words of the sentence shown; empty before any page or for a page without any.
    const std::vector<std::string>& currentWords() const;
    bool talking() const { return talking_; }

    void onCreated() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task viewTextTask(std::string data);
    void restartReveal(const std::string& text);
    void talk(bool on);

    bool talking_ = false;
    // The records of the selected step and unit, looked up once when the scene is made; they
    // live across scenes and only the main menu replaces them.
    DatabaseStepLevel* step_ = nullptr;
    const DatabaseUnitLevel* unit_ = nullptr;
};

}  // namespace pl
