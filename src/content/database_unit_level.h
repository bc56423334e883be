#pragma once
// The live record of the selected unit: colouring page and model, reading pages, sentence clips,
// words, word pictures and sounds. Its display sentences and highlight words come from the clip
// names at creation. A newer record releases the older one.
#include <string>
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"

namespace pl {

class DatabaseUnitLevel : public Behaviour, public SingleInstance<DatabaseUnitLevel> {
public:

    PictureRef tex2DColoringPattern;
    std::string goColoringModel;  // OBJ asset path
    std::vector<PictureRef> tex2DReadingPatterns;
    std::vector<SoundClipRef> audioClipsReadingSentence;
    std::vector<std::string> listReadingSentence;
    std::vector<std::vector<std::string>> listReadingWords;
    std::vector<SoundClipRef> audioClipsSpeakingSentence;
    std::vector<std::string> listStrWord;
    std::vector<std::string> listSpeakingSentences;
    std::vector<UIPictureRef> spritesWord;
    std::vector<UIPictureRef> spritesWordWithString;
    std::vector<SoundClipRef> audioClipsWord;

    void onCreated() override;
    void onDestroyed() override;

    void Set();
    void Release();
    UIPictureRef GetWordSprite(const std::string& _name) const;
    UIPictureRef GetWordWithStringSprite(const std::string& _word) const;
    SoundClipRef GetAudioClipWord(const std::string& _word) const;

    // The derivations of Set, one clip name each.
    static std::string readingSentence(const std::string& clipName, std::vector<std::string>& words);
    static std::string speakingSentence(const std::string& clipName);
};

}  // namespace pl
