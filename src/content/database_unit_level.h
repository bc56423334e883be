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
    PictureRef colouringPage;
    std::string colouringModel;  // OBJ asset path
    std::vector<PictureRef> tex2DReadingPatterns;
    std::vector<SoundClipRef> audioClipsReadingSentence;
    std::vector<std::string> readingSentences;
    std::vector<std::vector<std::string>> readingWords;
    std::vector<SoundClipRef> audioClipsSpeakingSentence;
    std::vector<std::string> wordNames;
    std::vector<std::string> speakingSentences;
    std::vector<UIPictureRef> spritesWord;
    std::vector<UIPictureRef> spritesWordWithString;
    std::vector<SoundClipRef> audioClipsWord;

    void onCreated() override;
    void onDestroyed() override;

    void set();
    void release();
    UIPictureRef getWordSprite(const std::string& name) const;
    UIPictureRef getWordWithStringSprite(const std::string& markedWord) const;
    SoundClipRef getAudioClipWord(const std::string& markedWord) const;

    // The derivations of set(), one clip name each.
    static std::string readingSentence(const std::string& clipName, std::vector<std::string>& words);
    static std::string speakingSentence(const std::string& clipName);
};

}  // namespace pl
