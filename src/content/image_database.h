#pragma once
// The course catalogue: every step's and unit's content, normalised from the asset names at
// creation. One live instance that survives scene changes; later duplicates destroy themselves.
#include <string>
#include <vector>

#include "content/records.h"
#include "platform/core/instance.h"
#include "platform/core/object.h"

namespace pl {

class ImageDatabase : public Behaviour, public SingleInstance<ImageDatabase> {
public:
    ImageData challengeCardList;
    ImageData colouringPatternList;
    ReadingImageData readingPatternList;
    ImageData cameraCardList;
    WordQuizData wordQuizList;
    SpeakingData speakingList;
    CameraData cameraList;
    std::vector<Color> colorsStep;
    std::vector<ReadingWordImageStep> readingWordTexturesStep;
    // Steps (from 1) whose entries are still empty because their files had not arrived when
    // the catalogue was read; sorted.
    std::vector<int> waitingSteps;

    void onCreated() override;
    void onDestroyed() override;

    // Fills missing texts from asset names and logs every inconsistency; safe to run again.
    void setDatabase();
    // The same for one step (from 0), as it arrives.
    void setStep(int s);
    // The display sentence of a speaking item (indices 0-based), step colour markup included.
    std::string speakingSentence(int stepNumber, int unitNumber, int data);
    // The word picture named exactly markedWord among the selected step's word pictures.
    bool getReadingWordImage(const std::string& markedWord, UIPictureRef& sprite) const;

private:
    void normaliseReadingPage(int s, int u, int d, ReadingImagePattern& page);
    void normaliseSpeakingUnit(int s, int u);
    void normaliseWordQuiz(int s);
};

}  // namespace pl
