#pragma once
// The plain records of the course content; their lists come from content authoring. Pictures and
// clips are shared engine assets; 3D models are held as asset paths of their OBJ files.
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/picture.h"
#include "platform/media/sound_clip.h"

namespace pl {

struct ImageDataStep {
    std::vector<PictureRef> unitPictures;
};
struct ImageData {
    std::vector<ImageDataStep> step;
};

struct ReadingWord {
    std::string word;
    SoundClipRef audioclip;
};
struct ReadingImagePattern {
    PictureRef pattern;
    std::string readingData;
    SoundClipRef clipReading;
    SoundClipRef clipReadingAdd;
    std::vector<ReadingWord> wordData;
};
struct ReadingImageDataUnit {
    std::vector<ReadingImagePattern> data;
};
struct ReadingImageDataStep {
    std::vector<ReadingImageDataUnit> unit;
};
struct ReadingImageData {
    std::vector<ReadingImageDataStep> step;
};

struct ReadingWordImageStep {
    std::vector<UIPictureRef> sprites;
};

struct WordQuizDataUnit {
    std::vector<UIPictureRef> texture2DWords;
    std::vector<UIPictureRef> texture2DWordsAddedString;
    std::vector<std::string> words;
    std::vector<SoundClipRef> wordClips;
};
struct WordQuizDataStep {
    std::vector<WordQuizDataUnit> unit;
};
struct WordQuizData {
    std::vector<WordQuizDataStep> step;
};

struct SpeakingDataUnit {
    std::vector<UIPictureRef> spritesImage;
    std::vector<std::string> strsSpeakingWord;
    std::vector<std::string> strsColorWord;
    std::vector<SoundClipRef> audioClipsSentenceRead;
    std::vector<std::string> strsSpeakingSentence;
};
struct SpeakingDataStep {
    std::vector<SpeakingDataUnit> unit;
};
struct SpeakingData {
    std::vector<SpeakingDataStep> step;
};

struct CameraDataUnit {
    std::vector<UIPictureRef> showItemSprite;
    UIPictureRef pictureItemSprite;
    bool flipx = false;
};
struct CameraDataStep {
    std::vector<CameraDataUnit> unit;
};
struct CameraData {
    std::vector<CameraDataStep> step;
};

struct ModelDataStep {
    std::vector<std::string> unitPrefabs;  // OBJ asset paths
};
struct ModelData {
    std::vector<ModelDataStep> step;
};

struct BGMDataStep {
    std::vector<SoundClipRef> unitClips;
};
struct BGMData {
    std::vector<BGMDataStep> step;
};

class UIImage;
struct CameraItem {
    UIImage* itemImage = nullptr;
    UIImage* buttonImage = nullptr;
    UIImage* lockImage = nullptr;  // over the item's picture, shown while the item is locked
};

// Asset names of possibly missing assets: "" for none.
inline std::string assetNameOf(const PictureRef& p) { return p ? p->name : std::string(); }
// Overloading works only while PictureRef and UIPictureRef are different types. The name is
// returned as a copy, so it stays valid after the asset is released.
inline std::string assetNameOf(const UIPictureRef& p) { return p ? p->name : std::string(); }
inline std::string assetNameOf(const SoundClipRef& c) { return c ? c->name : std::string(); }

}  // namespace pl
