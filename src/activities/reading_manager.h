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

    AudioPlayer* audioSourceReading = nullptr;
    UIText* textReading = nullptr;
    UIImage* imageWordButton = nullptr;
    std::string stringBuilderReadingText;
    TaskHandle coroutineViewText;
    UIImage* imageReadingFrame = nullptr;
    std::vector<std::u32string> strLineData;
    std::u32string stbSentence;
    ReadingMenuWordManager* wordManager = nullptr;
    std::string strSentenceFull;
    float fTimeSpace = 0.15f;
    float fTimeEnter = 0.2f;
    float fTimeRest = 0.35f;
    float fTimeWord = 0.04f;
    int iCurrentWord = 0;
    int iSentenceIdx = -1;

    void FindPattern(int findCountIdx);
    void ViewText(const std::string& _data);
    void TextShowAlreadySentence();
    void RepeatSentence() { TextShowAlreadySentence(); }
    void BTNFUNC_PrevWordButton();
    void BTNFUNC_NextWordButton();
    void BTNFUNC_WordShow();

    Vec2 GetPostionText(const std::string& _sentence, const std::string& _word, int& _line);
    static float CharWidth(char32_t _data);
    static float WordLength(const std::string& _word);
    static float WordLength(std::u32string_view _word);

    // The marked words of the sentence shown; empty before any page or for a page without any.
    const std::vector<std::string>& currentWords() const;
    bool talking() const { return bTalking; }

    void onCreated() override;
    void onFrame() override;
    void onDestroyed() override;

private:
    Task IViewText(std::string _data);
    void restartReveal(const std::string& text);
    void talk(bool on);

    bool bTalking = false;
    // The records of the selected step and unit, looked up once when the scene is made; they
    // live across scenes and only the main menu replaces them.
    DatabaseStepLevel* step_ = nullptr;
    const DatabaseUnitLevel* unit_ = nullptr;
};

}  // namespace pl
